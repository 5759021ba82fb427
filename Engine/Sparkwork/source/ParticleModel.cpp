#include "ParticleModel.h"

#include "KVRGame/StaticObject3D.h"

namespace Sparkwork {

CParticleModel::~CParticleModel() = default;

int CParticleModel::Render() {
    if (!m_model) return 0;
    m_model->SetPosition3D(position);
    m_model->SetScale(scale);
    m_model->SetAngleAxisX(0.0f);
    m_model->SetAngleAxisY(angle);
    m_model->SetAngleAxisZ(0.0f);
    m_model->SetRender2D(smoothing ? 0 : 1);
    if (opacity > 0.01f) {
        m_model->SetAlpha(opacity);
        m_model->Render();
    }
    if (opacityOverlay > 0.01f) {
        m_model->SetAlpha(opacityOverlay);
        m_model->RenderAsOverlay(opacityOverlay);
    }
    return 0;
}

} // namespace Sparkwork

#include "Sparkwork/source/ParticleModel.h"

#include "KVRGame/StaticObject3D.h"

namespace Sparkwork {

CParticleModel::~CParticleModel() = default;

int CParticleModel::Render() {
    if (!m_model) return 0;
    m_model->SetPosition3D(position);
    m_model->SetScale(scale);
    // Each of the engine's axis setters turns from the default orientation, so the turn about y comes last
    // (after x and z at 0) to stay in effect.
    m_model->SetAngleAxisX(0.0f);
    m_model->SetAngleAxisZ(0.0f);
    m_model->SetAngleAxisY(angle);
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

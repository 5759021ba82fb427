/*
 * Makes a model drift around its resting position with two independent sine waves, one along x and
 * one along z. Load takes the model's placement and resting position and reads the settings of
 * both axes; Update advances their times and computes the offset, and Render applies it again
 * before drawing.
 */
#include "Objects/ROPlavaet.h"

#include "KVRCore/DebugLog.h"
#include "Objects/EffectObject.h"
#include "Objects/SwayPhase.h"
#include "Xml/XmlUtil.h"

namespace {

// `Amplituda`; `Chastota`, which draws a new phase; `dAlpha`, which then sets the phase.
void ReadAxis(const TiXmlElement* e, CROPlavaet::SAxis& axis) {
    // Without the element, the axis keeps the values it already has.
    if (!e) return;
    axis.amplitude = kvrxml::AttrFloat(e, "Amplituda", axis.amplitude);
    if (kvrxml::HasAttr(e, "Chastota")) {
        axis.frequency = kvrxml::AttrFloat(e, "Chastota");
        axis.phase = effects::RandomPhase(axis.frequency);
    }
    axis.phase = kvrxml::AttrFloat(e, "dAlpha", axis.phase);
}

} // namespace

CROPlavaet::CROPlavaet(kvrgame::CGameCore* core) : CBaseGeometryObject(nullptr, 0), m_core(core) {
    // x is drawn before z.
    m_x = {4.0f, 0.5f, effects::RandomPhase(0.5f), 0.0f};
    m_z = {1.0f, 0.7f, effects::RandomPhase(0.7f), 0.0f};
}

CROPlavaet::~CROPlavaet() {
    CROPlavaet::Release(0);
}

long CROPlavaet::Release(int) {
    m_model.reset();
    return 0;
}

int CROPlavaet::Load(unsigned long flags) {
    return m_model ? m_model->Load(flags) : 1;
}

int CROPlavaet::UnLoad(unsigned long flags) {
    return m_model ? m_model->UnLoad(flags) : 1;
}

long CROPlavaet::Load(TiXmlElement* properties, const wchar_t* sceneFile, unsigned long flags) {
    // The old model is dropped before anything is read, so a load without NameModel or without
    // properties leaves the object empty.
    Release(0);
    if (!properties) {
        KVR_LOG_ERROR(L"%s", effects::kNullXml);
        return 0;
    }
    std::wstring name;
    if (kvrxml::AttrW(properties, "NameModel", name))
        m_model.reset(effects::LoadStaticModel(m_core, effects::FileOr(properties, "FileModel", sceneFile), name,
                                               flags | 8));
    if (m_model) {
        SetLocationMatrix3D(m_model->GetLocationMatrix3D());
        m_model->SetLocationMatrix3D(kvrgame::Mat4f::Identity());
        // Kept as the fixed centre of the motion.
        m_base = m_model->GetPosition3D();
        m_model->SetRender2D(0);
        m_model->GetMesh().SetAllSmooth(0);
    }
    ReadAxis(kvrxml::FirstChildElementUpper(properties, "PropertiesX"), m_x);
    ReadAxis(kvrxml::FirstChildElementUpper(properties, "PropertiesZ"), m_z);
    return 0;
}

long CROPlavaet::Update(float dt, kvrgame::CMouseCursor*) {
    dt = effects::SaneDt(dt);
    m_x.time = effects::AdvancePhase(m_x.time, m_x.frequency, dt);
    m_z.time = effects::AdvancePhase(m_z.time, m_z.frequency, dt);
    // With amplitude 4, a phase and time adding up to pi / 2 put the model 4 units along x. Height
    // is left alone.
    m_offset = {std::sin(m_x.phase + m_x.time) * m_x.amplitude, 0.0f, std::sin(m_z.phase + m_z.time) * m_z.amplitude};
    // The offset is added to the resting position and not to the current one, so the model cannot
    // wander off.
    if (m_model) m_model->SetPosition3D(m_base + m_offset);
    return 0;
}

long CROPlavaet::Render() {
    if (!m_model) return 0;
    // Set again so the model is drawn at the swayed position even if something else has moved it
    // since Update.
    m_model->SetPosition3D(m_base + m_offset);
    m_model->Render();
    return 0;
}

void CROPlavaet::LoadTransformForMesh() {
    if (!m_model) return;
    m_model->SetLocationMatrix3D(kvrgame::Mat4f::Identity());
    m_model->LoadTransformForMesh();
    SetLocationMatrix3D(m_model->GetLocationMatrix3D());
    // The object now holds the location and passes its matrix down in UpdateTempMatrix, so the
    // model's own is reset to identity.
    m_model->SetLocationMatrix3D(kvrgame::Mat4f::Identity());
}

void CROPlavaet::SetAlpha(float alpha) {
    if (m_model) m_model->GetMesh().SetAlphaAll(alpha);
}

void CROPlavaet::UpdateTempMatrix() {
    CBaseGeometryObject::UpdateTempMatrix();
    if (m_model) m_model->SetWorldMatrix3D(m_temp);
}

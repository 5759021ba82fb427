/*
 * Loads one model and turns it about Y around the direction it was loaded with. Loading hands the
 * model's placement over to this object, which passes its own matrix back as the model's world
 * matrix. The sway angle is worked out afresh on each update from the running phase, so it does
 * not drift.
 */
#include "Objects/ROSimpleDerevo.h"

#include <cwchar>

#include "KVRCore/Helpers.h"
#include "KVRCore/DebugLog.h"
#include "Objects/EffectObject.h"
#include "Objects/SwayPhase.h"
#include "Xml/XmlUtil.h"

namespace {

constexpr float kDegree = 0.017453292f;

} // namespace

CROSimpleDerevo::CROSimpleDerevo(kvrgame::CGameCore* core)
    : CBaseGeometryObject(nullptr, 0), m_core(core), m_phase(effects::RandomPhase(2.0f)) {}

CROSimpleDerevo::~CROSimpleDerevo() {
    CROSimpleDerevo::Release(0);
}

long CROSimpleDerevo::Release(int) {
    m_model.reset();
    return 0;
}

int CROSimpleDerevo::Load(unsigned long flags) {
    return m_model ? m_model->Load(flags) : 1;
}

int CROSimpleDerevo::UnLoad(unsigned long flags) {
    return m_model ? m_model->UnLoad(flags) : 1;
}

long CROSimpleDerevo::Load(TiXmlElement* properties, const wchar_t* sceneFile, unsigned long flags) {
    // Done before the null check, so a failed reload leaves no model behind.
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
        m_rest = m_model->GetDirection3D();
        m_model->SetRender2D(0);
        m_model->GetMesh().SetAllSmooth(0);
        // "O_bush_a_12" sways 12 degrees.
        std::vector<std::wstring> parts;
        SplitString(name, L"_", parts);
        // Four parts here, the last giving 12 x 0.01745 = 0.209 radians. A name of one or two
        // parts keeps the current amplitude; a last part that is not a number gives 0.
        if (parts.size() > 2) m_amplitude = std::wcstof(parts.back().c_str(), nullptr) * kDegree;
        SetLocationMatrix3D(m_model->GetLocationMatrix3D());
        // The placement now lives in this object; left in the model too, it would be applied
        // twice.
        m_model->SetLocationMatrix3D(kvrgame::Mat4f::Identity());
    }
    // An explicit amplitude, also in degrees, overrides the one from the name.
    if (kvrxml::HasAttr(properties, "Amplituda")) m_amplitude = kvrxml::AttrFloat(properties, "Amplituda") * kDegree;
    m_frequency = kvrxml::AttrFloat(properties, "Chastota", m_frequency);
    m_phase = kvrxml::AttrFloat(properties, "dAlpha", m_phase);
    return 0;
}

long CROSimpleDerevo::Update(float dt, kvrgame::CMouseCursor*) {
    m_time = effects::AdvancePhase(m_time, m_frequency, effects::SaneDt(dt));
    const float a = std::sin(m_phase + m_time) * m_amplitude;
    if (m_model) {
        // RotateAxisY gets the whole angle from rest, so the previous turn has to be undone first.
        m_model->SetDirection3D(m_rest);
        m_model->RotateAxisY(a);
    }
    return 0;
}

long CROSimpleDerevo::Render() {
    if (m_model) m_model->Render();
    return 0;
}

void CROSimpleDerevo::LoadTransformForMesh() {
    CBaseGeometryObject::LoadTransformForMesh();
    if (m_model) m_model->LoadTransformForMesh();
}

void CROSimpleDerevo::SetAlpha(float alpha) {
    if (m_model) m_model->GetMesh().SetAlphaAll(alpha);
}

void CROSimpleDerevo::UpdateTempMatrix() {
    CBaseGeometryObject::UpdateTempMatrix();
    if (m_model) m_model->SetWorldMatrix3D(m_temp);
}

void CROSimpleDerevo::GetModelNames(std::vector<std::wstring>& names) {
    // The caller's list is replaced, not extended; without a model it comes back empty.
    names.clear();
    if (m_model) names.push_back(m_model->GetMesh().GetNameModel());
}

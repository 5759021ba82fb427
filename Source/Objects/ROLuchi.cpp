/*
 * Drives one model's alpha from two looping timelines, a normal and an overlay one. Load reads the
 * settings and builds both timelines, Update copies their current values into two brightness
 * members, and Render multiplies these by the object's alpha. The model may be missing, so each
 * method that uses it checks the pointer first.
 */
#include "Objects/ROLuchi.h"

#include "KVRCore/RenderSystem.h"
#include "KVRGame/GameCore.h"
#include "Objects/EffectObject.h"
#include "Xml/XmlUtil.h"

namespace {

// One key of random duration and target, gliding, looping for ever.
void BuildChannel(CROLuchi::CTimeline& line, float t1, float t2, float a1, float a2) {
    // Starting from an empty timeline drops the keys of an earlier load; otherwise a second load
    // would add to them.
    line = CROLuchi::CTimeline();
    line.AddKey(kvrgame::CPPValue<float>(t1, t2, 1), kvrgame::CPPValue<float>(a1, a2, 1), 1);
    line.SetLoopCount(-1);
    line.Build();
}

} // namespace

CROLuchi::CROLuchi(kvrgame::CGameCore* core) : CBaseGeometryObject(core, 0) {}

CROLuchi::~CROLuchi() {
    CROLuchi::Release(0);
}

long CROLuchi::Release(int) {
    delete m_model;
    m_model = nullptr;
    return 0;
}

int CROLuchi::Load(unsigned long flags) {
    return m_model ? m_model->Load(flags) : 1;
}

int CROLuchi::UnLoad(unsigned long flags) {
    return m_model ? m_model->UnLoad(flags) : 1;
}

// The base call must come first, since the model is given m_temp after it.
void CROLuchi::UpdateTempMatrix() {
    CBaseGeometryObject::UpdateTempMatrix();
    if (m_model) m_model->SetWorldMatrix3D(m_temp);
}

void CROLuchi::SetAlpha(float alpha) {
    m_objAlpha = alpha;
    // In overlay mode the model's own alpha is left alone, because Render passes the strength as
    // an argument instead.
    if (m_model && !m_overlayFlag) m_model->SetAlpha(alpha * m_normal);
}

long CROLuchi::Load(TiXmlElement* properties, const wchar_t* sceneFile, unsigned long flags) {
    std::wstring name;
    // The old model is replaced only when a new one is named. Other missing attributes likewise
    // keep their present values, so a later load can change a few settings.
    if (kvrxml::AttrW(properties, "NameModel", name)) {
        delete m_model;
        m_model = effects::LoadStaticModel(m_core, effects::FileOr(properties, "FileModel", sceneFile), name,
                                           flags | 8);
    }
    // Time1 and Time2 set both channels, and the overlay's own times are read afterwards so they
    // can override. Time1 = 3 alone gives 3 to both; adding Time1Overlay = 5 changes just the
    // overlay.
    if (kvrxml::HasAttr(properties, "Time1")) m_time1 = m_time1Overlay = kvrxml::AttrFloat(properties, "Time1");
    if (kvrxml::HasAttr(properties, "Time2")) m_time2 = m_time2Overlay = kvrxml::AttrFloat(properties, "Time2");
    m_alpha1 = kvrxml::AttrFloat(properties, "Alpha1", m_alpha1);
    m_alpha2 = kvrxml::AttrFloat(properties, "Alpha2", m_alpha2);
    m_alpha1Overlay = kvrxml::AttrFloat(properties, "Alpha1Overlay", m_alpha1Overlay);
    m_alpha2Overlay = kvrxml::AttrFloat(properties, "Alpha2Overlay", m_alpha2Overlay);
    m_time1Overlay = kvrxml::AttrFloat(properties, "Time1Overlay", m_time1Overlay);
    m_time2Overlay = kvrxml::AttrFloat(properties, "Time2Overlay", m_time2Overlay);
    std::wstring material;
    kvrcore::CRenderSystem* render = m_core ? m_core->GetRender() : nullptr;
    if (m_model && render && kvrxml::AttrW(properties, "Material", material)) {
        m_model->GetMesh().SetRenderSeting(0, render->GetRenderSetingID(material.c_str()));
        m_model->SetRender2D(0);
    }
    m_overlayFlag = kvrxml::AttrInt(properties, "Overlay", m_overlayFlag);
    // Read after Material, so its SetRender2D value replaces the 0 set there.
    if (m_model && kvrxml::HasAttr(properties, "Smooth")) {
        m_model->SetRender2D(kvrxml::AttrInt(properties, "Smooth"));
        m_model->GetMesh().SetAllSmooth(0);
    }
    BuildChannel(m_normalLine, m_time1, m_time2, m_alpha1, m_alpha2);
    BuildChannel(m_overlayLine, m_time1Overlay, m_time2Overlay, m_alpha1Overlay, m_alpha2Overlay);
    // A zero step takes the first values from the new timelines, so brightness need not wait for
    // the next frame.
    Update(0.0f, nullptr);
    return 0;
}

long CROLuchi::Update(float dt, kvrgame::CMouseCursor*) {
    if (!m_model) return 0;
    dt = effects::SaneDt(dt);
    m_normalLine.AddTime(0, dt);
    // When Advance returns -1 the last brightness is kept.
    if (m_normalLine.Advance(0) != -1) m_normal = m_normalLine.GetValue(0);
    m_overlayLine.AddTime(0, dt);
    if (m_overlayLine.Advance(0) != -1) m_overlay = m_overlayLine.GetValue(0);
    return 0;
}

long CROLuchi::Render() {
    if (!m_model) return 0;
    // A nearly invisible overlay is not drawn at all. The overlay alphas default to 0, so this
    // extra draw happens just when the settings ask for it.
    if (m_overlay > 0.01f) m_model->RenderAsOverlay(m_overlay * m_objAlpha);
    // Object alpha 0.5 with brightness 0.4 draws at 0.2.
    const float b = m_objAlpha * m_normal;
    if (m_overlayFlag) {
        m_model->RenderAsOverlay(b);
    } else {
        m_model->SetAlpha(b);
        m_model->Render();
        // The model's alpha goes back to full after the draw, so the next frame's overlay draw
        // does not start from this frame's brightness.
        m_model->SetAlpha(1.0f);
    }
    return 0;
}

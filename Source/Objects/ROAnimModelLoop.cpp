/*
 * Plays a sequence of static models by showing one of them at a time. Load reads the timing into
 * m_clock and fills one slot per frame; Update advances the clock's phase, and Render asks
 * GetShownFrame which slot to draw. A phase beyond 1 in either direction means the loop is in its
 * hidden stretch, whose signed length is m_hidden. Alpha and world matrix are passed on to all the
 * loaded models, so a change of frame causes no jump.
 */
#include "Objects/ROAnimModelLoop.h"

#include <algorithm>
#include <cmath>

#include "KVRCore/DebugLog.h"
#include "Objects/EffectObject.h"
#include "Xml/XmlUtil.h"

using Mat4f = kvrmath::Mat4<float>;

CROAnimModelLoop::CROAnimModelLoop(kvrgame::CGameCore* core) : CBaseGeometryObject(core, 0) {}

CROAnimModelLoop::~CROAnimModelLoop() {
    CROAnimModelLoop::Release(0);
}

long CROAnimModelLoop::Release(int) {
    for (auto*& m : m_models) {
        delete m;
        m = nullptr;
    }
    return 0;
}

// Empty slots are skipped, so a position in the list need not equal the frame index.
void CROAnimModelLoop::GetModelNames(std::vector<std::wstring>& names) {
    names.clear();
    for (auto* m : m_models)
        if (m) names.push_back(m->GetMesh().GetNameModel());
}

long CROAnimModelLoop::Load(TiXmlElement* properties, const wchar_t* sceneFile, unsigned long flags) {
    if (!properties) {
        KVR_LOG_ERROR(L"%s", effects::kNullXml);
        return 0;
    }
    const std::wstring base = kvrxml::AttrW(properties, "NameModel");
    const std::wstring file = effects::FileOr(properties, "FileModel", sceneFile);
    m_clock.Read(properties, kMaxFrames, true);
    m_overlay = kvrxml::AttrInt(properties, "Overlay", m_overlay);
    // Turns seconds into phase units, so the clock must be read first. A stop of 2 seconds at a
    // rate of 0.5, played backward, gives -1.
    if (kvrxml::HasAttr(properties, "TimeStop"))
        m_hidden = kvrxml::AttrFloat(properties, "TimeStop") * m_clock.rate * static_cast<float>(m_clock.direction);
    m_overlayAlpha = kvrxml::AttrFloat(properties, "Alpha", m_overlayAlpha);
    for (int i = 1; i <= m_clock.frameCount; ++i) {
        auto*& slot = m_models[static_cast<size_t>(i - 1)];
        delete slot;
        // Frame numbers start at 1 and slots at 0; a single frame uses the base name without a
        // number.
        slot = effects::LoadStaticModel(m_core, file, m_clock.frameCount == 1 ? base : effects::NumberedName(base, i),
                                        flags | 8);
        if (slot) {
            slot->SetRender2D(0);
            slot->GetMesh().SetAllSmooth(0);
            slot->SetWorldMatrix3D(m_temp);
        }
    }
    m_clock.phase = 0;
    return 0;
}

int CROAnimModelLoop::Play(int reverse) {
    m_clock.playState = STATE_PLAYING;
    m_clock.direction = reverse ? -1 : 1;
    // The hidden stretch lies on the side the loop runs to.
    m_hidden = std::fabs(m_hidden) * static_cast<float>(m_clock.direction);
    return 1;
}

void CROAnimModelLoop::Stop(int mode) {
    m_clock.Stop(mode);
}

long CROAnimModelLoop::Update(float dt, kvrgame::CMouseCursor*) {
    if (!m_clock.Running()) return 0;
    m_clock.phase += m_clock.rate * effects::SaneDt(dt) * static_cast<float>(m_clock.direction);
    if (!std::isfinite(m_clock.phase)) m_clock.phase = 0;
    float whole = 0;
    // The phase may run past the end by m_hidden before it wraps, and the overshoot is kept. With
    // a hidden stretch of 0.5, a phase of 1.6 becomes the fraction of 1.1, which is 0.1; backward,
    // -1.6 becomes -0.1.
    if (m_clock.direction >= 0) {
        if (m_clock.phase > 1.0f + m_hidden) m_clock.phase = std::modf(m_clock.phase - m_hidden, &whole);
    } else {
        if (m_clock.phase < m_hidden - 1.0f) m_clock.phase = -std::modf(m_hidden - m_clock.phase, &whole);
    }
    return 0;
}

int CROAnimModelLoop::GetShownFrame() const {
    // Written as a negation so that a NaN phase also counts as hidden.
    if (!(m_clock.phase >= -1.0f && m_clock.phase <= 1.0f) || m_clock.frameCount <= 0) return -1;
    return effects::LoopFrameIndex(m_clock.frameCount, m_clock.phase, m_clock.direction);
}

long CROAnimModelLoop::Render() {
    const int i = GetShownFrame();
    if (i < 0) return 0;
    kvrgame::CStaticObject3D* m = m_models[static_cast<size_t>(i)];
    if (!m) return 0;
    if (m_overlay) {
        m->RenderAsOverlay(m->GetAlpha() * m_overlayAlpha);
        m->RenderAsOverlay(m->GetAlpha() * m_overlayAlpha);
    } else {
        m->Render();
    }
    return 0;
}

void CROAnimModelLoop::SetAlpha(float alpha) {
    m_alpha = alpha;
    for (auto* m : m_models)
        if (m) m->GetMesh().SetAlphaAll(alpha);
}

int CROAnimModelLoop::Load(unsigned long flags) {
    for (auto* m : m_models)
        if (m) m->Load(flags);
    return 1;
}

int CROAnimModelLoop::UnLoad(unsigned long flags) {
    for (auto* m : m_models)
        if (m) m->UnLoad(flags);
    return 1;
}

void CROAnimModelLoop::UpdateTempMatrix() {
    CBaseGeometryObject::UpdateTempMatrix();
    for (auto* m : m_models)
        if (m) m->SetWorldMatrix3D(m_temp);
}

void CROAnimModelLoop::LoadTransformForMesh() {
    for (auto* m : m_models)
        if (m) m->SetLocationMatrix3D(Mat4f::Identity());
    // The first model's transform is moved to this object and then cleared on the model, so it is
    // held in one place only. The other frames follow through UpdateTempMatrix.
    if (kvrgame::CStaticObject3D* first = m_models[0]) {
        first->LoadTransformForMesh();
        SetLocationMatrix3D(first->GetLocationMatrix3D());
        first->SetLocationMatrix3D(Mat4f::Identity());
    }
}

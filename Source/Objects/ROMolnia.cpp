/*
 * Plays a repeating flash on a set of model slots, with a sound at the start of each strike.
 * Update runs a timer and, once it passes the current interval, sets it back to 0 and draws a new
 * random interval and strength. Render asks CurveAlpha for the alpha of each slot in four passes,
 * using that same timer, so the picture depends just on the time since the last strike. Between
 * the end of the curves and the next strike nothing is drawn.
 */
#include "Objects/ROMolnia.h"

#include <algorithm>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Helpers.h"
#include "KVRCore/InputSystem.h"
#include "KVRCore/RenderSystem.h"
#include "KVRCore/Text.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/GameSoundSystem.h"
#include "Objects/EffectObject.h"
#include "Xml/XmlUtil.h"

namespace {

constexpr int kKeyL = 76;
constexpr int kKeyReleased = 4;

} // namespace

CROMolnia::CROMolnia(kvrgame::CGameCore* core) : CBaseGeometryObject(core, 0) {
    // Slots start at full alpha, which is also the default when an Obj element gives none.
    m_slotAlpha.fill(1.0f);
}

CROMolnia::~CROMolnia() {
    CROMolnia::Release(0);
}

long CROMolnia::Release(int) {
    for (auto*& m : m_models) {
        delete m;
        m = nullptr;
    }
    return 0;
}

int CROMolnia::Load(unsigned long flags) {
    for (auto* m : m_models)
        if (m) m->Load(flags);
    return 1;
}

int CROMolnia::UnLoad(unsigned long flags) {
    for (auto* m : m_models)
        if (m) m->UnLoad(flags);
    kvrgame::CGameSoundSystem* sound = m_core ? m_core->GetSound() : nullptr;
    // Unloading stops the thunder too, so it does not go on after the models are gone.
    if (HasSound() && sound) sound->Stop(m_sound.c_str(), 0.5f);
    return 1;
}

void CROMolnia::UpdateTempMatrix() {
    CBaseGeometryObject::UpdateTempMatrix();
    for (auto* m : m_models)
        if (m) m->SetWorldMatrix3D(m_temp);
}

void CROMolnia::GetModelNames(std::vector<std::wstring>& names) {
    names.clear();
    for (auto* m : m_models)
        if (m) names.push_back(m->GetMesh().GetNameModel());
}

void CROMolnia::DrawFlash() {
    // A random point between the two limits: times 4 and 10 with a random 0.5 give 7. The interval
    // is measured on the timer, which TimeKoef scales.
    m_interval = m_time1 + RandomFloat01() * (m_time2 - m_time1);
    m_flashAlpha = m_alpha1 + RandomFloat01() * (m_alpha2 - m_alpha1);
}

long CROMolnia::Load(TiXmlElement* properties, const wchar_t* sceneFile, unsigned long flags) {
    const std::wstring file = effects::FileOr(properties, "FileModel", sceneFile);
    if (const TiXmlElement* base = kvrxml::FirstChildElementUpper(properties, "BaseProperties")) {
        m_time1 = kvrxml::AttrFloat(base, "Time1", m_time1);
        m_time2 = kvrxml::AttrFloat(base, "Time2", m_time2);
        m_alpha1 = kvrxml::AttrFloat(base, "Alpha1", m_alpha1);
        m_alpha2 = kvrxml::AttrFloat(base, "Alpha2", m_alpha2);
        m_timeKoef = kvrxml::AttrFloat(base, "TimeKoef", m_timeKoef);
    }
    if (const TiXmlElement* sound = kvrxml::FirstChildElementUpper(properties, "Sound")) {
        std::wstring name;
        if (kvrxml::AttrW(sound, "File", name)) {
            if (name.size() > kMaxSoundName) {
                KVR_LOG_WARNING(L"Thunder sound name longer than %d characters is cut: %s",
                                static_cast<int>(kMaxSoundName), name.c_str());
                name.resize(kMaxSoundName);
            }
            m_sound = name;
        }
    }
    kvrcore::CRenderSystem* render = m_core ? m_core->GetRender() : nullptr;
    // The slots are filled from the first again, so a second load leaves nothing over.
    Release(0);
    m_slotCount = 0;
    for (const TiXmlElement* o = kvrxml::IterateChildrenElementUpper(properties, "Obj", nullptr);
         o && m_slotCount < kMaxSlots; o = kvrxml::IterateChildrenElementUpper(properties, "Obj", o)) {
        // The slot is used up even if its model is missing or fails to load, so slot numbers
        // follow the order of the Obj elements. CurveAlpha relies on this, as it treats slot 3
        // differently.
        const size_t slot = static_cast<size_t>(m_slotCount++);
        std::wstring model;
        if (kvrxml::AttrW(o, "Model", model)) m_models[slot] = effects::LoadStaticModel(m_core, file, model, flags | 8);
        if (kvrgame::CStaticObject3D* m = m_models[slot]; m && render &&
                                                          kvrcore::EqualsNoCase(kvrxml::AttrW(o, "Type"), L"Overlay")) {
            const int id = render->GetRenderSetingID(L"MT_TEXTURE_ALPHA_SMOOTH_OVERLAY");
            // The overlay setting goes to every submesh, so that the whole model blends the same
            // way.
            for (int i = 0; i < m->GetMesh().GetSubMeshCount(); ++i) m->GetMesh().SetRenderSeting(i, id);
            m->SetRender2D(0);
        }
        m_slotAlpha[slot] = kvrxml::AttrFloat(o, "Alpha", m_slotAlpha[slot]);
        m_isMoln[slot] = kvrxml::AttrInt(o, "IsMoln", m_isMoln[slot]);
    }
    m_interval = m_time1 + RandomFloat01() * (m_time2 - m_time1);
    // The timer starts at a random point of the interval, so the first strike comes early: with
    // interval 10 and a random 0.5 it is 5 away.
    m_timer = RandomFloat01() * m_interval;
    m_flashAlpha = m_alpha1 + RandomFloat01() * (m_alpha2 - m_alpha1);
    return 0;
}

long CROMolnia::Update(float dt, kvrgame::CMouseCursor*) {
    dt = effects::SaneDt(dt);
    kvrcore::CInputSystem* input = m_core ? m_core->GetInput() : nullptr;
    // The key moves the timer right up to the interval, and the step added next carries it over.
    // With a zero step it would only equal the interval and no strike would follow.
    if (input && HasSound() && input->IsVKey(kKeyL, kKeyReleased)) m_timer = m_interval;
    // TimeKoef speeds up the wait and the flash alike: at 2 both take half as long.
    m_timer += m_timeKoef * dt;
    if (m_timer > m_interval) {
        kvrgame::CGameSoundSystem* sound = m_core ? m_core->GetSound() : nullptr;
        if (HasSound() && sound) sound->Play(m_sound.c_str(), 0.0f, 1);
        m_timer = 0.0f;
        DrawFlash();
    }
    return 0;
}

// Returns the alpha for one slot in one pass, or nothing when the slot is not to be drawn. Passes
// 1 to 3 follow each other in time, while pass 0 overlaps the start of pass 1.
std::optional<float> CROMolnia::CurveAlpha(int pass, int slot, float t) const {
    const float a = m_flashAlpha * m_objAlpha;
    const float slotAlpha = m_slotAlpha[static_cast<size_t>(slot)];
    switch (pass) {
    case 0:
        if (!(t < 0.2f)) return std::nullopt;
        // The first pass uses the object's alpha alone, without the slot's alpha or the random
        // strength.
        return m_objAlpha;
    case 1: {
        if (!(t < 0.43f)) return std::nullopt;
        const float f = t / 0.43f;
        // A parabola that is 0 at both ends and 1 in the middle, at t = 0.215. For slot 3 it is
        // doubled and cut at 1, so that slot stays at full strength for longer: f = 0.25 gives
        // 0.75, doubled to 1.5, cut to 1.
        float g = 4.0f * f * (1.0f - f);
        if (slot == 3) g *= 2.0f;
        return slotAlpha * std::min(g, 1.0f) * a;
    }
    case 2: {
        // A second, shorter pulse of the same shape with its peak at t = 0.5. The bounds are
        // strict, so at exactly 0.43 neither pulse draws.
        if (!(t > 0.43f && t < 0.57f)) return std::nullopt;
        const float k = (t - 0.43f) / 0.14f;
        return slotAlpha * 4.0f * k * (1.0f - k) * a;
    }
    case 3: {
        if (!(t > 0.57f && t < 0.8f) || !m_isMoln[static_cast<size_t>(slot)]) return std::nullopt;
        const float m = (t - 0.57f) / 0.23f;
        // The afterglow, for slots flagged in m_isMoln, begins at half strength and falls in a
        // straight line to 0. At t = 0.685, m is 0.5 and the factor 0.25.
        return slotAlpha * (1.0f - m) * 0.5f * a;
    }
    default: return std::nullopt;
    }
}

long CROMolnia::Render() {
    // Passes form the outer loop, so all slots finish one pass before the next begins. A model can
    // be drawn twice in a frame, as at t = 0.1 in passes 0 and 1, so its alpha is set before each
    // draw.
    for (int pass = 0; pass < 4; ++pass) {
        for (int i = 0; i < kMaxSlots; ++i) {
            kvrgame::CStaticObject3D* m = m_models[static_cast<size_t>(i)];
            if (!m) continue;
            const std::optional<float> alpha = CurveAlpha(pass, i, m_timer);
            if (!alpha) continue;
            m->GetMesh().SetAlphaAll(*alpha);
            m->Render();
        }
    }
    return 0;
}

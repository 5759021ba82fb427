/*
 * Drives a mesh's alpha through a cycle of four phases: dark, brightening, lit and dimming.
 * Loading reads the settings and picks the starting phase. Update then adds the frame time to
 * m_timer, lets EndPhase move on for each phase that time has used up, and works out the level
 * inside the phase it has reached. The two ramp phases occur only when a ramp length is set;
 * otherwise the level changes at the switch or over a short fade inside the new phase. The mesh
 * receives its alpha only through ApplyLevel, so a change of level or object alpha must be
 * followed by it.
 */
#include "Objects/Lampa.h"

#include <algorithm>
#include <cmath>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Helpers.h"
#include "KVRCore/RenderSystem.h"
#include "KVRGame/GameCore.h"
#include "Objects/EffectObject.h"
#include "Xml/XmlUtil.h"

namespace {

// A ramp's length: negative is 0; a maximum not above the minimum equals it, else the ramp is random.
void ReadRamp(const TiXmlElement* p, const char* minName, const char* maxName, float& min, float& max,
              bool& random) {
    min = std::max(kvrxml::AttrFloat(p, minName, min), 0.0f);
    // A missing maximum leaves random false, so the ramp has the fixed length min; a min of 0 then
    // means that EndPhase skips the ramp phase.
    if (!kvrxml::HasAttr(p, maxName)) return;
    max = std::max(kvrxml::AttrFloat(p, maxName), 0.0f);
    if (max <= min) max = min;
    else random = true;
}

} // namespace

CLampa::CLampa(kvrgame::CGameCore* core) : CBaseGeometryObject(core, 0), m_render(core ? core->GetRender() : nullptr) {}

CLampa::~CLampa() {
    CLampa::Release(0);
}

void CLampa::ResetSettings() {
    m_tVisible = 0;
    m_timeVis = m_timeUnVis = 0.0f;
    m_randTVis = m_randTUnVis = 0;
    m_minAlpha = m_maxAlpha = 0.0f;
    m_randAlphaV = m_randAlphaUnV = 0;
    m_minTimeVis = m_maxTimeVis = m_minTimeUnVis = m_maxTimeUnVis = 0.0f;
    m_timeAddAlpha = m_timeSubAlpha = 0.0f;
    m_randLitRamp = m_randDarkRamp = false;
    m_phase = PHASE_DARK;
    m_duration = m_timer = 0.0f;
    m_level = m_from = m_to = 0.0f;
    m_fadeIn = m_fadeOut = m_fadeInTimer = m_fadeOutTimer = 0.0f;
    m_warnedPeriod = false;
}

long CLampa::Release(int flags) {
    m_mesh.Release();
    ResetSettings();
    m_objAlpha = 1.0f;
    return CBaseGeometryObject::Release(flags);
}

int CLampa::Load(unsigned long flags) {
    m_mesh.Load(flags);
    return 1;
}

int CLampa::UnLoad(unsigned long flags) {
    m_mesh.UnLoad(flags);
    return 1;
}

void CLampa::LoadTransformForMesh() {
    CBaseGeometryObject::LoadTransformForMesh();
    if (!m_mesh.Empty()) SetLocationMatrix3D(m_mesh.GetTransform());
}

// Level and object alpha are stored apart and multiplied only here, so an alpha set from outside
// does not disturb the cycle: object alpha 0.5 and level 0.8 give the mesh 0.4.
void CLampa::ApplyLevel() {
    m_mesh.SetAlphaAll(m_objAlpha * m_level);
}

void CLampa::SetAlpha(float alpha) {
    m_objAlpha = alpha;
    ApplyLevel();
}

void CLampa::SetRender2D(int render2D) {
    // Kept as 0 or 1; Render chooses the world transform by it.
    m_flag2D = render2D != 0;
    m_mesh.SetAllSmooth(m_flag2D);
}

long CLampa::Load(TiXmlElement* properties, const wchar_t* sceneFile, unsigned long flags) {
    Release(0);
    if (const long mesh = effects::LoadEffectMesh(m_render, properties, sceneFile, flags, m_mesh, L"Load lampa model.");
        mesh <= 0)
        return mesh;
    // Release has just set these members to zero, so passing each one as its own default makes a
    // missing attribute count as zero.
    m_tVisible = kvrxml::AttrInt(properties, "TVisible", m_tVisible);
    m_timeVis = kvrxml::AttrFloat(properties, "TimeVis", m_timeVis);
    m_timeUnVis = kvrxml::AttrFloat(properties, "TimeUnVis", m_timeUnVis);
    m_randTVis = kvrxml::AttrInt(properties, "fRandTVis", m_randTVis);
    m_randTUnVis = kvrxml::AttrInt(properties, "fRandTUnVis", m_randTUnVis);
    m_minAlpha = kvrxml::AttrFloat(properties, "MinAlpha", m_minAlpha);
    m_maxAlpha = kvrxml::AttrFloat(properties, "MaxAlpha", m_maxAlpha);
    m_randAlphaV = kvrxml::AttrInt(properties, "fRandAlphaV", m_randAlphaV);
    m_randAlphaUnV = kvrxml::AttrInt(properties, "fRandAlphaUnV", m_randAlphaUnV);
    // The first phase begins with this much time already spent: with TimeVis 3 and TempTime 1, a
    // lamp that starts lit changes after 2 more.
    m_timer = kvrxml::AttrFloat(properties, "TempTime", m_timer);
    ReadRamp(properties, "MinTimeVis", "MaxTimeVis", m_minTimeVis, m_maxTimeVis, m_randLitRamp);
    ReadRamp(properties, "MinTimeUnVis", "MaxTimeUnVis", m_minTimeUnVis, m_maxTimeUnVis, m_randDarkRamp);
    m_timeAddAlpha = std::max(kvrxml::AttrFloat(properties, "TimeAddAlpha", m_timeAddAlpha), 0.0f);
    m_timeSubAlpha = std::max(kvrxml::AttrFloat(properties, "TimeSubAlpha", m_timeSubAlpha), 0.0f);
    std::wstring seting;
    // The setting is given to the first sub-mesh at once.
    if (kvrxml::AttrW(properties, "RenderName", seting)) m_mesh.SetRenderSeting(0, m_render->GetRenderSetingID(seting.c_str()));
    // Other starting phases than lit (1, 2) start dark.
    if (m_tVisible == 1 || m_tVisible == 2) {
        m_phase = PHASE_LIT;
        // The first phase takes its level and length without a random draw. Both fade lengths are
        // still 0, so Update leaves this level alone until the phase ends.
        m_level = m_maxAlpha;
        m_duration = m_timeVis;
    } else {
        m_phase = PHASE_DARK;
        m_level = m_minAlpha;
        m_duration = m_timeUnVis;
    }
    ApplyLevel();
    SetLocationMatrix3D(m_mesh.GetTransform());
    return 0;
}

float CLampa::LitDraw() const {
    return m_randAlphaV ? m_maxAlpha - RandomFloat01() * (m_maxAlpha - m_minAlpha) : m_maxAlpha;
}

// The random part is added to the minimum, so the same draw of 0.25 gives 0.2 + 0.25 * 0.8 = 0.4.
// Lit and dark draws are independent and cover the same span.
float CLampa::DarkDraw() const {
    return m_randAlphaUnV ? m_minAlpha + RandomFloat01() * (m_maxAlpha - m_minAlpha) : m_minAlpha;
}

// Drawn anew on each entry into the lit phase. The result can be very short or 0, which Update
// copes with by passing several phases in one frame.
float CLampa::LitLength() const {
    return m_randTVis ? RandomFloat01() * m_timeVis : m_timeVis;
}

float CLampa::DarkLength() const {
    return m_randTUnVis ? RandomFloat01() * m_timeUnVis : m_timeUnVis;
}

// Leaves the current phase and sets up the next one: its length, its start level m_from and its
// goal m_to. It does not touch m_timer; the caller has already taken off the old length, and the
// remainder counts towards the new phase.
void CLampa::EndPhase() {
    switch (m_phase) {
    case PHASE_DARK:
        if (m_minTimeVis != 0.0f || m_randLitRamp) {
            m_phase = PHASE_BRIGHTENING;
            m_from = m_level;
            m_to = LitDraw();
            m_duration = m_randLitRamp ? m_minTimeVis + RandomFloat01() * (m_maxTimeVis - m_minTimeVis) : m_minTimeVis;
        } else {
            m_phase = PHASE_LIT;
            m_duration = LitLength();
            m_from = m_level;
            // The level goes to its goal at once, so that if this phase also ends within the same
            // frame, the next one starts from the right value. When a fade is set, Update
            // overwrites it with the faded level.
            m_level = m_to = LitDraw();
            if (m_timeAddAlpha > 0.0f) {
                // The fade is cut to the phase length so that it can finish before the phase does:
                // a fade of 0.5 in a lit phase of 0.2 takes 0.2.
                m_fadeIn = std::min(m_timeAddAlpha, m_duration);
                m_fadeInTimer = 0.0f;
            }
        }
        break;
    case PHASE_BRIGHTENING:
        // The last frame of a ramp usually stops short of its end, so the goal is set exactly
        // here.
        m_level = m_to;
        m_duration = LitLength();
        m_phase = PHASE_LIT;
        break;
    case PHASE_LIT:
        if (m_minTimeUnVis != 0.0f || m_randDarkRamp) {
            m_phase = PHASE_DIMMING;
            m_from = m_level;
            m_to = DarkDraw();
            m_duration =
                m_randDarkRamp ? m_minTimeUnVis + RandomFloat01() * (m_maxTimeUnVis - m_minTimeUnVis) : m_minTimeUnVis;
        } else {
            m_phase = PHASE_DARK;
            m_from = m_level;
            m_duration = DarkLength();
            m_level = m_to = DarkDraw();
            if (m_timeSubAlpha > 0.0f) {
                m_fadeOut = std::min(m_timeSubAlpha, m_duration);
                m_fadeOutTimer = 0.0f;
            }
        }
        break;
    // PHASE_DIMMING ends here: the dark level was drawn when the ramp began, so only the length is
    // drawn now.
    default:
        m_level = m_to;
        m_duration = DarkLength();
        m_phase = PHASE_DARK;
        break;
    }
    ++m_phaseChanges;
    ApplyLevel();
}

long CLampa::Update(float dt, kvrgame::CMouseCursor*) {
    // With both lengths 0 there is no cycle, and the lamp stays at the level it was loaded with.
    if (m_timeVis == 0.0f && m_timeUnVis == 0.0f) return 0;
    // Written as a negated condition so that NaN, which fails each comparison, is caught too.
    if (!(m_timeVis >= 0.0f && m_timeUnVis >= 0.0f && std::isfinite(m_timeVis) && std::isfinite(m_timeUnVis))) {
        // A negative phase length would never be used up: the lamp keeps its level.
        if (!m_warnedPeriod)
            KVR_LOG_WARNING(L"Lampa: phase lengths %f and %f; the lamp does not switch.", m_timeVis, m_timeUnVis);
        m_warnedPeriod = true;
        return 0;
    }
    dt = effects::SaneDt(dt);
    m_timer += dt;
    m_fadeInTimer += dt;
    m_fadeOutTimer += dt;
    int changes = 0;
    // A long frame can use up several phases: with m_timer 1.2 and lengths 0.5 and then 0.4, the
    // timer goes to 0.7 and 0.3, and the third phase continues from there if it is longer than
    // 0.3. A phase of length 0 ends at once.
    while (!(m_duration > m_timer)) {
        if (++changes > kMaxPhaseChanges) {
            // Phases too short to follow: the frame's remaining time is dropped.
            m_timer = 0.0f;
            break;
        }
        m_timer -= m_duration;
        EndPhase();
    }
    switch (m_phase) {
    case PHASE_BRIGHTENING:
    case PHASE_DIMMING:
        // The length can still be 0 here when the phase limit stopped the loop, hence the check
        // before dividing.
        if (m_duration > 0.0f) m_level = m_from + (m_to - m_from) * m_timer / m_duration;
        break;
    case PHASE_LIT:
        // Past the end of the fade the ratio is held at 1, which keeps the level at m_to for the
        // rest of the phase.
        if (m_fadeIn > 0.0f) m_level = m_from + (m_to - m_from) * std::min(m_fadeInTimer / m_fadeIn, 1.0f);
        break;
    default:
        if (m_fadeOut > 0.0f) m_level = m_from + (m_to - m_from) * std::min(m_fadeOutTimer / m_fadeOut, 1.0f);
        break;
    }
    ApplyLevel();
    return 0;
}

long CLampa::Render() {
    if (!m_render || m_mesh.Empty()) return 0;
    if (m_flag2D) m_render->SetTransform3DWorld2D(m_temp, 1);
    else m_render->SetTransform(kvrcore::TS_WORLD, m_temp);
    m_render->RenderMesh(m_mesh, 0, 1);
    return 0;
}

/*
 * Runs a small timed state machine for each point of a point list and draws one mesh there. Load
 * reads the mesh, the points and the setting ranges, then makes one glint per point. Update passes
 * the time step through SaneDt to Step, which moves timers and states on and rebuilds matrices,
 * and Render only reads the result. The glints share the mesh and the ranges but keep their own
 * timer, drawn values and angle. A glint's world matrix is turn * placement * m_temp, so
 * UpdateTempMatrix has to rebuild it when the object's own matrix changes.
 */
#include "Objects/Blesk.h"

#include <algorithm>
#include <cmath>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Helpers.h"
#include "KVRCore/MeshPoint.h"
#include "KVRCore/RenderSystem.h"
#include "KVRGame/GameCore.h"
#include "Objects/EffectObject.h"
#include "Xml/XmlUtil.h"

namespace {

float Lerp(float a, float b, float f) {
    return (1.0f - f) * a + f * b;
}

// Alpha and scale blended by the share of the phase gone (all of it for a phase of no length).
void BlendAlphaScale(CBlesk::SGlint& g) {
    const float f = g.duration > 0.0f ? g.timer / g.duration : 1.0f;
    g.alpha = Lerp(g.alphaFrom, g.alphaTo, f);
    g.scale = Lerp(g.scaleFrom, g.scaleTo, f);
}

// Reads the time and speed ranges of a Begin, Center or End element.
void ReadPhase(const TiXmlElement* e, CBlesk::SRange& time, CBlesk::SRange& speed) {
    // Missing attributes keep the values already in the range. MinTime 2 without MaxTime turns the
    // default 0..0 into 2..2, which Fix marks as not random.
    time.min = std::max(kvrxml::AttrFloat(e, "MinTime", time.min), 0.0f);
    time.max = std::max(kvrxml::AttrFloat(e, "MaxTime", time.max), 0.0f);
    time.max = std::max(time.max, time.min);
    time.Fix();
    // Speeds are not limited at zero, so a negative one spins the glint the other way.
    speed.min = kvrxml::AttrFloat(e, "MinSpeed", speed.min);
    speed.max = std::max(kvrxml::AttrFloat(e, "MaxSpeed", speed.max), speed.min);
    speed.Fix();
}

} // namespace

float CBlesk::SRange::Draw() const {
    // A range that is not random yields its minimum, so Fix has to run after min or max changes.
    return random ? min + RandomFloat01() * (max - min) : min;
}

CBlesk::CBlesk(kvrgame::CGameCore* core) : CBaseGeometryObject(core, 0), m_render(core ? core->GetRender() : nullptr) {
    ResetSettings();
}

CBlesk::~CBlesk() {
    CBlesk::Release(0);
}

// ReadSettings passes the current fields as defaults for missing attributes, so the values set
// here are also the fallbacks of the file. Release calls this so that a second Load does not
// inherit the ranges of the first.
void CBlesk::ResetSettings() {
    m_baseScale = 0.1f;
    m_scale = {1.0f, 1.0f, false};
    m_baseAlpha = 0.0f;
    m_alphaRange = {1.0f, 1.0f, false};
    m_delay = {0.0f, 0.0f, false};
    m_beginTime = m_centerTime = m_endTime = {0.0f, 0.0f, false};
    m_beginSpeed = m_centerSpeed = m_endSpeed = {1.0f, 1.0f, false};
    m_objAlpha = 1.0f;
}

long CBlesk::Release(int) {
    m_mesh.Release();
    ResetSettings();
    m_glints.clear();
    return 0;
}

// Only the mesh is passed on; glints and settings stay, so the cycles continue from where they
// were.
int CBlesk::Load(unsigned long flags) {
    m_mesh.Load(flags);
    return 1;
}

int CBlesk::UnLoad(unsigned long flags) {
    m_mesh.UnLoad(flags);
    return 1;
}

void CBlesk::UpdateTempMatrix() {
    CBaseGeometryObject::UpdateTempMatrix();
    // Read from the left: the glint scales and turns about its own origin, moves to its point,
    // then follows the object. With turn after placement it would swing around the object's origin
    // instead.
    for (SGlint& g : m_glints) g.world = g.turn * g.placement * m_temp;
}

bool CBlesk::ReadSettings(const TiXmlElement* properties) {
    const TiXmlElement* point = kvrxml::FirstChildElementUpper(properties, "Point");
    const TiXmlElement* begin = kvrxml::FirstChildElementUpper(properties, "Begin");
    const TiXmlElement* center = kvrxml::FirstChildElementUpper(properties, "Center");
    const TiXmlElement* end = kvrxml::FirstChildElementUpper(properties, "End");
    // All four elements are checked before any setting is written, so a missing one leaves the
    // defaults untouched.
    for (const auto& [element, text] : {std::pair{point, L"No find teg Point"}, std::pair{begin, L"No find teg Begin"},
                                        std::pair{center, L"No find teg Center"}, std::pair{end, L"No find teg End"}}) {
        if (!element) {
            KVR_LOG_ERROR(L"%s", text);
            return false;
        }
    }
    m_baseScale = kvrxml::AttrFloat(point, "BaseScale", m_baseScale);
    if (m_baseScale < 0.0f) m_baseScale = 0.1f;
    // A minimum of zero or less becomes 1 and is then raised to the base scale if below it. With
    // BaseScale 0.5, MinScale 0.2 and MaxScale 0.3 both ends become 0.5, and the range is not
    // random.
    if (kvrxml::HasAttr(point, "MinScale")) {
        m_scale.min = kvrxml::AttrFloat(point, "MinScale");
        if (m_scale.min <= 0.0f) m_scale.min = 1.0f;
        m_scale.min = std::max(m_scale.min, m_baseScale);
    }
    if (kvrxml::HasAttr(point, "MaxScale")) {
        m_scale.max = kvrxml::AttrFloat(point, "MaxScale");
        if (m_scale.max <= 0.0f) m_scale.max = 1.0f;
    }
    m_scale.max = std::max(m_scale.max, m_scale.min);
    m_scale.Fix();
    m_baseAlpha = std::clamp(kvrxml::AttrFloat(point, "BaseAlpha", m_baseAlpha), 0.0f, 1.0f);
    // Without MinAlpha the minimum stays at 1. With a base alpha of 0, MinAlpha 0.3 alone gives a
    // random 0.3..1, because the default maximum is 1.
    if (kvrxml::HasAttr(point, "MinAlpha"))
        m_alphaRange.min = std::max(std::clamp(kvrxml::AttrFloat(point, "MinAlpha"), 0.0f, 1.0f), m_baseAlpha);
    if (kvrxml::HasAttr(point, "MaxAlpha")) m_alphaRange.max = std::max(kvrxml::AttrFloat(point, "MaxAlpha"), 0.0f);
    m_alphaRange.max = std::max(m_alphaRange.max, m_alphaRange.min);
    m_alphaRange.Fix();
    m_delay.min = std::max(kvrxml::AttrFloat(point, "MinDeltaTime", m_delay.min), 0.0f);
    // A negative maximum becomes 1, while a missing one ends up equal to the minimum.
    if (kvrxml::HasAttr(point, "MaxDeltaTime")) {
        m_delay.max = kvrxml::AttrFloat(point, "MaxDeltaTime");
        if (m_delay.max < 0.0f) m_delay.max = 1.0f;
    }
    m_delay.max = std::max(m_delay.max, m_delay.min);
    m_delay.Fix();
    m_beginScale = kvrxml::AttrInt(begin, "Scale", m_beginScale);
    ReadPhase(begin, m_beginTime, m_beginSpeed);
    ReadPhase(center, m_centerTime, m_centerSpeed);
    m_endScale = kvrxml::AttrInt(end, "Scale", m_endScale);
    ReadPhase(end, m_endTime, m_endSpeed);
    return true;
}

// Returns E_FAIL when NamePoint or a setting element is missing, but 0 when the point model cannot
// be loaded: the object then has no glints and Render draws nothing. A result of zero or less from
// LoadEffectMesh is handed back as it is.
long CBlesk::Load(TiXmlElement* properties, const wchar_t* sceneFile, unsigned long flags) {
    Release(0);
    if (const long mesh = effects::LoadEffectMesh(m_render, properties, sceneFile, flags, m_mesh, L"Load blesk model.");
        mesh <= 0)
        return mesh;
    std::wstring namePoint, nameModelPoint;
    if (!kvrxml::AttrW(properties, "NamePoint", namePoint)) {
        KVR_LOG_ERROR(L"No find attribute  NamePoint");
        return E_FAIL;
    }
    const bool named = kvrxml::AttrW(properties, "NameModelPoint", nameModelPoint);
    kvrcore::CMeshPoint points;
    if (m_render->LoadMesh(namePoint.c_str(), points, named ? nameModelPoint.c_str() : nullptr, 0x0FFFFFFF, 0) < 0) {
        KVR_LOG_ERROR(L"Load blesk point model.");
        return 0;
    }
    std::vector<kvrmath::Vec3<float>> list;
    int count = 0;
    points.GetListPoint(list, count, true);
    if (!ReadSettings(properties)) return E_FAIL;
    // Only x and z come from the points; the height is that of the glint mesh.
    const float y = m_mesh.GetTransform().m[13];
    const int n = static_cast<int>(list.size());
    m_glints.resize(list.size());
    for (int i = 0; i < n; ++i) {
        SGlint& g = m_glints[static_cast<size_t>(i)];
        // With a random delay the glints stay in STATE_START, and each draws its own delay in its
        // first Step.
        if (!m_delay.random) {
            // Glints start one after another.
            g.state = STATE_DELAY;
            // Spreads the starts over the fixed delay: 4 glints with a delay of 2 wait 0, 0.5, 1
            // and 1.5.
            g.duration = static_cast<float>(i) * m_delay.min / static_cast<float>(n);
        }
        g.alpha = m_baseAlpha;
        g.placement = Mat4f::Translation(list[static_cast<size_t>(i)].x, y, list[static_cast<size_t>(i)].z);
        g.world = g.placement;
        g.turn = Mat4f::Identity();
        g.turn.m[0] = g.turn.m[10] = m_baseScale;
    }
    UpdateTempMatrix();
    return 0;
}

// A rotation about the vertical axis with the scale applied to x and z only, so the glint keeps
// its height. At angle 0 it equals the matrix Step builds when Begin starts.
void CBlesk::Turn(SGlint& g) const {
    const float c = std::cos(g.angle), s = std::sin(g.angle);
    g.turn = Mat4f::Identity();
    g.turn.m[0] = c * g.scale;
    g.turn.m[2] = s * g.scale;
    g.turn.m[8] = -s * g.scale;
    g.turn.m[10] = c * g.scale;
}

// Makes at most one state change per call. Time left over at a change is dropped, because the
// timer restarts from 0 or the next state begins afresh.
void CBlesk::Step(SGlint& g, float dt) {
    const int before = g.state;
    switch (g.state) {
    case STATE_START:
        g.duration = m_delay.Draw();
        g.timer = 0.0f;
        g.state = STATE_DELAY;
        break;
    case STATE_DELAY:
        g.timer += dt;
        if (g.timer >= g.duration) {
            g.timer = 0.0f;
            g.state = STATE_BEGIN;
            g.alphaFrom = m_baseAlpha;
            g.alphaTo = m_alphaRange.Draw();
            g.alpha = m_baseAlpha;
            g.spin = m_beginSpeed.Draw();
            // Only the sign of the Begin scale setting counts: positive goes from the base scale
            // to a drawn one, negative the other way, and zero stays at the base scale.
            if (m_beginScale > 0) {
                g.scaleFrom = m_baseScale;
                g.scaleTo = m_scale.Draw();
            } else if (m_beginScale < 0) {
                g.scaleFrom = m_scale.Draw();
                g.scaleTo = m_baseScale;
            } else {
                g.scaleFrom = g.scaleTo = m_baseScale;
            }
            g.scale = g.scaleFrom;
            g.duration = m_beginTime.Draw();
            g.turn = Mat4f::Identity();
            g.turn.m[0] = g.turn.m[10] = g.scale;
            // The matrix update at the end skips glints that entered this call in STATE_DELAY, so
            // the first Begin matrix is built here.
            g.world = g.turn * g.placement * m_temp;
            g.angle = 0.0f;
        }
        break;
    case STATE_BEGIN:
        g.timer += dt;
        // The last tenth of Begin moves the spin towards the Center speed. A phase of no length,
        // or a step that jumps past the end, goes straight to Center.
        if (g.timer >= 0.9f * g.duration) {
            if (g.timer >= g.duration) {
                g.state = STATE_CENTER;
                g.alpha = g.alphaTo;
                g.scale = g.scaleTo;
                g.spin = m_centerSpeed.Draw();
                g.duration = m_centerTime.Draw();
                g.timer = 0.0f;
            } else {
                g.state = STATE_BEGIN_TAIL;
                g.spinFrom = g.spin;
                g.spinTo = m_centerSpeed.Draw();
                // With a duration of 2 and the timer at 1.9 the factor is 1 - 0.1 / 0.2 = 0.5,
                // halfway between both speeds.
                g.spin = Lerp(g.spinFrom, g.spinTo, 1.0f - (g.duration - g.timer) / (0.1f * g.duration));
            }
        }
        // Center has already taken the end values and reset the timer; blending now would pull
        // alpha and scale back towards their start.
        if (g.state != STATE_CENTER) BlendAlphaScale(g);
        break;
    case STATE_BEGIN_TAIL:
        g.timer += dt;
        if (g.timer >= g.duration) {
            g.state = STATE_CENTER;
            g.alpha = g.alphaTo;
            g.spin = g.spinTo;
            g.duration = m_centerTime.Draw();
            g.timer = 0.0f;
        } else {
            g.alpha = Lerp(g.alphaFrom, g.alphaTo, g.timer / g.duration);
        }
        break;
    case STATE_CENTER:
        g.timer += dt;
        if (g.timer >= g.duration) {
            g.state = STATE_END_START;
            g.spinFrom = g.spin;
            g.spinTo = m_endSpeed.Draw();
            g.alphaFrom = g.alpha;
            g.alphaTo = m_baseAlpha;
            // Equal ends keep the scale constant, which is the result for an End scale setting of
            // 0.
            g.scaleFrom = g.scaleTo = g.scale;
            if (m_endScale > 0) g.scaleTo = m_scale.Draw();
            else if (m_endScale < 0) g.scaleTo = m_baseScale;
            g.duration = m_endTime.Draw();
            g.timer = 0.0f;
        }
        break;
    case STATE_END_START:
        g.timer += dt;
        // The first tenth of End blends the spin from the Center speed to the End speed; with a
        // duration of 2 that lasts until the timer reaches 0.2.
        if (g.timer >= 0.1f * g.duration) {
            if (g.timer >= g.duration) {
                g.state = STATE_START;
                g.alpha = m_baseAlpha;
                g.scale = g.scaleTo;
            } else {
                g.state = STATE_END;
                g.spin = g.spinTo;
            }
        } else {
            g.spin = Lerp(g.spinFrom, g.spinTo, g.timer / (0.1f * g.duration));
        }
        // On a return to STATE_START the timer is at or past the duration, so blending could
        // overshoot the final values just set.
        if (g.state != STATE_START) BlendAlphaScale(g);
        break;
    case STATE_END:
        g.timer += dt;
        if (g.timer >= g.duration) {
            g.state = STATE_START;
            g.alpha = m_baseAlpha;
            g.scale = g.scaleTo;
        } else {
            BlendAlphaScale(g);
        }
        break;
    default: g.state = STATE_START; break;
    }
    // Tests the state from before the switch, so the step that finishes End still writes its final
    // scale into the matrix.
    if (before >= STATE_BEGIN) {
        g.angle += dt * g.spin;
        Turn(g);
        g.world = g.turn * g.placement * m_temp;
    }
}

long CBlesk::Update(float dt, kvrgame::CMouseCursor*) {
    dt = effects::SaneDt(dt);
    for (SGlint& g : m_glints) Step(g, dt);
    return 0;
}

long CBlesk::Render() {
    if (!m_render || m_mesh.Empty()) return 0;
    for (const SGlint& g : m_glints) {
        if (g.state == STATE_START) {
            // A waiting glint shows at the base alpha, so with a base alpha of 0 there is nothing
            // to draw.
            if (m_baseAlpha == 0.0f) continue;
            m_mesh.SetAlphaAll(m_objAlpha * m_baseAlpha);
        } else {
            m_mesh.SetAlphaAll(m_objAlpha * g.alpha);
        }
        // The one mesh serves all glints, so alpha and world transform are set again before each
        // draw.
        m_render->SetTransform(kvrcore::TS_WORLD, g.world);
        m_render->RenderMesh(m_mesh, 0, 1);
    }
    return 0;
}

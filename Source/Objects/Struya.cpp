/*
 * Runs a water stream through its life cycle and draws its mesh once per scrolling texture layer.
 * State requests set the target and, where needed, the starting size; Update then moves length,
 * width and alpha with time and scrolls the layers. Refresh turns those three values into the draw
 * matrix and the material, so it has to follow any change to them. A stream that is off neither
 * updates nor draws.
 */
#include "Objects/Struya.h"

#include <algorithm>
#include <cmath>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Helpers.h"
#include "KVRCore/RenderSystem.h"
#include "KVRGame/GameCore.h"
#include "Objects/EffectObject.h"
#include "Objects/MeshLoad.h"
#include "Xml/XmlUtil.h"

namespace {

constexpr int kTextureTransformFlags = 24;
constexpr int kTextureCount2 = 2;

} // namespace

// A null core leaves m_render null, which Render checks for.
CStruya::CStruya(kvrgame::CGameCore* core)
    : CBaseGeometryObject(core, 0), m_render(core ? core->GetRender() : nullptr) {}

CStruya::~CStruya() {
    CStruya::Release(0);
}

long CStruya::Release(int flags) {
    m_layers.clear();
    m_mesh.Release(static_cast<unsigned long>(flags));
    m_timeBegin = m_timeScale = m_time = m_timeEnd = 0;
    m_state = STATE_OFF;
    m_value = 0;
    m_holdTimer = 0;
    m_length = m_width = 1;
    m_alphaFactor = 0;
    m_objectAlpha = 1;
    return CBaseGeometryObject::Release(flags);
}

int CStruya::Load(unsigned long flags) {
    m_mesh.Load(flags);
    return 1;
}

int CStruya::UnLoad(unsigned long flags) {
    m_mesh.UnLoad(flags);
    return 1;
}

long CStruya::Load(TiXmlElement* properties, const wchar_t* sceneFile, unsigned long flags) {
    // Clears layers and timers first, since the layers below are appended to the list.
    Release(0);
    std::wstring file, model;
    if (!effects::BeginMeshLoad(m_render, properties, sceneFile, L"No find attribute  NameModel", file, model))
        return E_FAIL;
    if (m_render->LoadMesh(file.c_str(), m_mesh, model.c_str(), flags, 0) < 0) {
        KVR_LOG_ERROR(L"Load struya model.");
        return 0;
    }
    m_timeBegin = kvrxml::AttrFloat(properties, "TimeBegin", 0.0f);
    m_time = kvrxml::AttrFloat(properties, "Time", 0.0f);
    m_timeEnd = kvrxml::AttrFloat(properties, "TimeEnd", 0.0f);
    m_timeScale = kvrxml::AttrFloat(properties, "TimeScale", 0.0f);
    const int state = kvrxml::AttrInt(properties, "State", STATE_OFF);
    for (const TiXmlElement* e = kvrxml::IterateChildrenElementUpper(properties, "Struya", nullptr); e;
         e = kvrxml::IterateChildrenElementUpper(properties, "Struya", e)) {
        SStruyaLayer layer;
        layer.offset = kvrxml::AttrFloat(e, "dv", 0.0f);
        layer.speed = kvrxml::AttrFloat(e, "Speed", 0.0f);
        layer.texture.m[9] = layer.offset;
        m_layers.push_back(layer);
    }
    // Placement and material must be read before SetState, whose Refresh scales the one and writes
    // the other back to the mesh.
    m_placement = m_mesh.GetTransform();
    m_draw = m_placement * m_temp;
    m_material = m_mesh.GetD3DMaterial(0);
    m_seting = m_render->GetRenderSetingID(L"MT_STRUYA");
    // A state outside -1..2 loads the stream off.
    m_state = state >= STATE_OFF && state <= STATE_FULL ? state : STATE_OFF;
    // A value of 1 keeps the stream running until an action ends it; the immediate flag sets the
    // starting size of the state.
    if (m_state != STATE_OFF) SetState(1, m_state, 1);
    return 0;
}

void CStruya::SetState(int value, int state, int immediate) {
    // Stored even when the state request below changes nothing, so a running stream can be told to
    // stay or to end.
    m_value = value;
    const bool off = m_state == STATE_OFF;
    // A stream that is off has no size to continue from, so it starts from the preset one even
    // without the immediate flag.
    const bool jump = immediate || off;
    switch (state) {
    case STATE_GROW:
        if (jump) {
            m_state = STATE_GROW;
            m_length = 0.2f;
            m_width = 0.5f;
            m_alphaFactor = 0.0f;
        } else if (m_state == STATE_SHRINK) {
            // A shrinking stream turns back and grows from its present size, whichever running
            // state was asked for.
            m_state = STATE_GROW;
        }
        break;
    case STATE_FLOW:
        if (jump) {
            m_state = STATE_FLOW;
            m_length = 1.0f;
            m_width = 0.5f;
            m_alphaFactor = 1.0f;
        } else if (m_state == STATE_SHRINK) {
            m_state = STATE_GROW;
        }
        break;
    case STATE_FULL:
        if (jump) {
            m_length = m_width = m_alphaFactor = 1.0f;
            m_state = STATE_FULL;
        } else if (m_state == STATE_SHRINK) {
            m_state = STATE_GROW;
        }
        break;
    case STATE_SHRINK:
        if (immediate) {
            m_length = m_width = m_alphaFactor = 1.0f;
            m_state = STATE_SHRINK;
        } else if (off) {
            // A stream that is off has nothing to shrink; the hold timer and the matrix stay as
            // they are.
            return;
        } else {
            m_state = STATE_SHRINK;
        }
        break;
    default:
        break;
    }
    m_holdTimer = 0.0f;
    Refresh();
}

bool CStruya::IsOff() {
    return m_state == STATE_OFF;
}

void CStruya::Stop(int keep) {
    // With keep set, the stream finishes its hold time in STATE_FULL and then shrinks, as the
    // value is no longer 1.
    m_value = 0;
    if (keep == 0) m_state = STATE_OFF;
}

void CStruya::Refresh() {
    kvrgame::Mat4f m = m_placement;
    for (int c = 0; c < 4; ++c) {
        // Scales the local x row by width and the local z row by length. The translation row is
        // untouched, so the stream stretches from its own origin.
        m.m[c] *= m_width;
        m.m[8 + c] *= m_length;
    }
    m_draw = m * m_temp;
    m_material.Diffuse.a = m_objectAlpha * m_alphaFactor;
    m_material.Ambient.a = m_objectAlpha * m_alphaFactor;
    if (!m_mesh.Empty()) m_mesh.SetD3DMaterial(0, m_material);
}

long CStruya::Update(float dt, kvrgame::CMouseCursor*) {
    if (m_state == STATE_OFF) return 0;
    dt = effects::SaneDt(dt);
    switch (m_state) {
    case STATE_GROW:
        if (m_timeBegin > 0.0f) {
            // With TimeBegin 2 and dt 0.1, d is 0.05: length goes from 0.2 to 0.25 and alpha from
            // 0 to 0.25. Length thus needs 0.8 of TimeBegin, alpha only 0.2 of it.
            const float d = dt / m_timeBegin;
            m_length += d;
            // Without a TimeScale there is no separate widening phase, so width grows together
            // with length.
            if (m_timeScale == 0.0f) m_width = std::min(1.0f, m_width + d);
            if (m_length >= 1.0f) {
                m_length = 1.0f;
                m_state = STATE_FLOW;
                m_alphaFactor = 1.0f;
            }
            m_alphaFactor = std::min(1.0f, m_alphaFactor + 5.0f * d);
        } else {
            m_state = m_timeScale == 0.0f ? STATE_FULL : STATE_FLOW;
            m_holdTimer = 0.0f;
            m_length = m_alphaFactor = 1.0f;
            if (m_timeScale == 0.0f) m_width = 1.0f;
        }
        break;
    case STATE_FLOW:
        if (m_timeScale > 0.0f) {
            // Starting from 0.5, the widening takes half of TimeScale.
            m_width += dt / m_timeScale;
            if (m_width >= 1.0f) {
                m_width = 1.0f;
                m_state = STATE_FULL;
                m_holdTimer = 0.0f;
            }
        } else {
            m_state = STATE_FULL;
            m_width = 1.0f;
            m_holdTimer = 0.0f;
        }
        break;
    case STATE_FULL:
        m_holdTimer += dt;
        if (m_time <= m_holdTimer) {
            m_holdTimer = 0.0f;
            // With a value of 1 the timer merely restarts and the stream stays full.
            if (m_value != 1) m_state = STATE_SHRINK;
        }
        break;
    case STATE_SHRINK:
        if (m_timeEnd > 0.0f) {
            const float d = dt / m_timeEnd;
            // The fade starts at width 0.2 and runs ten times as fast as the narrowing, so alpha
            // loses 1.0 while width falls to 0.1, where the stream goes off.
            if (m_width <= 0.2f) m_alphaFactor = std::max(0.0f, m_alphaFactor - 10.0f * d);
            m_width -= d;
        }
        if (!(m_timeEnd > 0.0f) || m_width <= 0.1f) {
            m_state = STATE_OFF;
            m_width = 0.1f;
            m_holdTimer = 0.0f;
            m_alphaFactor = 0.0f;
        }
        break;
    default:
        break;
    }
    // Offsets stay in (-1, 0]; a negative speed is wrapped at the top as well.
    for (SStruyaLayer& layer : m_layers) {
        float v = layer.offset - dt * layer.speed;
        if (v <= -1.0f) v += 1.0f;
        if (v > 0.0f) v -= 1.0f;
        if (!(v > -1.0f && v <= 0.0f)) { // more than a whole turn in one step
            // An offset of -2.5 becomes -1.5 above and -0.5 here; a value that is not finite
            // restarts at 0.
            v = std::isfinite(v) ? std::fmod(v, 1.0f) : 0.0f;
            if (v > 0.0f) v -= 1.0f;
        }
        layer.offset = v;
        layer.texture.m[9] = v;
    }
    Refresh();
    return 0;
}

long CStruya::Render() {
    if (m_state == STATE_OFF || !m_render || m_mesh.Empty()) return 0;
    m_render->SetTransform(kvrcore::TS_WORLD, m_draw);
    m_render->SetTextureStageState(0, kTextureTransformFlags, kTextureCount2);
    for (const SStruyaLayer& layer : m_layers) {
        m_render->SetTransform(kvrcore::TS_TEXTURE0, layer.texture);
        m_render->BindRenderSeting(m_seting, 1, 0);
        m_render->RenderMeshEx(m_mesh, 0, 1, 1, 1);
    }
    // Texture transforms are switched off again so that later draws do not inherit the scroll.
    m_render->SetTextureStageState(0, kTextureTransformFlags, 0);
    return 0;
}

void CStruya::LoadTransformForMesh() {
    CBaseGeometryObject::LoadTransformForMesh();
    if (m_mesh.Empty()) return;
    m_placement = m_mesh.GetTransform();
    m_draw = m_placement * m_temp;
}

void CStruya::SetAlpha(float alpha) {
    m_objectAlpha = std::clamp(alpha, 0.0f, 1.0f);
    // A zero step scrolls nothing but reaches Refresh, which writes the new alpha to the material.
    // While the stream is off the alpha is only stored.
    Update(0.0f, nullptr);
}

void CStruya::UpdateTempMatrix() {
    CBaseGeometryObject::UpdateTempMatrix();
    // The mesh's own placement applies first, then the object's matrix.
    m_draw = m_placement * m_temp;
}

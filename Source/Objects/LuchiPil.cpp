/*
 * Draws a mesh of light rays and then the same mesh again for each dust layer, with a scrolling
 * texture on stage 1. Update moves the layers' offsets and lets the brightness m_current walk
 * towards a random target that is replaced after a random wait. ApplyBrightness joins that
 * brightness with the object alpha and writes it into the material of the first sub-mesh. Load
 * must come first, as it takes the material and the starting brightness from the loaded mesh.
 */
#include "Objects/LuchiPil.h"

#include <algorithm>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Helpers.h"
#include "KVRCore/RenderSystem.h"
#include "KVRGame/GameCore.h"
#include "Objects/EffectObject.h"
#include "Xml/XmlUtil.h"

CLuchiPil::CLuchiPil(kvrgame::CGameCore* core)
    : CBaseGeometryObject(core, 0), m_render(core ? core->GetRender() : nullptr) {}

CLuchiPil::~CLuchiPil() {
    CLuchiPil::Release(0);
}

long CLuchiPil::Release(int flags) {
    m_layers.clear();
    m_mesh.Release();
    m_dust.Release();
    m_minDTime = m_maxDTime = m_minAlpha = m_maxAlpha = 0.0f;
    m_randomTime = m_randomAlpha = false;
    m_timer = m_next = 0.0f;
    m_direction = 0;
    m_speed = 1.0f;
    return CBaseGeometryObject::Release(flags);
}

int CLuchiPil::Load(unsigned long flags) {
    m_mesh.Load(flags);
    // The dust texture is loaded and unloaded only when the flags include textures, while the mesh
    // gets the flags as they are.
    if (flags & kvrcore::LOAD_TEXTURES) m_dust.Load();
    return 1;
}

int CLuchiPil::UnLoad(unsigned long flags) {
    m_mesh.UnLoad(flags);
    if (flags & kvrcore::LOAD_TEXTURES) m_dust.UnLoad();
    return 1;
}

void CLuchiPil::LoadTransformForMesh() {
    CBaseGeometryObject::LoadTransformForMesh();
    if (!m_mesh.Empty()) SetLocationMatrix3D(m_mesh.GetTransform());
}

// Changes only the two alpha values of the material copy taken in Load, so the colours of the mesh
// stay as loaded.
void CLuchiPil::ApplyBrightness() {
    m_material.Diffuse.a = m_material.Ambient.a = m_current * m_objAlpha;
    if (!m_mesh.Empty()) m_mesh.SetD3DMaterial(0, m_material);
}

void CLuchiPil::SetAlpha(float alpha) {
    m_objAlpha = std::clamp(alpha, 0.0f, 1.0f);
    ApplyBrightness();
}

long CLuchiPil::Load(TiXmlElement* properties, const wchar_t* sceneFile, unsigned long flags) {
    Release(0);
    if (const long mesh = effects::LoadEffectMesh(m_render, properties, sceneFile, flags, m_mesh, L"Load luchi model.");
        mesh <= 0)
        return mesh;
    std::wstring texture;
    if (kvrxml::AttrW(properties, "TexturePil", texture))
        m_render->LoadTexture(texture.c_str(), m_dust, (flags & kvrcore::LOAD_TEXTURES) != 0, false);
    for (const TiXmlElement* p = kvrxml::IterateChildrenElementUpper(properties, "Pil", nullptr); p;
         p = kvrxml::IterateChildrenElementUpper(properties, "Pil", p)) {
        SLayer layer;
        layer.du = kvrxml::AttrFloat(p, "du", layer.du);
        layer.su = kvrxml::AttrFloat(p, "su", layer.su);
        layer.sv = kvrxml::AttrFloat(p, "sv", layer.sv);
        layer.speed = kvrxml::AttrFloat(p, "Speed", layer.speed);
        // These elements stay fixed after loading; Update writes du again together with the moving
        // offset in element 9.
        layer.matrix.m[0] = layer.su;
        layer.matrix.m[5] = layer.sv;
        layer.matrix.m[8] = layer.du;
        m_layers.push_back(layer);
    }
    // Without this element both ranges keep the zeros set by Release, and the brightness never
    // drifts.
    if (const TiXmlElement* l = kvrxml::FirstChildElementUpper(properties, "Luchi")) {
        m_minDTime = std::max(kvrxml::AttrFloat(l, "MinDTime", 0.0f), 0.0f);
        m_maxDTime = kvrxml::AttrFloat(l, "MaxDTime", 0.0f);
        // A maximum below the minimum is raised to it, which empties the range: 2 and 1 become 2
        // and 2, so m_randomTime is false.
        if (m_maxDTime < m_minDTime) m_maxDTime = m_minDTime;
        m_minAlpha = std::max(kvrxml::AttrFloat(l, "MinAlpha", 0.0f), 0.0f);
        m_maxAlpha = kvrxml::AttrFloat(l, "MaxAlpha", 0.0f);
        if (m_maxAlpha < m_minAlpha) m_maxAlpha = m_minAlpha;
        m_speed = kvrxml::AttrFloat(l, "Speed", 1.0f);
        m_randomTime = m_maxDTime != m_minDTime;
        m_randomAlpha = m_maxAlpha != m_minAlpha;
    }
    m_seting = m_render->GetRenderSetingID(L"MT_LUCHI_PIL");
    SetLocationMatrix3D(m_mesh.GetTransform());
    // The drift starts from the mesh's own diffuse alpha. The copy has to be taken after the mesh
    // is loaded, and an object alpha set before loading is replaced by 1.
    m_material = m_mesh.GetD3DMaterial(0);
    m_current = m_target = m_material.Diffuse.a;
    m_direction = 0;
    m_objAlpha = 1.0f;
    return 0;
}

long CLuchiPil::Update(float dt, kvrgame::CMouseCursor*) {
    dt = effects::SaneDt(dt);
    for (SLayer& layer : m_layers) {
        layer.v -= dt * layer.speed;
        // Keeps the offset from growing without end: -0.95 less a step of 0.1 is -1.05, which
        // becomes -0.05.
        if (layer.v < -1.0f) layer.v += 1.0f;
        // A negative speed lets the offset grow: it wraps at +1 as well.
        if (layer.v > 1.0f) layer.v -= 1.0f;
        layer.matrix.m[8] = layer.du;
        layer.matrix.m[9] = layer.v;
    }
    // Both ranges must be open for the brightness to drift; if either is a single value, it stays
    // as loaded and only the dust moves.
    if (!m_randomTime || !m_randomAlpha) return 0;
    m_timer += dt;
    // m_next is 0 after loading, so the first target is drawn without a wait. A new target may
    // come before the old one is reached; the direction is then worked out again from the present
    // brightness.
    if (m_next <= m_timer) {
        m_target = m_minAlpha + RandomFloat01() * (m_maxAlpha - m_minAlpha);
        m_direction = m_target > m_current ? 1 : (m_target < m_current ? -1 : 0);
        m_timer = 0.0f;
        m_next = m_minDTime + RandomFloat01() * (m_maxDTime - m_minDTime);
    }
    if (m_direction != 0) {
        m_current += dt * static_cast<float>(m_direction) * m_speed;
        // Stops exactly on the target instead of swinging around it: going up from 0.49 by 0.04
        // towards 0.5 ends at 0.5 with direction 0.
        if ((m_direction > 0 && m_current >= m_target) || (m_direction < 0 && m_current <= m_target)) {
            m_current = m_target;
            m_direction = 0;
        }
    }
    ApplyBrightness();
    return 0;
}

long CLuchiPil::Render() {
    if (!m_render || m_mesh.Empty()) return 0;
    m_render->SetTransform(kvrcore::TS_WORLD, m_temp);
    m_render->RenderMesh(m_mesh, 0, 1);
    // Stage 1 takes its coordinates from the camera-space position rather than from the mesh, and
    // each layer's matrix turns them into texture coordinates.
    m_render->BindTexture(1, m_dust);
    m_render->SetTextureStageState(1, kvrcore::TSS_TEXCOORDINDEX, kvrcore::TSS_TCI_CAMERASPACEPOSITION);
    m_render->SetTextureStageState(1, kvrcore::TSS_TEXTURETRANSFORMFLAGS, kvrcore::TTFF_COUNT2);
    for (const SLayer& layer : m_layers) {
        m_render->SetTransform(kvrcore::TS_TEXTURE1, layer.matrix);
        m_render->BindRenderSeting(m_seting, 1, 0);
        m_render->RenderMeshEx(m_mesh, 0, 1, 1, 1);
    }
    // Stage states outlast this call, so the usual coordinate set and no transform are put back;
    // otherwise later drawing with stage 1 would inherit the projection.
    m_render->SetTextureStageState(1, kvrcore::TSS_TEXCOORDINDEX, 1);
    m_render->SetTextureStageState(1, kvrcore::TSS_TEXTURETRANSFORMFLAGS, kvrcore::TTFF_DISABLE);
    return 0;
}

/*
 * Animates one model by changing the texture on it. Load fetches the model and a numbered texture
 * for each frame, Update advances the clock's phase and sets the matching texture on the mesh, and
 * Render draws the model unless that texture is empty. m_slot carries the choice from Update to
 * Render. m_color keeps the configured colour, from which SetAlpha derives the one the mesh gets.
 */
#include "Objects/ROAnimTextureLoop.h"

#include <algorithm>
#include <cmath>

#include "KVRCore/DebugLog.h"
#include "KVRCore/RenderSystem.h"
#include "KVRGame/GameCore.h"
#include "Objects/EffectObject.h"
#include "Xml/XmlUtil.h"

CROAnimTextureLoop::CROAnimTextureLoop(kvrgame::CGameCore* core) : CBaseGeometryObject(core, 0) {}

CROAnimTextureLoop::~CROAnimTextureLoop() {
    CROAnimTextureLoop::Release(0);
}

long CROAnimTextureLoop::Release(int) {
    for (kvrcore::CTexture& t : m_textures) t.Release();
    delete m_model;
    m_model = nullptr;
    m_slot = -1;
    return 0;
}

void CROAnimTextureLoop::SetColor(uint32_t argb) {
    if (!m_model) return;
    kvrcore::CBaseMesh& mesh = m_model->GetMesh();
    // The submesh is read into a local, changed and written back; without SetSubMesh the edit
    // would be lost.
    kvrcore::CSubMesh sub;
    if (!mesh.GetSubMesh(0, sub)) return;
    sub.m_Color = argb;
    sub.m_Material.Diffuse = kvrcore::ColorFromARGB(argb);
    sub.m_Material.Ambient = sub.m_Material.Diffuse;
    mesh.SetSubMesh(0, sub);
    sub.Release();
}

long CROAnimTextureLoop::Load(TiXmlElement* properties, const wchar_t* sceneFile, unsigned long flags) {
    if (!properties) {
        KVR_LOG_ERROR(L"%s", effects::kNullXml);
        return 0;
    }
    std::wstring name;
    // Without a NameModel attribute the model from an earlier load stays in use.
    if (kvrxml::AttrW(properties, "NameModel", name)) {
        delete m_model;
        m_model = effects::LoadStaticModel(m_core, effects::FileOr(properties, "FileModel", sceneFile), name,
                                           flags | 8);
        if (m_model) m_model->SetWorldMatrix3D(m_temp);
    }
    m_clock.Read(properties, kMaxFrames, false);
    kvrxml::AttrW(properties, "TextreName", m_textureName);
    kvrxml::AttrW(properties, "TextreName2", m_textureName2);
    m_color = kvrxml::AttrDword(properties, "Color", m_color);
    kvrcore::CRenderSystem* render = m_core ? m_core->GetRender() : nullptr;
    if (m_model) {
        SetColor(m_color);
        std::wstring material;
        if (render && kvrxml::AttrW(properties, "Material", material))
            m_model->GetMesh().SetRenderSeting(0, render->GetRenderSetingID(material.c_str()));
        m_model->SetRender2D(0);
    }
    for (int i = 1; i <= m_clock.frameCount && render; ++i) {
        kvrcore::CTexture& slot = m_textures[static_cast<size_t>(i - 1)];
        slot.Release();
        // With the names "fire" and ".dds", frame 3 is read from "fire03.dds" into slot 2. A
        // failed load leaves the slot empty, which Render checks for.
        const std::wstring file = effects::NumberedName(m_textureName, i) + m_textureName2;
        if (render->LoadTexture(file.c_str(), slot, (flags & 2) != 0, false) < 0) slot.Release();
    }
    return 0;
}

void CROAnimTextureLoop::Stop(int mode) {
    m_clock.Stop(mode);
}

long CROAnimTextureLoop::Update(float dt, kvrgame::CMouseCursor*) {
    if (!m_clock.Running()) return 0;
    m_clock.phase += m_clock.rate * effects::SaneDt(dt) * static_cast<float>(m_clock.direction);
    // Subtracting keeps the overshoot: 1.2 goes on at 0.2, and -1.2 at -0.2. A phase of 3.7 is
    // still 2.7 after this and is cut to 0.7 below.
    if (m_clock.phase > 1.0f) m_clock.phase -= 1.0f;
    if (m_clock.phase < -1.0f) m_clock.phase += 1.0f;
    // A very long update: keep the phase within one pass.
    if (!(m_clock.phase >= -1.0f && m_clock.phase <= 1.0f)) m_clock.phase = std::isfinite(m_clock.phase) ? std::fmod(m_clock.phase, 1.0f) : 0;
    if (m_model) {
        m_slot = effects::LoopFrameIndex(m_clock.frameCount, m_clock.phase, m_clock.direction);
        m_model->GetMesh().SetTexture(0, 0, m_textures[static_cast<size_t>(m_slot)]);
    }
    return 0;
}

// Before the first Update m_slot is -1, and the model is drawn with the texture it already has.
long CROAnimTextureLoop::Render() {
    // A frame whose texture failed to load draws nothing.
    if (!m_model || (m_slot >= 0 && m_textures[static_cast<size_t>(m_slot)].Empty())) return 0;
    m_model->Render();
    return 0;
}

void CROAnimTextureLoop::SetAlpha(float alpha) {
    m_alpha = alpha;
    // Scales the alpha of m_color, which itself stays unchanged, so repeated calls do not add up.
    // An alpha byte of 0x80 at 0.5 gives 64; the clamp keeps the result within one byte.
    const float a = static_cast<float>(m_color >> 24) * std::clamp(alpha, 0.0f, 1.0f);
    SetColor((m_color & 0x00FFFFFFu) | (static_cast<uint32_t>(a + 0.5f) << 24));
}

int CROAnimTextureLoop::Load(unsigned long flags) {
    // The frame textures are handled only when flags contains 2, the model in either case.
    if (flags & 2)
        for (kvrcore::CTexture& t : m_textures)
            if (!t.Empty()) t.Load();
    if (m_model) m_model->Load(flags);
    return 1;
}

int CROAnimTextureLoop::UnLoad(unsigned long flags) {
    if (flags & 2)
        for (kvrcore::CTexture& t : m_textures)
            if (!t.Empty()) t.UnLoad();
    if (m_model) m_model->UnLoad(flags);
    return 1;
}

void CROAnimTextureLoop::UpdateTempMatrix() {
    // The base call comes first because it brings m_temp up to date for the model.
    CBaseGeometryObject::UpdateTempMatrix();
    if (m_model) m_model->SetWorldMatrix3D(m_temp);
}

/*
 * Shows a mesh whose texture changes over time, like a flip book. Load reads the mesh, collects
 * numbered texture files until the series ends and takes the frame time from XML. Update turns
 * elapsed time into a frame index that wraps around, and Render binds that texture and draws the
 * mesh with the object's matrix.
 */
#include "Objects/AnimTexture3D.h"

#include <algorithm>
#include <cmath>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Helpers.h"
#include "KVRCore/RenderSystem.h"
#include "KVRFileSystem/FileSystem.h"
#include "KVRGame/GameCore.h"
#include "Objects/EffectObject.h"
#include "Xml/XmlUtil.h"

CAnimTexture3D::CAnimTexture3D(kvrgame::CGameCore* core)
    : CBaseGeometryObject(core, 0), m_render(core ? core->GetRender() : nullptr) {}

CAnimTexture3D::~CAnimTexture3D() {
    CAnimTexture3D::Release(0);
}

// Also zeroes the frame time, which Load uses as the fallback for "DeltaTime". A series without
// that attribute therefore stays on its first frame.
long CAnimTexture3D::Release(int flags) {
    for (kvrcore::CTexture& t : m_textures) t.Release();
    m_textures.clear();
    m_mesh.Release();
    m_time = m_deltaTime = 0;
    m_current = m_frameCount = 0;
    return CBaseGeometryObject::Release(flags);
}

std::wstring CAnimTexture3D::FrameName(const std::wstring& base, int i, const std::wstring& ext) {
    return effects::NumberedName(base, i) + ext;
}

long CAnimTexture3D::Load(TiXmlElement* properties, const wchar_t* sceneFile, unsigned long flags) {
    Release(0);
    if (!m_render) {
        KVR_LOG_ERROR(L"%s", effects::kNullRender);
        return E_FAIL;
    }
    if (!properties) {
        KVR_LOG_ERROR(L"%s", effects::kNullXml);
        return E_FAIL;
    }
    const std::wstring file = effects::FileOr(properties, "NameFile", sceneFile);
    std::wstring nameModel;
    if (!kvrxml::AttrW(properties, "NameModel", nameModel)) {
        KVR_LOG_ERROR(L"No find attribute NameModel");
        return E_FAIL;
    }
    if (m_render->LoadMesh(file.c_str(), m_mesh, nameModel.c_str(), flags, 0) < 0) {
        KVR_LOG_ERROR(L"Load animation texture mesh model.");
        // This case answers 0, unlike the missing attributes. The object is left without textures,
        // so Render draws nothing.
        return 0;
    }
    std::wstring base;
    if (!kvrxml::AttrW(properties, "BaseTexture", base)) {
        KVR_LOG_ERROR(L"No find attribute BaseTexture");
        // The mesh is already loaded at this point, so it is given back before the failure is
        // reported.
        m_mesh.Release();
        return E_FAIL;
    }
    const std::wstring ext = kvrxml::AttrW(properties, "ExtTexture", L".tga");
    auto& fs = kvrfile::CFileSystem::Instance();
    // Numbering starts at 1 and the first gap ends the series: with files 1, 2 and 4 present, two
    // frames are kept. A texture that exists but fails to load ends it too.
    for (int i = 1; i <= kMaxFrames; ++i) {
        const std::wstring name = FrameName(base, i, ext);
        // The frame after the last is expected to be missing: the series ends there without a message.
        if (!fs.FileExist(name.c_str())) break;
        kvrcore::CTexture t;
        if (m_render->LoadTexture(name.c_str(), t, (flags & 2) != 0, false) < 0) break;
        m_textures.push_back(t);
    }
    m_deltaTime = kvrxml::AttrFloat(properties, "DeltaTime", m_deltaTime);
    const std::wstring seting = kvrxml::AttrW(properties, "Render");
    float alpha = kvrxml::AttrFloat(properties, "Alpha", 1.0f);
    // Limits alpha to 0..1: 1.5 becomes 1 and -0.2 becomes 0. A NaN fails both comparisons and
    // also gives 0.
    alpha = alpha > 1.0f ? 1.0f : (alpha > 0.0f ? alpha : 0.0f);
    m_frameCount = static_cast<int>(m_textures.size());
    if (!seting.empty()) m_mesh.SetRenderSeting(0, m_render->GetRenderSetingID(seting.c_str()));
    m_mesh.SetAlphaAll(alpha);
    // The mesh's own transform becomes the object's location.
    SetLocationMatrix3D(m_mesh.GetTransform());
    return 0;
}

long CAnimTexture3D::Update(float dt, kvrgame::CMouseCursor*) {
    // Written as a negated comparison so that a NaN frame time is refused along with zero and
    // negative ones. An empty series stops here too, which protects the modulo below.
    if (m_frameCount <= 0 || !(m_deltaTime > 0.0f)) return 0;
    m_time += effects::SaneDt(dt);
    // Frame by frame as time passes; a very long update jumps by whole frames at once.
    for (int guard = 0; m_time >= m_deltaTime && guard < 64; ++guard) {
        m_current = (m_current + 1) % m_frameCount;
        m_time -= m_deltaTime;
    }
    // Reached only when 64 single steps were not enough. With 4 frames of 0.25 and m_time at
    // 17.25, the loop uses up 16 and lands on the same frame; the remaining 1.25 is 5 steps, 5 mod
    // 4 = 1, so the index moves on by one and m_time becomes 0.
    if (m_time >= m_deltaTime) {
        const double steps = std::floor(static_cast<double>(m_time) / m_deltaTime);
        const double advance = std::isfinite(steps) ? std::fmod(steps, m_frameCount) : 0.0;
        m_time = std::fmod(m_time, m_deltaTime);
        m_current = (m_current + static_cast<int>(advance)) % m_frameCount;
    }
    return 0;
}

long CAnimTexture3D::Render() {
    // The bounds test also covers an empty series, where index 0 is already out of range.
    if (!m_render || m_current < 0 || m_current >= static_cast<int>(m_textures.size())) return 0;
    m_render->SetTransform(kvrcore::TS_WORLD, m_temp);
    m_render->SetRender2D(m_render2D);
    m_render->BindTexture(0, m_textures[static_cast<size_t>(m_current)]);
    m_render->RenderMeshEx(m_mesh, 1, 0, 1, 1);
    // Set back to 0 so that this object's 2D setting does not carry over to later draws.
    m_render->SetRender2D(0);
    return 0;
}

void CAnimTexture3D::SetAlpha(float alpha) {
    m_mesh.SetAlphaAll(alpha);
}

int CAnimTexture3D::Load(unsigned long flags) {
    // Bit 2 decides whether the textures take part; the mesh is handed the flags in either case.
    // UnLoad follows the same rule, and the frame index and timer are untouched by both.
    if (flags & 2)
        for (kvrcore::CTexture& t : m_textures) t.Load();
    m_mesh.Load(flags);
    return 1;
}

int CAnimTexture3D::UnLoad(unsigned long flags) {
    if (flags & 2)
        for (kvrcore::CTexture& t : m_textures) t.UnLoad();
    m_mesh.UnLoad(flags);
    return 1;
}

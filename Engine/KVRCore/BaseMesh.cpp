/*
 * Turns parsed model data into drawable sub-meshes and edits their records afterwards. Build
 * empties the mesh, then gives each usable part its own vertex buffer, textures, colour and
 * material; Load and UnLoad only work on records that already exist. A sub-mesh colour is held
 * twice, packed in m_Color and as floats in m_Material.Diffuse, and the setters here change both
 * together. Access by index goes through GetSubMesh, whose null result makes the callers ignore a
 * bad index or report it.
 */
#include "KVRCore/BaseMesh.h"

#include <algorithm>
#include <cstring>

#include "KVRCore/DebugLog.h"
#include "KVRCore/ModelFile.h"
#include "KVRCore/RenderDevice.h"

namespace kvrcore {

void CSubMesh::Release() {
    m_VertexBuffer.Release();
    m_Texture[0].Release();
    m_Texture[1].Release();
    m_VertexCount = 0;
}

// Returns 0 when at least one sub-mesh was made. A buffer that cannot be created or locked ends
// the build at once with -1, and the sub-meshes of earlier parts are then still in the list.
int CBaseMesh::Build(const std::wstring& fileName, const std::vector<const SModelData*>& models,
                     unsigned long flags) {
    Release();
    m_FileName = fileName;
    m_Flags = flags;
    bool first = true;
    for (const SModelData* md : models) {
        if (!md) continue;
        // Name and transform come together from the first model that has a name; an unnamed model
        // before it sets the transform only until then.
        if (m_NameModel.empty()) {
            m_NameModel = md->name;
            m_Transform = md->transform;
        }
        for (const SModelPart& part : md->parts) {
            if (part.points || part.vertices.empty()) continue;
            CSubMesh sub;
            const unsigned bytes = static_cast<unsigned>(part.vertices.size() * sizeof(SMeshVertex));
            if (sub.m_VertexBuffer.Create(bytes, sizeof(SMeshVertex), 0, FVF_XYZ | FVF_DIFFUSE | FVF_TEX1,
                                          POOL_MANAGED) < 0)
                return -1;
            void* p = nullptr;
            if (sub.m_VertexBuffer.Lock(0, 0, &p) < 0) return -1;
            std::memcpy(p, part.vertices.data(), bytes);
            sub.m_VertexBuffer.Unlock();
            sub.m_VertexCount = static_cast<int>(part.vertices.size());
            // A texture that fails to load costs only a warning: the sub-mesh is still built and
            // keeps the texture's name.
            for (int s = 0; s < 2; ++s) {
                sub.m_TextureName[s] = part.texture[s];
                if (!part.texture[s].empty() &&
                    LoadSharedTexture(part.texture[s], sub.m_Texture[s], (flags & LOAD_TEXTURES) != 0) < 0)
                    KVR_LOG_WARNING(L"Model %s of %s: texture %s missing", md->name.c_str(), fileName.c_str(),
                                    part.texture[s].c_str());
            }
            sub.m_Color = part.color;
            sub.m_Material = part.material;
            // Overrides the diffuse copied with the material, so that it agrees with m_Color.
            sub.m_Material.Diffuse = ColorFromARGB(part.color);
            sub.m_RenderSetingName = part.renderSeting;
            sub.m_Smooth = part.smooth ? 1 : 0;
            m_SubMeshes.push_back(std::move(sub));
        }
        if (md->hasGeometry) {
            // The first box is copied whole, so the default box never enters the union. Boxes
            // spanning x 0..2 and 1..5 give 0..5. The test is the model's own flag, so a model
            // whose parts were all skipped can still widen the box.
            if (first) {
                m_Box = md->box;
                first = false;
            } else {
                m_Box.Min = {std::min(m_Box.Min.x, md->box.Min.x), std::min(m_Box.Min.y, md->box.Min.y),
                             std::min(m_Box.Min.z, md->box.Min.z)};
                m_Box.Max = {std::max(m_Box.Max.x, md->box.Max.x), std::max(m_Box.Max.y, md->box.Max.y),
                             std::max(m_Box.Max.z, md->box.Max.z)};
            }
        }
    }
    return m_SubMeshes.empty() ? -1 : 0;
}

int CBaseMesh::Load(unsigned long flags) {
    if (Empty()) return 0;
    if (flags & LOAD_TEXTURES)
        for (CSubMesh& s : m_SubMeshes)
            for (CTexture& t : s.m_Texture)
                if (!t.Empty()) t.Load();
    // Device geometry is made at the first draw from the CPU copy.
    return 1;
}

// The records themselves stay, so Empty() remains false and a later Load can bring the textures
// back.
int CBaseMesh::UnLoad(unsigned long flags) {
    for (CSubMesh& s : m_SubMeshes) {
        if (flags & LOAD_GEOMETRY) UnloadDeviceBuffer(s.m_VertexBuffer.Data());
        if (flags & LOAD_TEXTURES)
            for (CTexture& t : s.m_Texture)
                if (!t.Empty()) t.UnLoad();
    }
    return 1;
}

// The argument is ignored. Clearing the name matters to Build, which takes a new name and
// transform only while m_NameModel is empty.
void CBaseMesh::Release(unsigned long) {
    m_SubMeshes.clear();
    m_NameModel.clear();
    m_FileName.clear();
    m_Transform = Mat4f::Identity();
    m_Box = SAABBox{};
    m_Flags = 0;
}

// An empty source is refused before the assignment, so this mesh then keeps what it had. The mode
// is not looked at.
int CBaseMesh::Clone(const CBaseMesh& source, int) {
    if (&source == this) return Empty() ? -1 : 0;
    if (source.Empty()) return -1;
    *this = source;
    return 0;
}

void CBaseMesh::SetAlphaAll(float alpha) {
    const float a = std::clamp(alpha, 0.0f, 1.0f);
    // Rounds to the nearest step: alpha 0.5 gives 128, which becomes the top byte 0x80, while
    // Diffuse.a keeps 0.5. The clamp above keeps the result within 0..255, so it fits that byte.
    const uint32_t byte = static_cast<uint32_t>(a * 255.0f + 0.5f);
    for (CSubMesh& s : m_SubMeshes) {
        s.m_Color = (s.m_Color & 0x00FFFFFFu) | (byte << 24);
        s.m_Material.Diffuse.a = a;
    }
}

void CBaseMesh::SetAllSmooth(int smooth) {
    for (CSubMesh& s : m_SubMeshes) s.m_Smooth = smooth ? 1 : 0;
}

void CBaseMesh::SetRenderSeting(int subMesh, int id) {
    if (CSubMesh* s = GetSubMesh(subMesh)) s->m_RenderSeting = id;
}

void CBaseMesh::SetRenderSetingAll(int id) {
    for (CSubMesh& s : m_SubMeshes) s.m_RenderSeting = id;
}

void CBaseMesh::SetTexture(int subMesh, int stage, const CTexture& texture) {
    CSubMesh* s = GetSubMesh(subMesh);
    if (!s || stage < 0 || stage > 1) return;
    s->m_Texture[stage] = texture;
    s->m_TextureName[stage] = texture.GetName();
}

// On false the caller's texture is left untouched.
bool CBaseMesh::GetTexture(int subMesh, int stage, CTexture& texture) const {
    const CSubMesh* s = GetSubMesh(subMesh);
    if (!s || stage < 0 || stage > 1) return false;
    texture = s->m_Texture[stage];
    return true;
}

CSubMesh* CBaseMesh::GetSubMesh(int i) {
    return i >= 0 && i < GetSubMeshCount() ? &m_SubMeshes[static_cast<size_t>(i)] : nullptr;
}
const CSubMesh* CBaseMesh::GetSubMesh(int i) const {
    return i >= 0 && i < GetSubMeshCount() ? &m_SubMeshes[static_cast<size_t>(i)] : nullptr;
}

bool CBaseMesh::GetSubMesh(int i, CSubMesh& copy) const {
    const CSubMesh* s = GetSubMesh(i);
    if (!s) return false;
    copy = *s;
    return true;
}

void CBaseMesh::SetSubMesh(int i, const CSubMesh& sub) {
    CSubMesh* s = GetSubMesh(i);
    if (!s) return;
    // The buffer and its count are saved as a pair before the record is overwritten, because the
    // count must describe the buffer that ends up in the record.
    CVertexBuffer vb = s->m_VertexBuffer;
    int count = s->m_VertexCount;
    *s = sub;
    if (!sub.m_VertexBuffer.IsCreated()) {
        s->m_VertexBuffer = vb;
        s->m_VertexCount = count;
    }
    // The packed colour wins: a different diffuse inside sub's material is replaced.
    s->m_Material.Diffuse = ColorFromARGB(s->m_Color);
}

SMaterial CBaseMesh::GetD3DMaterial(int i) const {
    const CSubMesh* s = GetSubMesh(i);
    if (!s) return SMaterial{};
    SMaterial m = s->m_Material;
    m.Diffuse = ColorFromARGB(s->m_Color);
    return m;
}

// Here the material's diffuse decides and m_Color follows. GetD3DMaterial rebuilds the diffuse
// from m_Color, so it comes back in the precision of the packed colour.
void CBaseMesh::SetD3DMaterial(int i, const SMaterial& material) {
    CSubMesh* s = GetSubMesh(i);
    if (!s) return;
    s->m_Material = material;
    s->m_Color = ARGBFromColor(material.Diffuse);
}

int CBaseMesh::GetVertexCount() const {
    int n = 0;
    for (const CSubMesh& s : m_SubMeshes) n += s.m_VertexCount;
    return n;
}

} // namespace kvrcore

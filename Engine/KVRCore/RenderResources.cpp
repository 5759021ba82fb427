// The render system's resources: textures, vertex buffers, meshes and model queries, and the counts of live
// resources.
#include <algorithm>

#include "KVRCore/DebugLog.h"
#include "KVRCore/ModelFile.h"
#include "KVRCore/RenderSystemImpl.h"

namespace kvrcore {

namespace {
// Raised and lowered by the constructors and destructors below, so they count existing data
// objects. The updates are not synchronised, which ties creation and destruction to one thread.
long long g_textureCount = 0, g_bufferCount = 0;
} // namespace

STextureData::STextureData() {
    ++g_textureCount;
}
STextureData::~STextureData() {
    --g_textureCount;
}
SVertexBufferData::SVertexBufferData() {
    ++g_bufferCount;
}
SVertexBufferData::~SVertexBufferData() {
    --g_bufferCount;
    DeleteDeviceBuffer(glId, glGeneration);
}

// ---- reservations and statistics ------------------------------------------------------------------------

int CRenderSystem::AddInfoBuffer(int, unsigned fvf, int, unsigned bytes) {
    // Allocates nothing. The bytes are summed per vertex format and AddLogInfoForBuffers totals
    // them for its log line; calls with 1000 and 500 bytes for the same fvf add 1500 to one entry.
    m_impl->bufferHints[fvf] += bytes;
    return 0;
}

void CRenderSystem::AddLogInfoForBuffers() {
    long long hinted = 0;
    for (const auto& h : m_impl->bufferHints) hinted += h.second;
    KVR_LOG_INFO(L"Buffers: %lld vertex buffers, %lld textures live; %lld bytes reserved by hints.",
                 g_bufferCount, g_textureCount, hinted);
}

void CRenderSystem::SetSaveDirectory(const std::wstring& folder) {
    m_impl->bufferManager.SetSaveDirectory(folder);
    m_impl->textureManager.SetSaveDirectory(folder);
}
CVertexBufferManager* CRenderSystem::GetVertexBufferManager() {
    return &m_impl->bufferManager;
}
CTextureManager* CRenderSystem::GetTextureManager() {
    return &m_impl->textureManager;
}
long long CVertexBufferManager::GetLiveCount() {
    return g_bufferCount;
}
long long CTextureManager::GetLiveCount() {
    return g_textureCount;
}

// ---- textures, buffers, meshes ----------------------------------------------------------------------------

int CRenderSystem::LoadTexture(const wchar_t* name, CTexture& texture, bool loadNow, bool) {
    // A null or empty name is refused before the texture is touched.
    if (!name || !*name) return -1;
    return LoadSharedTexture(name, texture, loadNow);
}

int CRenderSystem::LoadTexture(const wchar_t* name, bool loadNow, bool reserved) {
    if (!name || !*name) return -1;
    CTexture t;
    if (LoadTexture(name, t, loadNow, reserved) < 0) return -1;
    // Reached after a successful load, so a failed one leaves an earlier entry of this name in
    // place. Loading the same name again overwrites its entry.
    m_impl->textureCache[name] = t;
    return 0;
}

int CRenderSystem::LoadTextureReal(const wchar_t* name, CTexture& texture) {
    // Asks for loading at once and folds any non-negative result into 0, so the caller sees either
    // 0 or -1.
    return LoadTexture(name, texture, true, false) < 0 ? -1 : 0;
}

int CRenderSystem::GetTextureRealSize(const CTexture& texture, float& width, float& height) const {
    // Both sizes are written even when the texture is empty; the return value tells whether they
    // can be used.
    width = static_cast<float>(texture.GetRealWidth());
    height = static_cast<float>(texture.GetRealHeight());
    return texture.Empty() ? -1 : 0;
}

int CRenderSystem::CreateTexture(CTexture& texture, int width, int height, int, unsigned, int format, int) {
    // Created in a local first, so a failure leaves the caller's texture as it was.
    CTexture t;
    if (t.Create(width, height, format) < 0) return -1;
    texture = t;
    return 0;
}

int CRenderSystem::CreateVertexBuffer(unsigned length, unsigned stride, unsigned usage, unsigned fvf,
                                      int pool, CVertexBuffer& buffer) {
    if (buffer.Create(length, stride, usage, fvf, pool) < 0) {
        KVR_LOG_ERROR(L"Create vertex buffer %u bytes, stride %u.", length, stride);
        return -1;
    }
    return 0;
}

namespace {

// Turns the setting name of each submesh into an id. A submesh without a name keeps the id it has,
// and an unknown name gives -1. The lookup happens once, at load time, so the settings a mesh
// names have to be loaded before the mesh.
void ResolveSetings(CBaseMesh& mesh, const CRenderSetingsManager& m) {
    for (int i = 0; i < mesh.GetSubMeshCount(); ++i) {
        CSubMesh* s = mesh.GetSubMesh(i);
        if (!s->m_RenderSetingName.empty())
            s->m_RenderSeting = m.GetRenderSetingID(s->m_RenderSetingName.c_str());
    }
}

} // namespace

int CRenderSystem::LoadMesh(const wchar_t* file, CMesh& mesh, const wchar_t* modelName, unsigned long flags,
                            int) {
    // Released before anything can fail, so a -1 from here on leaves an empty mesh and not the
    // previous model.
    mesh.Release();
    if (!file || !*file) return -1;
    auto data = LoadModelFile(file);
    if (!data) return -1;
    // These point into data->models, so data has to stay alive until Build has returned.
    std::vector<const SModelData*> models;
    if (!modelName || !*modelName) {
        for (const SModelData& m : data->models) models.push_back(&m);
    } else if (const SModelData* m = FindModel(*data, modelName)) {
        models.push_back(m);
    } else {
        KVR_LOG_ERROR(L"No model %s in %s", modelName, file);
        return -1;
    }
    if (mesh.Build(file, models, flags) < 0) {
        KVR_LOG_ERROR(L"Model %s of %s has no drawable geometry", modelName ? modelName : L"", file);
        mesh.Release();
        return -1;
    }
    ResolveSetings(mesh, m_impl->setings);
    return 0;
}

// Index 0 means the whole file, not just its first model: it is passed on as a null name, which
// builds all models into one mesh. In a file of three models, index 2 loads the third by its name,
// while -1 and 3 release the mesh and return -1.
int CRenderSystem::LoadMesh(const wchar_t* file, CMesh& mesh, int index, unsigned long flags, int reserved) {
    if (index != 0) {
        mesh.Release();
        if (!file) return -1;
        auto data = LoadModelFile(file);
        if (!data || index < 0 || static_cast<size_t>(index) >= data->models.size()) return -1;
        return LoadMesh(file, mesh, data->models[static_cast<size_t>(index)].name.c_str(), flags, reserved);
    }
    return LoadMesh(file, mesh, static_cast<const wchar_t*>(nullptr), flags, reserved);
}

int CRenderSystem::LoadMesh(const wchar_t* file, CMeshPoint& points, const wchar_t* modelName, unsigned long,
                            int) {
    points.Release();
    if (!file || !*file) return -1;
    auto data = LoadModelFile(file);
    if (!data) return -1;
    const SModelData* md = nullptr;
    if (modelName && *modelName) {
        md = FindModel(*data, modelName);
    } else {
        // Without a name, the first model with a point part is taken. A named model is not checked
        // for points here; one that has none is refused further down, when pts stays empty.
        for (const SModelData& m : data->models)
            if (std::any_of(m.parts.begin(), m.parts.end(), [](const SModelPart& p) { return p.points; })) {
                md = &m;
                break;
            }
    }
    if (!md) {
        KVR_LOG_ERROR(L"No point model %s in %s", modelName ? modelName : L"", file);
        return -1;
    }
    std::vector<Vec3f> pts;
    for (const SModelPart& p : md->parts)
        if (p.points)
            for (const SMeshVertex& v : p.vertices) pts.push_back({v.x, v.y, v.z});
    if (pts.empty()) {
        KVR_LOG_ERROR(L"Model %s of %s holds no points", md->name.c_str(), file);
        return -1;
    }
    // The points are handed over in the model's own coordinates, with its transform beside them
    // and not applied.
    points.Set(md->name, md->transform, std::move(pts));
    return 0;
}

// A file that can't be loaded and a file without models both give 0.
int CRenderSystem::GetCountModel(const wchar_t* file) {
    if (!file) return 0;
    auto data = LoadModelFile(file);
    return data ? static_cast<int>(data->models.size()) : 0;
}

int CRenderSystem::GetMatrixTransform(Mat4f& m, const wchar_t* file, const wchar_t* modelName) {
    if (!file) return -1;
    auto data = LoadModelFile(file);
    if (!data) return -1;
    const SModelData* md = FindModel(*data, modelName);
    if (!md) return -1;
    m = md->transform;
    return 0;
}

int CRenderSystem::GetAABBox(SAABBox& box, const wchar_t* file, const wchar_t* modelName) {
    if (!file) return -1;
    auto data = LoadModelFile(file);
    if (!data) return -1;
    const SModelData* md = FindModel(*data, modelName);
    // A model without geometry counts as a failure too, and box keeps its old value whenever -1 is
    // returned.
    if (!md || !md->hasGeometry) return -1;
    box = md->box;
    return 0;
}

} // namespace kvrcore

#pragma once
// Reader of the model files (.KVRM drawable models, .KVRT trigger triangles, .KVRP point lists): glTF 2.0
// binary (GLB) under those names. One node with a name = one model; its matrix (row-vector convention) is the
// stored placement. See docs/formats.md "Model files".
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "KVRCore/RenderTypes.h"

namespace kvrcore {

// 24-byte vertex of drawable models: x, y, z, ARGB colour, u, v.
struct SMeshVertex {
    float x, y, z;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(SMeshVertex) == 24);

// One primitive of a model: a sub-mesh (triangles), a triangle set or a point list.
struct SModelPart {
    std::vector<SMeshVertex> vertices; // triangle list (indices expanded), or points in order
    std::wstring texture[2];           // texture file names per stage (empty: none)
    std::wstring renderSeting;         // render-setting name (empty: the default)
    bool smooth = true;                // linear texture filtering
    uint32_t color = 0xFFFFFFFF;       // material colour (ARGB)
    SMaterial material;                // Direct3D material; its diffuse equals color
    bool points = false;               // a POINTS primitive
};

struct SModelData {
    std::wstring name;
    Mat4f transform = Mat4f::Identity(); // stored placement
    SAABBox box;                         // over all vertices of the parts, before the placement
    bool hasGeometry = false;
    std::vector<SModelPart> parts;
};

// A parsed model file.
struct SModelFileData {
    std::wstring fileName;
    std::vector<SModelData> models; // in file order
};

// Parses GLB bytes; false (and a log message naming the file) for damaged data. Never throws.
bool ParseModelFile(const std::vector<uint8_t>& bytes, const std::wstring& fileName, SModelFileData& out);

// Reads a model file through the file system, with a small cache of parsed files keyed by the file the name
// resolves to and the file system's mount generation, so a file is read and parsed once however many of its
// models are loaded (ClearModelFileCache forgets them). Null (and a log message) when missing or damaged.
std::shared_ptr<const SModelFileData> LoadModelFile(const std::wstring& fileName);
void ClearModelFileCache();

// Finds a model by name: exact match first, then the first match ignoring case. Null name or empty: null.
const SModelData* FindModel(const SModelFileData& file, const wchar_t* name);

} // namespace kvrcore

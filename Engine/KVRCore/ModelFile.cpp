/*
 * Turns binary glTF data into named models with expanded vertices, materials and bounds, and keeps
 * recently parsed files. LoadModelFile resolves the name, looks in the cache and only then reads
 * the file and hands its bytes to ParseModelFile. That lets tinygltf decode the container and
 * makes one model from each named node, with ReadPrimitive building each part from checked
 * accessors and ApplyMaterial filling in its look. One bad primitive rejects the whole file.
 * Results are shared as const data, and FindModel picks a model out of them by name.
 */
#include "KVRCore/ModelFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Text.h"
#include "KVRFileSystem/FileSystem.h"

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <tiny_gltf.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace kvrcore {

namespace {

// Limits that keep damaged files from asking for unbounded memory.
constexpr size_t MAX_FILE_BYTES = 256u * 1024u * 1024u;
// Also the limit for the element count of a single accessor.
constexpr size_t MAX_VERTICES = 4u * 1024u * 1024u; // per primitive, after index expansion
// Summed over all parts of one file; a mesh used by two nodes counts twice because it is expanded
// for each.
constexpr size_t MAX_TOTAL_VERTICES = 16u * 1024u * 1024u;

// Model data never names other files for tinygltf to open: buffers live in the GLB itself.
bool NoFileExists(const std::string&, void*) {
    return false;
}
std::string NoExpand(const std::string& s, void*) {
    return s;
}
bool NoRead(std::vector<unsigned char>*, std::string* err, const std::string&, void*) {
    // This text reaches the log through the error string in ParseModelFile.
    if (err) *err = "external buffers are not supported";
    return false;
}
bool NoWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
    return false;
}
// Images are textures by name; their pixels are loaded by the texture loader, not here.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
               void*) {
    // Answering true lets the load go on without pixels; TextureName needs only the image's uri or
    // name.
    return true;
}

// Bytes per component; 0 marks a type that ReadAccessor refuses.
size_t ComponentSize(int componentType) {
    switch (componentType) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
        return 4;
    default:
        return 0;
    }
}

// Matrix types fall to 0 as well, so ReadAccessor refuses them.
size_t ComponentCount(int type) {
    switch (type) {
    case TINYGLTF_TYPE_SCALAR:
        return 1;
    case TINYGLTF_TYPE_VEC2:
        return 2;
    case TINYGLTF_TYPE_VEC3:
        return 3;
    case TINYGLTF_TYPE_VEC4:
        return 4;
    default:
        return 0;
    }
}

// Reads an accessor as floats (normalised integers to 0..1, indices as integers), checking every range.
bool ReadAccessor(const tinygltf::Model& m, int index, size_t wantComps, std::vector<double>& out,
                  size_t& count, bool allowInt) {
    // Both outputs are reset first, and out is filled only after all checks, so a failed call
    // leaves them empty.
    out.clear();
    count = 0;
    if (index < 0 || static_cast<size_t>(index) >= m.accessors.size()) return false;
    const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(index)];
    // Sparse accessors keep replacement values in separate views, which this reader does not
    // apply.
    if (a.sparse.isSparse) return false;
    const size_t comps = ComponentCount(a.type);
    const size_t csize = ComponentSize(a.componentType);
    // A wantComps of 0 takes any component count, and 4 also takes 3, so colours may come without
    // alpha.
    if (comps == 0 || csize == 0 || (wantComps && comps != wantComps && !(wantComps == 4 && comps == 3)))
        return false;
    // Plain integers pass only with allowInt, as for indices; elsewhere integers must be
    // normalised.
    if (a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT && !allowInt && !a.normalized) return false;
    // Checked before any size is computed: with at most 4194304 elements and a stride of at most
    // 252, the product below stays under 2^32.
    if (a.count > MAX_VERTICES) return false;
    if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= m.bufferViews.size()) return false;
    const tinygltf::BufferView& v = m.bufferViews[static_cast<size_t>(a.bufferView)];
    if (v.buffer < 0 || static_cast<size_t>(v.buffer) >= m.buffers.size()) return false;
    const std::vector<unsigned char>& buf = m.buffers[static_cast<size_t>(v.buffer)].data;
    // The length is compared with the remaining bytes instead of adding offset and length, since
    // that sum could wrap around.
    if (v.byteOffset > buf.size() || v.byteLength > buf.size() - v.byteOffset) return false;
    const size_t elem = comps * csize;
    // A stride of 0 means tightly packed elements; a larger one steps over interleaved data.
    const size_t stride = v.byteStride ? v.byteStride : elem;
    if (stride < elem || stride > 252) return false;
    if (a.count > 0) {
        if (a.byteOffset > v.byteLength) return false;
        // The last element needs only its own bytes, not a full stride: 3 elements of 12 bytes at
        // stride 16 need 2 * 16 + 12 = 44.
        if (a.byteOffset + (a.count - 1) * stride + elem > v.byteLength) return false;
    }
    const unsigned char* base = buf.data() + v.byteOffset + a.byteOffset;
    out.resize(a.count * comps);
    for (size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = base + i * stride;
        for (size_t c = 0; c < comps; ++c) {
            const unsigned char* q = p + c * csize;
            double val = 0;
            switch (a.componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                float f;
                // Copied bytewise because the offset in the buffer need not be aligned for a
                // float.
                std::memcpy(&f, q, 4);
                // NaN and infinity become 0, so they can't spread into vertices and bounds.
                val = std::isfinite(f) ? f : 0.0;
                break;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                val = *q;
                if (a.normalized) val /= 255.0;
                break;
            case TINYGLTF_COMPONENT_TYPE_BYTE:
                val = static_cast<int8_t>(*q);
                if (a.normalized) val /= 127.0;
                break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t s;
                std::memcpy(&s, q, 2);
                val = s;
                if (a.normalized) val /= 65535.0;
                break;
            }
            case TINYGLTF_COMPONENT_TYPE_SHORT: {
                int16_t s;
                std::memcpy(&s, q, 2);
                val = s;
                if (a.normalized) val /= 32767.0;
                break;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                uint32_t u;
                std::memcpy(&u, q, 4);
                // A double holds every 32-bit integer exactly, which a float would not; large
                // indices therefore survive.
                val = u;
                break;
            }
            }
            out[i * comps + c] = val;
        }
    }
    count = a.count;
    // A 3-component colour is widened to 4 with alpha 1.
    if (wantComps == 4 && comps == 3) {
        std::vector<double> w(count * 4);
        for (size_t i = 0; i < count; ++i) {
            w[i * 4 + 0] = out[i * 3 + 0];
            w[i * 4 + 1] = out[i * 3 + 1];
            w[i * 4 + 2] = out[i * 3 + 2];
            w[i * 4 + 3] = 1.0;
        }
        out.swap(w);
    }
    return true;
}

float Clamp01(double v) {
    return static_cast<float>(std::clamp(v, 0.0, 1.0));
}

// Each channel is clamped before packing, so values outside 0 to 1 saturate.
uint32_t ToARGB(double r, double g, double b, double a) {
    return ARGBFromColor({Clamp01(r), Clamp01(g), Clamp01(b), Clamp01(a)});
}

// Writes out only when the whole array is valid; otherwise the caller's value stays. Three numbers
// give alpha 1, and entries after the fourth are ignored.
bool ReadColor(const tinygltf::Value& obj, const char* key, SColorValue& out) {
    if (!obj.IsObject() || !obj.Has(key)) return false;
    const tinygltf::Value& v = obj.Get(key);
    if (!v.IsArray() || v.ArrayLen() < 3) return false;
    float c[4] = {0, 0, 0, 1};
    for (int i = 0; i < 4 && static_cast<size_t>(i) < v.ArrayLen(); ++i) {
        const tinygltf::Value& e = v.Get(i);
        if (!e.IsNumber()) return false;
        c[i] = Clamp01(e.GetNumberAsDouble());
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

std::wstring TextureName(const tinygltf::Model& m, int textureIndex) {
    if (textureIndex < 0 || static_cast<size_t>(textureIndex) >= m.textures.size()) return {};
    int src = m.textures[static_cast<size_t>(textureIndex)].source;
    if (src < 0 || static_cast<size_t>(src) >= m.images.size()) return {};
    const tinygltf::Image& img = m.images[static_cast<size_t>(src)];
    // The uri wins over the name; an image stored inside the file has no uri and goes by its name.
    const std::string& n = !img.uri.empty() ? img.uri : img.name;
    // A data URI carries the image itself, not a name to look up.
    if (n.rfind("data:", 0) == 0) return {};
    return Utf8ToWide(n);
}

// Works in layers: white as the start, then the base colour and its texture, then the extras,
// which override what came before. A part without a valid material index stays white and
// untextured.
void ApplyMaterial(const tinygltf::Model& m, int index, SModelPart& part) {
    part.material.Diffuse = part.material.Ambient = {1, 1, 1, 1};
    if (index < 0 || static_cast<size_t>(index) >= m.materials.size()) {
        part.color = 0xFFFFFFFF;
        return;
    }
    const tinygltf::Material& mat = m.materials[static_cast<size_t>(index)];
    const std::vector<double>& f = mat.pbrMetallicRoughness.baseColorFactor;
    SColorValue base{1, 1, 1, 1};
    // A factor without exactly four numbers leaves the base colour white.
    if (f.size() == 4) base = {Clamp01(f[0]), Clamp01(f[1]), Clamp01(f[2]), Clamp01(f[3])};
    part.material.Diffuse = base;
    part.material.Ambient = base;
    part.texture[0] = TextureName(m, mat.pbrMetallicRoughness.baseColorTexture.index);
    const tinygltf::Value& x = mat.extras;
    if (x.IsObject()) {
        if (x.Has("RenderSeting") && x.Get("RenderSeting").IsString())
            part.renderSeting = Utf8ToWide(x.Get("RenderSeting").Get<std::string>());
        if (x.Has("Smooth")) {
            const tinygltf::Value& s = x.Get("Smooth");
            if (s.IsBool())
                part.smooth = s.Get<bool>();
            else if (s.IsNumber())
                part.smooth = s.GetNumberAsDouble() != 0.0;
        }
        if (x.Has("Texture1") && x.Get("Texture1").IsString())
            part.texture[1] = Utf8ToWide(x.Get("Texture1").Get<std::string>());
        // Replaces the name taken from the base colour texture, so it has to come after that
        // assignment.
        if (x.Has("Texture0") && x.Get("Texture0").IsString())
            part.texture[0] = Utf8ToWide(x.Get("Texture0").Get<std::string>());
        // Ambient already holds the base colour and keeps it when the extras give no valid entry.
        ReadColor(x, "Ambient", part.material.Ambient);
        ReadColor(x, "Specular", part.material.Specular);
        ReadColor(x, "Emissive", part.material.Emissive);
        if (x.Has("Power") && x.Get("Power").IsNumber())
            part.material.Power = static_cast<float>(x.Get("Power").GetNumberAsDouble());
    }
    part.color = ARGBFromColor(part.material.Diffuse);
}

// Gives the node's own placement; parent nodes are not multiplied in. A full matrix takes
// precedence over separate scale, rotation and translation, and each of those that is absent
// counts as identity.
Mat4f NodeTransform(const tinygltf::Node& n) {
    Mat4f r = Mat4f::Identity();
    if (n.matrix.size() == 16) {
        // glTF stores column vectors column by column: the same 16 numbers as our row-vector matrix row by
        // row.
        for (int i = 0; i < 16; ++i)
            r.m[i] = std::isfinite(n.matrix[static_cast<size_t>(i)])
                         ? static_cast<float>(n.matrix[static_cast<size_t>(i)])
                         : 0.0f;
        return r;
    }
    Mat4f s = Mat4f::Identity(), rot = Mat4f::Identity(), t = Mat4f::Identity();
    if (n.scale.size() == 3)
        s = Mat4f::Scaling(static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]),
                           static_cast<float>(n.scale[2]));
    if (n.rotation.size() == 4) {
        float x = static_cast<float>(n.rotation[0]), y = static_cast<float>(n.rotation[1]),
              z = static_cast<float>(n.rotation[2]), w = static_cast<float>(n.rotation[3]);
        // Row-vector form (transpose of the column-vector rotation).
        rot.m[0] = 1 - 2 * (y * y + z * z);
        rot.m[1] = 2 * (x * y + z * w);
        rot.m[2] = 2 * (x * z - y * w);
        rot.m[4] = 2 * (x * y - z * w);
        rot.m[5] = 1 - 2 * (x * x + z * z);
        rot.m[6] = 2 * (y * z + x * w);
        rot.m[8] = 2 * (x * z + y * w);
        rot.m[9] = 2 * (y * z - x * w);
        rot.m[10] = 1 - 2 * (x * x + y * y);
    }
    if (n.translation.size() == 3)
        t = Mat4f::Translation(static_cast<float>(n.translation[0]), static_cast<float>(n.translation[1]),
                               static_cast<float>(n.translation[2]));
    // With row vectors the leftmost matrix acts first. Scale 2 and translation 10 take x = 1 to
    // 12; the reverse order would give 22.
    r = s * rot * t;
    for (float& v : r.m)
        if (!std::isfinite(v)) v = 0.0f;
    return r;
}

// Reads one primitive into part as a flat vertex list without indices. total carries the file's
// running vertex count from call to call. False makes the caller give up the whole file.
bool ReadPrimitive(const tinygltf::Model& m, const tinygltf::Primitive& p, SModelPart& part, size_t& total) {
    if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != TINYGLTF_MODE_POINTS) return false;
    part.points = p.mode == TINYGLTF_MODE_POINTS;
    auto it = p.attributes.find("POSITION");
    if (it == p.attributes.end()) return false;
    std::vector<double> pos, uv, col, idx;
    size_t n = 0, nuv = 0, ncol = 0, nidx = 0;
    if (!ReadAccessor(m, it->second, 3, pos, n, false)) return false;
    auto tu = p.attributes.find("TEXCOORD_0");
    // A missing attribute is fine, but a present one needs one entry per position, because the
    // same index reads both arrays.
    if (tu != p.attributes.end() && (!ReadAccessor(m, tu->second, 2, uv, nuv, false) || nuv != n))
        return false;
    auto tc = p.attributes.find("COLOR_0");
    if (tc != p.attributes.end() && (!ReadAccessor(m, tc->second, 4, col, ncol, false) || ncol != n))
        return false;
    std::vector<uint32_t> order;
    if (p.indices >= 0) {
        if (!ReadAccessor(m, p.indices, 1, idx, nidx, true)) return false;
        const tinygltf::Accessor& ia = m.accessors[static_cast<size_t>(p.indices)];
        // ReadAccessor accepts floats whatever allowInt says, so float indices have to be refused
        // here.
        if (ia.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT) return false;
        order.reserve(nidx);
        for (double d : idx) {
            // An index at or past the position count would read beyond the arrays filled above.
            if (d < 0 || d >= static_cast<double>(n)) return false;
            order.push_back(static_cast<uint32_t>(d));
        }
    } else {
        // Without indices the vertices are taken in stored order, so the code below handles one
        // case only.
        order.resize(n);
        for (size_t i = 0; i < n; ++i) order[i] = static_cast<uint32_t>(i);
    }
    // Drops an incomplete last triangle: 10 indices leave 9.
    if (!part.points) order.resize(order.size() - order.size() % 3);
    // Has to come before the resize, so that an oversized part is refused before its vertices are
    // allocated.
    if (order.size() > MAX_VERTICES || total + order.size() > MAX_TOTAL_VERTICES) return false;
    total += order.size();
    part.vertices.resize(order.size());
    // Each index gets its own vertex: a quad with 4 positions and 6 indices becomes 6 vertices.
    for (size_t k = 0; k < order.size(); ++k) {
        const size_t i = order[k];
        SMeshVertex& v = part.vertices[k];
        v.x = static_cast<float>(pos[i * 3 + 0]);
        v.y = static_cast<float>(pos[i * 3 + 1]);
        v.z = static_cast<float>(pos[i * 3 + 2]);
        // Vertices without a colour attribute are opaque white.
        v.color =
            col.empty() ? 0xFFFFFFFFu : ToARGB(col[i * 4], col[i * 4 + 1], col[i * 4 + 2], col[i * 4 + 3]);
        v.u = uv.empty() ? 0.0f : static_cast<float>(uv[i * 2 + 0]);
        v.v = uv.empty() ? 0.0f : static_cast<float>(uv[i * 2 + 1]);
    }
    ApplyMaterial(m, p.material, part);
    return true;
}

} // namespace

bool ParseModelFile(const std::vector<uint8_t>& bytes, const std::wstring& fileName, SModelFileData& out) {
    // Starting from empty data keeps models of an earlier parse out of the result; only the file
    // name is set when parsing fails.
    out = SModelFileData{};
    out.fileName = fileName;
    // The upper limit also keeps the later cast of the size to unsigned exact.
    if (bytes.size() < 20 || bytes.size() > MAX_FILE_BYTES) {
        KVR_LOG_ERROR(L"Model file damaged: %s", fileName.c_str());
        return false;
    }
    tinygltf::Model model;
    std::string err, warn;
    bool ok = false;
    // An exception during loading counts as a damaged file and goes no further than this function.
    try {
        tinygltf::TinyGLTF loader;
        tinygltf::FsCallbacks fs{NoFileExists, NoExpand, NoRead, NoWrite, nullptr};
        loader.SetFsCallbacks(fs);
        loader.SetImageLoader(SkipImage, nullptr);
        loader.SetStoreOriginalJSONForExtrasAndExtensions(false);
        ok = loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(),
                                         static_cast<unsigned>(bytes.size()), "");
    } catch (...) {
        ok = false;
    }
    if (!ok) {
        KVR_LOG_ERROR(L"Model file damaged: %s (%s)", fileName.c_str(), Utf8ToWide(err).c_str());
        return false;
    }
    size_t total = 0;
    for (const tinygltf::Node& node : model.nodes) {
        // FindModel refuses an empty name, so a nameless node could not be found by it.
        if (node.name.empty()) continue;
        SModelData md;
        md.name = Utf8ToWide(node.name);
        md.transform = NodeTransform(node);
        // A named node without a mesh still becomes a model, with its transform but no parts.
        if (node.mesh >= 0 && static_cast<size_t>(node.mesh) < model.meshes.size()) {
            for (const tinygltf::Primitive& p : model.meshes[static_cast<size_t>(node.mesh)].primitives) {
                SModelPart part;
                if (!ReadPrimitive(model, p, part, total)) {
                    KVR_LOG_ERROR(L"Model file damaged: %s (model %s)", fileName.c_str(), md.name.c_str());
                    // Models finished before the bad part are dropped too, so a failed parse
                    // leaves no partial list.
                    out.models.clear();
                    return false;
                }
                md.parts.push_back(std::move(part));
            }
        }
        // The first vertex sets both corners, so the origin doesn't slip into the box: x values 5
        // and 7 give 5 to 7, not 0 to 7. The vertices are taken before the node's transform.
        bool first = true;
        for (const SModelPart& part : md.parts)
            for (const SMeshVertex& v : part.vertices) {
                Vec3f p{v.x, v.y, v.z};
                if (first) {
                    md.box.Min = md.box.Max = p;
                    first = false;
                } else {
                    md.box.Min = {std::min(md.box.Min.x, p.x), std::min(md.box.Min.y, p.y),
                                  std::min(md.box.Min.z, p.z)};
                    md.box.Max = {std::max(md.box.Max.x, p.x), std::max(md.box.Max.y, p.y),
                                  std::max(md.box.Max.z, p.z)};
                }
            }
        // first is still true when no part had a vertex; the box then holds no measured bounds.
        md.hasGeometry = !first;
        out.models.push_back(std::move(md));
    }
    return true;
}

namespace {
// Parsed files by the identity of the file their name resolved to, valid for one mount generation.
struct SCacheEntry {
    std::wstring key;
    uint64_t generation = 0;
    std::shared_ptr<const SModelFileData> data;
};
// Ordered by use, with the most recent entry in front, so eviction takes the back.
std::list<SCacheEntry>& Cache() {
    static std::list<SCacheEntry> cache;
    return cache;
}
constexpr size_t CACHE_FILES = 16;
} // namespace

// Returns shared read-only data, or nullptr when the name doesn't resolve, the read fails or the
// content is damaged.
std::shared_ptr<const SModelFileData> LoadModelFile(const std::wstring& fileName) {
    auto& fs = kvrfile::CFileSystem::Instance();
    // The resolved name is the key, so different spellings that resolve alike share one entry. The
    // shared data keeps the file name of the request that loaded it.
    const std::wstring key = fileName.empty() ? std::wstring() : fs.ResolveName(fileName);
    if (key.empty()) {
        KVR_LOG_ERROR(L"Model file not found: %s", fileName.c_str());
        return nullptr;
    }
    const uint64_t generation = fs.GetMountGeneration();
    auto& cache = Cache();
    // After a mount change the same name may lead to another file, so entries of other generations
    // go before the search.
    cache.remove_if([&](const SCacheEntry& e) { return e.generation != generation; });
    for (auto it = cache.begin(); it != cache.end(); ++it)
        if (it->key == key) {
            // Moves the entry to the front by relinking it, without copying; the iterator stays
            // valid.
            cache.splice(cache.begin(), cache, it);
            return cache.front().data;
        }
    std::vector<uint8_t> bytes;
    if (!fs.ReadFile(fileName, bytes)) {
        KVR_LOG_ERROR(L"Model file not found: %s", fileName.c_str());
        return nullptr;
    }
    auto data = std::make_shared<SModelFileData>();
    // A failed parse is not cached, so the next request reads the file again.
    if (!ParseModelFile(bytes, fileName, *data)) return nullptr;
    cache.push_front({key, generation, data});
    // The seventeenth file pushes out the least recently used one. Callers that still hold its
    // pointer keep the data alive.
    if (cache.size() > CACHE_FILES) cache.pop_back();
    return data;
}

void ClearModelFileCache() {
    // Only the cache's references go; data held by callers lives on.
    Cache().clear();
}

// The result points into file.models, so it is valid only while the file data lives and its list
// is unchanged.
const SModelData* FindModel(const SModelFileData& file, const wchar_t* name) {
    if (!name || !*name) return nullptr;
    // Exact matches are tried over the whole list before case is ignored: with Door and door in
    // the file, asking for door gives the second one.
    for (const SModelData& m : file.models)
        if (m.name == name) return &m;
    for (const SModelData& m : file.models)
        if (EqualsNoCase(m.name, name)) return &m;
    return nullptr;
}

} // namespace kvrcore

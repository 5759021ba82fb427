/*
 * Turns parsed model data into one GLB byte vector and builds simple box and quad parts for such
 * data. The writer walks models and parts once, appending vertex bytes to a single binary buffer
 * while JSON arrays collect the objects that describe them. Those objects refer to each other by
 * array index, so each is pushed before its index is taken. Only when all parts are done are the
 * JSON and binary chunks padded, measured and joined behind the header.
 */
#include "KVRCore/ModelWriter.h"

#include <cstring>

#include <nlohmann/json.hpp>

#include "KVRCore/Text.h"

namespace kvrcore {

namespace {

using nlohmann::json;

// Grows the buffer to a multiple of four: 5 bytes become 8, while 8 or 0 stay as they are.
void Pad(std::vector<uint8_t>& b, uint8_t fill) {
    while (b.size() % 4) b.push_back(fill);
}

// Copies the value's bytes in memory order, so the little-endian fields of GLB rely on a
// little-endian host.
template <class T> void Put(std::vector<uint8_t>& b, const T& v) {
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    b.insert(b.end(), p, p + sizeof(T));
}

json ColorJson(const SColorValue& c) {
    return json::array({c.r, c.g, c.b, c.a});
}

} // namespace

// Bytes reach out only after every model has been processed, so a part without vertices returns
// false and leaves out empty.
bool WriteModelFile(const SModelFileData& file, std::vector<uint8_t>& out) {
    out.clear();
    json doc;
    doc["asset"] = {{"version", "2.0"}, {"generator", "kvrmodel"}};
    json nodes = json::array(), meshes = json::array(), accessors = json::array(), views = json::array(),
         materials = json::array(), textures = json::array(), images = json::array();
    std::vector<std::string> imageNames;
    std::vector<uint8_t> bin;

    auto addView = [&](const void* data, size_t bytes) {
        // Padding must come before the offset is read: a view then starts on a four-byte boundary,
        // as float accessors require.
        Pad(bin, 0);
        const size_t off = bin.size();
        const auto* p = static_cast<const uint8_t*>(data);
        bin.insert(bin.end(), p, p + bytes);
        views.push_back({{"buffer", 0}, {"byteOffset", off}, {"byteLength", bytes}});
        return static_cast<int>(views.size()) - 1;
    };
    // Images and textures grow together, one pair per distinct name, so one index is valid in both
    // arrays. Names are compared exactly, so two spellings that differ in case give two images.
    auto textureIndex = [&](const std::wstring& name) {
        std::string n = WideToUtf8(name);
        size_t i = 0;
        for (; i < imageNames.size(); ++i)
            if (imageNames[i] == n) break;
        if (i == imageNames.size()) {
            imageNames.push_back(n);
            images.push_back({{"uri", n}});
            textures.push_back({{"source", static_cast<int>(i)}});
        }
        return static_cast<int>(i);
    };

    for (const SModelData& md : file.models) {
        json node = {{"name", WideToUtf8(md.name)}};
        json matrix = json::array();
        // The elements go out in stored order without a transpose: a row-vector matrix stored by
        // rows has the same sequence of numbers as glTF's column-major form. An identity matrix is
        // left out because it is the glTF default.
        for (float v : md.transform.m) matrix.push_back(v);
        if (!(md.transform == Mat4f::Identity())) node["matrix"] = matrix;
        // A model without parts still gets its named node, just without a mesh.
        if (!md.parts.empty()) {
            json prims = json::array();
            for (const SModelPart& part : md.parts) {
                const size_t n = part.vertices.size();
                if (n == 0) return false;
                std::vector<float> pos(n * 3), uv(n * 2);
                std::vector<uint8_t> col(n * 4);
                // The bounds start from the first vertex, which the empty check above guarantees.
                // glTF requires min and max on position accessors.
                float mn[3] = {part.vertices[0].x, part.vertices[0].y, part.vertices[0].z};
                float mx[3] = {mn[0], mn[1], mn[2]};
                for (size_t i = 0; i < n; ++i) {
                    const SMeshVertex& v = part.vertices[i];
                    const float p[3] = {v.x, v.y, v.z};
                    for (int k = 0; k < 3; ++k) {
                        pos[i * 3 + k] = p[k];
                        mn[k] = std::min(mn[k], p[k]);
                        mx[k] = std::max(mx[k], p[k]);
                    }
                    uv[i * 2] = v.u;
                    uv[i * 2 + 1] = v.v;
                    // Reorders packed ARGB into the R, G, B, A bytes of glTF: 0x80FF4020 becomes
                    // FF 40 20 80.
                    col[i * 4 + 0] = static_cast<uint8_t>(v.color >> 16);
                    col[i * 4 + 1] = static_cast<uint8_t>(v.color >> 8);
                    col[i * 4 + 2] = static_cast<uint8_t>(v.color);
                    col[i * 4 + 3] = static_cast<uint8_t>(v.color >> 24);
                }
                int pv = addView(pos.data(), pos.size() * 4);
                accessors.push_back({{"bufferView", pv},
                                     {"componentType", 5126},
                                     {"count", n},
                                     {"type", "VEC3"},
                                     {"min", {mn[0], mn[1], mn[2]}},
                                     {"max", {mx[0], mx[1], mx[2]}}});
                json attrs = {{"POSITION", static_cast<int>(accessors.size()) - 1}};
                // Point lists carry positions only; their uv, vertex colours and material are not
                // written.
                if (!part.points) {
                    int uvv = addView(uv.data(), uv.size() * 4);
                    accessors.push_back(
                        {{"bufferView", uvv}, {"componentType", 5126}, {"count", n}, {"type", "VEC2"}});
                    attrs["TEXCOORD_0"] = static_cast<int>(accessors.size()) - 1;
                    int cv = addView(col.data(), col.size());
                    accessors.push_back({{"bufferView", cv},
                                         {"componentType", 5121},
                                         {"normalized", true},
                                         {"count", n},
                                         {"type", "VEC4"}});
                    attrs["COLOR_0"] = static_cast<int>(accessors.size()) - 1;
                }
                json prim = {{"attributes", attrs}, {"mode", part.points ? 0 : 4}};
                if (!part.points) {
                    // The base colour comes from the part's colour; material.Diffuse is not
                    // written, so the two must agree for the diffuse to survive.
                    SColorValue c = ColorFromARGB(part.color);
                    json pbr = {
                        {"baseColorFactor", ColorJson(c)}, {"metallicFactor", 0.0}, {"roughnessFactor", 1.0}};
                    if (!part.texture[0].empty())
                        pbr["baseColorTexture"] = {{"index", textureIndex(part.texture[0])}};
                    // Extras carry the values that the core glTF material has no field for. The
                    // second texture travels here as a plain name and gets no entry in the image
                    // list.
                    json extras = {{"Smooth", part.smooth ? 1 : 0},
                                   {"Ambient", ColorJson(part.material.Ambient)},
                                   {"Specular", ColorJson(part.material.Specular)},
                                   {"Emissive", ColorJson(part.material.Emissive)},
                                   {"Power", part.material.Power}};
                    if (!part.renderSeting.empty()) extras["RenderSeting"] = WideToUtf8(part.renderSeting);
                    if (!part.texture[1].empty()) extras["Texture1"] = WideToUtf8(part.texture[1]);
                    json mat = {{"pbrMetallicRoughness", pbr}, {"extras", extras}};
                    if (c.a < 1.0f) mat["alphaMode"] = "BLEND";
                    materials.push_back(mat);
                    prim["material"] = static_cast<int>(materials.size()) - 1;
                }
                prims.push_back(prim);
            }
            meshes.push_back({{"primitives", prims}});
            node["mesh"] = static_cast<int>(meshes.size()) - 1;
        }
        nodes.push_back(node);
    }
    json sceneNodes = json::array();
    for (size_t i = 0; i < nodes.size(); ++i) sceneNodes.push_back(i);
    doc["scene"] = 0;
    doc["scenes"] = json::array({{{"nodes", sceneNodes}}});
    doc["nodes"] = nodes;
    // glTF does not allow empty top-level arrays, so those without entries are omitted.
    if (!meshes.empty()) doc["meshes"] = meshes;
    if (!accessors.empty()) doc["accessors"] = accessors;
    if (!views.empty()) doc["bufferViews"] = views;
    if (!materials.empty()) doc["materials"] = materials;
    if (!textures.empty()) {
        doc["textures"] = textures;
        doc["images"] = images;
    }
    // The final padding precedes the length, so the buffer's byteLength equals the size of the
    // binary chunk.
    Pad(bin, 0);
    if (!bin.empty()) doc["buffers"] = json::array({{{"byteLength", bin.size()}}});

    std::string js = doc.dump();
    std::vector<uint8_t> jsonChunk(js.begin(), js.end());
    // Spaces keep the padded chunk valid JSON; zero bytes would not.
    Pad(jsonChunk, ' ');
    // 12 bytes of file header plus 8 for each chunk header. With 400 bytes of JSON and 96 of
    // binary data this is 12 + 8 + 400 + 8 + 96 = 524; without binary data it is 420.
    const uint32_t total = 12 + 8 + static_cast<uint32_t>(jsonChunk.size()) +
                           (bin.empty() ? 0 : 8 + static_cast<uint32_t>(bin.size()));
    // Stored little-endian, this reads "glTF"; the two chunk types below read "JSON" and "BIN"
    // with a zero byte.
    Put(out, uint32_t(0x46546C67));
    Put(out, uint32_t(2));
    Put(out, total);
    Put(out, static_cast<uint32_t>(jsonChunk.size()));
    Put(out, uint32_t(0x4E4F534A));
    out.insert(out.end(), jsonChunk.begin(), jsonChunk.end());
    if (!bin.empty()) {
        Put(out, static_cast<uint32_t>(bin.size()));
        Put(out, uint32_t(0x004E4942));
        out.insert(out.end(), bin.begin(), bin.end());
    }
    return true;
}

// The vertices stay white and the colour goes to the part and its material. The two triangles
// share the diagonal from bottom left to top right.
SModelPart MakeQuadPart(float x0, float z0, float x1, float z1, float y, uint32_t color) {
    SModelPart p;
    // Seen from above (camera on +y, z up the screen): (x0, z1) top left, uv (0, 0).
    SMeshVertex tl{x0, y, z1, 0xFFFFFFFF, 0, 0}, tr{x1, y, z1, 0xFFFFFFFF, 1, 0},
        bl{x0, y, z0, 0xFFFFFFFF, 0, 1}, br{x1, y, z0, 0xFFFFFFFF, 1, 1};
    p.vertices = {tl, tr, bl, bl, tr, br};
    p.color = color;
    p.material.Diffuse = p.material.Ambient = ColorFromARGB(color);
    return p;
}

SModelPart MakeBoxPart(const Vec3f& a, const Vec3f& b, uint32_t color) {
    SModelPart p;
    // The bits of a corner's index choose between a and b: bit 0 for x, bit 1 for y, bit 2 for z.
    // Corner 5 is therefore (b.x, a.y, b.z).
    const Vec3f c[8] = {{a.x, a.y, a.z}, {b.x, a.y, a.z}, {a.x, b.y, a.z}, {b.x, b.y, a.z},
                        {a.x, a.y, b.z}, {b.x, a.y, b.z}, {a.x, b.y, b.z}, {b.x, b.y, b.z}};
    // Each row lists one face's corners in the order uv (0, 1), (1, 1), (0, 0), (1, 0). Corners
    // are repeated per face because their uv differs, giving 36 vertices in total.
    const int faces[6][4] = {{2, 3, 6, 7}, {0, 1, 4, 5}, {0, 1, 2, 3},
                             {4, 5, 6, 7}, {0, 2, 4, 6}, {1, 3, 5, 7}};
    for (const auto& f : faces) {
        const SMeshVertex v0{c[f[0]].x, c[f[0]].y, c[f[0]].z, 0xFFFFFFFF, 0, 1};
        const SMeshVertex v1{c[f[1]].x, c[f[1]].y, c[f[1]].z, 0xFFFFFFFF, 1, 1};
        const SMeshVertex v2{c[f[2]].x, c[f[2]].y, c[f[2]].z, 0xFFFFFFFF, 0, 0};
        const SMeshVertex v3{c[f[3]].x, c[f[3]].y, c[f[3]].z, 0xFFFFFFFF, 1, 0};
        p.vertices.insert(p.vertices.end(), {v2, v3, v0, v0, v3, v1});
    }
    p.color = color;
    p.material.Diffuse = p.material.Ambient = ColorFromARGB(color);
    return p;
}

} // namespace kvrcore

// kvrmodel: writes a model file (.kvrm / .kvrt / .kvrp, GLB inside) from a short text description.
//
//   kvrmodel description.txt output.kvrm
//
// Description, one statement per line ('#' starts a comment; numbers are floats; colours AARRGGBB hex):
//   model NAME                      start a model (node); the statements below belong to it
//   place X Y Z                     translation of the stored placement
//   scale SX SY SZ                  scale of the placement
//   rotate_y DEGREES                turn about y of the placement (applied after scale, before translation)
//   matrix M0 .. M15                the whole placement, row by row (row vectors)
//   box X0 Y0 Z0 X1 Y1 Z1           an axis-aligned box (12 triangles)
//   quad X0 Z0 X1 Z1 [Y]            a quad in the x-z plane at height Y, facing the camera above
//   screen X0 Y0 X1 Y1 [Y]          the same quad given in design pixels (1024 x 768, y down)
//   triangles X Y Z ...             a triangle set (9 numbers per triangle), no texture coordinates
//   planar_uv                       texture coordinates of the last part from its x-z extent, as a quad's:
//                                   u 0..1 from least to most x, v 0..1 from most to least z
//   points X Y Z ...                an ordered point list
//   texture NAME / texture1 NAME    texture file of stage 0 / 1 of the last part
//   seting NAME                     render-setting name of the last part
//   smooth 0|1                      texture filtering of the last part
//   color COLOR                     material colour of the last part
// A model with no part is a stored placement only.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "KVRCore/ModelWriter.h"
#include "KVRCore/Text.h"

using namespace kvrcore;

namespace {

struct SPlacement {
    Vec3f pos{0, 0, 0}, scale{1, 1, 1};
    float angleY = 0;
    bool hasMatrix = false;
    Mat4f matrix = Mat4f::Identity();
    Mat4f Get() const {
        if (hasMatrix) return matrix;
        return Mat4f::Scaling(scale.x, scale.y, scale.z) * Mat4f::RotationY(angleY) *
               Mat4f::Translation(pos.x, pos.y, pos.z);
    }
};

bool ParseColor(const std::string& s, uint32_t& out) {
    std::string t = s;
    if (t.rfind("0x", 0) == 0 || t.rfind("0X", 0) == 0) t = t.substr(2);
    if (t.empty() || t.size() > 8) return false;
    char* end = nullptr;
    unsigned long v = std::strtoul(t.c_str(), &end, 16);
    if (*end) return false;
    out = static_cast<uint32_t>(v);
    if (t.size() <= 6) out |= 0xFF000000u;
    return true;
}

bool ReadFloats(std::istringstream& in, std::vector<float>& out) {
    std::string w;
    while (in >> w) {
        char* end = nullptr;
        float f = std::strtof(w.c_str(), &end);
        if (*end || !std::isfinite(f)) return false;
        out.push_back(f);
    }
    return true;
}

// Spreads the texture over the part's x-z extent; false when the part is flat in x or z.
bool PlanarUv(SModelPart& part) {
    float x0 = part.vertices[0].x, x1 = x0, z0 = part.vertices[0].z, z1 = z0;
    for (const SMeshVertex& v : part.vertices) {
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        z0 = std::min(z0, v.z);
        z1 = std::max(z1, v.z);
    }
    if (!(x1 > x0) || !(z1 > z0)) return false;
    for (SMeshVertex& v : part.vertices) {
        v.u = (v.x - x0) / (x1 - x0);
        v.v = (z1 - v.z) / (z1 - z0);
    }
    return true;
}

} // namespace

// Parses a description; false with a message naming the line.
static bool ParseDescription(std::istream& in, SModelFileData& file, std::string& error) {
    std::string line;
    int n = 0;
    std::vector<SPlacement> places;
    auto fail = [&](const std::string& msg) {
        error = "line " + std::to_string(n) + ": " + msg;
        return false;
    };
    while (std::getline(in, line)) {
        ++n;
        if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream ls(line);
        std::string cmd;
        if (!(ls >> cmd)) continue;
        if (cmd == "model") {
            std::string name;
            std::getline(ls >> std::ws, name);
            while (!name.empty() && (name.back() == ' ' || name.back() == '\r')) name.pop_back();
            if (name.empty()) return fail("model needs a name");
            SModelData m;
            m.name = Utf8ToWide(name);
            file.models.push_back(m);
            places.emplace_back();
            continue;
        }
        if (file.models.empty()) return fail("'" + cmd + "' before the first model");
        SModelData& m = file.models.back();
        SPlacement& p = places.back();
        SModelPart* last = m.parts.empty() ? nullptr : &m.parts.back();
        if (cmd == "texture" || cmd == "texture1" || cmd == "seting") {
            std::string name;
            std::getline(ls >> std::ws, name);
            while (!name.empty() && (name.back() == ' ' || name.back() == '\r')) name.pop_back();
            if (!last || name.empty()) return fail(cmd + " needs a part before it and a name");
            if (cmd == "seting")
                last->renderSeting = Utf8ToWide(name);
            else
                last->texture[cmd == "texture" ? 0 : 1] = Utf8ToWide(name);
            continue;
        }
        if (cmd == "color") {
            std::string c;
            uint32_t v = 0;
            if (!last || !(ls >> c) || !ParseColor(c, v)) return fail("color needs a part and AARRGGBB");
            last->color = v;
            last->material.Diffuse = last->material.Ambient = ColorFromARGB(v);
            continue;
        }
        // Numeric statements.
        std::vector<float> words;
        const bool numeric = ReadFloats(ls, words);
        auto numbers = [&](size_t minCount, size_t maxCount, bool, std::vector<float>& v) {
            if (!numeric || words.size() < minCount || words.size() > maxCount) return false;
            v = words;
            return true;
        };
        const uint32_t color = 0xFFFFFFFF;
        std::vector<float> v;
        if (cmd == "place" || cmd == "scale") {
            if (!numbers(3, 3, false, v)) return fail(cmd + " needs X Y Z");
            (cmd == "place" ? p.pos : p.scale) = {v[0], v[1], v[2]};
        } else if (cmd == "rotate_y") {
            if (!numbers(1, 1, false, v)) return fail("rotate_y needs degrees");
            p.angleY = v[0] * 3.14159265358979f / 180.0f;
        } else if (cmd == "matrix") {
            if (!numbers(16, 16, false, v)) return fail("matrix needs 16 numbers");
            p.hasMatrix = true;
            for (int i = 0; i < 16; ++i) p.matrix.m[i] = v[static_cast<size_t>(i)];
        } else if (cmd == "box") {
            if (!numbers(6, 6, true, v)) return fail("box needs X0 Y0 Z0 X1 Y1 Z1");
            m.parts.push_back(MakeBoxPart({v[0], v[1], v[2]}, {v[3], v[4], v[5]}, color));
        } else if (cmd == "quad" || cmd == "screen") {
            if (!numbers(4, 5, true, v)) return fail(cmd + " needs 4 corners [Y]");
            const float y = v.size() > 4 ? v[4] : 0.0f;
            if (cmd == "quad")
                m.parts.push_back(MakeQuadPart(v[0], v[1], v[2], v[3], y, color));
            else
                m.parts.push_back(MakeQuadPart(v[0] - 512, 384 - v[3], v[2] - 512, 384 - v[1], y, color));
        } else if (cmd == "triangles" || cmd == "points") {
            if (!numbers(3, 3 * 1000000, false, v) || v.size() % (cmd == "points" ? 3 : 9) != 0)
                return fail(cmd + " needs groups of " + (cmd == "points" ? "3" : "9") + " numbers");
            SModelPart part;
            part.points = cmd == "points";
            for (size_t i = 0; i < v.size(); i += 3)
                part.vertices.push_back({v[i], v[i + 1], v[i + 2], 0xFFFFFFFF, 0, 0});
            m.parts.push_back(part);
        } else if (cmd == "planar_uv") {
            if (!numeric || !words.empty() || !last || last->points || last->vertices.empty())
                return fail("planar_uv needs a part of triangles and no numbers");
            if (!PlanarUv(*last)) return fail("planar_uv needs a part with width in x and depth in z");
        } else if (cmd == "smooth") {
            if (!last || !numbers(1, 1, false, v)) return fail("smooth needs a part and 0 or 1");
            last->smooth = v[0] != 0.0f;
        } else {
            return fail("unknown statement '" + cmd + "'");
        }
    }
    for (size_t i = 0; i < file.models.size(); ++i) file.models[i].transform = places[i].Get();
    if (file.models.empty()) {
        error = "no model";
        return false;
    }
    return true;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s description.txt output.kvrm\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "kvrmodel: cannot read %s\n", argv[1]);
        return 1;
    }
    SModelFileData file;
    std::string error;
    if (!ParseDescription(in, file, error)) {
        std::fprintf(stderr, "kvrmodel: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    std::vector<uint8_t> bytes;
    if (!WriteModelFile(file, bytes)) {
        std::fprintf(stderr, "kvrmodel: %s: a part without vertices\n", argv[1]);
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "kvrmodel: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

// kvrpaint: paints the sample scenes' pictures (backgrounds with depth, the objects' shapes) as PNG files from a
// text description, at build time.
//
//   kvrpaint description.txt output-folder
//
// Description, one statement per line ('#' starts a comment; colours AARRGGBB hex, or RRGGBB for opaque; paths
// are relative to the output folder, '\' or '/'; folders are created). Every shape is blended over what is
// already there (alpha from the colour); images start transparent.
//   image PATH WIDTH HEIGHT              start an image (written when the next one starts or at the end)
//   vgrad X Y W H TOP BOTTOM             a rectangle shaded from its top colour to its bottom colour
//   room X0 Y0 X1 Y1 CEIL WALL FLOOR SIDE
//                                        a room seen from its open side: the back wall X0,Y0 - X1,Y1, the
//                                        ceiling, floor and side walls reaching to the image's edges, each
//                                        darker towards the back
//   boards N COLOR                       N-1 floor seams of the last room, converging on its back wall
//   poly TOP BOTTOM X Y X Y ...          a filled polygon shaded from its top to its bottom
//   ball CX CY RX RY COLOR               an ellipse lit from the upper left (rounded)
//   disc CX CY RX RY COLOR               a flat ellipse
//   ring CX CY R0 R1 COLOR               a ring between two radii
//   line X0 Y0 X1 Y1 WIDTH COLOR         a thick line with round ends
//   box X Y W H D COLOR                  a block: its front face, a lit top and a darker right side D deep
//   shadow CX CY RX RY ALPHA             a soft dark ellipse (ALPHA 0-255 at its centre)
//   text CX Y SIZE COLOR WORDS...        the rest of the line in a blocky pixel font, centred on CX, its top at
//                                        Y, each font pixel SIZE pixels square
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <stb/stb_easy_font.h>

namespace {

struct SColor {
    float a, r, g, b; // 0..1
};

SColor Unpack(uint32_t c) {
    return {static_cast<float>(c >> 24) / 255.0f, static_cast<float>((c >> 16) & 0xFF) / 255.0f,
            static_cast<float>((c >> 8) & 0xFF) / 255.0f, static_cast<float>(c & 0xFF) / 255.0f};
}

uint32_t Pack(const SColor& c) {
    auto ch = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return ch(c.a) << 24 | ch(c.r) << 16 | ch(c.g) << 8 | ch(c.b);
}

SColor Mix(const SColor& a, const SColor& b, float t) {
    return {a.a + (b.a - a.a) * t, a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The colour made lighter (k > 0) or darker (k < 0), alpha kept.
SColor Shade(const SColor& c, float k) {
    if (k >= 0) return {c.a, c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k};
    return {c.a, c.r * (1 + k), c.g * (1 + k), c.b * (1 + k)};
}

struct SCanvas {
    std::string path;
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
    // The last room's back wall, for its floor seams.
    float wall[4] = {0, 0, 0, 0};
    bool hasRoom = false;

    // Source-over blend of one pixel.
    void Blend(int x, int y, const SColor& s) {
        if (x < 0 || y < 0 || x >= width || y >= height || s.a <= 0) return;
        uint32_t& px = argb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
        SColor d = Unpack(px);
        const float a = s.a + d.a * (1 - s.a);
        if (a <= 0) return;
        auto ch = [&](float sc, float dc) { return (sc * s.a + dc * d.a * (1 - s.a)) / a; };
        px = Pack({a, ch(s.r, d.r), ch(s.g, d.g), ch(s.b, d.b)});
    }
};

// Fills a polygon (even-odd rule, pixel centres); colourAt gives each pixel's colour.
template <class ColourAt> void FillPolygon(SCanvas& c, const std::vector<float>& xy, ColourAt colourAt) {
    const size_t n = xy.size() / 2;
    if (n < 3) return;
    float minY = xy[1], maxY = xy[1];
    for (size_t i = 0; i < n; ++i) {
        minY = std::min(minY, xy[2 * i + 1]);
        maxY = std::max(maxY, xy[2 * i + 1]);
    }
    const int y0 = std::max(0, static_cast<int>(std::floor(minY))), y1 = std::min(c.height - 1, static_cast<int>(maxY));
    std::vector<float> xs;
    for (int y = y0; y <= y1; ++y) {
        const float py = static_cast<float>(y) + 0.5f;
        xs.clear();
        for (size_t i = 0; i < n; ++i) {
            const float ax = xy[2 * i], ay = xy[2 * i + 1];
            const float bx = xy[2 * ((i + 1) % n)], by = xy[2 * ((i + 1) % n) + 1];
            if ((ay <= py && by > py) || (by <= py && ay > py)) xs.push_back(ax + (py - ay) / (by - ay) * (bx - ax));
        }
        std::sort(xs.begin(), xs.end());
        for (size_t k = 0; k + 1 < xs.size(); k += 2)
            for (int x = static_cast<int>(std::ceil(xs[k] - 0.5f)); static_cast<float>(x) + 0.5f < xs[k + 1]; ++x)
                c.Blend(x, y, colourAt(static_cast<float>(x) + 0.5f, py));
    }
}

// A polygon shaded between two colours along y, over its own height.
void ShadedPolygon(SCanvas& c, const std::vector<float>& xy, const SColor& top, const SColor& bottom) {
    float minY = xy[1], maxY = xy[1];
    for (size_t i = 1; i < xy.size(); i += 2) {
        minY = std::min(minY, xy[i]);
        maxY = std::max(maxY, xy[i]);
    }
    const float span = std::max(1.0f, maxY - minY);
    FillPolygon(c, xy, [&](float, float y) { return Mix(top, bottom, (y - minY) / span); });
}

// Pixels of the ellipse's bounding box with their normalised distance (0 centre, 1 rim).
template <class Paint> void ForEllipse(float cx, float cy, float rx, float ry, Paint paint) {
    if (rx <= 0 || ry <= 0) return;
    for (int y = static_cast<int>(cy - ry) - 1; y <= static_cast<int>(cy + ry) + 1; ++y)
        for (int x = static_cast<int>(cx - rx) - 1; x <= static_cast<int>(cx + rx) + 1; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - cx) / rx, dy = (static_cast<float>(y) + 0.5f - cy) / ry;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d <= 1.0f) paint(x, y, dx, dy, d);
        }
}

void Line(SCanvas& c, float x0, float y0, float x1, float y1, float width, const SColor& col) {
    const float r = width / 2, len2 = (x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0);
    const int minX = static_cast<int>(std::min(x0, x1) - r) - 1, maxX = static_cast<int>(std::max(x0, x1) + r) + 1;
    const int minY = static_cast<int>(std::min(y0, y1) - r) - 1, maxY = static_cast<int>(std::max(y0, y1) + r) + 1;
    for (int y = minY; y <= maxY; ++y)
        for (int x = minX; x <= maxX; ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            float t = len2 > 0 ? ((px - x0) * (x1 - x0) + (py - y0) * (y1 - y0)) / len2 : 0;
            t = std::clamp(t, 0.0f, 1.0f);
            const float qx = x0 + t * (x1 - x0) - px, qy = y0 + t * (y1 - y0) - py;
            if (qx * qx + qy * qy <= r * r) c.Blend(x, y, col);
        }
}

// Text in the pixel font: the font's quads (4 vertices of 16 bytes each) scaled by size, centred on cx.
void Text(SCanvas& c, float cx, float y, float size, const SColor& col, std::string words) {
    // The font stops quietly when its buffer is full: grow it until the whole line fits with room to spare.
    std::vector<char> buffer(words.size() * 270 + 64);
    int quads = 0;
    for (;;) {
        quads =
            stb_easy_font_print(0, 0, words.data(), nullptr, buffer.data(), static_cast<int>(buffer.size()));
        if (static_cast<size_t>(quads + 1) * 64 < buffer.size()) break;
        buffer.resize(buffer.size() * 2);
    }
    const float left = cx - static_cast<float>(stb_easy_font_width(words.data())) * size / 2;
    for (int q = 0; q < quads; ++q) {
        float v[4][4];
        std::memcpy(v, buffer.data() + static_cast<size_t>(q) * 64, sizeof v);
        const float x0 = left + v[0][0] * size, y0 = y + v[0][1] * size;
        const float x1 = left + v[2][0] * size, y1 = y + v[2][1] * size;
        FillPolygon(c, {x0, y0, x1, y0, x1, y1, x0, y1}, [&](float, float) { return col; });
    }
}

struct SParser {
    std::istringstream& in;
    bool ok = true;
    float Num() {
        float v = 0;
        if (!(in >> v)) ok = false;
        return v;
    }
    SColor Col() {
        std::string s;
        if (!(in >> s) || s.empty() || s.size() > 8) {
            ok = false;
            return {};
        }
        char* end = nullptr;
        uint32_t v = static_cast<uint32_t>(std::strtoul(s.c_str(), &end, 16));
        if (*end) ok = false;
        if (s.size() <= 6) v |= 0xFF000000u;
        return Unpack(v);
    }
};

bool Flush(SCanvas& c, std::string& error, const std::string& outDir) {
    if (c.path.empty()) return true;
    std::string rel = c.path;
    std::replace(rel.begin(), rel.end(), '\\', '/');
    const std::filesystem::path full = std::filesystem::path(outDir) / rel;
    std::error_code ec;
    std::filesystem::create_directories(full.parent_path(), ec);
    std::vector<uint8_t> rgba;
    rgba.reserve(c.argb.size() * 4);
    for (uint32_t px : c.argb)
        for (int shift : {16, 8, 0, 24}) rgba.push_back(static_cast<uint8_t>(px >> shift));
    const bool ok =
        stbi_write_png(full.string().c_str(), c.width, c.height, 4, rgba.data(), c.width * 4) != 0;
    if (!ok) error = "cannot write " + c.path;
    c = SCanvas();
    return ok;
}

// One statement on the current image; false (with the error) on bad arguments.
bool Paint(SCanvas& c, const std::string& op, std::istringstream& s, std::string& error) {
    SParser p{s};
    if (op == "vgrad") {
        const float x = p.Num(), y = p.Num(), w = p.Num(), h = p.Num();
        const SColor top = p.Col(), bottom = p.Col();
        if (p.ok) ShadedPolygon(c, {x, y, x + w, y, x + w, y + h, x, y + h}, top, bottom);
    } else if (op == "room") {
        const float x0 = p.Num(), y0 = p.Num(), x1 = p.Num(), y1 = p.Num();
        const SColor ceil = p.Col(), wall = p.Col(), floor = p.Col(), side = p.Col();
        if (p.ok) {
            const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
            ShadedPolygon(c, {0, 0, w, 0, x1, y0, x0, y0}, Shade(ceil, 0.1f), Shade(ceil, -0.4f));
            ShadedPolygon(c, {x0, y1, x1, y1, w, h, 0, h}, Shade(floor, -0.45f), Shade(floor, 0.15f));
            // Side walls: darker where they meet the back wall.
            FillPolygon(c, {0, 0, x0, y0, x0, y1, 0, h}, [&](float x, float) { return Mix(Shade(side, 0.1f), Shade(side, -0.45f), x / std::max(1.0f, x0)); });
            FillPolygon(c, {x1, y0, w, 0, w, h, x1, y1}, [&](float x, float) { return Mix(Shade(side, -0.45f), Shade(side, -0.1f), (x - x1) / std::max(1.0f, w - x1)); });
            ShadedPolygon(c, {x0, y0, x1, y0, x1, y1, x0, y1}, Shade(wall, 0.08f), Shade(wall, -0.25f));
            // The corners' edges.
            const SColor edge = Shade(wall, -0.6f);
            Line(c, 0, 0, x0, y0, 2, edge);
            Line(c, w, 0, x1, y0, 2, edge);
            Line(c, 0, h, x0, y1, 2, edge);
            Line(c, w, h, x1, y1, 2, edge);
            c.wall[0] = x0, c.wall[1] = y0, c.wall[2] = x1, c.wall[3] = y1;
            c.hasRoom = true;
        }
    } else if (op == "boards") {
        const float n = p.Num();
        const SColor col = p.Col();
        if (p.ok && !c.hasRoom) return error = "boards before a room", false;
        if (p.ok && n >= 1) {
            const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
            for (int i = 1; i < static_cast<int>(n); ++i) {
                const float t = static_cast<float>(i) / n;
                Line(c, c.wall[0] + t * (c.wall[2] - c.wall[0]), c.wall[3], t * w, h, 2, col);
            }
            // Cross seams, closer together towards the back.
            for (int i = 1; i < 6; ++i) {
                const float t = static_cast<float>(i * i) / 36.0f;
                const float y = c.wall[3] + t * (h - c.wall[3]);
                const float left = c.wall[0] * (1 - t), right = c.wall[2] + t * (w - c.wall[2]);
                Line(c, left, y, right, y, 1, col);
            }
        }
    } else if (op == "poly") {
        const SColor top = p.Col(), bottom = p.Col();
        std::vector<float> xy;
        float v;
        while (s >> v) xy.push_back(v);
        if (xy.size() < 6 || xy.size() % 2) p.ok = false;
        if (p.ok) ShadedPolygon(c, xy, top, bottom);
    } else if (op == "ball" || op == "disc") {
        const float cx = p.Num(), cy = p.Num(), rx = p.Num(), ry = p.Num();
        const SColor col = p.Col();
        const bool lit = op == "ball";
        if (p.ok)
            ForEllipse(cx, cy, rx, ry, [&](int x, int y, float dx, float dy, float d) {
                if (!lit) return c.Blend(x, y, col);
                // Light from the upper left, a darker rim.
                const float light = std::clamp(-(dx + dy) * 0.35f, -0.5f, 0.5f) - d * d * 0.25f;
                c.Blend(x, y, Shade(col, light));
            });
    } else if (op == "ring") {
        const float cx = p.Num(), cy = p.Num(), r0 = p.Num(), r1 = p.Num();
        const SColor col = p.Col();
        if (p.ok)
            ForEllipse(cx, cy, r1, r1, [&](int x, int y, float, float, float d) {
                if (d * r1 >= r0) c.Blend(x, y, col);
            });
    } else if (op == "line") {
        const float x0 = p.Num(), y0 = p.Num(), x1 = p.Num(), y1 = p.Num(), w = p.Num();
        const SColor col = p.Col();
        if (p.ok) Line(c, x0, y0, x1, y1, w, col);
    } else if (op == "box") {
        const float x = p.Num(), y = p.Num(), w = p.Num(), h = p.Num(), d = p.Num();
        const SColor col = p.Col();
        if (p.ok) {
            ShadedPolygon(c, {x, y, x + d, y - d, x + w + d, y - d, x + w, y}, Shade(col, 0.35f), Shade(col, 0.2f));
            ShadedPolygon(c, {x + w, y, x + w + d, y - d, x + w + d, y + h - d, x + w, y + h}, Shade(col, -0.35f),
                          Shade(col, -0.5f));
            ShadedPolygon(c, {x, y, x + w, y, x + w, y + h, x, y + h}, col, Shade(col, -0.2f));
        }
    } else if (op == "shadow") {
        const float cx = p.Num(), cy = p.Num(), rx = p.Num(), ry = p.Num(), alpha = p.Num();
        if (p.ok)
            ForEllipse(cx, cy, rx, ry, [&](int x, int y, float, float, float d) {
                c.Blend(x, y, {alpha / 255.0f * (1 - d * d), 0, 0, 0});
            });
    } else if (op == "text") {
        const float cx = p.Num(), y = p.Num(), size = p.Num();
        const SColor col = p.Col();
        std::string words;
        std::getline(s, words);
        const size_t first = words.find_first_not_of(" \t");
        words = first == std::string::npos ? std::string() : words.substr(first, words.find_last_not_of(" \t\r") + 1 - first);
        if (words.empty() || size <= 0) p.ok = false;
        if (p.ok) Text(c, cx, y, size, col, words);
    } else {
        error = "unknown statement " + op;
        return false;
    }
    if (!p.ok) error = op + ": bad arguments";
    return p.ok;
}

bool Run(std::istream& in, const std::string& outDir, std::string& error) {
    SCanvas canvas;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream s(line);
        std::string op;
        if (!(s >> op)) continue;
        bool ok = true;
        if (op == "image") {
            ok = Flush(canvas, error, outDir);
            if (ok && (!(s >> canvas.path >> canvas.width >> canvas.height) || canvas.width <= 0 ||
                       canvas.height <= 0 || canvas.width > 4096 || canvas.height > 4096)) {
                error = "image PATH WIDTH HEIGHT";
                ok = false;
            }
            if (ok) canvas.argb.assign(static_cast<size_t>(canvas.width) * static_cast<size_t>(canvas.height), 0u);
        } else if (canvas.path.empty()) {
            error = op + " outside an image";
            ok = false;
        } else {
            ok = Paint(canvas, op, s, error);
        }
        if (!ok) {
            error = "line " + std::to_string(lineNo) + ": " + error;
            return false;
        }
    }
    return Flush(canvas, error, outDir);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kvrpaint description.txt output-folder\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "kvrpaint: cannot read %s\n", argv[1]);
        return 1;
    }
    std::string error;
    if (!Run(in, argv[2], error)) {
        std::fprintf(stderr, "kvrpaint: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    return 0;
}

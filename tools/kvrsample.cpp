// kvrsample: writes the binary parts of the sample data (images, timing files) from a description.
// Sounds and clips come from kvrmedia.
//
//   kvrsample description.txt output-folder
//
// Description, one statement per line ('#' starts a comment; colours AARRGGBB hex; paths use '\' or '/' and
// are relative to the output folder; folders are created):
//   image PATH WIDTH HEIGHT         start an image, written as TGA (.tga), PNG (.png) or JPEG (.jpg, .jpeg,
//                                   no alpha) when the next image starts or at the end; it starts
//                                   transparent black
//   fill COLOR                      the whole image
//   gradient TOP BOTTOM             vertical gradient of the whole image
//   rect X Y W H COLOR              a rectangle (pixels, y down)
//   circle CX CY R COLOR            a disc
//   ring CX CY R0 R1 COLOR          a ring between two radii
//   timings PATH T1 T2 ...          little-endian 32-bit floats, one per value
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "KVRCore/Texture.h"
#include "KVRCore/Text.h"
#include "Platform/Platform.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

// The open image. An empty path means that none is open, which FlushImage and Run both test.
// Pixels are 0xAARRGGBB, row by row from the top.
struct SImage {
    std::string path;
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
    // Overwrites the pixel without blending, so a half-transparent colour replaces what was there,
    // alpha included. Points outside the image are dropped, which lets shapes hang over its edges.
    void Put(int x, int y, uint32_t c) {
        if (x >= 0 && y >= 0 && x < width && y < height) argb[static_cast<size_t>(y * width + x)] = c;
    }
};

// Set by main before Run, because OutPath puts it in front of each path.
std::string g_outDir;
// Holds the message main prints when Run returns false. Run's own errors carry a line number; a
// failed image write, reported by FlushImage, does not.
std::string g_error;

// Also creates the folders the file needs, so callers can open the result at once. With the output
// folder "out", "Data\a.png" becomes "out/Data/a.png" and "out/Data" is created.
std::string OutPath(const std::string& path) {
    std::string p = path;
    for (char& c : p)
        if (c == '\\') c = '/';
    std::string full = g_outDir + "/" + p;
    size_t slash = full.rfind('/');
    if (slash != std::string::npos) kvrplatform::CreateDirs(kvrcore::Utf8ToWide(full.substr(0, slash)));
    return full;
}

// Up to 6 digits leave no room for alpha, so the colour is made opaque: "FF8000" gives 0xFFFF8000,
// while "80FF8000" keeps its alpha of 0x80. The limit of 8 digits keeps the value within 32 bits.
// On failure out stays untouched.
bool ParseColor(const std::string& s, uint32_t& out) {
    if (s.empty() || s.size() > 8) return false;
    char* end = nullptr;
    unsigned long v = std::strtoul(s.c_str(), &end, 16);
    if (*end) return false;
    out = static_cast<uint32_t>(v);
    if (s.size() <= 6) out |= 0xFF000000u;
    return true;
}

// Mixes the four channels separately. With t in 0..1 each rounded result stays in 0..255 and
// cannot spill into its neighbour: 0x00 to 0xFF at t = 0.5 gives 127.5, rounded to 0x80.
uint32_t Lerp(uint32_t a, uint32_t b, float t) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        float ca = static_cast<float>((a >> shift) & 0xFF), cb = static_cast<float>((b >> shift) & 0xFF);
        out |= static_cast<uint32_t>(std::lround(ca + (cb - ca) * t)) << shift;
    }
    return out;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(OutPath(path).c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closes the file even after a short write; a failing close also counts, since buffered bytes
    // may only reach the disk then.
    return std::fclose(f) == 0 && ok;
}

// Uncompressed 32-bit TGA, top row first.
std::vector<uint8_t> EncodeTga(const SImage& img) {
    std::vector<uint8_t> b(18, 0);
    // Type 2 is uncompressed true colour. The sizes below are 16-bit, low byte first: a width of
    // 300 (0x012C) is stored as 2C 01.
    b[2] = 2;
    b[12] = static_cast<uint8_t>(img.width & 0xFF);
    b[13] = static_cast<uint8_t>(img.width >> 8);
    b[14] = static_cast<uint8_t>(img.height & 0xFF);
    b[15] = static_cast<uint8_t>(img.height >> 8);
    b[16] = 32;
    b[17] = 0x28; // 8 alpha bits, origin top left
    for (uint32_t c : img.argb) {
        // TGA wants blue, green, red, alpha, which is the ARGB value from its lowest byte up.
        b.push_back(static_cast<uint8_t>(c));
        b.push_back(static_cast<uint8_t>(c >> 8));
        b.push_back(static_cast<uint8_t>(c >> 16));
        b.push_back(static_cast<uint8_t>(c >> 24));
    }
    return b;
}

// Callback for stb_image_write, which hands over the JPEG in pieces; context is the vector that
// collects them.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* p = static_cast<const uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

// Baseline JPEG of the colour channels (quality 90); empty on failure.
std::vector<uint8_t> EncodeJpeg(const SImage& img) {
    std::vector<uint8_t> rgb;
    rgb.reserve(img.argb.size() * 3);
    for (uint32_t c : img.argb) {
        rgb.push_back(static_cast<uint8_t>(c >> 16));
        rgb.push_back(static_cast<uint8_t>(c >> 8));
        rgb.push_back(static_cast<uint8_t>(c));
    }
    std::vector<uint8_t> out;
    if (!stbi_write_jpg_to_func(AppendBytes, &out, img.width, img.height, 3, rgb.data(), 90)) out.clear();
    return out;
}

// The text must be longer than the suffix, so a bare ".png" does not count as a PNG name.
bool EndsWith(const std::string& text, const char* suffix) {
    const size_t n = std::strlen(suffix);
    return text.size() > n && text.compare(text.size() - n, n, suffix) == 0;
}

// Writes the open image in the format its extension asks for, with TGA for any other name, then
// resets it. With no image open it succeeds and does nothing, so Run can call it before the first
// image and at the end.
bool FlushImage(SImage& img) {
    if (img.path.empty()) return true;
    // The lower-case copy serves only the extension test; the file keeps the spelling of the
    // description.
    std::string lower = img.path;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    bool ok;
    if (EndsWith(lower, ".png")) {
        ok = kvrcore::WritePng(OutPath(img.path), img.width, img.height, img.argb);
    } else if (EndsWith(lower, ".jpg") || EndsWith(lower, ".jpeg")) {
        std::vector<uint8_t> jpeg = EncodeJpeg(img);
        ok = !jpeg.empty() && WriteBytes(img.path, jpeg);
    } else {
        ok = WriteBytes(img.path, EncodeTga(img));
    }
    if (!ok) g_error = "cannot write " + img.path;
    img = SImage();
    return ok;
}

// Executes the statements in order and stops at the first error. Files written before it stay, but
// the image still open is not written.
bool Run(std::istream& in) {
    std::string line;
    int lineNo = 0;
    SImage img;
    auto fail = [&](const std::string& msg) {
        g_error = "line " + std::to_string(lineNo) + ": " + msg;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream s(line);
        std::string op;
        if (!(s >> op)) continue;
        if (op == "image") {
            // Must come before the new path and size are read, as they go straight into img.
            if (!FlushImage(img)) return false;
            if (!(s >> img.path >> img.width >> img.height) || img.width <= 0 || img.height <= 0 ||
                img.width > 4096 || img.height > 4096)
                return fail("image PATH WIDTH HEIGHT");
            img.argb.assign(static_cast<size_t>(img.width * img.height), 0u);
        } else if (op == "timings") {
            std::string path;
            float t;
            std::vector<uint8_t> bytes;
            if (!(s >> path)) return fail("timings PATH T1 ...");
            while (s >> t) {
                uint32_t u;
                std::memcpy(&u, &t, 4);
                // Shifting gives little-endian bytes on any host: 1.0 (0x3F800000) becomes 00 00
                // 80 3F.
                for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(u >> (8 * i)));
            }
            // An image that is open stays open, so timings may stand between its drawing
            // statements.
            if (!WriteBytes(path, bytes)) return fail("cannot write " + path);
        } else {
            if (img.path.empty()) return fail(op + " outside an image");
            std::string c1, c2;
            if (op == "fill") {
                uint32_t c;
                if (!(s >> c1) || !ParseColor(c1, c)) return fail("fill COLOR");
                for (uint32_t& p : img.argb) p = c;
            } else if (op == "gradient") {
                uint32_t a, b;
                if (!(s >> c1 >> c2) || !ParseColor(c1, a) || !ParseColor(c2, b))
                    return fail("gradient TOP BOTTOM");
                for (int y = 0; y < img.height; ++y)
                    for (int x = 0; x < img.width; ++x)
                        img.Put(x, y,
                                Lerp(a, b, img.height > 1 ? static_cast<float>(y) / (img.height - 1) : 0.0f));
            } else if (op == "rect") {
                int x0, y0, w, h;
                uint32_t c;
                if (!(s >> x0 >> y0 >> w >> h >> c1) || !ParseColor(c1, c)) return fail("rect X Y W H COLOR");
                // The far edges are exclusive: X 10 with W 3 paints columns 10 to 12. A zero or
                // negative size paints nothing.
                for (int y = y0; y < y0 + h; ++y)
                    for (int x = x0; x < x0 + w; ++x) img.Put(x, y, c);
            } else if (op == "circle" || op == "ring") {
                // A circle is a ring whose inner radius stays 0.
                float cx, cy, r0 = 0, r1;
                uint32_t c;
                bool ok = op == "circle" ? static_cast<bool>(s >> cx >> cy >> r1 >> c1)
                                         : static_cast<bool>(s >> cx >> cy >> r0 >> r1 >> c1);
                if (!ok || !ParseColor(c1, c)) return fail(op + " arguments");
                for (int y = 0; y < img.height; ++y)
                    for (int x = 0; x < img.width; ++x) {
                        // Measured from the pixel's centre: "circle 2 2 1" paints the four pixels
                        // around the point (2, 2), each about 0.71 away.
                        float d =
                            std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
                        if (d >= r0 && d <= r1) img.Put(x, y, c);
                    }
            } else {
                return fail("unknown statement " + op);
            }
        }
    }
    // No further image statement follows the last image, so it is written here.
    return FlushImage(img);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kvrsample description.txt output-folder\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "kvrsample: cannot read %s\n", argv[1]);
        return 1;
    }
    g_outDir = argv[2];
    if (!Run(in)) {
        std::fprintf(stderr, "kvrsample: %s: %s\n", argv[1], g_error.c_str());
        return 1;
    }
    return 0;
}

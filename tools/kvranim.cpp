// kvranim: writes keyframe animation files of the sample data.
//
//   kvranim keys description.txt output.xml     a "MaxAnimation" XML file from a few keys
//   kvranim cache folder FILE NODE              the ".anim" cache of node NODE of the XML file FILE (a data
//                                               path inside folder), read through the game's own loader, so
//                                               that cache and XML give the same frames
//
// Description, one statement per line ('#' starts a comment; positions in engine axes x, y, z):
//   scene RATE TICKS                frames per second and ticks per frame (default 30 160)
//   node NAME FRAMES [PARENT...]    the animated node, its number of samples and its parent (default
//                                   "Scene Root"; the rest of the line)
//   pos FRAME X Y Z                 a position key: the samples move linearly between the keys and hold
//                                   the first and last key outside them; the turn is none, the scale 1
//   controller NAME... [| BEFORE [AFTER]]  a controller ("Door01 Visibility", "Door01 U Offset", "Door01 Vertex 1")
//                                   with the range types of its ends after a '|'
//   key FRAME VALUE                 a one-number key of the last controller
//   vkey FRAME X Y Z                a three-number key of the last controller
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "KVRCore/KVRMath.h"
#include "KVRCore/Text.h"
#include "Objects/MaxAnim.h"

namespace {

using Vec3f = kvrmath::Vec3<float>;

struct SKey {
    int frame = 0;
    Vec3f v{0, 0, 0};
};

struct SController {
    std::string name, before, after;
    bool vector = false;
    std::vector<SKey> keys;
};

struct SDescription {
    int rate = 30, ticks = 160;
    std::string node, parent = "Scene Root";
    int frames = 0;
    std::vector<SKey> positions;
    std::vector<SController> controllers;
};

std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

bool Parse(std::istream& in, SDescription& d, std::string& error) {
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string cmd;
        if (!(words >> cmd)) continue;
        auto fail = [&](const std::string& what) {
            error = "line " + std::to_string(n) + ": " + what;
            return false;
        };
        std::string rest;
        if (cmd == "scene") {
            if (!(words >> d.rate >> d.ticks) || d.rate <= 0 || d.ticks <= 0) return fail("scene needs RATE TICKS");
        } else if (cmd == "node") {
            if (!(words >> d.node >> d.frames) || d.frames < 1) return fail("node needs NAME FRAMES");
            std::getline(words, rest);
            if (!Trim(rest).empty()) d.parent = Trim(rest);
        } else if (cmd == "pos") {
            SKey k;
            if (!(words >> k.frame >> k.v.x >> k.v.y >> k.v.z)) return fail("pos needs FRAME X Y Z");
            if (!d.positions.empty() && k.frame <= d.positions.back().frame) return fail("pos keys in frame order");
            d.positions.push_back(k);
        } else if (cmd == "controller") {
            std::getline(words, rest);
            SController c;
            const size_t bar = rest.find('|');
            c.name = Trim(rest.substr(0, bar));
            if (bar != std::string::npos) {
                std::istringstream ends(rest.substr(bar + 1));
                ends >> c.before >> c.after;
            }
            if (c.name.empty()) return fail("controller needs a NAME");
            d.controllers.push_back(c);
        } else if (cmd == "key" || cmd == "vkey") {
            if (d.controllers.empty()) return fail(cmd + " before any controller");
            SController& c = d.controllers.back();
            SKey k;
            bool ok = cmd == "key" ? static_cast<bool>(words >> k.frame >> k.v.x)
                                   : static_cast<bool>(words >> k.frame >> k.v.x >> k.v.y >> k.v.z);
            if (!ok) return fail(cmd + " needs FRAME and its numbers");
            if (!c.keys.empty() && c.vector != (cmd == "vkey")) return fail("one kind of key per controller");
            c.vector = cmd == "vkey";
            c.keys.push_back(k);
        } else {
            return fail("unknown statement " + cmd);
        }
    }
    if (d.node.empty()) {
        error = "no node";
        return false;
    }
    return true;
}

// The position of a sample: linear between the keys around it, the end keys held outside.
Vec3f PositionAt(const std::vector<SKey>& keys, int frame) {
    if (keys.empty()) return {0, 0, 0};
    if (frame <= keys.front().frame) return keys.front().v;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (frame > keys[i].frame) continue;
        const float t = static_cast<float>(frame - keys[i - 1].frame) /
                        static_cast<float>(keys[i].frame - keys[i - 1].frame);
        return keys[i - 1].v + (keys[i].v - keys[i - 1].v) * t;
    }
    return keys.back().v;
}

std::string Num(float f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
    return buf;
}

// The file stores rows X, Y, Z and the translation with y and z swapped.
std::string Xml(const SDescription& d) {
    std::ostringstream o;
    o << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<MaxAnimation>\n  <SceneInfo frameRate=\"" << d.rate
      << "\" ticksPerFrame=\"" << d.ticks << "\"/>\n  <Node name=\"" << d.node << "\" parentNode=\"" << d.parent
      << "\">\n    <Samples count=\"" << d.frames << "\">\n";
    for (int f = 0; f < d.frames; ++f) {
        const Vec3f p = PositionAt(d.positions, f);
        o << "      <S v=\"1 0 0 0 1 0 0 0 1 " << Num(p.x) << ' ' << Num(p.z) << ' ' << Num(p.y) << "\"/>\n";
    }
    o << "    </Samples>\n";
    for (const SController& c : d.controllers) {
        o << "    <Controller name=\"" << c.name << '"';
        if (!c.before.empty()) o << " outOfRangeBefore=\"" << c.before << '"';
        if (!c.after.empty()) o << " outOfRangeAfter=\"" << c.after << '"';
        o << ">\n      <Keys count=\"" << c.keys.size() << "\">\n";
        for (const SKey& k : c.keys) {
            o << "        <" << (c.vector ? "K" : "Key") << " t=\"" << k.frame * d.ticks << "\" v=\"";
            if (c.vector)
                o << Num(k.v.x) << ' ' << Num(k.v.z) << ' ' << Num(k.v.y);
            else
                o << Num(k.v.x);
            o << "\"/>\n";
        }
        o << "      </Keys>\n    </Controller>\n";
    }
    o << "  </Node>\n</MaxAnimation>\n";
    return o.str();
}

void PutI32(std::vector<uint8_t>& b, int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

void PutF32(std::vector<uint8_t>& b, float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    PutI32(b, static_cast<int32_t>(u));
}

void PutVec(std::vector<uint8_t>& b, const Vec3f& v) {
    PutF32(b, v.x);
    PutF32(b, v.y);
    PutF32(b, v.z);
}

// The cache layout that CMaxAnim::LoadAnimCache reads.
std::vector<uint8_t> Cache(const CMaxAnim& anim) {
    std::vector<uint8_t> b;
    const auto& frames = anim.GetFrames();
    PutI32(b, static_cast<int32_t>(frames.size()));
    PutI32(b, anim.GetFrameRate());
    PutI32(b, anim.GetTicksPerFrame());
    PutI32(b, anim.HasTextureOffset());
    PutF32(b, anim.GetDuration());
    for (const SMaxAnimFrame& f : frames) {
        PutVec(b, f.Position);
        PutVec(b, f.Direction);
        PutVec(b, f.Up);
        PutVec(b, f.Scale);
        PutF32(b, f.Alpha);
        PutI32(b, 0);
        PutF32(b, f.U);
        PutF32(b, f.V);
    }
    PutI32(b, 0); // no vertex keys: the tool has no model to check them against
    return b;
}

std::string NativePath(const std::wstring& dataPath) {
    std::string s = kvrcore::WideToUtf8(dataPath);
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

int Keys(const char* description, const char* output) {
    std::ifstream in(description);
    if (!in) {
        std::cerr << "kvranim: cannot read " << description << "\n";
        return 1;
    }
    SDescription d;
    std::string error;
    if (!Parse(in, d, error)) {
        std::cerr << "kvranim: " << description << ": " << error << "\n";
        return 1;
    }
    std::ofstream out(output, std::ios::binary);
    out << Xml(d);
    if (!out) {
        std::cerr << "kvranim: cannot write " << output << "\n";
        return 1;
    }
    return 0;
}

int WriteCache(const char* folder, const char* file, const char* node) {
    if (::chdir(folder) != 0) {
        std::cerr << "kvranim: no folder " << folder << "\n";
        return 1;
    }
    const std::wstring fileAnim = kvrcore::Utf8ToWide(file), nameAnim = kvrcore::Utf8ToWide(node);
    const std::string cache = NativePath(CMaxAnim::CacheName(fileAnim, nameAnim));
    std::remove(cache.c_str()); // the loader would take an old cache first
    CMaxAnim anim(nullptr);
    if (!anim.LoadAnimation(fileAnim, nameAnim) || anim.GetFrameCount() == 0 || anim.HasVertexKeys()) {
        std::cerr << "kvranim: " << file << " has no node " << node << " with frames (or has vertex keys)\n";
        return 1;
    }
    const std::vector<uint8_t> bytes = Cache(anim);
    std::ofstream out(cache, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::cerr << "kvranim: cannot write " << cache << "\n";
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "keys") == 0) return Keys(argv[2], argv[3]);
    if (argc == 5 && std::strcmp(argv[1], "cache") == 0) return WriteCache(argv[2], argv[3], argv[4]);
    std::cerr << "usage: kvranim keys description.txt output.xml\n"
                 "       kvranim cache folder FILE NODE\n";
    return 2;
}

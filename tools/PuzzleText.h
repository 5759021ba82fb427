#pragma once
// What the puzzle-scene generators (kvrpuzzles, kvrpuzzles2a/2b/2c) share: kvrmodel text of flat quads laid
// out in design pixels (1024 x 768, y down; scene x = px - 512, z = 384 - py) and the files it goes to.
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace puzzletext {

// One scene's model and pick-triangle descriptions, and an optional third file "<scene><extraName>.txt".
struct SOut {
    std::ostringstream models, triggers, extra;
    std::string extraName;
};

// The last part of the last model drawn with a painted texture (Data\Textures\<file>, alpha blended).
inline void Texture(std::ostringstream& out, const std::string& file) {
    out << "  texture Data\\Textures\\" << file << "\n  seting MT_TEXTURE_ALPHA_SMOOTH\n";
}

// A quad of w x h pixels centred on window point (cx, cy) at height y, placed at its centre (so that the
// object's position is where it is seen); no colour writes a trigger. Fine places keep two decimals.
inline void Quad(std::ostringstream& out, const std::string& name, double cx, double cy, double w, double h, double y,
                 const char* color, bool finePlace = false) {
    char line[240];
    if (finePlace)
        std::snprintf(line, sizeof line, "model %s\n  place %.2f %.1f %.2f\n  quad %.1f %.1f %.1f %.1f 0\n",
                      name.c_str(), cx - 512, y, 384 - cy, -w / 2, -h / 2, w / 2, h / 2);
    else
        std::snprintf(line, sizeof line, "model %s\n  place %.1f %.1f %.1f\n  quad %.1f %.1f %.1f %.1f 0\n",
                      name.c_str(), cx - 512, y, 384 - cy, -w / 2, -h / 2, w / 2, h / 2);
    out << line;
    if (color) out << "  color " << color << "\n";
}

// A quad as above that shows a painted picture (see Texture).
inline void PaintedQuad(std::ostringstream& out, const std::string& name, double cx, double cy, double w,
                        double h, double y, const std::string& file, bool finePlace = false) {
    Quad(out, name, cx, cy, w, h, y, "FFFFFFFF", finePlace);
    Texture(out, file);
}

inline std::string Name(const char* format, int a, int b = 0) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, a, b);
    return buf;
}

inline bool Write(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

struct SScene {
    const char* scene;
    void (*make)(SOut&);
};

// The generators' command line "<tool> output-folder": each scene's files written into the folder.
inline int WriteScenes(int argc, char** argv, const char* tool, const SScene* scenes, size_t count) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s output-folder\n", tool);
        return 2;
    }
    const std::string dir = argv[1];
    for (size_t i = 0; i < count; ++i) {
        const SScene& s = scenes[i];
        SOut o;
        o.models << "# Models of " << s.scene << " (made by " << tool << ").\n";
        o.triggers << "# Pick triangles of " << s.scene << " (made by " << tool << ").\n";
        s.make(o);
        bool ok = Write(dir + "/" + s.scene + ".txt", o.models.str()) &&
                  Write(dir + "/" + s.scene + "_triggers.txt", o.triggers.str());
        if (ok && !o.extraName.empty()) ok = Write(dir + "/" + s.scene + o.extraName + ".txt", o.extra.str());
        if (!ok) {
            std::fprintf(stderr, "%s: cannot write into %s\n", tool, dir.c_str());
            return 1;
        }
    }
    return 0;
}

} // namespace puzzletext

#pragma once
// Small golden images: a part of the frame averaged over 16 x 16 pixel blocks (RRGGBB), kept as text under
// tests/data and written again when KVR_UPDATE_GOLDEN is set.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace runtest {

// Blocks [bx0, bx0 + nx) x [by0, by0 + ny) of a frame w pixels wide, row by row.
inline std::vector<uint32_t> BlockAverages(const std::vector<uint32_t>& px, int w, int bx0, int by0, int nx,
                                           int ny) {
    std::vector<uint32_t> out;
    for (int by = by0; by < by0 + ny; ++by)
        for (int bx = bx0; bx < bx0 + nx; ++bx) {
            int r = 0, g = 0, b = 0;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    const uint32_t c = px[static_cast<size_t>((by * 16 + y) * w + bx * 16 + x)];
                    r += (c >> 16) & 0xFF;
                    g += (c >> 8) & 0xFF;
                    b += c & 0xFF;
                }
            out.push_back(static_cast<uint32_t>((r / 256) << 16 | (g / 256) << 8 | (b / 256)));
        }
    return out;
}

inline bool NearColor(uint32_t a, uint32_t b, int tolerance) {
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) >
            tolerance)
            return false;
    return true;
}

// The golden blocks of a file ('#' starts a comment line); with KVR_UPDATE_GOLDEN the file is first written
// from the given blocks (perRow to a line, under the heading).
inline std::vector<uint32_t> GoldenBlocks(const std::string& file, const std::vector<uint32_t>& blocks,
                                          int perRow, const char* heading) {
    if (std::getenv("KVR_UPDATE_GOLDEN")) {
        std::ofstream f(file);
        f << "# " << heading << "\n";
        for (size_t i = 0; i < blocks.size(); ++i) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "%06X", blocks[i]);
            f << buf << ((i + 1) % static_cast<size_t>(perRow) == 0 ? "\n" : " ");
        }
    }
    std::ifstream f(file);
    std::vector<uint32_t> want;
    std::string word;
    while (f >> word) {
        if (word == "#") {
            std::getline(f, word);
            continue;
        }
        want.push_back(static_cast<uint32_t>(std::strtoul(word.c_str(), nullptr, 16)));
    }
    return want;
}

// How many blocks differ from the golden ones by more than the tolerance in a channel; -1 when the sizes differ.
inline int CountOffBlocks(const std::vector<uint32_t>& blocks, const std::vector<uint32_t>& want,
                          int tolerance) {
    if (want.size() != blocks.size()) return -1;
    int off = 0;
    for (size_t i = 0; i < blocks.size(); ++i) off += NearColor(blocks[i], want[i], tolerance) ? 0 : 1;
    return off;
}

} // namespace runtest

#pragma once
// Small golden images: a drawn frame read back and averaged over square blocks of pixels (RRGGBB), compared
// block by block with a text file under tests/data/Interface; KVR_UPDATE_GOLDEN writes the files again.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "KVRCore/RenderSystem.h"

namespace goldentest {

// The average colour of each size x size block in [bx0, bx0 + nx) x [by0, by0 + ny) of a frame w pixels wide,
// row by row.
inline std::vector<uint32_t> BlockAverages(const std::vector<uint32_t>& px, int w, int size, int bx0, int by0, int nx,
                                           int ny) {
    std::vector<uint32_t> out;
    const int n = size * size;
    for (int by = by0; by < by0 + ny; ++by)
        for (int bx = bx0; bx < bx0 + nx; ++bx) {
            int r = 0, g = 0, b = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) {
                    const uint32_t c = px[static_cast<size_t>((by * size + y) * w + bx * size + x)];
                    r += (c >> 16) & 0xFF;
                    g += (c >> 8) & 0xFF;
                    b += c & 0xFF;
                }
            out.push_back(static_cast<uint32_t>((r / n) << 16 | (g / n) << 8 | (b / n)));
        }
    return out;
}

// The blocks of the 1024 x 768 frame over the rows from top, full width; empty when the frame cannot be read.
inline std::vector<uint32_t> BlockAverages(kvrcore::CRenderSystem* render, int top, int rows, int size) {
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    if (!render->ReadPixels(px, w, h) || w != 1024 || h != 768) return {};
    return BlockAverages(px, w, size, 0, top / size, w / size, rows / size);
}

inline bool Near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

// Compares the blocks with "tests/data/Interface/<name>.txt" (perLine values a line, after a "#" header line)
// and answers how many differ by more than the tolerance in a channel; a file of another size is a failure.
inline int CompareGolden(const std::string& name, const std::vector<uint32_t>& blocks, size_t perLine,
                         const std::string& header, int tolerance = 6) {
    const std::string golden = std::string(KVR_TEST_DATA_DIR) + "/Interface/" + name + ".txt";
    if (std::getenv("KVR_UPDATE_GOLDEN")) {
        std::ofstream f(golden);
        f << "# " << header << "\n";
        for (size_t i = 0; i < blocks.size(); ++i) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "%06X", blocks[i]);
            f << buf << ((i + 1) % perLine == 0 ? "\n" : " ");
        }
    }
    std::ifstream f(golden);
    std::vector<uint32_t> want;
    std::string word;
    while (f >> word) {
        if (word == "#") {
            std::getline(f, word);
            continue;
        }
        want.push_back(static_cast<uint32_t>(std::strtoul(word.c_str(), nullptr, 16)));
    }
    if (want.size() != blocks.size()) {
        ADD_FAILURE() << golden << ": " << want.size() << " blocks, the frame gave " << blocks.size();
        return static_cast<int>(blocks.size());
    }
    int off = 0;
    for (size_t i = 0; i < blocks.size(); ++i) off += Near(blocks[i], want[i], tolerance) ? 0 : 1;
    return off;
}

} // namespace goldentest

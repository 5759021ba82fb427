#pragma once
// Images and models of the shell tests, written in code into the in-memory files.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "KVRCore/ModelWriter.h"
#include "KVRCore/Texture.h"
#include "KVRFileSystem/FileSystem.h"

namespace shelltest {

// Uncompressed 32-bit TGA of one colour, top row first.
inline std::vector<uint8_t> SolidTga(int w, int h, uint32_t argb) {
    std::vector<uint8_t> b(18, 0);
    b[2] = 2;
    b[12] = static_cast<uint8_t>(w & 0xFF);
    b[13] = static_cast<uint8_t>(w >> 8);
    b[14] = static_cast<uint8_t>(h & 0xFF);
    b[15] = static_cast<uint8_t>(h >> 8);
    b[16] = 32;
    b[17] = 0x28;
    for (int i = 0; i < w * h; ++i)
        for (int s = 0; s < 32; s += 8) b.push_back(static_cast<uint8_t>(argb >> s));
    return b;
}

inline std::vector<uint8_t> SolidPng(int w, int h, uint32_t argb) {
    return kvrcore::EncodePng(w, h, std::vector<uint32_t>(static_cast<size_t>(w * h), argb));
}

inline void AddFile(const std::wstring& name, std::vector<uint8_t> bytes) {
    kvrfile::CFileSystem::Instance().AddMemoryFile(name, std::move(bytes));
}

// The project's render settings ("BaseSetings.xml" of the sample data) as an in-memory file.
inline void AddBaseSetings() {
    std::ifstream in(std::string(KVR_SOURCE_DIR) + "/data/BaseSetings.xml", std::ios::binary);
    kvrfile::CFileSystem::Instance().AddMemoryFile(
        L"BaseSetings.xml",
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

// A flat quad in design pixels (x right, y down) at a height, as a model part.
inline kvrcore::SModelPart ScreenQuad(float x0, float y0, float x1, float y1, float height, uint32_t color) {
    // Design pixels to the interface plane: centre (512, 384) is the origin, x right, z up.
    float ax = x0 - 512.0f, bx = x1 - 512.0f, az = 384.0f - y1, bz = 384.0f - y0;
    kvrcore::SModelPart p;
    p.color = color;
    const uint32_t w = 0xFFFFFFFF; // the material colour gives the colour
    p.vertices = {{ax, height, az, w, 0, 1}, {bx, height, bz, w, 1, 0}, {bx, height, az, w, 1, 1},
                  {ax, height, az, w, 0, 1}, {ax, height, bz, w, 0, 0}, {bx, height, bz, w, 1, 0}};
    return p;
}

inline kvrcore::SModelData Model(const std::wstring& name, kvrcore::SModelPart part,
                                 kvrmath::Mat4<float> placement = kvrmath::Mat4<float>::Identity()) {
    kvrcore::SModelData m;
    m.name = name;
    m.transform = placement;
    m.parts.push_back(std::move(part));
    return m;
}

inline bool AddModelFile(const std::wstring& name, std::vector<kvrcore::SModelData> models) {
    kvrcore::SModelFileData file;
    file.fileName = name;
    file.models = std::move(models);
    std::vector<uint8_t> bytes;
    if (!kvrcore::WriteModelFile(file, bytes)) return false;
    kvrcore::ClearModelFileCache();
    kvrfile::CFileSystem::Instance().AddMemoryFile(name, std::move(bytes));
    return true;
}

} // namespace shelltest

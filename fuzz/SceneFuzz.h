#pragma once
// Shared set-up of the scene fuzz targets: a game core and a small model and trigger file in memory.
#include <string>
#include <vector>

#include "KVRCore/ModelWriter.h"
#include "KVRFileSystem/FileSystem.h"
#include "KVRGame/GameCore.h"
#include "Profiles/PlayerProfile.h"

namespace scenefuzz {

inline kvrcore::SModelData Square(const wchar_t* name, float x) {
    kvrcore::SModelData m;
    m.name = name;
    m.transform = kvrmath::Mat4<float>::Translation(x, 0, 0);
    kvrcore::SModelPart p;
    for (auto [vx, vz] : {std::pair{-5.f, -5.f}, {5.f, -5.f}, {5.f, 5.f}, {-5.f, -5.f}, {5.f, 5.f}, {-5.f, 5.f}})
        p.vertices.push_back({vx, 0.0f, vz, 0xFFFFFFFF, 0.0f, 0.0f});
    m.parts.push_back(p);
    return m;
}

inline void AddModels(const wchar_t* file, std::vector<const wchar_t*> names) {
    kvrcore::SModelFileData data;
    data.fileName = file;
    float x = 0;
    for (const wchar_t* n : names) data.models.push_back(Square(n, x += 20));
    std::vector<uint8_t> bytes;
    if (kvrcore::WriteModelFile(data, bytes))
        kvrfile::CFileSystem::Instance().AddMemoryFile(file, std::move(bytes));
}

// The core, with "F.KVRM" (models A, B, C, D) and "F.KVRT" (triggers TA, TB) in memory.
inline kvrgame::CGameCore* Core() {
    static kvrgame::CGameCore* core = [] {
        AddModels(L"F.KVRM", {L"A", L"B", L"C", L"D"});
        AddModels(L"F.KVRT", {L"TA", L"TB"});
        return new kvrgame::CGameCore();
    }();
    return core;
}

// A logic file over "F.KVRM"/"F.KVRT" with the entries A (trigger TA), B, C (trigger TB) and D, and the given
// Info contents.
inline void AddLogic(const wchar_t* file, const std::string& info = "") {
    kvrfile::CFileSystem::Instance().AddMemoryFile(
        file, std::string("<Level FileRender=\"F.KVRM\" FileTriangle=\"F.KVRT\"><RenderObject>"
                          "<Object NameModel=\"A\" TriangleModel=\"TA\"/><Object NameModel=\"B\"/>"
                          "<Object NameModel=\"C\" TriangleModel=\"TB\"/><Object NameModel=\"D\"/>"
                          "</RenderObject><Info>") +
                  info + "</Info></Level>");
}

} // namespace scenefuzz

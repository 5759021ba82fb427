#pragma once
// Models for the light, lightning and water-surface effects under fuzzing: "L" a quad spread in z (its stored
// placement lifted), "LQ" a textured quad, and in "fx.KVRP" the points "PQ" (the name the glints' "P" default
// gives "LQ") and "P4".
#include "EffectFuzzEnv.h"

namespace fuzzfx {

inline void AddLightModels() {
    static bool done = [] {
        kvrcore::SModelFileData file;
        kvrcore::SModelData strip;
        strip.name = L"L";
        strip.transform = kvrcore::Mat4f::Translation(0, 2, 0);
        strip.parts.push_back(kvrcore::MakeQuadPart(-1, -3, 1, 0, 0));
        strip.parts.push_back(kvrcore::MakeQuadPart(-1, -6, 1, -3, 0));
        file.models.push_back(strip);
        kvrcore::SModelData quad;
        quad.name = L"LQ";
        quad.parts.push_back(kvrcore::MakeQuadPart(-1, -1, 1, 1, 0));
        quad.parts[0].texture[0] = L"T01.png";
        file.models.push_back(quad);
        std::vector<uint8_t> bytes;
        kvrcore::WriteModelFile(file, bytes);
        auto& fs = kvrfile::CFileSystem::Instance();
        fs.AddMemoryFile(L"light.KVRM", std::move(bytes));
        kvrcore::SModelFileData points;
        for (const wchar_t* name : {L"PQ", L"P4"}) {
            kvrcore::SModelData m;
            m.name = name;
            kvrcore::SModelPart p;
            p.points = true;
            for (int i = 0; i < (name[1] == L'4' ? 4 : 9); ++i)
                p.vertices.push_back({static_cast<float>(i), static_cast<float>(i % 3), 1.0f, 0xFFFFFFFF, 0, 0});
            m.parts.push_back(p);
            points.models.push_back(m);
        }
        std::vector<uint8_t> pointBytes;
        kvrcore::WriteModelFile(points, pointBytes);
        fs.AddMemoryFile(L"fx.KVRP", std::vector<uint8_t>(pointBytes));
        fs.AddMemoryFile(L"light.KVRP", std::move(pointBytes));
        return true;
    }();
    (void)done;
}

} // namespace fuzzfx

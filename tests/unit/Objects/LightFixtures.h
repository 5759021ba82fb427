/*
 * Builds small models, textures and point lists in code and registers them under file names, so
 * the light effect tests have a known scene to load. The two model builders return plain data;
 * AddLightScene collects that data, hands it over under the model and point file names and reports
 * whether both were accepted. A separate helper searches captured log records by mark and
 * beginning.
 */
#pragma once
// Model and point files for the light, lightning and water-surface effects: "light.KVRM" with its point file
// "light.KVRP" (the name the "P" defaults give).
#include "KVRCore/Helpers.h"
#include "ObjectsEnv.h"

namespace fxtest {

inline constexpr const wchar_t* kLight = L"light.KVRM";

// A flat strip along z from 0 to -depth in rows of two triangles (six vertices each), x from -1 to 1.
inline kvrcore::SModelData StripModel(const std::wstring& name, int rows, float depth) {
    kvrcore::SModelData m;
    m.name = name;
    kvrcore::SModelPart part;
    for (int r = 0; r < rows; ++r) {
        // With 4 rows and depth 10, row 1 runs from z -2.5 to -5; a row's z1 is computed like the
        // next row's z0, so neighbours meet without a gap.
        const float z0 = -depth * static_cast<float>(r) / static_cast<float>(rows);
        const float z1 = -depth * static_cast<float>(r + 1) / static_cast<float>(rows);
        for (const auto& [x, z] : {std::pair{-1.0f, z0}, {1.0f, z0}, {1.0f, z1}, {-1.0f, z0}, {1.0f, z1}, {-1.0f, z1}})
            part.vertices.push_back({x, 0.0f, z, 0xFFFFFFFF, 0, 0});
    }
    m.parts.push_back(part);
    return m;
}

inline kvrcore::SModelData PointModel(const std::wstring& name, const std::vector<Vec3f>& points) {
    kvrcore::SModelData m;
    m.name = name;
    kvrcore::SModelPart p;
    p.points = true;
    for (const Vec3f& v : points) p.vertices.push_back({v.x, v.y, v.z, 0xFFFFFFFF, 0, 0});
    m.parts.push_back(p);
    return m;
}

// A message of that mark starting with the text.
inline bool HasLogStart(const kvrcore::CDebugCapture& log, const std::wstring& start, kvrcore::EDebugMark mark) {
    for (const auto& r : log.Records())
        if (r.mark == mark && r.text.starts_with(start)) return true;
    return false;
}

inline bool AddLightScene() {
    std::vector<kvrcore::SModelData> models;
    models.push_back(QuadModel(L"Glint", -1, -1, 1, 1, Mat4f::Translation(0, 7, 0)));
    for (const wchar_t* name : {L"Spark1", L"Spark2", L"Glow", L"Glow2", L"Flash1", L"Flash2", L"Flash3", L"Lamp"})
        models.push_back(QuadModel(name, -1, -1, 1, 1));
    kvrcore::SModelData ray = QuadModel(L"Ray", -1, -1, 1, 1, Mat4f::Translation(5, 0, 0), 0x80FFFFFF);
    // The ray carries half alpha twice, in the vertex colour (0x80 of 0xFF) and in the material.
    ray.parts[0].material.Diffuse.a = 0.5f;
    models.push_back(ray);
    models.push_back(QuadModel(L"Bliki", -1, -2, 1, 2, Mat4f::Identity(), 0xFFFFFFFF, L"Data\\Textures\\glint.png"));
    models.push_back(StripModel(L"Refl", 4, 10.0f));
    // Depth 0 puts all six vertices at z 0, which leaves a strip without area.
    models.push_back(StripModel(L"Flat", 1, 0.0f));
    models.push_back(QuadModel(L"Water", -4, -4, 4, 4, Mat4f::Translation(0, 0, 3), 0xFFFFFFFF,
                               L"Data\\Textures\\glint.png"));
    if (!AddModels(kLight, std::move(models))) return false;
    AddTexture(L"Data\\Textures\\glint.png", 0xFFFFFFFF);
    AddTexture(L"Data\\Textures\\dust.png", 0x80FFFFFF);
    std::vector<Vec3f> fifteen, level;
    for (int i = 0; i < 15; ++i) fifteen.push_back({static_cast<float>(i), static_cast<float>(i), 0});
    for (int i = 0; i < 4; ++i) level.push_back({static_cast<float>(i), 3, 2});
    // The fifteen points climb by 1 in x and y, the level ones stay at height 3, and in Four the
    // second point stands out at height 9.
    return AddModels(L"light.KVRP", {PointModel(L"Pliki", fifteen), PointModel(L"Level", level),
                                     PointModel(L"Four", {{1, 0, 2}, {3, 9, 4}, {5, 0, 6}, {7, 0, 8}})});
}

} // namespace fxtest

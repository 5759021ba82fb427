#pragma once
// The light rays puzzle: three figures turn about one centre, each an angel with a ray and a heart that
// another figure's ray must reach. The player drags a figure by its angel or heart; when, at a release, every
// ray reaches its own heart with no other angel or heart in its way, "winMG10" runs one second later.
#include <cstdint>

#include "Levels/BaseLevel.h"

namespace kvrgame {
class CStaticObject3D;
class CTriangleObject3D;
} // namespace kvrgame

class CLevel_34_MG10 : public CBaseLevel {
public:
    static constexpr int kFigures = 3;
    static constexpr float kWinDelay = 1.0f;
    // Samples along a ray: from kFirstSample in steps of kSampleStep below the ray's limit.
    static constexpr float kFirstSample = 20.0f;
    static constexpr float kSampleStep = 6.0f;
    static constexpr float kRayLimit[kFigures] = {400.0f, 210.0f, 300.0f};
    // The heart record that ray i must reach.
    static constexpr int kTarget[kFigures] = {1, 2, 0};
    // The number in the names of heart record i.
    static constexpr int kHeartNumber[kFigures] = {3, 1, 2};
    static constexpr float kHeartOffset[kFigures] = {-2.3f, -2.2f, -1.9f};

    struct SFigure {
        kvrgame::CBaseGeometryObject* angel = nullptr;
        kvrgame::CStaticObject3D* ray = nullptr;
        kvrgame::CTriangleObject3D* angelTriangle = nullptr;
        float rayBaseAngle = 0.0f;
        float rayLength = 0.0f;
        float grabAngle = 0.0f;
        float angle = 0.0f;
    };
    struct SHeart {
        kvrgame::CBaseGeometryObject* heart = nullptr;
        kvrgame::CTriangleObject3D* triangle = nullptr;
        float distance = 0.0f;
        float offset = 0.0f;
    };

    explicit CLevel_34_MG10(kvrgame::CGameCore* core);
    ~CLevel_34_MG10() override;

    int OnActionEvent(const wchar_t* event, int phase) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;
    void UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) override;

    void ResetFigures();
    void PlaceFigures();
    // Tests every existing ray; with commit, a clear board becomes solved.
    void CheckRays(bool commit);
    // Figure i's angle, following the cursor while it is dragged.
    float FigureAngle(int i) const;

    uint8_t solved = 0;
    float solvedTime = 0.0f;
    uint8_t active = 0;
    uint8_t blocked[kFigures] = {};
    float cursorAngle = 0.0f;
    uint8_t dragging = 0;
    int dragged = -1;
    Vec3f centre{0.0f, 0.0f, 0.0f};
    SFigure figures[kFigures];
    SHeart hearts[kFigures];
};

#pragma once
// The orrery puzzle: five planets on orbits about one centre and four gears. A click picks a planet up and
// couples a fixed set of planets to it; they turn with the carried planet as it follows the cursor round its
// orbit, and each of the first four planets turns its gear. Putting a planet down with all five at their zero
// angle runs "a_end_mini_solnce".
#include <cstdint>
#include <string>

#include "Levels/BaseLevel.h"

namespace kvrgame {
class CTriangleObject3D;
}

class CLevel_2_MG01 : public CBaseLevel {
public:
    static constexpr int kPlanets = 5;
    static constexpr int kGears = 4;
    static constexpr float kRadius[kPlanets] = {71.0f, 125.0f, 183.0f, 238.0f, 284.0f};
    // The planets (by index) whose coupling flag a click on planet k toggles.
    static constexpr bool kCoupling[kPlanets][kPlanets] = {{true, false, false, false, true},
                                                           {true, true, true, true, true},
                                                           {true, false, true, false, true},
                                                           {true, false, true, true, true},
                                                           {false, false, false, false, true}};
    static inline const Vec3f kCentre{-5.0f, 0.0f, 62.0f};

    struct SGear {
        std::wstring name;
        float angle = 0.0f;
    };
    struct SPlanet {
        Vec3f direction{0.0f, 0.0f, 0.0f};
        int held = 0;
        int coupled = 0;
        int drawn = 0;
        float angle = 0.0f;
        float previousOffset = 0.0f;
        float currentOffset = 0.0f;
        std::wstring name;
        kvrgame::CTriangleObject3D* triangle = nullptr;
        float radius = 0.0f;
    };

    explicit CLevel_2_MG01(kvrgame::CGameCore* core);
    ~CLevel_2_MG01() override;

    int Init(CBaseEpisod* owner, CBaseBack* parent) override;
    int OnActionEvent(const wchar_t* event, int phase) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;
    void UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) override;

    // Snaps every aligned planet to 0 (with its sound and glint event); true when all five are aligned.
    bool LockAlignedPlanets();
    // Toggles the coupling row of planet k (0-based).
    void ToggleCoupling(int k);

    // ---- board
    Vec3f grab{0.0f, 0.0f, 0.0f};
    int active = 0;
    int solved = 0;
    float angleStep = 0.0f;
    SGear gears[kGears];
    SPlanet planets[kPlanets];

private:
    void FindTriangles();
    void ClickPlanet(int k, Vec3f& p, kvrgame::CMouseCursor* cursor);
    static void DrawModel(kvrgame::CBaseGeometryObject* object);
};

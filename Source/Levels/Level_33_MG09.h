#pragma once
// The rings puzzle: two concentric rings of twelve chips and two side places that park two chips each. A
// drag turns a ring (it settles on one of twelve positions); a click or an outward pull on the chip next to a
// side place parks it there, and a click on the place sends its last parked chip back. With every chip in its
// own slot the rings light up, the bolts slide apart and "winMG09" fires 7 s later.
#include <cstdint>

#include "Levels/BaseLevel.h"

namespace kvrgame {
class CTriangleObject3D;
}

class CLevel_33_MG09 : public CBaseLevel {
public:
    static constexpr int kSlots = 12;
    static constexpr int kChips = 2 * kSlots;
    static constexpr int kGlowLights = 36;
    static constexpr float kStep = 0.5235988f;
    static constexpr float kMoveTime = 0.2f;
    static constexpr float kWinMark = 1.4f;

    struct SRing {
        int slots[kSlots] = {};
        float reference = 0.0f;
        kvrgame::CTriangleObject3D* triangle = nullptr;
    };
    struct SChip {
        int ring = 0;
        int step = 0;
        kvrgame::CBaseGeometryObject* object = nullptr;
    };
    struct SPlace {
        Vec3f a{0.0f, 0.0f, 0.0f};
        Vec3f b{0.0f, 0.0f, 0.0f};
        int spots[2] = {-1, -1};
        kvrgame::CTriangleObject3D* placeTriangle = nullptr;
        kvrgame::CTriangleObject3D* chipTriangle[2] = {};
        int slot = 0;
    };

    explicit CLevel_33_MG09(kvrgame::CGameCore* core);
    ~CLevel_33_MG09() override;

    int OnActionEvent(const wchar_t* event, int phase) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;
    void UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) override;

    void ResetBoard();
    void RotateRingSlots(int ring, int n);
    bool MoveChipOut(int place, bool commit);
    bool MoveChipIn(int place, bool start);
    void CheckSolved();
    static float GlowCurve(float x);
    // The whole steps that a ring released at angle E settles by, and its from and to offsets.
    static int SettleSteps(float reference, float e, float& from, float& to);
    // Every chip home with step 0, the places empty.
    void SetSolvedLayout();

    // ---- board
    kvrgame::CBaseGeometryObject* ringLight[4] = {};
    kvrgame::CBaseGeometryObject* symbols = nullptr;
    kvrgame::CBaseGeometryObject* overlayGlow = nullptr;
    kvrgame::CBaseGeometryObject* leftBolt = nullptr;
    kvrgame::CBaseGeometryObject* rightBolt = nullptr;
    Vec3f leftHome{0.0f, -1.0f, 0.0f};
    Vec3f rightHome{0.0f, 0.0f, 0.0f};
    Vec3f centre{1.0f, 1.0f, 1.0f};
    SRing rings[2];
    SChip chips[kChips];
    kvrgame::CBaseGeometryObject* glowLight[kGlowLights] = {};
    SPlace places[2];
    uint8_t active = 0;
    uint8_t won = 0;
    float winTimer = 0.0f;
    float glowTimer = 0.0f;
    float snapProgress = 1.0f;
    float snapSpeed = 0.0f;
    float snapFrom = 0.0f, snapTo = 0.0f;
    int snapRing = -1;
    int movingPlace = -1, movingSpot = -1;
    float moveOut = 1.0f, moveIn = 1.0f;
    uint8_t dragging = 0;
    int grabIndex = -1;
    int turningRing = -1;
    int grabPlace = -1;
    Vec3f last{0.0f, 0.0f, 0.0f};

private:
    void SetUp();
    void Press(const Vec3f& p);
    void Drag(const Vec3f& p);
    void LetGo(const Vec3f& p);
    void Advance(float dt);
    void RunWin(float dt);
    void DrawChips();
    void DrawWinLights();
    float AngleOf(const Vec3f& p) const;
};

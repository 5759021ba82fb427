#pragma once
// A balance beam with a bowl at each end: pebbles go from their shelves into their bowls and back along an
// arc, the beam tilts towards the heavier side as a damped spring, and a beam at rest over equal sides wins.
// The puzzle draws the whole balance itself in place of the entry "S_back".
#include "Levels/BaseLevel.h"

namespace kvrgame {
class CTriangleObject3D;
} // namespace kvrgame

class CLevel_16_MG06 : public CBaseLevel {
public:
    static constexpr int kPebbles = 12;
    static constexpr int kHangings = 4;

    struct SPebble {
        // 10 absent, -1 just put into the bowl, 0 on the shelf, 1 moving to the bowl, 2 in the bowl,
        // 3 moving to the shelf
        int state = 10;
        int black = 0;
        kvrgame::CBaseGeometryObject* shelfObject = nullptr;
        kvrgame::CBaseGeometryObject* bowlObject = nullptr;
        kvrgame::CBaseGeometryObject* shelfSelection = nullptr;
        kvrgame::CBaseGeometryObject* bowlSelection = nullptr;
        kvrgame::CTriangleObject3D* shelfTriangle = nullptr;
        kvrgame::CTriangleObject3D* bowlTriangle = nullptr;
        int hover = 0;
        Vec3f bowlOffset{0.0f, 0.0f, 0.0f};
        Vec3f moving{0.0f, 0.0f, 0.0f};
        float progress = 0.0f;
        float weight = 0.0f;
    };

    explicit CLevel_16_MG06(kvrgame::CGameCore* core);
    ~CLevel_16_MG06() override;

    int OnActionEvent(const wchar_t* event, int phase) override;
    void UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) override;
    long UpdateSceneObjects(float dt, kvrgame::CMouseCursor* cursor) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;
    bool OnGameEvent(const wchar_t* item, const Vec3f& position) override;

    // One step of the balance: beam and bowls, hover and clicks, moves, weights, the spring and the win.
    void UpdateGame(float dt, kvrgame::CMouseCursor* cursor);
    void RenderBalance();
    // The target angle for these side weights.
    static float TargetAngle(float leftWeight, float rightWeight);

    // ---- board (read by the tests)
    kvrgame::CBaseGeometryObject* back = nullptr;
    kvrgame::CBaseGeometryObject* beam = nullptr;
    kvrgame::CBaseGeometryObject* centre = nullptr;
    kvrgame::CBaseGeometryObject* rightBowl = nullptr;
    kvrgame::CBaseGeometryObject* leftBowl = nullptr;
    Vec3f rightOffset{0.0f, 0.0f, 0.0f};
    Vec3f leftOffset{0.0f, 0.0f, 0.0f};
    int pebbleCount = kPebbles;
    // "mebel_1" ... "mebel_4"; 1 and 3 follow the left bowl, 2 and 4 the right.
    kvrgame::CBaseGeometryObject* hangings[kHangings] = {};
    Vec3f hangingOffsets[kHangings] = {};
    float angle = 0.0f;
    float velocity = 0.0f;
    float target = 0.0f;
    float settleTimer = 0.0f;
    float leftWeight = 0.0f;
    float rightWeight = 0.0f;
    int won = 0;
    SPebble pebbles[kPebbles];

private:
    void FindObjects();
    void PutOutOfPlay();
};

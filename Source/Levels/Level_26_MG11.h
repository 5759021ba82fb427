#pragma once
// The gear discs puzzle: a centre disc overlaps four outer discs; sixteen pieces sit in four places on each
// outer disc, the place nearest the centre shared with the centre disc. Dragging about a disc's centre turns
// it; every quarter turn moves its pieces one place on. The board starts as one hundred random quarter turns
// of the solved layout; the solved board runs "winMG11" one second later.
#include <cstdint>
#include <vector>

#include "Levels/BaseLevel.h"

namespace kvrgame {
class CStaticObject3D;
class CTriangleObject3D;
} // namespace kvrgame

class CLevel_26_MG11 : public CBaseLevel {
public:
    static constexpr int kDiscs = 5;
    static constexpr int kPlaces = 4;
    static constexpr int kPieces = 16;
    static constexpr int kGears = 8;
    static constexpr int kScrambleTurns = 100;
    static constexpr float kWinDelay = 1.0f;
    // Disc numbers in record order: the centre, then the outer discs.
    static constexpr int kDiscNumber[kDiscs] = {0, 1, 2, 4, 3};
    // The angle of place 0 of each record, in units of pi.
    static constexpr float kBaseAngle[kDiscs] = {0.75f, -0.25f, -0.75f, 0.75f, 0.25f};

    struct SDisc {
        int piece[kPlaces] = {0, 0, 0, 0};
        Vec3f centre{0.0f, 0.0f, 0.0f};
        float radius = 0.0f;
        int turn = 0;
        kvrgame::CTriangleObject3D* triangle = nullptr;
        std::vector<kvrgame::CBaseGeometryObject*> turning;
        kvrgame::CBaseGeometryObject* finalLight = nullptr;
    };

    explicit CLevel_26_MG11(kvrgame::CGameCore* core);
    ~CLevel_26_MG11() override;

    int OnActionEvent(const wchar_t* event, int phase) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;
    void UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) override;

    void ResetDiscs();
    void TurnDisc(int disc, int count);
    void CheckSolved();
    // The solved layout without the scramble.
    void SetSolvedLayout();

    // ---- board
    SDisc discs[kDiscs];
    int orientation[kPieces] = {};
    kvrgame::CBaseGeometryObject* pieceObject[kPieces] = {};
    // The gears of the outer records 1 to 4.
    kvrgame::CBaseGeometryObject* gear[kDiscs - 1][kGears] = {};
    kvrgame::CStaticObject3D* overlay = nullptr;
    int selected = -1;
    // The drag offset in quarters of pi.
    float offset = 0.0f;
    float snapSpeed = 0.0f;
    float dragStartAngle = 0.0f;
    Vec3f lastPoint{0.0f, 0.0f, 0.0f};
    uint8_t dragging = 0;
    uint8_t snapping = 0;
    uint8_t solved = 0;
    uint8_t active = 0;
    float winTimer = 0.0f;

private:
    void SetUp();
    void PickDisc(const Vec3f& p);
    float AngleAbout(int disc, const Vec3f& p) const;
    void TurnGears(int disc, float amount);
    void PlacePiece(int disc, int place, float turnOffset);
};

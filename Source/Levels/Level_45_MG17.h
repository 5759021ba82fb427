#pragma once
// The wiring puzzle: eleven clamps stand in a 4 x 4 grid of terminals, joined by seventeen wires. A click
// pulls a clamp out, a second click inserts it into a free terminal close by, and the wires follow. A wire
// that crosses another, runs over a clamp or lies on another wire is bad (drawn red). No bad wire and no
// clamp out runs "a_b45mg17_complete" once and closes the input. A reset button puts every clamp back; the
// skip replays a fixed solution by moving the cursor and clicking through a move queue.
#include <cstdint>

#include "Levels/BaseLevel.h"
#include "Levels/PuzzleGuiFile.h"
#include "Objects/MoveQueue.h"

namespace kvrgame {
class CStaticObject3D;
class CTriangleObject3D;
} // namespace kvrgame

class CLevel_45_MG17 : public CBaseLevel {
public:
    static constexpr int kTerminals = 16;
    static constexpr int kClamps = 11;
    static constexpr int kWires = 17;
    static constexpr int kScriptPoints = 29;
    static constexpr float kOccupiedRadius = 5.0f;
    static constexpr float kInsertRadius = 40.0f;
    static constexpr float kMinX = -260.0f, kMaxX = 260.0f, kMinZ = -230.0f, kMaxZ = 290.0f;
    static constexpr float kGlideRate = 16.0f;
    static constexpr float kSpinRate = 32.0f;
    static constexpr float kLiftRate = 64.0f;
    static constexpr float kLiftHeight = 10.0f;
    static constexpr int kStartTerminal[kClamps] = {6, 5, 2, 8, 7, 9, 15, 11, 14, 12, 10};
    static constexpr int kWireEnds[kWires][2] = {{0, 1}, {0, 2}, {0, 3}, {3, 2}, {2, 1}, {3, 6},
                                                 {1, 6}, {1, 9}, {7, 6}, {7, 10}, {4, 8}, {8, 9},
                                                 {9, 10}, {4, 5}, {5, 9}, {1, 4}, {6, 10}};
    // The skip's cursor points (x, z); each is followed by a click.
    static constexpr float kScript[kScriptPoints][2] = {
        {453, 289},  {-91, 113},  {-240, -207}, {-249, 109}, {-241, -53}, {88, -216}, {-230, 105}, {-247, -51},
        {-68, 108},  {-85, -54},  {-230, 278},  {-77, 103},  {-65, -63},  {-252, 280}, {-85, 110}, {-249, 107},
        {-75, -214}, {250, 282},  {91, -209},   {81, -54},   {250, 278},  {242, -223}, {250, -57}, {79, 112},
        {259, -222}, {82, 284},   {87, -52},    {247, 117},  {79, 113}};

    struct STerminal {
        Vec3f position{0.0f, 0.0f, 0.0f};
        int32_t occupied = 0;
    };
    struct SClamp {
        kvrgame::CStaticObject3D* object = nullptr;
        kvrgame::CStaticObject3D* shadow = nullptr;
        kvrgame::CTriangleObject3D* triangle = nullptr;
        Vec3f start{0.0f, 0.0f, 0.0f};
        Vec3f glideFrom{0.0f, 0.0f, 0.0f};
        Vec3f position{0.0f, 0.0f, 0.0f};
        Vec3f glideTo{0.0f, 0.0f, 0.0f};
        int32_t lifted = 0;
        int32_t hovered = 0;
        float glide = 0.0f;
        float lift = 0.0f;
        float spin = 0.0f;
    };
    struct SWire {
        kvrgame::CStaticObject3D* object = nullptr;
        Vec3f start{0.0f, 0.0f, 0.0f};
        Vec3f direction{0.0f, 0.0f, 0.0f};
        int32_t bad = 0;
        float length = 0.0f;
        int endA = 0, endB = 0;
    };

    explicit CLevel_45_MG17(kvrgame::CGameCore* core);
    ~CLevel_45_MG17() override;

    int Init(CBaseEpisod* owner, CBaseBack* parent) override;
    int OnActionEvent(const wchar_t* event, int phase) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;
    void UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) override;

    void BuildGrid(int rows, int columns, float firstX, float firstZ, float spacing);
    void ResetWiring();
    // Takes the clamp under the cursor, or inserts the carried one into the first free terminal close by.
    void HandleClampInput();
    // True when P lies strictly inside segment A-B (x-z, bounds 0.01 and 0.99 of its length).
    static bool PointOnSegment(const Vec3f& p, const Vec3f& a, const Vec3f& b);
    // True when the segments cross inside both (x-z); parallel segments never cross, shared ends do not.
    static bool SegmentsCross(const Vec3f& p1, const Vec3f& p2, const Vec3f& q1, const Vec3f& q2);

    // ---- board
    kvrgame::CBaseGeometryObject* board = nullptr;
    Vec3f cursorPoint{0.0f, 0.0f, 0.0f};
    Vec3f grab{0.0f, 0.0f, 0.0f};
    // A clamp is carried, or the input is closed after completion.
    int32_t holding = 0;
    STerminal terminals[kTerminals];
    SClamp clamps[kClamps];
    SWire wires[kWires];
    SWire shadows[kWires];
    puzzle::GuiButtonPtr resetButton;
    CMoveQueue moves;
    int32_t complete = 0;

private:
    void CreateObjects();
    void DeleteObjects();
    void UpdateGeometry();
    void CheckWires();
    void DrawStrip(SWire& strip, float height);
    void DrawWire(SWire& wire, float height);
    void DrawClamp(SClamp& clamp, float height);
    void DrawClampShadow(SClamp& clamp, float height);
    bool Lifted(const SWire& wire) const { return clamps[wire.endA].lifted || clamps[wire.endB].lifted; }
};

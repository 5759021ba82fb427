// The light rays board: which rays reach their hearts and which are blocked, drags by a heart with the
// angle wrapped at the release, the win one second after the solving release, and the start a new entry
// gives back.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "KVRGame/StaticObject3D.h"
#include "Levels/Level_34_MG10.h"
#include "Levels/PuzzleKit.h"
#include "unit/Puzzles/PuzzleBoardFixture.h"

namespace {

using puzzletest::SPad;
using puzzletest::Vec3f;
using Rays = CLevel_34_MG10;
constexpr float kPi = std::numbers::pi_v<float>;
// Heart records' distances from the centre, and where they stand at angle 0 (polar angle -offset).
constexpr float kHeartDistance[3] = {250.0f, 330.0f, 160.0f};

Vec3f Polar(float r, float a) { return {r * std::cos(a), 0.0f, r * std::sin(a)}; }

class LightRays : public puzzletest::TBoardTest<Rays> {
protected:
    void SetUp() override {
        TBoardTest::SetUp();
        std::vector<SPad> pads;
        for (int i = 0; i < 3; ++i) {
            const int n = i + 1;
            // Angels and rays stand on the centre; angel triangles keep within radius 19 of it.
            pads.push_back({::puzzle::Numbered(L"angel_", n), ::puzzle::Numbered(L"T_angel_", n), 0.0f, 0.0f, 13.0f});
            pads.push_back({::puzzle::Numbered(L"lych_", n), L"", 0.0f, 0.0f, 4.0f});
            const Vec3f h = Polar(kHeartDistance[i], -Rays::kHeartOffset[i]);
            pads.push_back({::puzzle::Numbered(L"serdce_", Rays::kHeartNumber[i]),
                            ::puzzle::Numbered(L"T_serdce_", Rays::kHeartNumber[i]), h.x, h.z, 14.0f});
        }
        Build(L"Back_34_MG10", pads);
        Fire(L"a_back_start");
    }
    void SetAngles(float a0, float a1, float a2) {
        puzzle.figures[0].angle = a0;
        puzzle.figures[1].angle = a1;
        puzzle.figures[2].angle = a2;
        puzzle.PlaceFigures();
    }
    // Presses at the point of heart record h, moves at its distance to the polar angle, releases there.
    void DragHeart(int h, float to) {
        const Vec3f from = puzzle.hearts[h].heart->GetPosition3D();
        Frame(from.x, from.z);
        Frame(from.x, from.z, 1);
        const Vec3f p = Polar(kHeartDistance[h], to);
        Frame(p.x, p.z);
        Frame(p.x, p.z, 4);
    }
};

TEST_F(LightRays, StartReadsTheSceneAndPlacesTheHeartsByTheirOffsets) {
    EXPECT_EQ(puzzle.active, 1);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(puzzle.hearts[i].distance, kHeartDistance[i], 0.01f);
        EXPECT_EQ(puzzle.figures[i].angle, 0.0f);
        EXPECT_EQ(puzzle.figures[i].rayLength, 0.0f);
    }
    EXPECT_EQ(puzzle.solved, 0);
}

TEST_F(LightRays, RaysReachTheirTargetsOnlyWithNothingElseInTheWay) {
    struct SCase {
        const char* what;
        float a[3];
        float offset0;           // heart record 0's offset (0 puts it on ray 0's own line)
        bool solved;
        uint8_t blocked[3];
    };
    const SCase cases[] = {
        {"the solution", {0.0f, 2.173f, -2.265f}, -2.3f, true, {0, 0, 0}},
        {"start: every target missed, nothing blocked", {0.0f, 0.0f, 0.0f}, -2.3f, false, {0, 0, 0}},
        // Ray 0 would reach heart 1 but heart record 2 stands on it first.
        {"target plus another heart", {0.0f, 2.173f, 1.873f}, -2.3f, false, {1, 0, 0}},
        // Figure 0's own heart on its own ray does not block it (ray 2 misses it then).
        {"own heart", {0.0f, 2.173f, -2.265f}, 0.0f, false, {0, 0, 0}},
        {"just within the tolerance", {0.029f, 2.2f, -2.24f}, -2.3f, true, {0, 0, 0}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        puzzle.solved = 0;
        puzzle.hearts[0].offset = c.offset0;
        SetAngles(c.a[0], c.a[1], c.a[2]);
        puzzle.CheckRays(true);
        EXPECT_EQ(puzzle.solved, c.solved ? 1 : 0);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(puzzle.blocked[i], c.blocked[i]) << "ray " << i;
    }
}

TEST_F(LightRays, AMissingRayTakesNoPart) {
    // Heart record 2 turned off ray 1's line, away from ray 2: only ray 1 fails.
    puzzle.hearts[2].offset = 1.0f;
    SetAngles(0.0f, 2.173f, -2.265f);
    puzzle.CheckRays(true);
    EXPECT_EQ(puzzle.solved, 0);
    puzzle.figures[1].ray = nullptr;
    puzzle.CheckRays(true);
    EXPECT_EQ(puzzle.solved, 1);
}

TEST_F(LightRays, DraggedHeartsSolveOnceAndWrapTheirAngles) {
    // A release without a press on a figure changes nothing.
    Click(300.0f, -300.0f);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(puzzle.figures[i].angle, 0.0f);
    DragHeart(1, 0.027f);
    EXPECT_EQ(puzzle.dragged, -1);
    EXPECT_NEAR(puzzle.figures[1].angle, 2.173f, 0.01f);
    EXPECT_EQ(puzzle.solved, 0);
    DragHeart(2, -2.118f);
    // 1.9 + 2.118 is past pi: kept within -pi..pi.
    EXPECT_NEAR(puzzle.figures[2].angle, 4.018f - 2.0f * kPi, 0.01f);
    EXPECT_EQ(puzzle.solved, 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(puzzle.blocked[i], 0);
    Wait(0.95f);
    EXPECT_EQ(puzzle.Count(L"winMG10"), 0);
    Wait(0.1f);
    EXPECT_EQ(puzzle.Count(L"winMG10"), 1);
    // Solved: a press on a heart takes nothing, and the event stays single.
    const Vec3f h = puzzle.hearts[0].heart->GetPosition3D();
    Frame(h.x, h.z, 1);
    EXPECT_EQ(puzzle.dragged, -1);
    Frame(0.0f, -300.0f, 4);
    Wait(2.0f);
    EXPECT_EQ(puzzle.Count(L"winMG10"), 1);
    EXPECT_NEAR(puzzle.figures[2].angle, 4.018f - 2.0f * kPi, 0.01f);
}

TEST_F(LightRays, BlockedRaysDrawHalfTransparentAndANewEntryTurnsEverythingBack) {
    SetAngles(0.0f, 2.173f, 1.873f);
    Frame(300.0f, -300.0f);
    EXPECT_EQ(puzzle.blocked[0], 1);
    Draw(L"lych_03");
    EXPECT_FLOAT_EQ(puzzle.figures[0].ray->GetAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(puzzle.figures[1].ray->GetAlpha(), 1.0f);
    // The query phase never changes the board.
    puzzle.OnActionEvent(L"a_back_start", 1);
    EXPECT_EQ(puzzle.figures[2].angle, 1.873f);
    Fire(L"a_back_start");
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(puzzle.figures[i].angle, 0.0f);
        const Vec3f h = puzzle.hearts[i].heart->GetPosition3D();
        const Vec3f home = Polar(kHeartDistance[i], -Rays::kHeartOffset[i]);
        EXPECT_NEAR(h.x, home.x, 0.01f);
        EXPECT_NEAR(h.z, home.z, 0.01f);
    }
}

} // namespace

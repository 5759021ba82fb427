// The sliding stones board: which clicks slide what, the scripted solution against a model of the rules,
// arrivals and departures of the marked stones, the win one second after the last arrival, the key chord,
// and the grid without its cell objects.
#include <gtest/gtest.h>

#include <array>

#include "KVRCore/InputSystem.h"
#include "Levels/Level_11_MG13.h"
#include "unit/Puzzles/StoneRingBoard.h"
#include "unit/Puzzles/StoneRingRules.h"

namespace {

using puzzletest::SPad;
using Stones = CLevel_11_MG13;
using Sounds = std::set<std::wstring>;
using Grid = puzzletest::StoneGrid;
using puzzletest::Slid;

const wchar_t* const kNames[Stones::kTiles] = {L"kamen_8", L"kamen_7",  L"kamen_6",    L"kamen_5",
                                                L"kamen_4", L"kamen_3",  L"kamen_2",    L"kamen_1",
                                                L"G_kamen_01", L"G_kamen_02", L"G_kamen_03"};
// Cells 60 wide and 50 high; the grid's corner at (-90, -100).
constexpr float kW = 60.0f, kH = 50.0f, kX0 = -90.0f, kZ0 = -100.0f;
float CellX(int c) { return kX0 + kW * (static_cast<float>(c) + 0.5f); }
float CellZ(int r) { return kZ0 + kH * (static_cast<float>(r) + 0.5f); }

class SlidingStones : public puzzletest::TStoneRingTest<Stones> {
protected:
    void SetUp() override {
        TStoneRingTest::SetUp();
        Build(L"Back_11_MG13", Pads(true));
        Fire(L"a_back_start");
    }
    static std::vector<SPad> Pads(bool withCells) {
        std::vector<SPad> pads{{L"S_mebel_01", L"", 250.0f, 0.0f},
                               {L"zasov_01", L"", 200.0f, 100.0f},
                               {L"zasov_02", L"", 230.0f, 100.0f},
                               {L"zasov_03", L"", 260.0f, 100.0f}};
        for (int cell = 0; cell < Stones::kCells; ++cell) {
            const int t = Stones::kStartGrid[cell];
            if (t < 0) continue;
            pads.push_back({kNames[t], L"", CellX(cell / 4), CellZ(cell % 4), 20.0f});
            if (withCells || (t != 0 && t != 1 && t != 4))
                pads.push_back({std::wstring(L"ten_") + kNames[t], L"", CellX(cell / 4), CellZ(cell % 4), 22.0f});
        }
        return pads;
    }
    Grid Board() const {
        Grid g{};
        std::copy(std::begin(puzzle.grid), std::end(puzzle.grid), g.begin());
        return g;
    }
    // A click on a cell, then time for its slide.
    void ClickCell(int c, int r) {
        Click(CellX(c), CellZ(r));
        Wait(0.12f);
    }
};

TEST_F(SlidingStones, ClicksSlideTheTilesBetweenThemAndTheGap) {
    struct SCase {
        float x, z;
        bool slides;
        int start, end;  // cells
    };
    const SCase cases[] = {
        {CellX(1), CellZ(2), true, 1 * 4 + 2, 1 * 4 + 3},          // just below the gap
        {CellX(0), CellZ(3), true, 0 * 4 + 3, 1 * 4 + 3},          // beside it
        {CellX(1), CellZ(0), true, 1 * 4 + 0, 1 * 4 + 3},          // three cells away: three tiles
        {CellX(1), CellZ(3), false, -1, -1},                       // the gap itself
        {CellX(0), CellZ(1), false, -1, -1},                       // neither its row nor its column
        {CellX(2) + kW, CellZ(3), false, -1, -1},                  // right of the grid
        {kX0 - 0.4f * kW, CellZ(3), true, 0 * 4 + 3, 1 * 4 + 3},   // truncation towards zero: column 0
        {CellX(1), kZ0 + 4.0f * kH + 1.0f, false, -1, -1},         // above the grid
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.z);
        Fire(L"a_back_start");
        Played();
        const Grid before = Board();
        Click(c.x, c.z);
        EXPECT_EQ(puzzle.slideStart, c.start);
        EXPECT_EQ(puzzle.slideEnd, c.end);
        EXPECT_EQ(Played(), c.slides ? Sounds{L"Peremeschaem_plitku"} : Sounds{});
        // Nothing moves before the slide's 0.1 s are over, and a click meanwhile is ignored.
        EXPECT_EQ(Board(), before);
        if (c.slides) {
            Click(CellX(0), CellZ(2));
            EXPECT_EQ(puzzle.slideStart, c.start);
        }
        Wait(0.12f);
        EXPECT_EQ(Board(), c.slides ? Slid(before, c.start / 4, c.start % 4) : before);
    }
}

TEST_F(SlidingStones, ScriptedSolutionWinsOnceASecondAfterTheLastArrival) {
    const int clicks[][2] = {{1, 1}, {2, 1}, {2, 3}, {0, 3}, {0, 2}, {2, 2}, {2, 0}, {1, 0}, {1, 3},
                             {0, 3}, {0, 0}, {1, 0}, {1, 2}, {2, 2}, {2, 0}, {1, 0}, {1, 1}};
    Grid model = Board();
    for (const auto& c : clicks) {
        SCOPED_TRACE(testing::Message() << c[0] << "," << c[1]);
        ClickCell(c[0], c[1]);
        const Grid next = Slid(model, c[0], c[1]);
        ASSERT_NE(next, model);
        model = next;
        ASSERT_EQ(Board(), model);
    }
    EXPECT_EQ(puzzle.solved, 1);
    for (int m = 0; m < 3; ++m) EXPECT_EQ(puzzle.effectRunning[m], 1);
    EXPECT_EQ(puzzle.Count(L"a_end_mg13"), 0);
    Played();
    Wait(0.8f);
    EXPECT_EQ(puzzle.Count(L"a_end_mg13"), 0);
    Wait(0.2f);
    EXPECT_EQ(puzzle.Count(L"a_end_mg13"), 1);
    EXPECT_EQ(Played(), Sounds{L"Otkryvaetsya_dver"});
    // Each bolt has slid its full way with its stone joined.
    Draw(L"kamen_8");
    EXPECT_FLOAT_EQ(puzzle.bolt[1]->GetPosition3D().z, 100.0f + 87.0f);
    // Solved: a click changes nothing and the win does not come again.
    ClickCell(1, 1);
    Wait(2.0f);
    EXPECT_EQ(Board(), model);
    EXPECT_EQ(puzzle.Count(L"a_end_mg13"), 1);
    EXPECT_EQ(Played(), Sounds{});
    // A new entry starts from the fixed grid again.
    Fire(L"a_back_start");
    EXPECT_EQ(puzzle.solved, 0);
    EXPECT_EQ(Board()[7], -1);
    EXPECT_EQ(puzzle.effectRunning[0], 0);
}

TEST_F(SlidingStones, MarkedStoneLeavingItsPlaceStopsItsEffectAndBolt) {
    // Tile 8 one cell right of its place, the gap on its place.
    const Grid arranged{-1, 3, 5, 9, 8, 4, 6, 0, 1, 2, 7, 10};
    std::copy(arranged.begin(), arranged.end(), puzzle.grid);
    ClickCell(1, 0);  // 8 arrives
    EXPECT_EQ(puzzle.grid[0], 8);
    EXPECT_EQ(Played(), (Sounds{L"Peremeschaem_plitku", L"Lica_voshli_v_soedinenie"}));
    EXPECT_EQ(puzzle.effectRunning[0], 1);
    // A slide elsewhere while it is still joining: the arrival runs again (sound), the effect keeps running.
    ClickCell(1, 1);
    EXPECT_EQ(puzzle.grid[0], 8);
    EXPECT_LT(puzzle.joined[0], 1.0f);
    EXPECT_EQ(Played(), (Sounds{L"Peremeschaem_plitku", L"Lica_voshli_v_soedinenie"}));
    Wait(0.6f);
    EXPECT_EQ(puzzle.joined[0], 1.0f);
    ClickCell(0, 1);
    Played();
    ClickCell(0, 0);  // 8 slides up: it leaves
    EXPECT_EQ(Played(), (Sounds{L"Peremeschaem_plitku", L"Lica_vyshli_iz_soedineniya"}));
    EXPECT_EQ(puzzle.effectRunning[0], 0);
    Wait(0.6f);
    EXPECT_EQ(puzzle.joined[0], 0.0f);
    EXPECT_EQ(puzzle.solved, 0);
}

TEST_F(SlidingStones, KeyChordEndsAtOnceInAnyState) {
    Keys({0x3B, 0xC9});
    EXPECT_EQ(puzzle.Count(L"a_end_mg13"), 0);
    Keys({0xCB});
    EXPECT_EQ(puzzle.Count(L"a_end_mg13"), 1);
    // Left held on, not pressed again: nothing more; without Page Up: nothing.
    Keys({});
    Keys({-0xCB, -0xC9});
    Keys({0xCB});
    EXPECT_EQ(puzzle.Count(L"a_end_mg13"), 1);
    EXPECT_EQ(puzzle.solved, 0);
}

TEST_F(SlidingStones, WithoutItsCellObjectsTheGridWarnsAndIgnoresClicks) {
    Build(L"Back_11_MG13b", Pads(false));
    Fire(L"a_back_start");
    EXPECT_EQ(puzzle.hasGeometry, 0);
    Played();
    const Grid before = Board();
    ClickCell(1, 2);
    EXPECT_EQ(Board(), before);
    EXPECT_EQ(Played(), Sounds{});
    Draw(L"kamen_8");
}

} // namespace

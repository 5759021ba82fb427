// The gear discs board: quarter turns with shared places, the scramble's draws, drags past and short of 45
// degrees, the choice between overlapping discs, the win one second after the last snap, and the start that
// a new entry keeps.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

#include "KVRCore/Random.h"
#include "KVRCore/Text.h"
#include "Levels/Level_26_MG11.h"
#include "unit/Puzzles/PuzzleBoardFixture.h"

namespace {

using puzzletest::SPad;
using puzzletest::Vec3f;
using Discs = CLevel_26_MG11;
using Sounds = std::set<std::wstring>;
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kApart = 99.0f;   // outer disc centres from the centre disc's
constexpr float kRadius = 50.0f;  // pieces from their disc's centre

Vec3f Centre(int record) {
    if (record == 0) return {0.0f, 0.0f, 0.0f};
    // On whole pixels, so that drags start exactly where they are aimed.
    const float a = (Discs::kBaseAngle[record] + 1.0f) * kPi;
    return {std::round(kApart * std::cos(a)), 0.0f, std::round(kApart * std::sin(a))};
}

Vec3f Around(int record, float angle, float r) {
    const Vec3f c = Centre(record);
    return {c.x + r * std::cos(angle), 0.0f, c.z + r * std::sin(angle)};
}

// Every disc's pieces by place.
using Board = std::array<std::array<int, 4>, 5>;
Board Pieces(const Discs& d) {
    Board b{};
    for (int r = 0; r < 5; ++r)
        for (int k = 0; k < 4; ++k) b[static_cast<size_t>(r)][static_cast<size_t>(k)] = d.discs[r].piece[k];
    return b;
}

class GearDiscs : public puzzletest::TBoardTest<Discs> {
protected:
    void SetUp() override {
        TBoardTest::SetUp();
        std::vector<SPad> pads{{L"S_ZasvetCentr_M2", L"", 300.0f, 300.0f},
                               {L"A_OverlayZasvet", L"", 320.0f, 300.0f},
                               {L"S_MG11", L"", 340.0f, 300.0f},
                               {L"S_TenCentr_M0", L"TM_M0", 0.0f, 0.0f, 60.0f},
                               {L"S_Centr_M0", L"", 0.0f, 0.0f}};
        for (int d = 1; d < 5; ++d) {
            const int n = Discs::kDiscNumber[d];
            const Vec3f c = Centre(d);
            pads.push_back({kvrcore::FormatW(L"S_TenKrutit_M%i", n), kvrcore::FormatW(L"TM_M%d", n), c.x, c.z, 60.0f});
            pads.push_back({kvrcore::FormatW(L"S_M%i", n), L"", c.x, c.z});
            pads.push_back({kvrcore::FormatW(L"S_SvetFinal_M%i", n), L"", c.x, c.z});
            pads.push_back({kvrcore::FormatW(L"S_Shesternya%i_%.2d", n, 1), L"", c.x, c.z, 4.0f});
            for (int k = 0; k < 4; ++k) {
                const Vec3f p = Around(d, (Discs::kBaseAngle[d] - 0.5f * static_cast<float>(k)) * kPi, kRadius);
                pads.push_back({kvrcore::FormatW(L"S_M%i_%.2d", n, k), L"", p.x, p.z, 5.0f});
            }
        }
        Build(L"Back_26_MG11", pads);
        Fire(L"a_back_start");
    }
    // Started, one quarter turn of disc record 1 away from solved, so that snaps elsewhere do not solve it.
    void StartBoard(Discs& expected) {
        Fire(L"B26MG11Start");
        puzzle.SetSolvedLayout();
        puzzle.TurnDisc(1, 1);
        expected.SetSolvedLayout();
        expected.TurnDisc(1, 1);
        Heard();
    }
    // Drags disc record from angle a0 by degrees (in steps of at most 5 degrees), releases and lets it snap.
    void Drag(int record, float a0, float degrees) {
        // Starts on a diagonal 40 pixels off the centre on each axis: on whole pixels, like the centre.
        const float r = 40.0f * std::numbers::sqrt2_v<float>;
        Vec3f p = Around(record, a0, r);
        Frame(p.x, p.z);
        Frame(p.x, p.z, 1);
        const int steps = static_cast<int>(std::ceil(std::fabs(degrees) / 5.0f));
        for (int i = 1; i <= steps; ++i) {
            p = Around(record, a0 + degrees * kPi / 180.0f * static_cast<float>(i) / static_cast<float>(steps), r);
            Frame(p.x, p.z);
        }
        Frame(p.x, p.z, 4);
    }
};

TEST_F(GearDiscs, QuarterTurnsMovePiecesAndTheSharedPlaces) {
    struct SCase {
        int disc, count;
        std::array<int, 4> centre;
        int outer;  // the outer record also checked
        std::array<int, 4> outerPieces;
        int turn;
    };
    const SCase cases[] = {
        {0, 1, {12, 0, 4, 8}, 2, {0, 5, 6, 7}, 1},      // the centre carries its pieces to the next discs
        {0, 4, {0, 4, 8, 12}, 1, {0, 1, 2, 3}, 0},      // four quarters: where it began
        {1, 1, {3, 4, 8, 12}, 1, {3, 0, 1, 2}, 1},      // an outer disc changes the centre's shared place
        {3, 3, {0, 4, 9, 12}, 3, {9, 10, 11, 8}, 3},    // three quarters: one back
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.disc * 10 + c.count);
        puzzle.SetSolvedLayout();
        puzzle.TurnDisc(c.disc, c.count);
        EXPECT_EQ(Pieces(puzzle)[0], c.centre);
        EXPECT_EQ(Pieces(puzzle)[static_cast<size_t>(c.outer)], c.outerPieces);
        EXPECT_EQ(puzzle.discs[c.disc].turn, c.turn);
        for (int k = 1; k < 5; ++k) EXPECT_EQ(puzzle.discs[k].piece[0], puzzle.discs[0].piece[k - 1]);
        // Each step turns the disc's pieces a quarter back.
        EXPECT_EQ(puzzle.orientation[puzzle.discs[c.disc].piece[0]], (3 * c.count) % 4);
    }
}

TEST_F(GearDiscs, SolvedTestIgnoresOrientationAndNeedsTheCentreMultiples) {
    puzzle.SetSolvedLayout();
    puzzle.orientation[5] = 2;
    puzzle.CheckSolved();
    EXPECT_EQ(puzzle.solved, 1);
    puzzle.solved = 0;
    // Swapping two pieces of one group leaves it solved; a piece of another group does not.
    std::swap(puzzle.discs[2].piece[1], puzzle.discs[2].piece[3]);
    puzzle.CheckSolved();
    EXPECT_EQ(puzzle.solved, 1);
    puzzle.solved = 0;
    std::swap(puzzle.discs[2].piece[1], puzzle.discs[3].piece[1]);
    puzzle.CheckSolved();
    EXPECT_EQ(puzzle.solved, 0);
}

TEST_F(GearDiscs, ScrambleTakesExactlyOneHundredDrawsAndTheTopDrawTurnsTheLastDisc) {
    // A seed whose first draw is the top value.
    uint32_t seed = 0;
    for (kvrcore::CRandom15 probe(seed); probe.Rand() != 32767; probe.SeedRand(++seed)) {
    }
    for (uint32_t s : {12345u, seed}) {
        SCOPED_TRACE(s);
        kvrcore::GameRandom().SeedRand(s);
        kvrcore::CRandom15 replay(s);
        Fire(L"a_back_start");
        Discs expected(env.core.get());
        for (int i = 0; i < 100; ++i)
            expected.TurnDisc(std::min(static_cast<int>(replay.Rand() / 32767.0f * 5.0f), 4), 1);
        EXPECT_EQ(kvrcore::GameRandom().State(), replay.State());
        EXPECT_EQ(Pieces(puzzle), Pieces(expected));
        for (int p = 0; p < 16; ++p) EXPECT_EQ(puzzle.orientation[p], expected.orientation[p]);
    }
    // The centre and radius come from the scene at every reset.
    EXPECT_NEAR(puzzle.discs[3].centre.x, Centre(3).x, 0.01f);
    EXPECT_NEAR(puzzle.discs[3].radius, kRadius, 0.01f);
}

TEST_F(GearDiscs, DragsShortOfOrPastFortyFiveDegrees) {
    struct SCase {
        float degrees;
        int turns;  // TurnDisc count expected, 0 none
    };
    for (const SCase& c : {SCase{44.0f, 0}, SCase{46.0f, 3}, SCase{-46.0f, 1}, SCase{-44.0f, 0},
                        SCase{100.0f, 3}, SCase{140.0f, 2}}) {
        SCOPED_TRACE(c.degrees);
        Discs expected(env.core.get());
        StartBoard(expected);
        expected.TurnDisc(2, c.turns);
        Drag(2, 0.25f * kPi, c.degrees);
        EXPECT_EQ(puzzle.selected, 2);
        EXPECT_EQ(Pieces(puzzle), Pieces(expected));
        EXPECT_EQ(Heard(), Sounds{L"Klikaem_po_disku"});
        Wait(1.0f);
        EXPECT_EQ(puzzle.selected, -1);
        EXPECT_EQ(puzzle.offset, 0.0f);
        EXPECT_EQ(Heard(), Sounds{L"Disk_zafiksirovalsya"});
        EXPECT_EQ(Pieces(puzzle), Pieces(expected));
        EXPECT_EQ(puzzle.discs[2].turn, expected.discs[2].turn);
    }
}

TEST_F(GearDiscs, OverlapChoosesByTheCursorsMovement) {
    struct SCase {
        float toX, toZ;
        int selected;
    };
    // (-35, 35) lies on the centre disc and on disc record 1.
    for (const SCase& c : {SCase{-35.0f, 35.0f, -1}, SCase{-30.0f, 30.0f, 0}, SCase{-40.0f, 40.0f, 1}}) {
        SCOPED_TRACE(c.selected);
        Discs board(env.core.get());
        StartBoard(board);
        Frame(-35.0f, 35.0f);
        Frame(-35.0f, 35.0f, 1);
        EXPECT_EQ(puzzle.selected, -1);
        Frame(c.toX, c.toZ);
        EXPECT_EQ(puzzle.selected, c.selected);
        Frame(c.toX, c.toZ, 4);
        Wait(1.0f);
    }
}

TEST_F(GearDiscs, LastSnapSolvesAndWinsOnceASecondLater) {
    Fire(L"B26MG11Start");
    puzzle.SetSolvedLayout();
    puzzle.TurnDisc(4, 1);
    Heard();
    Drag(4, -0.75f * kPi, 50.0f);
    EXPECT_EQ(puzzle.solved, 0);
    Heard();
    Wait(0.8f);
    EXPECT_EQ(puzzle.solved, 1);
    EXPECT_EQ(puzzle.Count(L"winMG11"), 0);
    Wait(1.0f);
    EXPECT_EQ(puzzle.Count(L"winMG11"), 1);
    EXPECT_EQ(Heard(), (Sounds{L"Disk_zafiksirovalsya", L"Vse_sobranno_pravilno"}));
    Draw(L"S_ZasvetCentr_M2");
    // No press starts a drag any more.
    const Board before = Pieces(puzzle);
    Drag(1, 0.75f * kPi, 90.0f);
    Wait(2.0f);
    EXPECT_EQ(Pieces(puzzle), before);
    EXPECT_EQ(puzzle.Count(L"winMG11"), 1);
    EXPECT_EQ(Heard(), Sounds{});
}

TEST_F(GearDiscs, OnlyTheSavedStartSurvivesANewEntry) {
    EXPECT_EQ(puzzle.active, 0);
    Drag(2, 0.25f * kPi, 90.0f);
    EXPECT_EQ(puzzle.selected, -1);
    EXPECT_EQ(Heard(), Sounds{});

    Fire(L"B26MG11Start");
    EXPECT_EQ(puzzle.active, 1);
    int32_t saved = 0;
    EXPECT_TRUE(puzzle.GetSavedInt(L"S_MG11", saved));
    EXPECT_EQ(saved, 1);
    Fire(L"a_back_start");
    EXPECT_EQ(puzzle.active, 1);

    Fire(L"a_skip");
    EXPECT_EQ(Heard(), Sounds{L"Vse_sobranno_pravilno"});
    EXPECT_EQ(puzzle.solved, 0);
}

} // namespace

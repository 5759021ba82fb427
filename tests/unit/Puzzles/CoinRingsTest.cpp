// The coin rings board: takes, insertions with their count and sounds, the fall back to the shelf, the win
// after 0.1 s, the skip, the light sweep and what a new start keeps.
#include <gtest/gtest.h>

#include "KVRCore/Text.h"
#include "Levels/Level_20_MG08.h"
#include "unit/Puzzles/PuzzleBoardFixture.h"

namespace {

using puzzletest::SPad;
using puzzletest::Vec3f;
using Coins = CLevel_20_MG08;
using Sounds = std::set<std::wstring>;

// Coin (r, k) (from 1) lies on the shelf at the left and belongs in place (r, k) of the rings at the right.
Vec3f Shelf(int r, int k) { return {-450.0f + 30.0f * k, 0.0f, 300.0f - 30.0f * r}; }
Vec3f Place(int r, int k) { return {100.0f * r - 250.0f, 0.0f, 150.0f - 60.0f * k}; }
constexpr float kReturnX = -450.0f, kReturnZ = -300.0f;

class CoinRings : public puzzletest::TBoardTest<Coins> {
protected:
    void SetUp() override {
        TBoardTest::SetUp();
        std::vector<SPad> pads{{L"S_Kusok_01", L"", 0.0f, -350.0f}, {L"S_Vozvrat", L"T_VozvratMonet", kReturnX, kReturnZ}};
        for (int r = 1; r <= 5; ++r) {
            pads.push_back({kvrcore::FormatW(L"A_ZasvetAnim_%.2d", r), L"", 300.0f, 200.0f - 20.0f * r});
            for (int n = 0; n <= 4; ++n)
                pads.push_back({kvrcore::FormatW(L"O_Anim_%i_%i", r, n), L"", 350.0f + 20.0f * n, 200.0f - 20.0f * r});
            for (int k = 1; k <= 4; ++k) {
                const Vec3f s = Shelf(r, k), p = Place(r, k);
                pads.push_back({kvrcore::FormatW(L"S_NaPolke_M%i_%.2d", r, k),
                                kvrcore::FormatW(L"TS_NaPolke_M%i_%.2d", r, k), s.x, s.z});
                pads.push_back({kvrcore::FormatW(L"S_Ten_M%i_%.2d", r, k), L"", s.x, s.z});
                pads.push_back({kvrcore::FormatW(L"S_M%i_%.2d", r, k), kvrcore::FormatW(L"T%i_%i", r, k), p.x, p.z});
                pads.push_back({kvrcore::FormatW(L"S_ZM%d_%.2d", r, k), L"", 300.0f + 20.0f * k, -200.0f - 20.0f * r});
            }
        }
        Build(L"Back_20_MG8", pads);
        Fire(L"a_back_start");
        Fire(L"a_start_game_B20Monety");
        Heard();
    }
    void TakeFromShelf(int r, int k) {
        const Vec3f s = Shelf(r, k);
        Click(s.x, s.z);
    }
    // A click on place (r, k) with the held coin's offset taken off, so that the hit lands on the place.
    void ClickPlace(int r, int k) {
        const Vec3f p = Place(r, k);
        const Vec3f o = puzzle.held >= 0 ? Coins::carriedOffset : Vec3f{0.0f, 0.0f, 0.0f};
        Click(p.x - o.x, p.z - o.z);
    }
    int At(int r, int k) const { return puzzle.placeCoin[Coins::Index(r - 1, k - 1)]; }
    static int Coin(int r, int k) { return Coins::Index(r - 1, k - 1); }
};

TEST_F(CoinRings, InsertionsCountAndSoundAsTheyGo) {
    struct SStep {
        const char* what;
        int shelf;  // 1: take coin (r, k) from the shelf; 0: click place (r, k)
        int r, k;
        Sounds sounds;
        int held;   // the coin held after the step, -1 none
        int count;
    };
    const SStep steps[] = {
        {"take coin 1,1", 1, 1, 1, {L"Berem_monetku_sleva"}, Coin(1, 1), 0},
        {"a place of another position number refuses it", 0, 3, 2, {}, Coin(1, 1), 0},
        {"another ring's place of its number takes it, uncounted", 0, 2, 1, {L"Vstavlyaem_monetku"}, -1, 0},
        {"pulled out of a foreign place", 0, 2, 1, {L"Vytyagivaem_monetu"}, Coin(1, 1), 0},
        {"its own place counts", 0, 1, 1, {L"Vstavlyaem_monetku", L"Ctrelka_po"}, -1, 1},
        {"taken out of its own place again", 0, 1, 1, {L"Vytyagivaem_monetu", L"Ctrelka_protiv"}, Coin(1, 1), 0},
        {"back in", 0, 1, 1, {L"Vstavlyaem_monetku", L"Ctrelka_po"}, -1, 1},
        {"a coin already taken stays where it is", 1, 1, 1, {}, -1, 1},
        {"the next coin", 1, 4, 3, {L"Berem_monetku_sleva"}, Coin(4, 3), 1},
        {"into a free place of its number", 0, 1, 3, {L"Vstavlyaem_monetku"}, -1, 1},
        {"another coin", 1, 2, 3, {L"Berem_monetku_sleva"}, Coin(2, 3), 1},
        {"a full place refuses it", 0, 1, 3, {}, Coin(2, 3), 1},
    };
    for (const SStep& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.shelf)
            TakeFromShelf(s.r, s.k);
        else
            ClickPlace(s.r, s.k);
        EXPECT_EQ(Heard(), s.sounds);
        EXPECT_EQ(puzzle.held, s.held);
        EXPECT_EQ(puzzle.rightCount, s.count);
    }
}

TEST_F(CoinRings, CarriedOffsetFollowsThePositionNumber) {
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        TakeFromShelf(5, k);
        const float f = 1.0f - 0.2f * static_cast<float>(k - 1);
        EXPECT_FLOAT_EQ(Coins::carriedOffset.x, -25.0f * f);
        EXPECT_FLOAT_EQ(Coins::carriedOffset.z, 25.0f * f);
        // The hit point is the cursor plus the offset: a click right on the place misses it.
        const Vec3f p = Place(5, k);
        Click(p.x, p.z);
        EXPECT_EQ(At(5, k), -1);
        ClickPlace(5, k);
        EXPECT_EQ(At(5, k), Coin(5, k));
    }
}

TEST_F(CoinRings, RightClickOrReturnAreaDropsTheCoinBackToTheShelf) {
    RightClick(0.0f, 0.0f);
    EXPECT_EQ(Heard(), Sounds{});
    EXPECT_EQ(puzzle.falling, -1);

    for (bool byReturn : {false, true}) {
        SCOPED_TRACE(byReturn);
        TakeFromShelf(2, 2);
        Heard();
        if (byReturn)
            Click(kReturnX - Coins::carriedOffset.x, kReturnZ - Coins::carriedOffset.z);
        else
            RightClick(0.0f, 0.0f);
        EXPECT_EQ(puzzle.held, -1);
        EXPECT_EQ(puzzle.falling, Coin(2, 2));
        EXPECT_EQ(puzzle.taken[Coin(2, 2)], 0);
        Wait(0.4f);
        EXPECT_EQ(Heard(), Sounds{});
        Wait(0.1f);
        EXPECT_EQ(Heard(), Sounds{L"Monetka_padaet"});
        EXPECT_EQ(puzzle.falling, -1);
        // Back on the shelf, it can be taken again.
        TakeFromShelf(2, 2);
        EXPECT_EQ(puzzle.held, Coin(2, 2));
        RightClick(0.0f, 0.0f);
        Wait(0.5f);
    }
}

TEST_F(CoinRings, TwentiethRightCoinWinsOnceAfterATenthOfASecond) {
    for (int r = 1; r <= 5; ++r)
        for (int k = 1; k <= 4; ++k) {
            TakeFromShelf(r, k);
            ClickPlace(r, k);
        }
    EXPECT_EQ(puzzle.rightCount, 20);
    EXPECT_EQ(puzzle.solved, 1);
    // Two frames have passed since the last click's press.
    EXPECT_EQ(puzzle.Count(L"winMG08"), 0);
    Heard();
    Wait(0.07f);
    EXPECT_EQ(puzzle.Count(L"winMG08"), 0);
    Wait(0.02f);
    EXPECT_EQ(puzzle.Count(L"winMG08"), 1);
    EXPECT_EQ(Heard(), Sounds{L"Vse_monety_pravilno"});
    // Clicks change nothing any more.
    ClickPlace(1, 1);
    RightClick(0.0f, 0.0f);
    Wait(1.0f);
    EXPECT_EQ(At(1, 1), Coin(1, 1));
    EXPECT_EQ(puzzle.held, -1);
    EXPECT_EQ(puzzle.Count(L"winMG08"), 1);
}

TEST_F(CoinRings, SkipFillsEveryPlaceAndClearsTheHandWithoutWinning) {
    TakeFromShelf(3, 3);
    ClickPlace(3, 3);
    TakeFromShelf(1, 2);
    Heard();
    Fire(L"a_skip");
    EXPECT_EQ(Heard(), Sounds{L"Vse_monety_pravilno"});
    EXPECT_EQ(puzzle.held, -1);
    EXPECT_EQ(puzzle.falling, -1);
    for (int r = 1; r <= 5; ++r) {
        EXPECT_EQ(puzzle.RightInRing(r - 1), 4);
        for (int k = 1; k <= 4; ++k) EXPECT_EQ(puzzle.taken[Coin(r, k)], 1);
    }
    EXPECT_EQ(puzzle.rightCount, 1);
    EXPECT_EQ(puzzle.solved, 0);
    Wait(0.5f);
    EXPECT_EQ(puzzle.Count(L"winMG08"), 0);
    Draw(L"S_Kusok_01");
}

TEST_F(CoinRings, InertUntilTheStartEventAndPressesAreNotRemembered) {
    CLevel_20_MG08& level = puzzle;
    level.Init(nullptr, nullptr);
    EXPECT_EQ(puzzle.started, 0);
    const Vec3f s = Shelf(1, 1);
    Frame(s.x, s.z, 1);
    Fire(L"a_start_game_B20Monety");
    Frame(s.x, s.z);
    Frame(s.x, s.z, 4);
    EXPECT_EQ(puzzle.held, -1);
    EXPECT_EQ(Heard(), Sounds{});
    // A phase-1 query changes nothing.
    EXPECT_EQ(puzzle.OnActionEvent(L"a_skip", 1), 1);
    EXPECT_EQ(puzzle.taken[0], 0);
}

TEST_F(CoinRings, NewStartResetsTheBoardButKeepsStartedAndThePlaces) {
    TakeFromShelf(1, 1);
    ClickPlace(1, 1);
    TakeFromShelf(2, 1);
    const Vec3f first = puzzle.placePosition[Coin(1, 1)];
    EXPECT_FLOAT_EQ(first.x, Place(1, 1).x);
    Fire(L"a_back_start");
    EXPECT_EQ(puzzle.started, 1);
    EXPECT_EQ(puzzle.held, -1);
    EXPECT_EQ(puzzle.rightCount, 0);
    EXPECT_EQ(At(1, 1), -1);
    EXPECT_EQ(puzzle.taken[Coin(2, 1)], 0);
    // The coin object was moved by play; the places stay where the first start found them.
    EXPECT_FLOAT_EQ(puzzle.placePosition[Coin(2, 1)].x, Place(2, 1).x);
    EXPECT_FLOAT_EQ(puzzle.placePosition[Coin(2, 1)].z, Place(2, 1).z);
}

TEST_F(CoinRings, SweepRunsUpAndDownLightingEachEndTwice) {
    Fire(L"a_start_end_effect");
    std::vector<int> columns;
    for (int i = 0; i < 12; ++i) {
        Frame(-500.0f, -370.0f, 0, 0, 0.1f);
        // Below 0.15 s the column is lit.
        EXPECT_TRUE(puzzle.IsObjectEnabled(puzzle.sweepLight[2][puzzle.sweepColumn].c_str()));
        columns.push_back(puzzle.sweepColumn);
        Frame(-500.0f, -370.0f, 0, 0, 0.1f);
    }
    EXPECT_EQ(columns, (std::vector<int>{0, 1, 2, 3, 4, 4, 3, 2, 1, 0, 0, 1}));
    // A new start hides every light and stops the sweep.
    Fire(L"a_back_start");
    EXPECT_EQ(puzzle.sweeping, 0);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) EXPECT_FALSE(puzzle.IsObjectEnabled(puzzle.sweepLight[r][c].c_str()));
}

} // namespace

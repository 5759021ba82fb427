// The coin rings, gear discs and casket puzzles in the sample story, headless: the program's logic and game
// panel in the real frame loop at a fixed step, the console's scene keys to enter them, and scripted mouse
// input that solves each board, clicks the panel's skip button or leaves and comes back.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "KVRCore/Random.h"
#include "Levels/Level_20_MG08.h"
#include "Levels/Level_26_MG11.h"
#include "Levels/Level_2_2_MG12.h"
#include "PanelSlot.h"
#include "PuzzleRun.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kDt = 0.02f;

class PuzzleSetsRun : public runtest::CPuzzleRun {
protected:
    PuzzleSetsRun() : CPuzzleRun(kDt) {}
};

// ---- the coin rings (window points as the scene's models place them)

float ShelfX(int k) { return 70.0f + 55.0f * static_cast<float>(k - 1); }
float ShelfY(int r) { return 160.0f + 90.0f * static_cast<float>(r - 1); }
float PlaceX(int r, int k) { return 390.0f + 140.0f * static_cast<float>(r - 1) + (k == 2 ? 45.0f : k == 4 ? -45.0f : 0.0f); }
float PlaceY(int k) { return 330.0f + (k == 1 ? -45.0f : k == 3 ? 45.0f : 0.0f); }

TEST_F(PuzzleSetsRun, CoinRingsSolvedByClicksWinOnceAndKeepTheStart) {
    auto* coins = Enter<CLevel_20_MG08>("back_20_mg8");
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->started, 1) << "the first visit starts the game";
    // One coin in place, then out and back to the shelf: leaving and coming back keeps the start.
    Click(ShelfX(1), ShelfY(1));
    ASSERT_EQ(coins->held, 0);
    Type("back_s1");
    ASSERT_TRUE(RunUntil([] { return SceneName() == L"Back_S1.xml"; }, 500));
    ASSERT_EQ(Enter<CLevel_20_MG08>("back_20_mg8"), coins);
    EXPECT_EQ(coins->started, 1);
    EXPECT_EQ(coins->held, -1);

    for (int r = 1; r <= 5; ++r)
        for (int k = 1; k <= 4; ++k) {
            SCOPED_TRACE(r * 10 + k);
            Click(ShelfX(k), ShelfY(r));
            ASSERT_EQ(coins->held, CLevel_20_MG08::Index(r - 1, k - 1));
            // The held coin hangs at the cursor by its offset: the click lands so that the coin is on the place.
            const float f = 1.0f - 0.2f * static_cast<float>(k - 1);
            if (r == 5 && k == 4) g_profile.skipTimer = 1000.0f;
            Click(PlaceX(r, k) + 25.0f * f, PlaceY(k) + 25.0f * f);
            ASSERT_EQ(coins->held, -1);
        }
    EXPECT_EQ(coins->rightCount, 20);
    EXPECT_EQ(coins->solved, 1);
    // A click after the win changes nothing; the win list runs once and leads back to the first scene.
    Click(PlaceX(1, 1), PlaceY(1));
    EXPECT_EQ(coins->held, -1);
    EXPECT_EQ(coins->placeCoin[0], 0);
    EXPECT_EQ(SkipRestarts(2.0f), 1);
    EXPECT_TRUE(RunUntil([] { return SceneName() == L"Back_S1.xml"; }, 500));
}

TEST_F(PuzzleSetsRun, CoinRingsSkippedFromThePanelAfterTheRecharge) {
    auto* coins = Enter<CLevel_20_MG08>("back_20_mg8");
    ASSERT_NE(coins, nullptr);
    Click(ShelfX(2), ShelfY(3));
    ASSERT_EQ(coins->held, CLevel_20_MG08::Index(2, 1));
    // The skip button is there once its period (3 s with the developer keys) has run; its click starts the
    // period over once (the win list's stop of the mini-game in the same frame).
    Frames(3.5f);
    const float ready = g_profile.skipTimer;
    EXPECT_GT(ready, 3.0f);
    input->InjectMouseMove(966, 726);
    input->InjectMouseButton(0, true, 966, 726);
    Frame();
    int count = g_profile.skipTimer < ready ? 1 : 0;
    input->InjectMouseButton(0, false, 966, 726);
    count += SkipRestarts(2.0f);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(coins->held, -1);
    for (int r = 0; r < 5; ++r) EXPECT_EQ(coins->RightInRing(r), 4);
    EXPECT_EQ(coins->solved, 0);
    EXPECT_TRUE(RunUntil([] { return SceneName() == L"Back_S1.xml"; }, 500));
}

// ---- the gear discs

// The window point of a disc's centre (record order: the centre disc, then M1, M2, M4, M3).
void DiscCentre(int record, float& x, float& y) {
    x = 512.0f;
    y = 384.0f;
    if (record == 0) return;
    const float a = (CLevel_26_MG11::kBaseAngle[record] + 1.0f) * kPi;
    x += 150.0f * std::cos(a);
    y -= 150.0f * std::sin(a);
}

TEST_F(PuzzleSetsRun, GearDiscsUndoneByDragsFromTheReplayedScramble) {
    const uint32_t seed = 4242;
    kvrcore::GameRandom().SeedRand(seed);
    auto* discs = Enter<CLevel_26_MG11>("back_26_mg11");
    ASSERT_NE(discs, nullptr);
    ASSERT_EQ(discs->active, 1) << "the first visit starts the game";

    // The scramble was drawn somewhere after the seed: find the draws whose replay gives this board.
    CLevel_26_MG11 replay(app->GetCore());
    std::vector<int> turns;
    bool found = false;
    for (int offset = 0; offset < 20000 && !found; ++offset) {
        kvrcore::CRandom15 draws(seed);
        for (int i = 0; i < offset; ++i) draws.Rand();
        replay.SetSolvedLayout();
        turns.clear();
        for (int i = 0; i < CLevel_26_MG11::kScrambleTurns; ++i) {
            turns.push_back(std::min(static_cast<int>(static_cast<float>(draws.Rand()) / 32767.0f * 5.0f), 4));
            replay.TurnDisc(turns.back(), 1);
        }
        found = true;
        for (int d = 0; d < 5; ++d)
            for (int k = 0; k < 4; ++k) found = found && replay.discs[d].piece[k] == discs->discs[d].piece[k];
        for (int p = 0; p < 16; ++p) found = found && replay.orientation[p] == discs->orientation[p];
    }
    ASSERT_TRUE(found);

    // Undo the quarter turns from the last: a run of n turns of one disc is a drag of n quarters the other way.
    for (size_t end = turns.size(); end > 0 && !discs->solved;) {
        const int disc = turns[end - 1];
        size_t begin = end - 1;
        while (begin > 0 && turns[begin - 1] == disc) --begin;
        const int quarters = static_cast<int>(end - begin) % 4;
        end = begin;
        if (quarters == 0) continue;
        float cx = 0.0f, cy = 0.0f;
        DiscCentre(disc, cx, cy);
        // Press outward from the centre disc (on the centre disc: straight up), then circle counter-clockwise.
        const float a0 = disc == 0 ? 0.5f * kPi : (CLevel_26_MG11::kBaseAngle[disc] + 1.0f) * kPi;
        const float sweep = static_cast<float>(quarters) * 0.5f * kPi + 0.05f;
        auto at = [&](float a, float& x, float& y) {
            x = cx + 60.0f * std::cos(a);
            y = cy - 60.0f * std::sin(a);
        };
        float x = 0.0f, y = 0.0f;
        at(a0, x, y);
        Move(x, y);
        input->InjectMouseButton(0, true, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
        Frame();
        ASSERT_EQ(discs->selected, disc);
        const int steps = 8 * quarters;
        for (int i = 1; i <= steps; ++i) {
            at(a0 + sweep * static_cast<float>(i) / static_cast<float>(steps), x, y);
            Move(x, y);
        }
        input->InjectMouseButton(0, false, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
        ASSERT_TRUE(RunUntil([&] { return discs->selected < 0; }, 200));
    }
    EXPECT_EQ(discs->solved, 1);
    // The panel brings a timer past its period back to the period in its next frame.
    g_profile.skipTimer = 1000.0f;
    Frame();
    EXPECT_EQ(SkipRestarts(2.5f), 1);
    EXPECT_TRUE(RunUntil([] { return SceneName() == L"Back_S1.xml"; }, 500));

    // A new entry shuffles the board again and keeps the start.
    ASSERT_EQ(Enter<CLevel_26_MG11>("back_26_mg11"), discs);
    EXPECT_EQ(discs->active, 1);
    EXPECT_EQ(discs->solved, 0);
}

// ---- the casket

void SegmentPoint(int k, float& x, float& y) {
    const float a = 0.5f * kPi + 2.0f * kPi * static_cast<float>(k) / 7.0f;
    x = 501.0f + 110.0f * std::cos(a);
    y = 236.0f - 110.0f * std::sin(a);
}
float TableX(int k) { return 170.0f + 110.0f * static_cast<float>(k); }
constexpr float kTableY = 560.0f;
constexpr float kLidX = 501.0f, kLidY = 236.0f;

TEST_F(PuzzleSetsRun, CasketSolvedByClicksOpensAndStaysOpen) {
    auto* casket = Enter<CLevel_2_2_MG12>("back_2-2_mg12");
    ASSERT_NE(casket, nullptr);
    EXPECT_EQ(casket->active, 0);
    // The first visit gives the sponge; until it has scrubbed the lid, a chip stays put.
    Click(TableX(3), kTableY);
    EXPECT_EQ(casket->active, 0);
    EXPECT_EQ(casket->held, -1);
    EXPECT_NE(GetGamePanel()->GetPanelMode(), 2) << "the panel offers the sponge, not the skip";
    Frames(1.0f);
    const auto slot = runtest::PanelSlot(L"B2-2Mochalka");
    Click(static_cast<float>(slot[0]), static_cast<float>(slot[1]));
    ASSERT_TRUE(GetGamePanel()->IsCursorItem(L"B2-2Mochalka"));
    Click(kLidX, kLidY);
    ASSERT_EQ(casket->active, 1);
    EXPECT_EQ(casket->held, -1);
    EXPECT_FALSE(GetGamePanel()->IsCursorItem(L"B2-2Mochalka"));
    EXPECT_EQ(GetGamePanel()->GetPanelMode(), 2);
    for (int k = 0; k < 7; ++k) {
        SCOPED_TRACE(k);
        float x = 0.0f, y = 0.0f;
        SegmentPoint(k, x, y);
        Click(TableX(k), kTableY);
        ASSERT_EQ(casket->held, k);
        if (k == 6) g_profile.skipTimer = 1000.0f;
        Click(x, y);
        ASSERT_EQ(casket->seg[k].chip, k);
    }
    EXPECT_EQ(casket->solved, 1);
    EXPECT_EQ(casket->startIndex, CLevel_2_2_MG12::kStartIndex[6]);
    Frames(2.0f);
    EXPECT_EQ(casket->lastLit, 6) << "the segments lit in the drawing pass";
    float x = 0.0f, y = 0.0f;
    SegmentPoint(2, x, y);
    Click(x, y);
    EXPECT_EQ(casket->seg[2].chip, 2);
    EXPECT_EQ(SkipRestarts(4.5f), 1) << "winMG12 six seconds after the win";
    EXPECT_TRUE(RunUntil([] { return SceneName() == L"Back_S1.xml"; }, 500));

    // Coming back shows the casket open at once, and the sponge is not given again.
    ASSERT_EQ(Enter<CLevel_2_2_MG12>("back_2-2_mg12"), casket);
    EXPECT_EQ(casket->solved, 1);
    EXPECT_EQ(casket->active, 1);
    EXPECT_EQ(GetGamePanel()->GetPanelMode(), 2);
}

} // namespace

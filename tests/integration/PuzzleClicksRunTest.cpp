// The generator, books, two-pictures and balance puzzles in the running program: the program's logic and
// game panel in the real frame loop at a fixed step, the console's scene keys to enter them, and mouse clicks
// at window points that solve each board as a player does. The win list runs once and leads back to the
// first scene; leaving half-way and coming back keeps what each puzzle keeps.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "KVRCore/DebugLog.h"
#include "KVRGame/TriangleObject3D.h"
#include "Levels/Level_11_MG03.h"
#include "Levels/Level_11_MG04.h"
#include "Levels/Level_16_MG06.h"
#include "Levels/Level_9_MG02.h"
#include "PuzzleRun.h"

namespace {

constexpr float kDt = 0.02f;

class PuzzleClicksRun : public runtest::CPuzzleRun {
protected:
    PuzzleClicksRun() : CPuzzleRun(kDt) {}

    // A click on a scene point of the interface plane.
    void ClickScene(const kvrmath::Vec3<float>& p) { Click(p.x + 512.0f, 384.0f - p.z); }
    // Leaves for the first scene by its console key.
    void Leave() {
        Type("back_s1");
        ASSERT_TRUE(BackInFirstScene());
    }
    // The win list (counted since ArmSkipCount by its stop of the mini-game) ran once and led back to the
    // first scene.
    void ExpectWinListOnceAndBack() {
        EXPECT_TRUE(BackInFirstScene());
        Frames(0.5f);
        EXPECT_EQ(restarts, 1) << "the win list ran once";
    }
    static void ExpectNoErrors(const kvrcore::CDebugCapture& log) {
        for (const auto& r : log.Records())
            EXPECT_NE(r.mark, kvrcore::EDebugMark::Error) << kvrcore::WideToUtf8(r.text);
    }
};

// Window points of the sample scenes (their model descriptions): part i's loose and fitted places, book n.
float PartX(int i) { return 95.0f + 90.0f * static_cast<float>(i); }
constexpr float kLooseY = 595.0f, kFittedY = 235.0f;
float BookX(int n) { return 215.0f + 85.0f * static_cast<float>(n - 1); }
constexpr float kBookY = 500.0f;

TEST_F(PuzzleClicksRun, GeneratorFittedByClicksWinsOnceAndStartsAfreshOnReturn) {
    kvrcore::CDebugCapture log;
    auto* generator = Enter<CLevel_9_MG02>("back_9_mg02");
    ASSERT_NE(generator, nullptr);
    // Two parts in, then away: a new entry lays every part out loose again.
    for (int i = 0; i < 2; ++i) {
        Click(PartX(i), kLooseY);
        Click(PartX(i), kFittedY);
        ASSERT_EQ(generator->parts[i].state, 1) << i;
    }
    ASSERT_NO_FATAL_FAILURE(Leave());
    ASSERT_EQ(Enter<CLevel_9_MG02>("back_9_mg02"), generator);
    for (const auto& p : generator->parts) EXPECT_EQ(p.state, 0);

    // Part 4 needs parts 1 to 3: on its place too early it drops.
    Click(PartX(3), kLooseY);
    ASSERT_EQ(generator->held, 3);
    Click(PartX(3), kFittedY);
    EXPECT_EQ(generator->parts[3].state, 0);
    EXPECT_EQ(generator->held, -1);
    for (int i = 0; i < CLevel_9_MG02::kParts; ++i) {
        SCOPED_TRACE(i);
        Click(PartX(i), kLooseY);
        ASSERT_EQ(generator->held, i);
        Click(PartX(i), kFittedY);
        ASSERT_EQ(generator->parts[i].state, 1);
    }
    // All ten in for 1.5 s: the win list once, and back to the first scene.
    ArmSkipCount();
    Frames(2.0f);
    EXPECT_EQ(generator->solved, 1);
    ExpectWinListOnceAndBack();
    ExpectNoErrors(log);
}

TEST_F(PuzzleClicksRun, BooksPushedInOrderWinOnceAndKeepTheStartOnReturn) {
    kvrcore::CDebugCapture log;
    auto* books = Enter<CLevel_11_MG04>("back_11_mg04");
    ASSERT_NE(books, nullptr);
    EXPECT_EQ(books->started, 1) << "the first visit starts it";
    // A wrong push puts every book back; two right ones, then away: the start stays, the count starts over.
    Click(BookX(5), kBookY);
    Click(BookX(2), kBookY);
    EXPECT_EQ(books->pushedCount, 0);
    EXPECT_EQ(books->books[4].pushed, 0);
    Click(BookX(5), kBookY);
    Click(BookX(1), kBookY);
    EXPECT_EQ(books->pushedCount, 2);
    ASSERT_NO_FATAL_FAILURE(Leave());
    ASSERT_EQ(Enter<CLevel_11_MG04>("back_11_mg04"), books);
    EXPECT_EQ(books->started, 1);
    EXPECT_EQ(books->pushedCount, 0);
    EXPECT_EQ(books->wipe, 0) << "the wipe runs on the first visit only";

    ArmSkipCount();
    for (int n : {5, 1, 4, 2, 3, 7, 6, 8}) Click(BookX(n), kBookY);
    EXPECT_EQ(books->pushedCount, 8);
    ExpectWinListOnceAndBack();
    ExpectNoErrors(log);
}

TEST_F(PuzzleClicksRun, TwoPicturesFoundByClicksKeepTheFindsAndWinOnce) {
    kvrcore::CDebugCapture log;
    auto* pictures = Enter<CLevel_11_MG03>("back_11_mg03");
    ASSERT_NE(pictures, nullptr);
    EXPECT_EQ(pictures->started, 1) << "the first visit starts it";
    for (int i = 0; i < 6; ++i) {
        ClickScene(pictures->left[i].position);
        ASSERT_TRUE(RunUntil([&] { return pictures->left[i].state == 2; }, 150)) << i;
    }
    EXPECT_EQ(pictures->foundCount, 6);
    ASSERT_NO_FATAL_FAILURE(Leave());
    ASSERT_EQ(Enter<CLevel_11_MG03>("back_11_mg03"), pictures);
    EXPECT_EQ(pictures->started, 1);
    EXPECT_EQ(pictures->foundCount, 6);
    EXPECT_EQ(pictures->left[5].state, 2);
    EXPECT_EQ(pictures->left[6].state, 0);

    // The rest, half of them on the right picture's twins.
    ArmSkipCount();
    for (int i = 6; i < CLevel_11_MG03::kItems; ++i) {
        SCOPED_TRACE(i);
        kvrmath::Vec3<float> p = pictures->left[i].position;
        if (i % 2) p.x += CLevel_11_MG03::kTwinOffset;
        ClickScene(p);
        if (i + 1 < CLevel_11_MG03::kItems) {
            ASSERT_TRUE(RunUntil([&] { return pictures->left[i].state == 2; }, 150));
        }
    }
    EXPECT_TRUE(RunUntil([&] { return pictures->won == 1; }, 150)) << "the fifteenth find wins";
    ExpectWinListOnceAndBack();
    ExpectNoErrors(log);
}

TEST_F(PuzzleClicksRun, BalanceRestsOnThreePebblesWinsOnceAndStartsAfreshOnReturn) {
    kvrcore::CDebugCapture log;
    auto* balance = Enter<CLevel_16_MG06>("back_16_mg06");
    ASSERT_NE(balance, nullptr);
    // The story has given both colours: the pebbles this run moves lie on their shelves.
    for (int r : {0, 2, 3, 6, 7}) ASSERT_EQ(balance->pebbles[r].state, 0) << r;
    // One pebble into its bowl, then away: a new entry puts it back on its shelf.
    ClickScene(balance->pebbles[0].shelfTriangle->GetPosition3D());
    Frames(0.5f);
    ASSERT_EQ(balance->pebbles[0].state, 2);
    ASSERT_NO_FATAL_FAILURE(Leave());
    ASSERT_EQ(Enter<CLevel_16_MG06>("back_16_mg06"), balance);
    for (int r : {0, 2, 3, 6, 7}) EXPECT_EQ(balance->pebbles[r].state, 0) << r;

    // A pebble too many tips the beam; its bowl click takes it back.
    ClickScene(balance->pebbles[3].shelfTriangle->GetPosition3D());
    Frames(0.5f);
    ASSERT_EQ(balance->pebbles[3].state, 2);
    ClickScene(balance->pebbles[3].bowlTriangle->GetPosition3D());
    Frames(0.5f);
    ASSERT_EQ(balance->pebbles[3].state, 0);
    ArmSkipCount();
    for (int r : {2, 6, 7}) {
        ClickScene(balance->pebbles[r].shelfTriangle->GetPosition3D());
        Frames(0.5f);
        ASSERT_EQ(balance->pebbles[r].state, 2) << r;
    }
    ASSERT_TRUE(RunUntil([&] { return balance->won != 0; }, 1500)) << "the beam comes to rest";
    ExpectWinListOnceAndBack();
    ExpectNoErrors(log);
}

} // namespace

// The jigsaw, wiring and bookshelf puzzles in the sample story, headless: the program's logic and game panel
// in the real frame loop on a fixed 1/30 s step, the console's scene keys to enter them, and scripted mouse
// input that solves each board, clicks the panel's skip button once it has recharged, or leaves and comes
// back.
#include <gtest/gtest.h>

#include <cmath>

#include "Levels/Level_43_MG16.h"
#include "Levels/Level_45_MG17.h"
#include "Levels/Level_47_MG18.h"
#include "PuzzleRun.h"

namespace {

class PuzzlesTwoCRun : public runtest::CPuzzleRun {};

// ---- the jigsaw (cell centres as the scene's models place them)

float CellX(int cell) { return 352.0f + 80.0f * static_cast<float>(cell % 5); }
float CellY(int cell) { return 224.0f + 80.0f * static_cast<float>(cell / 5); }

int PieceIn(const CLevel_43_MG16& j, int cell) {
    for (int k = 0; k < CLevel_43_MG16::kPieces; ++k)
        if (j.pieces[k].row * 5 + j.pieces[k].column == cell) return k;
    return -1;
}
bool Settled(const CLevel_43_MG16& j) {
    for (const CLevel_43_MG16::SPiece& p : j.pieces)
        if (p.state == CLevel_43_MG16::STATE_MOVING) return false;
    return true;
}

TEST_F(PuzzlesTwoCRun, JigsawSolvedByExchangesWinsOnceAndScramblesOnReentry) {
    auto* jigsaw = Enter<CLevel_43_MG16>("back_43_mg16");
    ASSERT_NE(jigsaw, nullptr);
    EXPECT_EQ(jigsaw->started, 1) << "the start list fires the start event";
    EXPECT_NE(jigsaw->effects[0], nullptr) << "the snakes' effect loads";
    EXPECT_EQ(jigsaw->snakes[0].GetPointCount(), 5);
    // One exchange, then out and back in: the board is scrambled again and started again.
    Click(CellX(0), CellY(0));
    ASSERT_EQ(jigsaw->selected, PieceIn(*jigsaw, 0)) << "the first click after the jump";
    Click(CellX(8), CellY(8));
    EXPECT_EQ(PieceIn(*jigsaw, 0), 0);
    Type("back_s1");
    ASSERT_TRUE(BackInFirstScene());
    ASSERT_EQ(Enter<CLevel_43_MG16>("back_43_mg16"), jigsaw);
    EXPECT_EQ(jigsaw->started, 1);
    for (int k = 0; k < CLevel_43_MG16::kPieces; ++k) EXPECT_EQ(PieceIn(*jigsaw, CLevel_43_MG16::kScramble[k]), k);

    // The cycles of the scramble: each exchange brings the piece of one cell home.
    for (int cell = 0; cell < CLevel_43_MG16::kPieces && !jigsaw->done; ++cell) {
        if (PieceIn(*jigsaw, cell) == cell) continue;
        SCOPED_TRACE(cell);
        Click(CellX(cell), CellY(cell));
        ASSERT_EQ(jigsaw->selected, PieceIn(*jigsaw, cell));
        const int at = jigsaw->pieces[cell].row * 5 + jigsaw->pieces[cell].column;
        ArmSkipCount();
        Click(CellX(at), CellY(at));
        ASSERT_EQ(PieceIn(*jigsaw, cell), cell);
        if (!jigsaw->done) {
            ASSERT_TRUE(RunUntil([&] { return Settled(*jigsaw); }, 300));
        }
    }
    EXPECT_EQ(jigsaw->done, 1);
    Frames(0.5f);
    EXPECT_EQ(restarts, 1) << "the win list runs once";
    Click(CellX(3), CellY(3));
    EXPECT_EQ(jigsaw->selected, -1) << "a click after the win changes nothing";
    EXPECT_TRUE(BackInHall());
}

TEST_F(PuzzlesTwoCRun, JigsawSkippedFromThePanelAfterTheRecharge) {
    auto* jigsaw = Enter<CLevel_43_MG16>("back_43_mg16");
    ASSERT_NE(jigsaw, nullptr);
    SkipAfterRecharge();
    Frames(1.0f);
    EXPECT_EQ(restarts, 1) << "the skip button's restart and the win list's, in the frame of the skip";
    EXPECT_EQ(jigsaw->done, 1);
    EXPECT_TRUE(BackInHall());
}

// ---- the wiring (window point of scene point (x, z): (x + 512, 384 - z))

TEST_F(PuzzlesTwoCRun, WiringSolvedByTheScriptPointsAsClicks) {
    auto* wiring = Enter<CLevel_45_MG17>("back_45_mg17");
    ASSERT_NE(wiring, nullptr);
    EXPECT_NE(wiring->resetButton, nullptr);
    EXPECT_EQ(wiring->complete, 0);
    for (int i = 0; i < CLevel_45_MG17::kScriptPoints; ++i) {
        SCOPED_TRACE(i);
        if (i == CLevel_45_MG17::kScriptPoints - 1) ArmSkipCount();
        Click(CLevel_45_MG17::kScript[i][0] + 512.0f, 384.0f - 13.0f - CLevel_45_MG17::kScript[i][1]);
        if (i > 0) {
            ASSERT_EQ(wiring->holding, i % 2 == 1 ? 1 : 0);
        }
        Frames(0.2f);
    }
    EXPECT_EQ(wiring->complete, 1);
    Frames(0.5f);
    EXPECT_EQ(restarts, 1) << "the win list runs once";
    const auto before = wiring->clamps[0].position;
    Click(before.x + 512.0f, 384.0f - before.z);
    EXPECT_EQ(wiring->clamps[0].lifted, 0) << "a click after the win changes nothing";
    EXPECT_TRUE(BackInHall());
}

TEST_F(PuzzlesTwoCRun, WiringSkippedFromThePanelReplaysTheSolution) {
    auto* wiring = Enter<CLevel_45_MG17>("back_45_mg17");
    ASSERT_NE(wiring, nullptr);
    SkipAfterRecharge();
    ASSERT_TRUE(RunUntil([&] { return wiring->complete == 1; }, 600)) << "the script runs through";
    Frames(0.5f);
    EXPECT_EQ(restarts, 2) << "the skip button's restart, then the win list's";
    EXPECT_TRUE(BackInHall());
}

// The script's queue holds a move and a signal for each of its points; real clicks go on acting while it runs.
TEST_F(PuzzlesTwoCRun, RealClicksActDuringTheWiringsSkipScript) {
    auto* wiring = Enter<CLevel_45_MG17>("back_45_mg17");
    ASSERT_NE(wiring, nullptr);
    SkipAfterRecharge();
    const size_t entries = 2 * CLevel_45_MG17::kScriptPoints;
    auto left = [&] { return wiring->moves.GetCount(); };
    // The script has put its first clamp in at point 2; the button goes down while it moves on to point 3.
    ASSERT_TRUE(RunUntil([&] { return left() == entries - 6; }, 200));
    EXPECT_EQ(wiring->holding, 0);
    const float x = CLevel_45_MG17::kScript[3][0] + 512.0f, y = 384.0f - 13.0f - CLevel_45_MG17::kScript[3][1];
    const int px = static_cast<int>(x), py = static_cast<int>(y);
    input->InjectMouseButton(0, true, px, py);
    Frame();
    // Near the end of that move the cursor is over the clamp at point 3: a real release takes it before the
    // script's own signal there.
    ASSERT_TRUE(RunUntil([&] { return left() == entries - 6 && wiring->moves.Front()->t > 0.75f; }, 30));
    input->InjectMouseButton(0, false, px, py);
    Frame();
    EXPECT_EQ(wiring->holding, 1) << "the real click took the clamp";
    EXPECT_GE(left(), entries - 7) << "before the script's signal";
    // The script's signal then finds the clamp in the hand and puts it back into its own terminal.
    ASSERT_TRUE(RunUntil([&] { return left() == entries - 8; }, 30));
    EXPECT_EQ(wiring->holding, 0);
    // The script runs out; the real click has left it one step off, so it does not solve the board.
    ASSERT_TRUE(RunUntil([&] { return left() == 0; }, 900));
    Frames(0.5f);
    EXPECT_EQ(wiring->complete, 0);
}

// ---- the bookshelf (book places as the scene's models place them)

float PlaceX(int place) { return 262.0f + 100.0f * static_cast<float>(place); }
float ShelfY(int shelf) { return shelf == 0 ? 250.0f : 530.0f; }

int PlaceOf(const CLevel_47_MG18& b, int shelf, int book) {
    const auto at = b.books[shelf][book].Position();
    return static_cast<int>(std::lround((at.x + 512.0f - 262.0f) / 100.0f));
}

TEST_F(PuzzlesTwoCRun, BookshelfSolvedBySwapsKeepsTheBroughtBooks) {
    auto* shelf = Enter<CLevel_47_MG18>("back_47_mg18");
    ASSERT_NE(shelf, nullptr);
    EXPECT_EQ(shelf->started, 1);
    // One swap, then out and back in: scrambled again; the brought books stay placed.
    Click(PlaceX(PlaceOf(*shelf, 0, 0)), ShelfY(0));
    ASSERT_EQ(shelf->firstChoice[0], 0) << "the first click after the jump";
    Type("back_s1");
    ASSERT_TRUE(BackInFirstScene());
    ASSERT_EQ(Enter<CLevel_47_MG18>("back_47_mg18"), shelf);
    EXPECT_EQ(shelf->leoPlaced, 1);
    EXPECT_EQ(shelf->scorpioPlaced, 1);
    EXPECT_EQ(PlaceOf(*shelf, 0, 0), 5);

    const int swaps[4][3] = {{0, 0, 5}, {0, 0, 3}, {1, 2, 5}, {1, 2, 1}};
    for (const auto& [s, a, b] : swaps) {
        SCOPED_TRACE(s * 100 + a * 10 + b);
        Click(PlaceX(PlaceOf(*shelf, s, a)), ShelfY(s));
        ASSERT_EQ(shelf->firstChoice[s], a);
        if (s == 1 && b == 1) ArmSkipCount();
        Click(PlaceX(PlaceOf(*shelf, s, b)), ShelfY(s));
        Frames(0.3f);
    }
    EXPECT_EQ(shelf->complete, 1);
    Frames(0.5f);
    EXPECT_EQ(restarts, 1) << "the win list runs once";
    Click(PlaceX(2), ShelfY(1));
    EXPECT_EQ(shelf->firstChoice[1], -1) << "a click after the win changes nothing";
    EXPECT_TRUE(BackInHall());
}

TEST_F(PuzzlesTwoCRun, BookshelfSkippedFromThePanelAfterTheRecharge) {
    auto* shelf = Enter<CLevel_47_MG18>("back_47_mg18");
    ASSERT_NE(shelf, nullptr);
    SkipAfterRecharge();
    Frames(1.0f);
    EXPECT_EQ(restarts, 2) << "the skip button's restart, then the win list's";
    EXPECT_EQ(shelf->complete, 1);
    EXPECT_TRUE(BackInHall());
}

} // namespace

// The jigsaw board: one physics step of a piece, selecting and exchanging, pieces in flight that take no
// click, the win in the step that completes the picture (pieces still flying), the skip that needs the
// start, and a new entry that scrambles again.
#include <gtest/gtest.h>

#include "KVRCore/Text.h"
#include "KVRGame/StaticObject3D.h"
#include "KVRGame/TriangleObject3D.h"
#include "Levels/Level_43_MG16.h"
#include "unit/Puzzles/OwnSoundsBoard.h"

namespace {

using puzzletest::SPad;
using puzzletest::Vec3f;
using Jigsaw = CLevel_43_MG16;
using Sounds = std::set<std::wstring>;
// Seconds of play after which the tests expect every flight to have ended. They assert that no
// piece is moving after this wait, so a slower flight in the puzzle would need a larger value
// here.
constexpr float kFlight = 2.5f;

// Cell (row, column) on the board: columns to the right, rows down the screen.
Vec3f CellAt(int row, int column) {
    // Columns 0 to 4 give x from -200 to 200, rows 0 to 4 give z from 200 down to -200. Cell 18 is
    // row 3, column 3, so it lies at (100, -100).
    return {-200.0f + 100.0f * static_cast<float>(column), 0.0f, 200.0f - 100.0f * static_cast<float>(row)};
}

// Builds the board with piece k on its home cell k, then sends the entry event that scrambles it.
// Tests that need clicks to count call Start() first.
class JigsawBoard : public puzzletest::TOwnSoundsBoard<Jigsaw> {
protected:
    JigsawBoard() : TOwnSoundsBoard({L"Klik_po_pazlu", L"Perestanovka_pazlov"}) {}
    void SetUp() override {
        TOwnSoundsBoard::SetUp();
        std::vector<SPad> pads{{L"S_Ten", L"", 400.0f, 300.0f}, {L"A_Effect_zmeya_01", L"", 420.0f, 300.0f}};
        for (int k = 0; k < Jigsaw::kPieces; ++k) {
            const Vec3f c = CellAt(k / 5, k % 5);
            // A size of 45 is less than half the 100 between cells, so a click on a cell's centre
            // is meant for one piece only.
            pads.push_back({kvrcore::FormatW(L"K_%.2d", k + 1), kvrcore::FormatW(L"TK_%.2d", k + 1), c.x, c.z, 45.0f});
            pads.push_back({kvrcore::FormatW(L"sel_%.2d", k + 1), L"", c.x, c.z, 45.0f});
        }
        Build(L"Back_43_MG16", pads);
        Fire(L"a_back_start");
    }
    void Start() {
        Fire(L"a_start_minigame_b43mg16");
        // Played() returns the sounds since its last call and forgets them, so the next check
        // hears only what the test itself caused.
        Played();
    }
    // The piece now in cell (row, column), -1 none.
    int PieceIn(int row, int column) const {
        // Goes by the row and column, which an exchange swaps at once. The position follows only
        // as the piece flies, so the two disagree during a flight.
        for (int k = 0; k < Jigsaw::kPieces; ++k)
            if (puzzle.pieces[k].row == row && puzzle.pieces[k].column == column) return k;
        return -1;
    }
    void ClickCell(int cell) { Click(CellAt(cell / 5, cell % 5).x, CellAt(cell / 5, cell % 5).z); }
    void ClickPiece(int k) {
        // Reads the position at the moment of the click, so a flying piece is aimed at where it is
        // now and not at its cell.
        const Vec3f at = puzzle.pieces[k].position;
        Click(at.x, at.z);
    }
    bool AnyMoving() const {
        for (const Jigsaw::SPiece& p : puzzle.pieces)
            if (p.state == Jigsaw::STATE_MOVING) return true;
        return false;
    }
};

TEST_F(JigsawBoard, StartScramblesAllPiecesAwayFromHome) {
    EXPECT_EQ(puzzle.Count(L"a_test_del_push_B43Pazl"), 1);
    for (int k = 0; k < Jigsaw::kPieces; ++k) {
        const int p = Jigsaw::kScramble[k];
        EXPECT_EQ(PieceIn(p / 5, p % 5), k);
        // The cell, the stored position and the scene object must agree right after the entry,
        // with no flight between them.
        EXPECT_EQ(puzzle.pieces[k].position, CellAt(p / 5, p % 5));
        EXPECT_EQ(puzzle.pieces[k].piece->GetPosition3D(), puzzle.pieces[k].position);
        EXPECT_EQ(puzzle.pieces[k].state, Jigsaw::STATE_REST);
    }
    ClickCell(0);
    EXPECT_EQ(puzzle.selected, -1) << "nothing reacts before the start event";
}

// Calls StepPiece directly on piece 0, one step of 0.01 s per row. The glow moves by 0.08 in that
// step and stops at 1: 0.5 becomes 0.58 or 0.42, and 0.95 becomes 1 instead of 1.03.
TEST_F(JigsawBoard, StepPieceTable) {
    struct SCase {
        const char* what;
        int state, row, column;
        Vec3f offset;  // of the object from its cell
        int expectState, expectCount;
        float glowBefore, glowAfter;
    };
    // Piece 0's home is cell (0, 0).
    const SCase cases[] = {
        {"at rest in its home", Jigsaw::STATE_REST, 0, 0, {}, Jigsaw::STATE_HOME, 1, 0.0f, 0.0f},
        {"at rest elsewhere", Jigsaw::STATE_REST, 2, 3, {}, Jigsaw::STATE_REST, 0, 0.5f, 0.42f},
        {"hovered glows up", Jigsaw::STATE_HOVERED, 2, 3, {}, Jigsaw::STATE_HOVERED, 0, 0.95f, 1.0f},
        {"selected glows up", Jigsaw::STATE_SELECTED, 2, 3, {}, Jigsaw::STATE_SELECTED, 0, 0.5f, 0.58f},
        {"flying home counts", Jigsaw::STATE_MOVING, 0, 0, {300.0f, 0.0f, 0.0f}, Jigsaw::STATE_MOVING, 1, 0.0f, 0.0f},
        {"flying elsewhere", Jigsaw::STATE_MOVING, 1, 1, {300.0f, 0.0f, 0.0f}, Jigsaw::STATE_MOVING, 0, 0.0f, 0.0f},
        {"arrives home", Jigsaw::STATE_MOVING, 0, 0, {}, Jigsaw::STATE_HOME, 1, 0.0f, 0.0f},
        {"arrives elsewhere", Jigsaw::STATE_MOVING, 4, 4, {}, Jigsaw::STATE_REST, 0, 0.0f, 0.0f},
        {"off the grid", Jigsaw::STATE_REST, 5, 0, {}, Jigsaw::STATE_REST, 0, 0.0f, 0.0f},
    };
    for (const SCase& c : cases) {
        Jigsaw::SPiece& p = puzzle.pieces[0];
        p.state = c.state;
        p.row = c.row;
        p.column = c.column;
        // All rows reuse the same piece, so what a flying row left behind must be cleared before
        // the next one.
        p.vx = p.vz = 0.0f;
        p.w = {0.0f, 0.0f, 0.0f};
        p.glow = c.glowBefore;
        // Row 5 would be index 25, one past the last cell. Such a piece has no cell to go to and
        // must stay at the arbitrary point (7, 7).
        const Vec3f cell = c.row < 5 ? CellAt(c.row, c.column) : Vec3f{7.0f, 0.0f, 7.0f};
        p.position = cell + c.offset;
        p.piece->SetPosition3D(p.position);
        int count = 0;
        puzzle.StepPiece(p, 0.01f, 8.0f, 0.82f, count);
        EXPECT_EQ(p.state, c.expectState) << c.what;
        EXPECT_EQ(count, c.expectCount) << c.what;
        EXPECT_NEAR(p.glow, c.glowAfter, 1e-5f) << c.what;
        // For a flight only the direction is checked: in the row that flies home, x starts at -200
        // + 300 = 100 and must end below 100. The other rows must stand exactly on their cell.
        if (c.state == Jigsaw::STATE_MOVING && c.offset.x != 0.0f) {
            EXPECT_LT(p.position.x, cell.x + c.offset.x) << c.what << ": pulled towards its cell";
        } else {
            EXPECT_EQ(p.position, cell) << c.what;
        }
        EXPECT_EQ(p.piece->GetPosition3D(), p.position) << c.what;
        // The triangle has to follow the piece, or clicks would be tested against the place it has
        // left.
        EXPECT_EQ(p.triangle->GetPosition3D(), p.position) << c.what;
    }
}

TEST_F(JigsawBoard, SelectDeselectAndExchange) {
    Start();
    // Looked up before the first click, because the exchange changes which piece PieceIn finds in
    // a cell.
    const int a = PieceIn(0, 0), b = PieceIn(3, 3), c = PieceIn(4, 4);
    ClickCell(0);
    EXPECT_EQ(Played(), Sounds{L"Klik_po_pazlu"});
    EXPECT_EQ(puzzle.selected, a);
    ClickCell(0);
    EXPECT_TRUE(Played().empty()) << "deselecting is silent";
    EXPECT_EQ(puzzle.selected, -1);
    EXPECT_EQ(puzzle.pieces[a].state, Jigsaw::STATE_REST);
    ClickCell(0);
    ClickCell(18);
    // Covers both clicks, the selection and the exchange. A set tells neither the order nor how
    // often a sound played.
    EXPECT_EQ(Played(), Sounds({L"Klik_po_pazlu", L"Perestanovka_pazlov"}));
    EXPECT_EQ(PieceIn(3, 3), a);
    EXPECT_EQ(PieceIn(0, 0), b);
    EXPECT_EQ(puzzle.pieces[a].state, Jigsaw::STATE_MOVING);
    EXPECT_EQ(puzzle.pieces[b].state, Jigsaw::STATE_MOVING);
    // In flight: the cells they left take no click, other pieces do.
    ClickPiece(a);
    ClickPiece(b);
    EXPECT_EQ(puzzle.selected, -1);
    ClickCell(24);
    EXPECT_EQ(puzzle.selected, c);
    Wait(kFlight);
    EXPECT_FALSE(AnyMoving());
    EXPECT_EQ(puzzle.pieces[a].position, CellAt(3, 3));
    EXPECT_EQ(puzzle.pieces[b].position, CellAt(0, 0));
}

// Each exchange brings piece number cell into its own cell, so finished cells are never disturbed.
// A cycle of n pieces takes n - 1 exchanges, as the last one settles two pieces, which makes 25 -
// 5 = 20 in all.
TEST_F(JigsawBoard, ExchangesAlongTheCyclesWinOnceBeforeTheLastPiecesSettle) {
    Start();
    int exchanges = 0;
    for (int cell = 0; cell < Jigsaw::kPieces; ++cell) {
        if (PieceIn(cell / 5, cell % 5) == cell) continue;
        ASSERT_EQ(puzzle.Count(L"a_end_minigame_b43mg16"), 0) << "cell " << cell;
        ClickCell(cell);
        ClickPiece(cell);
        ++exchanges;
        // Leaves before the wait, so that the last two pieces are still in flight when the win is
        // checked below.
        if (puzzle.done) break;
        // The next exchange may need one of these pieces, and a piece in flight takes no click.
        Wait(kFlight);
        ASSERT_FALSE(AnyMoving());
    }
    EXPECT_EQ(exchanges, 20) << "25 pieces in five cycles";
    EXPECT_EQ(puzzle.Count(L"a_end_minigame_b43mg16"), 1);
    EXPECT_TRUE(AnyMoving()) << "the win comes in the step of the last exchange";
    Wait(kFlight);
    for (const Jigsaw::SPiece& p : puzzle.pieces) EXPECT_EQ(p.state, Jigsaw::STATE_HOME);
    Played();
    ClickCell(3);
    ClickCell(7);
    EXPECT_TRUE(Played().empty()) << "clicks after the win change nothing";
    EXPECT_EQ(puzzle.selected, -1);
    // A skip on a board already won must not send the end event a second time.
    Fire(L"a_skip");
    Wait(kFlight);
    EXPECT_EQ(puzzle.Count(L"a_end_minigame_b43mg16"), 1);
}

TEST_F(JigsawBoard, SkipFliesHomeAndWinsOnlyWhileStarted) {
    // The only skip comes before the start and wins nothing by itself. Its effect lasts, though:
    // once the board is started, the win follows without another skip.
    Fire(L"a_skip");
    Wait(kFlight);
    EXPECT_EQ(puzzle.Count(L"a_end_minigame_b43mg16"), 0);
    Start();
    Wait(kFlight);
    EXPECT_EQ(puzzle.Count(L"a_end_minigame_b43mg16"), 1);
    for (int k = 0; k < Jigsaw::kPieces; ++k) EXPECT_EQ(puzzle.pieces[k].position, CellAt(k / 5, k % 5));
}

TEST_F(JigsawBoard, NewEntryScramblesAgainOnTheSameCells) {
    Start();
    ClickCell(0);
    // The second click exchanges the two pieces, so the new entry interrupts a flight.
    ClickCell(1);
    Frame(0.0f, 0.0f);
    puzzle.ResetObjects();
    Fire(L"a_back_start");
    EXPECT_EQ(puzzle.started, 0);
    EXPECT_EQ(puzzle.selected, -1);
    for (int k = 0; k < Jigsaw::kPieces; ++k) {
        // The cells must still be the original grid, not the scrambled or half-flown places the
        // pieces had before the new entry.
        EXPECT_EQ(puzzle.cells[k], CellAt(k / 5, k % 5));
        EXPECT_EQ(PieceIn(Jigsaw::kScramble[k] / 5, Jigsaw::kScramble[k] % 5), k);
        EXPECT_EQ(puzzle.pieces[k].state, Jigsaw::STATE_REST);
    }
}

} // namespace

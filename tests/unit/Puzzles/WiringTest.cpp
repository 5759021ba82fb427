// The wiring board: the crossing and on-wire tests, the start layout's bad wire, taking, carrying and
// inserting clamps (own terminal, occupied terminal, too far), the board's border, the reset button, the
// skip's scripted solution that completes once, and a missing or incomplete button file.
#include <gtest/gtest.h>

#include "KVRCore/DebugLog.h"
#include "KVRGame/GUIButton.h"
#include "KVRGame/TriangleObject3D.h"
#include "Levels/Level_45_MG17.h"
#include "unit/Puzzles/OwnSoundsBoard.h"

namespace {

using puzzletest::SPad;
using puzzletest::Vec3f;
using Wiring = CLevel_45_MG17;
using Sounds = std::set<std::wstring>;

const wchar_t* const kGui = L"Data\\Level\\Back_45_MG17_GUI.xml";
// The reset button's centre: design (930, 720).
constexpr float kResetX = 418.0f, kResetZ = -336.0f;

// A crossing counts only strictly inside both segments. Ends that meet, or an end that merely
// touches the other segment, give false, so two wires leaving the same point do not cross.
// Parallel and collinear pairs are false too, even when they overlap. Only x and z take part: the
// last row has different y values and still crosses.
TEST(WiringGeometry, SegmentsCrossTable) {
    const struct {
        const char* what;
        Vec3f p1, p2, q1, q2;
        bool cross;
    } cases[] = {
        {"plain cross", {0, 0, 0}, {10, 0, 10}, {0, 0, 10}, {10, 0, 0}, true},
        {"shared end", {0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {10, 0, 10}, false},
        {"touching inside at one end", {0, 0, 0}, {10, 0, 0}, {5, 0, 0}, {5, 0, 10}, false},
        {"parallel", {0, 0, 0}, {10, 0, 0}, {0, 0, 5}, {10, 0, 5}, false},
        {"collinear overlap", {0, 0, 0}, {10, 0, 0}, {5, 0, 0}, {15, 0, 0}, false},
        {"apart", {0, 0, 0}, {10, 0, 0}, {20, 0, -5}, {20, 0, 5}, false},
        {"height ignored", {0, 5, 0}, {10, -5, 10}, {0, 0, 10}, {10, 9, 0}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Wiring::SegmentsCross(c.p1, c.p2, c.q1, c.q2), c.cross) << c.what;
        // The answer must not depend on which wire comes first. The row with one touching end is
        // the telling one, since swapping moves that end from the second segment to the first.
        EXPECT_EQ(Wiring::SegmentsCross(c.q1, c.q2, c.p1, c.p2), c.cross) << c.what << " (swapped)";
    }
}

// The point must lie on the line and strictly between a and b, so both ends give false. The rows
// along x and along z matter because one of the two differences is zero there, which a test by
// slope or ratio has to handle separately.
TEST(WiringGeometry, PointOnSegmentTable) {
    const struct {
        const char* what;
        Vec3f p, a, b;
        bool on;
    } cases[] = {
        {"midpoint, slanted", {5, 0, 5}, {0, 0, 0}, {10, 0, 10}, true},
        {"midpoint, along z", {0, 0, 5}, {0, 0, 0}, {0, 0, 10}, true},
        {"midpoint, along x", {5, 0, 0}, {0, 0, 0}, {10, 0, 0}, true},
        {"an end", {10, 0, 10}, {0, 0, 0}, {10, 0, 10}, false},
        {"the other end", {0, 0, 0}, {0, 0, 0}, {10, 0, 10}, false},
        {"beside a slanted wire", {5, 0, 6}, {0, 0, 0}, {10, 0, 10}, false},
        {"beside a wire along z", {0.5f, 0, 5}, {0, 0, 0}, {0, 0, 10}, false},
        {"beyond the end, on the line", {12, 0, 0}, {0, 0, 0}, {10, 0, 0}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(Wiring::PointOnSegment(c.p, c.a, c.b), c.on) << c.what;
}

class WiringBoard : public puzzletest::TOwnSoundsBoard<Wiring> {
protected:
    WiringBoard() : TOwnSoundsBoard({L"Vytyagivaem_klemmu", L"Vstavlyaem_klemmu", L"Migayut_lampochki"}) {}
    void ExpectLoggedAndPlays(const std::string& gui, const wchar_t* log);
    // The default button covers 900 to 960 by 700 to 740, so its centre is (930, 720). On a 1024
    // by 768 design with the origin in the middle and z upwards that is 930 - 512 = 418 and 384 -
    // 720 = -336, the point the tests click.
    void Make(const std::string& gui = "<Form><GUI><Button Name=\"ButtonReset\" X=\"900\" Y=\"700\" W=\"60\" "
                                       "H=\"40\"/></GUI></Form>") {
        // Without text the file is not added at all, so loading fails on the file itself and not
        // on its content.
        if (!gui.empty()) files.Add(kGui, gui);
        // The puzzle loads its clamp, strip and pick models by the bare file names.
        ASSERT_TRUE(gltest::AddModelFile(L"Back_45_MG17.KVRM", {backtest::Pad(L"S_RedPoint_02", 0.0f, 0.0f, 0.0f, 12.0f),
                                                                 backtest::Pad(L"A_Poloska", 0.0f, 0.5f, 0.0f, 0.5f)}));
        ASSERT_TRUE(gltest::AddModelFile(L"Back_45_MG17.KVRT", {backtest::Pad(L"T_point_01", 0.0f, 0.0f, 0.0f, 20.0f)}));
        Build(L"Back_45_MG17", {{L"S_Back_45_MG17", L"", 0.0f, 0.0f, 300.0f}});
        Fire(L"a_back_start");
    }
    Vec3f Terminal(int n) const { return puzzle.terminals[n].position; }
    // Frames with the cursor resting at (x, z).
    void Hold(float x, float z, float seconds) {
        // The small margin keeps rounding in the summed time from adding one more frame.
        for (float t = 0.0f; t < seconds - 1e-4f; t += kDt) Frame(x, z);
    }
};

TEST_F(WiringBoard, StartLayoutIsUnsolved) {
    Make();
    for (int c = 0; c < Wiring::kClamps; ++c) {
        // Clamp 0 starts on terminal 6, at (-84, 125); that is why the other tests click there to
        // take it.
        EXPECT_EQ(puzzle.clamps[c].position, Terminal(Wiring::kStartTerminal[c])) << c;
        ASSERT_NE(puzzle.clamps[c].object, nullptr);
        ASSERT_NE(puzzle.clamps[c].triangle, nullptr);
    }
    EXPECT_EQ(Terminal(6), Vec3f(-84.0f, 0.0f, 125.0f));
    // Among the start's bad wires: 15 runs over clamp 0, 2 and 6 cross, 8 is clear.
    EXPECT_EQ(puzzle.wires[15].bad, 1);
    EXPECT_EQ(puzzle.wires[2].bad, 1);
    EXPECT_EQ(puzzle.wires[6].bad, 1);
    EXPECT_EQ(puzzle.wires[8].bad, 0);
    EXPECT_NEAR(puzzle.wires[15].length, 330.0f, 1e-3f);
    EXPECT_EQ(puzzle.wires[15].direction.x, 0.0f);
    // A length of 330 with direction (0, 0, 1) means that the wire's two ends share their x and
    // lie 330 apart in z.
    EXPECT_NEAR(puzzle.wires[15].direction.z, 1.0f, 1e-6f);
    EXPECT_EQ(puzzle.complete, 0);
    EXPECT_NE(puzzle.resetButton, nullptr);
}

TEST_F(WiringBoard, TakeCarryAndInsert) {
    Make();
    Click(-84.0f, 125.0f);
    EXPECT_EQ(Played(), Sounds{L"Vytyagivaem_klemmu"});
    EXPECT_EQ(puzzle.clamps[0].lifted, 1);
    EXPECT_EQ(puzzle.holding, 1);
    EXPECT_EQ(puzzle.terminals[6].occupied, 0) << "its own terminal is free while it is out";
    EXPECT_EQ(puzzle.terminals[5].occupied, 1);
    // The checks on position and lift need several frames of carrying, not just the click that
    // takes the clamp.
    Hold(0.0f, 0.0f, 0.2f);
    EXPECT_EQ(puzzle.clamps[0].position, Vec3f(0.0f, 0.0f, 0.0f)) << "follows the cursor";
    EXPECT_FLOAT_EQ(puzzle.clamps[0].lift, 10.0f);
    const struct {
        const char* what;
        float x, z;
    } refused[] = {{"far from every terminal", 0.0f, 0.0f}, {"an occupied terminal", -84.0f, -40.0f}};
    for (const auto& r : refused) {
        Click(r.x, r.z);
        EXPECT_EQ(puzzle.clamps[0].lifted, 1) << r.what;
        // A glide still at zero shows that the refused click has not begun an insertion.
        EXPECT_EQ(puzzle.clamps[0].glide, 0.0f) << r.what;
        EXPECT_TRUE(Played().empty()) << r.what;
    }
    // This is 14 right of and 15 below terminal 6, about 20.5 away, and is accepted; the refused
    // click at (0, 0) was about 151 away from it.
    Click(-70.0f, 110.0f);
    EXPECT_EQ(Played(), Sounds{L"Vstavlyaem_klemmu"});
    // The cursor goes back to the middle on purpose: once inserted, the clamp must settle on its
    // terminal and no longer follow the cursor.
    Hold(0.0f, 0.0f, 0.2f);
    EXPECT_EQ(puzzle.clamps[0].lifted, 0);
    EXPECT_EQ(puzzle.clamps[0].position, Terminal(6)) << "back into the terminal it came from";
    EXPECT_EQ(puzzle.holding, 0);
    EXPECT_EQ(puzzle.wires[15].bad, 1);
}

// Each axis is limited by itself: x to -260 and 260, z to -230 and 290. A cursor at (300, 330)
// therefore leaves the clamp in the corner (260, 290).
TEST_F(WiringBoard, CarriedClampStopsAtTheBorder) {
    Make();
    Click(-84.0f, 125.0f);
    const struct {
        float x, z;
        Vec3f at;
    } cases[] = {{300.0f, 330.0f, {260.0f, 0.0f, 290.0f}}, {-300.0f, -300.0f, {-260.0f, 0.0f, -230.0f}}};
    for (const auto& c : cases) {
        Hold(c.x, c.z, 0.1f);
        EXPECT_EQ(puzzle.clamps[0].position, c.at);
    }
}

TEST_F(WiringBoard, ResetButtonPutsACarriedClampBack) {
    Make();
    Click(-84.0f, 125.0f);
    Hold(100.0f, 200.0f, 0.1f);
    Click(kResetX, kResetZ);
    // The clamp is home right after the click, with no waiting frames as an insertion has.
    EXPECT_EQ(puzzle.clamps[0].lifted, 0);
    EXPECT_EQ(puzzle.clamps[0].position, Terminal(6));
    EXPECT_EQ(puzzle.holding, 0);
}

TEST_F(WiringBoard, SkipReplaysTheSolutionAndCompletesOnce) {
    Make();
    // A clamp is taken first so that the skip begins in the middle of a move and has to undo it.
    Click(-84.0f, 125.0f);
    Played();
    Fire(L"a_skip");
    EXPECT_EQ(puzzle.clamps[0].lifted, 0) << "the skip starts from the reset layout";
    // Each script point queues two moves.
    EXPECT_EQ(puzzle.moves.GetCount(), 2u * Wiring::kScriptPoints);
    // The frame limit turns a replay that never drains its queue into a failed check below instead
    // of an endless loop.
    for (int frame = 0; frame < 3000 && puzzle.moves.GetCount() > 0; ++frame) {
        env.Frame({});
        puzzle.UpdateLevel(kDt, env.cursor.get());
        puzzle.RenderObjectCustom(Entry(L"S_Back_45_MG17"));
    }
    EXPECT_EQ(puzzle.moves.GetCount(), 0u);
    // Completion is checked a little after the queue empties, with the cursor away from the board.
    Hold(-500.0f, -370.0f, 0.2f);
    EXPECT_EQ(puzzle.complete, 1);
    EXPECT_EQ(puzzle.Count(L"a_b45mg17_complete"), 1);
    EXPECT_TRUE(Played().count(L"Migayut_lampochki"));
    for (const Wiring::SWire& w : puzzle.wires) EXPECT_EQ(w.bad, 0);
    for (const Wiring::SClamp& c : puzzle.clamps) EXPECT_EQ(c.lifted, 0);
    // This is a copy, so the later comparison would notice any movement of the clamp.
    const Vec3f before = puzzle.clamps[0].position;
    Click(before.x, before.z);
    Click(kResetX, kResetZ);
    Fire(L"a_skip");
    Hold(-500.0f, -370.0f, 0.5f);
    EXPECT_EQ(puzzle.clamps[0].position, before) << "input, reset and skip are closed after completion";
    EXPECT_EQ(puzzle.moves.GetCount(), 0u);
    EXPECT_EQ(puzzle.Count(L"a_b45mg17_complete"), 1);
}

// A bad button file is logged, leaves the puzzle without its reset button and lets it play.
void WiringBoard::ExpectLoggedAndPlays(const std::string& gui, const wchar_t* log) {
    // The capture has to exist before Make, because the message is logged while the puzzle loads.
    kvrcore::CDebugCapture capture;
    Make(gui);
    EXPECT_TRUE(capture.Has(log));
    EXPECT_EQ(puzzle.resetButton, nullptr);
    Click(-84.0f, 125.0f);
    Click(kResetX, kResetZ);
    // The same two clicks put the clamp back when the button exists; here it stays lifted, so
    // taking works and the second click does nothing.
    EXPECT_EQ(puzzle.clamps[0].lifted, 1);
}

TEST_F(WiringBoard, MissingButtonFile) {
    ExpectLoggedAndPlays("", L"Load Data\\Level\\Back_45_MG17_GUI.xml");
}

TEST_F(WiringBoard, BrokenButtonFile) {
    ExpectLoggedAndPlays("<Form><GUI>", L"Load Data\\Level\\Back_45_MG17_GUI.xml");
}

// This file parses, so the message names the missing button as well as the file.
TEST_F(WiringBoard, ButtonFileWithoutTheResetButton) {
    ExpectLoggedAndPlays("<Form><GUI><Button Name=\"Other\"/></GUI></Form>",
                         L"Load Button ButtonReset from Data\\Level\\Back_45_MG17_GUI.xml");
}

} // namespace

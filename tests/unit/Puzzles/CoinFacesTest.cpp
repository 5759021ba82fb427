// The coin faces board: the places on the circle, the scramble of a start (with and without the saved coin),
// turns and exchanges at the marks, the spring that settles the faces, the win with the coins one after
// another, the skip that solves by itself, and the button file's errors.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Text.h"
#include "KVRGame/GUIButton.h"
#include "Levels/Level_46_MG15.h"
#include "unit/Logic/LogicTestUtil.h"
#include "unit/Puzzles/PuzzleBoardFixture.h"

namespace {

using puzzletest::SPad;
using puzzletest::Vec3f;
using Coins = CLevel_46_MG15;
constexpr float kPi = std::numbers::pi_v<float>;
using Places = std::array<int, 12>;

// The result is indexed by face and holds places, not the other way round: a 4 at index 0 means
// that face 0 stands on place 4. The expected arrays below read the same way.
Places PlaceIndices(const Coins& c) {
    Places p{};
    for (int i = 0; i < 12; ++i) p[static_cast<size_t>(i)] = c.faces[i].place;
    return p;
}

// Place numbers run clockwise around the centre at x 4, z 52: 11 at the top, 2 at the right, 5 at
// the bottom. A positive angle turns the circle the same way, so place 5 turned by one kPlace
// lands where place 6 lies at angle 0.
TEST(CoinFacePlaces, PlacesSitOnTheCircleAndTheMarksHoldPlacesSixAndFour) {
    struct SCase {
        int place;
        float angle;
        float x, z;
    };
    const SCase cases[] = {
        {6, 0.0f, -90.5f, -111.68f},                 // mark A
        {4, 0.0f, 98.5f, -111.68f},                  // mark B
        {11, 0.0f, 4.0f, 241.0f},                    // straight up from the centre
        {2, 0.0f, 193.0f, 52.0f},                    // to the right
        {5, Coins::kPlace, -90.5f, -111.68f},        // one turn up brings place 5 to mark A
        {6, 12.0f * Coins::kPlace, -90.5f, -111.68f} // twelve turns: where it began
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.place);
        const Vec3f p = Coins::PlacePosition(c.place, c.angle);
        EXPECT_NEAR(p.x, c.x, 0.01f);
        EXPECT_NEAR(p.z, c.z, 0.01f);
        EXPECT_EQ(p.y, 0.0f);
    }
    // The mark constants only need to be within one unit of the exact place, because FindFaceAt is
    // asked with the marks and still has to find the face standing there.
    EXPECT_LT(std::hypot(-90.5f - Coins::kMarkAX, -111.68f - Coins::kMarkZ), 1.0f);
}

class CoinFaces : public puzzletest::TBoardTest<Coins> {
protected:
    void SetUp() override {
        TBoardTest::SetUp();
        // Buttons picked by their rectangles along the bottom of the screen.
        files.Add(std::wstring(Coins::kGuiFile),
                  "<Form><GUI><Button Name=\"BRotateLeft\" X=\"100\" Y=\"700\" W=\"60\" H=\"40\"/>"
                  "<Button Name=\"BRotateRight\" X=\"200\" Y=\"700\" W=\"60\" H=\"40\"/>"
                  "<Button Name=\"BChange\" X=\"300\" Y=\"700\" W=\"60\" H=\"40\"/></GUI></Form>");
        // The four other objects lie in a row at z 330, above the top of the circle at z 241, so
        // they don't overlap the faces.
        std::vector<SPad> pads{{L"Back_46_MG15", L"", 0.0f, 330.0f},
                               {L"S_Mebel", L"", 100.0f, 330.0f},
                               {L"S_Mebel2", L"", 200.0f, 330.0f},
                               {L"moneta_01", L"", 300.0f, 330.0f}};
        for (int i = 0; i < 12; ++i) {
            // Each face is built at the place of its own index with the circle unturned. This
            // makes place i the home of face i, which IsFaceHome relies on in the tests below.
            const Vec3f p = Coins::PlacePosition(i, 0.0f);
            pads.push_back({kvrcore::FormatW(L"S_FaceM%i", i + 1), L"", p.x, p.z, 10.0f});
        }
        Build(L"Back_46_MG15", pads);
    }
    // The order matters: the first event enters the board and scrambles it, the second switches
    // play on. After the first alone the buttons don't react yet.
    void Start() {
        Fire(L"a_back_start");
        Fire(L"a_start_minigame_b46mg15");
    }
    // Plays the letters (L, R turn the circle, C exchanges at the marks) one second apart.
    void Play(const std::string& moves) {
        for (char m : moves) {
            if (m == 'C')
                puzzle.SwapAtMarks();
            else
                puzzle.StartRingTurn(m == 'R');
            // Calls made while the circle is busy are dropped, not queued. A turn takes a quarter
            // of a second and exchanged faces need time to settle on the marks, so a shorter wait
            // would lose letters of the sequence.
            Wait(1.0f);
        }
    }
    bool AllHome() const {
        for (const auto& f : puzzle.faces)
            if (!puzzle.IsFaceHome(f)) return false;
        return true;
    }
};

TEST_F(CoinFaces, EveryStartScramblesTheSameWayAndTheSavedCoinAddsOneExchange) {
    // Four pairs trade places: 0 with 4, 2 with 10, 3 with 11 and 6 with 8. Faces 1, 5, 7 and 9
    // stay at home.
    const Places plain{4, 1, 10, 11, 0, 5, 8, 7, 6, 9, 2, 3};
    // Differs from the plain scramble only in faces 5 and 9, which trade places as well.
    const Places coin{4, 1, 10, 11, 0, 9, 8, 7, 6, 5, 2, 3};
    Start();
    EXPECT_EQ(PlaceIndices(puzzle), plain);
    EXPECT_EQ(puzzle.Count(L"a_test_del_push_Both_Coins"), 1);
    // Face 1 (index 0) stands at once on place 4; its home stays place 0.
    const Vec3f at = puzzle.faces[0].object->GetPosition3D();
    const Vec3f p4 = Coins::PlacePosition(4, 0.0f);
    EXPECT_NEAR(at.x, p4.x, 0.01f);
    EXPECT_NEAR(at.z, p4.z, 0.01f);
    EXPECT_FALSE(puzzle.IsFaceHome(puzzle.faces[0]));
    EXPECT_TRUE(puzzle.IsFaceHome(puzzle.faces[1]));
    puzzle.SaveObjectInt(L"moneta_01", 1);
    Fire(L"a_back_start");
    // Each entry has to scramble from the home order. The exchanges are their own inverse, so
    // applying them to the board left by the first entry would send those four pairs home again.
    EXPECT_EQ(PlaceIndices(puzzle), coin);
    EXPECT_EQ(puzzle.Count(L"a_test_del_push_Both_Coins"), 2);
    // Started survives a new entry.
    EXPECT_EQ(puzzle.started, 1);
}

TEST_F(CoinFaces, SwapSlotsIgnoresBadPairs) {
    Start();
    const Places before = PlaceIndices(puzzle);
    // An equal pair, an index below zero and one past the last place, 11, must all leave the board
    // alone.
    for (auto [a, b] : {std::pair{3, 3}, std::pair{-1, 2}, std::pair{0, 12}}) puzzle.SwapSlots(a, b);
    EXPECT_EQ(PlaceIndices(puzzle), before);
}

TEST_F(CoinFaces, TurnsTakeAQuarterSecondAndIgnoreCallsWhileBusy) {
    Start();
    puzzle.StartRingTurn(true);
    // Both this turn and the exchange after it fall into the running turn. If the second turn were
    // queued or added, the angle would end at two places instead of one.
    puzzle.StartRingTurn(true);
    puzzle.SwapAtMarks();
    const Places before = PlaceIndices(puzzle);
    Wait(0.2f);
    EXPECT_EQ(puzzle.busy, 1);
    // Brings the total to 0.26 s, just past the end of the turn.
    Wait(0.06f);
    EXPECT_EQ(puzzle.busy, 0);
    EXPECT_FLOAT_EQ(puzzle.angle, Coins::kPlace);
    // A turn changes the angle only. Places are numbered on the circle itself and move with it, so
    // a face keeps its place number.
    EXPECT_EQ(PlaceIndices(puzzle), before);
}

TEST_F(CoinFaces, ExchangeKicksTheMarkedFacesAcrossAndTheySettle) {
    Start();
    Wait(0.5f);
    // Place 6 holds face 9 (index 8), place 4 face 1 (index 0).
    EXPECT_EQ(puzzle.FindFaceAt({Coins::kMarkAX, 0.0f, Coins::kMarkZ}), 8);
    EXPECT_EQ(puzzle.FindFaceAt({Coins::kMarkBX, 0.0f, Coins::kMarkZ}), 0);
    puzzle.SwapAtMarks();
    // The place numbers are exchanged at once, while the faces still have to fly across. Code that
    // reads place sees the result of the exchange before the picture shows it.
    EXPECT_EQ(puzzle.faces[8].place, 4);
    EXPECT_EQ(puzzle.faces[0].place, 6);
    EXPECT_EQ(puzzle.faces[8].state, Coins::kExchanging);
    // The two kicks have opposite signs along z, so the faces leave the marks on different sides.
    EXPECT_EQ(puzzle.faces[8].vz, Coins::kKick);
    EXPECT_EQ(puzzle.faces[0].vz, -Coins::kKick);
    Wait(0.05f);
    // In flight nobody stands on the marks: a further exchange does nothing.
    puzzle.SwapAtMarks();
    EXPECT_EQ(puzzle.faces[8].place, 4);
    Wait(1.0f);
    EXPECT_EQ(puzzle.faces[8].state, Coins::kResting);
    EXPECT_EQ(puzzle.faces[0].state, Coins::kResting);
    EXPECT_FALSE(puzzle.IsFaceHome(puzzle.faces[0]));
    EXPECT_EQ(puzzle.FindFaceAt({Coins::kMarkAX, 0.0f, Coins::kMarkZ}), 0);
}

TEST_F(CoinFaces, TheScriptedSolutionsWinOnceAndTheCoinsFollow) {
    struct SCase {
        int coin;
        const char* moves;
    };
    // The saved coin changes the scramble, so each start has its own solution. No exchange follows
    // the last C; the final three turns only bring the circle round. Counted as left minus right,
    // the first sequence ends at 12 turns and the second at 0, a whole circle or none.
    for (const SCase& c : {SCase{0, "LLCLLLLLLCLLCRCRRRCLCLCLCLLL"}, SCase{1, "LCLLCRCRCRRRRRCLLCRCRRRCLCLCLCLLL"}}) {
        SCOPED_TRACE(c.coin);
        // Both cases run on the same board object, so the win event of the first must not be
        // counted in the second. The new entry in Start clears solved.
        puzzle.events.clear();
        puzzle.SaveObjectInt(L"moneta_01", c.coin);
        Start();
        Play(std::string(c.moves).substr(0, std::string(c.moves).size() - 1));
        // With one turn still missing the board is not won, although the places no longer change.
        // The win also depends on the angle of the circle.
        EXPECT_EQ(puzzle.solved, 0);
        Play(std::string(1, c.moves[std::string(c.moves).size() - 1]));
        EXPECT_EQ(puzzle.solved, 1);
        EXPECT_EQ(puzzle.Count(L"a_end_minigame_b46mg15"), 1);
        EXPECT_TRUE(AllHome());
        // Twelve faces at 0.2 s each need 2.4 s.
        Wait(3.0f);
        // The coins: one face every 0.2 s from the solution on, then all shown and the buttons off.
        EXPECT_EQ(puzzle.allCoinsShown, 1);
        for (const auto& f : puzzle.faces) EXPECT_EQ(f.state, Coins::kCoin);
        puzzle.StartRingTurn(true);
        Wait(1.0f);
        EXPECT_EQ(puzzle.Count(L"a_end_minigame_b46mg15"), 1);
    }
}

TEST_F(CoinFaces, CoinsAppearOneEveryFifthOfASecond) {
    Start();
    puzzle.SolveAll();
    // Steps single frames so that the loop stops in the very frame of the win and the coin times
    // below count from there. The limit of 200 keeps a board that never wins from hanging the
    // test.
    for (int i = 0; i < 200 && !puzzle.solved; ++i) Frame(-500.0f, -370.0f);
    ASSERT_EQ(puzzle.solved, 1);
    auto coins = [&] {
        int n = 0;
        for (const auto& f : puzzle.faces) n += f.state == Coins::kCoin;
        return n;
    };
    EXPECT_EQ(coins(), 0);
    Wait(0.21f);
    EXPECT_EQ(coins(), 1);
    EXPECT_EQ(puzzle.faces[0].state, Coins::kCoin);
    Wait(0.45f);
    // 0.66 s after the win the steps at 0.2, 0.4 and 0.6 s have passed and the one at 0.8 s has
    // not.
    EXPECT_EQ(coins(), 3);
    EXPECT_EQ(puzzle.allCoinsShown, 0);
    // A new entry stops the coins and scrambles again.
    Fire(L"a_back_start");
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(puzzle.solved, 0);
}

TEST_F(CoinFaces, SkipTurnsTheCircleHomeAndWinsByItself) {
    Start();
    puzzle.StartRingTurn(false);
    Wait(0.5f);
    puzzle.StartRingTurn(false);
    // Leaves the second turn unfinished, with the circle between one and two places to the left.
    // The skip must take over a turn under way and aim it at angle 0.
    Wait(0.1f);
    Fire(L"a_skip");
    EXPECT_FLOAT_EQ(puzzle.turnTo, 0.0f);
    Wait(1.5f);
    EXPECT_FLOAT_EQ(puzzle.angle, 0.0f);
    EXPECT_EQ(puzzle.solved, 1);
    EXPECT_EQ(puzzle.Count(L"a_end_minigame_b46mg15"), 1);
    Fire(L"a_skip");
    Wait(1.5f);
    EXPECT_EQ(puzzle.Count(L"a_end_minigame_b46mg15"), 1);
}

TEST_F(CoinFaces, ButtonsLoadByNameAndBadFilesSayWhat) {
    const std::wstring path = L"Data\\Level\\CoinButtons.xml";
    struct SCase {
        const char* what;
        std::string text;  // empty: no file
        std::array<bool, 3> loaded;
        std::vector<std::wstring> errors;
    };
    const std::wstring file = L"Load " + path;
    // One error for each button not found. A file that can't be read or has no GUI element gives
    // the single file error instead, without three more for its buttons.
    const auto missing = [&](const wchar_t* b) { return std::wstring(L"Load Button ") + b + L" from " + path; };
    const SCase cases[] = {
        {"no file", "", {false, false, false}, {file}},
        {"broken", "<Form><GUI><Button Name=", {false, false, false}, {file}},
        {"no GUI element", "<Form><Other/></Form>", {false, false, false}, {file}},
        {"names ignore case, one missing",
         "<Form><gui><Button Name=\"brotateleft\" W=\"10\" H=\"10\"/><Button Name=\"BChange\" W=\"10\" H=\"10\"/>"
         "<Button Name=\"Other\"/></gui></Form>",
         {true, false, true},
         {missing(L"BRotateRight")}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.text.empty()) files.Add(path, c.text);
        // Has to exist before LoadButtons runs, or the errors would not be captured.
        kvrcore::CDebugCapture log;
        kvrgame::CGUIButton* buttons[3] = {};
        Coins::LoadButtons(env.core.get(), path.c_str(), buttons);
        // The array order is left, right, change, so a missing right button leaves a null in the
        // middle and does not shift the change button down.
        for (int b = 0; b < 3; ++b) EXPECT_EQ(buttons[b] != nullptr, c.loaded[static_cast<size_t>(b)]) << b;
        EXPECT_EQ(logictest::Messages(log), c.errors);
        // The caller owns the loaded buttons. Slots that stayed null are harmless to delete.
        for (kvrgame::CGUIButton* b : buttons) delete b;
        // The file system is shared by the whole process, so a file left here would be seen by
        // later cases and tests.
        kvrfile::CFileSystem::Instance().RemoveMemoryFile(path);
    }
}

TEST_F(CoinFaces, RealButtonClicksTurnOnlyWhileStartedAndUnsolved) {
    for (auto* b : puzzle.buttons) ASSERT_NE(b, nullptr);
    Fire(L"a_back_start");
    // Not started: the buttons are off.
    Wait(0.1f);
    // The file gives button positions in pixels from the upper left corner, the cursor counts from
    // the screen centre with y upwards: 200, 700 becomes -312, -316.
    Click(200.0f - 512.0f, 384.0f - 700.0f);
    Wait(0.3f);
    EXPECT_EQ(puzzle.angle, 0.0f);
    Fire(L"a_start_minigame_b46mg15");
    Wait(0.1f);
    Click(200.0f - 512.0f, 384.0f - 700.0f);
    Wait(0.3f);
    EXPECT_FLOAT_EQ(puzzle.angle, Coins::kPlace);
    Click(100.0f - 512.0f, 384.0f - 700.0f);
    Wait(0.3f);
    EXPECT_FLOAT_EQ(puzzle.angle, 0.0f);
    Wait(1.0f);
    Click(300.0f - 512.0f, 384.0f - 700.0f);
    // The circle is back at angle 0, so face 8 on place 6 is under mark A and goes to place 4. No
    // wait is needed because the place changes with the click.
    EXPECT_EQ(puzzle.faces[8].place, 4);
    Fire(L"a_not_start_minigame_b46mg15");
    Wait(0.1f);
    Click(200.0f - 512.0f, 384.0f - 700.0f);
    Wait(0.3f);
    EXPECT_FLOAT_EQ(puzzle.angle, 0.0f);
}

} // namespace

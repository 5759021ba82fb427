// The figurines puzzle in the running program on a fixed 1/30 s frame clock: the console's "back_13_mg05"
// enters it, the six figurines are taken from the game panel and set on the stands (each stand takes another
// animal), the sixth starts the swapping, and swaps by clicks put every animal at home: the win list runs
// once, a later click changes nothing, and a new entry keeps the stands.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "Interface/GamePanel.h"
#include "KVRCore/DebugLog.h"
#include "Levels/Level_13_MG05.h"
#include "PanelSlot.h"

namespace {

constexpr int kFramesPerSecond = 30;
const wchar_t* const kAnimals[6] = {L"Krokodil", L"Slon", L"Jaba", L"Drakon", L"Kenguru", L"Pingvin"};
// The window point of stand k (the scene's stands stand in a row across the middle).
int StandX(int k) {
    return 192 + 128 * k;
}
constexpr int kStandY = 414;

class FigurinesRun : public runtest::CScriptedRun {
protected:
    // The puzzle on screen, or null; the scene object stays while the episode runs.
    CLevel_13_MG05* Puzzle() {
        if (auto* p = dynamic_cast<CLevel_13_MG05*>(Scene(L"Back_13_MG05.xml"))) seen = p;
        return dynamic_cast<CLevel_13_MG05*>(Scene(L"Back_13_MG05.xml"));
    }
    std::array<int, 6> Board() const {
        std::array<int, 6> b{};
        if (seen)
            for (int k = 0; k < 6; ++k) b[static_cast<size_t>(k)] = seen->stands[k].figurine;
        return b;
    }
    CLevel_13_MG05* seen = nullptr;
    // Sets the figurines of stands [from, to) from the panel; stand k takes animal (2, 3, 1, 5, 6, 4)[k].
    void SetOnStands(int from, int to) {
        constexpr int kTaken[6] = {2, 3, 1, 5, 6, 4};
        for (int k = from; k < to; ++k) {
            TakeFromPanel(kAnimals[kTaken[k] - 1]);
            Click("stand " + std::to_string(k), StandX(k), kStandY);
            script.Until("set on stand " + std::to_string(k),
                         [this, k] { return Board()[static_cast<size_t>(k)] != 0; }, 30);
        }
    }
    // Steps: the first scene on screen, then the console's key into the puzzle.
    void EnterByConsole() {
        script.Until("a scene on screen", [this] { return Scene(L"Back_S1.xml") != nullptr; }, 3000);
        Type(L"back_13_mg05");
        script.Until("the figurines on screen", [this] { return Puzzle() != nullptr; }, 600);
        script.Wait(10);
    }
    void Click(const std::string& what, int x, int y) {
        PressAt(what, x, y);
        script.Wait(2);
    }
    // Takes a figurine from the panel (one set on a stand flies off and the others close up first).
    void TakeFromPanel(const wchar_t* animal) {
        runtest::TakeFromPanelSteps(script, input, std::wstring(L"B13") + animal, 2 * kFramesPerSecond);
    }
};

TEST_F(FigurinesRun, SetFromThePanelSwappedHomeWinOnceAndKeptOnReturn) {
    kvrcore::CDebugCapture log;
    ASSERT_NO_FATAL_FAILURE(LaunchAt30(L"Step_002"));
    EnterByConsole();
    bool inactiveAtFirst = false;
    script.Do("the stands empty", [&] {
        inactiveAtFirst = seen->active == 0;
        EXPECT_EQ(Board(), (std::array<int, 6>{}));
    });

    std::array<int, 6> afterSet{};
    SetOnStands(0, 6);
    script.Do("all set", [&] {
        afterSet = Board();
        EXPECT_EQ(seen->active, 1) << "the sixth starts the swapping";
        EXPECT_EQ(seen->heldFigurine, 0) << "and is not taken up by its own press";
        EXPECT_EQ(GetGamePanel()->GetPanelMode(), 2);
    });

    // Swaps: 1 to stand 0, 2 to stand 1, 4 to stand 3, 5 to stand 4.
    const std::array<int, 2> swaps[] = {{2, 0}, {2, 1}, {5, 3}, {5, 4}};
    for (const auto& s : swaps) {
        Click("take from stand " + std::to_string(s[0]), StandX(s[0]), kStandY);
        Click("put on stand " + std::to_string(s[1]), StandX(s[1]), kStandY);
    }
    std::array<int, 6> solved{};
    int activeAfterWin = -1;
    script.Do("solved", [&] {
        solved = Board();
        activeAfterWin = seen ? seen->active : -1;
    });
    // The win list leads back to the first scene; clicks there do not reach the puzzle.
    script.Until("back in the first scene", [this] { return Scene(L"Back_S1.xml") != nullptr; }, 300);
    Type(L"back_13_mg05");
    script.Until("the figurines again", [this] { return Puzzle() != nullptr; }, 600);
    script.Wait(10);
    std::array<int, 6> kept{};
    int activeKept = -1;
    script.Do("kept", [&] {
        kept = Board();
        activeKept = seen->active;
    });
    Click("a stand after the win", StandX(0), kStandY);
    std::array<int, 6> afterClick{};
    int held = -1;
    script.Do("after the click", [&] {
        afterClick = Board();
        held = seen->heldFigurine;
    });
    Run();

    EXPECT_TRUE(inactiveAtFirst);
    EXPECT_EQ(afterSet, (std::array<int, 6>{2, 3, 1, 5, 6, 4}));
    EXPECT_EQ(solved, (std::array<int, 6>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(activeAfterWin, 0);
    EXPECT_EQ(kept, solved);
    EXPECT_EQ(activeKept, 0);
    EXPECT_EQ(afterClick, solved);
    EXPECT_EQ(held, 0);
    for (const auto& r : log.Records())
        EXPECT_NE(r.mark, kvrcore::EDebugMark::Error) << kvrcore::WideToUtf8(r.text);
}

// The panel offers the figurines until all six stand; only then does it show the puzzle's skip button, which
// after its recharge (3 s with the developer keys) ends the puzzle once and leads back to the first scene.
TEST_F(FigurinesRun, SkipButtonOnlyOnceAllSixStandThenSkipsOnce) {
    constexpr int kSkipX = 966, kSkipY = 726;
    constexpr int kRecharge = 3 * kFramesPerSecond;
    kvrcore::CDebugCapture log;
    ASSERT_NO_FATAL_FAILURE(LaunchAt30(L"Step_002"));
    EnterByConsole();
    SetOnStands(0, 5);
    // Five stand and the period has long run: the panel still offers the sixth, and its skip spot does nothing.
    script.Wait(kRecharge);
    int modeWithFive = -1;
    script.Do("the panel with five set", [&] { modeWithFive = GetGamePanel()->GetPanelMode(); });
    PressAt("the skip spot with five set", kSkipX, kSkipY);
    script.Wait(kFramesPerSecond);
    bool stayedWithFive = false;
    script.Do("still in the puzzle", [&] { stayedWithFive = Puzzle() != nullptr; });
    SetOnStands(5, 6);
    int modeWithSix = -1;
    std::array<int, 6> board{};
    script.Do("the panel with six set", [&] {
        modeWithSix = GetGamePanel()->GetPanelMode();
        board = Board();
    });
    script.Wait(kRecharge + kFramesPerSecond);
    // From here on, count the frames in which the skip period starts over (the click and the skip list's stop
    // of the mini-game fall in one frame).
    int restarts = 0;
    float last = 0.0f;
    script.Do("watch the skip period", [&] { last = g_profile.skipTimer; });
    PressAt("the skip button", kSkipX, kSkipY);
    auto left = std::make_shared<int>(3 * kFramesPerSecond);
    bool back = false;
    script.Until(
        "back in the first scene, then a while",
        [&, left] {
            restarts += g_profile.skipTimer < last;
            last = g_profile.skipTimer;
            back = back || Scene(L"Back_S1.xml") != nullptr;
            return --*left <= 0;
        },
        3 * kFramesPerSecond + 2);
    std::array<int, 6> afterSkip{};
    script.Do("after the skip", [&] { afterSkip = Board(); });
    Run();

    EXPECT_NE(modeWithFive, 2);
    EXPECT_TRUE(stayedWithFive);
    EXPECT_EQ(modeWithSix, 2) << "the puzzle's panel with its skip";
    EXPECT_EQ(board, (std::array<int, 6>{2, 3, 1, 5, 6, 4}));
    EXPECT_EQ(restarts, 1);
    EXPECT_TRUE(back);
    EXPECT_EQ(afterSkip, board) << "the skip leaves the stands as they are";
    for (const auto& r : log.Records())
        EXPECT_NE(r.mark, kvrcore::EDebugMark::Error) << kvrcore::WideToUtf8(r.text);
}

} // namespace

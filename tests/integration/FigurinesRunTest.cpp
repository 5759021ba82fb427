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
#include "ScriptedRun.h"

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
    void Click(const std::string& what, int x, int y) {
        PressAt(what, x, y);
        script.Wait(2);
    }
    // Takes a figurine from the panel: its slot is looked up when the step runs.
    void TakeFromPanel(const wchar_t* animal) {
        const std::wstring item = std::wstring(L"B13") + animal;
        auto at = std::make_shared<std::array<int, 2>>();
        // The panel's items settle first (one set on a stand flies off and the others close up).
        script.Wait(2 * kFramesPerSecond);
        script.Do("find the slot of " + kvrcore::WideToUtf8(item), [item, at] {
            const kvrgame::Vec3f p = GetGamePanel()->GetItemPosition(item, 1);
            (*at)[0] = static_cast<int>(std::lround(p.x + 512.0f));
            (*at)[1] = static_cast<int>(std::lround(384.0f - p.z));
        });
        script.Do("move to the slot", [this, at] { input->InjectMouseMove((*at)[0], (*at)[1]); });
        script.Wait(2);
        script.Do("press the slot", [this, at] { input->InjectMouseButton(0, true, (*at)[0], (*at)[1]); });
        script.Do("release the slot", [this, at] { input->InjectMouseButton(0, false, (*at)[0], (*at)[1]); });
        script.Until("held " + kvrcore::WideToUtf8(item), [item] { return GetGamePanel()->IsCursorItem(item.c_str()); },
                     30);
    }
};

TEST_F(FigurinesRun, SetFromThePanelSwappedHomeWinOnceAndKeptOnReturn) {
    kvrcore::CDebugCapture log;
    ASSERT_NO_FATAL_FAILURE(LaunchAt30(L"Step_002"));
    script.Until("a scene on screen", [this] { return Scene(L"Back_S1.xml") != nullptr; }, 3000);
    Type(L"back_13_mg05");
    script.Until("the figurines on screen", [this] { return Puzzle() != nullptr; }, 600);
    script.Wait(10);
    bool inactiveAtFirst = false;
    script.Do("the stands empty", [&] {
        inactiveAtFirst = seen->active == 0;
        EXPECT_EQ(Board(), (std::array<int, 6>{}));
    });

    // Stand k takes animal (2, 3, 1, 5, 6, 4)[k].
    constexpr int kTaken[6] = {2, 3, 1, 5, 6, 4};
    std::array<int, 6> afterSet{};
    for (int k = 0; k < 6; ++k) {
        TakeFromPanel(kAnimals[kTaken[k] - 1]);
        Click("stand " + std::to_string(k), StandX(k), kStandY);
        script.Until("set on stand " + std::to_string(k), [this, k] { return Board()[static_cast<size_t>(k)] != 0; },
                     30);
    }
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

} // namespace

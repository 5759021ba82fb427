// Every puzzle of the sample story skipped with the game panel's skip button in the running program, on a
// fixed 1/30 s frame clock: the console's scene key enters the puzzle, a click on the skip button before its
// period has run does nothing, a click after it runs the puzzle's skip list once and the story goes back to
// the first scene.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "KVRCore/DebugLog.h"
#include "PanelSlot.h"

namespace {

// The skip button's centre in the window, and its period with the developer keys.
constexpr int kSkipX = 966, kSkipY = 726;
constexpr int kFramesPerSecond = 30;
constexpr int kRecharge = 3 * kFramesPerSecond;

struct SPuzzle {
    const char* key;
    const wchar_t* scene;
    // An item the panel offers first: used at the window point below, it brings the puzzle's skip button.
    const wchar_t* item = nullptr;
    int useX = 0, useY = 0;
};

constexpr SPuzzle kPuzzles[] = {
    {"back_9_mg02", L"Back_9_MG02.xml"},   {"back_11_mg03", L"Back_11_MG03.xml"},
    {"back_11_mg04", L"Back_11_MG04.xml"}, {"back_16_mg06", L"Back_16_MG06.xml"},
    {"back_20_mg8", L"Back_20_MG8.xml"},   {"back_26_mg11", L"Back_26_MG11.xml"},
    {"back_2-2_mg12", L"Back_2-2_MG12.xml", L"B2-2Mochalka", 501, 236},
};

class PuzzleSkipRun : public runtest::CScriptedRun {
protected:
    // Counts, from now on, the frames in which the skip period starts over.
    void WatchRestarts(int& restarts, float& last) {
        script.Do("watch the skip period", [&] {
            restarts = 0;
            last = g_profile.skipTimer;
        });
    }
    void CountRestarts(int frames, int& restarts, float& last) {
        auto left = std::make_shared<int>(frames);
        script.Until(
            "count the restarts",
            [&, left] {
                restarts += g_profile.skipTimer < last;
                last = g_profile.skipTimer;
                return --*left <= 0;
            },
            frames + 2);
    }
};

TEST_F(PuzzleSkipRun, EveryPuzzleIsSkippedOnceAfterTheRecharge) {
    kvrcore::CDebugCapture log;
    ASSERT_NO_FATAL_FAILURE(LaunchAt30(L"Step_002"));
    script.Until("a scene on screen", [this] { return Scene(L"Back_S1.xml") != nullptr; }, 3000);
    int restarts[std::size(kPuzzles)] = {};
    float last = 0.0f;
    bool stayedEarly[std::size(kPuzzles)] = {};
    bool back[std::size(kPuzzles)] = {};
    for (size_t i = 0; i < std::size(kPuzzles); ++i) {
        const SPuzzle& p = kPuzzles[i];
        Type(kvrcore::Utf8ToWide(p.key));
        script.Until(std::string("enter ") + p.key, [this, p] { return Scene(p.scene) != nullptr; }, 600);
        // Before the period has run the button is not there: the puzzle stays.
        PressAt("the skip button too early", kSkipX, kSkipY);
        script.Wait(kFramesPerSecond);
        script.Do(std::string("still in ") + p.key, [&, p, i] { stayedEarly[i] = Scene(p.scene) != nullptr; });
        if (p.item) {
            runtest::TakeFromPanelSteps(script, input, p.item, kFramesPerSecond);
            PressAt("use the item", p.useX, p.useY);
        }
        script.Wait(kRecharge);
        WatchRestarts(restarts[i], last);
        PressAt("the skip button after the recharge", kSkipX, kSkipY);
        CountRestarts(2 * kFramesPerSecond, restarts[i], last);
        script.Until(std::string("back from ") + p.key, [this] { return Scene(L"Back_S1.xml") != nullptr; }, 600);
        script.Do("back", [&, i] { back[i] = true; });
    }
    Run();
    for (size_t i = 0; i < std::size(kPuzzles); ++i) {
        SCOPED_TRACE(kPuzzles[i].key);
        EXPECT_TRUE(stayedEarly[i]);
        // The click starts the period over, the skip list's stop of the mini-game in the same frame.
        EXPECT_EQ(restarts[i], 1);
        EXPECT_TRUE(back[i]);
    }
    for (const auto& r : log.Records())
        EXPECT_NE(r.mark, kvrcore::EDebugMark::Error) << kvrcore::WideToUtf8(r.text);
}

} // namespace

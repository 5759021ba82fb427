// Scene classes in the running program on a fixed 1/30-s clock: the console jumps into a scene and real mouse
// input plays it. The first scene's door bubble refuses a click elsewhere and ends on the door; the bell swings
// when clicked and can be rung again once it has settled; the hidden-object tutorial reaches the bubble that
// points at the hint button, and the panel's own button ends it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "KVRCore/DebugLog.h"
#include "Levels/Hog_01.h"
#include "Levels/Level_1.h"
#include "Levels/Level_50.h"
#include "ScriptedRun.h"

namespace {

class SceneJumpRun : public runtest::CScriptedRun {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(CScriptedRun::SetUp());
        // The difficulty has been chosen, so the first scene opens no menu over itself.
        CPlayerProfile anna = Anna();
        anna.playMode = 1;
        anna.difficulty = 1;
        WritePlayer(anna);
    }
    // The console jump from the first scene of the story to a scene of the given class.
    template <class T> void JumpTo(const wchar_t* key, const wchar_t* file, T*& scene) {
        script.Until(
            "a scene on screen",
            [this] { return Episode() && Episode()->GetState() == CBaseEpisod::STATE_SCENE; }, 3000);
        Type(key);
        script.Until(
            "the scene " + kvrcore::WideToUtf8(file),
            [this, file, &scene] {
                scene = dynamic_cast<T*>(Scene(file));
                return scene != nullptr;
            },
            600);
    }
    SBackRenderObject& Entry(CBaseLevel* level, const wchar_t* name) {
        return level->entries.at(static_cast<size_t>(level->FindEntry(name)));
    }
    std::wstring Bubble(CBaseLevel* level) const { return level ? level->hintObjectName : L"(no scene)"; }
};

TEST_F(SceneJumpRun, DoorBubbleRefusesAClickElsewhereAndEndsOnTheDoor) {
    CLevel_1* level = nullptr;
    ASSERT_NO_FATAL_FAILURE(LaunchAt30(L"Step_002"));
    JumpTo(L"back_1", L"Back_1.xml", level);
    // Frames of 1/30 s from the scene's arrival to its door bubble.
    int waited = 0;
    script.Until(
        "the door bubble",
        [&] {
            ++waited;
            return level->hintObjectName == L"HintDver";
        },
        200);
    // The poster refuses its click while the bubble points at the door.
    PressAt("the poster", 328, 290);
    script.Wait(5);
    int posterAfter = -1;
    std::wstring bubbleAfterPoster;
    script.Do("the poster stays", [&] {
        posterAfter = Entry(level, L"B01Plakat").pickState;
        bubbleAfterPoster = Bubble(level);
    });
    PressAt("the door", 450, 400);
    script.Until(
        "the door bubble ends", [&] { return level->hintObjectName != L"HintDver"; }, 30);
    int doorAfter = -1;
    script.Do("the door used", [&] { doorAfter = Entry(level, L"TM_Dver").pickState; });
    script.Until(
        "the poster's bubble", [&] { return level->hintObjectName == L"HintPlakat"; }, 60);
    Run();

    EXPECT_GE(waited, 3 * 30);
    EXPECT_LE(waited, 5 * 30 + 2);
    EXPECT_EQ(posterAfter, 1) << "the poster is not taken";
    EXPECT_EQ(bubbleAfterPoster, L"HintDver");
    EXPECT_EQ(doorAfter, 3);
}

TEST_F(SceneJumpRun, BellSwingsWhenClickedAndCanBeRungAgainOnceSettled) {
    kvrcore::CDebugCapture log;
    CLevel_50* level = nullptr;
    ASSERT_NO_FATAL_FAILURE(LaunchAt30(L"Step_002"));
    JumpTo(L"back_50", L"Back_50.xml", level);
    auto bellState = [] { return g_logicSave.GetListItemState(L"mouse", L"B50Kolokol"); };
    int before = -1;
    script.Wait(30);
    script.Do("the bell is open", [&] { before = bellState(); });
    // The scene sees a press and its release in separate frames, as a hand gives them.
    PressAt("the bell", 512, 200);
    int rung = -1;
    bool sounding = false;
    float widest = 0.0f;
    script.Do("the bell rung", [&] {
        rung = bellState();
        sounding = Sounding(L"S_Ep01_bell");
    });
    int settleFrames = 0;
    script.Until(
        "the bell settles and opens again",
        [&] {
            ++settleFrames;
            widest = std::max(widest, std::fabs(level->ropeAngle));
            return bellState() == 1;
        },
        900);
    PressAt("the bell again", 512, 200);
    float speedAgain = 0.0f;
    script.Do("the bell rung again", [&] { speedAgain = level->tongueSpeed; });
    Run();

    EXPECT_EQ(before, 1);
    EXPECT_EQ(rung, 3);
    EXPECT_TRUE(sounding);
    EXPECT_GT(widest, 0.1f) << "the rope swings with the tongue";
    EXPECT_GT(settleFrames, 10);
    EXPECT_LT(speedAgain, -3.0f) << "the second click rings the bell";
    for (const auto& r : log.Records())
        EXPECT_NE(r.mark, kvrcore::EDebugMark::Error) << kvrcore::WideToUtf8(r.text);
}

// The hidden-object tutorial played with real clicks up to the bubble that points at the hint button; the
// panel's own hint button (live while that bubble is up) ends it.
TEST_F(SceneJumpRun, TutorialReachesTheHintButtonAndThePanelsButtonEndsIt) {
    CHog_01* level = nullptr;
    ASSERT_NO_FATAL_FAILURE(LaunchAt30(L"Step_002"));
    JumpTo(L"hog_0_1", L"Hog_0_1.xml", level);
    auto waitFor = [&](const wchar_t* bubble, int frames) {
        script.Until(
            "the bubble " + kvrcore::WideToUtf8(bubble),
            [&level, bubble] { return level->hintObjectName == bubble; }, frames);
    };
    waitFor(L"HintHogSpisok", 60);
    ClickAt("the stone", 210, 145);
    waitFor(L"HintRed", 60);
    script.Wait(40); // the red bubble takes a press only after a second
    ClickAt("anywhere", 600, 400);
    waitFor(L"HintSpichka", 60);
    // The matches go to the cursor and light the candle.
    ClickAt("the matches", 750, 550);
    script.Wait(10);
    ClickAt("the candle", 315, 240);
    waitFor(L"HintHint", 90);
    bool hintBoxUp = false;
    script.Do("the bubble is up", [&] { hintBoxUp = level->IsHintMode(); });
    ClickAt("the hint button", 966, 726);
    script.Until(
        "the bubble ends", [&] { return level->hintObjectName != L"HintHint"; }, 30);
    Run();

    EXPECT_TRUE(hintBoxUp);
}

} // namespace

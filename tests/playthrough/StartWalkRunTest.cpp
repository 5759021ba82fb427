// The story's start walked as a new player walks it: the first scene's key through its door, the lighthouse
// room's hatch, the cellar's bubbles, the doll's room, then the hallway of the first tutorial hints with the
// difficulty choice over it: the door's bubble, the poster found into the panel, pushed from the panel into the gap
// under the door in its close-up, the wall box's bubble; back in the hallway the choice does not come again, and
// the way on leads to the armchair scene. Input events only, a fixed frame time; state is only read, to check the
// checkpoints: scene, step, bubbles, inventory, and the profile on disk.
#include "Interface/SelectDifficulty.h"
#include "PlaythroughRun.h"
#include "Regions/BaseRegion.h"

namespace {

constexpr SPoint kNext{975, 600}, kPrev{49, 600};
constexpr SPoint kExpert{616, 380};
constexpr SPoint kHallDoor{450, 340}, kPoster{328, 290}, kGap{450, 515}, kWallBox{751, 400};
constexpr SPoint kGapInside{540, 500}, kCloseUpClose{780, 110};
constexpr SPoint kPosterSlot{324, 702}; // the cellar's matches keep the first slot

class StartWalkRun : public Playthrough {
protected:
    static std::wstring Bubble() {
        CBaseLevel* s = Scene(L"Back_1.xml");
        return s && s->IsHintMode() ? s->hintObjectName : L"";
    }
    static bool CloseUpOpen(const wchar_t* file) {
        CBaseLevel* s = Scene(L"Back_1.xml");
        return s && s->openRegion && kvrcore::EqualsNoCase(s->openRegion->GetName(), file) &&
               s->openRegion->windowState == CBaseRegion::kOpen;
    }
    static bool CloseUpClosed() {
        CBaseLevel* s = Scene(L"Back_1.xml");
        return s && !s->openRegion;
    }
    void WaitBubble(const wchar_t* bubble, int limit = 200) {
        script.Until(
            "the bubble " + kvrcore::WideToUtf8(bubble), [bubble] { return Bubble() == bubble; }, limit);
        script.Wait(20);
    }
    static std::wstring StepName() {
        CLogic* l = Logic();
        if (!l || l->stepIndex < 0 || l->stepIndex >= static_cast<int>(l->steps.size())) return L"";
        return l->steps[static_cast<size_t>(l->stepIndex)].NameStep;
    }
};

TEST_F(StartWalkRun, FromTheFirstSceneToTheHallwayChoosingTheDifficultyAndPushingThePosterUnderTheDoor) {
    kvrcore::CDebugCapture log;
    int difficultyBeforeChoice = -1, difficultyAfterChoice = -1;
    bool posterRefusedUnderDoorBubble = false, posterInPanel = false, nextRefused = false;
    bool menuAgain = true;
    std::wstring stepInHallway;

    NewPlayerToTheFirstScene("Mira", nullptr);
    KeyFoundAndThroughTheDoor();
    ClickAt("the hatch", kHatch);
    WaitScene(L"Hog_0_1.xml", 600);
    CellarBubbles();
    ClickAt("the way on", kNext);
    WaitScene(L"Hog_0_2.xml", 600);
    ClickAt("the way on to the hallway", kNext);

    // The hallway: 3 to 5 s after the start the door's bubble and, for a player who has not chosen, the choice.
    WaitScene(L"Back_1.xml", 600);
    script.Do("the step", [&] { stepInHallway = StepName(); });
    script.Until("the difficulty choice", [] { return MenuIdle(GetSelectDifficultyMenu()); }, 300);
    script.Do("no difficulty yet", [&] { difficultyBeforeChoice = g_profile.difficulty; });
    Shot("walk_difficulty");
    ClickAt("Expert", kExpert);
    script.Until("the choice closed", [] { return !GetSelectDifficultyMenu()->GetVisible(); }, 300);
    script.Do("the difficulty", [&] { difficultyAfterChoice = g_profile.difficulty; });
    WaitBubble(L"HintDver");
    Shot("walk_door_bubble");
    // Under the door's bubble the poster is not taken; the door ends it and the poster's bubble follows.
    ClickAt("the poster (refused)", kPoster);
    script.Wait(10);
    script.Do("the poster still there", [&] {
        posterRefusedUnderDoorBubble = g_profile.FindCounter(L"B01Plakat") == 0 && Bubble() == L"HintDver";
    });
    ClickAt("the door", kHallDoor);
    WaitBubble(L"HintPlakat");
    Shot("walk_poster_bubble");
    ClickAt("the poster", kPoster);
    script.Until("the poster in the panel", [] { return g_profile.FindCounter(L"B01Plakat") > 0; }, 120);
    script.Do("the poster's count", [&] { posterInPanel = g_profile.FindCounter(L"B01Plakat") == 1; });
    script.Wait(60);
    ClickAt("the item window's OK", kItemOk);
    WaitBubble(L"HintPodDver", 300);
    Shot("walk_gap_bubble");

    // The gap's close-up: the panel's bubble, the poster onto the cursor, into the gap; the cross closes it.
    ClickAt("the gap under the door", kGap);
    script.Until("the gap's close-up", [] { return CloseUpOpen(L"Back_1_reg_2.xml"); }, 300);
    script.Wait(30);
    Shot("walk_gap_closeup");
    ClickAt("the poster's slot", kPosterSlot);
    script.Wait(20);
    ClickAt("the gap in the close-up", kGapInside);
    script.Until("the poster under the door", [] { return Done(L"push", L"B01Plakat"); }, 200);
    script.Until("the poster off the panel", [] { return g_profile.FindCounter(L"B01Plakat") == 0; }, 120);
    script.Wait(40);
    Shot("walk_poster_pushed");
    ClickAt("the close-up's cross", kCloseUpClose);
    script.Until("the close-up closed", [] { return CloseUpClosed(); }, 300);

    // The wall box's bubble lets only the box through: the way on waits for it.
    WaitBubble(L"HintFindShpric", 300);
    Shot("walk_box_bubble");
    ClickAt("the way on (refused under the bubble)", kNext);
    script.Wait(30);
    script.Do("still the hallway", [&] { nextRefused = Scene(L"Back_1.xml") != nullptr; });
    ClickAt("the wall box", kWallBox);
    script.Until("the box's close-up", [] { return CloseUpOpen(L"Back_1_reg_1.xml"); }, 300);
    script.Wait(20);
    ClickAt("the close-up's cross", kCloseUpClose);
    script.Until("the box closed", [] { return CloseUpClosed() && Bubble().empty(); }, 300);
    // Back to the doll's room and into the hallway again for more than 5 s: the choice is made, it does not come
    // again; then on to the armchair scene.
    ClickAt("the way back", kPrev);
    WaitScene(L"Hog_0_2.xml", 600);
    ClickAt("the way on to the hallway", kNext);
    WaitScene(L"Back_1.xml", 600);
    script.Wait(160); // past the 5 s of the door test
    script.Do("no second choice", [&] { menuAgain = GetSelectDifficultyMenu()->GetVisible(); });
    ClickAt("the way on", kNext);
    WaitScene(L"Back_2.xml", 600);
    Shot("walk_armchair");
    ASSERT_NO_FATAL_FAILURE(Play());

    EXPECT_EQ(stepInHallway, L"Step_003");
    EXPECT_EQ(difficultyBeforeChoice, 0);
    EXPECT_EQ(difficultyAfterChoice, 2) << "Expert";
    EXPECT_TRUE(posterRefusedUnderDoorBubble);
    EXPECT_TRUE(posterInPanel);
    EXPECT_TRUE(nextRefused) << "the wall box's bubble refuses the way on";
    EXPECT_FALSE(menuAgain);
    CPlayerProfile saved = SavedProfile(L"Mira");
    EXPECT_EQ(saved.difficulty, 2);
    EXPECT_EQ(saved.resumeStep, L"Step_003");
    EXPECT_EQ(saved.FindCounter(L"B01Plakat"), 0) << "the poster lies under the door";
    EXPECT_EQ(shotsSaved, 8);
    ExpectOnlyExplainedLog(log);
}

} // namespace

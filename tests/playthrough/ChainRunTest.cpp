// The chain of scene-class scenes played as a person plays it: each scene's bubbles in turn (only the object a
// bubble names answers while it is up), each scene's own thing used (the armchair and the mirror, the rune, the
// ghost faces, the diary, the statue, the raven, the angel's feather, the altar's ring, the bell) and the way on
// taken by its arrow, down to the bell scene and home to the lighthouse room. Two halves, each from a new
// player brought to its first scene by the developer console; from there on mouse clicks only, a fixed frame
// time, one screenshot per scene. State is only read, to check the checkpoints.
#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "Levels/Level_27.h"
#include "Levels/Level_3.h"
#include "Levels/Level_3_1.h"
#include "Levels/Level_50.h"
#include "Levels/Level_6.h"
#include "PlaythroughRun.h"

namespace {

constexpr SPoint kNext{975, 600}, kPrev{49, 600}, kDiary{56, 708}, kDiaryBubbleOk{280, 438};
constexpr SPoint kChair{640, 500}, kMirror{835, 480};
constexpr SPoint kRunePlace{510, 340}, kGhostPause{160, 570}, kGhostFreeze{260, 570};
constexpr SPoint kStatue{262, 400}, kRaven{150, 205}, kAngel{512, 430}, kAltarRing{512, 420};
constexpr SPoint kBell{512, 200}, kPortalOn{935, 600}, kPortalBack{89, 600};

// A scene that is only walked through: its arrow on leads to the next one.
struct SWalk {
    const wchar_t* scene;
    const char* shot;
};

class ChainRun : public Playthrough {
protected:
    // The developer console: F1, the line, Enter, F1 again.
    void Console(const char* line) {
        script.Do("F1", [] { Key(SDL_SCANCODE_F1); });
        script.Wait(3);
        script.Do(std::string("type ") + line, [line] { Text(line); });
        script.Wait(3);
        script.Do("Enter", [] { Key(SDL_SCANCODE_RETURN); });
        script.Wait(3);
        script.Do("F1 again", [] { Key(SDL_SCANCODE_F1); });
        script.Wait(3);
    }
    static void Key(SDL_Scancode code) {
        for (bool down : {true, false}) {
            SDL_Event e{};
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.scancode = code;
            e.key.keysym.sym = SDL_GetKeyFromScancode(code);
            Push(e);
        }
    }
    // A new player in the first scene, then the console's jump to the half's first scene.
    void NewPlayerAt(const char* key, const wchar_t* scene) {
        NewPlayerToTheFirstScene("Rin", nullptr);
        Console(key);
        WaitScene(scene);
    }
    // The scene's arrow on, then the next scene: it is on screen in the episode's own step.
    void WayOn(const wchar_t* to, SPoint arrow = kNext) {
        ClickAt("the way on to " + kvrcore::WideToUtf8(to), arrow);
        WaitScene(to, 900);
        script.Do("the step of " + kvrcore::WideToUtf8(to), [this] { stepsSeen.push_back(StepName()); });
    }
    void Walk(std::initializer_list<SWalk> scenes) {
        for (const SWalk& w : scenes) {
            WayOn(w.scene);
            Shot(std::string("chain_") + w.shot);
        }
    }
    // A click on a thing of the scene; a few frames later the scene's state is read.
    void ClickAndRead(const std::string& what, SPoint at, std::function<void()> read) {
        ClickAt(what, at);
        script.Wait(10);
        script.Do("after " + what, std::move(read));
    }
    static std::wstring StepName() {
        CLogic* l = Logic();
        if (!l || l->stepIndex < 0 || l->stepIndex >= static_cast<int>(l->steps.size())) return L"";
        return l->steps[static_cast<size_t>(l->stepIndex)].NameStep;
    }
    static std::wstring Bubble(const wchar_t* scene) {
        CBaseLevel* s = Scene(scene);
        return s && s->IsHintMode() ? s->hintObjectName : L"";
    }
    void WaitBubble(const wchar_t* scene, const wchar_t* bubble, int limit = 200) {
        script.Until(
            "the bubble " + kvrcore::WideToUtf8(bubble), [scene, bubble] { return Bubble(scene) == bubble; },
            limit);
        script.Wait(20);
    }
    // Back_2_2's bubble points at the diary: its button opens the diary (the bubble ends), a second click
    // closes it again.
    void TheDiaryBubble() {
        WaitBubble(L"Back_2_2.xml", L"HintDnevnik", 200);
        Shot("chain_2_2_diary_bubble");
        ClickAt("the way on (refused under the bubble)", kNext);
        script.Wait(30);
        script.Until(
            "still the statue", [] { return Scene(L"Back_2_2.xml") != nullptr; }, 5);
        ClickAt("the diary", kDiary);
        script.Until(
            "the bubble over", [] { return Bubble(L"Back_2_2.xml").empty(); }, 200);
        script.Wait(60);
        Shot("chain_diary");
        // The diary's own bubble about the map; its OK, then the open book on the panel closes the diary.
        ClickAt("the map bubble's OK", kDiaryBubbleOk);
        script.Wait(30);
        ClickAt("the diary closed", kDiary);
        WaitScene(L"Back_2_2.xml", 300);
    }

    std::vector<std::wstring> stepsSeen;
};

TEST_F(ChainRun, FromTheArmchairThroughTheRuneAndTheGhostFacesToTheStatue) {
    kvrcore::CDebugCapture log;
    bool nextRefused = false, hogBubbleGone = false, mirrorBubble = false;
    int ghostsOn = -1, ghostsPaused = -1;
    bool runeGivenAgain = true;

    NewPlayerAt("back_2", L"Back_2.xml");
    // Back_2: the armchair's bubble lets only the armchair through; then the mirror's bubble.
    WaitBubble(L"Back_2.xml", L"HintHog");
    Shot("chain_2");
    ClickAt("the way on (refused under the bubble)", kNext);
    script.Wait(30);
    script.Do("still Back_2", [&] { nextRefused = Scene(L"Back_2.xml") != nullptr; });
    ClickAt("the armchair", kChair);
    script.Until(
        "the armchair found", [] { return Done(L"hog", L"Kreslo"); }, 200);
    script.Do("the armchair's bubble over", [&] { hogBubbleGone = Bubble(L"Back_2.xml") != L"HintHog"; });
    WaitBubble(L"Back_2.xml", L"HintMorph");
    script.Do("the mirror's bubble", [&] { mirrorBubble = true; });
    Shot("chain_2_mirror");
    ClickAt("the mirror", kMirror);
    script.Until(
        "the mirror found", [] { return Done(L"morph", L"B0-2"); }, 200);
    script.Until(
        "no bubble", [] { return Bubble(L"Back_2.xml").empty(); }, 200);
    Walk({{L"Back_4.xml", "4"}});

    // Back_6_1: the rune is given; its bubble points at its slot, then, with the rune in hand, at its place.
    WayOn(L"Back_6_1.xml");
    script.Until(
        "the rune given", [] { return g_profile.FindCounter(L"B6Runa2") > 0; }, 120);
    WaitBubble(L"Back_6_1.xml", L"HintRuna");
    Shot("chain_6_1");
    ClickAt("the rune's slot", kFirstSlot);
    WaitBubble(L"Back_6_1.xml", L"HintRunaVKrug");
    ClickAt("the rune's place", kRunePlace);
    script.Until(
        "the rune in its place", [] { return Done(L"push", L"B6Runa2"); }, 200);
    script.Until(
        "no bubble", [] { return Bubble(L"Back_6_1.xml").empty(); }, 200);
    script.Until(
        "the rune off the panel", [] { return g_profile.FindCounter(L"B6Runa2") == 0; }, 60);
    // Back and forth: the placed rune is not given again and its bubble stays away.
    ClickAt("the way back", kPrev);
    WaitScene(L"Back_4.xml");
    WayOn(L"Back_6_1.xml");
    script.Wait(40);
    script.Do("no rune, no bubble", [&] {
        runeGivenAgain = g_profile.FindCounter(L"B6Runa2") != 0 || !Bubble(L"Back_6_1.xml").empty();
    });

    Walk({{L"Back_12_1.xml", "12_1"}, {L"Back_15.xml", "15"}, {L"Back_22.xml", "22"}});
    // Back_27: the faces fly from the start; one click pauses the launching, the other freezes them.
    WayOn(L"Back_27.xml");
    script.Wait(60);
    Shot("chain_27");
    ClickAt("the pause", kGhostPause);
    ClickAndRead("the freeze", kGhostFreeze, [&] {
        if (auto* s = dynamic_cast<CLevel_27*>(Scene(L"Back_27.xml"))) {
            ghostsOn = s->ghostOn;
            ghostsPaused = s->paused;
        }
    });
    Walk({{L"Back_34.xml", "34"}, {L"Back_44.xml", "44"}, {L"Back_2_2.xml", "2_2"}});
    ASSERT_NO_FATAL_FAILURE(Play());

    EXPECT_TRUE(nextRefused) << "the armchair's bubble refuses the way on";
    EXPECT_TRUE(hogBubbleGone);
    EXPECT_TRUE(mirrorBubble);
    EXPECT_FALSE(runeGivenAgain);
    EXPECT_EQ(ghostsOn, 0) << "frozen";
    EXPECT_EQ(ghostsPaused, 1);
    ASSERT_FALSE(stepsSeen.empty());
    for (const std::wstring& step : stepsSeen)
        EXPECT_EQ(step, L"Step_003") << "the chain is one episode step";
    CPlayerProfile saved = SavedProfile(L"Rin");
    EXPECT_EQ(saved.resumeStep, L"Step_003");
    EXPECT_EQ(shotsSaved, 11);
    ExpectOnlyExplainedLog(log);
}

TEST_F(ChainRun, FromTheStatueThroughTheLeavesTheAltarAndTheFeathersToTheBellAndHome) {
    kvrcore::CDebugCapture log;
    bool statueTurning = false, ravenShot = false, ringOpened = false, bellSwings = false;

    NewPlayerAt("back_2_2", L"Back_2_2.xml");
    TheDiaryBubble();
    // The angel's feather stops at a click on the statue.
    ClickAt("the angel", kAngel);
    // Back_3: the statue turns away; Back_3_1: the raven is shot off its perch.
    WayOn(L"Back_3.xml");
    Shot("chain_3");
    ClickAndRead("the statue", kStatue, [&] {
        auto* s = dynamic_cast<CLevel_3*>(Scene(L"Back_3.xml"));
        statueTurning = s && s->statueTime > 0.0f;
    });
    WayOn(L"Back_3_1.xml");
    Shot("chain_3_1");
    ClickAndRead("the raven", kRaven, [&] {
        auto* s = dynamic_cast<CLevel_3_1*>(Scene(L"Back_3_1.xml"));
        ravenShot = s && s->shot != 0;
    });
    Walk({{L"Back_5.xml", "5"}});
    ClickAt("the angel", kAngel);
    // Back_6: the ring's bubble lets only the ring through.
    WayOn(L"Back_6.xml");
    WaitBubble(L"Back_6.xml", L"HintKrug");
    Shot("chain_6");
    ClickAt("the ring", kAltarRing);
    script.Until(
        "the ring's bubble over", [] { return Bubble(L"Back_6.xml").empty(); }, 200);
    script.Do("the ring", [&] { ringOpened = true; });
    Walk({{L"Back_7.xml", "7"},
          {L"Back_14.xml", "14"},
          {L"Back_16.xml", "16"},
          {L"Back_16-2.xml", "16_2"},
          {L"Back_19.xml", "19"},
          {L"Back_30.xml", "30"},
          {L"Back_31.xml", "31"},
          {L"Back_32.xml", "32"},
          {L"Back_39.xml", "39"},
          {L"Back_40.xml", "40"}});
    // The feather scene's way back to the last statue, and on again.
    ClickAt("the way back", kPortalBack);
    WaitScene(L"Back_39.xml");
    WayOn(L"Back_40.xml");
    // Back_50: the bell swings at a click; the way home leads to the lighthouse room.
    WayOn(L"Back_50.xml", kPortalOn);
    ClickAndRead("the bell", kBell, [&] {
        auto* s = dynamic_cast<CLevel_50*>(Scene(L"Back_50.xml"));
        bellSwings = s && (s->bellSpeed != 0.0f || s->bellAngle != 0.0f);
    });
    Shot("chain_50");
    WayOn(L"Back_LR1.xml", kPortalOn);
    Shot("chain_home");
    ASSERT_NO_FATAL_FAILURE(Play());

    EXPECT_TRUE(statueTurning);
    EXPECT_TRUE(ravenShot);
    EXPECT_TRUE(ringOpened);
    EXPECT_TRUE(bellSwings);
    for (const std::wstring& step : stepsSeen) EXPECT_EQ(step, L"Step_003");
    CPlayerProfile saved = SavedProfile(L"Rin");
    EXPECT_NE(saved.diaryHintShown, 0);
    EXPECT_NE(std::find(saved.mapLocations.begin(), saved.mapLocations.end(), L"Back_50"),
              saved.mapLocations.end());
    EXPECT_EQ(shotsSaved, 18);
    ExpectOnlyExplainedLog(log);
}

} // namespace

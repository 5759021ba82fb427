// The step machine with doubles of the episode, cut-scenes, frames, levels and main menu.
#include <gtest/gtest.h>

#include "Logic/LogicGlobals.h"
#include "Profiles/PlayerProfile.h"
#include "Profiles/ProfileManager.h"
#include "unit/Logic/LogicDoubles.h"
#include "unit/Logic/LogicTestUtil.h"
#include "unit/Platform/TestDir.h"

using namespace logictest;
using shelltest::Journal;

namespace {

// Both builders make a STEP_LEVEL step; the state text alone tells them apart. The episode
// argument becomes the step's value and must match a key of logic.episodes.
SStepInfo Init(const wchar_t* name, const wchar_t* episode) {
    return Step(STEP_LEVEL, name, episode, L"InitEpisod");
}

SStepInfo Calc(const wchar_t* name, const wchar_t* episode) {
    return Step(STEP_LEVEL, name, episode, L"CalculateEpisod");
}

// An episode description naming its scenes, with one list "a_list" of use counter ref.
SEpisodeInfo Episode(const wchar_t* name, std::vector<std::wstring> scenes, int ref = 1) {
    // The description's own name also serves as its resume scene, which need not be among the
    // scenes passed in.
    SEpisodeInfo e;
    e.Name = name;
    e.state.Clear();
    e.state.resumeBackName = name;
    for (const auto& s : scenes) {
        e.state.backCounters[s].End = 1;
        // Indexing alone inserts an empty entry, which is enough for the scene to be listed in the
        // table.
        e.state.actionTable.backs[s];
    }
    SNamedActionList list;
    list.Name = L"a_list";
    list.Ref = ref;
    // One empty action makes this list distinguishable from a saved list that holds only a
    // counter; the resume test relies on the size of 1.
    list.actions.emplace_back();
    e.state.actionTable.lists[L"a_list"] = list;
    return e;
}

// Every test works on the program's globals as well as on its own logic, so the fixture puts
// journal, profile and screens into a known state before each test and resets the profile and
// screens afterwards.
class StepMachine : public ::testing::Test {
protected:
    void SetUp() override {
        Journal().Clear();
        g_profile = CPlayerProfile();
        g_profile.name = L"Tester";
        g_profile.playMode = 1;
        g_screen = g_nextScreen = SCREEN_GAME;
        g_mainMenu.reset(&menu); // lent: released, never deleted, in TearDown
        // The logic gets a newly allocated episode each time and deletes it itself. All of them
        // read the fixture's script, so a test may fill it at any moment before the answer is
        // needed.
        logic.factories.createEpisod = [this]() -> CBaseEpisod* { return new CEpisodeDouble(script); };
    }
    void TearDown() override {
        // The logic goes first, while the menu is still installed. The release calls after it only
        // drop the pointers, because the globals would otherwise delete objects they do not own;
        // with nothing lent they do nothing.
        logic.Release();
        (void)g_mainMenu.release();
        (void)g_profileManager.release();
        g_profile = CPlayerProfile();
        g_screen = g_nextScreen = SCREEN_MAIN_MENU;
    }
    // Starts play and runs the start fade to its end (four frames of 0.3 s).
    void Begin() {
        // The fade reaches 0.9 after three frames and passes 1 in the fourth, which also runs the
        // first steps. On return the story therefore already stands at its first lasting step. A
        // failed assertion here leaves only this helper, not the calling test.
        ASSERT_EQ(logic.StartGame(), 1);
        for (int i = 0; i < 4; ++i) logic.Update(0.3f, nullptr);
    }
    CRolikDouble* AddRolik(const wchar_t* name, int prepare = 1, int start = 0, int hide = 0) {
        // The map key and the double's own name are the same text, so steps find it by the key and
        // journal lines carry the name. The returned pointer lets the test set finished later.
        auto* r = new CRolikDouble(name, prepare, start, hide);
        g_rolikMap[name] = r;
        return r;
    }
    CMiniGameDouble* AddFrame(const wchar_t* name) {
        auto* f = new CMiniGameDouble(name);
        g_miniGameList.push_back(f);
        return f;
    }
    CLevelDouble* AddLevel(const wchar_t* name) {
        auto* l = new CLevelDouble();
        l->SetName(name);
        g_levelList.push_back(l);
        return l;
    }
    bool Called(const std::string& call) { return Journal().Has(call); }

    shelltest::CFakeMainMenu menu;
    CLogic logic;
    SEpisodeScript script;
};

// A resume name must match exactly. If it is not found among existing steps, play falls back to
// the first step and the progress is wiped as for a new game, with an error logged. With no steps
// at all the start is refused and the progress kept.
TEST_F(StepMachine, StartGamePicksTheStepToStartFrom) {
    struct SCase {
        const char* what;
        int steps;
        const wchar_t* resume;
        int result;
        int index;
        const wchar_t* message;
        bool progressReset;
    };
    // With three steps the names are Step_001 to Step_003, so Step_002 gives index 1. Without
    // steps, only the case that also lacks a resume point logs an error.
    const SCase cases[] = {
        {"no steps, no resume", 0, L"", 0, -1, L"Empty steps logic.", false},
        {"no steps, a resume point", 0, L"Step_002", 0, -1, nullptr, false},
        {"resume found", 3, L"Step_002", 1, 1, nullptr, false},
        {"resume differs in case", 3, L"step_002", 1, 0, L"No find steps logic Name = step_002", true},
        {"resume unknown", 3, L"Step_9", 1, 0, L"No find steps logic Name = Step_9", true},
        {"new game", 3, L"", 1, 0, nullptr, true},
    };
    for (const SCase& c : cases) {
        logic.steps.clear();
        for (int i = 0; i < c.steps; ++i)
            logic.steps.push_back(Step(STEP_MAP, (L"Step_00" + std::to_wstring(i + 1)).c_str(), L""));
        // Episode name and inventory are filled before each start so that a reset becomes visible
        // as both being empty.
        g_profile.resumeStep = c.resume;
        g_profile.episodeName = L"Ep";
        g_profile.inventory = {{L"Key", 1}};
        kvrcore::CDebugCapture log;
        EXPECT_EQ(logic.StartGame(), c.result) << c.what;
        EXPECT_EQ(logic.stepIndex, c.index) << c.what;
        // A null message means that no error at all may be logged, not just that a certain text is
        // absent.
        EXPECT_EQ(Messages(log), c.message ? std::vector<std::wstring>{c.message} : std::vector<std::wstring>{})
            << c.what;
        EXPECT_EQ(g_profile.inventory.empty(), c.progressReset) << c.what;
        EXPECT_EQ(g_profile.episodeName.empty(), c.progressReset) << c.what;
        if (c.result) {
            EXPECT_EQ(logic.mode, LOGIC_MODE_START_FADE) << c.what;
            EXPECT_EQ(logic.fadeDirection, 1) << c.what;
        }
    }
}

// UpdateFade answers whether the fade is still running. The sums 0.3, 0.6 and 0.9 answer true; the
// fourth would be 1.2, is held at exactly 1 and answers false.
TEST_F(StepMachine, FadesLastOneSecondOfFrameTimeAndEndExactly) {
    logic.StartFadeIn();
    const bool expected[] = {true, true, true, false};
    for (bool e : expected) EXPECT_EQ(logic.UpdateFade(0.3f), e);
    EXPECT_EQ(logic.fadeAlpha, 1.0f);
    EXPECT_EQ(logic.fadeDirection, 0);
    EXPECT_FALSE(logic.UpdateFade(0.3f)) << "an idle fade changes nothing";
    EXPECT_EQ(logic.fadeAlpha, 1.0f);

    // Going down from 1, the first step leaves about 0.3 and the second would pass below zero, so
    // it is held at 0.
    logic.StartFadeOut();
    EXPECT_TRUE(logic.UpdateFade(0.7f));
    EXPECT_FALSE(logic.UpdateFade(0.7f));
    EXPECT_EQ(logic.fadeAlpha, 0.0f);
}

// The InitEpisod step takes no frame of its own: when the fade ends, the episode is initialised,
// the story moves to S2 and the episode starts, all within one Update.
TEST_F(StepMachine, InitThenCalculateStartTheEpisodeInTheFrameTheFadeEnds) {
    logic.steps = {Init(L"S1", L"Ep"), Calc(L"S2", L"Ep"), Step(STEP_MAP, L"S3", L"")};
    logic.episodes[L"Ep"] = Episode(L"Ep", {L"Back_A.xml"});
    g_profile.inventory = {{L"Key", 1}};
    ASSERT_EQ(logic.StartGame(), 1);
    for (int i = 0; i < 3; ++i) logic.Update(0.3f, nullptr);
    // At 0.9 the fade is not over, so no episode may be touched yet.
    EXPECT_FALSE(Called("episode.Init"));
    logic.Update(0.3f, nullptr);
    // Comparing the whole journal also proves that nothing was restored, that the background still
    // moved in the last fade frame, and that the new episode gets no Update in the frame it
    // starts.
    EXPECT_EQ(Journal().calls, (std::vector<std::string>{"main.UpdateBackground", "main.UpdateBackground",
                                                         "main.UpdateBackground", "main.UpdateBackground",
                                                         "episode.Init", "episode.Start"}));
    EXPECT_EQ(logic.stepIndex, 1);
    EXPECT_EQ(logic.mode, LOGIC_MODE_EPISODE);
    // The resume point is the Calculate step, not the Init step, so a later start goes through
    // Restore instead of initialising again.
    EXPECT_EQ(g_profile.resumeStep, L"S2");
    EXPECT_EQ(g_profile.episodeName, L"Ep");
    EXPECT_EQ(logic.currentEpisodeName, L"Ep");
    // The key was put in before StartGame; with no resume step this counts as a new game, which
    // empties the inventory.
    EXPECT_TRUE(g_profile.inventory.empty());
    EXPECT_TRUE(g_profile.logicSave.actionTable == logic.episodes[L"Ep"].state.actionTable);
}

// On resume the action lists come from the description while their use counters come from the
// save, so progress survives without the save having to carry the actions.
TEST_F(StepMachine, ResumingAtCalculateMergesTheSavedState) {
    logic.steps = {Init(L"S1", L"Ep"), Calc(L"S2", L"Ep")};
    logic.episodes[L"Ep"] = Episode(L"Ep", {L"Back_A.xml"}, 5);
    g_profile.resumeStep = L"S2";
    // The saved list has a counter but no actions. With 5 in the description and 2 here, the
    // merged list must show 2 together with the description's single action.
    g_profile.logicSave.actionTable.lists[L"a_list"].Ref = 2;
    g_profile.logicSave.openTaskCount = 7;
    Begin();
    EXPECT_EQ(Journal().calls.back(), "episode.Start");
    EXPECT_TRUE(Called("episode.Restore"));
    EXPECT_FALSE(Called("episode.Init"));
    EXPECT_EQ(logic.mode, LOGIC_MODE_EPISODE);
    const SNamedActionList& list = g_profile.logicSave.actionTable.lists.at(L"a_list");
    EXPECT_EQ(list.Ref, 2);
    EXPECT_EQ(list.actions.size(), 1u) << "the lists are the description's";
    EXPECT_EQ(g_profile.logicSave.openTaskCount, 7) << "everything else is the saved state's";
}

// A failing episode must never leave the player stuck: the story goes on to the next step, and
// when the steps run out it asks for the main menu.
TEST_F(StepMachine, EpisodeFailuresAreLoggedAndPlayMovesOn) {
    struct SCase {
        const char* what;
        bool init, restore, start;
        const wchar_t* resume;
        std::vector<std::wstring> messages;
        int index;
    };
    // An InitEpisod step completes even when the episode fails to initialise.
    const SCase cases[] = {
        {"init fails", false, true, true, L"", {L"Init Episod Ep", L"Init episod Name = %"}, 1},
        {"start fails", true, true, false, L"", {L"Start Episod", L"Start episod Ep"}, 3},
        {"restore fails", true, false, true, L"S2", {}, 3},
    };
    for (const SCase& c : cases) {
        logic.steps = {Init(L"S1", L"Ep"), Calc(L"S2", L"Ep"), Step(STEP_ROLIK, L"S3", L"absent")};
        logic.episodes[L"Ep"] = Episode(L"Ep", {L"Back_A.xml"});
        script = SEpisodeScript();
        script.init = c.init;
        script.restore = c.restore;
        script.start = c.start;
        g_profile.resumeStep = c.resume;
        // The previous case may have asked for the main menu, which would hide a missing request
        // in this one.
        g_nextScreen = SCREEN_GAME;
        kvrcore::CDebugCapture log;
        Begin();
        EXPECT_EQ(Messages(log), c.messages) << c.what;
        EXPECT_EQ(logic.stepIndex, c.index) << c.what;
        EXPECT_EQ(g_nextScreen, c.index == 3 ? SCREEN_MAIN_MENU : SCREEN_GAME) << c.what;
    }
}

// What Update answers decides the next move: 0 goes on playing, 1 ends the episode and advances
// the story, 2 and 3 pause it and open the escape menu or the game guide.
TEST_F(StepMachine, EpisodeAnswersDriveTheModeAndTheScreens) {
    struct SCase {
        int answer;
        int mode, previousMode, screen;
        const char* call;
    };
    const SCase cases[] = {
        {0, LOGIC_MODE_EPISODE, LOGIC_MODE_NONE, SCREEN_GAME, nullptr},
        {1, LOGIC_MODE_EPISODE, LOGIC_MODE_NONE, SCREEN_GAME, "level.Back_A.xml.EndEpisode(Ep)"},
        {2, LOGIC_MODE_PAUSED, LOGIC_MODE_EPISODE, SCREEN_ESC_MENU, "episode.Pause"},
        {3, LOGIC_MODE_PAUSED, LOGIC_MODE_EPISODE, SCREEN_GAME_GUIDE, "episode.Pause"},
    };
    for (const SCase& c : cases) {
        logic.Release();
        AddLevel(L"Back_A.xml");
        // A second level whose name differs only in case must be left alone when the episode ends.
        AddLevel(L"back_a.xml");
        logic.steps = {Init(L"S1", L"Ep"), Calc(L"S2", L"Ep"), Init(L"S3", L"Ep"), Calc(L"S4", L"Ep")};
        logic.episodes[L"Ep"] = Episode(L"Ep", {L"Back_A.xml"});
        script = SEpisodeScript();
        // Begin starts the episode without updating it, so this answer is used by the Update
        // below. The queue is then empty, and the episode that follows answer 1 simply plays on.
        script.updates = {c.answer};
        g_nextScreen = SCREEN_GAME;
        Begin();
        // Drops the calls made by Begin; otherwise the first episode's start would be counted
        // along with the second's.
        Journal().Clear();
        logic.Update(0.1f, nullptr);
        EXPECT_EQ(logic.mode, c.mode) << c.answer;
        EXPECT_EQ(logic.previousMode, c.previousMode) << c.answer;
        EXPECT_EQ(g_nextScreen, c.screen) << c.answer;
        if (c.call) {
            EXPECT_TRUE(Called(c.call)) << c.answer;
        }
        EXPECT_FALSE(Called("level.back_a.xml.EndEpisode(Ep)")) << "levels are matched exactly";
        // Ending S2 runs through S3 and starts the episode of S4 in the same frame, hence index 3
        // and one start.
        if (c.answer == 1) {
            EXPECT_EQ(logic.stepIndex, 3);
            EXPECT_EQ(Journal().Count("episode.Start"), 1) << "the next episode started";
        }
        // While paused, a frame reaches the episode as UpdatePaused, and ResumeFromMenu brings
        // back the mode that was active before.
        if (c.answer >= 2) {
            logic.Update(0.1f, nullptr);
            EXPECT_TRUE(Called("episode.UpdatePaused"));
            logic.ResumeFromMenu();
            EXPECT_TRUE(Called("episode.Resume"));
            EXPECT_EQ(logic.mode, LOGIC_MODE_EPISODE);
        }
    }
}

// One story runs through the ways a cut-scene step can go: absent, normal, already loaded, failing
// to prepare, null in the map, and a name in the wrong case. Steps that cannot be found are passed
// within the same frame.
TEST_F(StepMachine, CutSceneSteps) {
    CRolikDouble* plain = AddRolik(L"r_plain");
    // Start answers -1, which is logged as an error, yet the step stays current and waits for the
    // cut-scene to finish. The last argument makes it the active cut-scene, unlike r_plain.
    CRolikDouble* loaded = AddRolik(L"r_loaded", 1, -1, 1);
    loaded->SetLoaded(1);
    AddRolik(L"r_broken", 0);
    g_rolikMap[L"r_null"] = nullptr;
    logic.steps = {Step(STEP_ROLIK, L"S1", L"absent"), Step(STEP_ROLIK, L"S2", L"r_plain"),
                   Step(STEP_ROLIK, L"S3", L"r_loaded"), Step(STEP_ROLIK, L"S4", L"r_broken"),
                   Step(STEP_ROLIK, L"S5", L"r_null"), Step(STEP_ROLIK, L"S6", L"R_PLAIN")};
    // In play mode 0 the story would end at index 5, before the sixth step is looked up.
    g_profile.playMode = 2;
    kvrcore::CDebugCapture log;
    Begin();
    EXPECT_TRUE(Messages(log).empty()) << "a cut-scene not in the map is skipped silently";
    EXPECT_EQ(logic.stepIndex, 1);
    EXPECT_EQ(logic.mode, LOGIC_MODE_ROLIK);
    EXPECT_TRUE(Called("rolik.r_plain.Prepare"));
    EXPECT_TRUE(Called("rolik.r_plain.Start"));
    EXPECT_EQ(g_activeRolik, nullptr);

    logic.Update(0.1f, nullptr);
    EXPECT_EQ(logic.stepIndex, 1) << "still playing";
    plain->finished = true;
    // One Update stops the finished cut-scene, advances and starts the next one.
    logic.Update(0.1f, nullptr);
    EXPECT_TRUE(Called("rolik.r_plain.StopRolik(0)"));
    EXPECT_EQ(logic.stepIndex, 2);
    EXPECT_TRUE(Called("rolik.r_loaded.Load"));
    // One that is already loaded gets Load in place of Prepare.
    EXPECT_FALSE(Called("rolik.r_loaded.Prepare"));
    EXPECT_EQ(g_activeRolik, loaded) << "a cut-scene shown over the scenes";
    EXPECT_EQ(Messages(log), std::vector<std::wstring>{L"Start rolik r_loaded"});

    loaded->finished = true;
    logic.Update(0.1f, nullptr);
    // The failed preparation is logged, but the step is still entered and waits like a playing
    // one.
    EXPECT_EQ(logic.stepIndex, 3);
    EXPECT_EQ(logic.mode, LOGIC_MODE_ROLIK);
    EXPECT_FALSE(Called("rolik.r_broken.Start")) << "a cut-scene that failed to prepare is not started";
    EXPECT_EQ(Messages(log).back(), L"Load rolik r_broken");

    // The broken cut-scene has no clip to wait for; a null entry has nothing to play.
    static_cast<CRolikDouble*>(g_rolikMap[L"r_broken"])->finished = true;
    // The null entry becomes the current step with no cut-scene behind it. Render must cope with
    // that, and the next Update leaves the step.
    logic.Update(0.1f, nullptr);
    EXPECT_EQ(logic.stepIndex, 4);
    EXPECT_EQ(logic.mode, LOGIC_MODE_ROLIK);
    EXPECT_EQ(logic.rolik, nullptr);
    logic.Render();
    logic.Update(0.1f, nullptr);
    // From index 4 the story moves to 5, finds no R_PLAIN, passes it silently and runs off the end
    // at 6.
    EXPECT_EQ(logic.stepIndex, 6) << "names are exact: R_PLAIN is not r_plain";
    EXPECT_EQ(g_nextScreen, SCREEN_MAIN_MENU);
}

// A missing mini-game is passed over like a missing cut-scene, but with an error logged. The final
// Map step gives the story a place to rest, so the end of the list is not reached.
TEST_F(StepMachine, MiniGameSteps) {
    CMiniGameDouble* frame = AddFrame(L"MG_Sample");
    logic.steps = {Step(STEP_MINIGAME, L"S1", L"mg_sample"), Step(STEP_MINIGAME, L"S2", L"MG_None"),
                   Step(STEP_MAP, L"S3", L"")};
    kvrcore::CDebugCapture log;
    Begin();
    EXPECT_EQ(logic.mode, LOGIC_MODE_MINIGAME);
    EXPECT_EQ(logic.miniGame, frame) << "frames are found ignoring case";
    EXPECT_TRUE(Called("mini.MG_Sample.Load"));
    EXPECT_TRUE(Called("mini.MG_Sample.OnStart"));
    logic.Update(0.1f, nullptr);
    logic.Render();
    EXPECT_TRUE(Called("mini.MG_Sample.Update"));
    EXPECT_TRUE(Called("mini.MG_Sample.Render"));
    frame->finished = true;
    // This single frame unloads the finished frame, logs MG_None and arrives at the Map step,
    // index 2.
    logic.Update(0.1f, nullptr);
    EXPECT_TRUE(Called("mini.MG_Sample.UnLoad"));
    EXPECT_EQ(logic.stepIndex, 2);
    EXPECT_EQ(Messages(log), std::vector<std::wstring>{L"Start mini game MG_None"});
    EXPECT_EQ(logic.mode, LOGIC_MODE_MINIGAME) << "a Map step keeps the mode";
    EXPECT_EQ(logic.miniGame, nullptr);
}

// In play mode 0, arriving at index 5 ends the story whatever the step there is, and the profile
// is reset as for a new game. In play mode 2 the same step is run normally.
TEST_F(StepMachine, MainStoryEndsAtIndexFiveWithPlayModeZero) {
    for (int playMode : {0, 2}) {
        logic.steps.clear();
        // The cut-scenes named x do not exist, so indexes 0 to 4 pass at once and the Map step at
        // 5 is the first that can hold the story. The extra step at 6 shows that the end comes
        // from the index, not from the list running out.
        for (int i = 0; i < 7; ++i)
            logic.steps.push_back(Step(i == 5 ? STEP_MAP : STEP_ROLIK, (L"S" + std::to_wstring(i)).c_str(), L"x"));
        g_profile = CPlayerProfile();
        g_profile.playMode = playMode;
        g_profile.inventory = {{L"Key", 1}};
        g_nextScreen = SCREEN_GAME;
        Begin();
        if (playMode == 0) {
            EXPECT_EQ(g_nextScreen, SCREEN_MAIN_MENU);
            // This ending puts the index back to -1, whereas running past the last step leaves it
            // at the number of steps.
            EXPECT_EQ(logic.stepIndex, -1);
            EXPECT_TRUE(g_profile.resumeStep.empty());
            EXPECT_TRUE(g_profile.inventory.empty());
        } else {
            EXPECT_EQ(g_nextScreen, SCREEN_GAME) << "the bonus chapter runs the step";
            EXPECT_EQ(logic.stepIndex, 5);
            EXPECT_EQ(g_profile.resumeStep, L"S5");
        }
    }
}

TEST_F(StepMachine, LongChainsOfInstantStepsRunInALoop) {
    // All these steps are passed within one Update. Handling each by a nested call would go 100000
    // calls deep and could exhaust the stack, so the advance has to stay a loop.
    const int count = 100000;
    logic.steps.assign(count, Step(STEP_ROLIK, L"S", L"absent"));
    g_profile.playMode = 2;
    g_profile.seenCutScenes = {L"kept"};
    g_profile.inventory = {{L"Key", 1}};
    Begin();
    EXPECT_EQ(logic.stepIndex, count);
    EXPECT_EQ(g_nextScreen, SCREEN_MAIN_MENU);
    EXPECT_TRUE(g_profile.resumeStep.empty()) << "past the end the profile is reset for a new game";
    // The index is now one past the last step, so drawing must not look up a current step.
    EXPECT_EQ(logic.Render(), 0);
}

// The resume step is recorded in every mode, but the episode's own state only if the episode is
// running or paused, or is fading out after a pause. Fading out directly from play saves it only
// when the flag is set.
TEST_F(StepMachine, SaveProgressSavesTheEpisodeWhenItRunsOrWasPaused) {
    kvrtest::CTestDir dir;
    CProfileManager manager;
    manager.SetBaseFolder(dir.WPath("user"));
    g_profileManager.reset(&manager); // lent: TearDown releases it
    logic.steps = {Init(L"S1", L"Ep"), Calc(L"S2", L"Ep")};
    logic.episodes[L"Ep"] = Episode(L"Ep", {L"B"});
    Begin();
    struct SCase {
        int mode, previousMode, flag;
        bool saves;
    };
    // The last row shows that the flag alone is not enough: in a cut-scene the episode is not
    // saved.
    const SCase cases[] = {{LOGIC_MODE_EPISODE, LOGIC_MODE_NONE, 0, true},
                           {LOGIC_MODE_PAUSED, LOGIC_MODE_NONE, 0, true},
                           {LOGIC_MODE_EXIT_FADE, LOGIC_MODE_PAUSED, 0, true},
                           {LOGIC_MODE_EXIT_FADE, LOGIC_MODE_EPISODE, 1, true},
                           {LOGIC_MODE_EXIT_FADE, LOGIC_MODE_EPISODE, 0, false},
                           {LOGIC_MODE_ROLIK, LOGIC_MODE_NONE, 1, false}};
    for (const SCase& c : cases) {
        Journal().Clear();
        // The modes are set by hand around one running episode, so the rows differ in nothing but
        // the three values.
        logic.mode = c.mode;
        logic.previousMode = c.previousMode;
        // Cleared each time so that finding S2 afterwards proves this very call wrote it.
        g_profile.resumeStep.clear();
        logic.SaveProgress(c.flag);
        EXPECT_EQ(Called("episode.SaveState"), c.saves) << c.mode << " " << c.previousMode << " " << c.flag;
        EXPECT_EQ(g_profile.resumeStep, L"S2");
    }
    // A second manager loads from the same folder, so the profile must have reached the disk and
    // not just the first manager's memory.
    CPlayerProfile read;
    CProfileManager reader;
    reader.SetBaseFolder(dir.WPath("user"));
    reader.Load();
    ASSERT_GE(reader.FindUser(L"Tester", read), 0) << "the profile was written";
    EXPECT_EQ(read.resumeStep, L"S2");

    // Without a current step there is nothing to resume, so the S2 left by the loop must be
    // erased.
    logic.stepIndex = -1;
    logic.SaveProgress(0);
    EXPECT_TRUE(g_profile.resumeStep.empty());
}

// Leaving takes two fades of one second each: the first over the still drawn episode, which is
// saved, and the second over the refreshed menu. The screen changes only when the second is over.
TEST_F(StepMachine, ExitToMenuFadesOverTheEpisodeThenOverTheMenu) {
    logic.steps = {Init(L"S1", L"Ep"), Calc(L"S2", L"Ep")};
    logic.episodes[L"Ep"] = Episode(L"Ep", {L"B"});
    script.updates = {2};
    Begin();
    logic.Update(0.1f, nullptr);
    ASSERT_EQ(logic.mode, LOGIC_MODE_PAUSED);
    // Takes back the escape menu request made by the pause, so the checks below can tell when the
    // main menu is asked for.
    g_nextScreen = SCREEN_GAME;
    logic.ExitToMenu();
    EXPECT_TRUE(Called("episode.FadeOutSounds"));
    EXPECT_EQ(logic.mode, LOGIC_MODE_EXIT_FADE);
    Journal().Clear();
    // Four frames add up to 1.2 seconds, enough to finish the first fade and enter the second with
    // the alpha still at 1.
    for (int i = 0; i < 4; ++i) {
        logic.Update(0.3f, nullptr);
        logic.Render();
    }
    EXPECT_TRUE(Called("episode.Render"));
    EXPECT_TRUE(Called("episode.SaveState"));
    EXPECT_TRUE(Called("main.Refresh"));
    EXPECT_EQ(logic.mode, LOGIC_MODE_MENU_FADE);
    EXPECT_EQ(logic.fadeAlpha, 1.0f);
    // Three frames leave about 0.1 of the alpha, so the menu must not be requested yet; the fourth
    // brings it to exactly 0.
    for (int i = 0; i < 3; ++i) logic.Update(0.3f, nullptr);
    EXPECT_EQ(g_nextScreen, SCREEN_GAME);
    logic.Update(0.3f, nullptr);
    EXPECT_EQ(g_nextScreen, SCREEN_MAIN_MENU);
    EXPECT_EQ(logic.fadeAlpha, 0.0f);
}

// Stopping deletes the episode at once and clears both pointer and mode, which is what makes a
// second stop and a later Update harmless.
TEST_F(StepMachine, StopCurrentStepStopsOnceAndLeavesNothingRunning) {
    logic.steps = {Init(L"S1", L"Ep"), Calc(L"S2", L"Ep")};
    logic.episodes[L"Ep"] = Episode(L"Ep", {L"B"});
    Begin();
    ASSERT_EQ(CEpisodeDouble::Alive(), 1);
    logic.StopCurrentStep();
    EXPECT_EQ(CEpisodeDouble::Alive(), 0);
    EXPECT_EQ(logic.episode, nullptr);
    EXPECT_EQ(logic.mode, LOGIC_MODE_NONE);
    kvrcore::CDebugCapture log;
    logic.StopCurrentStep();
    logic.Update(0.1f, nullptr);
    EXPECT_TRUE(log.Records().empty()) << "a stopped story runs and logs nothing";
    // The journal has not been cleared since the start, so this counts both stop calls together.
    EXPECT_EQ(Journal().Count("episode.Stop"), 1);
}

// Regions and mini-games are found ignoring case, while the item texts need the exact key and give
// an empty text otherwise.
TEST_F(StepMachine, LookupsOfOtherParts) {
    auto* region = new CRegionDouble();
    region->SetName(L"Back_1_reg_1.xml");
    // The null entry comes first, so the search has to step over it to reach the region.
    g_regionList = {nullptr, region};
    AddFrame(L"MG_A");
    EXPECT_EQ(logic.FindRegion(L"back_1_REG_1.xml"), region);
    EXPECT_EQ(logic.FindRegion(L"Back_1_reg_2.xml"), nullptr);
    EXPECT_NE(logic.FindMiniGame(L"mg_a"), nullptr);
    // A null name is answered with null instead of being compared.
    EXPECT_EQ(logic.FindMiniGame(nullptr), nullptr);
    logic.pushItems[L"Key"].TextLevelHint = L"An old key";
    EXPECT_EQ(logic.GetPredmetText(L"Key"), L"An old key");
    EXPECT_EQ(logic.GetPredmetText(L"key"), L"");

    // The game reaches the program's logic through one accessor; a test double is not it.
    shelltest::CFakeLogic fake;
    g_logic.reset(&fake); // lent: released, never deleted
    EXPECT_EQ(GetLogic(), nullptr);
    (void)g_logic.release();
    // The logic belongs to the fixture and TearDown does not clear this global, so it must be let
    // go here. The checks in between are EXPECT, which carry on after a failure, so the release is
    // still reached.
    g_logic.reset(&logic);
    EXPECT_EQ(GetLogic(), &logic);
    (void)g_logic.release();
}

} // namespace

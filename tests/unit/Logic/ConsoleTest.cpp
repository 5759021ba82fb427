// The developer console and its hot keys, on a nine-step story with doubles.
#include <gtest/gtest.h>

#include "AppConfig.h"
#include "KVRGame/GUIEditBox.h"
#include "Logic/LogicGlobals.h"
#include "Profiles/PlayerProfile.h"
#include "unit/Logic/LogicDoubles.h"
#include "unit/Logic/LogicTestUtil.h"
#include "unit/Shell/ShellEnv.h"

using namespace logictest;
using shelltest::Journal;

namespace {

// Keys by their DirectInput scan codes, as the input system takes them.
constexpr int DIK_ESCAPE = 0x01;
constexpr int DIK_E = 0x12;
constexpr int DIK_R = 0x13;
constexpr int DIK_RETURN = 0x1C;
constexpr int DIK_L = 0x26;
constexpr int DIK_F1 = 0x3B;
constexpr int DIK_SUBTRACT = 0x4A;
constexpr int DIK_ADD = 0x4E;
constexpr int DIK_NUMPAD0 = 0x52;

// Each test gets a fresh story whose episodes, scenes, cut-scenes and frames are doubles that
// write their calls to the journal. Tests pick a step with StartAt, give a command or press keys,
// then check the step index and the journal.
class Console : public ::testing::Test {
protected:
    void SetUp() override {
        // The environment has to be up before its input and render systems can be put into the
        // globals.
        ASSERT_TRUE(env.Init());
        g_inputSystem = env.Input();
        g_renderSystem = env.Render();
        // The CheatOn element is the switch that lets the console work; one test clears the config
        // to show that keys are ignored without it.
        files.Add(L"DataLoc\\cheat.xml", "<Config><SaveDir Value=\"x\"/><CheatOn/></Config>");
        ASSERT_TRUE(g_config.LoadFromXml(L"DataLoc\\cheat.xml"));
        files.Add(L"Data\\Logic\\logic.xml", R"(<Logic><Episodes><Episode XML="EpA.xml"/><Episode XML="EpB.xml"/>
            </Episodes></Logic>)");
        files.Add(L"Data\\Episodes\\EpA.xml", R"(<E Name="EpA"><Back Name="Back_A.xml"/></E>)");
        files.Add(L"Data\\Episodes\\EpB.xml", R"(<E Name="EpB"><Back Name="Back_B.xml"/></E>)");
        Journal().Clear();
        // The profile and the screens are globals shared by all tests, so they are set here and
        // put back in TearDown.
        g_profile = CPlayerProfile();
        g_profile.playMode = 2;
        g_screen = g_nextScreen = SCREEN_GAME;
        // Set before the story is started, so episodes come out as doubles. They follow the
        // fixture's script, which is why a test can change an answer after the episode has begun.
        logic.factories.createEpisod = [this]() -> CBaseEpisod* { return new CEpisodeDouble(script); };
        Load();
    }
    void TearDown() override {
        // The logic lets go of its steps while the input and render systems are still set; the
        // globals are nulled after that.
        logic.Release();
        g_inputSystem = nullptr;
        g_renderSystem = nullptr;
        g_config.Clear();
        g_profile = CPlayerProfile();
        g_screen = g_nextScreen = SCREEN_MAIN_MENU;
    }
    // The nine steps, their episodes, scenes, cut-scenes and frames.
    void Load() {
        // Load runs in SetUp and again in each StartAt, so the previous story is released before
        // the doubles are added anew.
        logic.Release();
        // Step indexes start at 0 and the names at S1, so S4 is index 3. Each episode takes two
        // steps: EpA has indexes 1 and 2, EpB has 5 and 6, the second being the one that is
        // played.
        logic.steps = {Step(STEP_ROLIK, L"S1", L"r0"),
                       Step(STEP_LEVEL, L"S2", L"EpA", L"InitEpisod"),
                       Step(STEP_LEVEL, L"S3", L"EpA", L"CalculateEpisod"),
                       Step(STEP_MINIGAME, L"S4", L"MG"),
                       Step(STEP_ROLIK, L"S5", L"r4"),
                       Step(STEP_LEVEL, L"S6", L"EpB", L"InitEpisod"),
                       Step(STEP_LEVEL, L"S7", L"EpB", L"CalculateEpisod"),
                       Step(STEP_ROLIK, L"S8", L"r7"),
                       Step(STEP_MINIGAME, L"S9", L"MG2")};
        ASSERT_TRUE(logic.ReloadLogic(L"Data\\Logic\\logic.xml"));
        // The names must equal the Back entries of the two episode files above, since scenes are
        // matched to episodes by name.
        for (const wchar_t* name : {L"Back_A.xml", L"Back_B.xml"}) {
            auto* level = new CLevelDouble();
            level->SetName(name);
            g_levelList.push_back(level);
        }
        for (const wchar_t* name : {L"r0", L"r4", L"r7"}) g_rolikMap[name] = new CRolikDouble(name);
        for (const wchar_t* name : {L"MG", L"MG2"}) g_miniGameList.push_back(new CMiniGameDouble(name));
    }
    void StartAt(int index) {
        Load();
        // Sets the index directly instead of moving there by command, so no episode before it is
        // ended or undone.
        logic.stepIndex = index;
        logic.RunCurrentStep();
        // Cleared last, so that the calls made by starting the step are not taken for effects of
        // the tested command.
        Journal().Clear();
    }
    // One frame of input: the keys go down, the frame closes; then they go up again (seen next frame).
    void Keys(std::initializer_list<int> keys) {
        for (int k : keys) env.Key(k, true);
        env.Input()->Update();
    }
    void ReleaseKeys(std::initializer_list<int> keys) {
        for (int k : keys) env.Key(k, false);
        // The first update takes in the release and the second gives a frame without changes, so
        // the next press of the same key counts as new.
        env.Input()->Update();
        env.Input()->Update();
    }
    // The level calls of the journal, in order.
    std::vector<std::string> LevelCalls() {
        std::vector<std::string> out;
        for (const auto& c : Journal().calls)
            if (c.rfind("level.", 0) == 0) out.push_back(c);
        return out;
    }

    // Declared first and so destroyed last: the logic and the files go while the core still
    // exists.
    shelltest::CCoreEnv env;
    CMemoryFiles files;
    CLogic logic;
    SEpisodeScript script;
};

TEST_F(Console, HotKeys) {
    struct SCase {
        std::vector<int> keys;
        const wchar_t* command;
    };
    // With E and R both held, E wins. F1 alone, F1 with only a kind key, or an action key without
    // F1 gives no command.
    const SCase cases[] = {
        {{DIK_F1, DIK_E, DIK_ADD}, L"next episod"},
        {{DIK_F1, DIK_R, DIK_ADD}, L"next rolik"},
        {{DIK_F1, DIK_E, DIK_SUBTRACT}, L"prew episod"},
        {{DIK_F1, DIK_R, DIK_SUBTRACT}, L"prew rolik"},
        {{DIK_F1, DIK_E, DIK_R, DIK_ADD}, L"next episod"},
        {{DIK_F1, DIK_ADD}, L"next"},
        {{DIK_F1, DIK_SUBTRACT}, L"prew"},
        {{DIK_F1, DIK_NUMPAD0}, L"beg"},
        {{DIK_F1, DIK_L}, L"reload"},
        {{DIK_ADD}, nullptr},
        {{DIK_F1}, nullptr},
        {{DIK_F1, DIK_E}, nullptr},
    };
    for (const SCase& c : cases) {
        for (int k : c.keys) env.Key(k, true);
        env.Input()->Update();
        std::wstring command;
        // The answer is true exactly when a command was read; the text is compared only then.
        EXPECT_EQ(logic.ReadHotKeyCommand(command), c.command != nullptr) << kvrcore::WideToUtf8(command);
        if (c.command) {
            EXPECT_EQ(command, c.command);
        }
        for (int k : c.keys) env.Key(k, false);
        env.Input()->Update();
        env.Input()->Update();
    }
    // F1 held from an earlier frame with the other key pressed now.
    Keys({DIK_F1});
    Keys({DIK_NUMPAD0});
    std::wstring command;
    EXPECT_TRUE(logic.ReadHotKeyCommand(command));
    EXPECT_EQ(command, L"beg");
    ReleaseKeys({DIK_F1, DIK_NUMPAD0});
}

TEST_F(Console, CommandsMoveTheStory) {
    struct SCase {
        int start;
        const wchar_t* line;
        int index;
        std::vector<std::string> levelCalls;
        bool ghostsReset;
    };
    // A scene is told to end its episode when the story passes over it, and to undo it when the
    // story goes back before its end or starts it again.
    const std::string endA = "level.Back_A.xml.EndEpisode(EpA)", undoA = "level.Back_A.xml.UndoEpisode(EpA)";
    const std::string endB = "level.Back_B.xml.EndEpisode(EpB)", undoB = "level.Back_B.xml.UndoEpisode(EpB)";
    // Moves skip the InitEpisod steps: "next episod" from 0 lands on 2, and "prew" from 2 on 0. A
    // jump by name ends every episode before the target wherever it starts: "episod EpB" gives
    // endA from 0 and from 4, and "rolik r7" gives endA and endB. A missing, extra or empty word,
    // as in "next " with its trailing space, leaves the index alone.
    const SCase cases[] = {
        {2, L"next", 3, {endA}, false},
        {2, L"NEXT mini", 3, {endA}, false},
        {0, L"next episod", 2, {}, false},
        {3, L"next rolik", 4, {}, false},
        {2, L"prew", 0, {undoA}, false},
        {7, L"PREW ROLIK", 4, {undoB}, false},
        {3, L"prew episod", 3, {}, false},
        {0, L"prew", 0, {}, false},
        {2, L"beg", 2, {undoA}, true},
        {4, L"episod EpB", 6, {endA}, false},
        {0, L"episod epb", 6, {endA}, false},
        {4, L"episod", 4, {}, false},
        {4, L"episod EpB x", 4, {}, false},
        {0, L"rolik r7", 7, {endA, endB}, false},
        {0, L"mini mg2", 8, {endA, endB}, false},
        {0, L"mini", 0, {}, false},
        {0, L"next ", 0, {}, false},
        {3, L"whatever", 3, {}, false},
        {2, L"reload", 2, {undoA}, true},
        {4, L"reload", 4, {}, true},
    };
    for (const SCase& c : cases) {
        // Each case starts from a rebuilt story, so no case depends on where the last one ended.
        StartAt(c.start);
        // A value other than 0, so the reset by "beg" and "reload" can be seen; the other commands
        // must leave it.
        g_profile.ghostCount = 5;
        g_profile.inventory = {{L"Key", 1}};
        // The answer 1 means that the line held a word, not that the story moved: "whatever" gives
        // 1 as well. Only the empty line below gives 0.
        EXPECT_EQ(logic.ExecuteCommand(c.line, false), 1);
        std::string what = kvrcore::WideToUtf8(c.line) + " from " + std::to_string(c.start);
        EXPECT_EQ(logic.stepIndex, c.index) << what;
        EXPECT_EQ(LevelCalls(), c.levelCalls) << what;
        EXPECT_EQ(g_profile.ghostCount == 0, c.ghostsReset) << what;
    }
    EXPECT_EQ(logic.ExecuteCommand(L"", false), 0);
    EXPECT_EQ(logic.ExecuteCommand(L"   ", false), 1) << "spaces give one empty word";
}

TEST_F(Console, MovingRestartsTheTargetStep) {
    StartAt(2);
    ASSERT_EQ(logic.mode, LOGIC_MODE_EPISODE);
    logic.ExecuteCommand(L"beg", false);
    // The running episode is stopped and deleted before its scene is undone, and only then is the
    // new one created and started. In another order the old episode would still be running on a
    // scene already put back.
    EXPECT_EQ(Journal().calls, (std::vector<std::string>{"episode.Stop", "episode.delete",
                                                         "level.Back_A.xml.UndoEpisode(EpA)", "episode.Init",
                                                         "episode.Start"}));
    // Exactly one episode is left, so the old one was not leaked.
    EXPECT_EQ(CEpisodeDouble::Alive(), 1);

    // reload re-reads the episodes and stops the episode once.
    Journal().Clear();
    logic.ExecuteCommand(L"reload", false);
    EXPECT_EQ(Journal().Count("episode.Stop"), 1);
    // Still two, so reading the files again replaces the episodes instead of adding to them.
    EXPECT_EQ(logic.episodes.size(), 2u);
    EXPECT_EQ(logic.mode, LOGIC_MODE_EPISODE);

    // A known command takes the cut-scene off the scenes; an unknown one leaves it.
    g_activeRolik = g_rolikMap[L"r0"];
    logic.ExecuteCommand(L"what", false);
    EXPECT_NE(g_activeRolik, nullptr);
    // "episod" without a name moves nothing, yet it is a known command, and that alone takes the
    // cut-scene away.
    logic.ExecuteCommand(L"episod", false);
    EXPECT_EQ(g_activeRolik, nullptr);
}

TEST_F(Console, ReloadWithoutATargetStaysQuiet) {
    StartAt(0);
    // Created after StartAt, so messages from loading are not counted.
    kvrcore::CDebugCapture log;
    logic.ExecuteCommand(L"reload", false);
    logic.ExecuteCommand(L"prew", false);
    // Several frames are run, because a message repeated on every update would show only here.
    for (int i = 0; i < 3; ++i) logic.Update(0.1f, nullptr);
    EXPECT_TRUE(log.Records().empty());
    EXPECT_EQ(logic.mode, LOGIC_MODE_NONE);
}

TEST_F(Console, TypedCommandsGoToTheRunningEpisodeFirst) {
    StartAt(2);
    // With 1 the episode claims the command and the story stays at 2; with 0, further down, the
    // same command moves it to 3.
    script.debugCommand = 1;
    logic.ExecuteCommand(L"next", true);
    EXPECT_TRUE(Journal().Has("episode.DebugCommand(next)"));
    EXPECT_EQ(logic.stepIndex, 2);
    logic.ExecuteCommand(L"next", false);
    EXPECT_EQ(Journal().Count("episode.DebugCommand(next)"), 1) << "hot keys do not ask the episode";
    EXPECT_EQ(logic.stepIndex, 3);
    // The hot-key command above has moved the story to 3, so it is put back to an episode step
    // before the second half.
    StartAt(2);
    script.debugCommand = 0;
    logic.ExecuteCommand(L"next", true);
    EXPECT_EQ(logic.stepIndex, 3);
}

TEST_F(Console, OnlyWithTheSwitchOnTheGameScreen) {
    // Each pass takes away one condition: first the switch, then the game screen. The same keys
    // must do nothing in both.
    for (int which = 0; which < 2; ++which) {
        StartAt(3);
        if (which == 0)
            g_config.Clear();
        else
            g_screen = SCREEN_ESC_MENU;
        Keys({DIK_F1, DIK_ADD});
        EXPECT_EQ(logic.UpdateDebugConsole(0.1f, nullptr), 0);
        EXPECT_EQ(logic.stepIndex, 3);
        ReleaseKeys({DIK_F1, DIK_ADD});
        // Both conditions are restored at the end of a pass, so the next pass lacks only its own
        // and the last check has both.
        g_screen = SCREEN_GAME;
        ASSERT_TRUE(g_config.LoadFromXml(L"DataLoc\\cheat.xml"));
    }
    Keys({DIK_F1, DIK_ADD});
    EXPECT_EQ(logic.UpdateDebugConsole(0.1f, nullptr), 1);
    EXPECT_EQ(logic.stepIndex, 4);
    ReleaseKeys({DIK_F1, DIK_ADD});
}

TEST_F(Console, EditBoxOpensRunsAndClosesWithoutLeavingTheStep) {
    StartAt(3); // the mini-game step
    logic.editBox = new kvrgame::CGUIEditBox(env.core.get());
    // Hidden at the start, so that the first F1 opens it; F1 then works as a toggle, as the end of
    // the test shows.
    logic.editBox->SetVisible(0);
    kvrgame::CGUIEditBox* box = logic.editBox;

    Keys({DIK_F1});
    logic.Update(0.1f, nullptr);
    EXPECT_EQ(box->GetVisible(), 1);
    EXPECT_EQ(box->GetFocus(), 1);
    ReleaseKeys({DIK_F1});

    // Esc closes the console and is used up: the mini-game keeps running.
    Keys({DIK_ESCAPE});
    logic.Update(0.1f, nullptr);
    EXPECT_EQ(box->GetVisible(), 0);
    EXPECT_EQ(logic.mode, LOGIC_MODE_MINIGAME);
    EXPECT_EQ(g_nextScreen, SCREEN_GAME);
    ReleaseKeys({DIK_ESCAPE});

    Keys({DIK_F1});
    logic.Update(0.1f, nullptr);
    ReleaseKeys({DIK_F1});
    // Puts the text in directly instead of typing it key by key.
    box->SetText(L"rolik r7");
    Keys({DIK_RETURN});
    logic.Update(0.1f, nullptr);
    EXPECT_EQ(logic.stepIndex, 7);
    // Running a command empties the line but leaves the box open for the next one.
    EXPECT_TRUE(box->GetText().empty());
    EXPECT_EQ(box->GetVisible(), 1);
    ReleaseKeys({DIK_RETURN});

    Keys({DIK_F1});
    logic.Update(0.1f, nullptr);
    EXPECT_EQ(box->GetVisible(), 0);
    ReleaseKeys({DIK_F1});
}

TEST_F(Console, EscLeavesAMiniGameStepStopped) {
    // The same step and key as in the test above but without an open console, so here Esc reaches
    // the mini-game step.
    StartAt(3);
    Keys({DIK_ESCAPE});
    EXPECT_EQ(logic.Update(0.1f, nullptr), 1);
    ReleaseKeys({DIK_ESCAPE});
    EXPECT_EQ(g_nextScreen, SCREEN_MAIN_MENU);
    // The frame still gets its update in this frame, then is finished before it is unloaded.
    EXPECT_EQ(Journal().calls, (std::vector<std::string>{"mini.MG.Update", "mini.MG.Finish", "mini.MG.UnLoad"}));
    EXPECT_EQ(logic.miniGame, nullptr);
    EXPECT_EQ(logic.mode, LOGIC_MODE_NONE);
    EXPECT_EQ(g_renderSystem->GetZEnable(), 0);
    EXPECT_EQ(g_profile.resumeStep, L"S4") << "the step runs again when play resumes";
}

TEST_F(Console, CutSceneIsDrawnWithoutDepthTest) {
    StartAt(0);
    // Switched on first, so the 0 seen while drawing must come from Render and not from an earlier
    // state.
    g_renderSystem->SetZEnable(1);
    EXPECT_EQ(logic.Render(), 1);
    auto* r0 = static_cast<CRolikDouble*>(g_rolikMap[L"r0"]);
    EXPECT_EQ(r0->zWhileDrawn, 0);
    // Render leaves the depth test off, so whatever draws after it must switch it on if needed.
    EXPECT_EQ(g_renderSystem->GetZEnable(), 0);
}

} // namespace

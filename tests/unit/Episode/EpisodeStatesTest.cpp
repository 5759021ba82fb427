// The episode's states over recording levels, cut-scenes and mini-games: what each state calls, in which
// order, when it switches and what its update answers.
#include <algorithm>

#include "unit/Episode/EpisodeEnv.h"
#include "unit/Logic/LogicTestUtil.h"

using namespace episodetest;
using namespace episodetest::code;

namespace {

class EpisodeStates : public CEpisodeTest {};

// False as well when either call is absent from the journal. Without the tests for negative
// indexes, a missing first call would count as an early one.
bool Before(const std::string& first, const std::string& second) {
    const int i = Journal().IndexOf(first);
    const int j = Journal().IndexOf(second);
    return i >= 0 && j >= 0 && i < j;
}

} // namespace

// Both levels are initialised before either receives a_init, so an action in that list can rely on
// the other level. The state stays 0 until Start.
TEST_F(EpisodeStates, InitCollectsTheEpisodesLevelsAndFiresInit) {
    List(L"a_init");
    ASSERT_TRUE(InitRecorded());
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"Back_A.xml.Init", "Back_B.xml.Init", "Back_A.xml.FireEvent(a_init)",
                                        "Back_B.xml.FireEvent(a_init)"}));
    EXPECT_EQ(episode->backs, (std::vector<CBaseLevel*>{&a, &b}));
    EXPECT_EQ(a.owner, episode.get());
    EXPECT_EQ(episode->state, 0);
}

TEST_F(EpisodeStates, InitRefusesACompleteEpisodeOrAFailingLevel) {
    // An episode counts as complete when no task is open and the End counters of its levels are 0.
    // Init then refuses before any a_init is fired.
    g_logicSave.openTaskCount = 0;
    g_logicSave.backCounters[L"Back_A.xml"].End = 0;
    g_logicSave.backCounters[L"Back_B.xml"].End = 0;
    episode = std::make_unique<CBaseEpisod>();
    EXPECT_FALSE(episode->Init());
    EXPECT_FALSE(Journal().Has("Back_A.xml.FireEvent(a_init)"));

    // One open task is enough to make the episode incomplete again, though the End counters are
    // still 0. The second refusal is therefore due to level b alone, and level a, which comes
    // first, must not remain in backs.
    g_logicSave.openTaskCount = 1;
    b.initResult = 0;
    EXPECT_FALSE(episode->Init());
    EXPECT_TRUE(episode->backs.empty());
}

// No a_episod_start list is given, so nothing asks for a scene. Start has no state to switch to,
// and an update in state 0 answers 1, which means that the episode is over.
TEST_F(EpisodeStates, StartWithoutARequestFailsAndStaysIdle) {
    ASSERT_TRUE(InitRecorded());
    EXPECT_FALSE(episode->Start());
    EXPECT_EQ(episode->state, 0);
    EXPECT_EQ(episode->Update(0.1f, nullptr), 1);
}

TEST_F(EpisodeStates, StartEntersTheSceneThenTheFadeClearsIntoStateOne) {
    // The name is spelt in another case on purpose: the level is still found, and the name saved
    // for the return is the level's own spelling.
    List(L"a_episod_start", {Act(kOpen, kLevel, L"back_a.XML")});
    ASSERT_TRUE(InitRecorded());
    Journal().Clear();
    ASSERT_TRUE(episode->Start());
    EXPECT_EQ(Calls("Back_A.xml.L"), (std::vector<std::string>{"Back_A.xml.Load(1)"}));
    EXPECT_TRUE(Before("Back_A.xml.Load(1)", "Back_A.xml.Start(1)"));
    EXPECT_TRUE(Journal().Has("ambient.7") && Journal().Has("music.7") && Journal().Has("sound.6"));
    EXPECT_EQ(episode->state, 2);
    EXPECT_EQ(episode->fadeDirection, -1);
    EXPECT_EQ(g_logicSave.returnBackName, L"Back_A.xml");

    // Half a second at speed 2: the fade ends in the second update, state 1 at that frame's switch.
    EXPECT_EQ(Frames(1, 0.3f), std::vector<int>{0});
    EXPECT_EQ(episode->state, 2);
    EXPECT_TRUE(Journal().Has("Back_A.xml.UpdateSceneObjects"));
    EXPECT_TRUE(Journal().Has("Back_A.xml.RenderWithPanel"));
    Frames(1, 0.3f);
    EXPECT_EQ(episode->state, 1);
    Journal().Clear();
    EXPECT_EQ(Frames(1, 0.1f), std::vector<int>{0});
    // In state 1 a frame is the full update, the notice of the active region and the plain
    // drawing, in this order.
    EXPECT_EQ(Calls("Back_A.xml"),
              (std::vector<std::string>{"Back_A.xml.Update", "Back_A.xml.NotifyActiveRegion",
                                        "Back_A.xml.Render"}));
}

TEST_F(EpisodeStates, OpeningTheCurrentSceneLeavesSavesAndEntersItAgain) {
    Play();
    episode->RunAction(Act(kOpen, kLevel, L"Back_A.xml"), 0);
    // The action just files a request; the switch itself is made in Render, so a scene is not torn
    // down in the middle of its own actions.
    EXPECT_EQ(episode->requestedState, 3);
    episode->Render();
    EXPECT_EQ(episode->state, 3);
    EXPECT_EQ(Calls("Back_A.xml.Fade"),
              (std::vector<std::string>{"Back_A.xml.FadeAmbient", "Back_A.xml.FadeMusic"}));
    Journal().Clear();
    // 0.3 s of the closing fade leave the scene loaded; the second frame reaches 0.6 s, past its
    // half second, and the scene is replaced in that frame's Render.
    Frames(1, 0.3f);
    EXPECT_FALSE(Journal().Has("Back_A.xml.UnLoad(3)"));
    Frames(1, 0.3f);
    // The order matters: the scene's effects stop and FinishAllB runs while it is still loaded,
    // then it is unloaded, loaded and started. The new entry is drawn in the same frame, so no
    // frame is left without a picture.
    EXPECT_EQ(Calls("Back_A.xml"),
              (std::vector<std::string>{
                  "Back_A.xml.UpdateWithPanel", "Back_A.xml.Render", "Back_A.xml.UpdateWithPanel",
                  "Back_A.xml.StopAllSoundEffects", "Back_A.xml.FinishAllB(Episod_T)", "Back_A.xml.UnLoad(3)",
                  "Back_A.xml.Load(1)", "Back_A.xml.Start(1)", "Back_A.xml.RenderWithPanel"}));
    EXPECT_EQ(episode->state, 2);
}

TEST_F(EpisodeStates, OnlyExactlyHogEntersAsHiddenObjectScene) {
    const struct {
        const wchar_t* par2;
        const char* start;
    } cases[] = {
        {L"hog", "Back_B.xml.Start(9)"}, {L"Hog", "Back_B.xml.Start(1)"}, {L"", "Back_B.xml.Start(1)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(U8(c.par2));
        // Each case needs a fresh fixture. The test framework has already called SetUp once and
        // will call TearDown at the end, so this pair keeps the calls balanced.
        TearDown();
        SetUp();
        Play();
        g_profile.deferredItem = L"Key";
        episode->RunAction(Act(kOpen, kLevel, L"Back_B.xml", c.par2), 0);
        // The first frame's Render takes the request, and the next two run 0.6 s of closing fade
        // and enter Back_B.
        Frames(3, 0.3f);
        EXPECT_TRUE(Journal().Has(c.start));
        // The deferred item waits for an ordinary scene, which hands it over with a count of 0.
        const bool hog = std::wstring(c.par2) == L"hog";
        EXPECT_EQ(g_profile.FindCounter(L"Key"), hog ? 0 : 1);
        EXPECT_EQ(g_profile.deferredItem.empty(), !hog);
    }
}

TEST_F(EpisodeStates, AFailingStartLogsAndEndsTheEpisode) {
    List(L"a_episod_start", {Act(kOpen, kLevel, L"Back_A.xml")});
    a.startResult = 0;
    ASSERT_TRUE(InitRecorded());
    // The capture begins after Init, so the exact comparison below sees just what Start logs.
    kvrcore::CDebugCapture log;
    // The switch changed the state (to 0), so the start itself succeeds; the next update ends the episode.
    EXPECT_TRUE(episode->Start());
    EXPECT_EQ(logictest::Messages(log), std::vector<std::wstring>{L"Start level Back_A.xml"});
    // A scene whose start failed is unloaded again and does not stay behind as a half-started one.
    EXPECT_TRUE(Journal().Has("Back_A.xml.UnLoad(3)"));
    EXPECT_EQ(episode->Update(0.1f, nullptr), 1);
}

TEST_F(EpisodeStates, AnUnknownSceneIsLoggedAndEndsTheEpisode) {
    Play();
    g_profile.episodeName = L"Episod_T";
    kvrcore::CDebugCapture log;
    episode->RunAction(Act(kOpen, kLevel, L"Back_X.xml"), 0);
    // The message is written as soon as the action runs, before any switch, and names both the
    // scene and the episode so that the faulty list can be found.
    ASSERT_EQ(logictest::Messages(log).size(), 1u);
    EXPECT_NE(logictest::Messages(log)[0].find(L"Back_X.xml"), std::wstring::npos);
    EXPECT_NE(logictest::Messages(log)[0].find(L"Episod_T"), std::wstring::npos);
    // Render carries out the switch, and the update after it reports the end with 1.
    episode->Render();
    EXPECT_EQ(episode->Update(0.1f, nullptr), 1);
}

TEST_F(EpisodeStates, MenuAndGuideAnswerOnceAndReturnAtTheSameFramesSwitch) {
    Play();
    // Both requests run on the same episode, so the second round also proves that the first one
    // left it in a normal state. The answer, 2 or 3, is given by one update; the next Render
    // returns to state 1 and already draws the scene, and the update after that answers 0.
    for (auto [request, answer] :
         {std::pair{&CBaseEpisod::RequestMenu, 2}, std::pair{&CBaseEpisod::RequestGuide, 3}}) {
        EXPECT_TRUE(((*episode).*request)());
        episode->Render();
        EXPECT_EQ(episode->Update(0.1f, nullptr), answer);
        Journal().Clear();
        episode->Render();
        EXPECT_TRUE(Journal().Has("Back_A.xml.Render"));
        EXPECT_EQ(episode->state, 1);
        EXPECT_EQ(episode->Update(0.1f, nullptr), 0);
    }
}

TEST_F(EpisodeStates, ACutSceneOverTheSceneReturnsToItAtOnceAndFiresItsEndOnce) {
    // The 1 marks a cut-scene that plays over the scene, which stays loaded underneath.
    CRecRolik& rolik = AddRolik(L"r_over", 1);
    Play();
    episode->RunAction(Act(kRun, kRolik, L"r_over"), 0);
    // Unlike a scene change, this switch does not wait for Render.
    EXPECT_EQ(episode->state, 4);
    EXPECT_EQ(g_activeRolik, &rolik);
    // The cut-scene is prepared before anything is silenced and started last, when the scene's
    // sounds and the managers have had their calls.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"r_over.Prepare", "Back_A.xml.SilenceAmbient",
                                                 "Back_A.xml.SilenceMusic", "ambient.6(1)", "music.6(1)",
                                                 "sound.5(5)", "r_over.Start"}));
    // The name is kept in the profile while the cut-scene runs, so that Restore can play it again
    // after a quit.
    EXPECT_EQ(g_profile.runningCutScene, L"r_over");
    Journal().Clear();
    Frames(2, 0.1f);
    // The level is neither updated nor drawn while the cut-scene runs.
    EXPECT_EQ(Calls("Back_A"), std::vector<std::string>{});
    rolik.finished = true;
    Journal().Clear();
    episode->Update(0.1f, nullptr);
    EXPECT_EQ(episode->state, 1);
    // The end event is not among these calls: the update that ends the cut-scene just cleans up
    // and returns to state 1.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"r_over.Update", "Back_A.xml.StopAllAmbient",
                                                 "r_over.UnLoad(3)", "ambient.2", "music.2"}));
    EXPECT_TRUE(g_profile.runningCutScene.empty());
    Frames(3, 0.1f);
    // The event comes in one of the frames after the return. Counting over three frames shows that
    // it is not repeated.
    EXPECT_EQ(std::count(a.events.begin(), a.events.end(), "a_end_rolik_r_over/0"), 1);
    EXPECT_FALSE(Journal().Has("Back_A.xml.Load(1)"));
}

TEST_F(EpisodeStates, ADarkenedCutSceneReentersTheReturnScene) {
    CRecRolik& rolik = AddRolik(L"r_full");
    Play();
    // The 1 asks for darkening first, which is state 10. The cut-scene has already had its Start,
    // but it becomes the active one later.
    episode->PlayRolik(L"r_full", 1);
    EXPECT_EQ(episode->state, 10);
    EXPECT_EQ(g_activeRolik, nullptr);
    EXPECT_TRUE(Before("Back_A.xml.FadeAmbient", "r_full.Start"));
    // One second of darkening, the scene still running without input.
    Frames(3, 0.3f);
    EXPECT_EQ(episode->state, 10);
    EXPECT_TRUE(Journal().Has("Back_A.xml.UpdateWithPanel"));
    // 0.9 s had passed, and this makes 1.1 s. The switch to state 4 happens inside the update, and
    // the darkness then clears over the cut-scene.
    episode->Update(0.2f, nullptr);
    EXPECT_EQ(episode->state, 4);
    EXPECT_EQ(episode->fadeDirection, -1);
    rolik.finished = true;
    Journal().Clear();
    Frames(1, 0.1f);
    EXPECT_EQ(episode->state, 2);
    EXPECT_TRUE(Before("Back_A.xml.Load(1)", "Back_A.xml.Start(1)"));
    // The end event is looked for one frame after the scene was loaded and started again, so its
    // handlers meet a running scene.
    Frames(1, 0.1f);
    EXPECT_TRUE(Journal().Has("Back_A.xml.FireEvent(a_end_rolik_r_full)"));
}

TEST_F(EpisodeStates, APreparationFailureIsLoggedAndNothingStarts) {
    // The last argument makes the preparation fail.
    AddRolik(L"r_bad", 0, 0);
    Play();
    kvrcore::CDebugCapture log;
    episode->PlayRolik(L"r_bad", 0);
    EXPECT_EQ(logictest::Messages(log), std::vector<std::wstring>{L"Load rolik r_bad"});
    EXPECT_FALSE(Journal().Has("r_bad.Start"));
    EXPECT_EQ(episode->state, 4);
}

TEST_F(EpisodeStates, MiniGamesReturnToTheirSceneAndOnlyASolvedOneFiresItsDeletion) {
    for (bool solved : {true, false}) {
        SCOPED_TRACE(solved);
        TearDown();
        SetUp();
        CRecMiniGame& frame = AddFrame(L"MG_T");
        // A frame that pauses has the ambient manager called with 6 after its OnStart and with 2
        // when it ends.
        frame.pauses = true;
        Play();
        // The mini-game is found ignoring case. As with a scene change, one frame takes the
        // request and two run the closing fade, and the scene is unloaded before the mini-game is
        // loaded.
        episode->RunAction(Act(kRun, kMiniGame, L"mg_t"), 0);
        Frames(3, 0.3f);
        EXPECT_EQ(episode->state, 5);
        EXPECT_TRUE(Before("Back_A.xml.UnLoad(3)", "MG_T.Load(3)"));
        EXPECT_TRUE(Before("MG_T.OnStart", "ambient.6(1)"));
        frame.finished = true;
        frame.solved = solved;
        Journal().Clear();
        Frames(1, 0.1f);
        // Solved or not, the mini-game leads back to a freshly started scene; the deletion event
        // depends on solved, so an unsolved one can be played again.
        EXPECT_EQ(Journal().Has("Back_A.xml.FireEvent(del_mini_MG_T)"), solved);
        EXPECT_TRUE(Journal().Has("ambient.2"));
        EXPECT_EQ(episode->state, 2);
        EXPECT_TRUE(Journal().Has("Back_A.xml.Start(1)"));
    }
}

TEST_F(EpisodeStates, DeveloperWinFinishesTheFrameTheNormalWay) {
    AddFrame(L"MG_T");
    Play();
    episode->StartMiniGame(L"MG_T");
    Frames(3, 0.3f);
    ASSERT_EQ(episode->state, 5);
    Journal().Clear();
    episode->DebugCommand({L"WIN"});
    // The command finishes and unloads the mini-game at once and clears currentMiniGame, while the
    // change to state 2 still waits for the next Render.
    EXPECT_EQ(Calls("MG_T"), (std::vector<std::string>{"MG_T.Finish", "MG_T.UnLoad(3)"}));
    EXPECT_TRUE(Journal().Has("Back_A.xml.FireEvent(del_mini_MG_T)"));
    EXPECT_EQ(episode->currentMiniGame, nullptr);
    episode->Render();
    EXPECT_EQ(episode->state, 2);
}

TEST_F(EpisodeStates, TheEpisodeCompletesOnlyAfterTheSceneAnsweredZero) {
    Play();
    g_logicSave.openTaskCount = 0;
    g_logicSave.backCounters[L"Back_A.xml"].End = 0;
    g_logicSave.backCounters[L"Back_B.xml"].End = 0;
    // The counters already say complete, but a scene that answers 1 is still busy and holds the
    // ending back.
    a.updateAnswer = 1;
    Frames(2, 0.1f);
    EXPECT_EQ(episode->state, 1);
    a.updateAnswer = 0;
    Journal().Clear();
    EXPECT_EQ(episode->Update(0.1f, nullptr), 0);
    EXPECT_EQ(episode->state, 3);
    // The managers are silenced first, then both levels hear end_episod, and after that the
    // scene's own sounds fade. The state changes to 3 within this update.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Back_A.xml.Update", "ambient.6(1)", "music.6(1)",
                                                 "sound.5(5)", "Back_A.xml.FireEvent(end_episod)",
                                                 "Back_B.xml.FireEvent(end_episod)", "Back_A.xml.FadeAmbient",
                                                 "Back_A.xml.FadeMusic"}));
    std::vector<int> answers = Frames(3, 0.3f);
    // The second frame reaches 0.6 s and its Render unloads the scene; the third update finds no
    // scene to go to and answers 1.
    EXPECT_EQ(answers, (std::vector<int>{0, 0, 1}));
    EXPECT_TRUE(Journal().Has("Back_A.xml.UnLoad(3)"));
}

TEST_F(EpisodeStates, TheDiaryOpensRunsAndClosesWithinItsUpdates) {
    Play();
    // The diary is requested here and opened by the Render below.
    episode->OpenDiary();
    episode->Render();
    EXPECT_EQ(episode->state, 7);
    // Without a diary each step is over at once; in state 8 the closing is entered inside the update.
    Frames(1, 0.1f);
    EXPECT_EQ(episode->state, 8);
    episode->Update(0.1f, nullptr);
    EXPECT_EQ(episode->state, 9);
    episode->Render();
    Frames(1, 0.1f);
    EXPECT_EQ(episode->state, 1);
    // Under the diary the scene is drawn without its panel and its sounds are kept updated.
    EXPECT_TRUE(Journal().Has("Back_A.xml.RenderWithoutPanel"));
    EXPECT_TRUE(Journal().Has("Back_A.xml.UpdateSounds"));
}

TEST_F(EpisodeStates, RestoreReentersTheReturnSceneWithoutInit) {
    List(L"a_init");
    // No start list is given, so the scene to enter comes from the saved name, and the saved flag
    // makes it start with 9, as "hog" does.
    g_logicSave.returnBackName = L"Back_B.xml";
    g_logicSave.hiddenObjectFlag = 1;
    g_profile.runningCutScene = L"r_saved";
    AddRolik(L"r_saved");
    episode = std::make_unique<CBaseEpisod>();
    // The list is filled before Restore, which has to keep it. Restore calls Init2 on the levels
    // and fires no a_init, so first-time actions do not run twice.
    episode->musicList = {L"T1"};
    ASSERT_TRUE(episode->Restore());
    EXPECT_EQ(episode->musicList, std::vector<std::wstring>{L"T1"});
    EXPECT_TRUE(Journal().Has("Back_A.xml.Init2"));
    EXPECT_FALSE(Journal().Has("Back_A.xml.FireEvent(a_init)"));
    ASSERT_TRUE(episode->Start());
    EXPECT_TRUE(Journal().Has("Back_B.xml.Start(9)"));
    // The cut-scene interrupted by quitting plays again.
    EXPECT_TRUE(Journal().Has("r_saved.Start"));
    EXPECT_EQ(episode->state, 4);
}

TEST_F(EpisodeStates, StopAndReleaseLeaveTheSceneAndTheManagers) {
    Play();
    episode->Stop();
    // The managers get 0 here where a cut-scene gives 1 or 5. The scene's sounds stop before it is
    // unloaded.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Back_A.xml.StopAllSounds", "Back_A.xml.UnLoad(3)",
                                                 "ambient.6(0)", "music.6(0)", "sound.5(0)"}));
    EXPECT_EQ(episode->currentBack, nullptr);
    episode->Release();
    // Stop lets go of the scene and Release of the managers, so they are called in this order.
    EXPECT_EQ(episode->soundManager, nullptr);
}

TEST_F(EpisodeStates, SaveStateFinishesTheSceneAroundTheFlush) {
    Play();
    SActionInfo later = Act(kRun, kAction, L"x", L"Back_B.xml");
    // The action is due in 5 s and belongs to Back_B, which is not the current scene.
    later.time = 5.0f;
    episode->RunAction(later, 0);
    episode->SaveState();
    // The deferred action is run early, so that it is not missing from the save. FinishAllB comes
    // once before it and again after it, for whatever the flushed action may have set going in the
    // scene.
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"Back_A.xml.FinishAllB(Episod_T)", "Back_B.xml.FireEventIn(,x,2)",
                                        "Back_A.xml.FinishAllB(Episod_T)"}));
    EXPECT_TRUE(episode->deferredActions.empty());
}

TEST_F(EpisodeStates, DeveloperCommandsFireTheirLists) {
    Play();
    a.events.clear();
    // With two arguments the word fires its special lists and then the general one, a_open_back_
    // followed by the word. With one argument, as below, just the general list is fired.
    episode->DebugCommand({L"hog", L"1", L"2"});
    EXPECT_EQ(a.events,
              (std::vector<std::string>{"a_open_hog_Kanistra/0", "a_open_hog_01/0", "a_open_back_hog/0"}));
    a.events.clear();
    episode->DebugCommand({L"hog", L"1"});
    episode->DebugCommand({L"back_b"});
    EXPECT_EQ(a.events, (std::vector<std::string>{"a_open_back_hog/0", "a_open_back_back_b/0"}));
    // The command is also passed on to the current scene.
    EXPECT_TRUE(Journal().Has("Back_A.xml.OnConsoleCommand(back_b)"));
}

TEST_F(EpisodeStates, PanelQuestionsWithoutAPanelOrScene) {
    episode = std::make_unique<CBaseEpisod>();
    // Without a panel and a scene the questions still get harmless answers: an object counts as
    // present and an event as answered with 1, while the menu and the hint are refused.
    EXPECT_TRUE(episode->HasObject(L"anything"));
    EXPECT_EQ(episode->FireBackEvent(L"e", 0, nullptr, -1), 1);
    EXPECT_FALSE(episode->CanOpenMenu());
    EXPECT_FALSE(episode->ClickHint());
    EXPECT_EQ(episode->UseHint(), 0);
    Play();
    EXPECT_EQ(episode->UseHint(), 1);
    // With a scene in place the event's answer is the scene's own, so 0 comes through.
    a.eventAnswer = 0;
    EXPECT_EQ(episode->FireBackEvent(L"e", 0, nullptr, -1), 0);
    EXPECT_TRUE(episode->CanOpenMenu());
}

// Clicks on the sample scene Back_S1, headless: a driver runs the scene's per-frame steps in the level's
// order with the story's lists of "Episod_01", a lent particle system, the sample cursors and sounds, and
// recording doubles of the episode and the game panel; the mouse comes through the engine's injection calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "Game.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/GameSoundSystem.h"
#include "KVRGame/MouseCursor.h"
#include "KVRGame/ParticleSystem.h"
#include "Levels/BaseBack.h"
#include "Logic/BaseEpisod.h"
#include "Logic/Logic.h"
#include "Profiles/PlayerProfile.h"
#include "integration/SampleSceneEnv.h"
#include "unit/Levels/BackClickUtil.h"

namespace {

using Log = std::vector<std::wstring>;

// The level's stand-in: the scene's lists from the story state, the modes it starts recorded, and the
// per-frame steps in the level's order.
class CDriverBack : public CBaseBack {
public:
    using CBaseBack::CBaseBack;
    // Lists are looked up by scene name first and list name second, so SetName must have run
    // before any list can be found. A row that exists but holds a null list counts as absent.
    bool GetActionList(const wchar_t* name, SNamedActionList*& list) override {
        return g_logicSave.actionTable.FindNestedTableEntry(GetName().c_str(), name, list) && list;
    }
    // Only names the scene really has are logged, so a probe for a missing list leaves no trace in
    // the expected logs. Logging before the base call puts a list ahead of whatever it runs in
    // turn.
    int RunActionList(const wchar_t* name, int phase, const SActionInfo* probe, int mask) override {
        if (HasActionList(name)) lists.push_back(name);
        return CBaseBack::RunActionList(name, phase, probe, mask);
    }
    // The front of the queue is read before the base class acts on it. Mode 6 is logged with the
    // item waiting for its window, so a queued key gives "6 Key"; other modes give the bare
    // number.
    void StartFrontMode(int skip) override {
        if (!modeQueue.empty())
            modes.push_back(std::to_wstring(modeQueue.front()) +
                            (modeQueue.front() == 6 && !itemWindowQueue.empty() ? L" " + itemWindowQueue.front() : L""));
        CBaseBack::StartFrontMode(skip);
    }
    void Frame(float dt, kvrgame::CMouseCursor* cursor) {
        UpdateDelayedActions(dt);
        UpdateCursor(dt, cursor, 0);
        UpdateListedAlpha(dt, 1.0f);
        UpdateModeHook(dt, cursor);
        UpdateTimedEventMode(dt);
        UpdateOverlayFade(dt);
        UpdateFade2(dt);
        UpdateDebugKeys();
    }
    Log lists;
    // Not cleared by any test, so an expected value covers everything since the scene was made,
    // including the entry in SetUp.
    Log modes;
};

// The panel and episode doubles write into one shared log, so the tests can check the order of
// calls across both. Time moves only through Frame, which advances the sound clock and the scene
// by the same step.
class SceneClick : public CSampleSceneTest {
protected:
    void SetUp() override {
        CSampleSceneTest::SetUp();
        // Sounds read the fixture's clock instead of real time, so whether one is still playing
        // depends only on the frames a test has run.
        sound.SetClock([this] { return clock; });
        sound.Init(4);
        ASSERT_EQ(sound.LoadSounds(L"DataLoc\\Sounds\\Sounds.xml", nullptr), 1);
        env.core->SetSound(&sound);
        g_camera = backtest::MakeDesignCamera(env.core.get());
        g_mouseCursor = std::make_unique<kvrgame::CMouseCursor>(env.core.get());
        ASSERT_EQ(g_mouseCursor->Load(L"Data\\Cursors\\Cursors.xml"), 0);
        for (const wchar_t* name : {L"cur_def", L"kur_fire", L"kur_fire2"}) ASSERT_TRUE(g_mouseCursor->HasImage(name));
        // The burning tests expect exactly this cursor back once the burn is over.
        g_mouseCursor->SetCursor(L"cur_def", 0);
        // The global owns the double; the raw pointer is kept only so that a test can set what the
        // panel holds, and it is dead once TearDown resets the global.
        panel = new backtest::CClickPanel(calls);
        g_gamePanel.reset(panel);
        lent = std::make_unique<kvrgame::CParticleSystem>(env.core.get());
        ASSERT_GE(lent->Init(1000), 0);
        scene = std::make_unique<CDriverBack>(env.core.get());

        SEpisodeInfo episodeInfo;
        ASSERT_TRUE(CLogic::LoadEpisodeFile(L"Episod_01.xml", episodeInfo, true));
        // This replaces the whole story state, so the item states and the vase have to be written
        // after it and before the scene is entered.
        g_logicSave = episodeInfo.state;
        // What "a_episod_start" opens.
        for (auto [kind, name] : {std::pair{L"find", L"Key"}, std::pair{L"find", L"Coins"},
                                  std::pair{L"free", L"Candle"}, std::pair{L"push", L"Key"},
                                  std::pair{L"click", L"Picture"}})
            g_logicSave.SetListItemState(kind, name, 1);
        ASSERT_TRUE(scene->LoadBack(L"Data\\Level\\Back_S1.xml"));
        scene->SetName(L"Back_S1.xml");
        SComplexItemState vase;
        vase.name = L"Vase";
        vase.state = 1;
        scene->FindComplexList(L"hog", vase);
        g_logicSave.SetPieceList(L"hog", vase);
        scene->Init(&episode, nullptr);
        // A later visit: the first one's intro dialog and camera move are the subject of SceneModes.
        while (g_logicSave.IsCounterBPositive(L"Back_S1.xml")) g_logicSave.DecCounterB(L"Back_S1.xml");
        Enter();
        // The same pairs as in the saved state, now opened on the started scene. "Key" appears
        // under two kinds: "find" is the key lying in the scene, "push" is its use on the door.
        for (auto [kind, name] : {std::pair{L"find", L"Key"}, std::pair{L"find", L"Coins"},
                                  std::pair{L"free", L"Candle"}, std::pair{L"push", L"Key"},
                                  std::pair{L"click", L"Picture"}})
            scene->OpenSimpleObject(kind, name, L"", 0);
        scene->UseObjectRouted(L"hog", L"Vase", L"", 0);
    }
    void TearDown() override {
        // The scene is null if an assertion stopped SetUp early. Otherwise it is unloaded while
        // the panel, cursor and camera globals still exist.
        if (scene) scene->UnLoad(3);
        scene.reset();
        g_gamePanel.reset();
        g_mouseCursor.reset();
        g_camera.reset();
        // The sound system is a member of this fixture and is destroyed before the base fixture's
        // core, so the core must let go of it here.
        env.core->SetSound(nullptr);
        CSampleSceneTest::TearDown();
    }
    void Enter() {
        ASSERT_EQ(scene->Load(1), 1);
        // Handed over between Load and Start, on each visit anew, so the bursts can be counted in
        // the fixture's own system.
        scene->levelParticles = lent.get();
        ASSERT_EQ(scene->Start(1), 1);
    }
    // One frame with the cursor at a design point (the window is 1024 x 768).
    void Frame(int x, int y, bool click, float dt = 0.02f) {
        std::vector<gltest::CEnv::Event> events{gltest::CEnv::Motion(x, y)};
        if (click) events.push_back(gltest::CEnv::Button(true, x, y));
        env.Frame(events);
        // The cursor takes its position after the injected events are processed and before the
        // scene reads it; in another order the click would be tested at the previous point.
        g_mouseCursor->UpdatePosition();
        clock += dt;
        scene->Frame(dt, g_mouseCursor.get());
        // The release goes in after the scene's step, so the scene sees the button down for this
        // frame and the next click is a fresh press.
        if (click) env.Frame({gltest::CEnv::Button(false, x, y)});
    }
    // A name that is not found gives a negative index, which the cast turns into a huge one; at()
    // then throws instead of reading a wrong entry.
    SBackRenderObject& Entry(const wchar_t* name) { return scene->entries.at(static_cast<size_t>(scene->FindEntry(name))); }
    uint32_t Saved(const wchar_t* name) {
        // 99 is a marker that remains if nothing is written, so a missing saved state cannot pass
        // for 3.
        uint32_t state = 99;
        scene->GetSavedState(name, state);
        return state;
    }

    kvrgame::CGameSoundSystem sound;
    double clock = 0.0;
    std::unique_ptr<kvrgame::CParticleSystem> lent;
    // Must be declared before the episode double, whose initialiser below uses it.
    Log calls;
    backtest::CClickPanel* panel = nullptr;
    backtest::CClickEpisod episode{calls};
    // Made once the core exists.
    std::unique_ptr<CDriverBack> scene;
};

TEST_F(SceneClick, TheKeyIsTakenSavedAndShownInTheItemWindow) {
    Frame(145, 575, false);
    EXPECT_EQ(Entry(L"S_Key").pickState, 1) << "hovering takes nothing";
    Frame(145, 575, true);
    EXPECT_EQ(Entry(L"S_Key").pickState, 3);
    EXPECT_EQ(Entry(L"S_Key").enabled, 0);
    EXPECT_EQ(Saved(L"S_Key"), 3u);
    EXPECT_EQ(g_logicSave.GetListItemState(L"find", L"Key"), 3);
    EXPECT_EQ(calls, (Log{L"panel mode 2", L"panel mode 2", L"episode del_find_Key 0", L"complete find Key",
                          L"count Key"}));
    EXPECT_EQ(scene->modes, Log{L"6 Key"}) << "the item window is queued for the key";
    // The next visit keeps it taken.
    scene->UnLoad(3);
    // The story state is left alone between the visits, so the key comes back as taken (3) and the
    // untouched coins as open (1).
    Enter();
    EXPECT_EQ(Entry(L"S_Key").pickState, 3);
    EXPECT_EQ(Entry(L"S_Coins").pickState, 1);
}

TEST_F(SceneClick, ThePictureAnswersAndTheCoinsRefuseTheFirstClick) {
    scene->lists.clear(); // the entry's own "a_back_start"
    Frame(280, 190, true);
    EXPECT_EQ(scene->lists, (Log{L"mc_TS_Picture", L"mc_empty"}));
    EXPECT_EQ(Entry(L"S_Picture").pickState, 1) << "its list answers 0: never taken";
    scene->lists.clear();
    Frame(330, 615, true);
    EXPECT_EQ(scene->lists, Log{L"mc_TK_Coins"});
    EXPECT_EQ(Entry(L"S_Coins").pickState, 1) << "refused once";
    Frame(330, 615, true);
    EXPECT_EQ(Entry(L"S_Coins").pickState, 3);
    EXPECT_EQ(g_logicSave.GetListItemState(L"find", L"Coins"), 3);
}

// With the program's logic, only an inventory item opens the item window: the coins are collected into their
// list row alone (the window has nothing to show for them).
TEST_F(SceneClick, OnlyAnInventoryItemOpensTheItemWindow) {
    CLogic logic;
    logic.pushItems[L"Key"];
    // No ASSERT may stand between here and the release: returning early would leave the global
    // owning an object on the stack.
    g_logic.reset(&logic); // lent: released below, never deleted
    // Two clicks, because the coins refuse the first. Had they opened the window, "6 Coins" would
    // precede "6 Key" in the log.
    Frame(330, 615, true);
    Frame(330, 615, true);
    Frame(145, 575, true);
    (void)g_logic.release();
    EXPECT_EQ(g_logicSave.GetListItemState(L"find", L"Coins"), 3);
    EXPECT_EQ(g_logicSave.GetListItemState(L"find", L"Key"), 3);
    EXPECT_EQ(scene->modes, Log{L"6 Key"});
}

TEST_F(SceneClick, TheVaseIsTakenPieceByPieceAndTheDoorTakesTheKey) {
    // Counts are compared with this baseline, since the system may already hold emitters of the
    // scene itself.
    const int before = lent->GetEmiterCount();
    Frame(640, 405, true);
    EXPECT_EQ(Entry(L"S_Vase_01").pickState, 3);
    EXPECT_EQ(Entry(L"S_Vase_02").pickState, 1);
    EXPECT_EQ(lent->GetEmiterCount(), before + 1) << "a burst over the taken piece";
    EXPECT_TRUE(scene->HasComplexObject(L"hog", L"Vase"));
    Frame(640, 455, true);
    EXPECT_EQ(Entry(L"S_Vase_02").pickState, 3);
    EXPECT_EQ(lent->GetEmiterCount(), before + 2);
    EXPECT_FALSE(scene->HasComplexObject(L"hog", L"Vase"));
    // Each piece reports "del_hog_Vase_kus"; only the last one adds "del_hog_Vase" for the whole
    // vase, before the panel hears of piece 2.
    EXPECT_EQ(calls, (Log{L"episode del_hog_Vase_kus 0", L"piece hog Vase 1 model", L"episode del_hog_Vase_kus 0",
                          L"episode del_hog_Vase 0", L"piece hog Vase 2 model"}));

    calls.clear();
    // The door is clicked with the key in hand; the log was emptied so that only the door's calls
    // are compared.
    panel->held = L"Key";
    Frame(890, 380, true);
    EXPECT_EQ(calls, (Log{L"panel mode 1", L"episode del_push_Key 0", L"complete push Key", L"panel release 2"}));
    EXPECT_EQ(Entry(L"S_Door").pickState, 3);
    EXPECT_EQ(Entry(L"S_Door").interactive, 0);
}

TEST_F(SceneClick, FiveQuickMisclicksOnExpertBurnTheCursor) {
    g_profile.difficulty = 2;
    // The point lies on nothing that can be picked. Four misses 0.1 s apart are still allowed; the
    // fifth starts the burn.
    for (int i = 0; i < 4; ++i) Frame(500, 700, true, 0.1f);
    EXPECT_EQ(scene->burning, 0);
    Frame(500, 700, true, 0.1f);
    ASSERT_EQ(scene->burning, 1);
    EXPECT_EQ(sound.GetSoundState(L"Kursor_sgoraet"), kvrgame::SOUND_PLAYING);
    EXPECT_EQ(g_mouseCursor->GetCursorName(), L"kur_fire");
    // Clicks on the key while burning are not seen.
    for (int i = 0; i < 10; ++i) Frame(145, 575, true, 0.1f);
    EXPECT_EQ(Entry(L"S_Key").pickState, 1);
    EXPECT_EQ(g_mouseCursor->GetVisible(), 0) << "hidden from 1 s to 2 s";
    EXPECT_NE(sound.GetSoundState(L"Kursor_vostanavlivaetsya"), kvrgame::SOUND_PLAYING);
    // One long step: ten frames of 0.1 s and this 0.95 s make 1.95 s after the fifth click's
    // frame, or 2.05 s with it.
    Frame(500, 700, false, 0.95f);
    EXPECT_EQ(g_mouseCursor->GetVisible(), 1);
    EXPECT_EQ(g_mouseCursor->GetCursorName(), L"kur_fire2");
    EXPECT_EQ(sound.GetSoundState(L"Kursor_vostanavlivaetsya"), kvrgame::SOUND_PLAYING);
    for (int i = 0; i < 10; ++i) Frame(500, 700, false, 0.1f);
    EXPECT_EQ(scene->burning, 0);
    EXPECT_EQ(g_mouseCursor->GetCursorName(), L"cur_def");
    // The block on input has to be given back in full, or the click on the key below would be
    // ignored.
    EXPECT_EQ(scene->inputBlockCount, 0);
    Frame(145, 575, true);
    EXPECT_EQ(Entry(L"S_Key").pickState, 3) << "picking is back";
}

TEST_F(SceneClick, LeavingWhileTheCursorBurnsRestoresIt) {
    g_profile.difficulty = 2;
    for (int i = 0; i < 5; ++i) Frame(500, 700, true, 0.1f);
    // Fourteen frames of 0.1 s reach 1.4 s, inside the second in which the cursor is hidden; the
    // two assertions confirm that before the scene is left.
    for (int i = 0; i < 14; ++i) Frame(500, 700, false, 0.1f);
    ASSERT_EQ(scene->burning, 1);
    ASSERT_EQ(g_mouseCursor->GetVisible(), 0);
    scene->UnLoad(3);
    Enter();
    EXPECT_EQ(scene->burning, 0);
    EXPECT_EQ(scene->missCount, 0);
    EXPECT_EQ(scene->inputBlockCount, 0);
    EXPECT_EQ(scene->busyCount, 0);
    EXPECT_EQ(g_mouseCursor->GetVisible(), 1);
    EXPECT_EQ(g_mouseCursor->GetCursorName(), L"cur_def");
    Frame(145, 575, true);
    EXPECT_EQ(Entry(L"S_Key").pickState, 3);
}

} // namespace

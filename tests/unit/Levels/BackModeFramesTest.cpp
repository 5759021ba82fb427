// The front modes at work: the mini-game frame, the item window, the dialog, the hint, and the order of
// the scene's per-frame steps.
#include "Interface/HintMenu.h"
#include "KVRGame/DialogManager.h"
#include "Logic/LogicGlobals.h"
#include "unit/Levels/BackModeUtil.h"

using namespace backtest;
using namespace backtest::code;

namespace {

// Registers two mini-game frames, one modal and one not, and the action lists whose events the
// tests look for. Fired events show up in back.calls as "event", the list name and the phase
// number.
class BackModeFrames : public CModeTest {
protected:
    void SetUp() override {
        CModeTest::SetUp();
        g_miniGameList = {&modal, &overlay};
        for (const wchar_t* n : {L"close_mini_Modal", L"close_mini_Overlay", L"end_mini_Overlay", L"end_d1"})
            back.List(n);
    }
    void TearDown() override {
        // The global list holds plain pointers to this fixture's members, so it is emptied before
        // they are destroyed.
        g_miniGameList.clear();
        CModeTest::TearDown();
    }
    void RunMiniGame(const wchar_t* name) { back.RunAction(Action(kRun, kMiniGame, name), 0); }
    CRecFrame modal{env.core.get(), L"Modal", true};
    CRecFrame overlay{env.core.get(), L"Overlay", false};
};

} // namespace

// A modal frame is wrapped in two fades: mode 10 before it and mode 11 after it. The frame is
// loaded as soon as it is requested but started only when mode 1 reaches the front, and the
// request "modal" finds the frame named Modal regardless of case.
TEST_F(BackModeFrames, AModalFrameStartsOnceAfterTheDarkening) {
    RunMiniGame(L"modal");
    EXPECT_EQ(back.modeQueue, (std::vector<int32_t>{10, 1, 11}));
    EXPECT_EQ(modal.loads, 1);
    EXPECT_EQ(modal.starts, 0);
    EXPECT_FALSE(back.CanOpenMenu());
    // A quarter of a second is enough to complete the fade, which moves the queue on to mode 1 and
    // starts the frame.
    back.UpdateFade2(0.25f);
    EXPECT_EQ(back.GetActiveMode(), 1);
    EXPECT_EQ(modal.starts, 1);
    EXPECT_FALSE(back.CanOpenMenu()) << "a modal frame in front";
    back.UpdateMiniGameFrame(0.1f, nullptr);
    EXPECT_EQ(modal.updates, 1);
    modal.finished = true;
    back.UpdateMiniGameFrame(0.1f, nullptr);
    // The frame finished without being solved, so the close list fires instead of the end list.
    // The frame is then unloaded and detached, while mode 11 still has to run before the scene is
    // idle.
    EXPECT_EQ(back.calls, (std::vector<std::wstring>{L"event close_mini_Modal 0"}));
    EXPECT_EQ(modal.unloads, (std::vector<int>{3}));
    EXPECT_EQ(back.miniGame, nullptr);
    EXPECT_EQ(back.GetActiveMode(), 11);
    back.UpdateFade2(0.25f);
    EXPECT_TRUE(back.IsIdle());
    EXPECT_EQ(modal.starts, 1);
}

// A frame that is not modal queues mode 1 alone, with no fades around it. Being solved selects the
// end_mini_ list over close_mini_.
TEST_F(BackModeFrames, ASolvedFrameFiresItsEndAndAnUnknownOneQueuesNothing) {
    overlay.solved = true;
    overlay.pauses = true;
    RunMiniGame(L"Overlay");
    EXPECT_EQ(back.modeQueue, (std::vector<int32_t>{1}));
    overlay.finished = true;
    back.UpdateMiniGameFrame(0.1f, nullptr);
    EXPECT_EQ(back.calls, (std::vector<std::wstring>{L"event end_mini_Overlay 0"}));
    EXPECT_TRUE(back.IsIdle());
    RunMiniGame(L"Nothing");
    EXPECT_EQ(back.miniGame, nullptr);
    EXPECT_TRUE(back.IsIdle());
    // Mode 1 without a frame ends at once.
    back.QueueMode(1, 0);
    EXPECT_TRUE(back.IsIdle());
}

TEST_F(BackModeFrames, EndingTheFrameModeByFlagFiresCloseOnlyForZeroAndTwo) {
    // The one-second delay makes the firing visible in a second place: an action that was started
    // stays in delayQueue, where the loop can count it.
    back.lists[L"close_mini_Overlay"].actions.push_back(Action(kVisible, 1, L"S_1"));
    back.lists[L"close_mini_Overlay"].actions.back().time = 1.0f;
    for (int flag : {0, 1, 2}) {
        back.calls.clear();
        // Without clearing, the action left by flag 0 would still be counted in the pass for flag
        // 1, which expects none.
        back.delayQueue.clear();
        RunMiniGame(L"Overlay");
        back.FinishMode(flag);
        const bool fired = flag != 1;
        EXPECT_EQ(back.calls.size(), fired ? 1u : 0u) << flag;
        // Phase 0: its delayed action waits in the queue.
        EXPECT_EQ(back.delayQueue.size(), fired ? 1u : 0u) << flag;
        EXPECT_TRUE(back.IsIdle());
        back.miniGame = nullptr;
    }
}

// The window's answer drives the mode: 0 keeps it open, -1 reports it closed and hands over the
// pending item with source "p_menu", and -2 ends the mode. The item is therefore given twice,
// first under the action's own source.
TEST_F(BackModeFrames, TheItemWindowHandsItsItemOverWhenClosed) {
    SPanelGuard guard;
    CRecEpisod episode;
    back.owner = &episode;
    // The episode's own queueing of the same item is refused.
    SActionInfo add = Action(kAdd, kPredmet, L"Key", L"predmet_menu");
    back.RunAction(add, 0);
    EXPECT_FALSE(back.QueuePredmetMenu(L"Key"));
    EXPECT_EQ(episode.calls, (std::vector<std::wstring>{L"Count Key", L"AddPredmet Key predmet_menu"}));
    EXPECT_EQ(guard.panel->calls, (std::vector<std::wstring>{L"show Key"}));
    EXPECT_TRUE(back.IsPredmetMenuShown());
    guard.panel->windowAnswer = 0;
    back.UpdateItemWindowMode(0.1f, nullptr);
    guard.panel->windowAnswer = -1;
    back.UpdateItemWindowMode(0.1f, nullptr);
    EXPECT_EQ(episode.calls.back(), L"AddPredmet Key p_menu");
    guard.panel->windowAnswer = -2;
    back.UpdateItemWindowMode(0.1f, nullptr);
    EXPECT_TRUE(back.IsIdle());
    EXPECT_TRUE(back.itemWindowQueue.empty());
    // A window reported closed with no pending item hands nothing over.
    episode.calls.clear();
    // Mode 6 is put into the queue directly, so it is active while itemWindowQueue is empty.
    back.modeQueue.push_back(6);
    guard.panel->windowAnswer = -1;
    back.UpdateItemWindowMode(0.1f, nullptr);
    EXPECT_TRUE(episode.calls.empty());
    back.modeQueue.clear();
    // "after_hog" keeps one deferred item and hands nothing over.
    back.RunAction(Action(kAdd, kPredmet, L"Coins", L"after_hog"), 0);
    back.RunAction(Action(kAdd, kPredmet, L"Candle", L"after_hog"), 0);
    // There is a single slot for the deferred item, so Candle replaces Coins.
    EXPECT_EQ(g_profile.deferredItem, L"Candle");
    EXPECT_TRUE(episode.calls.empty());
    // The episode is a local that dies before the fixture's scene does, so the scene must not keep
    // pointing at it.
    back.owner = nullptr;
}

TEST_F(BackModeFrames, ADialogHoldsTheSceneUntilItCloses) {
    kvrgame::CDialogManager dialogs(nullptr);
    ASSERT_EQ(dialogs.LoadFromText("<Dialogs><Dialog Name='d1' Font='DejaVuSans.ttf'><Page Value='Hello'/></Dialog>"
                                   "</Dialogs>",
                                   L"D.xml", 0),
              0);
    g_dialogManager = &dialogs;
    SPanelGuard guard;
    SActionInfo show = Action(kVisible, kDialog, L"d1");
    show.par_i1 = 1;
    back.RunAction(show, 0);
    EXPECT_TRUE(dialogs.IsDialogActive(L"d1"));
    EXPECT_EQ(guard.panel->calls, (std::vector<std::wstring>{L"release 1"}));
    EXPECT_EQ(back.overlayFadeState, 1);
    EXPECT_FLOAT_EQ(back.overlayFadeMax, 0.7f);
    // Time alone does not end a dialog: mode 7 stays in front, with one input block held, until
    // the manager reports no active dialog.
    back.Update(0.5f, nullptr);
    EXPECT_EQ(back.GetActiveMode(), 7);
    EXPECT_EQ(back.inputBlockCount, 1);
    dialogs.Stop();
    back.Update(0.1f, nullptr);
    EXPECT_EQ(back.calls, (std::vector<std::wstring>{L"event end_d1 0"}));
    EXPECT_TRUE(back.IsIdle());
    // The block taken when the dialog opened is given back exactly once; a leftover count would
    // keep input blocked on an idle scene.
    EXPECT_EQ(back.inputBlockCount, 0);
    EXPECT_EQ(back.overlayFadeState, -1);
    // An unknown dialog ends its mode at once.
    back.RunAction(Action(kVisible, kDialog, L"nope"), 0);
    EXPECT_TRUE(back.IsIdle());
    // A dialog whose mode is finished by force closes with it.
    back.QueueDialog(L"d1", 0);
    EXPECT_TRUE(dialogs.IsDialogActive(L"d1"));
    back.FinishAll();
    EXPECT_FALSE(dialogs.IsDialogActive());
    // The manager is a local of this test, so the global pointer is cleared before it goes out of
    // scope.
    g_dialogManager = nullptr;
}

// Forced ending fires the camera's and the dialog's lists with phase 2, whereas a normal end uses
// phase 0. The list of the skipped pause, P, does not appear among the events.
TEST_F(BackModeFrames, FinishAllEndsCameraPauseAndDialogAtOnce) {
    back.List(L"moved");
    back.List(L"P");
    // The move is stored before its mode is queued, because on an idle scene a queued mode begins
    // at once and needs its data by then.
    back.cameraMoves.push_back({L"start", L"S_Key", {0, 0, 0}, 2, 0, 1, 0, L"moved"});
    back.QueueMode(2, 0);
    back.pauseQueue.push_back({L"P", 5.0f});
    back.QueueMode(3, 0);
    back.QueueDialog(L"d1", 0);
    back.FinishAll();
    EXPECT_EQ(back.calls, (std::vector<std::wstring>{L"event moved 2", L"event end_d1 2"}));
    EXPECT_TRUE(back.IsIdle());
    EXPECT_EQ(back.busyCount, 0);
    // The move cut short has arrived, and a return skipped by force brings the picture back.
    EXPECT_EQ(back.cameraState, 2);
    EXPECT_FLOAT_EQ(back.cameraTransform.m[0], 2.0f);
    back.pauseQueue.push_back({L"P", 5.0f});
    back.QueueMode(3, 0);
    // The return waits behind the pause, so it is finished without ever having run. It must still
    // set the transform to 1, or the picture would stay at the scale of 2 from the earlier move.
    back.cameraMoves.push_back({L"end", L"", {0, 0, 0}, 0, 0, 1, 0, L""});
    back.QueueMode(2, 0);
    back.FinishAll();
    EXPECT_EQ(back.cameraState, 0);
    EXPECT_FLOAT_EQ(back.cameraTransform.m[0], 1.0f);
    EXPECT_TRUE(back.IsIdle());
}

TEST_F(BackModeFrames, HintModeWithoutABoxEndsOnItsFirstUpdate) {
    back.OnHint(L"hint_key");
    EXPECT_TRUE(back.IsHintMode());
    EXPECT_EQ(back.hintObjectName, L"hint_key");
    EXPECT_FALSE(back.IsIdle());
    // Being in hint mode makes the scene busy but, unlike a modal frame, does not block the menu.
    EXPECT_TRUE(back.CanOpenMenu());
    back.UpdateHintMode(0.1f, nullptr);
    EXPECT_TRUE(back.IsIdle());
    EXPECT_TRUE(back.hintObjectName.empty());
}

TEST_F(BackModeFrames, HintModeEndsWhenItsBoxReportsClosed) {
    // A box with nothing queued reports closed (0x80) at every update; a ticked box is not asked then.
    CHintMenu box(env.core.get());
    back.hintBox = &box;
    // The setting lives in the global profile, so it is compared with its value before the hint
    // instead of a fixed number.
    const int32_t hintsOn = g_profile.tutorialHintsOn;
    back.OnHint(L"hint_key");
    back.RenderHintMode();
    back.UpdateHintMode(0.1f, nullptr);
    EXPECT_TRUE(back.IsIdle());
    EXPECT_EQ(g_profile.tutorialHintsOn, hintsOn) << "no check box: tutorial hints stay as they were";
    back.OnHint(L"hint_key");
    // Closing directly ends the mode without waiting for an update of the box.
    back.CloseHintMode();
    EXPECT_TRUE(back.IsIdle());
    back.UpdateHintMode(0.1f, nullptr); // outside the mode the box is still updated
    back.hintBox = nullptr;
}

// Width is right minus left, 110 - 10 = 100, and height is 70 - 20 = 50. Copying derives both
// again from the bounds, so the 5 written into width is lost, while the scale is carried over.
// Contains includes the right and bottom edges.
TEST(ScreenRect, SizeFollowsTheBoundsAndACopyWorksItOutAgain) {
    SScreenRect r(10, 20, 110, 70);
    EXPECT_EQ(r.width, 100.0f);
    EXPECT_EQ(r.height, 50.0f);
    EXPECT_EQ(r.scaleX, 1.0f);
    r.width = 5.0f;
    r.scaleY = 2.0f;
    const SScreenRect copy(r);
    EXPECT_EQ(copy.width, 100.0f);
    EXPECT_EQ(copy.scaleY, 2.0f);
    EXPECT_TRUE(copy.Contains(110, 70));
    EXPECT_FALSE(copy.Contains(110.5f, 70));
}

// Only the core exists here: no scene file is loaded and Init is not called, so these calls have
// to cope with managers and objects that were never created.
TEST(BackBeforeInit, QueriesAndStopsDoNotNeedAStartedScene) {
    gltest::CEnv env;
    ASSERT_TRUE(env.Init(64, 64, false));
    CBaseBack back(env.core.get());
    back.StopAllSounds();
    EXPECT_TRUE(back.IsIdle());
    EXPECT_TRUE(back.CanOpenMenu());
    back.Update(0.1f, nullptr);
    back.FinishAll();
    EXPECT_TRUE(back.IsIdle());
}

// The script's panel cells reach the game panel with the action's parameters; without a panel they do nothing.
TEST_F(BackModeFrames, PanelCellsReachThePanel) {
    // Extends the recording panel with the calls that script actions make. The field held decides
    // both cursor answers, so a test sets one string to simulate an empty hand or a carried item.
    class CCellPanel : public CModePanel {
    public:
        void SetPanelMode(const std::wstring& kind, const std::wstring& name) override {
            calls.push_back(L"mode " + kind + L" " + name);
        }
        void RemoveItem(const wchar_t* name) override { calls.push_back(std::wstring(L"remove ") + name); }
        void SetCursorByAction(const wchar_t* word, kvrgame::CBaseGeometryObject*,
                               kvrgame::CBaseGeometryObject*) override {
            calls.push_back(std::wstring(L"cursor ") + word);
        }
        void TakeItemToCursor(const wchar_t* name, kvrgame::CBaseGeometryObject*) override {
            calls.push_back(std::wstring(L"take ") + name);
        }
        void StartDiaryEffect(int withSound) override { calls.push_back(L"diary " + std::to_wstring(withSound)); }
        bool IsCursorEmpty() override { return held.empty(); }
        bool IsCursorItem(const wchar_t* name) override { return held == name; }
        std::wstring held;
    };
    constexpr int kOpen = 1, kDelete = 3, kCursor = 5, kSetType = 23, kSetPredmet = 24, kGamePanel = 31, kPage = 34;
    auto owned = std::make_unique<CCellPanel>();
    // The global takes ownership on the next line, so a plain pointer is kept for the checks. It
    // is valid until the panel is reset near the end.
    CCellPanel* panel = owned.get();
    g_gamePanel = std::move(owned);
    // Opening pages changes the global profile, so the list is saved here and put back at the end
    // for the tests that follow.
    const std::vector<std::wstring> pages = g_profile.diaryPages;

    back.RunAction(Action(kVisible, kGamePanel, L"hog", L"t_list"), 0);
    back.RunAction(Action(kDelete, kPredmet, L"Key"), 0);
    back.RunAction(Action(kCursor, kSetType, L"lupa"), 0);
    back.RunAction(Action(kCursor, kSetPredmet, L"Coins"), 0);
    // An empty item name with par_i1 set to 1 releases the held item, recorded as "release 1",
    // instead of taking a new one.
    SActionInfo drop = Action(kCursor, kSetPredmet, L"");
    drop.par_i1 = 1;
    back.RunAction(drop, 0);
    SActionInfo page = Action(kOpen, kPage, L"p_cells");
    back.RunAction(page, 0);
    page.par1 = L"p_cells2";
    // With par_i1 at 1 the diary effect is asked to run without sound, so the second page records
    // "diary 0" where the first recorded "diary 1".
    page.par_i1 = 1;
    back.RunAction(page, 0);
    EXPECT_EQ(panel->calls, (std::vector<std::wstring>{L"mode hog t_list", L"remove Key", L"cursor lupa",
                                                       L"take Coins", L"release 1", L"diary 1", L"diary 0"}));

    // The held-item condition (condition 9 on kind 5) asks the panel: empty (or "Empty") and a named item.
    SNamedActionList list;
    SConditionInfo probe;
    probe.condition = 9;
    probe.kind = 5;
    probe.par1 = L"Empty";
    EXPECT_TRUE(back.CheckCondition(probe, list));
    panel->held = L"Coins";
    EXPECT_FALSE(back.CheckCondition(probe, list));
    probe.par1 = L"Coins";
    EXPECT_TRUE(back.CheckCondition(probe, list));
    probe.par1 = L"Key";
    EXPECT_FALSE(back.CheckCondition(probe, list));

    g_gamePanel.reset();
    back.RunAction(Action(kDelete, kPredmet, L"Key"), 0);
    // The probe still asks for Key, which was false while the panel held Coins, so the changed
    // answer comes from the panel being gone.
    EXPECT_TRUE(back.CheckCondition(probe, list)) << "no panel: the condition holds";
    g_profile.diaryPages = pages;
}

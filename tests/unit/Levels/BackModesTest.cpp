// The scene's mode queue: starting and ending modes, the counters, forced finishes, pauses, dialogs,
// the item window queue and the two fades.
#include "unit/Levels/BackListUtil.h"

using namespace backtest;

namespace {

class BackModes : public CBackTest {
protected:
    void SetUp() override {
        CBackTest::SetUp();
        for (const wchar_t* n : {L"P", L"Q", L"end_d1"}) back.List(n);
    }
    // A <Run Type="Pause"> (name, milliseconds) or a <Visible Type="Dialog"> (name, darkening) action.
    void Queue(int verb, int kind, const wchar_t* name, int value) {
        SActionInfo a;
        a.verb = verb;
        a.kind = kind;
        a.par1 = name;
        a.par_i1 = value;
        back.RunAction(a, 0);
    }
    void Pause(const wchar_t* name, int ms) { Queue(4, 10, name, ms); }
    void Dialog(const wchar_t* name, int fade) { Queue(0, 5, name, fade); }
    CListBack back{env.core.get()};
};

} // namespace

TEST_F(BackModes, APauseHoldsTheSceneThenFiresItsList) {
    back.recordActions = false;
    Pause(L"P", 1500);
    Pause(L"Q", 100);
    EXPECT_EQ(back.modeQueue, (std::vector<int32_t>{3, 3}));
    EXPECT_EQ(back.busyCount, 1);
    EXPECT_EQ(back.inputBlockCount, 1);
    EXPECT_FALSE(back.IsIdle());
    EXPECT_FALSE(back.CanOpenMenu());
    back.UpdateTimedEventMode(1.0f);
    EXPECT_TRUE(back.calls.empty());
    back.UpdateTimedEventMode(0.5f);
    EXPECT_EQ(back.calls, (std::vector<std::wstring>{L"event P 0"}));
    // The second pause starts in the same frame and counts from its own start.
    EXPECT_EQ(back.modeQueue, (std::vector<int32_t>{3}));
    EXPECT_EQ(back.busyCount, 1);
    back.UpdateTimedEventMode(0.1f);
    EXPECT_TRUE(back.IsIdle());
    EXPECT_EQ(back.inputBlockCount, 0);
}

TEST_F(BackModes, ForcedFinishDrainsTheQueue) {
    back.recordActions = false;
    Pause(L"P", 1000);
    // The dialog waits behind the pause.
    Dialog(L"d1", 0);
    Pause(L"Q", 1000);
    EXPECT_EQ(back.modeQueue.size(), 3u);
    back.FinishMode(1);
    // Pauses finished by force fire nothing; the dialog's end runs at once.
    EXPECT_EQ(back.calls, (std::vector<std::wstring>{L"event end_d1 2"}));
    EXPECT_TRUE(back.IsIdle());
    EXPECT_EQ(back.inputBlockCount, 0);
    EXPECT_TRUE(back.pauseQueue.empty());
    EXPECT_TRUE(back.dialogQueue.empty());
}

TEST_F(BackModes, FadesAndHintStopACascade) {
    back.pauseQueue.push_back({L"", 1.0f});
    back.QueueMode(3, 0);
    back.QueueMode(10, 0);
    back.QueueMode(13, 0);
    back.QueueMode(3, 0);
    // The first forced finish stops at the fade, the second at the hint.
    back.FinishAll();
    EXPECT_EQ(back.modeQueue, (std::vector<int32_t>{13, 3}));
    EXPECT_EQ(back.fadeState, 1);
    EXPECT_EQ(back.busyCount, 0);
    EXPECT_FALSE(back.IsIdle());
    EXPECT_TRUE(back.CanOpenMenu());
}

TEST_F(BackModes, TheNextModeStartsInTheFrameTheFadeEnds) {
    back.QueueMode(10, 0);
    back.QueueMode(13, 0);
    EXPECT_EQ(back.busyCount, 1);
    back.UpdateFade2(0.2f);
    EXPECT_EQ(back.GetActiveMode(), 10);
    back.UpdateFade2(0.05f);
    EXPECT_TRUE(back.IsHintMode());
    EXPECT_EQ(back.fadeAlpha, 1.0f);
    EXPECT_EQ(back.busyCount, 0);
    back.FinishMode(0);
    EXPECT_TRUE(back.IsIdle());
}

TEST_F(BackModes, AFadeAlreadyAtItsEndFinishesAtOnce) {
    back.fadeState = 2;
    back.QueueMode(10, 0);
    EXPECT_TRUE(back.IsIdle());
    back.fadeState = 0;
    back.QueueMode(11, 0);
    EXPECT_TRUE(back.IsIdle());
    EXPECT_EQ(back.busyCount, 0);
}

TEST_F(BackModes, ADialogEndsWithItsEventAndClearsTheDarkening) {
    back.recordActions = false;
    back.overlayFadeState = 2;
    back.overlayFadeMax = 0.7f;
    Dialog(L"d1", 1);
    EXPECT_EQ(back.calls, (std::vector<std::wstring>{L"event end_d1 0"}));
    EXPECT_EQ(back.overlayFadeState, -1);
    EXPECT_TRUE(back.IsIdle());
}

TEST_F(BackModes, TheItemWindowQueuesAnItemOnce) {
    back.pauseQueue.push_back({L"", 1.0f});
    back.QueueMode(3, 0);
    EXPECT_TRUE(back.QueuePredmetMenu(L"Key"));
    EXPECT_FALSE(back.QueuePredmetMenu(L"Key"));
    EXPECT_EQ(back.modeQueue, (std::vector<int32_t>{3, 6}));
    EXPECT_FALSE(back.IsPredmetMenuShown());
    // Without a game panel the window cannot show: the mode ends at once and drops its item.
    back.FinishMode(0);
    EXPECT_TRUE(back.IsIdle());
    EXPECT_TRUE(back.itemWindowQueue.empty());
}

TEST_F(BackModes, OverlayFadeHoldsThenClears) {
    back.StartOverlayFadeIn(0.8f);
    back.UpdateOverlayFade(0.25f);
    EXPECT_EQ(back.overlayFadeState, 2);
    back.StartOverlayFadeOut(0.5f);
    back.UpdateOverlayFade(0.5f);
    EXPECT_EQ(back.overlayFadeState, -1);
    EXPECT_FLOAT_EQ(back.overlayFadeValue, 1.0f);
    back.UpdateOverlayFade(0.125f);
    EXPECT_FLOAT_EQ(back.overlayFadeValue, 0.5f);
    // Fading in again reverses from the current darkness with the new maximum.
    back.StartOverlayFadeIn(0.4f);
    EXPECT_EQ(back.overlayFadeState, 1);
    EXPECT_FLOAT_EQ(back.overlayFadeValue, 0.5f);
    EXPECT_FLOAT_EQ(back.overlayFadeMax, 0.4f);
    back.UpdateOverlayFade(0.125f);
    EXPECT_EQ(back.overlayFadeState, 2);
}

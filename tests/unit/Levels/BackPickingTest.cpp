// Picking: which triggers under the cursor get the hover and click lists and in what order, what stops
// picking, the developer's find-all click, and the burning cursor after rapid misclicks on Expert.
#include "AppConfig.h"
#include "unit/Levels/BackClickUtil.h"

using namespace backtest;

namespace {

// Fixture for scene P1. The expected lists carry the prefix "mm_" for hovering and "mc_" for
// clicking, followed by the trigger's name, and "mc_empty" is the list for a click that hits
// nothing.
class BackPicking : public CClickTest {
protected:
    void SetUp() override {
        CClickTest::SetUp();
        // 1 and 2 tie at the centre, 3 lies deeper there; 4 is the "S_" picture elsewhere; 5 to 8 are
        // hidden-object triggers far away, 7 and 8 with names too short for the find-all test.
        Build(L"P1",
              {{L"S_Back", L""},
               {L"S_Low1", L"T_Low1", 0, 0, 0},
               {L"S_Low2", L"T_Low2", 0, 0, 0},
               {L"S_High", L"T_High", 0, 0, 5},
               {L"S_Pic", L"TS_Pic", 200, 0, 0},
               {L"S_Key", L"TK_Key", -300, 200, 0},
               {L"S_Vase", L"THK_Vase_01", -300, -200, 0},
               {L"S_T", L"T", 300, 200, 0},
               {L"S_TH", L"TH", 300, -200, 0}},
              "");
        back.owner = &episode;
        // All triggers start closed, so a test sees reactions just from those it opens itself.
        for (SBackRenderObject& e : back.entries) e.pickState = 0;
    }
    // Adds to what is already open and closes nothing. The at() call throws on an index outside
    // the entries, so a name that is not found cannot write to another entry.
    void Open(std::initializer_list<const wchar_t*> triggers, std::initializer_list<const wchar_t*> alwaysPick = {}) {
        for (const wchar_t* t : triggers) back.entries.at(static_cast<size_t>(back.FindEntry(t))).pickState = 1;
        for (const wchar_t* t : alwaysPick) back.entries.at(static_cast<size_t>(back.FindEntry(t))).alwaysPick = 1;
    }
};

TEST_F(BackPicking, HoverAndClickOrderTable) {
    // The cursor point (512, 384) is the scene's centre, and x 712 is 200 further right, where
    // TS_Pic stands. Nothing lies at (900, 100). Of the triggers under the cursor the one with the
    // greatest depth wins, and a tie goes to the earlier entry. Always-pick entries run their
    // lists in addition to the winner's, before it.
    struct SCase {
        const char* what;
        std::vector<const wchar_t*> open, alwaysPick;
        int x, y;
        bool click;
        CallList lists;
    } cases[] = {
        {"equal depth keeps the earlier entry", {L"T_Low1", L"T_Low2"}, {}, 512, 384, false, {L"list mm_T_Low1"}},
        {"the deeper entry wins", {L"T_Low1", L"T_High"}, {}, 512, 384, false, {L"list mm_T_High"}},
        {"an always-pick entry under a deeper one goes first",
         {L"T_Low1", L"T_High"}, {L"T_Low1"}, 512, 384, false, {L"list mm_T_Low1", L"list mm_T_High"}},
        {"an always-pick entry that is not deeper gets its handlers in the loop",
         {L"T_Low1", L"T_Low2"}, {L"T_Low2"}, 512, 384, true,
         {L"list mm_T_Low2", L"list mc_T_Low2", L"list mm_T_Low1", L"list mc_T_Low1"}},
        {"a click on nothing", {L"T_Low1"}, {}, 900, 100, true, {L"list mc_empty"}},
        {"hovering nothing runs nothing", {L"T_Low1"}, {}, 900, 100, false, {}},
        {"an \"S_\" trigger's click also runs mc_empty",
         {L"TS_Pic"}, {}, 712, 384, true, {L"list mm_TS_Pic", L"list mc_TS_Pic", L"list mc_empty"}},
        {"a closed trigger is not picked", {L"T_Low2"}, {}, 512, 384, false, {L"list mm_T_Low2"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Both flags are cleared because Open only sets them, and a trigger left open by the
        // previous row could win this one.
        for (SBackRenderObject& e : back.entries) {
            e.pickState = 0;
            e.alwaysPick = 0;
        }
        for (const wchar_t* t : c.open) Open({t});
        for (const wchar_t* t : c.alwaysPick) Open({}, {t});
        log.clear();
        Frame(c.x, c.y, c.click);
        EXPECT_EQ(log, c.lists);
    }
}

// Any one of the three blocks is enough. Each row clicks once on an open trigger and once on empty
// space, and even mc_empty must not run.
TEST_F(BackPicking, NothingIsPickedWhileBlocked) {
    Open({L"T_Low1"});
    CClickPanel* panel = UsePanel();
    panel->mode = 0;
    struct {
        const char* what;
        bool overPanel;
        int block;
        int suppress;
    } cases[] = {{"the panel claims the point", true, 0, 0},
                 {"a mode blocks input", false, 1, 0},
                 {"the caller suppresses picking", false, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        panel->overPanel = c.overPanel;
        // Panel and counter are set for every row, so one block is active at a time and none
        // carries over.
        back.inputBlockCount = c.block;
        log.clear();
        Frame(512, 384, true, 0.02f, c.suppress);
        Frame(900, 100, true, 0.02f, c.suppress);
        EXPECT_EQ(log, CallList{});
    }
}

// The command makes the next frame hover and click the open hidden-object triggers in entry order,
// although the cursor is elsewhere and no button is pressed. T_Low1 is open but has a different
// prefix, and "T" and "TH" are too short for the prefix test, which must not read past their ends.
TEST_F(BackPicking, FindAllClicksHiddenObjectTriggersOnce) {
    Open({L"T_Low1", L"TK_Key", L"THK_Vase_01", L"T", L"TH"});
    EXPECT_EQ(back.OnDebugCommand(L"FIND"), 1);
    Frame(900, 100, false);
    EXPECT_EQ(log, (CallList{L"list mm_TK_Key", L"list mc_TK_Key", L"list mm_THK_Vase_01", L"list mc_THK_Vase_01"}));
    EXPECT_EQ(back.findAllRequest, 0);
    log.clear();
    Frame(900, 100, false);
    EXPECT_EQ(log, CallList{}) << "the request lives for one frame";
}

TEST_F(BackPicking, ShownObjectsUpdateAndRotate) {
    // Counts its updates and does nothing else in them, so a turn seen below comes from the scene
    // and not from the object.
    struct CCounted : CRecObject {
        using CRecObject::CRecObject;
        long Update(float, kvrgame::CMouseCursor*) override { return ++updates; }
        int updates = 0;
    };
    auto* spinner = new CCounted(env.core.get(), L"spin");
    SBackRenderObject& e = back.Entry(L"S_Back");
    // The loaded model is freed before its pointer is replaced, and from then on the entry holds
    // the counting object.
    delete e.object;
    e.object = spinner;
    e.rotationSpeed = 2.0f;
    CRecObject reference(env.core.get(), L"ref");
    // Speed 2.0 over 0.25 s is a turn of 0.5, applied here to a second object that starts in the
    // same position. Comparing the matrices checks the angle and the axis together.
    reference.RotateAxisY(0.5f);
    Frame(900, 100, false, 0.25f);
    EXPECT_EQ(spinner->updates, 1);
    for (int k = 0; k < 16; ++k)
        EXPECT_NEAR(spinner->GetTempMatrix3D().m[k], reference.GetTempMatrix3D().m[k], 1e-5f) << "speed x dt";
    // An entry needs both flags. Clearing either one keeps the update count at 1.
    for (auto [enabled, update] : {std::pair{1, 0}, std::pair{0, 1}}) {
        e.enabled = enabled;
        e.update = update;
        Frame(900, 100, false, 0.25f);
        EXPECT_EQ(spinner->updates, 1);
    }
}

// The misclick penalty of hidden-object scenes on Expert.
class BackMisclick : public BackPicking {
protected:
    // Sets up what the penalty needs: the panel in its default mode and difficulty 2, which is
    // Expert. T_Low1 is opened so that tests can make a hit as well as a miss.
    void SetUp() override {
        BackPicking::SetUp();
        Open({L"T_Low1"});
        panel = UsePanel();
        g_profile.difficulty = 2;
        env.cursor->SetVisible(1);
    }
    // A miss is a frame with a click on empty space. Wait uses the same spot without the click, so
    // time passes but nothing is counted.
    void Miss(float dt = 0.1f) { Frame(900, 100, true, dt); }
    void Wait(float dt) { Frame(900, 100, false, dt); }
    CClickPanel* panel = nullptr;
};

// The fifth miss starts the burn, which blocks input, marks the scene busy and sets the miss count
// back to 0. The cursor stays visible at first.
TEST_F(BackMisclick, FiveQuickMissesBurnTheCursorForThreeSeconds) {
    for (int i = 0; i < 4; ++i) Miss();
    EXPECT_EQ(back.burning, 0);
    EXPECT_EQ(back.missCount, 4);
    Miss();
    EXPECT_EQ(back.burning, 1);
    EXPECT_EQ(back.inputBlockCount, 1);
    EXPECT_EQ(back.busyCount, 1);
    EXPECT_FALSE(back.IsIdle());
    EXPECT_EQ(back.missCount, 0);
    EXPECT_EQ(env.cursor->GetVisible(), 1);
    // Counted from the frame the burn started: 0.1 s so far.
    struct {
        float dt;
        int visible;
        int burning;
    } timeline[] = {{0.85f, 1, 1}, {0.1f, 0, 1}, {0.9f, 0, 1}, {0.1f, 1, 1}, {0.9f, 1, 1}, {0.1f, 1, 0}};
    // The steps add up to 0.95, 1.05, 1.95, 2.05, 2.95 and 3.05 s. The cursor is hidden between 1
    // and 2 s, and the burn ends after 3 s. Every step is itself a click, so the miss count of 0
    // below shows that these were ignored.
    float t = 0.1f;
    for (const auto& step : timeline) {
        log.clear();
        Miss(step.dt);
        t += step.dt;
        SCOPED_TRACE(t);
        EXPECT_EQ(env.cursor->GetVisible(), step.visible);
        EXPECT_EQ(back.burning, step.burning);
        EXPECT_EQ(log, CallList{}) << "no list runs while the cursor burns, and misses are not counted";
    }
    EXPECT_EQ(back.inputBlockCount, 0);
    EXPECT_EQ(back.busyCount, 0);
    EXPECT_TRUE(back.IsIdle());
    EXPECT_EQ(back.missCount, 0);
    log.clear();
    Frame(512, 384, false);
    EXPECT_EQ(log, CallList{L"list mm_T_Low1"}) << "picking resumes";
}

// After the 1.5 s pause the first miss counts as 0, so five misses reach 4 and the sixth reaches
// 5. With a hit after two misses, the remaining three start from 0 and fall short of 5.
TEST_F(BackMisclick, CountingRules) {
    struct {
        const char* what;
        int difficulty;
        int panelMode;
        bool pauseFirst;
        bool hitBetween;
        int misses;
        int burning;
    } cases[] = {
        {"five quick misses", 2, 1, false, false, 5, 1},
        {"after a pause the first miss only restarts the count", 2, 1, true, false, 5, 0},
        {"... and the sixth burns", 2, 1, true, false, 6, 1},
        {"a click on an object resets the count", 2, 1, false, true, 5, 0},
        {"casual", 1, 1, false, false, 8, 0},
        {"not a hidden-object scene", 2, 0, false, false, 8, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A row may end in the middle of a burn, so the counters are reset by hand before the next
        // one.
        back.missCount = 0;
        back.missTimer = 0.0f;
        back.burning = 0;
        back.inputBlockCount = 0;
        back.busyCount = 0;
        g_profile.difficulty = c.difficulty;
        panel->mode = c.panelMode;
        if (c.pauseFirst) Wait(1.5f);
        for (int i = 0; i < c.misses; ++i) {
            if (c.hitBetween && i == 2) Frame(512, 384, true, 0.05f);
            Miss(0.05f);
        }
        EXPECT_EQ(back.burning, c.burning);
        // On another difficulty or panel mode the scene leaves the timer at 0, so switching to
        // Expert later would not start with old time.
        if (c.difficulty != 2 || c.panelMode != 1) {
            EXPECT_EQ(back.missTimer, 0.0f) << "the timer does not run";
        }
    }
}

// UnLoad takes no cursor argument, so the scene can only restore the global one. The test
// therefore creates that cursor and passes it to the updates.
TEST_F(BackMisclick, LeavingDuringTheBurnRestoresTheCursor) {
    g_mouseCursor.reset(new kvrgame::CMouseCursor(env.core.get()));
    g_mouseCursor->SetVisible(1);
    for (int i = 0; i < 5; ++i) Frame(900, 100, true, 0.1f);
    back.UpdateCursor(0.0f, g_mouseCursor.get(), 0);
    ASSERT_EQ(back.burning, 1);
    // Another 1.5 s puts the burn into its hidden second, the moment at which leaving would
    // otherwise keep the cursor invisible.
    for (int i = 0; i < 3; ++i) back.UpdateCursor(0.5f, g_mouseCursor.get(), 0);
    EXPECT_EQ(g_mouseCursor->GetVisible(), 0);
    back.UnLoad(3);
    EXPECT_EQ(back.burning, 0);
    EXPECT_EQ(g_mouseCursor->GetVisible(), 1);
    EXPECT_EQ(back.inputBlockCount, 0);
    EXPECT_EQ(back.busyCount, 0);
    // A new start must find the miss count and the input block at 0, or the player would return to
    // a blocked scene.
    back.Start(0);
    EXPECT_EQ(back.missCount, 0);
    EXPECT_EQ(back.inputBlockCount, 0);
    // The global cursor was built on the fixture's core, so it is released before the fixture goes
    // away.
    g_mouseCursor.reset();
}

// Members need usable starting values from the constructor, because the queries, a cursor update
// and even UnLoad may come before Init and Load.
TEST_F(BackPicking, AFreshSceneAnswersBeforeInit) {
    CClickBack fresh(env.core.get(), log);
    EXPECT_TRUE(fresh.IsIdle());
    EXPECT_TRUE(fresh.CanOpenMenu());
    EXPECT_EQ(fresh.missCount, 0);
    EXPECT_EQ(fresh.burning, 0);
    EXPECT_EQ(fresh.findAllRequest, 0);
    fresh.UpdateCursor(0.02f, env.cursor.get(), 0);
    EXPECT_EQ(fresh.UnLoad(3), 1);
}

// Scan codes of the developer keys.
constexpr int kDikF1 = 0x3B, kDikEnd = 0xCF, kDikH = 0x23, kDikKeypad0 = 0x52;

// A command needs F1 together with its key. When End and H are both down, find wins, whatever the
// order of the presses.
TEST_F(BackPicking, DeveloperKeysNeedF1Held) {
    struct {
        const char* what;
        std::vector<int> keys; // scan codes
        const wchar_t* command;
    } cases[] = {
        {"F1 + End", {kDikF1, kDikEnd}, L"find"},
        {"F1 + H", {kDikF1, kDikH}, L"hide"},
        {"F1 + keypad 0", {kDikF1, kDikKeypad0}, L"win"},
        {"End and H together give find", {kDikF1, kDikH, kDikEnd}, L"find"},
        {"End without F1", {kDikEnd}, L""},
        {"H without F1", {kDikH}, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<gltest::CEnv::Event> down, up;
        for (int k : c.keys) {
            down.push_back(gltest::CEnv::Key(true, k));
            up.push_back(gltest::CEnv::Key(false, k));
        }
        env.Frame(down);
        // The starting "x" shows that the command is emptied when no combination matches, not
        // merely left alone.
        std::wstring command = L"x";
        EXPECT_EQ(back.PollDebugKeys(command), *c.command != 0);
        EXPECT_EQ(command, c.command);
        // The releases get a frame of their own, otherwise F1 would still count as held in the
        // following rows.
        env.Frame(up);
    }
}

// Commands are matched without regard to case, and each hide flips the flag. An answer of 0 means
// the scene did not handle the command and leaves it to the caller.
TEST_F(BackPicking, DebugCommandsAndCheatSwitch) {
    EXPECT_EQ(back.OnDebugCommand(L"HIDE"), 1);
    EXPECT_EQ(g_hideFlag, 1);
    EXPECT_EQ(back.OnDebugCommand(L"hide"), 1);
    EXPECT_EQ(g_hideFlag, 0);
    EXPECT_EQ(back.OnDebugCommand(L"win"), 0) << "the level's";
    EXPECT_EQ(back.findAllRequest, 0);

    // The setting is global, so its value is kept here and put back at the end, and the hide flag
    // is cleared as well, for the sake of later tests.
    const int cheat = g_config.cheatOn;
    // The keys are pressed once and stay down for both calls below, so the switch is the one thing
    // that differs between them.
    env.Frame({gltest::CEnv::Key(true, kDikF1), gltest::CEnv::Key(true, kDikH)});
    g_config.cheatOn = 0;
    back.UpdateDebugKeys();
    EXPECT_EQ(g_hideFlag, 0) << "without the cheat switch keys do nothing";
    g_config.cheatOn = 1;
    back.UpdateDebugKeys();
    EXPECT_EQ(g_hideFlag, 1);
    g_config.cheatOn = cheat;
    g_hideFlag = 0;
}

} // namespace

// The play menu's buttons by play mode and bonus state, the story-switch warning and the difficulty choice.
#include "GameFactory.h"
#include "Interface/GamePanel.h"
#include "Interface/PlayMenu.h"
#include "Interface/SelectDifficulty.h"
#include "Interface/WarningMenu.h"
#include "MenusEnv.h"

namespace menutest {
namespace {

constexpr int kB1X = 350, kB2X = 470, kB3X = 590, kButtonY = 320;
constexpr int kYesX = 350, kNoX = 470, kAnswerY = 410;

// The game panel as the difficulty menu sees it.
class CPanelDouble : public CGamePanel {
public:
    // The base class gets no core. The overrides below do nothing with one, so the double can
    // stand in for the panel without a loaded form.
    CPanelDouble() : CGamePanel(nullptr) {}
    int LoadFromFile(const wchar_t*) override { return 1; }
    long Update(float, kvrgame::CMouseCursor*) override { return 0; }
    long Render() override { return 0; }
    int GetVisible() override { return 1; }
    void Show(int) override {}
    long ReInit() override { return 0; }
    // Records the difficulty as it is when the call comes, which shows whether the menu stored the
    // new value before asking for the periods.
    void SetRechargePeriods() override { periods.push_back(g_difficulty); }
    std::vector<int> periods; // the difficulty at each call
};

// Fixture for the play menu and the warning that opens on top of it. Both are loaded together,
// since the play menu's update also drives the warning.
class PlayMenus : public CMenusTest {
protected:
    void SetUp() override {
        CMenusTest::SetUp();
        AddMenuForms();
        CGameFactory factory;
        g_playMenu.reset(factory.CreateMenu(MENU_PLAY, core.get()));
        g_warningMenu.reset(factory.CreateMenu(MENU_WARNING, core.get()));
        ASSERT_EQ(g_playMenu->LoadFromFile(L"Data\\Interface\\PlayMenu.xml"), 1);
        ASSERT_EQ(g_warningMenu->LoadFromFile(L"Data\\Interface\\WarningMenu.xml"), 1);
        // Loading must leave both menus hidden; they appear only when something shows them.
        EXPECT_EQ(g_playMenu->GetVisible(), 0);
        EXPECT_EQ(g_warningMenu->GetVisible(), 0);
    }
    CPlayMenu& Play() { return *GetPlayMenu(); }
    CWarningMenu& Warning() { return *GetWarningMenu(); }
    void OpenPlay() {
        Play().Show();
        NoInput();
        RunUntilIdle(Play());
    }
    // Updates the play menu only. A click on the warning's buttons goes the same way, because the
    // play menu passes its updates on.
    void Click(int x, int y) {
        ClickAt(x, y);
        Play().Update(0.05f, cursor.get());
        NoInput();
    }
    // Runs the warning until it is idle. At most 40 updates of 0.05 s, or 2 s, so a warning that
    // never settles fails the next check instead of hanging the test.
    void SettleWarning() {
        for (int i = 0; i < 40 && Warning().GetState() != 0; ++i) Play().Update(0.05f, cursor.get());
    }
};

// The first three fields are the start and the button clicked, the others what must hold
// afterwards. With reset the ghost count goes from 4 to 0; with warning the question is open and
// nothing has been switched yet.
struct SPlayCase {
    int playMode, unlocked, buttonX;
    EScreen next;
    bool reset, warning;
    int modeAfter;
    const wchar_t* stepAfter;
};

// A story that is already running is resumed without a reset. From mode 0 the bonus story starts
// anew at Step_006, and changing between modes 1 and 2 asks first.
TEST_F(PlayMenus, ButtonsByPlayModeAndBonus) {
    const SPlayCase cases[] = {
        {0, 0, kB1X, SCREEN_GAME, false, false, 1, L"Step_003"},
        {1, 1, kB1X, SCREEN_GAME, false, false, 1, L"Step_003"},
        {2, 1, kB1X, SCREEN_MAIN_MENU, false, true, 2, L"Step_003"},
        {0, 1, kB2X, SCREEN_GAME, true, false, 2, L"Step_006"},
        {2, 1, kB2X, SCREEN_GAME, false, false, 2, L"Step_003"},
        {1, 1, kB2X, SCREEN_MAIN_MENU, false, true, 1, L"Step_003"},
        {0, 0, kB2X, SCREEN_MAIN_MENU, false, false, 0, L"Step_003"}, // locked: cannot be pressed
        {3, 1, kB1X, SCREEN_MAIN_MENU, false, false, 3, L"Step_003"}, // an odd mode changes nothing
        {3, 1, kB2X, SCREEN_MAIN_MENU, false, false, 3, L"Step_003"},
    };
    for (const SPlayCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.playMode << " unlocked " << c.unlocked << " x " << c.buttonX);
        g_profile = CPlayerProfile();
        g_profile.name = L"P";
        g_playMode = c.playMode;
        g_bonusUnlocked = c.unlocked;
        g_ghostCount = 4;
        g_profile.resumeStep = L"Step_003";
        g_nextScreen = SCREEN_MAIN_MENU;
        // An earlier case may have left the warning open, and it would then take the updates and
        // the click of this one.
        Warning().SetVisible(0);
        OpenPlay();
        Click(c.buttonX, kButtonY);
        // Read right after the single click: the next screen is set by the button itself, with no
        // wait for a closing animation.
        EXPECT_EQ(g_nextScreen, c.next);
        EXPECT_EQ(g_ghostCount, c.reset ? 0 : 4);
        EXPECT_EQ(g_playMode, c.modeAfter);
        EXPECT_EQ(g_profile.resumeStep, c.stepAfter);
        EXPECT_EQ(Warning().GetVisible() != 0, c.warning);
    }
}

// A locked bonus disables the button and swaps the normal label for a second, dimmed one, so
// exactly one of the two labels is visible.
TEST_F(PlayMenus, LockedBonusShowsTheDimmedLabel) {
    g_bonusUnlocked = 0;
    OpenPlay();
    EXPECT_EQ(Play().GetChild(L"B2")->GetEnable(), 0);
    EXPECT_EQ(Play().GetChild(L"L_igratBonus")->GetVisible(), 0);
    EXPECT_EQ(Play().GetChild(L"L_igratBonus_dis")->GetVisible(), 1);
    EXPECT_FLOAT_EQ(Play().GetChild(L"L_igratBonus_dis")->GetAlpha(), CPlayMenu::kLockedAlpha);
    EXPECT_EQ(Play().GetChild(L"Bonus_image_def")->GetVisible(), 0);
    g_bonusUnlocked = 1;
    // The menu is opened again after the change, since the lock state is applied on opening.
    OpenPlay();
    EXPECT_EQ(Play().GetChild(L"B2")->GetEnable(), 1);
    EXPECT_EQ(Play().GetChild(L"L_igratBonus_dis")->GetVisible(), 0);
}

// The count doubles as a marker: 1 means finished but not yet shown, so the first opening sets the
// particle flag and raises it to 2. At 2 the next opening does neither.
TEST_F(PlayMenus, FirstVisitAfterTheStoryRaisesTheCompletionCountOnce) {
    g_storyCompletions = 1;
    OpenPlay();
    EXPECT_EQ(Play().GetParticleFlag(), 1);
    EXPECT_EQ(g_storyCompletions, 2);
    OpenPlay();
    EXPECT_EQ(Play().GetParticleFlag(), 0);
    EXPECT_EQ(g_storyCompletions, 2);
}

TEST_F(PlayMenus, CloseButtonHidesThePlayMenu) {
    OpenPlay();
    Click(kB3X, kButtonY);
    // The menu hides only at the end of its closing, so the animation has to run out first.
    RunUntilIdle(Play());
    EXPECT_EQ(Play().GetVisible(), 0);
    EXPECT_EQ(g_nextScreen, SCREEN_MAIN_MENU);
}

// Both directions of the switch. Yes must change the mode, clear the ghost count and start the
// game.
TEST_F(PlayMenus, WarningYesSwitchesToTheOtherStory) {
    struct SCase {
        int from, buttonX, to;
        const wchar_t* step;
    } cases[] = {{2, kB1X, 1, L"Step_003"}, {1, kB2X, 2, L"Step_006"}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.from);
        g_profile = CPlayerProfile();
        g_profile.name = L"P";
        g_playMode = c.from;
        g_bonusUnlocked = 1;
        g_ghostCount = 4;
        g_profile.resumeStep = L"Step_003";
        g_screen = SCREEN_MAIN_MENU;
        g_nextScreen = SCREEN_MAIN_MENU;
        OpenPlay();
        Click(c.buttonX, kButtonY);
        ASSERT_EQ(Warning().GetVisible(), 1);
        // The text depends on the story being left: Text1 for mode 1, Text2 for mode 2.
        EXPECT_EQ(Warning().GetChild(L"Text1")->GetVisible(), c.from == 1);
        EXPECT_EQ(Warning().GetChild(L"Text2")->GetVisible(), c.from == 2);
        // The warning has to finish opening before its button is clicked, and finish closing
        // before its visibility is checked.
        SettleWarning();
        Click(kYesX, kAnswerY);
        SettleWarning();
        EXPECT_EQ(g_playMode, c.to);
        EXPECT_EQ(g_ghostCount, 0);
        EXPECT_EQ(Warning().GetVisible(), 0);
        EXPECT_EQ(g_nextScreen, SCREEN_GAME);
        // The switch to the bonus story also moves the resume step, from Step_003 to Step_006.
        if (c.to == 2) {
            EXPECT_EQ(g_profile.resumeStep, c.step);
        }
    }
}

// The question must have no side effects: Esc doesn't answer it, and No leaves the mode, the ghost
// count and the next screen as they were.
TEST_F(PlayMenus, WarningNoKeepsEverything) {
    g_playMode = 2;
    g_bonusUnlocked = 1;
    g_ghostCount = 4;
    g_screen = SCREEN_MAIN_MENU;
    OpenPlay();
    Click(kB1X, kButtonY);
    SettleWarning();
    PressEsc(); // no cancel key
    Play().Update(0.05f, cursor.get());
    EXPECT_EQ(Warning().GetState(), MENU_STATE_IDLE);
    Click(kNoX, kAnswerY);
    SettleWarning();
    EXPECT_EQ(Warning().GetVisible(), 0);
    EXPECT_EQ(g_playMode, 2);
    EXPECT_EQ(g_ghostCount, 4);
    EXPECT_EQ(g_nextScreen, SCREEN_MAIN_MENU);
}

TEST_F(PlayMenus, DifficultyIsChosenOnlyByItsButtons) {
    CGameFactory factory;
    g_selectDifficultyMenu.reset(factory.CreateMenu(MENU_SELECT_DIFFICULTY, core.get()));
    ASSERT_EQ(g_selectDifficultyMenu->LoadFromFile(L"Data\\Interface\\SelectDifficultyMenu.xml"), 1);
    CSelectDifficultyMenu& menu = *GetSelectDifficultyMenu();
    EXPECT_EQ(menu.GetVisible(), 0);
    menu.Show();
    EXPECT_EQ(menu.GetVisible(), 1);
    RunUntilIdle(menu);
    // Esc must not close this menu, because that would leave it without a chosen difficulty.
    PressEsc();
    menu.Update(0.05f, cursor.get());
    EXPECT_EQ(menu.GetState(), MENU_STATE_IDLE);
    auto panel = std::make_unique<CPanelDouble>();
    // The raw pointer is taken before the move. The global then owns the double, and the test can
    // still read what it recorded.
    CPanelDouble* periods = panel.get();
    g_gamePanel = std::move(panel);
    BCasualClick();
    EXPECT_EQ(g_difficulty, 1);
    // Exactly one call, and the difficulty was already 1 when it came.
    EXPECT_EQ(periods->periods, std::vector<int>{1});
    NoInput();
    RunUntilIdle(menu);
    EXPECT_EQ(menu.GetVisible(), 0);
}

} // namespace
} // namespace menutest

// The opening and closing curves, their lengths in frames, a closing started again, and input while moving.
#include <cmath>

#include "Interface/EscMenu.h"
#include "Interface/ExitMenu.h"
#include "Interface/WinMenu.h"
#include "KVRGame/StaticObject3D.h"
#include "Menus/DialogMenu.h"
#include "MenusEnv.h"

namespace menutest {
namespace {

// Tolerance for alphas and scales; positions mostly use a coarser 0.01.
constexpr float kEps = 1e-3f;

// The button covers x 100 to 300 and y 100 to 150, so the clicks at (200, 120) land on it. The
// form also stands in for the Esc, exit and win forms below.
const char* const kPlainForm = R"(<Form><GUI>
    <Button Name="BOk" X="100" Y="100" W="200" H="50" Command="TestBCOk"/>
</GUI></Form>)";

class MenuFramework : public CMenusTest {
protected:
    void SetUp() override {
        CMenusTest::SetUp();
        AddForm(L"Data\\Interface\\Plain.xml", kPlainForm);
        // The handler only counts its runs. It captures the fixture, which outlives core because
        // core is released in TearDown.
        core->GetScript()->AddCommand(L"TestBCOk", [this] { ++runs; });
    }
    int runs = 0;
};

// Expected look of a form at the middle of one movement; scale holds for both axes.
struct SCurveCase {
    EMenuStyle style;
    bool closing;
    float alpha, scale, x, y;
};

TEST_F(MenuFramework, CurvesAtHalfWayPerStyle) {
    // Half-way (b = 0.5) through each style's opening and closing.
    const SCurveCase cases[] = {
        {MENU_STYLE_CENTRE, false, 0.5f, 0.6f, 576, 400},  {MENU_STYLE_CENTRE, true, 0.5f, 0.6f, 333, 350},
        {MENU_STYLE_SLIDE, false, 0.5f, 0.6f, 308, 490},   {MENU_STYLE_SLIDE, true, 0.5f, 0.75f, 258, 380},
        {MENU_STYLE_DROP, false, 0.5f, 0.6f, 516, 90},     {MENU_STYLE_DROP, true, 0.5f, 0.6f, 258, 380},
    };
    // Half-way values lie midway between start and end. The drop style opens from y -200 to 380,
    // which gives (-200 + 380) / 2 = 90.
    for (const SCurveCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << (c.closing ? " closing" : " opening"));
        // Only the drop style is given the quad here, so the quad check further down applies to
        // its two rows alone.
        CDialogMenu menu(core.get(), c.style, c.style == MENU_STYLE_DROP ? static_cast<int>(CDialogMenu::DIALOG_QUAD) : 0);
        ASSERT_EQ(menu.LoadFromFile(L"Data\\Interface\\Plain.xml"), 1);
        menu.Show();
        if (c.closing) {
            // A closing starts from the resting place, so the opening has to be finished first.
            RunUntilIdle(menu);
            menu.Close();
        }
        // Time multiplied by speed comes to kMenuHalfPi for either direction, which reaches the
        // middle in a single step.
        menu.Animate(kMenuHalfPi / (c.closing ? kMenuCloseSpeed : kMenuOpenSpeed));
        EXPECT_NEAR(menu.GetAlpha(), c.alpha, kEps);
        EXPECT_NEAR(menu.GetScale().x, c.scale, kEps);
        EXPECT_NEAR(menu.GetScale().y, c.scale, kEps);
        EXPECT_NEAR(menu.GetPosition2D().x, c.x, 0.01f);
        EXPECT_NEAR(menu.GetPosition2D().y, c.y, 0.01f);
        if (menu.GetQuad()) {
            // Half of the 0.7 that the quad has at rest, while opening as well as closing.
            EXPECT_NEAR(menu.GetQuad()->GetAlpha(), 0.35f, kEps);
        }
    }
}

TEST_F(MenuFramework, ShowPutsTheFormAtItsStylesStartAndRestsAtTheEnd) {
    CDialogMenu menu(core.get(), MENU_STYLE_DROP, CDialogMenu::DIALOG_QUAD);
    ASSERT_EQ(menu.LoadFromFile(L"Data\\Interface\\Plain.xml"), 1);
    menu.Show();
    EXPECT_EQ(menu.GetState(), MENU_STATE_OPENING);
    EXPECT_NEAR(menu.GetPosition2D().y, -200.0f, 0.01f);
    EXPECT_FLOAT_EQ(menu.GetQuad()->GetAlpha(), 0.0f);
    // Steps of 0.05 s, so the opening is over within 0.65 s.
    EXPECT_EQ(RunUntilIdle(menu), 13);
    EXPECT_FLOAT_EQ(menu.GetAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(menu.GetScale().x, 1.0f);
    EXPECT_NEAR(menu.GetPosition2D().x, 516.0f, 0.01f);
    EXPECT_NEAR(menu.GetPosition2D().y, 380.0f, 0.01f);
    EXPECT_NEAR(menu.GetQuad()->GetAlpha(), 0.7f, kEps);
}

TEST_F(MenuFramework, OpeningTakesThirteenFramesAndClosingNineAndHandsOverOnce) {
    CDialogMenu menu(core.get(), MENU_STYLE_CENTRE, 0);
    ASSERT_EQ(menu.LoadFromFile(L"Data\\Interface\\Plain.xml"), 1);
    menu.Show();
    EXPECT_EQ(RunUntilIdle(menu), 13);
    // The screen to hand over. It must reach g_nextScreen only when the closing has ended.
    g_pendingScreen = SCREEN_USER_LIST;
    menu.Close();
    // Three of the nine closing steps: the old screen is still the next one.
    for (int i = 0; i < 3; ++i) menu.Update(0.05f, nullptr);
    EXPECT_EQ(g_nextScreen, SCREEN_MAIN_MENU);
    // A closing started again begins at phase 0: the next step shows the form nearly whole again.
    menu.Close();
    EXPECT_FLOAT_EQ(menu.GetPhase(), 0.0f);
    menu.Update(0.001f, nullptr);
    EXPECT_NEAR(menu.GetAlpha(), 1.0f, kEps);
    EXPECT_NEAR(menu.GetPosition2D().x, 516.0f, 0.5f);
    EXPECT_EQ(g_nextScreen, SCREEN_MAIN_MENU);
    // The full nine steps are needed again, so the three made before the restart do not count.
    EXPECT_EQ(RunUntilIdle(menu), 9);
    EXPECT_EQ(g_nextScreen, SCREEN_USER_LIST);
    // Put back by hand to show that an idle menu does not hand the pending screen over a second
    // time.
    g_nextScreen = SCREEN_MAIN_MENU;
    for (int i = 0; i < 5; ++i) menu.Update(0.05f, nullptr);
    EXPECT_EQ(g_nextScreen, SCREEN_MAIN_MENU);
}

TEST_F(MenuFramework, ClicksRunCommandsOnlyOnceIdle) {
    CDialogMenu menu(core.get(), MENU_STYLE_CENTRE, 0);
    ASSERT_EQ(menu.LoadFromFile(L"Data\\Interface\\Plain.xml"), 1);
    menu.Show();
    ClickAt(200, 120);
    menu.Update(0.05f, cursor.get());
    EXPECT_EQ(runs, 0);
    // This steps with a null cursor and does not end the input frame, so the first click is still
    // the current input. The count of 1 below shows that it was not carried out late.
    RunUntilIdle(menu);
    ClickAt(200, 120);
    menu.Update(0.05f, cursor.get());
    EXPECT_EQ(runs, 1);
}

TEST_F(MenuFramework, EscOnTheEscMenuContinuesOnlyOnceIdle) {
    AddForm(L"Data\\Interface\\EscMenu_KE.xml", kPlainForm);
    g_escMenu = std::make_unique<CEscMenu>(core.get());
    CEscMenu& menu = *GetEscMenu();
    ASSERT_EQ(menu.LoadFromFile(L"Data\\Interface\\EscMenu_KE.xml"), 1);
    menu.Show();
    EXPECT_NEAR(menu.GetPosition2D().x, 100.0f, 0.01f);
    // Pressed while the menu is still opening: the state must stay as it is and no closing may
    // begin.
    PressEsc();
    menu.Update(0.05f, nullptr);
    EXPECT_EQ(menu.GetState(), MENU_STATE_OPENING);
    RunUntilIdle(menu);
    PressEsc();
    menu.Update(0.05f, nullptr);
    EXPECT_EQ(menu.GetState(), MENU_STATE_CLOSING);
    // Ends the input frame so that the Esc press is not seen again during the closing steps.
    NoInput();
    RunUntilIdle(menu);
    EXPECT_EQ(g_nextScreen, SCREEN_GAME_RESUME);
    // Brings the form back to its resting place and to idle without playing an opening.
    menu.ResetPosition();
    EXPECT_EQ(menu.GetState(), MENU_STATE_IDLE);
    EXPECT_NEAR(menu.GetPosition2D().y, 380.0f, 0.01f);
}

TEST_F(MenuFramework, ExitDialogEscAnswersNoAndClearsItsFlag) {
    AddForm(L"Data\\Interface\\ExitMenu.xml", kPlainForm);
    g_exitMenu = std::make_unique<CExitMenu>(core.get());
    CExitMenu& menu = *GetExitMenu();
    ASSERT_EQ(menu.LoadFromFile(L"Data\\Interface\\ExitMenu.xml"), 1);
    // Answering no leads back to the current screen, so g_screen decides the pending screen
    // expected below.
    g_screen = SCREEN_USER_LIST;
    g_nextScreen = SCREEN_USER_LIST;
    // Raised by hand, as if the dialog had been requested; the closing has to clear it.
    g_exitDialogOpen = 1;
    menu.Show();
    RunUntilIdle(menu);
    PressEsc();
    menu.Update(0.05f, nullptr);
    NoInput();
    RunUntilIdle(menu);
    EXPECT_EQ(g_pendingScreen, SCREEN_USER_LIST);
    EXPECT_EQ(g_nextScreen, SCREEN_USER_LIST);
    EXPECT_EQ(g_exitDialogOpen, 0);
}

// A notice ignores Esc even when idle, and its end changes its visibility but no screen.
TEST_F(MenuFramework, NoticeClosesOnlyByItsButtonAndOnlyHides) {
    AddForm(L"Data\\Interface\\WinMenu.xml", kPlainForm);
    CWinMenu menu(core.get());
    ASSERT_EQ(menu.LoadFromFile(L"Data\\Interface\\WinMenu.xml"), 1);
    EXPECT_EQ(menu.GetVisible(), 0);
    menu.Show();
    EXPECT_EQ(menu.GetVisible(), 1);
    EXPECT_NEAR(menu.GetPosition2D().x, 616.0f, 0.01f);
    RunUntilIdle(menu);
    PressEsc();
    menu.Update(0.05f, cursor.get());
    EXPECT_EQ(menu.GetState(), MENU_STATE_IDLE);
    // A pending screen is set on purpose: an ordinary dialog would hand it over at the end of its
    // closing, and the notice must not.
    g_pendingScreen = SCREEN_USER_LIST;
    ClickAt(200, 120);
    menu.Update(0.05f, cursor.get());
    EXPECT_EQ(menu.GetState(), MENU_STATE_CLOSING);
    EXPECT_EQ(runs, 0) << "the notice polls its button; no command runs";
    NoInput();
    RunUntilIdle(menu);
    EXPECT_EQ(menu.GetVisible(), 0);
    EXPECT_EQ(g_nextScreen, SCREEN_MAIN_MENU) << "no screen is requested";
}

TEST_F(MenuFramework, MissingQuadModelIsLoggedAndTheDialogStillWorks) {
    // Created before the menu so that messages from its constructor and its loading are both
    // caught.
    kvrcore::CDebugCapture capture;
    CDialogMenu menu(core.get(), MENU_STYLE_DROP, CDialogMenu::DIALOG_QUAD);
    ASSERT_EQ(menu.LoadFromFile(L"Data\\Interface\\Plain.xml"), 1);
    EXPECT_TRUE(capture.Has(L"Load game panel Alpha_ekran"));
    // The quad object exists even though its model could not be loaded, so the opening can go on
    // setting its alpha and takes the usual 13 steps.
    ASSERT_NE(menu.GetQuad(), nullptr);
    menu.Show();
    EXPECT_EQ(RunUntilIdle(menu), 13);
    EXPECT_EQ(menu.Render(), 0);
}

} // namespace
} // namespace menutest

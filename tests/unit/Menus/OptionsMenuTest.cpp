// The options: display-mode steps with the full-screen and wide rules, live volumes, Apply's screens and
// stored settings, Cancel's restore; the keep-mode dialog's countdown and its two answers.
#include <cmath>
#include <fstream>
#include <iterator>

#include "GameApp.h"
#include "GameFactory.h"
#include "Interface/OptionsMenu.h"
#include "Interface/SaveOptionsMenu.h"
#include "KVRGame/GUICheckBox.h"
#include "KVRGame/GUISlider.h"
#include "KVRGame/GameSoundSystem.h"
#include "KVRGame/TextManager.h"
#include "MenusEnv.h"

namespace menutest {
namespace {

// Design points of the test form's buttons.
constexpr int kApplyX = 320, kCancelX = 470, kCreditsX = 620, kButtonsY = 590;
// Each point is the centre of a control in the form below. BLeft starts at 480 and is 40 wide, so
// 480 + 20 = 500; BRight gives 700 + 20 = 720; both start at Y 370 and are 30 high, so 370 + 15 =
// 385. Moving a button in the XML means changing its point here.
constexpr int kLeftX = 500, kRightX = 720, kArrowsY = 385;
// Centres of the two answers in the keep-mode form: 300 + 80 = 380, 500 + 80 = 580 and 390 + 20 =
// 410.
constexpr int kYesX = 380, kNoX = 580, kAnswerY = 410;

// Registers the XML under the paths that SetUp and Load ask for later, so it has to run before
// either of them loads anything. The Command strings tie the buttons to the handlers that some
// tests also call directly.
void AddOptionsForms() {
    AddForm(L"Data\\Interface\\OptionsMenu.xml", R"(<Form><GUI>
        <Slider Name="SlayderSound" X="480" Y="225" W="260" H="20"/>
        <Slider Name="SlayderMusik" X="480" Y="270" W="260" H="20"/>
        <Slider Name="SlayderSreda" X="480" Y="315" W="260" H="20"/>
        <Button Name="BLeft" X="480" Y="370" W="40" H="30" Command="OptionsBCLeft"/>
        <Label Name="LSet" X="525" Y="370" W="170" H="30"/>
        <Button Name="BRight" X="700" Y="370" W="40" H="30" Command="OptionsBCRight"/>
        <CheckBox Name="CheckFull" X="300" Y="420" W="24" H="24" Command="OptionsCheckFullClickDisable"/>
        <CheckBox Name="CheckWide" X="300" Y="460" W="24" H="24"/>
        <CheckBox Name="CheckCursor" X="300" Y="500" W="24" H="24"/>
        <Button Name="BApply" X="250" Y="570" W="140" H="40" Command="OptionsBCApply"/>
        <Button Name="BCancel" X="400" Y="570" W="140" H="40" Command="OptionsBCCancel"/>
        <Button Name="BCredits" X="550" Y="570" W="140" H="40" Command="OptionsBCCredits"/></GUI></Form>)");
    AddForm(L"Data\\Interface\\SaveOptionsMenu.xml", R"(<Form><GUI>
        <Label Name="Text" X="296" Y="290" W="440" H="70"/>
        <Button Name="BYes" X="300" Y="390" W="160" H="40" Command="SaveOptionsBCYes"/>
        <Button Name="BNo" X="500" Y="390" W="160" H="40" Command="SaveOptionsBCNo"/></GUI></Form>)");
    // The two texts surround the number of seconds in the keep-mode dialog, which gives "Keep? 15
    // s" when it opens.
    AddForm(L"Texts\\Options.xml", R"(<Texts><Group Name="k_save_options_menu">
        <Text Key="t_text1" Value="Keep?"/><Text Key="t_text2" Value="s"/></Group></Texts>)");
}

kvrcore::SDisplayMode Mode(int w, int h, std::vector<int> rates = {60, 75}) {
    return {w, h, std::move(rates)};
}

// Fixture with both menus loaded, a sound system whose channel volumes can be read back, and a
// start state of 800 x 600 in a window for the player Anna.
class OptionsMenus : public CMenusTest {
protected:
    // The order matters: the forms and the mode list must be in place before Load, because the
    // options menu makes its mode labels while loading.
    void SetUp() override {
        CMenusTest::SetUp();
        AddOptionsForms();
        // The same object is given to the core and to the global, so volumes set through either
        // one can be read from this member.
        core->SetSound(&sound);
        g_soundSystem = &sound;
        ASSERT_EQ(core->GetTextManager()->Load(L"Texts\\Options.xml"), 1);
        desktopW = core->GetWindow()->GetDesktopWidth();
        desktopH = core->GetWindow()->GetDesktopHeight();
        // Two window sizes, then one that covers the desktop (full screen only).
        g_displayModes.Modes = {Mode(640, 480), Mode(800, 600, {60, 72, 85}), Mode(desktopW, desktopH)};
        // The mode in use matches entry 1 of the list in size. Tests that step the mode count from
        // there: right leads to 2, left to 0.
        g_devParams.FullScreen = 0;
        g_devParams.Width = 800;
        g_devParams.Height = 600;
        g_devParams.RefreshRate = 60;
        g_devParams.Wide = 0;
        g_modeIndex = 1;
        g_profile.name = L"Anna";
        Load();
    }
    void TearDown() override {
        // The sound object is a member of this fixture and is destroyed before the inherited core,
        // so the core must let go of it first.
        core->SetSound(nullptr);
        CMenusTest::TearDown();
    }
    // Builds both menus anew from the current g_displayModes. A test that changes the mode list
    // has to call this again, as the empty-list test does.
    void Load() {
        CGameFactory factory;
        g_optionsMenu.reset(dynamic_cast<CShellOptionsMenu*>(factory.CreateMenu(MENU_OPTIONS, core.get())));
        g_saveOptionsMenu.reset(factory.CreateMenu(MENU_SAVE_OPTIONS, core.get()));
        ASSERT_EQ(g_optionsMenu->LoadFromFile(L"Data\\Interface\\OptionsMenu.xml"), 1);
        ASSERT_EQ(g_saveOptionsMenu->LoadFromFile(L"Data\\Interface\\SaveOptionsMenu.xml"), 1);
    }
    COptionsMenu& Options() { return *GetOptionsMenu(); }
    CSaveOptionsMenu& Keep() { return *GetSaveOptionsMenu(); }
    // Sets the return screen to agree with the way the menu is opened, then runs the opening to
    // its end. Input is cleared first so that a click or key left from an earlier step can't act
    // on the menu while it opens.
    void Open(int fromEsc = 0) {
        g_returnScreen = fromEsc ? SCREEN_ESC_MENU : SCREEN_MAIN_MENU;
        Options().Show(fromEsc);
        NoInput();
        RunUntilIdle(Options());
    }
    // One click handled by one update of 0.05 s. The input is cleared afterwards, so a following
    // Step doesn't see the same click again.
    void Click(int x, int y) {
        ClickAt(x, y);
        Options().Update(0.05f, cursor.get());
        NoInput();
    }
    void Step() { Options().Update(0.05f, cursor.get()); }
    // Opens the file anew on each call, so it returns what was written last. A missing file gives
    // an empty string, and the searches in it then fail.
    std::string Ini() {
        std::ifstream in(root / "game.ini");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The full-screen tests need 800 x 600 to be smaller than the desktop in both directions, so
    // that only the last mode of the list covers it.
    bool Covers() const { return desktopW > 800 && desktopH > 600; }

    kvrgame::CGameSoundSystem sound;
    int desktopW = 0, desktopH = 0;
};

TEST_F(OptionsMenus, LoadsOneLabelPerModeAndShowsTheModeInUse) {
    EXPECT_EQ(Options().GetModeLabelCount(), 3);
    EXPECT_EQ(Options().GetModeLabels()[0], L"640 X 480");
    Open();
    EXPECT_EQ(Options().GetChild(L"LSet")->GetText(), L"800 X 600");
    // Opening fills the pending parameters from those in use, before the player has touched
    // anything.
    EXPECT_EQ(g_pendingDevParams.Width, 800);
    // An index outside the list shows the first mode.
    g_modeIndex = 7;
    Open();
    EXPECT_EQ(Options().GetModeIndex(), 0);
    EXPECT_EQ(Options().GetChild(L"LSet")->GetText(), L"640 X 480");
}

// The state tells how the menu moves: 1 and 2 are the openings from the main menu and from the Esc
// menu, -1 and -2 the matching ways to close.
TEST_F(OptionsMenus, OpensCentredFromTheMainMenuAndDropsFromTheEscMenu) {
    Options().Show(0);
    EXPECT_EQ(Options().GetState(), 1);
    EXPECT_FLOAT_EQ(Options().GetPosition2D().x, 616.0f);
    Options().Show(1);
    EXPECT_EQ(Options().GetState(), 2);
    // Read straight after Show, before any update, so this is the start of the drop and not the
    // resting place.
    EXPECT_FLOAT_EQ(Options().GetPosition2D().y, -200.0f);
    RunUntilIdle(Options());
    EXPECT_FLOAT_EQ(Options().GetPosition2D().x, 516.0f);
    // From the Esc menu it closes to the left and hands the return mark over at the end.
    g_returnScreen = SCREEN_ESC_MENU;
    // Set to the options screen so that the later check can only pass if the end of the closing
    // writes the return screen.
    g_nextScreen = SCREEN_OPTIONS;
    OptionsBCCancel();
    EXPECT_EQ(Options().GetState(), -2);
    RunUntilIdle(Options());
    EXPECT_EQ(g_nextScreen, SCREEN_ESC_MENU);
    EXPECT_FLOAT_EQ(Options().GetPosition2D().x, 0.0f);
}

// The index goes 1, 2, 2, 1, 0, 0 over the five clicks. The window choice from the start must
// survive the visit to the forced size.
TEST_F(OptionsMenus, LeftAndRightStopAtTheEndsAndFullScreenIsForcedOnTheLargestSize) {
    if (!Covers()) GTEST_SKIP() << "the offscreen desktop is not larger than 800 x 600";
    Open();
    auto* full = Options().GetCheckFull();
    EXPECT_EQ(full->GetEnable(), 1);
    EXPECT_EQ(full->GetCheck(), 0);
    Click(kRightX, kArrowsY);
    EXPECT_EQ(Options().GetModeIndex(), 2);
    EXPECT_EQ(full->GetEnable(), 0) << "a size covering the desktop only runs full screen";
    EXPECT_EQ(full->GetCheck(), 1);
    // The enable flag is checked right after the click, but the alpha only after one more update,
    // so the drawing may follow the flag a frame later.
    Step();
    EXPECT_FLOAT_EQ(full->GetAlpha(), 0.5f) << "a disabled box is drawn at half alpha";
    Click(kRightX, kArrowsY);
    EXPECT_EQ(Options().GetModeIndex(), 2) << "right at the last mode stays";
    Click(kLeftX, kArrowsY);
    EXPECT_EQ(full->GetEnable(), 1);
    EXPECT_EQ(full->GetCheck(), 0) << "the player's own choice comes back";
    Step();
    EXPECT_FLOAT_EQ(full->GetAlpha(), 1.0f);
    Click(kLeftX, kArrowsY);
    Click(kLeftX, kArrowsY);
    EXPECT_EQ(Options().GetModeIndex(), 0) << "left at the first mode stays";
    EXPECT_EQ(Options().GetChild(L"LSet")->GetText(), L"640 X 480");
}

TEST_F(OptionsMenus, FullScreenChoiceIsKeptWhileASizeForcesIt) {
    if (!Covers()) GTEST_SKIP() << "the offscreen desktop is not larger than 800 x 600";
    g_devParams.FullScreen = 1;
    Open();
    EXPECT_EQ(Options().GetCheckFull()->GetCheck(), 1);
    // The box now differs from g_devParams.FullScreen, which is still 1. Coming back to 0 after
    // the forced size shows that the menu remembers the box and not the setting in use.
    Options().GetCheckFull()->SetCheck(0); // the player chooses a window
    Click(kRightX, kArrowsY);
    EXPECT_EQ(Options().GetCheckFull()->GetCheck(), 1);
    Click(kLeftX, kArrowsY);
    EXPECT_EQ(Options().GetCheckFull()->GetCheck(), 0);
    // The controller's refresh after the window comes back repeats the rule.
    Click(kRightX, kArrowsY);
    // Enabling the box by hand on the desktop-sized mode breaks the rule on purpose;
    // RefreshModeChecks alone, with no step or click, must disable it again.
    Options().GetCheckFull()->SetEnable(1);
    Options().RefreshModeChecks();
    EXPECT_EQ(Options().GetCheckFull()->GetEnable(), 0);
}

// The wide box depends on the shape of the render size and on the full-screen box. 1024 / 768 is
// 1.33 and gets no wide mode, 1280 / 720 is 1.78 and does.
TEST_F(OptionsMenus, WideIsOfferedOnlyInFullScreenWhenTheSizeAllowsIt) {
    struct SCase {
        int renderW, renderH, full;
        int enabled;
    } cases[] = {
        {1024, 768, 1, 0}, // 4:3: no wide mode
        {1280, 720, 1, 1},
        {1280, 720, 0, 0}, // a window never gets it
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.renderW << "x" << c.renderH << " full " << c.full);
        kvrcore::SDevInitParams p;
        p.Width = c.renderW;
        p.Height = c.renderH;
        // The renderer is released and started again with the size of the case, since the rule
        // reads the size being rendered and not the mode shown in the label.
        core->GetRender()->Release();
        ASSERT_EQ(core->GetRender()->InitRecording(p), 0);
        // The stored setting asks for wide in each case, so a cleared box can only come from the
        // rule. That is why one expected value serves for both the enable flag and the check.
        g_devParams.Wide = 1;
        Open();
        Options().GetCheckFull()->SetEnable(1);
        Options().GetCheckFull()->SetCheck(c.full);
        Step();
        EXPECT_EQ(Options().GetCheckWide()->GetEnable(), c.enabled);
        EXPECT_EQ(Options().GetCheckWide()->GetCheck(), c.enabled);
        Step();
        EXPECT_FLOAT_EQ(Options().GetCheckWide()->GetAlpha(), c.enabled ? 1.0f : 0.5f);
    }
}

// Channel 0 carries the sound volume, 1 the music and 2 the effects. The values reach the globals
// and the channels in the next update, without Apply.
TEST_F(OptionsMenus, SlidersSetTheirChannelsLive) {
    Open();
    struct SCase {
        kvrgame::CGUISlider* slider;
        float* volume;
        int channel;
    } cases[] = {
        {Options().GetSliderSound(), &g_soundVolume, 0},
        {Options().GetSliderEffect(), &g_effectVolume, 2},
        {Options().GetSliderMusic(), &g_musicVolume, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.channel);
        c.slider->SetValue(0.25f);
        Step();
        EXPECT_FLOAT_EQ(*c.volume, 0.25f);
        EXPECT_FLOAT_EQ(sound.GetChannelVolume(c.channel), 0.25f);
    }
    // A press on the sound slider moves the sound volume at once.
    core->GetInput()->InjectMouseMove(480 + 195, 235);
    core->GetInput()->InjectMouseButton(0, true, 480 + 195, 235);
    EndInputFrame();
    cursor->UpdatePosition();
    Step();
    // The tolerance of 0.02 is about 5 of the 260 units of the slider.
    EXPECT_NEAR(g_soundVolume, 0.75f, 0.02f);
    EXPECT_NEAR(sound.GetChannelVolume(0), g_soundVolume, 1e-6f);
    // The button is released so that the slider isn't left in the middle of a drag.
    core->GetInput()->InjectMouseButton(0, false, 480 + 195, 235);
    NoInput();
}

TEST_F(OptionsMenus, DamagedVolumesAreClampedBeforeTheSlidersAndChannels) {
    // Volumes are held in 0 to 1: 5 becomes 1 and -1 becomes 0. A NaN fails ordinary range
    // comparisons, so it needs a rule of its own and becomes full volume.
    g_soundVolume = std::nanf("");
    g_musicVolume = 5.0f;
    g_effectVolume = -1.0f;
    Open();
    EXPECT_FLOAT_EQ(Options().GetSliderSound()->GetValue(), 1.0f);
    EXPECT_FLOAT_EQ(Options().GetSliderMusic()->GetValue(), 1.0f);
    EXPECT_FLOAT_EQ(Options().GetSliderEffect()->GetValue(), 0.0f);
    EXPECT_FLOAT_EQ(g_soundVolume, 1.0f);
    EXPECT_FLOAT_EQ(g_effectVolume, 0.0f);
    // The player's stored volumes are made safe on the way back too.
    g_profile.musicVolume = std::nanf("");
    g_profile.soundVolume = 2.0f;
    // Cancel copies the profile's volumes back, a second way for bad values to reach the channels;
    // NaN and 2 must both arrive as 1.
    OptionsBCCancel();
    EXPECT_FLOAT_EQ(g_musicVolume, 1.0f);
    EXPECT_FLOAT_EQ(g_soundVolume, 1.0f);
    EXPECT_FLOAT_EQ(sound.GetChannelVolume(1), 1.0f);
}

// A change of size or of full screen needs a mode change, a change of wide alone has a screen of
// its own, and no change goes back to where the menu was opened from.
TEST_F(OptionsMenus, ApplyRequestsTheScreenOfWhatChanged) {
    struct SCase {
        const char* what;
        int fromEsc, step, full, wide;
        EScreen pending;
    } cases[] = {
        {"size", 0, +1, 0, 0, SCREEN_MODE_CHANGE},
        {"full screen", 0, 0, 1, 0, SCREEN_MODE_CHANGE},
        {"wide only", 0, 0, 0, 1, SCREEN_WIDE_CHANGE},
        {"nothing, main menu", 0, 0, 0, 0, SCREEN_MAIN_MENU},
        {"nothing, Esc menu", 1, 0, 0, 0, SCREEN_ESC_MENU},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts again from 640 x 480 in a window, mode 0, so that a step of +1 lands on
        // 800 x 600.
        g_devParams.FullScreen = 0;
        g_devParams.Width = 640;
        g_devParams.Height = 480;
        g_devParams.RefreshRate = 60;
        g_modeIndex = 0;
        Open(c.fromEsc);
        if (c.step) Options().StepMode(c.step);
        Options().GetCheckFull()->SetCheck(c.full);
        // The wide box as the player left it (the update's rules are tested above).
        Options().GetCheckWide()->SetCheck(c.wide);
        // The handler is called directly, with no update in between. An update would apply the
        // wide rule and clear the box, as these cases run in a window.
        OptionsBCApply();
        EXPECT_EQ(g_pendingScreen, c.pending);
        EXPECT_EQ(g_pendingDevParams.Width, c.step ? 800 : 640);
        // 640 x 480 offers 60 and 75, 800 x 600 offers 60, 72 and 85, so the pending rates are 75
        // and 85. The rate in use is 60, yet the cases without a change still return to their
        // menu: a different rate alone is no mode change.
        EXPECT_EQ(g_pendingDevParams.RefreshRate, c.step ? 85 : 75) << "the mode's highest rate";
        EXPECT_EQ(g_pendingDevParams.FullScreen, c.full);
        EXPECT_EQ(g_pendingDevParams.Wide, c.wide);
        EXPECT_EQ(Options().GetState(), c.fromEsc ? -2 : -1);
        RunUntilIdle(Options());
        // Apply itself writes only the pending screen; it becomes the next screen when the closing
        // has run out.
        EXPECT_EQ(g_nextScreen, c.pending);
    }
}

TEST_F(OptionsMenus, ApplyStoresVolumesAndCursorInTheProfile) {
    Open();
    Options().GetSliderMusic()->SetValue(0.4f);
    Options().GetCheckCursor()->SetCheck(1);
    Step();
    EXPECT_EQ(g_profile.windowsCursor, 1) << "the cursor option acts at once";
    Click(kApplyX, kButtonsY);
    CPlayerProfile saved;
    // FindUser returns a negative value when there is no such player, and otherwise fills the
    // second argument from the stored profile.
    ASSERT_GE(g_profileManager->FindUser(L"Anna", saved), 0);
    EXPECT_FLOAT_EQ(saved.musicVolume, 0.4f);
    EXPECT_EQ(saved.windowsCursor, 1);
    EXPECT_NE(Ini().find("MusikVolume=0.400000"), std::string::npos) << Ini();
}

// The live sliders have already changed the globals to 0.1 when the menu is left. The stored
// values must be put back before the ini file is written, or it would keep the rejected volumes.
TEST_F(OptionsMenus, CancelAndCreditsRestoreTheStoredVolumesBeforeWritingThem) {
    struct SCase {
        int x;
        EScreen pending;
    } cases[] = {{kCancelX, SCREEN_MAIN_MENU}, {kCreditsX, SCREEN_CREDITS}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pending);
        // Three different values, so that two volumes swapped between channels would be noticed.
        g_profile.soundVolume = 0.7f;
        g_profile.effectVolume = 0.6f;
        g_profile.musicVolume = 0.5f;
        g_profile.windowsCursor = 0;
        Open();
        Options().GetSliderSound()->SetValue(0.1f);
        Options().GetSliderEffect()->SetValue(0.1f);
        Options().GetSliderMusic()->SetValue(0.1f);
        Options().GetCheckCursor()->SetCheck(1);
        Step();
        // Proves that the change was really live before the click, as otherwise the restore would
        // have nothing to undo.
        ASSERT_FLOAT_EQ(sound.GetChannelVolume(1), 0.1f);
        Click(c.x, kButtonsY);
        EXPECT_EQ(g_pendingScreen, c.pending);
        EXPECT_FLOAT_EQ(g_soundVolume, 0.7f);
        EXPECT_FLOAT_EQ(sound.GetChannelVolume(0), 0.7f);
        EXPECT_FLOAT_EQ(sound.GetChannelVolume(2), 0.6f);
        EXPECT_FLOAT_EQ(sound.GetChannelVolume(1), 0.5f);
        EXPECT_EQ(g_profile.windowsCursor, 0);
        const std::string ini = Ini();
        EXPECT_NE(ini.find("SoundVolume=0.700000"), std::string::npos) << ini;
        EXPECT_NE(ini.find("MusikVolume=0.500000"), std::string::npos) << ini;
        EXPECT_NE(ini.find("EffectVolume=0.600000"), std::string::npos) << ini;
        // The closing is finished before the next case opens the same menu again.
        RunUntilIdle(Options());
    }
    // Esc cancels too.
    Open();
    PressEsc();
    Step();
    EXPECT_EQ(Options().GetState(), -1);
    EXPECT_EQ(g_pendingScreen, SCREEN_MAIN_MENU);
}

TEST_F(OptionsMenus, AnEmptyModeListKeepsTheSizeInUse) {
    g_displayModes.Modes.clear();
    // Clearing the list has no effect on labels already made, so the menus are built again.
    Load();
    Open();
    EXPECT_EQ(Options().GetChild(L"LSet")->GetText(), L"");
    // With no modes there is no index to step to. Both arrows must leave the label empty, and
    // Apply then keeps 800 x 600 and counts as no change.
    Click(kRightX, kArrowsY);
    Click(kLeftX, kArrowsY);
    EXPECT_EQ(Options().GetChild(L"LSet")->GetText(), L"");
    OptionsBCApply();
    EXPECT_EQ(g_pendingDevParams.Width, 800);
    EXPECT_EQ(g_pendingDevParams.Height, 600);
    EXPECT_EQ(g_pendingScreen, SCREEN_MAIN_MENU);
}

// The handlers are free functions and can run when no menu exists. They must still choose a
// screen: Apply falls back to the return screen, and the No answer to the revert.
TEST_F(OptionsMenus, CommandsWithoutTheMenuStillWriteTheirScreens) {
    g_optionsMenu.reset();
    g_saveOptionsMenu.reset();
    g_returnScreen = SCREEN_ESC_MENU;
    OptionsBCApply();
    EXPECT_EQ(g_pendingScreen, SCREEN_ESC_MENU);
    OptionsBCCredits();
    EXPECT_EQ(g_pendingScreen, SCREEN_CREDITS);
    OptionsBCLeft();
    OptionsBCRight();
    SaveOptionsBCNo();
    EXPECT_EQ(g_pendingScreen, SCREEN_MODE_REVERT);
}

// The number shown is the time left, rounded to the nearest second with a half going down: 14.5,
// 14.25 and 13.75 all show 14.
TEST_F(OptionsMenus, KeepModeCountsDownAndRevertsAfterFifteenSeconds) {
    Keep().Show();
    EXPECT_EQ(Keep().GetTextLabel()->GetText(), L"Keep? 15 s");
    EXPECT_FLOAT_EQ(Keep().GetPosition2D().x, 516.0f);
    EXPECT_FLOAT_EQ(Keep().GetPosition2D().y, 384.0f);
    RunUntilIdle(Keep());
    EXPECT_FLOAT_EQ(Keep().GetCountdown(), 15.0f) << "the opening does not count";
    Keep().Update(0.5f, cursor.get());
    EXPECT_EQ(Keep().GetTextLabel()->GetText(), L"Keep?\n 14 s") << "14.5 rounds its half toward zero";
    Keep().Update(0.25f, cursor.get());
    EXPECT_EQ(Keep().GetTextLabel()->GetText(), L"Keep?\n 14 s");
    Keep().Update(0.5f, cursor.get());
    EXPECT_EQ(Keep().GetTextLabel()->GetText(), L"Keep?\n 14 s") << "13.75";
    g_nextScreen = SCREEN_KEEP_MODE;
    int n = 0;
    // The limit of 1000 frames ends the loop if the dialog never closes. 13.75 s at 30 frames a
    // second is about 412 frames.
    while (Keep().GetState() == 0 && n < 1000) {
        Keep().Update(1.0f / 30.0f, cursor.get());
        ++n;
    }
    EXPECT_NEAR(n, 13.75f * 30.0f, 2.0f);
    // Running out of time sets the revert as pending at once; it becomes the next screen only
    // after the dialog has closed.
    EXPECT_EQ(g_pendingScreen, SCREEN_MODE_REVERT);
    RunUntilIdle(Keep());
    EXPECT_EQ(g_nextScreen, SCREEN_MODE_REVERT);
}

TEST_F(OptionsMenus, KeepModeYesStoresTheNewModeEverywhere) {
    Open();
    // From entry 1 to entry 0, that is 640 x 480 with 75 as its highest rate. Apply leaves these
    // values in the pending parameters, where the Yes answer finds them.
    Options().StepMode(-1);
    OptionsBCApply();
    ASSERT_EQ(g_pendingScreen, SCREEN_MODE_CHANGE);
    g_returnScreen = SCREEN_MAIN_MENU;
    Keep().Show();
    RunUntilIdle(Keep());
    ClickAt(kYesX, kAnswerY);
    Keep().Update(0.05f, cursor.get());
    NoInput();
    EXPECT_EQ(g_pendingScreen, SCREEN_MAIN_MENU);
    // Yes turns the pending mode into the one in use, and the same size must then appear in the
    // globals, the player's profile and the ini file.
    EXPECT_EQ(g_devParams.Width, 640);
    EXPECT_EQ(g_devParams.RefreshRate, 75);
    EXPECT_EQ(g_modeIndex, 0);
    CPlayerProfile saved;
    ASSERT_GE(g_profileManager->FindUser(L"Anna", saved), 0);
    EXPECT_EQ(saved.videoWidth, 640);
    EXPECT_EQ(saved.videoHeight, 480);
    const std::string ini = Ini();
    EXPECT_NE(ini.find("Width=640"), std::string::npos) << ini;
    EXPECT_NE(ini.find("RefreshRate=75"), std::string::npos) << ini;
    // No and Esc both revert.
    for (bool esc : {false, true}) {
        // Reset in each round, so that the second answer can't pass on the revert left by the
        // first.
        g_pendingScreen = SCREEN_MAIN_MENU;
        Keep().Show();
        RunUntilIdle(Keep());
        if (esc)
            PressEsc();
        else
            ClickAt(kNoX, kAnswerY);
        Keep().Update(0.05f, cursor.get());
        NoInput();
        EXPECT_EQ(g_pendingScreen, SCREEN_MODE_REVERT) << esc;
    }
}

} // namespace
} // namespace menutest

// The screen state machine driven headless through CGame::Update / Render, with the logic and the menus
// replaced by test doubles and the frame loop's device requests answered by the test.
#include <gtest/gtest.h>

#include "AppConfig.h"
#include "Game.h"
#include "GameApp.h"
#include "KVRCore/DebugLog.h"
#include "KVRFileSystem/FileSystem.h"
#include "KVRGame/GameSoundSystem.h"
#include "Profiles/PlayerProfile.h"
#include "Profiles/ProfileManager.h"
#include "ShellDoubles.h"
#include "ShellEnv.h"
#include "unit/Sound/WavMaker.h"

using namespace shelltest;

namespace {

// The fixture behind the suites here. It fills the engine's global pointers with doubles before a
// test and empties them after it, so a test body just sets the current screen, runs a frame or a
// single switch, and then reads the journal or the globals.
class ScreenMachine : public ::testing::Test {
protected:
    void SetUp() override {
        // The journal outlives a test: the deletions logged by the previous TearDown would
        // otherwise stand at the front of this test's list.
        Journal().Clear();
        game = std::make_unique<CGame>(); // clears the engine pointers first
        g_profileManager = std::make_unique<CProfileManager>();
        g_profile = CPlayerProfile();
        g_profile.name = L"Anna";

        auto& fs = kvrfile::CFileSystem::Instance();
        // The sounds come from memory files, so no asset on disk is needed. The list holds one
        // looping sound, Music_Menu, which is why LoadSounds must return 1; the checks on menu
        // music read the state of this entry.
        fs.AddMemoryFile(L"shelltest\\tone.wav", soundtest::MakeWav(5.0));
        fs.AddMemoryFile(L"shelltest\\Sounds.xml",
                         std::string("<Sounds><Sound Name=\"Music_Menu\" File=\"shelltest\\tone.wav\" "
                                     "Channel=\"1\" Loop=\"1\"/></Sounds>"));
        ASSERT_EQ(sound.LoadSounds(L"shelltest\\Sounds.xml", nullptr), 1);
        // Borrowed, not owned: the sound system is a member of the fixture, so the global has to
        // be cleared before the fixture is destroyed. The context reset in TearDown does that.
        g_soundSystem = &sound;

        // The globals own the doubles. The raw pointers kept in the fixture are for setting
        // results and reading fields, and they dangle as soon as the global is reset or replaced.
        g_logic.reset(logic = new CFakeLogic());
        g_mainMenu.reset(main = new CFakeMainMenu());
        g_optionsMenu.reset(options = new CFakeOptionsMenu());
        g_videoMenu.reset(video = new CFakeVideoMenu());
        // The two arrays run in parallel: the name at position i belongs to the slot at position
        // i, so a new menu must be added at the same place in both. These slots hold a CFakeMenu,
        // which the Menu() helpers rely on.
        std::unique_ptr<CShellMenu>* plain[] = {
            &g_userMenu,          &g_userNameMenu,    &g_userDeleteMenu,       &g_userExistMenu,
            &g_userNameMenuMnogo, &g_saveOptionsMenu, &g_selectDifficultyMenu, &g_escMenu,
            &g_creditsMenu,       &g_exitMenu,        &g_extrasMenu,           &g_allMorphMenu,
            &g_gamePanel};
        const char* names[] = {"user",        "userName",   "userDelete", "userExist", "userNameMnogo",
                               "saveOptions", "difficulty", "esc",        "credits",   "exit",
                               "extras",      "allMorph",   "panel"};
        for (size_t i = 0; i < std::size(plain); ++i) plain[i]->reset(new CFakeMenu(names[i]));

        // Current and next screen being equal means that no switch is pending.
        g_screen = g_nextScreen = SCREEN_MAIN_MENU;
        g_returnScreen = SCREEN_MAIN_MENU;
        g_screenBeforeExit = SCREEN_MAIN_MENU;
        g_closeRequest = CLOSE_REQUEST_NONE;
        g_exitDialogOpen = 0;
        g_deviceRequest = DEVICE_REQUEST_NONE;
        g_deviceResult = DEVICE_RESULT_OK;
        // The device starts in a window and the pending parameters equal the current ones, so no
        // display change is under way.
        g_devParams = kvrcore::SDevInitParams();
        g_devParams.FullScreen = 0;
        g_pendingDevParams = g_devParams;
        g_displayModes.Clear();
        g_gameSpeed = 1.0f;
        g_soundVolume = g_musicVolume = g_effectVolume = 1.0f;
    }
    // Release comes first because it still saves the profile and uses the globals. Tests that have
    // already called Release or reset the context pass through here too, so Release has to bear a
    // second call and empty globals.
    void TearDown() override {
        game->Release();
        game.reset();
        g_gameContext.Reset(); // everything the test set, owned or not, back to the start
        g_profile = CPlayerProfile();
        kvrfile::CFileSystem::Instance().Release();
    }

    // An unchecked downcast, valid just for the slots filled from the plain array in SetUp. The
    // main, options and video doubles are other instantiations of the template; reach them through
    // the fixture's own pointers.
    CFakeMenu* Menu(CShellMenu* m) { return static_cast<CFakeMenu*>(m); }
    CFakeMenu* Menu(const std::unique_ptr<CShellMenu>& m) { return Menu(m.get()); }

    // One frame as the frame loop runs it, answering device requests: a rebuild succeeds unless refused, a
    // revert always succeeds.
    int Frame(float dt = 0.02f) {
        // An update that returns 0 ends the loop: nothing is drawn and no request is answered, and
        // the test gets the 0.
        int result = game->Update(dt);
        if (!result) return 0;
        // Set after Update has read the previous frame's answer. What is stored below stays until
        // the next Update, which is how a screen learns of a rebuild or a revert one frame later.
        g_deviceResult = DEVICE_RESULT_OK;
        // Drawing is skipped when Update has left a request. The request is then tested again, not
        // in an else, because the screen switch at the end of Render can raise one that must be
        // answered in this same frame.
        if (g_deviceRequest == 0) game->Render();
        if (g_deviceRequest == 1) {
            g_deviceResult = refuseRebuild ? DEVICE_RESULT_FAILED : DEVICE_RESULT_OK;
            g_deviceRequest = DEVICE_REQUEST_NONE;
            rebuilds.push_back(g_pendingDevParams);
        } else if (g_deviceRequest == 3) {
            g_deviceResult = DEVICE_RESULT_REVERTED;
            g_deviceRequest = DEVICE_REQUEST_NONE;
            rebuilds.push_back(g_pendingDevParams);
        } else if (g_deviceRequest == 2) {
            // A wide change rebuilds nothing, so the result stays DEVICE_RESULT_OK.
            g_deviceRequest = DEVICE_REQUEST_NONE;
            wideChanges++;
        }
        return result;
    }

    // Sets both values, so the screen counts as already entered and its enter actions do not run.
    void StartOn(int screen) { g_screen = g_nextScreen = static_cast<EScreen>(screen); }

    // Tests look in folders.dir for what the game wrote, such as user/Users/Anna.dat.
    CFolders folders;
    kvrgame::CGameSoundSystem sound;
    std::unique_ptr<CGame> game;
    CFakeLogic* logic = nullptr;
    CFakeMainMenu* main = nullptr;
    CFakeOptionsMenu* options = nullptr;
    CFakeVideoMenu* video = nullptr;
    bool refuseRebuild = false;
    std::vector<kvrcore::SDevInitParams> rebuilds;
    int wideChanges = 0;
};

// ---- the owning context
// -------------------------------------------------------------------------------------------------
TEST_F(ScreenMachine, ContextResetDeletesWhatItOwnsInOrderAndRestoresStartValues) {
    // These values are moved away from their starting state so that the checks after Reset can
    // show it restored them.
    StartOn(SCREEN_ESC_MENU);
    g_deviceRequest = DEVICE_REQUEST_WIDE;
    g_gameSpeed = 0.5f;
    Journal().Clear();
    g_gameContext.Reset();
    // The panel goes first, then the menus, and the logic last. The list is compared whole, so a
    // changed order, an object left out or one deleted twice fails the test.
    const std::vector<std::string> deleted = {
        "panel.deleted",      "main.deleted",        "user.deleted",        "userName.deleted",
        "userDelete.deleted", "userExist.deleted",   "userNameMnogo.deleted", "options.deleted",
        "esc.deleted",        "credits.deleted",     "saveOptions.deleted", "difficulty.deleted",
        "exit.deleted",       "video.deleted",       "allMorph.deleted",    "extras.deleted",
        "logic.deleted"};
    EXPECT_EQ(Journal().calls, deleted);
    EXPECT_EQ(g_mainMenu, nullptr);
    EXPECT_EQ(g_logic, nullptr);
    EXPECT_EQ(g_profileManager, nullptr);
    EXPECT_EQ(g_soundSystem, nullptr);
    EXPECT_EQ(g_screen, SCREEN_MAIN_MENU);
    EXPECT_EQ(g_deviceRequest, DEVICE_REQUEST_NONE);
    EXPECT_FLOAT_EQ(g_gameSpeed, 1.0f);
}

// ---- per-screen update and drawing
// ---------------------------------------------------------------------------
struct SFrameCase {
    int screen;
    // Screens that open from two places are drawn over what lies below: 0 stands for the main
    // menu, 10 for the menu over the game.
    int returnScreen;
    std::vector<std::string> calls; // update, then drawing
};

class ScreenFrames : public ScreenMachine, public ::testing::WithParamInterface<SFrameCase> {};

// No switch is pending, so the journal holds the calls of one plain frame, and the current screen
// must be the same afterwards.
TEST_P(ScreenFrames, UpdateAndDrawTheScreensObjectsInOrder) {
    const SFrameCase& c = GetParam();
    StartOn(c.screen);
    g_returnScreen = static_cast<EScreen>(c.returnScreen);
    Frame();
    EXPECT_EQ(Journal().calls, c.calls);
    EXPECT_EQ(g_screen, c.screen);
}

// Screens 2 and 4 show the choice made by the return screen: over 0 the main menu's background is
// updated and drawn, over 10 the logic is drawn behind and the background is left alone. Screen 23
// over 10 draws the logic yet still updates the background. Screen 8 draws difficulty and extras
// even while the doubles report themselves hidden. Screen 3 neither updates nor draws.
INSTANTIATE_TEST_SUITE_P(
    Table, ScreenFrames,
    ::testing::Values(
        SFrameCase{0, 0, {"main.UpdateBackground", "main.Update", "main.Render"}},
        SFrameCase{2, 0, {"main.UpdateBackground", "options.Update", "main.Render", "options.Render"}},
        SFrameCase{2, 10, {"options.Update", "logic.Render", "options.Render"}},
        SFrameCase{4, 0, {"main.UpdateBackground", "credits.Update", "main.Render", "credits.Render"}},
        SFrameCase{4, 10, {"credits.Update", "logic.Render", "credits.Render"}},
        SFrameCase{5, 0, {"main.UpdateBackground", "user.Update", "main.Render", "user.Render"}},
        SFrameCase{6, 0, {"main.UpdateBackground", "userName.Update", "main.Render", "userName.Render"}},
        SFrameCase{7, 0, {"main.UpdateBackground", "userName.Update", "main.Render", "userName.Render"}},
        SFrameCase{28, 0, {"main.UpdateBackground", "userName.Update", "main.Render", "userName.Render"}},
        SFrameCase{
            29, 0, {"main.UpdateBackground", "userNameMnogo.Update", "main.Render", "userNameMnogo.Render"}},
        SFrameCase{13, 0, {"main.UpdateBackground", "userDelete.Update", "main.Render", "userDelete.Render"}},
        SFrameCase{14, 0, {"main.UpdateBackground", "userExist.Update", "main.Render", "userExist.Render"}},
        SFrameCase{
            23, 10, {"main.UpdateBackground", "saveOptions.Update", "logic.Render", "saveOptions.Render"}},
        SFrameCase{8, 0, {"logic.Update", "logic.Render", "difficulty.Render", "extras.Render"}},
        SFrameCase{10, 10, {"esc.Update", "logic.Update", "logic.Render", "esc.Render"}},
        SFrameCase{3, 0, {}}));

// On screen 8 a visible menu is updated in place of the logic, which holds the story still. The
// callback hides extras within the frame, and that change from visible to hidden brings
// logic.ResumeFromMenu; the logic itself is not updated in that frame.
TEST_F(ScreenMachine, GameScreenMenusTakeThePlaceOfTheStory) {
    StartOn(8);
    Menu(g_extrasMenu)->visible = 1;
    Menu(g_extrasMenu)->onUpdate = [&] { Menu(g_extrasMenu)->visible = 0; };
    Frame();
    EXPECT_TRUE(Journal().Has("extras.Update"));
    EXPECT_TRUE(Journal().Has("logic.ResumeFromMenu"));
    EXPECT_FALSE(Journal().Has("logic.Update"));

    Journal().Clear();
    // While visible, allMorph is drawn last, on top of the rest. The screen 8 row in the table
    // above has no such call, because there it is hidden.
    Menu(g_allMorphMenu)->visible = 1;
    Frame();
    EXPECT_EQ(Journal().calls,
              (std::vector<std::string>{"allMorph.Update", "logic.Render", "difficulty.Render",
                                        "extras.Render", "allMorph.Render"}));
}

// Update is called directly, since its 0 is the signal that stops the frame loop. The empty
// journal shows that neither the menus nor the logic were touched.
TEST_F(ScreenMachine, QuitScreenEndsTheLoopWithoutUpdating) {
    StartOn(9);
    EXPECT_EQ(game->Update(0.02f), 0);
    EXPECT_TRUE(Journal().calls.empty());
}

// ---- enter actions
// ----------------------------------------------------------------------------------------------
struct SEnterCase {
    int from;
    int to;
    // Differs from the requested number where that number is an instruction and not a screen to
    // stay on: 95, 96 and 102 end on screen 8.
    int expectedScreen;
    std::vector<std::string> calls;
};

class ScreenEnter : public ScreenMachine, public ::testing::WithParamInterface<SEnterCase> {};

// SwitchScreen runs without a frame around it, so no ordinary update or draw calls get into the
// journal. The main.UpdateBackground in the row for 16 therefore belongs to entering that screen.
TEST_P(ScreenEnter, SwitchRunsTheEnterActions) {
    const SEnterCase& c = GetParam();
    g_screen = static_cast<EScreen>(c.from);
    g_nextScreen = static_cast<EScreen>(c.to);
    game->SwitchScreen();
    EXPECT_EQ(g_screen, c.expectedScreen);
    EXPECT_EQ(Journal().calls, c.calls);
}

// The flag given to options.Show depends on where they open from: 0 from the main menu, 1 from
// screen 10. Going to screen 0 from 8 or 10 saves the story before main.Refresh; coming from 5,
// just the refresh runs.
INSTANTIATE_TEST_SUITE_P(
    Table, ScreenEnter,
    ::testing::Values(
        SEnterCase{0, 2, 2, {"options.Show(0)"}}, SEnterCase{10, 2, 2, {"options.Show(1)"}},
        SEnterCase{2, 4, 4, {"credits.Show(0)"}}, SEnterCase{0, 5, 5, {"user.Show(0)"}},
        SEnterCase{5, 6, 6, {"userName.Show(0)"}}, SEnterCase{0, 7, 7, {"userName.Show(0)"}},
        SEnterCase{5, 29, 29, {"userNameMnogo.Show(0)"}}, SEnterCase{5, 13, 13, {"userDelete.Show(0)"}},
        SEnterCase{6, 14, 14, {"userExist.Show(0)"}}, SEnterCase{11, 23, 23, {"saveOptions.Show(0)"}},
        SEnterCase{8, 10, 10, {"esc.Show(0)"}}, SEnterCase{10, 95, 8, {"logic.ExitToMenu"}},
        SEnterCase{10, 96, 8, {"logic.ResumeFromMenu"}}, SEnterCase{10, 102, 8, {"extras.Show(1)"}},
        SEnterCase{100, 16, 16, {"main.Refresh", "main.StartIntro", "main.UpdateBackground"}},
        SEnterCase{10, 0, 0, {"logic.SaveProgress", "main.Refresh"}},
        SEnterCase{8, 0, 0, {"logic.SaveProgress", "main.Refresh"}}, SEnterCase{5, 0, 0, {"main.Refresh"}},
        SEnterCase{0, 9, 9, {}}));

// The sound has not been played before in this test, so SOUND_PLAYING can come just from the
// switch to screen 0.
TEST_F(ScreenMachine, EnteringTheMainMenuStartsItsMusicAndAmbience) {
    StartOn(16);
    g_nextScreen = static_cast<EScreen>(0);
    game->SwitchScreen();
    EXPECT_EQ(sound.GetSoundState(L"Music_Menu"), kvrgame::SOUND_PLAYING);
}

// The music is started by hand so that there is something to stop. It must end up fading, not cut
// off at once.
TEST_F(ScreenMachine, EnteringTheGameStopsTheMenuSoundsAndStartsPlay) {
    sound.Play(L"Music_Menu", 0.0f, 0);
    StartOn(0);
    g_nextScreen = static_cast<EScreen>(8);
    game->SwitchScreen();
    EXPECT_EQ(g_screen, 8);
    EXPECT_TRUE(Journal().Has("logic.StartGame"));
    EXPECT_EQ(sound.GetSoundState(L"Music_Menu"), kvrgame::SOUND_FADING_OR_PAUSED);
}

TEST_F(ScreenMachine, FailedStartOfPlayLeadsBackToTheMenuWithoutItsEnterActions) {
    // With StartGame returning 0, the same SwitchScreen call falls back from 8 to 0. The exact
    // list shows a shortened entry: main.Refresh runs, but there is no logic.SaveProgress, which
    // an ordinary switch from 8 to 0 logs first.
    logic->startGameResult = 0;
    StartOn(0);
    g_nextScreen = static_cast<EScreen>(8);
    game->SwitchScreen();
    EXPECT_EQ(g_screen, 0);
    EXPECT_EQ(Journal().calls, (std::vector<std::string>{"logic.StartGame", "main.Refresh"}));
    // The music is not started again: it keeps fading out.
    EXPECT_NE(sound.GetSoundState(L"Music_Menu"), kvrgame::SOUND_PLAYING);
}

TEST_F(ScreenMachine, EnteringTheGameFromTheEscMenuNeitherStopsSoundsNorRestartsTheStory) {
    sound.Play(L"Music_Menu", 0.0f, 0);
    // The journal is cleared in each round so that the check on StartGame speaks for one request.
    // The music check after the loop covers all three, since a switch that stopped the sounds
    // would leave the music fading.
    for (int screen : {95, 96, 102}) {
        Journal().Clear();
        StartOn(10);
        g_nextScreen = static_cast<EScreen>(screen);
        game->SwitchScreen();
        EXPECT_EQ(g_screen, 8);
        EXPECT_FALSE(Journal().Has("logic.StartGame")) << screen;
    }
    EXPECT_EQ(sound.GetSoundState(L"Music_Menu"), kvrgame::SOUND_PLAYING);
}

TEST_F(ScreenMachine, FirstScreenIsTheMenuWithAPlayerAndNameEntryWithout) {
    g_devParams.Width = 1280;
    g_devParams.Height = 720;
    g_devParams.FullScreen = 1;
    g_devParams.Wide = 1;
    StartOn(16);
    // UpdateBackground returning 0 ends the passage on screen 16. Since 99 is passed through
    // inside the same frame, the test sees the final screen directly. On the way the device's mode
    // is copied into the profile and stored.
    main->backgroundResult = 0;
    Frame(); // the passage ends: 99 picks the main menu at once
    EXPECT_EQ(g_screen, 0);
    EXPECT_EQ(g_profile.videoWidth, 1280);
    EXPECT_EQ(g_profile.videoHeight, 720);
    EXPECT_EQ(g_profile.videoFullScreen, 1);
    EXPECT_EQ(g_profile.videoWide, 1);
    CPlayerProfile stored;
    // Reads the player back through the manager and not from g_profile, which shows that the mode
    // was stored and not merely set in the current profile.
    ASSERT_GE(g_profileManager->FindUser(L"Anna", stored), 0);
    EXPECT_EQ(stored.videoWidth, 1280);

    // backgroundResult is still 0, so the passage ends again in one frame; without a name the
    // choice falls on name entry.
    g_profile.name.clear();
    StartOn(16);
    Journal().Clear();
    Frame();
    EXPECT_EQ(g_screen, 28);
    EXPECT_TRUE(Journal().Has("userName.Show(0)"));
}

// ---- closing
// ------------------------------------------------------------------------------------------------------
struct SCloseCase {
    int screen;
    int returnScreen;
    // Concerns the story alone: the player's file is expected in each row.
    bool savesProgress;
};

class CloseButton : public ScreenMachine, public ::testing::WithParamInterface<SCloseCase> {};

// The close button saves the story whenever the game or a screen over it shows, whatever screen the exit
// dialog was last opened from.
TEST_P(CloseButton, SavesThePlayerAndTheStoryShownNow) {
    const SCloseCase& c = GetParam();
    StartOn(c.screen);
    g_returnScreen = static_cast<EScreen>(c.returnScreen);
    // Set to the opposite of what the row expects: for screen 2 over 10 it is 0, which would mean
    // no save, and for screen 2 over 0 it is 8. A close that decided by this value would fail in
    // each row.
    g_screenBeforeExit = static_cast<EScreen>(c.savesProgress ? 0 : 8); // stale value from an earlier exit dialog
    game->RequestClose();
    // The frame that carries out the close still returns 1 and moves to screen 9. The loop ends
    // one call later, when Update finds the quit screen and returns 0.
    EXPECT_EQ(Frame(), 1);
    EXPECT_EQ(Journal().Has("logic.SaveProgress"), c.savesProgress);
    EXPECT_TRUE(folders.dir.Exists("user/Users/Anna.dat"));
    EXPECT_EQ(g_screen, 9);
    EXPECT_EQ(game->Update(0.02f), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, CloseButton,
                         ::testing::Values(SCloseCase{8, 0, true}, SCloseCase{10, 10, true},
                                           SCloseCase{2, 10, true}, SCloseCase{4, 10, true},
                                           SCloseCase{0, 0, false}, SCloseCase{2, 0, false},
                                           SCloseCase{5, 0, false}));

TEST_F(ScreenMachine, ExitDialogHoldsTheScreenBelowAndAnswersNo) {
    // The dialog lies over the current screen and does not replace it: g_screen stays 8, and
    // g_screenBeforeExit records that number for the later decision on saving.
    StartOn(8);
    g_closeRequest = CLOSE_REQUEST_ASK;
    Frame();
    EXPECT_EQ(g_exitDialogOpen, 1);
    EXPECT_EQ(g_screenBeforeExit, 8);
    EXPECT_TRUE(Journal().Has("exit.Show(0)"));

    // While open: the dialog and the paused episode only; requests wait; a close request is dropped.
    Journal().Clear();
    g_nextScreen = static_cast<EScreen>(0);
    g_closeRequest = CLOSE_REQUEST_WINDOW;
    Frame();
    EXPECT_EQ(Journal().calls,
              (std::vector<std::string>{"exit.Update", "logic.UpdatePausedEpisode", "logic.Render",
                                        "difficulty.Render", "extras.Render", "exit.Render"}));
    EXPECT_EQ(g_screen, 8);
    EXPECT_EQ(g_closeRequest, 0);

    // No: the dialog's close animation requests the screen below and closes.
    Journal().Clear();
    // The answer has to overwrite g_nextScreen, because the request for screen 0 made above is
    // still waiting and would be carried out once the dialog is closed. With next equal to
    // current, play resumes on screen 8.
    Menu(g_exitMenu)->onUpdate = [] {
        g_nextScreen = g_screen;
        g_exitDialogOpen = 0;
    };
    Frame();
    EXPECT_TRUE(Journal().Has("logic.ResumeFromMenu"));
    EXPECT_FALSE(Journal().Has("logic.SaveProgress"));
    EXPECT_EQ(g_screen, 8);
}

TEST_F(ScreenMachine, ExitDialogYesSavesAndQuits) {
    StartOn(0);
    g_closeRequest = CLOSE_REQUEST_ASK;
    Frame();
    Journal().Clear();
    // A visible video is resumed when the dialog is answered with No, as the next test shows. Here
    // it must stay still because the game is quitting.
    video->visible = 1;
    Menu(g_exitMenu)->onUpdate = [] {
        g_nextScreen = SCREEN_QUIT;
        g_exitDialogOpen = 0;
    };
    Frame();
    EXPECT_EQ(Journal().calls[0], "exit.Update");
    EXPECT_EQ(Journal().calls[1], "main.UpdateBackground"); // the menu background runs behind the dialog
    EXPECT_FALSE(Journal().Has("video.ResumeVideo"));
    EXPECT_FALSE(Journal().Has("logic.SaveProgress")); // opened from the menu: the player only
    EXPECT_TRUE(folders.dir.Exists("user/Users/Anna.dat"));
    EXPECT_EQ(g_screen, 9);
    EXPECT_EQ(game->Update(0.02f), 0);
}

TEST_F(ScreenMachine, ExitDialogNoResumesAGalleryVideo) {
    StartOn(0);
    g_closeRequest = CLOSE_REQUEST_ASK;
    Frame();
    // The same visible video as in the Yes case, but this answer leads back to the screen below,
    // and that is when ResumeVideo is due.
    video->visible = 1;
    Menu(g_exitMenu)->onUpdate = [] {
        g_nextScreen = g_screen;
        g_exitDialogOpen = 0;
    };
    Frame();
    EXPECT_TRUE(Journal().Has("video.ResumeVideo"));
}

// ---- display changes
// ----------------------------------------------------------------------------------------------
struct SProfileModeCase {
    const char* what;
    int width, height, fullScreen, wide;
    int expectedNext;    // screen after leaving the profile list
    int expectedRequest; // device request left for the frame loop
    // Compared when a request is expected; the rows without one hold zeros here.
    int pendingFullScreen, pendingWide, pendingWidth, pendingRate;
};

class LeaveProfileList : public ScreenMachine, public ::testing::WithParamInterface<SProfileModeCase> {};

TEST_P(LeaveProfileList, ComparesThePlayersModeWithTheDevice) {
    const SProfileModeCase& c = GetParam();
    // The device runs at 1024x768 in a window at 60 Hz, and each row's profile is measured against
    // that.
    g_devParams.Width = 1024;
    g_devParams.Height = 768;
    g_devParams.FullScreen = 0;
    g_devParams.Wide = 0;
    g_devParams.RefreshRate = 60;
    g_displayModes.Modes = {
        {800, 600, {60, 75}}, {1024, 768, {60}}, {1280, 1024, {60, 85}}, {1600, 1200, {60}}};
    // Three labels mean that the first three modes can be chosen. 1600x1200 stands at index 3, so
    // it counts as not offered although it is in the mode list.
    options->labels = 3;
    g_profile.videoWidth = c.width;
    g_profile.videoHeight = c.height;
    g_profile.videoFullScreen = c.fullScreen;
    g_profile.videoWide = c.wide;
    g_profile.soundVolume = 0.5f;
    StartOn(5);
    // Starts at a value other than 0, so the check below shows that a display change puts the
    // requested screen 0 here, to go there once the change is over.
    g_returnScreen = SCREEN_ESC_MENU;
    g_nextScreen = static_cast<EScreen>(0);
    game->SwitchScreen();
    // The profile's volume is applied whatever becomes of the mode, and it must reach both the
    // global and the sound channel.
    EXPECT_FLOAT_EQ(g_soundVolume, 0.5f) << c.what;
    EXPECT_FLOAT_EQ(sound.GetChannelVolume(0), 0.5f) << c.what;
    EXPECT_EQ(g_screen, c.expectedNext) << c.what;
    EXPECT_EQ(g_deviceRequest, c.expectedRequest) << c.what;
    if (c.expectedRequest) {
        EXPECT_EQ(g_returnScreen, 0) << c.what;
        EXPECT_EQ(g_pendingDevParams.FullScreen, c.pendingFullScreen) << c.what;
        EXPECT_EQ(g_pendingDevParams.Wide, c.pendingWide) << c.what;
        EXPECT_EQ(g_pendingDevParams.Width, c.pendingWidth) << c.what;
        EXPECT_EQ(g_pendingDevParams.RefreshRate, c.pendingRate) << c.what;
    } else {
        // The player keeps the mode in use.
        EXPECT_EQ(g_profile.videoWidth, 1024) << c.what;
        EXPECT_EQ(g_profile.videoFullScreen, 0) << c.what;
    }
}

// A different size or full-screen flag asks for a rebuild (1) through screen 11, and this wins
// when wide differs too: 1280x1024 with wide set gives request 1 and carries Wide 1 along. Wide
// alone gives request 2 through screen 12. The rate is the highest listed for the size, so {60,
// 85} gives 85. A size that is zero or not offered leads straight to screen 0, and the profile
// takes over the device's mode.
INSTANTIATE_TEST_SUITE_P(
    Table, LeaveProfileList,
    ::testing::Values(SProfileModeCase{"full screen differs", 1024, 768, 1, 0, 11, 1, 1, 0, 1024, 60},
                      SProfileModeCase{"wide differs", 1024, 768, 0, 1, 12, 2, 0, 1, 1024, 60},
                      SProfileModeCase{"same mode", 1024, 768, 0, 0, 0, 0, 0, 0, 0, 0},
                      SProfileModeCase{"other size offered", 1280, 1024, 1, 1, 11, 1, 1, 1, 1280, 85},
                      SProfileModeCase{"size beyond the offered labels", 1600, 1200, 1, 0, 0, 0, 0, 0, 0, 0},
                      SProfileModeCase{"no size stored", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

TEST_F(ScreenMachine, LeavingTheProfileListSelectsTheOfferedMode) {
    g_displayModes.Modes = {{800, 600, {60}}, {1280, 1024, {60, 85}}};
    options->labels = 2;
    g_profile.videoWidth = 1280;
    g_profile.videoHeight = 1024;
    StartOn(5);
    g_nextScreen = static_cast<EScreen>(0);
    game->SwitchScreen();
    // The value starts at -1; 1 is the index of 1280x1024 in the mode list above.
    EXPECT_EQ(options->selected, 1);
}

// A full sequence of display-change screens, frame by frame.
struct SDisplaySequence {
    const char* what;
    int start;                // screen requested from the options (22 or 21)
    bool refuse;              // the render system refuses the new mode
    bool keep;                // the keep-mode dialog answers Yes (else No)
    std::vector<int> screens; // the current screen after each frame
};

class DisplayChange : public ScreenMachine, public ::testing::WithParamInterface<SDisplaySequence> {};

TEST_P(DisplayChange, ScreensFollowTheFrameLoopsResults) {
    const SDisplaySequence& c = GetParam();
    g_devParams.Width = 1024;
    g_devParams.Height = 768;
    refuseRebuild = c.refuse;
    StartOn(2);
    g_returnScreen = SCREEN_ESC_MENU;
    // Starting from a copy of the device's parameters keeps the change to the fields under test: a
    // new size for 22, the wide flag alone for 21.
    g_pendingDevParams = g_devParams;
    g_pendingDevParams.Width = 1280;
    g_pendingDevParams.Height = 1024;
    g_pendingDevParams.Wide = c.start == 21 ? 1 : 0;
    if (c.start == 21) g_pendingDevParams.Width = 1024, g_pendingDevParams.Height = 768;
    g_nextScreen = static_cast<EScreen>(c.start);
    // Plays the keep-mode dialog. Yes makes the pending parameters the current ones and goes back.
    // No leaves g_devParams untouched, since the revert takes the old mode from there.
    Menu(g_saveOptionsMenu)->onUpdate = [&] {
        if (c.keep) {
            g_devParams = g_pendingDevParams;
            g_nextScreen = g_returnScreen;
        } else {
            g_nextScreen = SCREEN_MODE_REVERT;
        }
    };
    std::vector<int> screens;
    Frame(); // the options' request takes effect after drawing, and the frame loop carries it out at once
    screens.push_back(g_screen);
    while (screens.size() < c.screens.size()) {
        Frame();
        screens.push_back(g_screen);
    }
    EXPECT_EQ(screens, c.screens) << c.what;
}

// In the refused row, frame 1 ends on 11 with DEVICE_RESULT_FAILED. Update in frame 2 answers with
// a revert request, so nothing is drawn and the screen stays 11. Frame 3 reads
// DEVICE_RESULT_REVERTED and returns to 10. The wide row has no dialog to wait for, so it is back
// by frame 2.
INSTANTIATE_TEST_SUITE_P(Table, DisplayChange,
                         ::testing::Values(
                             // 22 -> 11, rebuilt, 23 asks, Yes -> back over the game.
                             SDisplaySequence{"kept", 22, false, true, {11, 23, 10, 10}},
                             // No -> 24 -> 25 (revert), reverted -> back.
                             SDisplaySequence{"not kept", 22, false, false, {11, 23, 25, 10}},
                             // Refused: the revert runs from 11 and leads straight back without the dialog.
                             SDisplaySequence{"refused", 22, true, true, {11, 11, 10, 10}},
                             SDisplaySequence{"wide", 21, false, true, {12, 10, 10}}));

TEST_F(ScreenMachine, RefusedModeIsRevertedAndTheOldModeStored) {
    g_devParams.Width = 1024;
    g_devParams.Height = 768;
    g_devParams.RefreshRate = 60;
    refuseRebuild = true;
    StartOn(11);
    g_returnScreen = SCREEN_MAIN_MENU;
    g_pendingDevParams = g_devParams;
    g_pendingDevParams.Width = 1600;
    g_deviceResult = DEVICE_RESULT_FAILED;
    // Update is called without Frame, so that the request it raises can be examined before
    // anything answers it.
    game->Update(0.02f); // as the frame loop reports the refusal
    EXPECT_EQ(g_deviceRequest, 3);
    // The pending width goes from 1600 back to the 1024 held in g_devParams, because the revert
    // asks for the pending parameters. The screen does not change until the answer arrives.
    EXPECT_EQ(g_pendingDevParams.Width, 1024);
    EXPECT_EQ(g_screen, 11);
    // Plays the frame loop's part: the request is taken and the revert reported. Render must
    // follow the Update, since the switch to screen 0 takes place after drawing.
    g_deviceRequest = DEVICE_REQUEST_NONE;
    g_deviceResult = DEVICE_RESULT_REVERTED;
    game->Update(0.02f);
    game->Render();
    EXPECT_EQ(g_screen, 0);
    EXPECT_TRUE(Journal().Has("logic.ReInit"));
    EXPECT_TRUE(Journal().Has("panel.ReInit"));
    EXPECT_EQ(g_profile.videoWidth, 1024);
    wchar_t path[CGame::kIniPathUnits];
    // The old mode must reach the settings file as well as the profile. The fallback of 0 passed
    // to ReadIniInt cannot be mistaken for a stored value.
    CGame::GetIniPath(path);
    EXPECT_EQ(CGame::ReadIniInt(path, L"Video", L"Width", 0), 1024);
    EXPECT_EQ(CGame::ReadIniInt(path, L"Video", L"RefreshRate", 0), 60);
}

TEST_F(ScreenMachine, FailedRevertQuits) {
    StartOn(25);
    // On screen 25 the awaited answer is DEVICE_RESULT_REVERTED. A plain OK means that the revert
    // did not take place, and the game goes to the quit screen.
    g_deviceResult = DEVICE_RESULT_OK;
    game->Update(0.02f);
    game->Render();
    EXPECT_EQ(g_screen, 9);
}

TEST_F(ScreenMachine, FailedReInitsAreLoggedAndTheRestGoOn) {
    // The capture has to exist before ReInit runs, or it would miss the messages.
    kvrcore::CDebugCapture log;
    // Both 0 and a negative result count as failure. Each is logged as an error under its object's
    // name, while ReInit itself still returns 1.
    logic->reInitResult = 0;
    Menu(g_escMenu)->reInitResult = -1;
    EXPECT_EQ(game->ReInit(), 1);
    EXPECT_TRUE(log.Has(L"Logic ReInit.", kvrcore::EDebugMark::Error));
    EXPECT_TRUE(log.Has(L"EscMenu ReInit.", kvrcore::EDebugMark::Error));
    EXPECT_FALSE(log.Has(L"MainMenu ReInit."));
    EXPECT_TRUE(Journal().Has("allMorph.ReInit"));
}

TEST_F(ScreenMachine, PauseAppliesARequestOnTheGameScreen) {
    StartOn(8);
    g_nextScreen = static_cast<EScreen>(10);
    // On screen 8 Pause carries out the waiting switch itself, without a frame. On screen 0,
    // below, the request is not applied and the current screen stays.
    game->Pause();
    EXPECT_EQ(g_screen, 10);
    StartOn(0);
    g_nextScreen = static_cast<EScreen>(5);
    game->Pause();
    EXPECT_EQ(g_screen, 0);
}

TEST_F(ScreenMachine, ResumeRefreshesTheOptionsModeChecks) {
    StartOn(2);
    game->Resume();
    EXPECT_TRUE(Journal().Has("options.RefreshModeChecks"));
}

struct SReleaseCase {
    int screen;
    int returnScreen;
    bool savesProgress;
};
class ReleaseSave : public ScreenMachine, public ::testing::WithParamInterface<SReleaseCase> {};

TEST_P(ReleaseSave, SavesTheStoryBeforeThePlayerOnlyOverTheGame) {
    StartOn(GetParam().screen);
    g_returnScreen = static_cast<EScreen>(GetParam().returnScreen);
    // Release deletes the logic as well as saving, so the check must read the journal and not the
    // fixture's logic pointer. TearDown calls Release once more afterwards.
    game->Release();
    EXPECT_EQ(Journal().Has("logic.SaveProgress"), GetParam().savesProgress);
    EXPECT_TRUE(folders.dir.Exists("user/Users/Anna.dat"));
    EXPECT_EQ(g_logic, nullptr);
    EXPECT_EQ(g_mainMenu, nullptr);
    wchar_t path[CGame::kIniPathUnits];
    CGame::GetIniPath(path);
    wchar_t name[CGame::kIniStringUnits];
    CGame::ReadIniString(path, L"Game", L"PlayerName", name, L"");
    EXPECT_STREQ(name, L"Anna");
}

// Screen 4 over the game differs from the close button: closing there saves the story, releasing
// does not. On screen 9 the step that led to quitting has already decided about the story.
INSTANTIATE_TEST_SUITE_P(Table, ReleaseSave,
                         ::testing::Values(SReleaseCase{8, 0, true}, SReleaseCase{10, 10, true},
                                           SReleaseCase{2, 10, true}, SReleaseCase{9, 0, false},
                                           SReleaseCase{4, 10, false}));

// ---- developer keys
// -----------------------------------------------------------------------------------------------
TEST_F(ScreenMachine, SpeedKeysOnlyWithCheatsAndF1) {
    CCoreEnv env;
    ASSERT_TRUE(env.Init(320, 240));
    g_inputSystem = env.Input();
    StartOn(0);
    constexpr int kF1 = 0x3B, kHome = 0xC7, kPageUp = 0xC9, kPageDown = 0xD1; // DirectInput scan codes
    // The key goes down and up before a single input Update, so UpdateCheatKeys meets one complete
    // press while F1 is held. The second Update takes in the release of F1, so the next press
    // starts without it.
    auto press = [&](int key, bool f1) {
        if (f1) env.Key(kF1, true);
        env.Key(key, true);
        env.Key(key, false);
        env.Input()->Update();
        game->UpdateCheatKeys();
        if (f1) env.Key(kF1, false);
        env.Input()->Update();
    };

    // Each condition is tried without the other: first F1 with cheats off, then cheats on without
    // F1. The speed must stay at 1 both times.
    g_config.cheatOn = 0;
    press(kPageDown, true);
    EXPECT_FLOAT_EQ(g_gameSpeed, 1.0f);

    g_config.cheatOn = 1;
    press(kPageDown, false);
    EXPECT_FLOAT_EQ(g_gameSpeed, 1.0f);
    // A press takes off 0.33: from 1 to 0.67, 0.34 and 0.01. The fourth would give -0.32 and stops
    // at 0. Page Up adds the same step, hence 1.33 after Home has restored 1.
    const float expected[] = {0.67f, 0.34f, 0.01f, 0.0f};
    for (float e : expected) {
        press(kPageDown, true);
        EXPECT_NEAR(g_gameSpeed, e, 1e-5f);
    }
    press(kHome, true);
    EXPECT_FLOAT_EQ(g_gameSpeed, 1.0f);
    press(kPageUp, true);
    EXPECT_NEAR(g_gameSpeed, 1.33f, 1e-5f);
    // SetUp does not set the cheat flag, so it is put back here for later tests. The input system
    // belongs to env, which is destroyed at the end of this body and so before TearDown runs.
    g_config.cheatOn = 0;
    g_inputSystem = nullptr;
}

TEST_F(ScreenMachine, GameSpeedScalesTheFrameTime) {
    // Keeps the time it is given, which the plain double ignores. The start value of -1 makes the
    // test fail if Update is not called at all.
    struct CTimedLogic : CFakeLogic {
        float seen = -1.0f;
        int Update(float dt, kvrgame::CMouseCursor*) override {
            seen = dt;
            return 0;
        }
    };
    auto* timed = new CTimedLogic();
    // Deletes the double made in SetUp, so the fixture's logic pointer must not be used from here
    // on.
    g_logic.reset(timed);
    StartOn(8);
    // At half speed, a frame of 0.04 must reach the logic as 0.02.
    g_gameSpeed = 0.5f;
    Frame(0.04f);
    EXPECT_FLOAT_EQ(timed->seen, 0.02f);
}

} // namespace

// The menus on the real controller and window over the sample data, driven frame by frame with injected
// mouse, key and text input: the first player is created on the first-name screen, then the exit dialog is
// answered No (the background keeps moving) and Yes (the program quits and keeps the player).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "AppConfig.h"
#include "Game.h"
#include "GameApp.h"
#include "GameFactory.h"
#include "Interface/EscMenu.h"
#include "Interface/ExitMenu.h"
#include "Interface/GamePanel.h"
#include "Interface/PlayMenu.h"
#include "Interface/SelectDifficulty.h"
#include "Interface/MainMenu.h"
#include "Interface/UserDeleteMenu.h"
#include "Interface/UserMenu.h"
#include "Interface/UserNameMenu.h"
#include "KVRGame/GUIList.h"
#include "Profiles/ProfileManager.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/InputSystem.h"
#include "KVRCore/WindowSystem.h"
#include "KVRFileSystem/FileSystem.h"
#include "KVRGame/GameCore.h"
#include "Platform/Platform.h"
#include "Profiles/PlayerProfile.h"
#include "WinMain.h"
#include "unit/Platform/TestDir.h"
#include "unit/Shell/ShellDoubles.h"
#include "RunHooks.h"

namespace {

using runtest::CHookedLogic;
using runtest::CHookedMainMenu;
using runtest::Click;
using runtest::Key;

// Plays whole sessions of the program in one process and steers them from callbacks that fire
// inside its frame loop. Start installs a factory and builds the application, and Run then blocks
// until the window closes. Meanwhile the hooks on the main menu, the logic and the difficulty menu
// watch g_screen and the menus' states and inject input. Each test is a small state machine whose
// step acts once its screen is up and then hands over to the next; the checks follow after Run
// returns. The factory's onMain has to be set before Run, because the main menu is created during
// the loop.
const char kUser[] = "xdg/Orsolin Entertainment/Brindlecourt";
constexpr int DIK_ESCAPE = 0x01;
// A session that gets stuck is closed after this many hooked frames instead of hanging the test.
// At 1/30 s a frame, 3000 frames are 100 s of game time.
constexpr int kFrameGuard = 3000;

// The game panel as the difficulty menu sees it.
class CPanelDouble : public CGamePanel {
public:
    // The base class gets a null core, so the overrides below answer for loading, updating and
    // drawing without one.
    explicit CPanelDouble(std::vector<int>& periods) : CGamePanel(nullptr), periods(periods) {}
    int LoadFromFile(const wchar_t*) override { return 1; }
    long Update(float, kvrgame::CMouseCursor*) override { return 0; }
    long Render() override { return 0; }
    int GetVisible() override { return 0; }
    void Show(int) override {}
    long ReInit() override { return 0; }
    // Stores the difficulty as it stands at the moment of the call, so a call made before
    // g_difficulty changes would leave the old value in the list.
    void SetRechargePeriods() override { periods.push_back(g_difficulty); }
    std::vector<int>& periods; // the difficulty at each call; outlives the panel
};

// The program's difficulty menu with a hook on every frame it takes from the game.
class CHookedDifficulty : public CSelectDifficultyMenu {
public:
    using CSelectDifficultyMenu::CSelectDifficultyMenu;
    std::function<void()> onUpdate;
    // The hook runs before the menu's own update and so sees the state that the previous frame
    // left. It is tested first because calling an empty std::function throws.
    long Update(float dt, kvrgame::CMouseCursor* cursor) override {
        if (onUpdate) onUpdate();
        return CSelectDifficultyMenu::Update(dt, cursor);
    }
};

// The program's menus; doubles for the logic and the interface objects not built yet.
class CMenusFactory : public CShellFactory {
public:
    // Called with the main menu as soon as it is created, which is the moment for a test to hang
    // its frame hooks on it.
    std::function<void(CHookedMainMenu*)> onMain;
    // A plain pointer to the object CreateLogic handed to its caller: null until then, and not
    // deleted by the factory.
    CHookedLogic* logic = nullptr;
    // The panel double holds a reference to this vector, so the factory must outlive the panel.
    // The tests declare it before the application for that reason.
    std::vector<int> periods;
    CHookedDifficulty* difficulty = nullptr;
    CShellLogic* CreateLogic(kvrgame::CGameCore*) override { return logic = new CHookedLogic(); }
    // The panel, difficulty and main menu are chosen here first. Other kinds go to the program's
    // own factory, and the fake one answers only where that returns null.
    CShellMenu* CreateMenu(EShellMenu which, kvrgame::CGameCore* core) override {
        if (which == MENU_GAME_PANEL) return new CPanelDouble(periods);
        if (which == MENU_SELECT_DIFFICULTY) return difficulty = new CHookedDifficulty(core);
        if (which == MENU_MAIN) {
            auto* main = new CHookedMainMenu(core);
            if (onMain) onMain(main);
            return main;
        }
        if (CShellMenu* menu = program.CreateMenu(which, core)) return menu;
        return doubles.CreateMenu(which, core);
    }

private:
    CGameFactory program;
    shelltest::CFakeFactory doubles;
};

class MenusRun : public ::testing::Test {
protected:
    void SetUp() override {
        // The data is opened by relative paths such as DataLoc\config.xml, so the working
        // directory must be the sample data before Start runs.
        ASSERT_EQ(::chdir(KVR_GAMEDATA_DIR), 0);
        // A window of 1024 x 768 has the size of the design, so a button's design point is also
        // its window pixel.
        dir.Write(std::string(kUser) + "/game.ini", "[Video]\nFullScreen=0\nWidth=1024\nHeight=768\n");
    }
    // Clears program-wide state that would otherwise leak into the next test. The factory is a
    // local of the test body and is already gone here, so the pointer to it must be dropped.
    void TearDown() override {
        kvrcore::ReleaseDebugSystem();
        kvrfile::CFileSystem::Instance().Release();
        g_config.Clear();
        g_profile = CPlayerProfile();
        CGame::SetFactory(nullptr);
    }

    // Saves a player into the folder that Start later gives the program. It must be called before
    // Start; with no player saved, the session opens on the first-name screen.
    void AddPlayer(const std::wstring& name) {
        CProfileManager manager;
        manager.SetBaseFolder(dir.WPath(kUser));
        CPlayerProfile p;
        p.name = name;
        manager.SaveUser(p);
    }
    // The application on the sample data with the factory's objects, up to its frame loop; null on failure.
    std::unique_ptr<CGameApp> Start(CMenusFactory& factory) {
        CGame::SetFactory(&factory);
        g_startDir = kvrplatform::GetCurrentDir();
        if (!g_config.LoadFromXml(L"DataLoc\\config.xml")) return nullptr;
        g_userDataDir = dir.WPath(kUser);
        // The flag is 1 while Init and InitGame run and goes back to 0 before the frame loop
        // starts.
        g_startup = 1;
        g_closePosted = 0;
        auto app = std::make_unique<CGameApp>();
        if (app->Init(L"game.ini") != 1 || app->InitGame() != 1) return nullptr;
        g_startup = 0;
        // Every frame steps the game by 1/30 s, however long it takes to draw.
        app->SetFrameClock([t = 0.0]() mutable { return t += 1.0 / 30.0; });
        return app;
    }
    // Takes ownership, so the application is destroyed on return. Window and input pointers
    // fetched earlier may be used by the hooks during the loop but not afterwards. The game is
    // released before the core its menus were created with.
    static void Run(std::unique_ptr<CGameApp> app) {
        app->Run();
        app->ReleaseGame();
        app->Release();
    }

    // Must stay above xdg, whose initialiser calls dir.Path: members are built in the order they
    // are declared.
    kvrtest::CTestDir dir;
    kvrtest::CKeepWorkingDir keep;
    // Points the data home into the test directory; kUser begins with the same "xdg" folder.
    kvrtest::CScopedEnv xdg{"XDG_DATA_HOME", dir.Path("xdg")};
};

TEST_F(MenusRun, FirstPlayerThenExitDialogNoAndYes) {
    CMenusFactory factory;
    kvrcore::CDebugCapture log;
    auto app = Start(factory);
    ASSERT_NE(app, nullptr);
    kvrcore::CWindowSystem* window = app->GetCore()->GetWindow();
    kvrcore::CInputSystem* input = app->GetCore()->GetInput();

    enum EStep { TYPE_NAME, PRESS_OK, GREETED, ASK_EXIT, ANSWER_NO, AFTER_NO, ASK_AGAIN, ANSWER_YES, DONE };
    int step = TYPE_NAME, frames = 0, wait = 0;
    bool sawFirstName = false;
    std::wstring greeting;
    float clockAfterNo[2] = {0, 0};
    int clockFrames = 0;
    factory.onMain = [&](CHookedMainMenu* main) {
        main->onFrame = [&, main] {
            // Comparing with == posts the close once, although frames goes on counting until the
            // loop ends.
            if (++frames == kFrameGuard) window->PostClose();
            CUserNameMenu* name = GetUserNameMenu();
            CExitMenu* exit = GetExitMenu();
            switch (step) {
            case TYPE_NAME:
                if (g_screen == SCREEN_NAME_FIRST && name && name->GetState() == MENU_STATE_IDLE) {
                    sawFirstName = true;
                    input->InjectText(L"Mira");
                    step = PRESS_OK;
                    // Leaves the typed text a frame of its own before OK is pressed: the next
                    // frame lowers wait to 1, and the one after reaches 0 and clicks.
                    wait = 2;
                }
                break;
            case PRESS_OK:
                if (--wait == 0) {
                    Click(input, 416, 410);
                    step = GREETED;
                }
                break;
            case GREETED:
                if (g_screen == SCREEN_MAIN_MENU && !g_exitDialogOpen) {
                    // A missing label gives an empty greeting, which fails the comparison with
                    // "Mira" instead of crashing the run.
                    greeting = main->GetChild(L"NameUser") ? main->GetChild(L"NameUser")->GetText() : L"";
                    Key(input, DIK_ESCAPE);
                    step = ASK_EXIT;
                }
                break;
            case ASK_EXIT:
                if (g_exitDialogOpen && exit && exit->GetState() == MENU_STATE_IDLE) {
                    // The No button; Yes lies 200 pixels to the left, at 416.
                    Click(input, 616, 392);
                    step = ANSWER_NO;
                }
                break;
            case ANSWER_NO:
                if (!g_exitDialogOpen) step = AFTER_NO;
                break;
            case AFTER_NO:
                // Takes the clock on two successive frames into slots 0 and 1. The step changes
                // when the count reaches 2, so the index stays inside the array.
                clockAfterNo[clockFrames] = main->GetIntroClock();
                if (++clockFrames == 2) {
                    Key(input, DIK_ESCAPE);
                    step = ASK_AGAIN;
                }
                break;
            case ASK_AGAIN:
                if (g_exitDialogOpen && exit && exit->GetState() == MENU_STATE_IDLE) {
                    Click(input, 416, 392);
                    step = ANSWER_YES;
                }
                break;
            // ANSWER_YES needs no action, since its click makes the program quit by itself. The
            // step therefore ends there, and DONE is not reached.
            default:
                break;
            }
        };
    };
    Run(std::move(app));

    EXPECT_TRUE(sawFirstName) << "without players the name entry opens on the first-name screen";
    EXPECT_EQ(greeting, L"Mira");
    EXPECT_EQ(step, ANSWER_YES) << "the steps went through; frames " << frames;
    // Tells a real quit from a forced one: if the guard had closed the window, frames would be at
    // least 3000.
    EXPECT_LT(frames, kFrameGuard) << "the quit screen ended the loop";
    EXPECT_LT(clockAfterNo[0], clockAfterNo[1]) << "after No the background still moves";
    // Read after the application is gone, so the player and the setting must have reached the
    // disk.
    EXPECT_TRUE(std::filesystem::exists(dir.Path(std::string(kUser) + "/Users/Mira.dat")));
    EXPECT_NE(dir.Read(std::string(kUser) + "/game.ini").find("PlayerName=Mira"), std::string::npos);
}

TEST_F(MenusRun, SecondPlayerIsCreatedPickedAndTheFirstDeleted) {
    AddPlayer(L"Anna");
    CMenusFactory factory;
    kvrcore::CDebugCapture log;
    auto app = Start(factory);
    ASSERT_NE(app, nullptr);
    kvrcore::CWindowSystem* window = app->GetCore()->GetWindow();
    kvrcore::CInputSystem* input = app->GetCore()->GetInput();

    // Design points of the sample forms' buttons.
    const int changeX = 512, changeY = 370, createX = 466, okListX = 361, deleteX = 571, listY = 520;
    const int okX = 416, okY = 410;
    int step = 0, frames = 0, settle = 0;
    std::string iniAfterPick;
    // A menu that does not exist yet counts as not idle, so a step simply waits for it.
    auto idle = [](CDialogMenu* m) { return m && m->GetState() == MENU_STATE_IDLE; };
    // Finds the row by its text, so the test does not depend on the order of the list. A name that
    // is not there leaves the selection as it was.
    auto select = [](const wchar_t* name) {
        CUserMenu* list = GetUserMenu();
        if (!list || !list->GetList()) return;
        for (int i = 0; i < list->GetList()->GetCountItem(); ++i)
            if (list->GetList()->GetItemText(i) == name) list->GetList()->SetSelectIndex(i);
    };
    // Each step waits for its screen and its menu at rest (and a few frames), then gives its input.
    factory.onMain = [&](CHookedMainMenu* main) {
        main->onFrame = [&] {
            if (++frames == kFrameGuard) window->PostClose();
            // The count restarts at 0 with each new step, so two frames pass untouched and the
            // third is the first that may act.
            if (++settle < 3) return;
            const int before = step;
            switch (step) {
            case 0: // the main menu: change player
            // The main menu is visited twice with the same click: step 0 leads to 1 for creating
            // the player, step 4 to 5 for deleting one.
            case 4:
                if (g_screen == SCREEN_MAIN_MENU) Click(input, changeX, changeY), ++step;
                break;
            case 1: // the list: create
                if (g_screen == SCREEN_USER_LIST && idle(GetUserMenu())) Click(input, createX, listY), ++step;
                break;
            case 2: // the name entry: type and confirm
                if (g_screen == SCREEN_NAME_NEW && idle(GetUserNameMenu())) {
                    input->InjectText(L"Boris");
                    ++step;
                }
                break;
            case 3: // back on the list: pick the new player
                // The step stays at 3 here, so OK is clicked again each frame until the name entry
                // gives way to the list.
                if (g_screen == SCREEN_NAME_NEW) Click(input, okX, okY);
                if (g_screen == SCREEN_USER_LIST && idle(GetUserMenu())) {
                    select(L"Boris");
                    Click(input, okListX, listY);
                    step = 4;
                }
                break;
            case 5: // the list again: delete the first player
                if (g_screen == SCREEN_USER_LIST && idle(GetUserMenu())) {
                    // Read before the deletion and the quit, so the name found comes from the pick
                    // and not from a later write.
                    iniAfterPick = dir.Read(std::string(kUser) + "/game.ini");
                    select(L"Anna");
                    Click(input, deleteX, listY);
                    ++step;
                }
                break;
            case 6: // the question: yes
                if (g_screen == SCREEN_DELETE_USER && idle(GetUserDeleteMenu())) Click(input, okX, okY), ++step;
                break;
            case 7:
                if (g_screen == SCREEN_USER_LIST && idle(GetUserMenu())) {
                    // Step 8 is reached only when the list has come back after the deletion, which
                    // is what the final check relies on.
                    ++step;
                    window->PostClose();
                }
                break;
            default:
                break;
            }
            if (step != before) settle = 0;
        };
    };
    Run(std::move(app));

    EXPECT_EQ(step, 8) << "frames " << frames;
    EXPECT_NE(iniAfterPick.find("PlayerName=Boris"), std::string::npos) << iniAfterPick;
    EXPECT_FALSE(std::filesystem::exists(dir.Path(std::string(kUser) + "/Users/Anna.dat")));
    EXPECT_TRUE(std::filesystem::exists(dir.Path(std::string(kUser) + "/Users/Boris.dat")));
}

TEST_F(MenusRun, PlayTheGameThenTheEscMenuAndTheDifficulty) {
    AddPlayer(L"Anna");
    CMenusFactory factory;
    kvrcore::CDebugCapture log;
    auto app = Start(factory);
    ASSERT_NE(app, nullptr);
    kvrcore::CWindowSystem* window = app->GetCore()->GetWindow();
    kvrcore::CInputSystem* input = app->GetCore()->GetInput();

    enum EStep { PLAY, MAIN_STORY, IN_GAME, ESC_CONTINUE, BACK_IN_GAME, DIFFICULTY, CASUAL, AGAIN_IN_GAME,
                 ESC_EXIT, BACK_TO_MENU, DONE };
    int step = PLAY, frames = 0, settle = 0;
    std::vector<int> screens;
    // Logs g_screen only when it differs from the last entry, so a screen shown for many frames
    // takes one place.
    auto note = [&] {
        if (screens.empty() || screens.back() != g_screen) screens.push_back(g_screen);
    };
    auto advance = [&](int next) {
        step = next;
        settle = 0;
    };
    // Runs on the main menu's frames, while gameFrame runs on the logic's. Both capture by
    // reference and so share step, settle and the frame count.
    auto mainFrame = [&] {
        if (++frames == kFrameGuard) window->PostClose();
        note();
        if (++settle < 3) return;
        CPlayMenu* play = GetPlayMenu();
        if (step == PLAY && g_screen == SCREEN_MAIN_MENU) {
            Click(input, 512, 320);
            advance(MAIN_STORY);
        } else if (step == MAIN_STORY && play && play->GetVisible() && play->GetState() == MENU_STATE_IDLE) {
            Click(input, 516, 300);
            advance(IN_GAME);
        } else if (step == BACK_TO_MENU && g_screen == SCREEN_MAIN_MENU) {
            advance(DONE);
            window->PostClose();
        }
    };
    auto gameFrame = [&] {
        if (++frames == kFrameGuard) window->PostClose();
        note();
        if (++settle < 3) return;
        CEscMenu* esc = GetEscMenu();
        CSelectDifficultyMenu* difficulty = GetSelectDifficultyMenu();
        switch (step) {
        case CASUAL: // the dialog has closed: the logic runs again
            advance(AGAIN_IN_GAME);
            break;
        case IN_GAME:
        case BACK_IN_GAME:
        case AGAIN_IN_GAME:
            if (g_screen != SCREEN_GAME) break;
            if (step == BACK_IN_GAME) {
                // While the difficulty dialog is shown it takes the game's frames (the logic waits).
                factory.difficulty->onUpdate = [&] {
                    // The step test limits this to one click: advance moves on to CASUAL, so
                    // frames during the closing of the dialog do nothing.
                    if (step == DIFFICULTY && GetSelectDifficultyMenu()->GetState() == MENU_STATE_IDLE) {
                        Click(input, 416, 370);
                        advance(CASUAL);
                    }
                };
                if (difficulty) difficulty->Show();
                advance(DIFFICULTY);
            } else {
                g_nextScreen = SCREEN_ESC_MENU; // the logic's answer to Esc
                // The Esc menu is opened twice: from IN_GAME it is left with the Esc key, from
                // AGAIN_IN_GAME with its exit button.
                advance(step == IN_GAME ? ESC_CONTINUE : ESC_EXIT);
            }
            break;
        case ESC_CONTINUE:
            if (g_screen == SCREEN_ESC_MENU && esc && esc->GetState() == MENU_STATE_IDLE) {
                Key(input, DIK_ESCAPE);
                advance(BACK_IN_GAME);
            }
            break;
        case ESC_EXIT:
            if (g_screen == SCREEN_ESC_MENU && esc && esc->GetState() == MENU_STATE_IDLE) {
                Click(input, 516, 440);
                advance(BACK_TO_MENU);
            }
            break;
        default:
            break;
        }
    };
    factory.onMain = [&](CHookedMainMenu* main) {
        main->onFrame = mainFrame;
        // Dereferences the logic, so the program has to create it before the main menu.
        factory.logic->onUpdate = gameFrame;
        factory.logic->onExitToMenu = [] { g_nextScreen = SCREEN_MAIN_MENU; }; // after its fade, the logic's
    };
    Run(std::move(app));

    EXPECT_EQ(step, DONE) << "frames " << frames;
    EXPECT_EQ(g_difficulty, 1);
    // One entry of value 1 shows that the panel was told exactly once, and after the difficulty
    // had been set.
    EXPECT_EQ(factory.periods, std::vector<int>{1}) << "Casual sets the panel's recharge periods";
    // Main menu, game, Esc menu, back through the resume request into the game, Esc menu, exit to the menu.
    const std::vector<int> expected = {SCREEN_MAIN_MENU, SCREEN_GAME, SCREEN_ESC_MENU,
                                       SCREEN_GAME,      SCREEN_ESC_MENU, SCREEN_MAIN_MENU};
    // Keeps the three main screens and drops those passed through in between. Repeats that this
    // brings together are merged: main menu, another screen, main menu becomes a single main menu.
    std::vector<int> seen;
    for (int screen : screens)
        if (screen == SCREEN_MAIN_MENU || screen == SCREEN_GAME || screen == SCREEN_ESC_MENU)
            if (seen.empty() || seen.back() != screen) seen.push_back(screen);
    EXPECT_EQ(seen, expected);
}

} // namespace

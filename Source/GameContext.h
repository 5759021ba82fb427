#pragma once
// The game program's one owning context. Every process-wide object of the program lives here: what the
// application and the game controller create is owned by a std::unique_ptr member, built by them and torn
// down by ReleaseGameObjects / Release in one fixed order; Reset gives tests a fresh context in one call.
// The program reaches the members through the names it always used (g_camera, g_screen, ...): each is a
// reference to its member, bound in GameContext.cpp.
//
// New game-side objects (story logic, lists, managers) are added the same way: a member in the marked section
// below, its reference name in GameContext.cpp, its release line in ReleaseGameObjects. New game classes take
// what they need (the game core, this context) in their constructors instead of reaching for new globals.
#include <array>
#include <memory>
#include <string>

#include "KVRCore/DisplayMode.h"
#include "ShellCodes.h"
#include "ShellInterfaces.h"

namespace kvrcore {
class CWindowSystem;
class CInputSystem;
class CRenderSystem;
} // namespace kvrcore
namespace kvrgame {
class CGameCore;
class CGameSoundSystem;
class CModelAnimationManager;
class CTextManager;
class CParticleEmiterStateManager;
class CCamera;
class CGameLight;
class CMouseCursor;
class CStaticObject3D;
} // namespace kvrgame
namespace kvrvideo {
class CVideoPlayer;
}
namespace kvrfile {
class CFileSystem;
}
class CProfileManager;
class CLoadProgress;
class CGameApp;

class CGameContext {
public:
    CGameContext();
    ~CGameContext();
    CGameContext(const CGameContext&) = delete;
    CGameContext& operator=(const CGameContext&) = delete;

    // Deletes the game controller's objects (menus, logic, cursor, light, profiles, camera) in their order.
    void ReleaseGameObjects();
    // Deletes the loading screen (after its own Release).
    void ReleaseLoadProgress();
    // Deletes everything owned, then every value goes back to its start value (tests).
    void Reset();

    // ---- process start (WinMain)
    int startup = 0;
    std::wstring userDataDir;
    std::wstring startDir;
    std::wstring defaultTitle;
    std::wstring iniName;

    // ---- the application (not owned: it registers itself while it exists)
    CGameApp* gameApp = nullptr;
    int closePosted = 0;
    kvrcore::SDevInitParams devParams;
    kvrcore::SDevInitParams pendingDevParams;
    kvrcore::SDisplayModeI displayModes;
    int modeIndex = 0;
    EDeviceRequest deviceRequest = DEVICE_REQUEST_NONE;
    EDeviceResult deviceResult = DEVICE_RESULT_OK;
    std::wstring wallpaperRequest;
    std::unique_ptr<kvrgame::CStaticObject3D> wideBars;
    std::unique_ptr<CLoadProgress> loadProgress;

    // ---- engine subsystems (not owned: the game core's)
    kvrgame::CGameCore* gameCore = nullptr;
    kvrcore::CWindowSystem* windowSystem = nullptr;
    kvrcore::CInputSystem* inputSystem = nullptr;
    kvrcore::CRenderSystem* renderSystem = nullptr;
    kvrgame::CGameSoundSystem* soundSystem = nullptr;
    kvrgame::CModelAnimationManager* animationManager = nullptr;
    kvrgame::CTextManager* textManager = nullptr;
    kvrvideo::CVideoPlayer* videoPlayer = nullptr;
    kvrgame::CParticleEmiterStateManager* particleStates = nullptr;
    kvrfile::CFileSystem* fileSystem = nullptr;

    // ---- the game controller's objects, in the order ReleaseGameObjects deletes them
    std::unique_ptr<CShellMenu> gamePanel;
    std::unique_ptr<CShellMainMenu> mainMenu;
    std::unique_ptr<CShellMenu> userMenu;
    std::unique_ptr<CShellMenu> userNameMenu;
    std::unique_ptr<CShellMenu> userDeleteMenu;
    std::unique_ptr<CShellMenu> userExistMenu;
    std::unique_ptr<CShellMenu> userNameMenuMnogo;
    std::unique_ptr<CShellOptionsMenu> optionsMenu;
    std::unique_ptr<CShellMenu> escMenu;
    std::unique_ptr<CShellMenu> creditsMenu;
    std::unique_ptr<CShellMenu> hintMenus[3];
    std::unique_ptr<CShellMenu> saveOptionsMenu;
    std::unique_ptr<CShellMenu> selectDifficultyMenu;
    std::unique_ptr<CShellMenu> exitMenu;
    std::unique_ptr<CShellMenu> dnevnik;
    std::unique_ptr<CShellMenu> map;
    std::unique_ptr<CShellMenu> rolikInterfaceMenu;
    std::unique_ptr<CShellVideoMenu> videoMenu;
    std::unique_ptr<CShellMenu> allMorphMenu;
    std::unique_ptr<CShellMenu> extrasMenu;
    std::unique_ptr<CShellMenu> playMenu;
    std::unique_ptr<CShellMenu> warningMenu;
    std::unique_ptr<CShellMenu> winMenu;
    std::unique_ptr<CShellMenu> wallpaperMenu;

    // ---- story logic and its objects (the story issues add their members here, before the logic)

    std::unique_ptr<CShellLogic> logic;
    std::unique_ptr<kvrgame::CMouseCursor> mouseCursor;
    std::unique_ptr<kvrgame::CGameLight> gameLight;
    std::unique_ptr<CProfileManager> profileManager;
    std::unique_ptr<kvrgame::CCamera> camera;

    // ---- settings and the screen state machine
    float soundVolume = 1.0f;
    float musicVolume = 1.0f;
    float effectVolume = 1.0f;
    float gameSpeed = 1.0f;
    int soundLoadCount = 0;
    EScreen screen = SCREEN_MAIN_MENU;
    EScreen nextScreen = SCREEN_MAIN_MENU;
    EScreen pendingScreen = SCREEN_MAIN_MENU;
    EScreen returnScreen = SCREEN_MAIN_MENU;
    EScreen screenBeforeExit = SCREEN_MAIN_MENU;
    ECloseRequest closeRequest = CLOSE_REQUEST_NONE;
    int exitDialogOpen = 0;

private:
    void ResetValues();
};

extern CGameContext g_gameContext;

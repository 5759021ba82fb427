/*
 * Holds the program's shared state in one object and gives its members global names by binding
 * references to them. Code elsewhere reads and writes through those names, while release and reset
 * work on the members directly, so both see the same storage. Owned objects are held by unique_ptr
 * and deleted here, whereas the application and subsystem pointers are only borrowed. Reset
 * deletes the objects first and then returns the plain values to their starting state.
 */
#include "GameContext.h"

#include "Game.h"
#include "GameApp.h"
#include "KVRGame/Camera.h"
#include "KVRGame/GameLight.h"
#include "KVRGame/MouseCursor.h"
#include "KVRGame/StaticObject3D.h"
#include "LoadProgress.h"
#include "Profiles/ProfileManager.h"
#include "WinMain.h"

// Defined ahead of the references that name its members. Construction order between source files
// is not fixed, so constructors of globals in other files must not rely on its contents.
CGameContext g_gameContext;

// The program's names of the context's members.
int& g_startup = g_gameContext.startup;
std::wstring& g_userDataDir = g_gameContext.userDataDir;
std::wstring& g_startDir = g_gameContext.startDir;
std::wstring& g_defaultTitle = g_gameContext.defaultTitle;
std::wstring& g_iniName = g_gameContext.iniName;

// A reference to a pointer: the assignment in the CGameApp constructor changes the context's own
// field. The application is not owned here and is never deleted through it.
CGameApp*& g_gameApp = g_gameContext.gameApp;
int& g_closePosted = g_gameContext.closePosted;
kvrcore::SDevInitParams& g_devParams = g_gameContext.devParams;
// Holds the wanted parameters until CarryOutDeviceRequest uses them; g_devParams holds the ones
// that are saved to the ini.
kvrcore::SDevInitParams& g_pendingDevParams = g_gameContext.pendingDevParams;
kvrcore::SDisplayModeI& g_displayModes = g_gameContext.displayModes;
int& g_modeIndex = g_gameContext.modeIndex;
EDeviceRequest& g_deviceRequest = g_gameContext.deviceRequest;
EDeviceResult& g_deviceResult = g_gameContext.deviceResult;
// Kept out of ReleaseGameObjects, so the bars outlast the game's objects and are released
// separately.
std::unique_ptr<kvrgame::CStaticObject3D>& g_wideBars = g_gameContext.wideBars;
std::wstring& g_wallpaperRequest = g_gameContext.wallpaperRequest;
std::unique_ptr<CLoadProgress>& g_loadProgress = g_gameContext.loadProgress;

// These subsystem pointers are borrowed: this code sets them to null but deletes none of them.
kvrgame::CGameCore*& g_gameCore = g_gameContext.gameCore;
kvrcore::CWindowSystem*& g_windowSystem = g_gameContext.windowSystem;
kvrcore::CInputSystem*& g_inputSystem = g_gameContext.inputSystem;
kvrcore::CRenderSystem*& g_renderSystem = g_gameContext.renderSystem;
kvrgame::CGameSoundSystem*& g_soundSystem = g_gameContext.soundSystem;
kvrgame::CModelAnimationManager*& g_animationManager = g_gameContext.animationManager;
kvrgame::CTextManager*& g_textManager = g_gameContext.textManager;
kvrvideo::CVideoPlayer*& g_videoPlayer = g_gameContext.videoPlayer;
kvrgame::CParticleEmiterStateManager*& g_particleStates = g_gameContext.particleStates;
kvrfile::CFileSystem*& g_fileSystem = g_gameContext.fileSystem;

// From here to the camera the references name owning pointers. Calling reset() through a global
// name deletes the object and empties the context's member too, so a later release finds nothing
// to do.
std::unique_ptr<CShellMenu>& g_gamePanel = g_gameContext.gamePanel;
std::unique_ptr<CShellMainMenu>& g_mainMenu = g_gameContext.mainMenu;
std::unique_ptr<CShellMenu>& g_userMenu = g_gameContext.userMenu;
std::unique_ptr<CShellMenu>& g_userNameMenu = g_gameContext.userNameMenu;
std::unique_ptr<CShellMenu>& g_userDeleteMenu = g_gameContext.userDeleteMenu;
std::unique_ptr<CShellMenu>& g_userExistMenu = g_gameContext.userExistMenu;
std::unique_ptr<CShellMenu>& g_userNameMenuMnogo = g_gameContext.userNameMenuMnogo;
std::unique_ptr<CShellOptionsMenu>& g_optionsMenu = g_gameContext.optionsMenu;
std::unique_ptr<CShellMenu>& g_escMenu = g_gameContext.escMenu;
std::unique_ptr<CShellMenu>& g_creditsMenu = g_gameContext.creditsMenu;
// A reference to the whole array of three, so the valid indexes are 0 to 2.
std::unique_ptr<CShellMenu> (&g_hintMenus)[3] = g_gameContext.hintMenus;
std::unique_ptr<CShellMenu>& g_saveOptionsMenu = g_gameContext.saveOptionsMenu;
std::unique_ptr<CShellMenu>& g_selectDifficultyMenu = g_gameContext.selectDifficultyMenu;
std::unique_ptr<CShellMenu>& g_exitMenu = g_gameContext.exitMenu;
std::unique_ptr<CShellMenu>& g_dnevnik = g_gameContext.dnevnik;
std::unique_ptr<CShellMenu>& g_map = g_gameContext.map;
std::unique_ptr<CShellMenu>& g_rolikInterfaceMenu = g_gameContext.rolikInterfaceMenu;
std::unique_ptr<CShellVideoMenu>& g_videoMenu = g_gameContext.videoMenu;
std::unique_ptr<CShellMenu>& g_allMorphMenu = g_gameContext.allMorphMenu;
std::unique_ptr<CShellMenu>& g_extrasMenu = g_gameContext.extrasMenu;
std::unique_ptr<CShellMenu>& g_playMenu = g_gameContext.playMenu;
std::unique_ptr<CShellMenu>& g_warningMenu = g_gameContext.warningMenu;
std::unique_ptr<CShellMenu>& g_winMenu = g_gameContext.winMenu;
std::unique_ptr<CShellMenu>& g_wallpaperMenu = g_gameContext.wallpaperMenu;
std::unique_ptr<CShellLogic>& g_logic = g_gameContext.logic;
std::unique_ptr<kvrgame::CMouseCursor>& g_mouseCursor = g_gameContext.mouseCursor;
std::unique_ptr<kvrgame::CGameLight>& g_gameLight = g_gameContext.gameLight;
std::unique_ptr<CProfileManager>& g_profileManager = g_gameContext.profileManager;
std::unique_ptr<kvrgame::CCamera>& g_camera = g_gameContext.camera;

float& g_soundVolume = g_gameContext.soundVolume;
float& g_musicVolume = g_gameContext.musicVolume;
float& g_effectVolume = g_gameContext.effectVolume;
float& g_gameSpeed = g_gameContext.gameSpeed;
int& g_soundLoadCount = g_gameContext.soundLoadCount;
EScreen& g_screen = g_gameContext.screen;
EScreen& g_nextScreen = g_gameContext.nextScreen;
EScreen& g_pendingScreen = g_gameContext.pendingScreen;
EScreen& g_returnScreen = g_gameContext.returnScreen;
EScreen& g_screenBeforeExit = g_gameContext.screenBeforeExit;
ECloseRequest& g_closeRequest = g_gameContext.closeRequest;
int& g_exitDialogOpen = g_gameContext.exitDialogOpen;

CGameContext::CGameContext() = default;

// Last clean-up at program end. unique_ptr needs the complete type to delete its object, so this
// destructor belongs here, where the included headers define the owned types.
CGameContext::~CGameContext() {
    ReleaseGameObjects();
    ReleaseLoadProgress();
    wideBars.reset();
}

// Deletes the menus first, then the logic, cursor, light and profiles, and the camera last, so
// whatever a menu's destructor uses from those still exists. Empty pointers are skipped, so it can
// run repeatedly. The load progress and wide bars are left alone.
void CGameContext::ReleaseGameObjects() {
    gamePanel.reset();
    mainMenu.reset();
    userMenu.reset();
    userNameMenu.reset();
    userDeleteMenu.reset();
    userExistMenu.reset();
    userNameMenuMnogo.reset();
    optionsMenu.reset();
    escMenu.reset();
    creditsMenu.reset();
    hintMenus[2].reset();
    hintMenus[0].reset();
    hintMenus[1].reset();
    saveOptionsMenu.reset();
    selectDifficultyMenu.reset();
    exitMenu.reset();
    dnevnik.reset();
    map.reset();
    rolikInterfaceMenu.reset();
    videoMenu.reset();
    allMorphMenu.reset();
    extrasMenu.reset();
    playMenu.reset();
    warningMenu.reset();
    winMenu.reset();
    wallpaperMenu.reset();
    logic.reset();
    mouseCursor.reset();
    gameLight.reset();
    profileManager.reset();
    camera.reset();
}

// Release() runs while the pointer is still set, so code it calls can still reach g_loadProgress.
// The null test allows a second call, as when ReleaseApp follows ReleaseNoWindow.
void CGameContext::ReleaseLoadProgress() {
    if (!loadProgress) return;
    loadProgress->Release();
    loadProgress.reset();
}

// Objects go before values, so their destructors still find the subsystem pointers and settings;
// the other order would leave them with null.
void CGameContext::Reset() {
    ReleaseGameObjects();
    ReleaseLoadProgress();
    wideBars.reset();
    ResetValues();
}

// Only assigns values and frees no owned object. Called alone, it would leave living objects with
// cleared subsystem pointers, so Reset releases them first.
void CGameContext::ResetValues() {
    startup = 0;
    userDataDir.clear();
    startDir.clear();
    defaultTitle.clear();
    iniName.clear();
    // With no application set, WndProc passes messages on to the default handling.
    gameApp = nullptr;
    closePosted = 0;
    devParams = kvrcore::SDevInitParams();
    pendingDevParams = kvrcore::SDevInitParams();
    displayModes.Clear();
    // The list was just emptied, so this index refers to no mode until FindBestMode succeeds
    // again.
    modeIndex = 0;
    deviceRequest = DEVICE_REQUEST_NONE;
    deviceResult = DEVICE_RESULT_OK;
    wallpaperRequest.clear();
    gameCore = nullptr;
    windowSystem = nullptr;
    inputSystem = nullptr;
    renderSystem = nullptr;
    soundSystem = nullptr;
    animationManager = nullptr;
    textManager = nullptr;
    videoPlayer = nullptr;
    particleStates = nullptr;
    fileSystem = nullptr;
    // The chain sets all four to 1.0, game speed included.
    soundVolume = musicVolume = effectVolume = gameSpeed = 1.0f;
    soundLoadCount = 0;
    // The five screen variables start out equal, so no change of screen is left over from before.
    screen = nextScreen = pendingScreen = returnScreen = screenBeforeExit = SCREEN_MAIN_MENU;
    closeRequest = CLOSE_REQUEST_NONE;
    exitDialogOpen = 0;
}

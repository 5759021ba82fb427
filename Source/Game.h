#pragma once
// The game controller: brings the game up on the engine core, loads all game data behind the loading screen,
// runs the screen state machine every frame, and saves and releases everything at the end. Its state is the
// set of process-wide values below. The settings file "game.ini" is read and written through its static
// helpers.
#include <cstddef>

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
} // namespace kvrgame
namespace kvrvideo {
class CVideoPlayer;
}
namespace kvrfile {
class CFileSystem;
}
class CProfileManager;

// Screens of the state machine.
enum EScreen {
    SCREEN_MAIN_MENU = 0,
    SCREEN_OPTIONS = 2,
    SCREEN_CREDITS = 4,
    SCREEN_USER_LIST = 5,
    SCREEN_NAME_NEW = 6,
    SCREEN_NAME_PLAY = 7,
    SCREEN_GAME = 8,
    SCREEN_QUIT = 9,
    SCREEN_ESC_MENU = 10,
    SCREEN_MODE_REBUILDING = 11,
    SCREEN_WIDE_APPLYING = 12,
    SCREEN_DELETE_USER = 13,
    SCREEN_NAME_EXISTS = 14,
    SCREEN_MENU_PASSAGE = 16,
    SCREEN_WIDE_CHANGE = 21,
    SCREEN_MODE_CHANGE = 22,
    SCREEN_KEEP_MODE = 23,
    SCREEN_MODE_REVERT = 24,
    SCREEN_MODE_REVERTING = 25,
    SCREEN_NAME_FIRST = 28,
    SCREEN_TOO_MANY_USERS = 29,
    SCREEN_GAME_EXIT_TO_MENU = 95,
    SCREEN_GAME_RESUME = 96,
    SCREEN_FIRST_CHOICE = 99,
    SCREEN_LOADING = 100,
    SCREEN_GAME_GUIDE = 102,
};

class CGame {
public:
    CGame();
    ~CGame();
    CGame(const CGame&) = delete;
    CGame& operator=(const CGame&) = delete;

    // Camera, light, cursor, profiles and the player; 1, or 0 without a core or a cursor description.
    int Init(kvrgame::CGameCore* core);
    // Loads all game data in its fixed order; 1, or 0 at the first failing loader.
    int Start();
    int LoadSounds();
    int LoadEmitters();
    int LoadInterface();
    static void OnSoundLoaded();
    // After a rebuilt display device; 1.
    int ReInit();
    void SetupCamera();
    void Resume();
    // Saves the player and deletes everything; 1.
    int Release();
    void ClearGlobals();

    // 0 when the current screen is the quit screen.
    int Update(float dt);
    // Draws the current screen, then switches screens; 1.
    int Render();
    void SwitchScreen();
    void Pause();
    void RequestClose();
    void UpdateCheatKeys();

    // The player named in "game.ini" (else the first profile) becomes the current player.
    static void SelectPlayer();
    // The save step when the game ends.
    static void SaveOnExit();

    // The factory of the logic and the interface objects (not owned); null: the program's own.
    static void SetFactory(CShellFactory* factory);
    static CShellFactory* GetFactory();

    // Units of the settings path buffer given to GetIniPath.
    static constexpr size_t kIniPathUnits = 260;
    // Units of the text read by ReadIniString (the output holds at least this many).
    static constexpr size_t kIniStringUnits = 200;

    // Fills out (kIniPathUnits units) with g_userDataDir "\" g_iniName and creates the file when it does not
    // exist. The path is empty when either part is empty or the whole does not fit, so the helpers below
    // then do nothing. Returns out.
    static wchar_t* GetIniPath(wchar_t* out);

    // 0 when the path is empty.
    static int ReadIniInt(const wchar_t* path, const wchar_t* section, const wchar_t* key, int def);
    // An absent or empty value gives def; else the text as _wtof reads it. 0 when the path is empty.
    static float ReadIniFloat(const wchar_t* path, const wchar_t* section, const wchar_t* key, float def);
    // Copies the value (or def) into out, cut to kIniStringUnits - 1 units. Nothing when the path is empty.
    static void ReadIniString(const wchar_t* path, const wchar_t* section, const wchar_t* key, wchar_t* out,
                              const wchar_t* def);

    // Nonzero on success; 0 when the path is empty or the write failed.
    static int WriteIniInt(const wchar_t* path, const wchar_t* section, const wchar_t* key, int value);
    // Written like "%f" (six places, "C" locale).
    static int WriteIniFloat(const wchar_t* path, const wchar_t* section, const wchar_t* key, float value);
    static int WriteIniString(const wchar_t* path, const wchar_t* section, const wchar_t* key,
                              const wchar_t* text);

private:
    int LoadGameData();
    void UpdateScreen(float t);
    void RenderScreen();
    void UpdateGameScreen(float t);
    void UpdateDisplayScreen(float t);
    void LeaveScreen(int screen);
    void EnterScreen(int screen);
};

// Process-wide values of the game controller.
extern kvrgame::CGameCore* g_gameCore;
extern kvrcore::CWindowSystem* g_windowSystem;
extern kvrcore::CInputSystem* g_inputSystem;
extern kvrcore::CRenderSystem* g_renderSystem;
extern kvrgame::CGameSoundSystem* g_soundSystem;
extern kvrgame::CModelAnimationManager* g_animationManager;
extern kvrgame::CTextManager* g_textManager;
extern kvrvideo::CVideoPlayer* g_videoPlayer;
extern kvrgame::CParticleEmiterStateManager* g_particleStates;
extern kvrfile::CFileSystem* g_fileSystem;
extern kvrgame::CCamera* g_camera;
extern kvrgame::CGameLight* g_gameLight;
extern kvrgame::CMouseCursor* g_mouseCursor;
extern CShellLogic* g_logic;

extern CShellMainMenu* g_mainMenu;
extern CShellMenu* g_userMenu;
extern CShellMenu* g_userNameMenu;
extern CShellMenu* g_userDeleteMenu;
extern CShellMenu* g_userExistMenu;
extern CShellMenu* g_userNameMenuMnogo;
extern CShellOptionsMenu* g_optionsMenu;
extern CShellMenu* g_saveOptionsMenu;
extern CShellMenu* g_selectDifficultyMenu;
extern CShellMenu* g_escMenu;
extern CShellMenu* g_creditsMenu;
extern CShellMenu* g_exitMenu;
extern CShellMenu* g_gamePanel;
extern CShellMenu* g_hintMenus[3];
extern CShellMenu* g_dnevnik;
extern CShellMenu* g_map;
extern CShellMenu* g_rolikInterfaceMenu;
extern CShellMenu* g_extrasMenu;
extern CShellMenu* g_playMenu;
extern CShellMenu* g_warningMenu;
extern CShellMenu* g_winMenu;
extern CShellMenu* g_wallpaperMenu;
extern CShellVideoMenu* g_videoMenu;
extern CShellMenu* g_allMorphMenu;

extern float g_soundVolume;
extern float g_musicVolume;
extern float g_effectVolume;
extern float g_gameSpeed;
extern int g_soundLoadCount;

// The screen state machine.
extern int g_screen;
extern int g_nextScreen;
extern int g_pendingScreen;
extern int g_returnScreen;
extern int g_screenBeforeExit;
extern int g_closeRequest;
extern int g_exitDialogOpen;

#pragma once
// The game controller: brings the game up on the engine core, loads all game data behind the loading screen,
// runs the screen state machine every frame, and saves and releases everything at the end. Its state is the
// set of process-wide values below. The settings file "game.ini" is read and written through its static
// helpers.
#include <cstddef>

#include <memory>
#include <vector>

#include "GameContext.h"
#include "Platform/Ini.h"
#include "ShellInterfaces.h"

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
    // Forgets the engine subsystems taken from the core.
    void ClearGlobals();

    // 0 when the current screen is the quit screen.
    int Update(float dt);
    // Draws the current screen, then switches screens; 1.
    int Render();
    void SwitchScreen();
    void Pause();
    void RequestClose();
    void UpdateCheatKeys();

    // The device parameters being tried become those in use: the player takes them and is saved, and
    // section Video of "game.ini" gets them.
    static void KeepPendingDevice();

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
    // The keys of one save written with one rewrite of the file (none when every value is already there).
    static int WriteIniValues(const wchar_t* path, const std::vector<kvrplatform::SIniValue>& values);
    // A float as WriteIniFloat writes it.
    static std::wstring IniFloatText(float value);

private:
    int LoadGameData();
    void UpdateScreen(float t);
    void RenderScreen();
    void UpdateGameScreen(float t);
    void UpdateDisplayScreen(float t);
    void LeaveScreen(EScreen screen);
    void EnterScreen(EScreen screen);
};

// Process-wide values of the game controller: the names of the members of g_gameContext.
extern kvrgame::CGameCore*& g_gameCore;
extern kvrcore::CWindowSystem*& g_windowSystem;
extern kvrcore::CInputSystem*& g_inputSystem;
extern kvrcore::CRenderSystem*& g_renderSystem;
extern kvrgame::CGameSoundSystem*& g_soundSystem;
extern kvrgame::CModelAnimationManager*& g_animationManager;
extern kvrgame::CTextManager*& g_textManager;
extern kvrvideo::CVideoPlayer*& g_videoPlayer;
extern kvrgame::CParticleEmiterStateManager*& g_particleStates;
extern kvrfile::CFileSystem*& g_fileSystem;
extern std::unique_ptr<kvrgame::CCamera>& g_camera;
extern std::unique_ptr<kvrgame::CGameLight>& g_gameLight;
extern std::unique_ptr<kvrgame::CMouseCursor>& g_mouseCursor;
extern std::unique_ptr<CShellLogic>& g_logic;

extern std::unique_ptr<CShellMainMenu>& g_mainMenu;
extern std::unique_ptr<CShellMenu>& g_userMenu;
extern std::unique_ptr<CShellMenu>& g_userNameMenu;
extern std::unique_ptr<CShellMenu>& g_userDeleteMenu;
extern std::unique_ptr<CShellMenu>& g_userExistMenu;
extern std::unique_ptr<CShellMenu>& g_userNameMenuMnogo;
extern std::unique_ptr<CShellOptionsMenu>& g_optionsMenu;
extern std::unique_ptr<CShellMenu>& g_saveOptionsMenu;
extern std::unique_ptr<CShellMenu>& g_selectDifficultyMenu;
extern std::unique_ptr<CShellMenu>& g_escMenu;
extern std::unique_ptr<CShellMenu>& g_creditsMenu;
extern std::unique_ptr<CShellMenu>& g_exitMenu;
extern std::unique_ptr<CShellMenu>& g_gamePanel;
extern std::unique_ptr<CShellMenu> (&g_hintMenus)[3];
extern std::unique_ptr<CShellMenu>& g_dnevnik;
extern std::unique_ptr<CShellMenu>& g_map;
extern std::unique_ptr<CShellMenu>& g_rolikInterfaceMenu;
extern std::unique_ptr<CShellMenu>& g_extrasMenu;
extern std::unique_ptr<CShellMenu>& g_playMenu;
extern std::unique_ptr<CShellMenu>& g_warningMenu;
extern std::unique_ptr<CShellMenu>& g_winMenu;
extern std::unique_ptr<CShellMenu>& g_wallpaperMenu;
extern std::unique_ptr<CShellVideoMenu>& g_videoMenu;
extern std::unique_ptr<CShellMenu>& g_allMorphMenu;

extern float& g_soundVolume;
extern float& g_musicVolume;
extern float& g_effectVolume;
extern float& g_gameSpeed;
extern int& g_soundLoadCount;

// The screen state machine.
extern EScreen& g_screen;
extern EScreen& g_nextScreen;
extern EScreen& g_pendingScreen;
extern EScreen& g_returnScreen;
extern EScreen& g_screenBeforeExit;
extern ECloseRequest& g_closeRequest;
extern int& g_exitDialogOpen;

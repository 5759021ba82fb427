#pragma once
// What the game controller calls of the story logic and of the menus. The logic and the menus implement
// these; the controller creates them through the registered factory, so that it runs with whichever of them
// the program contains (and with test doubles).

namespace kvrgame {
class CGameCore;
class CMouseCursor;
} // namespace kvrgame

// The story logic as the controller drives it.
class CShellLogic {
public:
    virtual ~CShellLogic() = default;
    // Loaders: 1 on success, 0 on failure (they log their own details).
    virtual int LoadSteps(const wchar_t* file) = 0;
    virtual int LoadLevels() = 0;
    virtual int LoadRegions() = 0;
    virtual int LoadMiniGames() = 0;
    virtual int LoadRoliki() = 0;
    virtual int LoadPredmets(const wchar_t* file) = 0;
    virtual int LoadHogPredmets(const wchar_t* file) = 0;
    virtual int LoadDialogs() = 0;
    virtual int LoadLogic(const wchar_t* file) = 0;
    // After a rebuilt display device; 0 on failure.
    virtual int ReInit() = 0;
    virtual void SaveProgress(int mode) = 0;
    virtual int Update(float dt, kvrgame::CMouseCursor* cursor) = 0;
    virtual int Render() = 0;
    // Starts or resumes play; 0 when it cannot.
    virtual int StartGame() = 0;
    virtual void ResumeFromMenu() = 0;
    virtual void ExitToMenu() = 0;
    virtual void UpdatePausedEpisode(float dt) = 0;
};

// A menu, panel or hint box as the controller drives it.
class CShellMenu {
public:
    virtual ~CShellMenu() = default;
    // Loads the object from its file; 1 on success, 0 on failure.
    virtual int LoadFromFile(const wchar_t* file) = 0;
    virtual long Update(float dt, kvrgame::CMouseCursor* cursor) = 0;
    virtual long Render() = 0;
    virtual int GetVisible() = 0;
    // Opens the dialog with its opening animation; the flag matters to the options (1: opened from the Esc
    // menu) and the extras (1: on the strategy guide).
    virtual void Show(int flag) = 0;
    // After a rebuilt display device; negative on failure.
    virtual long ReInit() = 0;
};

class CShellMainMenu : public CShellMenu {
public:
    // The background scene and the passage from the loading screen; 0 once the passage is over.
    virtual int UpdateBackground(float dt, kvrgame::CMouseCursor* cursor) = 0;
    virtual void Refresh() = 0;
    virtual void StartIntro() = 0;
    virtual void ShowGreeting() = 0;
};

class CShellOptionsMenu : public CShellMenu {
public:
    virtual void RefreshModeChecks() = 0;
    // The options offer the first this many entries of the display-mode list.
    virtual int GetModeLabelCount() = 0;
    virtual void SetSelectedMode(int index) = 0;
};

class CShellVideoMenu : public CShellMenu {
public:
    // Resumes a video paused behind the exit dialog.
    virtual void ResumeVideo() = 0;
};

// The interface objects, in the order the controller loads them.
enum EShellMenu {
    MENU_MAIN,
    MENU_USER,
    MENU_USER_NAME,
    MENU_USER_DELETE,
    MENU_USER_EXIST,
    MENU_USER_NAME_MNOGO,
    MENU_OPTIONS,
    MENU_SAVE_OPTIONS,
    MENU_SELECT_DIFFICULTY,
    MENU_ESC,
    MENU_CREDITS,
    MENU_EXIT,
    MENU_GAME_PANEL,
    MENU_HINT_1,
    MENU_HINT_2,
    MENU_HINT_3,
    MENU_DNEVNIK,
    MENU_MAP,
    MENU_ROLIK_INTERFACE,
    MENU_EXTRAS,
    MENU_PLAY,
    MENU_WARNING,
    MENU_WIN,
    MENU_WALLPAPER,
    MENU_VIDEO,
    MENU_ALL_MORPH,
    MENU_COUNT
};

// Creates the logic and the interface objects (with the core, no parent). Null: the object is not there.
class CShellFactory {
public:
    virtual ~CShellFactory() = default;
    virtual CShellLogic* CreateLogic(kvrgame::CGameCore* core) = 0;
    // MENU_MAIN answers a CShellMainMenu, MENU_OPTIONS a CShellOptionsMenu, MENU_VIDEO a CShellVideoMenu.
    virtual CShellMenu* CreateMenu(EShellMenu which, kvrgame::CGameCore* core) = 0;
};

/*
 * Runs the game as a screen state machine over the globals of the context. Init takes the core's
 * subsystems, Start loads the data, then Update and Render work in turn: Update asks for a screen
 * through g_nextScreen, while Render draws g_screen and ends with SwitchScreen, which leaves the
 * old screen and enters the new one. Display changes go out as g_deviceRequest and come back as
 * g_deviceResult, with g_pendingDevParams holding the mode on trial. Volumes, the player's name
 * and the video mode go to the ini file, the player's record to the profile manager.
 */
#include "Game.h"

#include <charconv>
#include <cstdio>
#include <cwchar>
#include <memory>
#include <string>

#include "AppConfig.h"
#include "GameContext.h"
#include "GameApp.h"
#include "GameFactory.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/InputSystem.h"
#include "KVRCore/RenderSystem.h"
#include "KVRCore/Text.h"
#include "KVRCore/WindowSystem.h"
#include "KVRGame/Camera.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/GameLight.h"
#include "KVRGame/GameSoundSystem.h"
#include "KVRGame/MouseCursor.h"
#include "KVRGame/ParticleEmiterStateManager.h"
#include "LoadProgress.h"
#include "Platform/Ini.h"
#include "Platform/Platform.h"
#include "Profiles/PlayerProfile.h"
#include "Profiles/ProfileManager.h"
#include "Volumes.h"
#include "WinMain.h"

namespace {
bool Empty(const wchar_t* path) {
    return !path || !*path;
}
} // namespace

// Builds the path in out, which must hold kIniPathUnits characters, and returns out. It stays
// empty when the folder or the file name is unknown or the path does not fit; the ini helpers
// below take an empty path to mean that there is no settings file.
wchar_t* CGame::GetIniPath(wchar_t* out) {
    if (!out) return out;
    out[0] = 0;
    if (g_userDataDir.empty() || g_iniName.empty()) return out;
    std::wstring path = kvrcore::FormatW(L"%s\\%s", g_userDataDir.c_str(), g_iniName.c_str());
    // A cut path would name another file; better no settings for this run than a file somewhere else.
    if (path.size() >= kIniPathUnits) {
        KVR_LOG_ERROR(L"Settings file path is too long: %s", path.c_str());
        return out;
    }
    // The length check above leaves room for the terminating null that the + 1 copies.
    std::wmemcpy(out, path.c_str(), path.size() + 1);
    if (!kvrplatform::PathExists(path)) {
        // Append mode creates the file if needed and would leave existing contents alone.
        if (std::FILE* f = std::fopen(kvrplatform::ResolveCase(path).c_str(), "ab")) std::fclose(f);
    }
    return out;
}

int CGame::ReadIniInt(const wchar_t* path, const wchar_t* section, const wchar_t* key, int def) {
    // Without a path the result is 0, not def; def covers a missing key.
    if (Empty(path)) return 0;
    return kvrplatform::GetPrivateProfileIntW(section, key, def, path);
}

float CGame::ReadIniFloat(const wchar_t* path, const wchar_t* section, const wchar_t* key, float def) {
    if (Empty(path)) return 0.0f;
    wchar_t text[260];
    kvrplatform::GetPrivateProfileStringW(section, key, L"", text, 260, path);
    // The empty default above marks a missing key, so a key stored with an empty value gives def
    // as well.
    if (!text[0]) return def;
    return static_cast<float>(kvrcore::WToF(text));
}

void CGame::ReadIniString(const wchar_t* path, const wchar_t* section, const wchar_t* key, wchar_t* out,
                          const wchar_t* def) {
    // Without a path, out keeps its contents, so callers should set it beforehand. Otherwise it
    // must have room for kIniStringUnits characters.
    if (Empty(path) || !out) return;
    wchar_t text[kIniStringUnits];
    kvrplatform::GetPrivateProfileStringW(section, key, def, text, kIniStringUnits, path);
    std::wmemcpy(out, text, std::wcslen(text) + 1);
}

int CGame::WriteIniInt(const wchar_t* path, const wchar_t* section, const wchar_t* key, int value) {
    if (Empty(path)) return 0;
    return kvrplatform::WritePrivateProfileStringW(section, key, kvrcore::IToW(value).c_str(), path);
}

std::wstring CGame::IniFloatText(float value) {
    // "%f" of the value promoted to double, independent of the process locale.
    char buf[64];
    // Six decimals, so 0.5 becomes "0.500000". The largest float has 39 digits before the point;
    // with sign, point and decimals that makes 47 characters, which fit the buffer.
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value), std::chars_format::fixed, 6);
    return std::wstring(buf, r.ec == std::errc() ? r.ptr : buf);
}

int CGame::WriteIniFloat(const wchar_t* path, const wchar_t* section, const wchar_t* key, float value) {
    if (Empty(path)) return 0;
    return kvrplatform::WritePrivateProfileStringW(section, key, IniFloatText(value).c_str(), path);
}

// Writes several keys in one call, so that settings which belong together, such as those of
// WriteVideoKeys, are handed over as a group.
int CGame::WriteIniValues(const wchar_t* path, const std::vector<kvrplatform::SIniValue>& values) {
    if (Empty(path)) return 0;
    return kvrplatform::WritePrivateProfileStringsW(values, path);
}

int CGame::WriteIniString(const wchar_t* path, const wchar_t* section, const wchar_t* key,
                          const wchar_t* text) {
    if (Empty(path)) return 0;
    return kvrplatform::WritePrivateProfileStringW(section, key, text, path);
}

namespace {
CShellFactory* s_factory = nullptr;

const wchar_t kSectionGame[] = L"Game";
const wchar_t kSectionVideo[] = L"Video";
const wchar_t* const kMenuSounds[] = {L"Music_Menu",        L"AS_Groza_L",        L"AS_Groza_R",
                                      L"AS_Veter_vnutri_L", L"AS_Veter_vnutri_R", L"AS_Televizor"};

// Moves the loading screen on by one step. It does nothing without a progress object, so the
// loading code can call it freely.
void LoadingStep() {
    if (g_loadProgress) g_loadProgress->Update(0);
}

void StorePlayer() {
    if (g_profileManager) g_profileManager->SaveUser(g_profile);
}

// Copies the device's current mode into the player's record in memory. Callers that change
// g_devParams must do so first, and StorePlayer must follow for the record to be saved. The
// refresh rate is not part of the record.
void PlayerTakesDevice() {
    g_profile.videoWidth = g_devParams.Width;
    g_profile.videoHeight = g_devParams.Height;
    g_profile.videoFullScreen = g_devParams.FullScreen;
    g_profile.videoWide = g_devParams.Wide;
}

// Saves the mode from g_devParams, not from g_pendingDevParams, so a mode on trial must be adopted
// before this call.
void WriteVideoKeys() {
    wchar_t path[CGame::kIniPathUnits];
    CGame::GetIniPath(path);
    CGame::WriteIniValues(path, {{kSectionVideo, L"FullScreen", kvrcore::IToW(g_devParams.FullScreen)},
                                 {kSectionVideo, L"Width", kvrcore::IToW(g_devParams.Width)},
                                 {kSectionVideo, L"Height", kvrcore::IToW(g_devParams.Height)},
                                 {kSectionVideo, L"RefreshRate", kvrcore::IToW(g_devParams.RefreshRate)},
                                 {kSectionVideo, L"Wide", kvrcore::IToW(g_devParams.Wide)}});
}

void SetChannelVolumes() {
    ApplyVolumes();
}

// Screens drawn over the main menu's background.
bool IsMenuBackgroundScreen(EScreen screen) {
    switch (screen) {
    case SCREEN_MAIN_MENU:
    case SCREEN_USER_LIST:
    case SCREEN_NAME_NEW:
    case SCREEN_NAME_PLAY:
    case SCREEN_DELETE_USER:
    case SCREEN_NAME_EXISTS:
    case SCREEN_NAME_FIRST:
        return true;
    case SCREEN_OPTIONS:
    case SCREEN_CREDITS:
        // Options and credits can be opened from two places, and g_returnScreen tells which: from
        // the main menu they lie over its background, from the escape menu over the game.
        return g_returnScreen == SCREEN_MAIN_MENU;
    default:
        return false;
    }
}

// Screens over the paused game.
bool IsOverGame(EScreen screen) {
    // SCREEN_GAME itself counts too, so that SaveOnExit keeps the progress when the player quits
    // straight from the game.
    return screen == SCREEN_GAME || screen == SCREEN_ESC_MENU ||
           ((screen == SCREEN_OPTIONS || screen == SCREEN_CREDITS) && g_returnScreen == SCREEN_ESC_MENU);
}

// Gives 0 when there is no main menu, which UpdateScreen reads as the end of the menu's opening
// passage, so that passage cannot hang.
int UpdateBackground(float t) {
    return g_mainMenu ? g_mainMenu->UpdateBackground(t, g_mouseCursor.get()) : 0;
}

// This and the two helpers below are templates because some owners in the context hold a derived
// type. They accept an empty owner, as found before the interface has been loaded.
template <class M> void UpdateMenu(const std::unique_ptr<M>& menu, float t) {
    if (menu) menu->Update(t, g_mouseCursor.get());
}

template <class M> void RenderMenu(const std::unique_ptr<M>& menu) {
    if (menu) menu->Render();
}

template <class M> void ShowMenu(const std::unique_ptr<M>& menu, int flag = 0) {
    if (menu) menu->Show(flag);
}

// What lies behind the options, credits, keep-mode and display-mode screens.
void RenderBehind() {
    if (g_returnScreen == SCREEN_ESC_MENU) {
        if (g_logic) g_logic->Render();
    } else if (g_returnScreen == SCREEN_MAIN_MENU) {
        RenderMenu(g_mainMenu);
    }
}

struct SInterfaceEntry {
    EShellMenu which;
    const wchar_t* file;
    const wchar_t* message;
};

// LoadInterface walks the table by index, so the order of rows is the loading order and decides
// which rows make a progress step. A row left out would leave an entry with a null file at the
// end. The three hint menus are separate objects read from one file.
const SInterfaceEntry kInterface[MENU_COUNT] = {
    {MENU_MAIN, L"Data\\Interface\\MainMenu.xml", L"Load main menu."},
    {MENU_USER, L"Data\\Interface\\UserMenu.xml", L"Load user menu."},
    {MENU_USER_NAME, L"Data\\Interface\\UserNameMenu.xml", L"Load user name menu."},
    {MENU_USER_DELETE, L"Data\\Interface\\UserDeleteMenu.xml", L"Load user delete menu."},
    {MENU_USER_EXIST, L"Data\\Interface\\UserExistMenu.xml", L"Load user exist menu."},
    {MENU_USER_NAME_MNOGO, L"Data\\Interface\\UserNameMenuMnogo.xml", L"Load user name mnogo menu."},
    {MENU_OPTIONS, L"Data\\Interface\\OptionsMenu.xml", L"Load options menu."},
    {MENU_SAVE_OPTIONS, L"Data\\Interface\\SaveOptionsMenu.xml", L"Load save options menu."},
    {MENU_SELECT_DIFFICULTY, L"Data\\Interface\\SelectDifficultyMenu.xml", L"Load select difficulty menu."},
    {MENU_ESC, L"Data\\Interface\\EscMenu_KE.xml", L"Load esc menu."},
    {MENU_CREDITS, L"Data\\Interface\\CreditsMenu.xml", L"Load credits menu."},
    {MENU_EXIT, L"Data\\Interface\\ExitMenu.xml", L"Load exit menu."},
    {MENU_GAME_PANEL, L"Data\\Interface\\GamePanel.xml", L"Load game panel."},
    {MENU_HINT_1, L"Data\\Interface\\HintMenu.xml", L"Load hint menu"},
    {MENU_HINT_2, L"Data\\Interface\\HintMenu.xml", L"Load hint menu"},
    {MENU_HINT_3, L"Data\\Interface\\HintMenu.xml", L"Load hint menu"},
    {MENU_DNEVNIK, L"Data\\Interface\\Dnevnik.xml", L"Load Dnevnik menu"},
    {MENU_MAP, L"Data\\Interface\\Map.xml", L"Load Map menu"},
    {MENU_ROLIK_INTERFACE, L"Data\\Interface\\RolikInterfaceMenu.xml", L"Load RolikInterfaceMenu"},
    {MENU_EXTRAS, L"Data\\Interface\\ExtrasMenu.xml", L"Load Extras menu"},
    {MENU_PLAY, L"Data\\Interface\\PlayMenu.xml", L"Load PlayMenu"},
    {MENU_WARNING, L"Data\\Interface\\WarningMenu.xml", L"Load WarningMenu"},
    {MENU_WIN, L"Data\\Interface\\WinMenu.xml", L"Load WinMenu"},
    {MENU_WALLPAPER, L"Data\\Interface\\WallpaperOkMenu.xml", L"Load WallpaperMenu"},
    {MENU_VIDEO, L"Data\\Interface\\VideoMenu.xml", L"Load VideoMenu"},
    {MENU_ALL_MORPH, L"Data\\Interface\\AllMorphMenu.xml", L"Load AllMorphMenu"},
};
// Objects after which a loading step is made (the first nineteen).
constexpr int kInterfaceSteps = 19;

// Hands a created interface object to its owner in the context; false (and the object deleted) when it is
// not of the kind that member needs.
template <class M> bool StoreAs(std::unique_ptr<M>& owner, std::unique_ptr<CShellMenu>& menu) {
    // The type is checked before ownership moves. On success menu lets go of the object before
    // owner takes it, so there is one owner at a time, and whatever owner held before is deleted.
    M* typed = dynamic_cast<M*>(menu.get());
    if (!typed) {
        menu.reset();
        return false;
    }
    menu.release();
    owner.reset(typed);
    return true;
}

// Maps a kind to its member of the context when that member holds a plain CShellMenu. The main,
// options and video menus are kept under their own types, so they give null here and are handled
// in StoreMenu. A new kind needs a case in one of the two.
std::unique_ptr<CShellMenu>* PlainOwner(EShellMenu which) {
    switch (which) {
    case MENU_USER:
        return &g_userMenu;
    case MENU_USER_NAME:
        return &g_userNameMenu;
    case MENU_USER_DELETE:
        return &g_userDeleteMenu;
    case MENU_USER_EXIST:
        return &g_userExistMenu;
    case MENU_USER_NAME_MNOGO:
        return &g_userNameMenuMnogo;
    case MENU_SAVE_OPTIONS:
        return &g_saveOptionsMenu;
    case MENU_SELECT_DIFFICULTY:
        return &g_selectDifficultyMenu;
    case MENU_ESC:
        return &g_escMenu;
    case MENU_CREDITS:
        return &g_creditsMenu;
    case MENU_EXIT:
        return &g_exitMenu;
    case MENU_GAME_PANEL:
        return &g_gamePanel;
    case MENU_HINT_1:
        return &g_hintMenus[0];
    case MENU_HINT_2:
        return &g_hintMenus[1];
    case MENU_HINT_3:
        return &g_hintMenus[2];
    case MENU_DNEVNIK:
        return &g_dnevnik;
    case MENU_MAP:
        return &g_map;
    case MENU_ROLIK_INTERFACE:
        return &g_rolikInterfaceMenu;
    case MENU_EXTRAS:
        return &g_extrasMenu;
    case MENU_PLAY:
        return &g_playMenu;
    case MENU_WARNING:
        return &g_warningMenu;
    case MENU_WIN:
        return &g_winMenu;
    case MENU_WALLPAPER:
        return &g_wallpaperMenu;
    case MENU_ALL_MORPH:
        return &g_allMorphMenu;
    default:
        return nullptr;
    }
}

// Stores a created interface object in its member of the context; false when it is not of the kind the member
// needs (the object is then deleted).
bool StoreMenu(EShellMenu which, std::unique_ptr<CShellMenu>& menu) {
    // These three members need a derived type, so the object goes through the checked cast in
    // StoreAs.
    switch (which) {
    case MENU_MAIN:
        return StoreAs(g_mainMenu, menu);
    case MENU_OPTIONS:
        return StoreAs(g_optionsMenu, menu);
    case MENU_VIDEO:
        return StoreAs(g_videoMenu, menu);
    default:
        break;
    }
    std::unique_ptr<CShellMenu>* owner = PlainOwner(which);
    if (!owner) {
        menu.reset();
        return false;
    }
    *owner = std::move(menu);
    return true;
}
} // namespace

// ---- controller -------------------------------------------------------------------------------------------
void CGame::KeepPendingDevice() {
    // This assignment comes first because the calls after it copy from g_devParams: into the
    // player's record, then to the profile and the ini file. Until then g_devParams still holds
    // the previous mode, which is what a revert goes back to.
    g_devParams = g_pendingDevParams;
    PlayerTakesDevice();
    StorePlayer();
    WriteVideoKeys();
}

void CGame::SetFactory(CShellFactory* factory) {
    // The factory is not deleted here, so the caller keeps it alive for as long as it is set. Null
    // brings back the built-in one. Set it before Start, which creates the logic and the menus
    // through it.
    s_factory = factory;
}

CShellFactory* CGame::GetFactory() {
    // Created on the first call and shared by all later ones.
    static CGameFactory programFactory;
    return s_factory ? s_factory : &programFactory;
}

CGame::CGame() {
    ClearGlobals();
    // ClearGlobals does not cover the file system pointer, so the constructor clears it
    // separately.
    g_fileSystem = nullptr;
}

CGame::~CGame() {
    // What the controller made must not outlive the core it was made with, Release or not.
    g_gameContext.ReleaseGameObjects();
    ClearGlobals();
}

// Drops the borrowed pointers to the core's subsystems. Nothing is deleted, since Init merely took
// them from the core.
void CGame::ClearGlobals() {
    g_gameCore = nullptr;
    g_windowSystem = nullptr;
    g_inputSystem = nullptr;
    g_renderSystem = nullptr;
    g_soundSystem = nullptr;
    g_animationManager = nullptr;
    g_textManager = nullptr;
    g_videoPlayer = nullptr;
    g_particleStates = nullptr;
}

// Chooses the current player: the name stored in the ini file, else the first user of the list,
// else none. An empty g_profile.name means no player, and the first menu then asks for a name. It
// runs in Init and again at the end of loading, when the main menu exists to show the greeting.
void CGame::SelectPlayer() {
    if (!g_profileManager || g_profileManager->GetCount() == 0) {
        g_profile.name.clear();
    } else {
        wchar_t path[kIniPathUnits];
        GetIniPath(path);
        // Cleared first, because ReadIniString leaves the buffer alone when there is no settings
        // file.
        wchar_t name[kIniStringUnits] = {0};
        ReadIniString(path, kSectionGame, L"PlayerName", name, L"");
        bool found = g_profileManager->FindUser(name, g_profile) >= 0;
        if (!found) found = g_profileManager->SelectUser(0, g_profile) != 0;
        // The name is written back so that a fallback to the first user is also what the next
        // start finds.
        if (found)
            WriteIniString(path, kSectionGame, L"PlayerName", g_profile.name.c_str());
        else
            g_profile.name.clear();
    }
    if (g_mainMenu) g_mainMenu->ShowGreeting();
}

void CGame::SetupCamera() {
    if (!g_camera) return;
    g_camera->SetProjectionType(0);
    g_camera->SetFovX(1024.0f);
    g_camera->SetFovY(768.0f);
    g_camera->SetWideKoef(g_renderSystem ? g_renderSystem->GetWideKoef() : 1.0f);
    g_camera->SetFar(1110.0f);
    g_camera->SetNear(0.1f);
    // The camera looks straight down from a height of 1010. With the far plane at 1110 the view
    // reaches down to 1010 - 1110 = -100. The up vector is the z axis, because it must not be
    // parallel to the view direction.
    g_camera->SetPosition3D({0.0f, 1010.0f, 0.0f});
    g_camera->SetDirection3D({0.0f, -1.0f, 0.0f});
    g_camera->SetUp3D({0.0f, 0.0f, 1.0f});
    // The matrices are passed on only after Update, so that they come from the values set above.
    g_camera->Update(0.0f, nullptr);
    if (g_renderSystem) {
        g_renderSystem->SetTransform(2, g_camera->GetViewMatrix());
        g_renderSystem->SetTransform(3, g_camera->GetProjectionMatrix(1));
    }
}

int CGame::Init(kvrgame::CGameCore* core) {
    // Cleared before the first possible failure, so that a Release after a failed Init finds no
    // player to save.
    g_profile.name.clear();
    g_gameCore = core;
    if (!core) {
        KVR_LOG_ERROR(L"Null core.");
        return 0;
    }
    // The subsystems may be missing, and the later code tests the ones it uses. They are copied
    // before the camera is set up, because SetupCamera reads g_renderSystem.
    g_windowSystem = core->GetWindow();
    g_inputSystem = core->GetInput();
    g_renderSystem = core->GetRender();
    g_soundSystem = core->GetSound();
    g_animationManager = core->GetAnimModelManager();
    g_textManager = core->GetTextManager();
    g_videoPlayer = core->GetVideoPlayer();
    g_particleStates = core->GetParticleStateManager();
    g_fileSystem = core->GetFileSystem();

    g_camera = std::make_unique<kvrgame::CCamera>(core);
    SetupCamera();
    if (g_renderSystem) g_renderSystem->Set2DOrthoInfo(1024, 768);

    g_gameLight = std::make_unique<kvrgame::CGameLight>(core);
    g_gameLight->Init(L"Light");
    g_gameLight->SetType(3);
    g_gameLight->SetDiffuse(1, 1, 1, 1);
    g_gameLight->SetAmbient(0, 0, 0, 1);
    g_gameLight->SetSpecular(1, 1, 1, 1);
    g_gameLight->SetDirection({0.0f, -1.0f, 0.0f});
    g_gameLight->SetRange(1000.0f);
    g_gameLight->SetAttenuation0(1.0f);
    g_gameLight->SetAttenuation1(0.0f);
    g_gameLight->SetAttenuation2(0.0f);
    g_gameLight->Enable(true);

    if (g_renderSystem) {
        g_renderSystem->SetTransform(2, g_camera->GetViewMatrix());
        g_renderSystem->SetTransform(3, g_camera->GetProjectionMatrix(1));
        g_renderSystem->SetTransform(256, kvrmath::Mat4<float>::Identity());
        g_renderSystem->SetRenderState(139, 0xFEFEFEFE);
    }

    g_mouseCursor = std::make_unique<kvrgame::CMouseCursor>(core);
    if (g_mouseCursor->Load(L"Data\\Cursors\\Cursors.xml") < 0) {
        KVR_LOG_ERROR(L"Load info for mouse cursor.");
        return 0;
    }
    // Starts the cursor in the middle of the render area, at 512, 384 for 1024 by 768.
    if (g_renderSystem)
        g_mouseCursor->SetPosition(static_cast<float>(g_renderSystem->GetWidth()) / 2.0f,
                                   static_cast<float>(g_renderSystem->GetHeight()) / 2.0f, 1);

    g_profileManager = std::make_unique<CProfileManager>();
    g_profileManager->Load();
    SelectPlayer();

    LoadingStep();
    // Both are set to the same screen, so SwitchScreen has nothing to do until loading is over.
    g_screen = g_nextScreen = SCREEN_LOADING;
    return 1;
}

int CGame::LoadSounds() {
    // OnSoundLoaded is passed as the callback, which keeps the loading screen moving during this
    // step.
    if (!g_soundSystem ||
        g_soundSystem->LoadSounds(L"DataLoc\\Sounds\\Sounds.xml", &CGame::OnSoundLoaded) == 0) {
        KVR_LOG_ERROR(L"Load games sound.");
        return 0;
    }
    return 1;
}

void CGame::OnSoundLoaded() {
    // With the count at 0, the first call merely raises it to 1 and makes no step. Later calls
    // find it positive, move the progress on and ask for the music.
    if (g_soundLoadCount <= 0) {
        ++g_soundLoadCount;
        return;
    }
    if (g_loadProgress) {
        g_loadProgress->Update(0);
        g_loadProgress->RequestMusic();
    }
    g_soundLoadCount = 1;
}

int CGame::LoadEmitters() {
    // A missing particle manager is not an error; only a file that fails to load stops the start.
    if (g_particleStates && g_particleStates->Load(L"Data\\Particles\\Emiters.xml") == 0) {
        KVR_LOG_ERROR(L"Load particle emiter info from file");
        return 0;
    }
    return 1;
}

// Creates, stores and reads the menus in table order and stops at the first failure. Each object
// is stored before its file is read, so one that fails to load stays in the context until the game
// objects are released.
int CGame::LoadInterface() {
    for (int i = 0; i < MENU_COUNT; ++i) {
        const SInterfaceEntry& e = kInterface[i];
        std::unique_ptr<CShellMenu> created(GetFactory()->CreateMenu(e.which, g_gameCore));
        // Kept for the load below, because StoreMenu empties created. After a refusal the object
        // is deleted and this pointer must not be used.
        CShellMenu* menu = created.get();
        if (!menu) {
            KVR_LOG_ERROR(L"The interface object of %s is not part of this program.", e.file);
            KVR_LOG_ERROR(L"%s", e.message);
            return 0;
        }
        if (!StoreMenu(e.which, created)) {
            KVR_LOG_ERROR(L"The interface object of %s is of the wrong kind.", e.file);
            KVR_LOG_ERROR(L"%s", e.message);
            return 0;
        }
        if (!menu->LoadFromFile(e.file)) {
            KVR_LOG_ERROR(L"%s", e.message);
            return 0;
        }
        // The main menu is the first row, so the greeting is set while the other menus are still
        // to come.
        if (e.which == MENU_MAIN) g_mainMenu->ShowGreeting();
        // Rows 0 to 18 make a step, the last of them being MENU_ROLIK_INTERFACE.
        if (i < kInterfaceSteps) LoadingStep();
    }
    return 1;
}

int CGame::Start() {
    if (LoadGameData()) return 1;
    // Loading stopped: the steps taken so far are what the next start of this program will go through.
    if (g_loadProgress) g_loadProgress->Finish();
    return 0;
}

// Loads in a fixed order: volumes, sounds, particles, the logic's tables, the menus and finally
// the story itself. The first failure ends it with 0. The steps made here come to 30: two for
// sounds and particles, seven for the logic's tables, nineteen in LoadInterface and two at the
// end. OnSoundLoaded adds its own.
int CGame::LoadGameData() {
    if (g_mouseCursor) g_mouseCursor->SetVisible(1);

    wchar_t path[kIniPathUnits];
    GetIniPath(path);
    g_soundVolume = ReadIniFloat(path, kSectionGame, L"SoundVolume", 1.0f);
    g_musicVolume = ReadIniFloat(path, kSectionGame, L"MusikVolume", 1.0f);
    g_effectVolume = ReadIniFloat(path, kSectionGame, L"EffectVolume", 1.0f);
    SetChannelVolumes();
    if (g_soundSystem) g_soundSystem->SetChannelVolume(3, 1.0f);

    // May be null when the factory has no logic; the first turn of the loop below then reports it
    // and stops.
    g_logic.reset(GetFactory()->CreateLogic(g_gameCore));

    if (!LoadSounds()) {
        KVR_LOG_ERROR(L"Load sound !!!");
        return 0;
    }
    LoadingStep();
    if (!LoadEmitters()) {
        KVR_LOG_ERROR(L"Load particles info");
        return 0;
    }
    LoadingStep();

    struct SLogicStep {
        int (*run)(CShellLogic&);
        const wchar_t* message;
        bool step;
    };
    // The lambdas capture nothing, so they convert to plain function pointers. The last entry
    // makes no step of its own.
    static const SLogicStep kLogicSteps[] = {
        {[](CShellLogic& l) { return l.LoadSteps(L"Data\\Logic\\Steps.xml"); }, L"load steps!!!", true},
        {[](CShellLogic& l) { return l.LoadLevels(); }, L"load levels !!!", true},
        {[](CShellLogic& l) { return l.LoadRegions(); }, L"load regions !!!", true},
        {[](CShellLogic& l) { return l.LoadMiniGames(); }, L"load mini games !!!", true},
        {[](CShellLogic& l) { return l.LoadRoliki(); }, L"load roliki !!!", true},
        {[](CShellLogic& l) { return l.LoadPredmets(L"Data\\Logic\\predmets.xml"); }, L"load predmets !!!",
         true},
        {[](CShellLogic& l) { return l.LoadHogPredmets(L"Data\\Logic\\hog_predmets.xml"); },
         L"load hog_predmets !!!", true},
        {[](CShellLogic& l) { return l.LoadDialogs(); }, L"load dialogs personag!!!", false},
    };
    for (const SLogicStep& s : kLogicSteps) {
        if (!g_logic) {
            KVR_LOG_ERROR(L"The story logic is not part of this program.");
            KVR_LOG_ERROR(L"%s", s.message);
            return 0;
        }
        if (!s.run(*g_logic)) {
            KVR_LOG_ERROR(L"%s", s.message);
            return 0;
        }
        if (s.step) LoadingStep();
    }
    if (!LoadInterface()) {
        KVR_LOG_ERROR(L"Load interface !!!");
        return 0;
    }
    LoadingStep();
    // g_logic cannot be null here, as the loop above returns in that case. This comes after
    // LoadInterface, so the menus exist when the story is read.
    if (!g_logic->LoadLogic(L"Data\\Logic\\logic.xml")) {
        KVR_LOG_ERROR(L"load sadanies!!!");
        return 0;
    }
    LoadingStep();

    SelectPlayer();
    // The loading screen stays up. RenderScreen moves on to the menu passage once the progress
    // object reports that it is done.
    g_screen = g_nextScreen = SCREEN_LOADING;
    if (g_loadProgress) {
        g_loadProgress->Finish();
        g_loadProgress->Update(0);
    }
    return 1;
}

// Called after the display has been rebuilt, so that the logic and the menus can restore what they
// need. A failure is only logged and the others still get their turn; the result is always 1. The
// logic signals failure with 0, the menus with a negative value.
int CGame::ReInit() {
    if (g_logic && !g_logic->ReInit()) KVR_LOG_ERROR(L"Logic ReInit.");
    const std::pair<CShellMenu*, const wchar_t*> menus[] = {
        {g_gamePanel.get(), L"GamePanel ReInit"},
        {g_mainMenu.get(), L"MainMenu ReInit."},
        {g_userMenu.get(), L"UserMenu ReInit."},
        {g_userNameMenu.get(), L"UserNameMenu ReInit."},
        {g_userDeleteMenu.get(), L"UserDeleteMenu ReInit."},
        {g_userExistMenu.get(), L"UserExistMenu ReInit."},
        {g_userNameMenuMnogo.get(), L"UserNameMenuMnogo ReInit."},
        {g_optionsMenu.get(), L"OptionsMenu ReInit."},
        {g_saveOptionsMenu.get(), L"SaveOptionsMenu ReInit."},
        {g_selectDifficultyMenu.get(), L"SelectDifficultyMenu ReInit."},
        {g_escMenu.get(), L"EscMenu ReInit."},
        {g_creditsMenu.get(), L"CreditsMenu ReInit."},
        {g_exitMenu.get(), L"ExitMenu ReInit."},
        {g_hintMenus[0].get(), L"HintMenu ReInit."},
        {g_hintMenus[1].get(), L"HintMenu ReInit."},
        {g_hintMenus[2].get(), L"HintMenu ReInit."},
        {g_dnevnik.get(), L"Dnevnik ReInit."},
        {g_map.get(), L"Map ReInit."},
        {g_rolikInterfaceMenu.get(), L"RolikInterfaceMenu ReInit."},
        {g_extrasMenu.get(), L"ExtrasMenu ReInit."},
        {g_playMenu.get(), L"PlayMenu ReInit."},
        {g_warningMenu.get(), L"WarningMenu ReInit."},
        {g_winMenu.get(), L"WinMenu ReInit."},
        {g_wallpaperMenu.get(), L"WallpaperMenu ReInit."},
        {g_videoMenu.get(), L"VideoMenu ReInit."},
        {g_allMorphMenu.get(), L"AllMorphMenu ReInit."},
    };
    for (const auto& [menu, message] : menus)
        if (menu && menu->ReInit() < 0) KVR_LOG_ERROR(L"%s", message);
    return 1;
}

// Sets up the camera again, and brings the mode check marks up to date when the options screen is
// the one showing.
void CGame::Resume() {
    SetupCamera();
    if (g_screen == SCREEN_OPTIONS && g_optionsMenu) g_optionsMenu->RefreshModeChecks();
}

// Shuts down in a fixed order: the player's progress is saved while the logic still exists, then
// the game objects are released, and the ini values are written last from globals that outlive
// them.
int CGame::Release() {
    if (g_profileManager && !g_profile.name.empty()) {
        bool overGame = g_screen == SCREEN_GAME || g_screen == SCREEN_ESC_MENU ||
                        (g_screen == SCREEN_OPTIONS && g_returnScreen == SCREEN_ESC_MENU);
        if (overGame && g_logic) g_logic->SaveProgress(0);
        g_profileManager->SaveUser(g_profile);
    }

    g_gameContext.ReleaseGameObjects();

    wchar_t path[kIniPathUnits];
    GetIniPath(path);
    WriteIniValues(path, {{kSectionGame, L"SoundVolume", IniFloatText(g_soundVolume)},
                          {kSectionGame, L"MusikVolume", IniFloatText(g_musicVolume)},
                          {kSectionGame, L"EffectVolume", IniFloatText(g_effectVolume)},
                          {kSectionGame, L"PlayerName", g_profile.name}});
    return 1;
}

// ---- screen state machine
// -----------------------------------------------------------------------------------
void CGame::SaveOnExit() {
    // Whether progress is saved depends on g_screenBeforeExit, not on g_screen, so callers must
    // have set it before. Without a player nothing is saved.
    if (!g_profileManager || g_profile.name.empty()) return;
    if (IsOverGame(g_screenBeforeExit) && g_logic) g_logic->SaveProgress(0);
    g_profileManager->SaveUser(g_profile);
}

void CGame::RequestClose() {
    // Only leaves a note. The next Update acts on it, so the state does not change in the middle
    // of a frame.
    g_closeRequest = CLOSE_REQUEST_WINDOW;
}

void CGame::Pause() {
    // Carries out a screen change that is still waiting; when g_nextScreen equals g_screen nothing
    // happens.
    if (g_screen == SCREEN_GAME && g_logic) SwitchScreen();
}

void CGame::UpdateCheatKeys() {
    if (!g_config.IsCheatOn() || !g_inputSystem) return;
    // This key must be held for the speed keys below to count.
    if (!g_inputSystem->IsVKey(0x70, kvrcore::INPUT_HELD)) return;
    if (g_inputSystem->IsKey(201, kvrcore::INPUT_PRESSED)) g_gameSpeed += 0.33f;
    if (g_inputSystem->IsKey(209, kvrcore::INPUT_PRESSED)) {
        g_gameSpeed -= 0.33f;
        // The speed stops at 0, which freezes everything fed with the scaled time. From 1.0, three
        // presses leave about 0.01 and the fourth gives 0.
        if (g_gameSpeed < 0.0f) g_gameSpeed = 0.0f;
    }
    if (g_inputSystem->IsKey(199, kvrcore::INPUT_PRESSED)) g_gameSpeed = 1.0f;
}

// One frame of logic: cursor, close request, then either the exit dialog or the current screen.
// Returns 0 once the program should end. That comes after Render has switched to SCREEN_QUIT,
// since Update itself only asks for that screen.
int CGame::Update(float dt) {
    if (g_mouseCursor) {
        g_mouseCursor->SetWindowsCursor(g_profile.windowsCursor);
        g_mouseCursor->SetCursor(L"cur_def", 0);
        g_mouseCursor->SetVisible(1);
        g_mouseCursor->UpdatePosition();
    }
    // Cheat speed scales the time of menus, logic and cursor alike.
    float t = dt * g_gameSpeed;

    if (g_closeRequest != CLOSE_REQUEST_NONE) {
        // A request made while the dialog is open is ignored, and it is cleared below so that it
        // does not come back later.
        if (g_exitDialogOpen) {
            // dropped
        } else if (g_closeRequest == CLOSE_REQUEST_ASK) {
            g_exitDialogOpen = 1;
            ShowMenu(g_exitMenu);
            g_screenBeforeExit = g_screen;
        } else {
            // The close button saves what the screen shows now, not what it showed when the exit dialog was
            // last opened.
            g_screenBeforeExit = g_screen;
            g_nextScreen = SCREEN_QUIT;
            SaveOnExit();
        }
        g_closeRequest = CLOSE_REQUEST_NONE;
    }

    // While the dialog is open the screen behind it is not updated, apart from the menu background
    // or the paused episode.
    if (g_exitDialogOpen) {
        UpdateMenu(g_exitMenu, t);
        if (IsMenuBackgroundScreen(g_screen)) UpdateBackground(t);
        if (IsOverGame(g_screen) && g_logic) g_logic->UpdatePausedEpisode(t);
        // The exit menu's update has just closed the dialog. The game and the video go on from
        // where they stopped; if the player chose to quit, the state is saved for the screen noted
        // when the dialog opened.
        if (!g_exitDialogOpen) {
            if (g_screenBeforeExit == SCREEN_GAME && g_logic) g_logic->ResumeFromMenu();
            if (g_videoMenu && g_videoMenu->GetVisible() && g_nextScreen != SCREEN_QUIT)
                g_videoMenu->ResumeVideo();
            if (g_nextScreen == SCREEN_QUIT) SaveOnExit();
        }
    } else {
        UpdateCheatKeys();
        // The switch to the quit screen was made in the last Render, so nothing is left to update.
        if (g_screen == SCREEN_QUIT) return 0;
        UpdateScreen(t);
    }

    if (g_mouseCursor) g_mouseCursor->Update(t);
    return g_screen == SCREEN_QUIT ? 0 : 1;
}

void CGame::UpdateScreen(float t) {
    switch (g_screen) {
    case SCREEN_LOADING:
        if (g_loadProgress) g_loadProgress->IdleUpdate(t);
        break;
    case SCREEN_MENU_PASSAGE:
        // The loading screen is no longer shown, so its progress object can go.
        g_gameContext.ReleaseLoadProgress();
        // SCREEN_FIRST_CHOICE is never drawn: EnterScreen turns it into the name entry or the main
        // menu.
        if (UpdateBackground(t) == 0) g_nextScreen = SCREEN_FIRST_CHOICE;
        break;
    case SCREEN_MAIN_MENU:
        UpdateBackground(t);
        UpdateMenu(g_mainMenu, t);
        break;
    case SCREEN_OPTIONS:
        // Over the game the main menu's background is not visible, so it is not animated.
        if (g_returnScreen != SCREEN_ESC_MENU) UpdateBackground(t);
        UpdateMenu(g_optionsMenu, t);
        break;
    case SCREEN_CREDITS:
        if (g_returnScreen != SCREEN_ESC_MENU) UpdateBackground(t);
        UpdateMenu(g_creditsMenu, t);
        break;
    case SCREEN_USER_LIST:
        UpdateBackground(t);
        UpdateMenu(g_userMenu, t);
        break;
    case SCREEN_NAME_NEW:
    case SCREEN_NAME_PLAY:
    case SCREEN_NAME_FIRST:
        UpdateBackground(t);
        UpdateMenu(g_userNameMenu, t);
        break;
    case SCREEN_TOO_MANY_USERS:
        UpdateBackground(t);
        UpdateMenu(g_userNameMenuMnogo, t);
        break;
    case SCREEN_DELETE_USER:
        UpdateBackground(t);
        UpdateMenu(g_userDeleteMenu, t);
        break;
    case SCREEN_NAME_EXISTS:
        UpdateBackground(t);
        UpdateMenu(g_userExistMenu, t);
        break;
    case SCREEN_KEEP_MODE:
        UpdateBackground(t);
        UpdateMenu(g_saveOptionsMenu, t);
        break;
    case SCREEN_GAME:
        UpdateGameScreen(t);
        break;
    case SCREEN_ESC_MENU:
        UpdateMenu(g_escMenu, t);
        // The logic keeps running under the escape menu, after the menu has had its update.
        if (g_logic) g_logic->Update(t, g_mouseCursor.get());
        break;
    case SCREEN_MODE_REBUILDING:
    case SCREEN_WIDE_APPLYING:
    case SCREEN_MODE_REVERTING:
        UpdateDisplayScreen(t);
        break;
    default:
        break;
    }
}

// Visible menus take the frame from the logic, so a click meant for them does not reach the game
// as well.
void CGame::UpdateGameScreen(float t) {
    bool menuUpdated = false;
    if (g_selectDifficultyMenu && g_selectDifficultyMenu->GetVisible()) {
        g_selectDifficultyMenu->Update(t, g_mouseCursor.get());
        menuUpdated = true;
    }
    if (g_extrasMenu && g_extrasMenu->GetVisible()) {
        g_extrasMenu->Update(t, g_mouseCursor.get());
        menuUpdated = true;
        // The extras menu has closed itself in this update. The logic is resumed now but gets its
        // first update in the next frame, because menuUpdated is already set.
        if (!g_extrasMenu->GetVisible() && g_logic) g_logic->ResumeFromMenu();
    }
    if (g_allMorphMenu && g_allMorphMenu->GetVisible()) {
        g_allMorphMenu->Update(t, g_mouseCursor.get());
        // This menu takes the whole frame, whether or not another menu was updated before it.
        return;
    }
    if (!menuUpdated && g_logic) g_logic->Update(t, g_mouseCursor.get());
}

// Waits for the outcome of a device request and decides where to go. In the rebuilding state a
// result other than the three tested leaves the screen as it is, so the wait goes on with the next
// update.
void CGame::UpdateDisplayScreen(float) {
    switch (g_screen) {
    case SCREEN_MODE_REBUILDING:
        if (g_deviceResult == DEVICE_RESULT_FAILED) {
            // The new mode could not be set. The pending parameters go back to the current ones,
            // and this screen waits for the revert to be reported.
            g_pendingDevParams = g_devParams;
            g_deviceRequest = DEVICE_REQUEST_REVERT;
        } else if (g_deviceResult == DEVICE_RESULT_REVERTED) {
            ReInit();
            SetupCamera();
            g_nextScreen = g_returnScreen;
            // After a failure both hold the old mode, so the player's record and the ini file are
            // written with the mode that is really in use.
            g_devParams = g_pendingDevParams;
            PlayerTakesDevice();
            StorePlayer();
            WriteVideoKeys();
        } else if (g_deviceResult == DEVICE_RESULT_OK) {
            ReInit();
            SetupCamera();
            // The new mode works but is not adopted yet: g_devParams keeps the old one until the
            // player confirms, which is why nothing is saved here.
            g_nextScreen = SCREEN_KEEP_MODE;
        }
        break;
    case SCREEN_WIDE_APPLYING:
        // A change of the wide setting needs no ReInit and no confirmation; the camera is set up
        // anew and the parameters are adopted and saved at once.
        SetupCamera();
        g_nextScreen = g_returnScreen;
        g_devParams = g_pendingDevParams;
        PlayerTakesDevice();
        StorePlayer();
        WriteVideoKeys();
        break;
    case SCREEN_MODE_REVERTING:
        if (g_deviceResult == DEVICE_RESULT_REVERTED) {
            ReInit();
            SetupCamera();
            PlayerTakesDevice();
            StorePlayer();
            g_nextScreen = g_returnScreen;
        } else {
            // A result other than a finished revert leaves no usable mode to go back to, so the
            // game quits.
            g_nextScreen = SCREEN_QUIT;
        }
        break;
    default:
        break;
    }
}

// Draws from back to front: the screen, the exit dialog, the cursor. The screen change comes last,
// so the whole frame belongs to one screen and the next Update starts with the new one.
int CGame::Render() {
    if (g_renderSystem) {
        if (g_camera) {
            // Set again in each frame, so that it does not matter what other drawing has left in
            // these transforms.
            g_renderSystem->SetTransform(2, g_camera->GetViewMatrix());
            g_renderSystem->SetTransform(3, g_camera->GetProjectionMatrix(1));
        }
        g_renderSystem->SetZEnable(0);
    }
    RenderScreen();
    if (g_exitDialogOpen) RenderMenu(g_exitMenu);
    if (g_screen != SCREEN_LOADING && g_mouseCursor) {
        // With the system cursor in use only the hint is drawn, unless the cursor object is in its
        // own mode.
        if (g_profile.windowsCursor && !g_mouseCursor->GetOwnCursorMode())
            g_mouseCursor->RenderHint();
        else
            g_mouseCursor->Render();
    }
    // A change asked for under the open dialog waits until the dialog is closed.
    if (!g_exitDialogOpen) SwitchScreen();
    return 1;
}

void CGame::RenderScreen() {
    switch (g_screen) {
    case SCREEN_LOADING:
        if (g_loadProgress) {
            g_loadProgress->Update(1);
            // The loading state ends here and not in UpdateScreen, because the progress object is
            // drawn and advanced by this call.
            if (g_loadProgress->GetState() != 0) g_nextScreen = SCREEN_MENU_PASSAGE;
        }
        break;
    case SCREEN_MENU_PASSAGE:
    case SCREEN_MAIN_MENU:
        RenderMenu(g_mainMenu);
        break;
    case SCREEN_OPTIONS:
    case SCREEN_MODE_REBUILDING:
    case SCREEN_WIDE_APPLYING:
    case SCREEN_MODE_REVERTING:
        RenderBehind();
        RenderMenu(g_optionsMenu);
        break;
    case SCREEN_CREDITS:
        RenderBehind();
        RenderMenu(g_creditsMenu);
        break;
    case SCREEN_USER_LIST:
        RenderMenu(g_mainMenu);
        RenderMenu(g_userMenu);
        break;
    case SCREEN_NAME_NEW:
    case SCREEN_NAME_PLAY:
    case SCREEN_NAME_FIRST:
        RenderMenu(g_mainMenu);
        RenderMenu(g_userNameMenu);
        break;
    case SCREEN_TOO_MANY_USERS:
        RenderMenu(g_mainMenu);
        RenderMenu(g_userNameMenuMnogo);
        break;
    case SCREEN_DELETE_USER:
        RenderMenu(g_mainMenu);
        RenderMenu(g_userDeleteMenu);
        break;
    case SCREEN_NAME_EXISTS:
        RenderMenu(g_mainMenu);
        RenderMenu(g_userExistMenu);
        break;
    case SCREEN_KEEP_MODE:
        RenderBehind();
        RenderMenu(g_saveOptionsMenu);
        break;
    case SCREEN_GAME:
        if (g_logic) g_logic->Render();
        RenderMenu(g_selectDifficultyMenu);
        RenderMenu(g_extrasMenu);
        // This menu is drawn only while visible, and last, so it covers the two menus above.
        if (g_allMorphMenu && g_allMorphMenu->GetVisible()) g_allMorphMenu->Render();
        break;
    case SCREEN_ESC_MENU:
        if (g_logic) g_logic->Render();
        RenderMenu(g_escMenu);
        break;
    default:
        break;
    }
}

// LeaveScreen runs first and may replace g_nextScreen, which is read again for EnterScreen. That
// one may replace it too, so that passing states such as SCREEN_MODE_CHANGE never become g_screen.
// During both calls g_screen is still the old screen, and code in EnterScreen relies on it.
void CGame::SwitchScreen() {
    if (g_nextScreen == g_screen) return;
    LeaveScreen(g_screen);
    EnterScreen(g_nextScreen);
    g_screen = g_nextScreen;
}

void CGame::LeaveScreen(EScreen screen) {
    switch (screen) {
    case SCREEN_NAME_NEW:
    case SCREEN_NAME_PLAY:
    case SCREEN_NAME_FIRST:
        // After a name entry the player's record takes over the volumes and the display mode now
        // in use.
        g_profile.soundVolume = g_soundVolume;
        g_profile.musicVolume = g_musicVolume;
        g_profile.effectVolume = g_effectVolume;
        PlayerTakesDevice();
        StorePlayer();
        break;
    case SCREEN_USER_LIST: {
        // The opposite direction to the name screens: the chosen player's volumes become the
        // current ones, and the display follows if it differs.
        g_soundVolume = g_profile.soundVolume;
        g_musicVolume = g_profile.musicVolume;
        g_effectVolume = g_profile.effectVolume;
        SetChannelVolumes();
        const CPlayerProfile& p = g_profile;
        // With the size unchanged, the window setting is compared first. For example, a player
        // with full screen on a windowed device of the same size goes through a mode change, while
        // a difference in the wide setting alone takes the shorter way.
        if (p.videoWidth == g_devParams.Width && p.videoHeight == g_devParams.Height) {
            if (p.videoFullScreen != g_devParams.FullScreen) {
                g_pendingDevParams = g_devParams;
                g_pendingDevParams.FullScreen = p.videoFullScreen;
                g_returnScreen = SCREEN_MAIN_MENU;
                g_nextScreen = SCREEN_MODE_CHANGE;
            } else if (p.videoWide != g_devParams.Wide) {
                g_pendingDevParams = g_devParams;
                g_pendingDevParams.Wide = p.videoWide;
                g_returnScreen = SCREEN_MAIN_MENU;
                g_nextScreen = SCREEN_WIDE_CHANGE;
            }
            break;
        }
        int labels = g_optionsMenu ? g_optionsMenu->GetModeLabelCount() : 0;
        // Only modes that the options screen has a label for are tried, so that the selection can
        // be shown there.
        for (int i = 0; i < labels && i < g_displayModes.GetCount(); ++i) {
            const kvrcore::SDisplayMode* mode = g_displayModes.Get(i);
            if (mode->Width != p.videoWidth || mode->Height != p.videoHeight) continue;
            g_pendingDevParams = g_devParams;
            g_pendingDevParams.Width = p.videoWidth;
            g_pendingDevParams.Height = p.videoHeight;
            g_pendingDevParams.Wide = p.videoWide;
            g_pendingDevParams.FullScreen = p.videoFullScreen;
            // The last refresh rate of the list is taken; with an empty list the current one
            // stays.
            if (!mode->RefreshRates.empty()) g_pendingDevParams.RefreshRate = mode->RefreshRates.back();
            // The pointer is not null here: without an options menu labels is 0 and the loop does
            // not run.
            g_optionsMenu->SetSelectedMode(i);
            g_returnScreen = SCREEN_MAIN_MENU;
            g_nextScreen = SCREEN_MODE_CHANGE;
            return;
        }
        // None of the listed modes has the player's size, so the record takes the mode in use
        // instead.
        PlayerTakesDevice();
        StorePlayer();
        break;
    }
    default:
        break;
    }
}

void CGame::EnterScreen(EScreen screen) {
    switch (screen) {
    case SCREEN_MENU_PASSAGE:
        if (g_mainMenu) {
            g_mainMenu->Refresh();
            g_mainMenu->StartIntro();
            // A first update with 0 seconds puts the background in place before it is drawn.
            g_mainMenu->UpdateBackground(0.0f, nullptr);
        }
        break;
    case SCREEN_FIRST_CHOICE:
        if (g_profile.name.empty()) {
            g_nextScreen = SCREEN_NAME_FIRST;
        } else {
            PlayerTakesDevice();
            StorePlayer();
            g_nextScreen = SCREEN_MAIN_MENU;
        }
        // Nested call: g_screen is still the old screen, so the target chosen above is entered
        // properly with its own code. The outer call then assigns the same screen once more.
        SwitchScreen();
        break;
    case SCREEN_MAIN_MENU:
        // g_screen still names the screen being left, so this saves progress only when the player
        // comes out of the game.
        if ((g_screen == SCREEN_GAME || g_screen == SCREEN_ESC_MENU) && g_logic) g_logic->SaveProgress(0);
        if (g_mainMenu) g_mainMenu->Refresh();
        if (g_soundSystem) {
            g_soundSystem->Play(L"Music_Menu", 0.0f, 0);
            const std::pair<const wchar_t*, float> ambient[] = {{L"AS_Groza_L", 0.15f},
                                                                {L"AS_Groza_R", 0.15f},
                                                                {L"AS_Veter_vnutri_L", 0.2f},
                                                                {L"AS_Veter_vnutri_R", 0.2f},
                                                                {L"AS_Televizor", 0.09f}};
            for (const auto& [name, volume] : ambient) {
                g_soundSystem->SetSoundVolume(name, volume);
                g_soundSystem->Play(name, 1.0f, 0);
            }
        }
        break;
    case SCREEN_OPTIONS:
        // The flag tells the options menu that it was opened from the escape menu.
        ShowMenu(g_optionsMenu, g_screen == SCREEN_ESC_MENU ? 1 : 0);
        break;
    case SCREEN_CREDITS:
        ShowMenu(g_creditsMenu);
        break;
    case SCREEN_USER_LIST:
        ShowMenu(g_userMenu);
        break;
    case SCREEN_NAME_NEW:
    case SCREEN_NAME_PLAY:
    case SCREEN_NAME_FIRST:
        ShowMenu(g_userNameMenu);
        break;
    case SCREEN_TOO_MANY_USERS:
        ShowMenu(g_userNameMenuMnogo);
        break;
    case SCREEN_DELETE_USER:
        ShowMenu(g_userDeleteMenu);
        break;
    case SCREEN_NAME_EXISTS:
        ShowMenu(g_userExistMenu);
        break;
    case SCREEN_KEEP_MODE:
        ShowMenu(g_saveOptionsMenu);
        break;
    case SCREEN_ESC_MENU:
        ShowMenu(g_escMenu);
        break;
    case SCREEN_GAME:
        if (g_logic) {
            if (g_soundSystem)
                for (const wchar_t* name : kMenuSounds) g_soundSystem->Stop(name, 2.0f);
            // When the game cannot start, the main menu becomes the current screen without passing
            // through its own case, hence the Refresh here. A quit that has been asked for
            // meanwhile is kept.
            if (g_logic->StartGame() == 0 && g_nextScreen != SCREEN_QUIT) {
                g_nextScreen = SCREEN_MAIN_MENU;
                if (g_mainMenu) g_mainMenu->Refresh();
            }
        }
        break;
    case SCREEN_GAME_EXIT_TO_MENU:
        // This state and the next two end in SCREEN_GAME without running its case, so StartGame is
        // not called again.
        g_nextScreen = SCREEN_GAME;
        if (g_logic) g_logic->ExitToMenu();
        break;
    case SCREEN_GAME_RESUME:
        g_nextScreen = SCREEN_GAME;
        if (g_logic) g_logic->ResumeFromMenu();
        break;
    case SCREEN_GAME_GUIDE:
        g_nextScreen = SCREEN_GAME;
        ShowMenu(g_extrasMenu, 1);
        break;
    case SCREEN_MODE_CHANGE:
        // Only places the request; g_pendingDevParams must have been filled before.
        // UpdateDisplayScreen then waits for the result.
        g_deviceRequest = DEVICE_REQUEST_MODE;
        g_nextScreen = SCREEN_MODE_REBUILDING;
        break;
    case SCREEN_WIDE_CHANGE:
        g_deviceRequest = DEVICE_REQUEST_WIDE;
        g_nextScreen = SCREEN_WIDE_APPLYING;
        break;
    case SCREEN_MODE_REVERT:
        // g_devParams has kept the mode from before the trial, so copying it back makes that one
        // the target of the revert.
        g_pendingDevParams = g_devParams;
        g_deviceRequest = DEVICE_REQUEST_REVERT;
        g_nextScreen = SCREEN_MODE_REVERTING;
        break;
    default:
        break;
    }
}

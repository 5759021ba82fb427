/*
 * Runs the game from start to finish: the constructor builds the core and the subsystems it
 * borrows, Init brings them up from the ini settings, InitGame and Run drive the game, and
 * ReleaseApp takes everything down. Window messages reach the object through g_gameApp and change
 * its activation flags, which decide whether Run updates and draws or only waits. Display changes
 * travel through shared globals: a request left in g_deviceRequest is carried out after the
 * update, and its outcome is left in g_deviceResult. Init must succeed before InitGame, and
 * InitGame before Run.
 */
#include "GameApp.h"

#include "AppConfig.h"
#include "Game.h"
#include "GameContext.h"
#include "InstanceLock.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/InputSystem.h"
#include "KVRCore/RenderSystem.h"
#include "KVRCore/Results.h"
#include "KVRCore/Text.h"
#include "KVRCore/WindowSystem.h"
#include "KVRFileSystem/FileSystem.h"
#include "KVRGame/Core.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/GameSoundSystem.h"
#include "KVRGame/InterfaceFont.h"
#include "KVRGame/ModelAnimationManager.h"
#include "KVRGame/ParticleEmiterStateManager.h"
#include "KVRGame/StaticObject3D.h"
#include "KVRGame/TextManager.h"
#include "KVRVideoPlayer/VideoPlayer.h"
#include "LoadProgress.h"
#include "Logo.h"
#include "Wallpaper.h"
#include "WinMain.h"

namespace {
// Init reads the settings from this section and the writers below store them there, so both sides
// must use the same name or saved values are lost.
const wchar_t kSectionVideo[] = L"Video";
// How long a second start waits for the running program to answer.
constexpr int kFrontTimeoutMs = 2000;

// Stores one changed setting; WriteVideoSettings is the counterpart that stores the whole set from
// g_devParams.
void WriteVideoKey(const wchar_t* key, int value) {
    wchar_t path[CGame::kIniPathUnits];
    CGame::GetIniPath(path);
    CGame::WriteIniInt(path, kSectionVideo, key, value);
}
} // namespace

CGameApp::CGameApp() {
    // WndProc is static and finds the object only through this pointer, so it is set before
    // anything else is built.
    g_gameApp = this;
    KVR_LOG_INFO(L"GameApp Constructor");
    game = std::make_unique<CGame>();
    KVR_LOG_INFO(L"New Game Ok.");
    core = std::make_unique<kvrgame::CGameCore>();
    // Subsystems our core leaves to the application: attached here, deleted after the core.
    ownSound = std::make_unique<kvrgame::CGameSoundSystem>();
    ownVideo = std::make_unique<kvrvideo::CVideoPlayer>();
    ownAnimations = std::make_unique<kvrgame::CModelAnimationManager>();
    ownParticles = std::make_unique<kvrgame::CParticleEmiterStateManager>();
    // The core receives plain pointers while the unique_ptr members keep ownership, which is why
    // ReleaseApp must delete the core before them.
    core->SetSound(ownSound.get());
    core->SetVideoPlayer(ownVideo.get());
    core->SetAnimModelManager(ownAnimations.get());
    core->SetParticleStateManager(ownParticles.get());
    core->GetCore()->SetSound(ownSound->GetSoundSystem());
    KVR_LOG_INFO(L"New Core Ok.");
    pacer.SetEnabled(kvrcore::CFramePacer::EnabledByEnvironment());
}

// The global pointer is cleared only if it still refers to this object, so a later instance that
// replaced it stays registered.
CGameApp::~CGameApp() {
    ReleaseApp();
    if (g_gameApp == this) g_gameApp = nullptr;
}

// Works through the steps in order and returns 0 at the first failure without undoing the earlier
// ones; ReleaseApp cleans up whatever was reached. The subsystem pointers fetched first are
// borrowed from the core, and the later steps rely on them.
int CGameApp::Init(const wchar_t* iniName) {
    KVR_LOG_INFO(L"Init. Beg");
    window = core->GetWindow();
    input = core->GetInput();
    render = core->GetRender();
    sound = core->GetSound();
    textManager = core->GetTextManager();
    fileSystem = core->GetFileSystem();
    videoPlayer = core->GetVideoPlayer();

    if (!g_config.InitFileSystem(fileSystem)) {
        KVR_LOG_ERROR(L"Init FileSystem from ConfigApp.");
        return 0;
    }

    // A null name becomes an empty string, because assigning a null pointer to a std::wstring is
    // undefined.
    g_iniName = iniName ? iniName : L"";
    KVR_LOG_INFO(L"Read info for ini. Beg");
    {
        wchar_t path[CGame::kIniPathUnits];
        CGame::GetIniPath(path);
        // The last argument of each read is the default, so an empty ini asks for 1024 x 768, full
        // screen, at 85. The default rate need not exist on the display, since FindBestMode
        // replaces a rate that is not listed.
        g_devParams.Antialiasing = CGame::ReadIniInt(path, kSectionVideo, L"Antialising", 0);
        g_devParams.FullScreen = CGame::ReadIniInt(path, kSectionVideo, L"FullScreen", 1);
        g_devParams.Width = CGame::ReadIniInt(path, kSectionVideo, L"Width", 1024);
        g_devParams.Height = CGame::ReadIniInt(path, kSectionVideo, L"Height", 768);
        g_devParams.RefreshRate = CGame::ReadIniInt(path, kSectionVideo, L"RefreshRate", 85);
        g_devParams.Wide = CGame::ReadIniInt(path, kSectionVideo, L"Wide", 0);
        g_devParams.Flag = 1;
        g_devParams.Format = 22;
        g_devParams.Reserved = 0;
    }
    KVR_LOG_INFO(L"Read info for ini. OK.");

    // The search uses the same format value as g_devParams, and its minimum of 800 x 600 equals
    // the fallback size below, so the fallback can still appear in the list.
    kvrcore::SFindModeParams modeParams;
    modeParams.PushFormat(22);
    modeParams.Bits = 32;
    modeParams.MinWidth = 800;
    modeParams.MinHeight = 600;
    modeParams.FullScreen = g_devParams.FullScreen;
    modeParams.IncludeDesktop = 1;
    modeParams.IncludeWindowed = 1;
    if (render->FindMode(modeParams, g_displayModes) < 0) {
        KVR_LOG_ERROR(L"Find mode.");
        return 0;
    }
    KVR_LOG_INFO(L"FindMode. OK.");

    // A size that is not in the mode list is replaced by 800 x 600. The new size goes to the ini
    // only after a mode was found for it; if that fails too, start-up ends.
    if (!FindBestMode()) {
        KVR_LOG_ERROR(L"Find best mode 1024 x 768.");
        g_devParams.Width = 800;
        g_devParams.Height = 600;
        if (!FindBestMode()) {
            KVR_LOG_ERROR(L"Find best mode 800 x 600.");
            return 0;
        }
        WriteVideoKey(L"Width", 800);
        WriteVideoKey(L"Height", 600);
    }
    KVR_LOG_INFO(L"FindBestMode. OK.");

    // The order matters: the window title comes from the text manager, render and input need the
    // window handle, and the video player takes the sound system set by InitSound. The || chain
    // stops at the first step that returns 0.
    if (!InitTextManager() || !InitWindow()) return 0;
    if (!InitRender() || !InitInput() || !InitSound() || !InitVideo()) return 0;
    KVR_LOG_INFO(L"Init all global. OK.");

    render->SetZEnable(0);

    // The logo is optional: if it fails to load, the pointer is reset and start-up goes on.
    logo = std::make_unique<CLogo>(g_config.logoTimePlus, g_config.logoTimeVisible, g_config.logoTimeMinus,
                                   g_config.logoSkip);
    if (!logo->Load(L"DataLoc\\Logo", render, input)) {
        logo->Release();
        logo.reset();
    }
    KVR_LOG_INFO(L"Init. OK.");

    g_loadProgress = std::make_unique<CLoadProgress>();
    if (!g_loadProgress->Init(core.get())) {
        KVR_LOG_ERROR(L"Init load progress");
        return 0;
    }
    // Ownership passes to the load progress here, so logo is null afterwards. SetLogo receives
    // null when the logo did not load.
    g_loadProgress->SetLogo(logo.release());
    KVR_LOG_INFO(L"Init Load Progress. OK.");
    // Run skips drawing while a request is pending, so the loop has to begin with none.
    g_deviceRequest = DEVICE_REQUEST_NONE;
    return 1;
}

// Takes the first listed mode whose width and height both equal those in g_devParams, and records
// its index for Resume. When nothing matches, g_devParams and g_modeIndex keep their values, so
// Init can try again with another size.
int CGameApp::FindBestMode() {
    for (int i = 0; i < g_displayModes.GetCount(); ++i) {
        const kvrcore::SDisplayMode& m = g_displayModes.Modes[static_cast<size_t>(i)];
        // Modes without refresh rates are skipped because back() below needs at least one entry.
        if (m.Height != g_devParams.Height || m.Width != g_devParams.Width || m.RefreshRates.empty())
            continue;
        bool listed = false;
        for (int r : m.RefreshRates) listed = listed || r == g_devParams.RefreshRate;
        // A listed rate is kept, otherwise the last one is taken: with 60 and 75 listed and 85
        // wanted, the rate becomes 75.
        if (!listed) g_devParams.RefreshRate = m.RefreshRates.back();
        g_modeIndex = i;
        return 1;
    }
    return 0;
}

// Running without a text manager is allowed; InitWindow then uses g_defaultTitle. Old contents are
// released before the configured texts are loaded.
int CGameApp::InitTextManager() {
    if (!textManager) return 1;
    textManager->ReleaseContents();
    g_config.InitTextManager(textManager);
    return 1;
}

int CGameApp::InitWindow() {
    std::wstring title = textManager ? textManager->GetText(L"window_app_name_KE") : std::wstring();
    if (title.empty()) title = g_defaultTitle;

    // The lock is taken before the window is created, so a second start with the same user data
    // directory ends without showing a window. With no directory set, the check is skipped and
    // several copies can run.
    if (!g_userDataDir.empty()) {
        if (!instance) instance = std::make_unique<CInstanceLock>();
        if (!instance->Acquire(g_userDataDir)) {
            // Both outcomes return 0, so Init looks failed either way; the caller can tell a
            // handover from a failure only by HandedOver().
            bool front = CInstanceLock::AskRunningToFront(g_userDataDir, 1, kFrontTimeoutMs);
            handedOver = front;
            if (front)
                KVR_LOG_INFO(L"The running game is brought to the front.");
            else
                KVR_LOG_INFO(L"The running game did not answer; this start ends.");
            return 0;
        }
    }

    window->UpdateSizeDesktop();
    if (kvrcore::Failed(window->Init(title.c_str(), title.c_str(), 101, g_devParams.Width, g_devParams.Height,
                                     g_devParams.FullScreen, &CGameApp::WndProc, nullptr))) {
        KVR_LOG_ERROR(L"Init window.");
        return 0;
    }
    kvrcore::CWindowSystem::ShowSystemCursor(false);
    KVR_LOG_INFO(L"Init window [OK].");
    return 1;
}

// With restore 0 a minimised window is left as it is and the answer is true. Otherwise it is
// restored, raised if it lacks the input focus, and the result is read from the window's state
// afterwards. A missing window or handle gives false.
bool CGameApp::BringToFront(kvrcore::CWindowSystem* window, int restore) {
    if (!window || !window->GetHWND()) return false;
    if (window->IsMinimizedNow() && window->IsShownNow()) {
        if (!restore) return true;
        window->Restore();
    }
    if (window->HasInputFocus()) return true;
    window->Raise();
    return window->IsShownNow() && !window->IsMinimizedNow();
}

int CGameApp::InitRender() {
    if (render->Init(window->GetHWND(), g_devParams) < 0) {
        KVR_LOG_ERROR(L"Init render.");
        return 0;
    }
    // Saves the values in use, including a refresh rate that FindBestMode may have replaced.
    WriteVideoSettings();
    render->SetSaveDirectory(g_userDataDir);
    if (render->GetRenderSetingsManager()->LoadSetingsFromXml(L"BaseSetings.xml", 1) < 0) {
        KVR_LOG_ERROR(L"Init render setings.");
        return 0;
    }
    // Depends on the device just created, so CarryOutDeviceRequest and Resume run it again after
    // rebuilding the device.
    kvrgame::CalculateInterfaceKoef(core.get());
    if (!g_config.InitRender(render)) {
        KVR_LOG_ERROR(L"Init RenderSystem from ConfigApp");
        return 0;
    }
    render->AddInfoBuffer(0, 322, 1, 1048576);
    render->AddInfoBuffer(0, 258, 1, 262160);
    render->AddInfoBuffer(0, 18, 1, 1048576);
    render->AddInfoBuffer(0, 256, 1, 640000);
    render->AddInfoBuffer(0, 64, 1, 1048576);

    // The bars are optional: a result of 0 or less from LoadModel leaves g_wideBars null, and
    // Render tests for that.
    g_wideBars = std::make_unique<kvrgame::CStaticObject3D>(core.get());
    if (g_wideBars->LoadModel(L"widescreen_blacklines.kvrm", nullptr, 15, 0) <= 0) {
        KVR_LOG_ERROR(L"Load Wide Back model.");
        g_wideBars.reset();
    } else {
        g_wideBars->SetPosition3D({0.0f, 490.0f, 0.0f});
    }
    pacer.Setup(window->RequestVSync(), window->GetRefreshRate());
    KVR_LOG_INFO(L"Init render [OK].");
    return 1;
}

// Unlike sound, input is required: a failure in either step stops start-up. The window must
// already exist, because its handle is passed in.
int CGameApp::InitInput() {
    if (kvrcore::Failed(input->Init(window->GetHWND()))) {
        KVR_LOG_ERROR(L"Init input.");
        return 0;
    }
    if (kvrcore::Failed(input->Acquire())) {
        KVR_LOG_ERROR(L"Acquire input.");
        return 0;
    }
    KVR_LOG_INFO(L"Init input [OK].");
    return 1;
}

// Sound problems are logged but never stop start-up, so the function returns 1 even without a
// sound subsystem.
int CGameApp::InitSound() {
    if (!sound || sound->Init(4) == 0) KVR_LOG_ERROR(L"Init sound.");
    if (sound) {
        for (int channel = 0; channel < 4; ++channel) sound->SetChannelVolume(channel, 1.0f);
        // InitVideo reads the sound system back from the core, so this assignment has to come
        // before it.
        core->GetCore()->SetSound(sound->GetSoundSystem());
    }
    KVR_LOG_INFO(L"Init sound [OK].");
    return 1;
}

int CGameApp::InitVideo() {
    if (videoPlayer) videoPlayer->Init(core->GetCore()->GetSound());
    KVR_LOG_INFO(L"Init video [OK].");
    return 1;
}

// Creates the game again if it was deleted, as ReleaseNoWindow does, and then initialises it with
// the core.
int CGameApp::InitGame() {
    if (input) input->Update();
    if (!game) game = std::make_unique<CGame>();
    if (!game->Init(core.get())) {
        KVR_LOG_ERROR(L"Init game.");
        return 0;
    }
    KVR_LOG_INFO(L"Game init [OK].");
    // Restarts the clock so that the time spent loading is not counted as game time.
    timer.ZeroTimer();
    return 1;
}

// Each active pass takes messages, updates input, video and game, draws, carries out a device
// request and then paces the frame. A failed device request makes the result 0.
int CGameApp::Run() {
    if (!game || !game->Start()) {
        KVR_LOG_ERROR(L"Start game.");
        return 0;
    }
    KVR_LOG_INFO(L"Start game [OK].");
    pacer.EndFrame();

    // The loop ends by a quit (the quit screen, or the window's quit message) unless a device rebuild fails.
    int ok = 1;
    for (;;) {
        // Polled before the activity test so that a minimised game still answers a second start.
        // That start waits 2000 ms, and the 100 ms sleep of an inactive pass fits into it many
        // times.
        if (instance && window)
            instance->Poll([this](int restore) { return BringToFront(window, restore); });
        // This exit skips the closing steps after the loop, because the quit message has already
        // arrived or there is no window left to close.
        if (!window || window->PeekMessageWindow() == 3) {
            timer.ZeroTimer();
            return 1;
        }
        // An inactive game is neither updated nor drawn. The timer is zeroed on each such pass, so
        // the time away does not show up as one long step on return.
        if (!IsActive()) {
            timer.ZeroTimer();
            if (pacer.IsSleeping()) kvrcore::SleepMilliseconds(100);
            continue;
        }
        float dt = timer.GetElapsedTime();
        // Limits a step to 1/20 second: after a 0.2 second stall the game advances by only 0.05,
        // slowing down instead of jumping.
        if (dt > 0.05f) dt = 0.05f;
        if (input) input->Update();
        if (videoPlayer) videoPlayer->Update(dt);
        if (!Update(dt)) break;
        // Update has just had its chance to read the result of the previous frame's request, so it
        // is cleared before this frame's request can set a new one.
        g_deviceResult = DEVICE_RESULT_OK;
        // A frame with a pending request is not drawn, since the device is about to be changed.
        if (g_deviceRequest == DEVICE_REQUEST_NONE && !Render(dt)) break;
        if (!CarryOutDeviceRequest()) {
            ok = 0;
            break;
        }
        pacer.EndFrame();
    }

    // The loop ended by itself: apply a pending wallpaper, then close the window.
    if (!g_wallpaperRequest.empty()) SetDesktopWallpaper(g_wallpaperRequest.c_str(), 0, 1);
    // The flag must be set before WM_CLOSE is sent: WndProc then passes the message to the default
    // handling instead of asking the game to close once more.
    if (!g_closePosted) {
        g_closePosted = 1;
        if (window) {
            window->SendMessageW(kvrcore::WM_CLOSE);
            window->PeekMessageWindow();
        }
        kvrcore::CWindowSystem::ShowSystemCursor(true);
    }
    return ok;
}

// Returning 0 ends the loop. A missing game does so too, which covers a window destroyed during
// message handling, where ReleaseNoWindow deletes the game.
int CGameApp::Update(float dt) {
    if (!game) return 0;
    if (!game->Update(dt)) {
        // The quit screen ends the loop this way too: only an update that stops elsewhere is a failure.
        if (g_screen == SCREEN_QUIT)
            KVR_LOG_INFO(L"Update game.");
        else
            KVR_LOG_ERROR(L"Update game.");
        return 0;
    }
    return 1;
}

// Returns 0 only when the game's own drawing fails; a frame that cannot be drawn now counts as
// success, so the loop goes on.
int CGameApp::Render(float) {
    if (!game || !render) return 1;
    // The checks run left to right and stop at the first negative result, so a device that is not
    // ready is neither cleared nor begun and the frame is skipped.
    if (render->TestCooperativeLevel() < 0 || render->Clear() < 0 || render->Begin() < 0) return 1;
    if (!game->Render()) {
        KVR_LOG_ERROR(L"Render game.");
        return 0;
    }
    // The bars are drawn last with the depth test off, so they cover the game's picture whatever
    // depth it left behind.
    render->SetZEnable(0);
    if (g_wideBars) g_wideBars->Render();
    render->End();
    // Counts completed frames only, including those drawn for WM_NCPAINT.
    ++frames;
    return 1;
}

// For a new mode or a revert, the device is released first, then the window is rebuilt, then the
// device is created on the window's current handle. A false result leaves g_deviceRequest set and
// ends the loop.
bool CGameApp::CarryOutDeviceRequest() {
    EDeviceRequest request = g_deviceRequest;
    if (request == DEVICE_REQUEST_MODE || request == DEVICE_REQUEST_REVERT) {
        if (!render || render->ReleaseAndSave() < 0) {
            KVR_LOG_ERROR(L"mRenderSys Release and Save.");
            return false;
        }
        if (window->ReInit(g_pendingDevParams.Width, g_pendingDevParams.Height, g_pendingDevParams.FullScreen,
                           nullptr) < 0) {
            KVR_LOG_ERROR(L"mWindowSys ReInit.");
            return false;
        }
        if (render->ReInit(window->GetHWND(), g_pendingDevParams) < 0) {
            // A revert is the last resort, so its failure ends the loop. A failed new mode is only
            // reported through g_deviceResult, which the next Update can read before asking for a
            // revert.
            if (request == DEVICE_REQUEST_REVERT) {
                KVR_LOG_ERROR(L"mRenderSys re ReInit.");
                return false;
            }
            KVR_LOG_ERROR(L"mRenderSys ReInit.");
            g_deviceResult = DEVICE_RESULT_FAILED;
        } else {
            kvrgame::CalculateInterfaceKoef(core.get());
        }
        if (request == DEVICE_REQUEST_REVERT) g_deviceResult = DEVICE_RESULT_REVERTED;
        g_deviceRequest = DEVICE_REQUEST_NONE;
    } else if (request == DEVICE_REQUEST_WIDE) {
        g_deviceRequest = DEVICE_REQUEST_NONE;
        // On failure the settings in g_devParams are written back; on success only the new Wide
        // value is stored.
        if (!render || render->ReWide(g_pendingDevParams) < 0)
            WriteVideoSettings();
        else
            WriteVideoKey(L"Wide", g_pendingDevParams.Wide);
    }
    return true;
}

// Records state changes and then lets the default handling run as well; only a close that is
// ignored or handed to the game returns 0 early. The application pointer can be null, so each case
// tests it before use.
long CGameApp::WndProc(kvrcore::KVRHWND hwnd, unsigned msg, uintptr_t wParam, intptr_t lParam) {
    CGameApp* app = g_gameApp;
    switch (msg) {
    case kvrcore::WM_DESTROY:
        if (app) app->ReleaseNoWindow();
        break;
    case kvrcore::WM_SIZE:
        if (app) {
            app->minimised = wParam == kvrcore::SIZE_MINIMIZED ? 1 : 0;
            app->OnActivationChanged();
        }
        break;
    case kvrcore::WM_CLOSE:
        // A close during start-up is dropped. One sent by Run, marked by g_closePosted, goes to
        // the default handling. Any other becomes a request to the game, and the window stays
        // until the game ends the loop.
        if (g_startup) return 0;
        if (g_closePosted) break;
        if (app && app->game) {
            app->game->RequestClose();
            return 0;
        }
        break;
    case kvrcore::WM_WININICHANGE:
        if (app && !app->IsActive()) {
            if (app->window) app->window->UpdateSizeDesktop();
            if (app->render) app->render->UpdateSizeDesktop();
        }
        break;
    case kvrcore::WM_ACTIVATEAPP:
        if (app) {
            app->windowActive = wParam != 0 ? 1 : 0;
            app->OnActivationChanged();
        }
        break;
    case kvrcore::WM_NCPAINT:
        // Run draws nothing while inactive, so the picture is redrawn here when the window frame
        // needs painting.
        if (app && !g_startup && !app->IsActive() && !g_closePosted) app->Render(0.0f);
        break;
    // Windows runs its own message loop while a menu is open or the window is dragged, which holds
    // up Run. The game is marked inactive for that time and active again on the matching exit
    // message.
    case kvrcore::WM_ENTERMENULOOP:
    case kvrcore::WM_ENTERSIZEMOVE:
        if (app) {
            app->windowActive = 0;
            app->OnActivationChanged();
        }
        break;
    case kvrcore::WM_EXITMENULOOP:
    case kvrcore::WM_EXITSIZEMOVE:
        if (app) {
            app->windowActive = 1;
            app->OnActivationChanged();
        }
        break;
    default:
        break;
    }
    return kvrcore::CWindowSystem::DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Acts only when the combined state changes. Minimising can send both WM_SIZE and WM_ACTIVATEAPP:
// the first turns active from 1 to 0 and pauses, the second finds 0 again and returns. During
// start-up the state is recorded, but nothing is paused or resumed.
void CGameApp::OnActivationChanged() {
    int active = IsActive() ? 1 : 0;
    // Held keys are forgotten even when the state did not change, since their release may go to
    // another window.
    if (!g_startup && input) input->ClearAllState();
    if (active == wasActive) return;
    wasActive = active;
    if (g_startup) return;
    if (active) {
        Resume();
    } else {
        Pause();
        if (!g_wallpaperRequest.empty()) SetDesktopWallpaper(g_wallpaperRequest.c_str(), 0, 1);
    }
}

int CGameApp::Pause() {
    if (input) input->ClearAllState();
    if (sound) sound->PauseAll();
    if (videoPlayer) videoPlayer->Frozen();
    if (game) game->Pause();
    return 1;
}

// Undoes Pause in steps: sound and video first, then the display, then input, and the game last,
// so that it continues on a device that is ready.
int CGameApp::Resume() {
    if (sound) sound->ResumeAll();
    if (videoPlayer) videoPlayer->UnFrozen();

    const kvrcore::SDisplayMode* mode = g_displayModes.Get(g_modeIndex);
    // If the window reports full screen for the chosen mode while the settings say windowed, the
    // settings follow the window and the device is rebuilt in the same order as in
    // CarryOutDeviceRequest.
    if (window && render && mode && window->IsModeFullScreen(mode->Width, mode->Height) &&
        !g_devParams.FullScreen) {
        g_devParams.FullScreen = 1;
        if (render->ReleaseAndSave() < 0) {
            KVR_LOG_ERROR(L"Pause. mRenderSys Release and Save.");
            return 0;
        }
        if (window->ReInit(g_devParams.Width, g_devParams.Height, g_devParams.FullScreen, nullptr) < 0) {
            KVR_LOG_ERROR(L"Pause. mWindowSys ReInit.");
            return 0;
        }
        if (render->ReInit(window->GetHWND(), g_devParams) < 0) KVR_LOG_ERROR(L"Pause. mRenderSys ReInit.");
        kvrgame::CalculateInterfaceKoef(core.get());
        WriteVideoKey(L"FullScreen", g_devParams.FullScreen);
    }
    if (render && g_devParams.Wide) {
        // Wide mode is applied again; if the call succeeds but the renderer is not wide, the
        // setting is dropped and 0 is saved. A failed call leaves the setting unchanged.
        if (render->ReWide(g_devParams) >= 0 && !render->IsWideMode()) g_devParams.Wide = 0;
        WriteVideoKey(L"Wide", g_devParams.Wide);
    }
    if (input) {
        // Clears what was held before the pause, then reads the current state, so the first frame
        // does not react to old input.
        input->ClearAllState();
        input->Update();
    }
    if (game) game->Resume();
    return 1;
}

// The keys must match those Init reads, including the spelling Antialising. Flag, Format and
// Reserved are left out because Init sets them to fixed values.
void CGameApp::WriteVideoSettings() {
    wchar_t path[CGame::kIniPathUnits];
    CGame::GetIniPath(path);
    CGame::WriteIniValues(path, {{kSectionVideo, L"Antialising", kvrcore::IToW(g_devParams.Antialiasing)},
                                 {kSectionVideo, L"FullScreen", kvrcore::IToW(g_devParams.FullScreen)},
                                 {kSectionVideo, L"Width", kvrcore::IToW(g_devParams.Width)},
                                 {kSectionVideo, L"Height", kvrcore::IToW(g_devParams.Height)},
                                 {kSectionVideo, L"RefreshRate", kvrcore::IToW(g_devParams.RefreshRate)},
                                 {kSectionVideo, L"Wide", kvrcore::IToW(g_devParams.Wide)}});
}

// Releases the contents but keeps the object, so InitGame can initialise the same game again.
void CGameApp::ReleaseGame() {
    if (!game) return;
    KVR_LOG_INFO(L"Game Release Beg.");
    game->Release();
    KVR_LOG_INFO(L"Game Release OK.");
}

void CGameApp::Release() {
    ReleaseApp();
}

// Runs from WM_DESTROY and does nothing unless the window is marked for deletion. Pointers of
// released subsystems are set to null, so ReleaseApp and the handlers that test them skip those
// parts later.
void CGameApp::ReleaseNoWindow() {
    KVR_LOG_INFO(L"Release No Window Beg.");
    if (!window || !window->IsDelete()) return;
    if (game) {
        game->Release();
        game.reset();
        KVR_LOG_INFO(L"Game Release OK.");
    }
    g_wideBars.reset();
    WriteVideoSettings();
    KVR_LOG_INFO(L"SetConfig OK.");
    if (input) input->UnAcquire();
    // The load progress holds the logo, which was loaded with render and input, so it goes before
    // both.
    if (g_loadProgress) {
        g_gameContext.ReleaseLoadProgress();
        KVR_LOG_INFO(L"LoadProgress Release OK.");
    }
    if (input) {
        input->Release();
        input = nullptr;
    }
    if (render) render->AddLogInfoForBuffers();
    KVR_LOG_INFO(L"InputSys Release OK.");
    if (render) {
        render->Release();
        render = nullptr;
    }
    KVR_LOG_INFO(L"RenderSys Release OK.");
    if (sound) {
        sound->Release();
        sound = nullptr;
    }
    KVR_LOG_INFO(L"SoundSys Release OK.");
    window->DestroyWnd();
    KVR_LOG_INFO(L"WindowSys Release OK.");
    if (textManager) {
        textManager->Release();
        textManager = nullptr;
    }
    KVR_LOG_INFO(L"TextManager Release OK.");
    if (fileSystem) {
        fileSystem->Release();
        fileSystem = nullptr;
    }
    KVR_LOG_INFO(L"FileSystem Release OK.");
}

// Can be called repeatedly: once core and game are gone it returns at once, as when the destructor
// follows Release. After ReleaseNoWindow the core still exists, so the rest is done here.
void CGameApp::ReleaseApp() {
    if (!core && !game) return;
    KVR_LOG_INFO(L"App Release Beg.");
    game.reset();
    KVR_LOG_INFO(L"Game Release OK.");
    WriteVideoSettings();
    KVR_LOG_INFO(L"SetConfig OK.");
    if (input) input->UnAcquire();
    g_gameContext.ReleaseLoadProgress();
    KVR_LOG_INFO(L"LoadProgress Release OK.");
    g_wideBars.reset();
    KVR_LOG_INFO(L"WideBack Release OK.");
    if (render) render->AddLogInfoForBuffers();
    KVR_LOG_INFO(L"AddLogInfoForBuffers OK.");
    // The borrowed pointers are cleared before the core is deleted, so a window message arriving
    // meanwhile finds null instead of a dead subsystem.
    window = nullptr;
    input = nullptr;
    render = nullptr;
    sound = nullptr;
    textManager = nullptr;
    fileSystem = nullptr;
    videoPlayer = nullptr;
    // The logo is still here only if Init stopped before handing it to the load progress.
    if (logo) {
        logo->Release();
        logo.reset();
    }
    core.reset();
    KVR_LOG_INFO(L"GameCore Release OK.");

    // The video player goes before the sound system, because InitVideo gave it a pointer to that
    // sound.
    if (ownVideo) ownVideo->Release();
    ownVideo.reset();
    if (ownSound) ownSound->Release();
    ownSound.reset();
    ownAnimations.reset();
    ownParticles.reset();
    // The lock is given up last, so a new start cannot acquire it while this one is still saving
    // or releasing.
    instance.reset();
}

#pragma once
// The application object: creates the engine core, brings the engine subsystems up in their fixed order,
// owns the window procedure and the frame loop, carries out display-mode requests between frames, reacts to
// activation changes and releases everything at the end.
#include <cstdint>
#include <memory>
#include <string>

#include "KVRCore/DisplayMode.h"
#include "KVRCore/FramePacer.h"
#include "KVRCore/RenderTypes.h"
#include "KVRCore/Timer.h"
#include "GameContext.h"
#include "ShellCodes.h"

class CGame;
class CLogo;
class CInstanceLock;

class CGameApp {
public:
    CGameApp();
    ~CGameApp();
    CGameApp(const CGameApp&) = delete;
    CGameApp& operator=(const CGameApp&) = delete;

    // Every start-up step in order; 1, or 0 at the first failure.
    int Init(const wchar_t* iniName);
    int InitGame();
    // The frame loop; 1 when it ended by a quit, 0 when the game could not start or failed on the way.
    int Run();
    void ReleaseGame();
    void Release();

    int InitTextManager();
    int InitWindow();
    int InitRender();
    int InitInput();
    int InitSound();
    int InitVideo();
    // The display mode of g_devParams in g_displayModes (refresh rate adjusted); 1 when found.
    static int FindBestMode();

    int Update(float dt);
    int Render(float dt);
    bool IsActive() const { return windowActive == 1 && minimised == 0; }

    void OnActivationChanged();
    int Pause();
    int Resume();
    void WriteVideoSettings();
    void ReleaseNoWindow();
    void ReleaseApp();

    static long WndProc(kvrcore::KVRHWND hwnd, unsigned msg, uintptr_t wParam, intptr_t lParam);
    // Brings a window to the front (restoring it when minimised and asked to); true when it is in front.
    static bool BringToFront(kvrcore::CWindowSystem* window, int restore);
    // True when this start found the program already running and handed over to it (not a failure).
    bool HandedOver() const { return handedOver; }
    kvrcore::CFramePacer& GetFramePacer() { return pacer; }
    // The clock the frame loop takes its step times from (tests give a scripted one).
    void SetFrameClock(kvrcore::CTimer::Clock clock) { timer = kvrcore::CTimer(std::move(clock)); }

    // Carries out g_deviceRequest (between frames); false when the loop must end.
    bool CarryOutDeviceRequest();

    kvrgame::CGameCore* GetCore() const { return core.get(); }
    CGame* GetGame() const { return game.get(); }
    int GetWindowActive() const { return windowActive; }
    int GetMinimised() const { return minimised; }
    // Frames drawn by the frame loop (diagnostics and tests).
    long GetFrameCount() const { return frames; }

private:
    kvrcore::CTimer timer;
    kvrcore::CFramePacer pacer;
    // Owned, deleted by ReleaseApp in this order: game, logo, core, then what the core borrows.
    std::unique_ptr<CGame> game;
    std::unique_ptr<CLogo> logo;
    std::unique_ptr<kvrgame::CGameCore> core;
    std::unique_ptr<kvrvideo::CVideoPlayer> ownVideo;
    std::unique_ptr<kvrgame::CGameSoundSystem> ownSound;
    std::unique_ptr<kvrgame::CModelAnimationManager> ownAnimations;
    std::unique_ptr<kvrgame::CParticleEmiterStateManager> ownParticles;
    std::unique_ptr<CInstanceLock> instance;
    // The core's subsystems (not owned).
    kvrcore::CWindowSystem* window = nullptr;
    kvrcore::CInputSystem* input = nullptr;
    kvrcore::CRenderSystem* render = nullptr;
    kvrgame::CGameSoundSystem* sound = nullptr;
    kvrgame::CTextManager* textManager = nullptr;
    kvrfile::CFileSystem* fileSystem = nullptr;
    kvrvideo::CVideoPlayer* videoPlayer = nullptr;
    int windowActive = 1;
    int minimised = 0;
    int wasActive = 1;
    bool handedOver = false;
    long frames = 0;
};

// The application's process-wide values: the names of the members of g_gameContext.
extern CGameApp*& g_gameApp;
extern int& g_closePosted;
extern kvrcore::SDevInitParams& g_devParams;
extern kvrcore::SDevInitParams& g_pendingDevParams;
extern kvrcore::SDisplayModeI& g_displayModes;
extern int& g_modeIndex;
extern EDeviceRequest& g_deviceRequest;
extern EDeviceResult& g_deviceResult;
extern std::unique_ptr<kvrgame::CStaticObject3D>& g_wideBars;
// A wallpaper to apply when the game loses the focus or ends; empty when none.
extern std::wstring& g_wallpaperRequest;

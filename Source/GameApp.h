#pragma once
// The application object: creates the engine core, brings the engine subsystems up in their fixed order,
// owns the window procedure and the frame loop, carries out display-mode requests between frames, reacts to
// activation changes and releases everything at the end.
#include <cstdint>
#include <string>

#include "KVRCore/DisplayMode.h"
#include "KVRCore/RenderTypes.h"
#include "KVRCore/Timer.h"

namespace kvrcore {
class CWindowSystem;
class CInputSystem;
class CRenderSystem;
} // namespace kvrcore
namespace kvrgame {
class CGameCore;
class CGameSoundSystem;
class CTextManager;
class CStaticObject3D;
class CModelAnimationManager;
class CParticleEmiterStateManager;
} // namespace kvrgame
namespace kvrfile {
class CFileSystem;
}
namespace kvrvideo {
class CVideoPlayer;
}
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
    // The frame loop.
    void Run();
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
    static bool BringToFront(kvrcore::KVRHWND hwnd, int restore);

    // Carries out g_deviceRequest (between frames); false when the loop must end.
    bool CarryOutDeviceRequest();

    kvrgame::CGameCore* GetCore() const { return core; }
    CGame* GetGame() const { return game; }
    int GetWindowActive() const { return windowActive; }
    int GetMinimised() const { return minimised; }
    // Frames drawn by the frame loop (diagnostics and tests).
    long GetFrameCount() const { return frames; }

private:
    kvrcore::CTimer timer;
    CLogo* logo = nullptr;
    kvrgame::CGameCore* core = nullptr;
    kvrcore::CWindowSystem* window = nullptr;
    kvrcore::CInputSystem* input = nullptr;
    kvrcore::CRenderSystem* render = nullptr;
    kvrgame::CGameSoundSystem* sound = nullptr;
    kvrgame::CTextManager* textManager = nullptr;
    kvrfile::CFileSystem* fileSystem = nullptr;
    kvrvideo::CVideoPlayer* videoPlayer = nullptr;
    CGame* game = nullptr;
    int windowActive = 1;
    int minimised = 0;
    int wasActive = 1;

    // The subsystems that our core does not create itself; made with it and deleted after it.
    kvrgame::CGameSoundSystem* ownSound = nullptr;
    kvrvideo::CVideoPlayer* ownVideo = nullptr;
    kvrgame::CModelAnimationManager* ownAnimations = nullptr;
    kvrgame::CParticleEmiterStateManager* ownParticles = nullptr;
    CInstanceLock* instance = nullptr;
    long frames = 0;
};

extern CGameApp* g_gameApp;
extern int g_closePosted;
extern kvrcore::SDevInitParams g_devParams;
extern kvrcore::SDevInitParams g_pendingDevParams;
extern kvrcore::SDisplayModeI g_displayModes;
extern int g_modeIndex;
extern int g_deviceRequest;
extern int g_deviceResult;
extern kvrgame::CStaticObject3D* g_wideBars;
// A wallpaper to apply when the game loses the focus or ends; empty when none.
extern std::wstring g_wallpaperRequest;

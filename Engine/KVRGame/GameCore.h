#pragma once
// The game core: creates and hands out the engine subsystems. The window, input and render systems, the
// text manager and the script registry are created with the core (uninitialised; the application calls
// their Init) and deleted with it. The file system is the process-wide one. The sound system, the video
// player, the animation manager and the particle-state manager are attached by their owners (SetSound, ...)
// and are not owned by the core; every getter may answer null.
#include <memory>

namespace kvrcore {
class CWindowSystem;
class CInputSystem;
class CRenderSystem;
class CCore;
} // namespace kvrcore
namespace kvrfile {
class CFileSystem;
}
namespace kvrvideo {
class CVideoPlayer;
}

namespace kvrgame {

class CGameSoundSystem;
class CTextManager;
class CScriptFunctions;
class CModelAnimationManager;
class CParticleEmiterStateManager;

class CGameCore {
public:
    CGameCore();
    ~CGameCore();
    CGameCore(const CGameCore&) = delete;
    CGameCore& operator=(const CGameCore&) = delete;

    kvrcore::CWindowSystem* GetWindow() const { return m_window.get(); }
    kvrcore::CInputSystem* GetInput() const { return m_input.get(); }
    kvrcore::CRenderSystem* GetRender() const { return m_render.get(); }
    CGameSoundSystem* GetSound() const { return m_sound; }
    CTextManager* GetTextManager() const { return m_text.get(); }
    kvrfile::CFileSystem* GetFileSystem() const { return m_fileSystem; }
    kvrvideo::CVideoPlayer* GetVideoPlayer() const { return m_video; }
    CModelAnimationManager* GetAnimModelManager() const { return m_anim; }
    CParticleEmiterStateManager* GetParticleStateManager() const { return m_particles; }
    CScriptFunctions* GetScript() const { return m_script.get(); }
    kvrcore::CCore* GetCore() const { return m_core.get(); }

    // Attaching subsystems made elsewhere (not owned).
    void SetSound(CGameSoundSystem* sound) { m_sound = sound; }
    void SetVideoPlayer(kvrvideo::CVideoPlayer* video) { m_video = video; }
    void SetAnimModelManager(CModelAnimationManager* anim) { m_anim = anim; }
    void SetParticleStateManager(CParticleEmiterStateManager* p) { m_particles = p; }

private:
    // Declared in creation order; destroyed in reverse (render before the window).
    std::unique_ptr<kvrcore::CCore> m_core;
    std::unique_ptr<kvrcore::CWindowSystem> m_window;
    std::unique_ptr<kvrcore::CInputSystem> m_input;
    std::unique_ptr<kvrcore::CRenderSystem> m_render;
    std::unique_ptr<CTextManager> m_text;
    std::unique_ptr<CScriptFunctions> m_script;
    kvrfile::CFileSystem* m_fileSystem = nullptr;
    CGameSoundSystem* m_sound = nullptr;
    kvrvideo::CVideoPlayer* m_video = nullptr;
    CModelAnimationManager* m_anim = nullptr;
    CParticleEmiterStateManager* m_particles = nullptr;
};

} // namespace kvrgame

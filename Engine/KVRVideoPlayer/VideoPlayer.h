#pragma once
// The video player: creates clips, advances every clip once per active frame and freezes them (picture and
// sound) while the window is inactive. Clip sound goes through the given low-level sound system.
#include <memory>
#include <vector>

namespace kvrsound {
class CSoundSystem;
}

namespace kvrvideo {

class CVideoClip;

class CVideoPlayer {
public:
    CVideoPlayer();
    ~CVideoPlayer();
    CVideoPlayer(const CVideoPlayer&) = delete;
    CVideoPlayer& operator=(const CVideoPlayer&) = delete;

    // Sets up the decoder back-end; the sound system may be null (clips are then silent). 0 on success.
    int Init(kvrsound::CSoundSystem* sound);
    // Deletes every clip.
    void Release();

    // Opens a clip by data name; null on failure (logged). The player owns it until DeleteClip.
    CVideoClip* CreateClip(const wchar_t* file);
    void DeleteClip(CVideoClip* clip);
    size_t GetClipCount() const { return m_clips.size(); }

    // Advances every clip by dt seconds; nothing moves while frozen.
    void Update(float dt);
    void Frozen();
    void UnFrozen();
    bool IsFrozen() const { return m_frozen; }

    kvrsound::CSoundSystem* GetSoundSystem() const { return m_sound; }

private:
    kvrsound::CSoundSystem* m_sound = nullptr;
    std::vector<std::unique_ptr<CVideoClip>> m_clips;
    bool m_frozen = false;
};

} // namespace kvrvideo

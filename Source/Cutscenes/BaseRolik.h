#pragma once
// A video cut-scene: a clip drawn full width between the overlay's letter-box panels, with an optional sound
// and music track and timed subtitles. Created once per entry of the cut-scene list; reads its description
// ("Data\Roliki\" + file) only when prepared. The overlay (CRolikInterfaceMenu) shows the subtitles and the
// skip button and darkens the screen at the end; the cut-scene has finished once that darkening is over.
#include <string>
#include <vector>

#include "KVRGame/BaseObject.h"

namespace kvrgame {
class CVideoObject3D;
}
class CRolikInterfaceMenu;

// One subtitle: shown while from < time < to.
struct SRolikText {
    std::wstring text;
    float from = 0.0f;
    float to = 0.0f;
};

class CBaseRolik : public kvrgame::CBaseObject {
public:
    // Width of the clip in layout units; the height follows the description's aspect.
    static constexpr int kClipWidth = 1024;

    // The name becomes the engine object's name; file is the description under "Data\Roliki\".
    CBaseRolik(kvrgame::CGameCore* core, const wchar_t* name, const wchar_t* file);
    ~CBaseRolik() override;

    // A cut-scene keeps nothing on the device: 1.
    int Load(unsigned long flags) override;
    using kvrgame::CBaseObject::Load;
    long Render() override;
    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    // Empties the subtitles and deletes the clip.
    long Release(int flags) override;
    int UnLoad(unsigned long flags) override;
    void SetAlpha(float alpha) override;

    // Reads the description file (a non-null file replaces the stored one) and creates the clip; 0 when the
    // file cannot be read or has no Rolik root (the cut-scene is then not loaded). A clip that cannot be made
    // leaves the cut-scene without video (finished at once).
    virtual int LoadRolik(const wchar_t* file, unsigned long flags);
    // LoadRolik with the stored file.
    virtual int Prepare(unsigned long flags);
    // Resets the clock, shows the overlay's skip button, places its panels and records the file as seen.
    virtual int Start();

    // No clip, no overlay, or the overlay's darkening is over.
    virtual bool IsFinished() const;
    bool IsLoaded() const { return loaded != 0; }
    virtual void UnPause();
    // Stops the clip, and with withSounds its sound and music (1 s fade).
    virtual void StopRolik(int withSounds);
    int GetHideOnLevel() const { return hideOnLevel; }
    const std::wstring& GetFile() const { return file; }

    kvrgame::CVideoObject3D* GetVideo() const { return video; }
    float GetTime() const { return time; }
    int GetLoop() const { return loop; }
    const std::vector<SRolikText>& GetSubtitles() const { return subtitles; }
    int GetCurrentSubtitle() const { return currentSubtitle; }
    float GetEndTime() const { return endTime; }
    const std::wstring& GetSound() const { return sound; }
    const std::wstring& GetMusic() const { return music; }
    float GetAspect() const { return aspect; }
    // 0 idle, -1 started and waiting for the first update, 1 playing.
    int GetPlaybackState() const { return playbackState; }
    int GetBlackEnd() const { return blackEnd; }

protected:
    // The overlay of the running program, or null.
    static CRolikInterfaceMenu* Overlay();
    // Plays the clip from its start at the given volume (looping with the cut-scene).
    void StartVideo(float volume);
    // Starts the sound and the music with the clip (once, or looping with the clip).
    void StartTracks();
    // Stops the sound and the music over `fade` seconds.
    void StopTracks(float fade);
    // The subtitle on screen for the current time and its fade, handed to the overlay.
    void UpdateSubtitles(CRolikInterfaceMenu* overlay);
    // The overlay's update; a skip click stops the clip and its tracks.
    void UpdateOverlay(CRolikInterfaceMenu* overlay, float dt, kvrgame::CMouseCursor* cursor);
    // Starts the closing darkening once the end time is near.
    void CheckEnd(CRolikInterfaceMenu* overlay);
    // The overlay's drawing; without the closing darkening when black end is 0.
    void RenderOverlay(CRolikInterfaceMenu* overlay);

    int loaded = 0;
    // The clip; owned, null without one.
    kvrgame::CVideoObject3D* video = nullptr;
    float time = 0.0f;
    int loop = 0;
    std::vector<SRolikText> subtitles;
    int currentSubtitle = -1;
    float endTime = 1000.0f;
    std::wstring sound;
    std::wstring music;
    float aspect = 0.5f;
    int playbackState = 0;
    std::wstring file;
    int hideOnLevel = 0;
    int blackEnd = 1;
};

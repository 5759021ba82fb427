#pragma once
// One video clip decoded with FFmpeg: the file is read through the engine's file system (folders and packs),
// pictures are converted to RGBA (or BGRA), and the sound goes to a stream of the low-level sound system.
//
// The clip runs on its own clock, advanced by Update(dt): a picture is shown once the clock reaches its time,
// and the sound is kept within one frame of the clock (late sound is dropped, early sound waits). One Update
// decodes at most kMaxDecodesPerUpdate pictures; a clip that falls further behind catches up over the next
// updates instead of stalling the frame.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kvrsound {
class CSoundSystem;
}

namespace kvrvideo {

class CVideoClip {
public:
    static constexpr int kMaxDecodesPerUpdate = 3;
    // Largest picture side accepted.
    static constexpr int kMaxSide = 4096;

    CVideoClip();
    ~CVideoClip();
    CVideoClip(const CVideoClip&) = delete;
    CVideoClip& operator=(const CVideoClip&) = delete;

    // Opens a clip by data name; the sound system may be null (the clip is then silent). 0 on success,
    // negative on failure (logged to the video log). The first picture is decoded at once.
    int Open(const wchar_t* file, kvrsound::CSoundSystem* sound);
    void Close();
    bool IsOpen() const;
    const std::wstring& GetFile() const { return m_file; }

    int GetWidth() const;
    int GetHeight() const;
    // Seconds between pictures.
    double GetFramePeriod() const;
    bool HasAudio() const;

    // Starts from the beginning, once or looping.
    void Play(bool loop);
    // Stops and rewinds; the last picture stays.
    void Stop();
    void Pause();
    void Resume();
    bool IsPaused() const { return m_paused; }
    // Started and not yet at its end.
    bool IsPlaying() const { return m_playing; }
    // A once-played clip has shown its last picture for its full time.
    bool IsEnd() const { return m_ended; }
    bool IsLooping() const { return m_loop; }
    // Volume of the clip's sound.
    void SetVolume(float volume);
    float GetVolume() const { return m_volume; }
    // While frozen (window inactive) neither the picture nor the sound advance.
    void SetFrozen(bool frozen);

    // Advances the clip clock and shows the pictures that became due.
    void Update(double dt);
    double GetTime() const { return m_clock; }

    // Byte order of the pictures: R, G, B, A (the default) or B, G, R, A, the order of the engine's textures;
    // the scaler converts to it. A picture already shown is converted again.
    void SetFrameBGRA(bool bgra);
    bool IsFrameBGRA() const;
    // The picture shown: width x height x 4 bytes (RGBA or BGRA), rows from the top; null before the first
    // picture.
    const uint8_t* GetFrame() const;
    // Pictures shown since Play (1 = the first); 0 before.
    int GetFrameNumber() const { return m_frameNumber; }
    // Changes whenever the picture changes.
    uint64_t GetFrameSerial() const { return m_serial; }
    // Time of the shown picture on the clip clock.
    double GetFrameTime() const { return m_shownTime; }
    // Sound time on the clip clock (what the output has played), for sync checks; -1 without sound.
    double GetAudioTime() const;

    struct SImpl;

private:
    void UpdateAudio();
    void ShowDue();
    bool Rewind();

    std::unique_ptr<SImpl> m_impl;
    std::wstring m_file;
    bool m_playing = false;
    bool m_loop = false;
    bool m_paused = false;
    bool m_frozen = false;
    bool m_ended = false;
    float m_volume = 1.0f;
    double m_clock = 0.0;
    double m_shownTime = 0.0;
    int m_frameNumber = 0;
    uint64_t m_serial = 0;
};

} // namespace kvrvideo

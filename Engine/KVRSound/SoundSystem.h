#pragma once
// Low-level sound output over the SDL mixer: decoded sounds played on voices with a volume, pause and resume,
// and PCM streams that a caller feeds (video sound). Without an audio device the output falls back to the
// silent driver, so sounds still decode, play and end in time.
//
// Voices are handles of one play of a sound. A voice that finished (or whose mixer channel was reused) is
// stale: operations on it do nothing and IsVoicePlaying answers false.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kvrsound {

class CSoundSystem {
public:
    CSoundSystem();
    ~CSoundSystem();
    CSoundSystem(const CSoundSystem&) = delete;
    CSoundSystem& operator=(const CSoundSystem&) = delete;

    // Opens the mixer with the given number of mixing channels. 0 on success; 1 when only the silent output
    // could be opened; negative when no output at all could be opened (the mixer is process-wide, so a
    // second open system also fails).
    int Init(int mixChannels = 64);
    void Release();
    bool IsInit() const;
    // True when the output is the silent driver (no audio device).
    bool IsSilent() const;
    // Output format: sample rate and interleaved channel count (16-bit signed samples).
    int GetFrequency() const;
    int GetOutputChannels() const;

    // Decodes a sound file held in memory (WAV, OGG, ... as the mixer reads them). Handle >= 0, or negative
    // when the data cannot be decoded (logged with the name).
    int LoadSound(const std::vector<uint8_t>& bytes, const std::wstring& nameForLog);
    void FreeSound(int sound);
    // Length in seconds of a decoded sound; 0 for an unknown handle.
    double GetSoundLength(int sound) const;

    // Starts a sound; voice >= 0, or negative when the sound is unknown or no mixing channel is free.
    int PlaySound(int sound, bool loop, float volume);
    void SetVoiceVolume(int voice, float volume);
    void PauseVoice(int voice);
    void ResumeVoice(int voice);
    void StopVoice(int voice);
    bool IsVoicePlaying(int voice) const;
    float GetVoiceVolume(int voice) const; // -1 for a stale voice

    // Pauses every voice and stream until ResumeAll; individual pauses are kept across it.
    void PauseAll();
    void ResumeAll();
    bool IsAllPaused() const;

    // PCM streams in the output format, mixed after the voices. Handle >= 0 or negative.
    int CreateStream();
    void DestroyStream(int stream);
    // Appends interleaved samples (frames x output channels); false when the stream is unknown or the
    // queue would grow beyond its bound (about 4 seconds).
    bool QueueStream(int stream, const int16_t* samples, size_t frames);
    // Frames waiting to be played.
    size_t GetStreamQueued(int stream) const;
    // Frames consumed by the output since creation or the last ClearStream (dropped frames count).
    uint64_t GetStreamPlayed(int stream) const;
    // Drops up to `frames` queued frames from the front (counted as played).
    void DropStream(int stream, size_t frames);
    void ClearStream(int stream);
    void SetStreamVolume(int stream, float volume);
    void PauseStream(int stream, bool pause);

    struct SImpl;

private:
    std::unique_ptr<SImpl> m_impl;
};

} // namespace kvrsound

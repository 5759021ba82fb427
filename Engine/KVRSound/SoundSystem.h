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

// Clips every chunk length of a RIFF (WAV) file to the bytes that are really there, so that a header that
// claims more than the file holds cannot make a decoder allocate for it; what is present still plays. True
// when something was changed; other data is left alone.
bool BoundRiffChunks(std::vector<uint8_t>& bytes);

// Largest sound file accepted.
constexpr size_t kMaxSoundFileBytes = 256u << 20;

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
    // The voice's gain (the fade factor on top of its volume) starts at `gain`.
    int PlaySound(int sound, bool loop, float volume, float gain = 1.0f);
    void SetVoiceVolume(int voice, float volume);
    // Moves the gain from where it is to `target` over `seconds` of output (0: at once). The ramp runs in the
    // audio output itself, so a fade sounds smooth whatever the caller's frame rate; it halts with the voice.
    void FadeVoice(int voice, float target, double seconds);
    float GetVoiceGain(int voice) const; // -1 for a stale voice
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

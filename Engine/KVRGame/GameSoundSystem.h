#pragma once
// The game's named sounds: a table read from an XML file (see docs/formats.md, "Sound table"), volume
// channels (0 sound, 1 music, 2 effects, 3 fixed), play and stop with fades, once-played tracks whose end is
// detected, pause and resume.
//
// Every sound's state runs on this system's clock, not on the audio device: states, fades and track ends
// are the same with a real device, the silent driver or no mixer at all. Each call brings the states up to
// the clock's time (Update does only that). What is heard of a fade is a gain ramp in the output itself, so
// it is smooth whether or not anything calls in between.
//
// One play per name: playing a sound that is already sounding restarts it (flag 1) or leaves it (flag 0).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace kvrsound {
class CSoundSystem;
}

namespace kvrgame {

enum ESoundState {
    SOUND_PLAYING = 0,
    SOUND_FADING_OR_PAUSED = 1,
    SOUND_STOPPED = 2,
    SOUND_UNKNOWN = -1,
};

// How a play loops: as the table says, once, or looping regardless of the table.
enum ESoundLoop { LOOP_TABLE = 0, LOOP_ONCE = 1, LOOP_ALWAYS = 2 };

class CGameSoundSystem {
public:
    using LoadCallback = void (*)();
    using Clock = std::function<double()>; // monotonic seconds

    // Owns a low-level system of its own, opened by Init.
    CGameSoundSystem();
    // Uses the given low-level system (opened by Init when it is not open yet); not owned.
    explicit CGameSoundSystem(kvrsound::CSoundSystem* sound);
    ~CGameSoundSystem();
    CGameSoundSystem(const CGameSoundSystem&) = delete;
    CGameSoundSystem& operator=(const CGameSoundSystem&) = delete;

    // Sets up `channels` volume channels (all at 1.0) and opens the output. 1 on success; 0 when no output
    // could be opened (logged): the table still loads and sounds still run silently by time.
    int Init(int channels);
    // Stops everything and frees the table.
    void Release();

    // Reads the sound table; the callback is called after each sound. 1 on success, 0 when the file is
    // missing or is not a sound table. Broken entries and undecodable files are logged and left silent.
    int LoadSounds(const wchar_t* file, LoadCallback callback);

    void SetChannelVolume(int channel, float volume);
    float GetChannelVolume(int channel) const; // 1.0 for a channel out of range
    // Volume factor of one named sound, kept across plays.
    void SetSoundVolume(const wchar_t* name, float volume);

    // Starts a named sound with a fade-in of `seconds`; it loops when the table says so. flag 1 restarts a
    // sound that is already sounding, 0 leaves it. 0 on success, negative for an unknown name.
    int Play(const wchar_t* name, float seconds, int flag);
    // As Play, but once even for a looping sound.
    int PlayTrack(const wchar_t* name, float seconds, int flag);
    // The general form the sound managers use: volume is one more factor for this play.
    int PlayEx(const wchar_t* name, float seconds, int flag, float volume, ESoundLoop loop);
    // Fades a sound out over `seconds` (0: at once), then it is stopped. 0, or negative for an unknown name.
    int Stop(const wchar_t* name, float seconds);
    void PauseSound(const wchar_t* name);
    // Continues a sound paused by PauseSound.
    void ResumeSound(const wchar_t* name);
    // 0 playing, 1 fading or paused, 2 stopped, -1 unknown name.
    int GetSoundState(const wchar_t* name);

    void PauseAll();
    void ResumeAll();
    bool IsAllPaused() const { return m_allPaused; }

    // Brings fades, track ends and volumes up to the clock's time.
    void Update();

    // Look-ups (exact name first, then the first ignoring case, in table order).
    bool HasSound(const wchar_t* name) const;
    int GetSoundChannel(const wchar_t* name) const; // -1 for an unknown name
    double GetSoundLength(const wchar_t* name) const;
    size_t GetSoundCount() const { return m_entries.size(); }
    // The volume now given to the sound's output (table x sound x play x channel x fade); 0 when stopped.
    float GetOutputVolume(const wchar_t* name);
    // The low-level voice of a sounding sound, -1 when it has none.
    int GetVoice(const wchar_t* name);

    void SetClock(Clock clock);
    kvrsound::CSoundSystem* GetSoundSystem() const { return m_sound; }

private:
    struct SEntry;

    SEntry* Find(const wchar_t* name);
    const SEntry* Find(const wchar_t* name) const;
    int FindIndex(const wchar_t* name) const;
    bool EnsureData(SEntry& e);
    void FreeData(SEntry& e);
    void StopEntry(SEntry& e);
    // Stops every sound and forgets the table.
    void ClearTable();
    void Advance();
    void Apply(SEntry& e);
    void ReportUnknown(const wchar_t* name, int line);

    kvrsound::CSoundSystem* m_sound = nullptr;
    std::unique_ptr<kvrsound::CSoundSystem> m_ownSound;
    std::vector<float> m_channelVolume;
    std::vector<std::unique_ptr<SEntry>> m_entries;
    std::unordered_map<std::wstring, int> m_exact;
    std::unordered_map<std::wstring, int> m_folded;
    std::unordered_map<std::wstring, int> m_reportedUnknown;
    Clock m_clock;
    double m_now = 0.0;
    bool m_allPaused = false;
};

} // namespace kvrgame

#pragma once
// An ambient or music channel that a scene or an episode drives by numbered operations:
//   0 Update, 1 Play, 2 StopAll, 3 Stop, 4 PauseAll, 5 ResumeAll, 6 Silence, 7 Start.
// Ambient sounds loop when the play asks for it or the sound table says so; a sound that is already sounding
// is left playing. Sounds keep the channel of the sound table; deleting a manager leaves its sounds as they
// are.
#include <string>
#include <vector>

namespace kvrgame {

class CGameSoundSystem;

class CGManagerAmbientSound {
public:
    struct SAmbient {
        std::wstring name;
        float volume = 1.0f;
        float fadeIn = 0.0f;
        int loop = 0;
        float param1 = 0.0f; // stored for the caller
        float param2 = 0.0f;
    };

    // Fade of Silence(1), in seconds.
    static constexpr float kSilenceFade = 1.0f;

    explicit CGManagerAmbientSound(CGameSoundSystem* sound);
    virtual ~CGManagerAmbientSound();
    CGManagerAmbientSound(const CGManagerAmbientSound&) = delete;
    CGManagerAmbientSound& operator=(const CGManagerAmbientSound&) = delete;

    // 0: brings fades up to date and forgets sounds that have stopped.
    virtual void Update(float dt);
    // 1: plays with a volume factor and a fade-in; loop nonzero makes it loop whatever the table says.
    virtual void Play(const wchar_t* name, float volume, float fadeIn, int loop, float param1, float param2);
    // 2: stops everything at once.
    virtual void StopAll();
    // 3: stops one sound with a fade.
    virtual void Stop(const wchar_t* name, float fade);
    // 4 and 5: pause and resume every sound it plays.
    virtual void PauseAll();
    virtual void ResumeAll();
    // 6: 0 stops everything at once, 1 fades everything out over kSilenceFade.
    virtual void Silence(int fade);
    // 7: (re)starts the manager: a pause is lifted.
    virtual void Start();

    bool IsPaused() const { return m_paused; }
    const std::vector<SAmbient>& GetSounds() const { return m_sounds; }
    const SAmbient* FindSound(const wchar_t* name) const;
    CGameSoundSystem* GetSoundSystem() const { return m_sound; }

private:
    CGameSoundSystem* m_sound;
    std::vector<SAmbient> m_sounds;
    bool m_paused = false;
};

} // namespace kvrgame

#pragma once
// A channel of sound effects that a scene or an episode drives by numbered operations:
//   0 Update, 1 Play, 2 Stop, 3 PauseAll, 4 ResumeAll, 5 StopAll, 6 Start.
// The manager remembers what it played so that pausing, resuming and stopping act on its own sounds only.
// Sounds keep the channel of the sound table; deleting a manager leaves its sounds as they are.
#include <string>
#include <vector>

namespace kvrgame {

class CGameSoundSystem;

class CGManagerSound {
public:
    explicit CGManagerSound(CGameSoundSystem* sound);
    virtual ~CGManagerSound();
    CGManagerSound(const CGManagerSound&) = delete;
    CGManagerSound& operator=(const CGManagerSound&) = delete;

    // 0: brings fades up to date and forgets sounds that have stopped.
    virtual void Update();
    // 1: plays a sound with a volume factor and a fade-in; flag 1 restarts it when it is already sounding.
    // While the manager is paused the sound starts paused.
    virtual void Play(const wchar_t* name, float volume, float fadeIn, int flag);
    // 2: stops one of its sounds with a fade.
    virtual void Stop(const wchar_t* name, float fade);
    // 3 and 4: pause and resume every sound it plays.
    virtual void PauseAll();
    virtual void ResumeAll();
    // 5: stops every sound it plays with a fade (0: at once).
    virtual void StopAll(float fade);
    // 6: (re)starts the manager: a pause is lifted.
    virtual void Start();

    bool IsPaused() const { return m_paused; }
    const std::vector<std::wstring>& GetSounds() const { return m_sounds; }
    CGameSoundSystem* GetSoundSystem() const { return m_sound; }

private:
    void Remember(const std::wstring& name);

    CGameSoundSystem* m_sound;
    std::vector<std::wstring> m_sounds;
    bool m_paused = false;
};

} // namespace kvrgame

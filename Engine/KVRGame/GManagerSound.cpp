/*
 * Passes effect requests to the sound system and keeps the names of the sounds it managed to
 * start, so that group calls loop over that list alone. Remember adds a name once, ignoring case;
 * Update refreshes the sound system first and then drops names that are neither playing nor fading
 * or paused. The pause flag belongs to the manager, so Play applies it to sounds started later.
 */
#include "KVRGame/GManagerSound.h"

#include <algorithm>

#include "KVRCore/Text.h"
#include "KVRGame/GameSoundSystem.h"

namespace kvrgame {

CGManagerSound::CGManagerSound(CGameSoundSystem* sound) : m_sound(sound) {}

CGManagerSound::~CGManagerSound() = default;

void CGManagerSound::Remember(const std::wstring& name) {
    for (const std::wstring& s : m_sounds)
        if (kvrcore::EqualsNoCase(s, name)) return;
    m_sounds.push_back(name);
}

void CGManagerSound::Update() {
    if (!m_sound) return;
    m_sound->Update();
    std::erase_if(m_sounds, [this](const std::wstring& n) {
        const int state = m_sound->GetSoundState(n.c_str());
        return state != SOUND_PLAYING && state != SOUND_FADING_OR_PAUSED;
    });
}

void CGManagerSound::Play(const wchar_t* name, float volume, float fadeIn, int flag) {
    if (!m_sound || !name) return;
    if (m_sound->PlayEx(name, fadeIn, flag, volume, LOOP_TABLE) < 0) return;
    Remember(name);
    if (m_paused) m_sound->PauseSound(name);
}

void CGManagerSound::Stop(const wchar_t* name, float fade) {
    if (m_sound && name) m_sound->Stop(name, fade);
}

void CGManagerSound::PauseAll() {
    m_paused = true;
    if (!m_sound) return;
    for (const std::wstring& n : m_sounds) m_sound->PauseSound(n.c_str());
}

void CGManagerSound::ResumeAll() {
    m_paused = false;
    if (!m_sound) return;
    for (const std::wstring& n : m_sounds) m_sound->ResumeSound(n.c_str());
}

void CGManagerSound::StopAll(float fade) {
    if (m_sound)
        for (const std::wstring& n : m_sounds) m_sound->Stop(n.c_str(), fade);
    // With a fade the names stay listed, so PauseAll still reaches the fading sounds until Update
    // finds them stopped.
    if (!(fade > 0.0f)) m_sounds.clear();
}

void CGManagerSound::Start() {
    if (m_paused) ResumeAll();
}

} // namespace kvrgame

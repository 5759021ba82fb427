/*
 * Keeps a list of the ambient sounds started through it, so that they can be paused, resumed or
 * stopped as a group. Play adds entries, Update drops those that have ended, and the playing
 * itself is left to the game sound system. Names are compared without regard to case.
 */
#include "KVRGame/GManagerAmbientSound.h"

#include <algorithm>

#include "KVRCore/Text.h"
#include "KVRGame/GameSoundSystem.h"

namespace kvrgame {

CGManagerAmbientSound::CGManagerAmbientSound(CGameSoundSystem* sound) : m_sound(sound) {}

CGManagerAmbientSound::~CGManagerAmbientSound() = default;

const CGManagerAmbientSound::SAmbient* CGManagerAmbientSound::FindSound(const wchar_t* name) const {
    if (!name) return nullptr;
    for (const SAmbient& a : m_sounds)
        if (kvrcore::EqualsNoCase(a.name, name)) return &a;
    return nullptr;
}

void CGManagerAmbientSound::Update(float) {
    if (!m_sound) return;
    m_sound->Update();
    std::erase_if(m_sounds, [this](const SAmbient& a) {
        const int state = m_sound->GetSoundState(a.name.c_str());
        // Paused and fading sounds stay listed; otherwise ResumeAll could no longer reach them.
        return state != SOUND_PLAYING && state != SOUND_FADING_OR_PAUSED;
    });
}

void CGManagerAmbientSound::Play(const wchar_t* name, float volume, float fadeIn, int loop, float param1,
                                 float param2) {
    if (!m_sound || !name) return;
    // A sound that fails to start is not listed. With loop 0 the choice is left to LOOP_TABLE
    // rather than forced off.
    if (m_sound->PlayEx(name, fadeIn, 0, volume, loop ? LOOP_ALWAYS : LOOP_TABLE) < 0) return;
    SAmbient a{name, volume, fadeIn, loop, param1, param2};
    auto it = std::find_if(m_sounds.begin(), m_sounds.end(),
                           [&](const SAmbient& s) { return kvrcore::EqualsNoCase(s.name, a.name); });
    if (it != m_sounds.end())
        *it = a;
    else
        m_sounds.push_back(a);
    // A sound started during a pause is held at once and waits for ResumeAll with the others.
    if (m_paused) m_sound->PauseSound(name);
}

void CGManagerAmbientSound::StopAll() {
    if (m_sound)
        for (const SAmbient& a : m_sounds) m_sound->Stop(a.name.c_str(), 0.0f);
    m_sounds.clear();
}

void CGManagerAmbientSound::Stop(const wchar_t* name, float fade) {
    if (!m_sound || !name) return;
    m_sound->Stop(name, fade);
    // A fading sound stays listed until Update sees it end, so a pause in the meantime still
    // reaches it.
    if (!(fade > 0.0f))
        std::erase_if(m_sounds, [&](const SAmbient& a) { return kvrcore::EqualsNoCase(a.name, name); });
}

void CGManagerAmbientSound::PauseAll() {
    m_paused = true;
    if (!m_sound) return;
    for (const SAmbient& a : m_sounds) m_sound->PauseSound(a.name.c_str());
}

void CGManagerAmbientSound::ResumeAll() {
    m_paused = false;
    if (!m_sound) return;
    for (const SAmbient& a : m_sounds) m_sound->ResumeSound(a.name.c_str());
}

// Only zero or nonzero matters: 0 cuts the sounds off and empties the list, while other values
// fade over kSilenceFade, whatever their size, and leave the removal to Update.
void CGManagerAmbientSound::Silence(int fade) {
    if (fade == 0) {
        StopAll();
        return;
    }
    if (m_sound)
        for (const SAmbient& a : m_sounds) m_sound->Stop(a.name.c_str(), kSilenceFade);
}

void CGManagerAmbientSound::Start() {
    if (m_paused) ResumeAll();
}

} // namespace kvrgame

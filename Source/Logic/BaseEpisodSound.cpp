// The episode's sound channels (music, ambient and effects managers) and its random music.
#include "Game.h"
#include "KVRCore/Random.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/GameSoundSystem.h"
#include "KVRGame/GManagerAmbientSound.h"
#include "KVRGame/GManagerSound.h"
#include "Levels/BaseLevel.h"
#include "Logic/BaseEpisod.h"

namespace {

// The wait after every track.
constexpr float kTrackPause = 60.0f;

// Null until the game core exists. The callers check the result, so the random music can change
// its state without a sound system.
kvrgame::CGameSoundSystem* Sound() {
    return g_gameCore ? g_gameCore->GetSound() : nullptr;
}

} // namespace

// The three managers are optional. Every forwarding method here tests its pointer first and does
// nothing when the manager is missing.
void CBaseEpisod::UpdateAmbientManager(float dt) {
    if (ambientManager) ambientManager->Update(dt);
}

void CBaseEpisod::UpdateMusicManager(float dt) {
    if (musicManager) musicManager->Update(dt);
}

void CBaseEpisod::UpdateSoundManager() {
    if (soundManager) soundManager->Update();
}

void CBaseEpisod::UpdateManagers(float dt) {
    UpdateAmbientManager(dt);
    UpdateMusicManager(dt);
    UpdateSoundManager();
}

void CBaseEpisod::PlaySound(const wchar_t* name, float volume, float fadeIn, int flag) {
    if (soundManager) soundManager->Play(name, volume, fadeIn, flag);
}

void CBaseEpisod::PlayAmbient(const wchar_t* name, float volume, float fadeIn, int loop, float a, float b) {
    if (ambientManager) ambientManager->Play(name, volume, fadeIn, loop, a, b);
}

void CBaseEpisod::PlayManagedMusic(const wchar_t* name, float volume, float fadeIn, int loop, float a,
                                   float b) {
    if (musicManager) musicManager->Play(name, volume, fadeIn, loop, a, b);
}

void CBaseEpisod::StopAllAmbient() {
    if (ambientManager) ambientManager->StopAll();
}

void CBaseEpisod::StopAllManagedMusic() {
    if (musicManager) musicManager->StopAll();
}

void CBaseEpisod::StopAmbient(const wchar_t* name, float fade) {
    if (ambientManager) ambientManager->Stop(name, fade);
}

void CBaseEpisod::StopManagedMusic(const wchar_t* name, float fade) {
    if (musicManager) musicManager->Stop(name, fade);
}

void CBaseEpisod::PauseSounds() {
    if (soundManager) soundManager->PauseAll();
}

void CBaseEpisod::ResumeSounds() {
    if (soundManager) soundManager->ResumeAll();
}

void CBaseEpisod::StopSoundEffects() {
    if (soundManager) soundManager->StopAll(0.0f);
}

void CBaseEpisod::AmbientOp4() {
    if (ambientManager) ambientManager->PauseAll();
}

void CBaseEpisod::AmbientOp5() {
    if (ambientManager) ambientManager->ResumeAll();
}

void CBaseEpisod::SilenceAmbient() {
    if (ambientManager) ambientManager->Silence(0);
}

// The random tracks are started straight on the sound system, not through musicManager, so
// silencing the manager alone would leave the current one playing.
void CBaseEpisod::SilenceMusic() {
    if (musicManager) musicManager->Silence(0);
    StopCurrentTrack(0.0f);
}

void CBaseEpisod::FadeAmbient() {
    if (ambientManager) ambientManager->Silence(1);
}

void CBaseEpisod::FadeMusic() {
    if (musicManager) musicManager->Silence(1);
    StopCurrentTrack(1.0f);
}

// Fades out the current scene's own sounds first, then the episode's managers, then the random
// track. CLogic::ExitToMenu calls this as the screen starts to darken.
void CBaseEpisod::FadeOutSounds() {
    if (currentBack) {
        currentBack->FadeAmbient();
        currentBack->FadeMusic();
        currentBack->StopAllSoundEffects();
    }
    if (ambientManager) ambientManager->Silence(1);
    if (musicManager) musicManager->Silence(1);
    if (soundManager) soundManager->StopAll(0.5f);
    StopCurrentTrack(1.0f);
}

// Holds only the effects, those of the scene and those of soundManager. The ambient and music
// managers are not touched here, and Resume mirrors the same two calls.
void CBaseEpisod::Pause() {
    if (currentBack) currentBack->SoundEffectsCallA();
    PauseSounds();
}

void CBaseEpisod::Resume() {
    if (currentBack) currentBack->SoundEffectsCallB();
    ResumeSounds();
}

// ---- random music

void CBaseEpisod::StopCurrentTrack(float fade) {
    // musicIndex may be -1 or lie past the end of the list. Then no track is current and there is
    // nothing to stop.
    if (musicIndex < 0 || musicIndex >= static_cast<int>(musicList.size())) return;
    if (kvrgame::CGameSoundSystem* sound = Sound())
        sound->Stop(musicList[static_cast<size_t>(musicIndex)].c_str(), fade);
}

// Duplicates are kept, so a name added twice gets two chances in the random choice. A null name
// still takes a place, as an empty string.
void CBaseEpisod::AddMusic(const wchar_t* name) {
    musicList.emplace_back(name ? name : L"");
}

// A null name picks at random from the list, otherwise the name must match an entry exactly, case
// included. With respectStop set, a call after StopMusic is ignored; without it, the call lifts
// the stop.
void CBaseEpisod::PlayMusic(const wchar_t* name, int respectStop) {
    if (musicStopped && respectStop) return;
    musicStopped = 0;
    // Must come before musicIndex changes, because the index tells which track to stop.
    StopCurrentTrack(0.0f);
    kvrgame::CGameSoundSystem* sound = Sound();
    if (!name) {
        // Without a name only the list can give a track; an empty list starts nothing.
        if (!musicList.empty()) {
            // The whole list takes part, so the current track can come up again. NextMusic is the
            // one that avoids a repeat.
            musicIndex = kvrcore::GameRandom().Rand() % static_cast<int>(musicList.size());
            if (sound) sound->PlayTrack(musicList[static_cast<size_t>(musicIndex)].c_str(), 0.0f, 1);
        }
    } else {
        for (size_t i = 0; i < musicList.size(); ++i)
            if (musicList[i] == name) {
                if (sound) sound->PlayTrack(musicList[i].c_str(), 0.0f, 1);
                musicIndex = static_cast<int>(i);
            }
    }
    musicPause = kTrackPause;
}

// The flag outlasts the track: NextMusic does nothing until PlayMusic is called with respectStop
// 0.
void CBaseEpisod::StopMusic(float fade) {
    StopCurrentTrack(fade);
    musicStopped = 1;
}

// True means keep waiting, false means it is time for the next track. With a pause of 60 and dt
// 0.5, 120 calls bring it to 0 and still answer true; the next call gives -0.5 and false.
bool CBaseEpisod::WaitMusic(float dt) {
    if (musicList.empty()) return true;
    if (musicIndex >= 0 && musicIndex < static_cast<int>(musicList.size())) {
        kvrgame::CGameSoundSystem* sound = Sound();
        // Without a sound system the state counts as 2, so the pause runs down as if the track
        // were over.
        const int s = sound ? sound->GetSoundState(musicList[static_cast<size_t>(musicIndex)].c_str()) : 2;
        // In these two states the pause is not used up, so the wait starts counting only after
        // them.
        if (s == 0 || s == 1) return true;
    }
    musicPause -= dt;
    return musicPause >= 0.0f;
}

void CBaseEpisod::NextMusic() {
    if (musicStopped) return;
    const int size = static_cast<int>(musicList.size());
    // An empty list always ends up here, since no index is inside it, and so does a single track.
    // Below, size - 1 is therefore at least 1 and the modulo never divides by zero.
    if (musicIndex < 0 || musicIndex >= size || size == 1) {
        PlayMusic(nullptr, 1);
        return;
    }
    StopCurrentTrack(0.0f);
    // Draws from one value fewer than there are tracks, then shifts the values from the current
    // index up by one to leave it out. With 4 tracks and index 2, r is 0, 1 or 2 and gives track
    // 0, 1 or 3.
    const int r = kvrcore::GameRandom().Rand() % (size - 1);
    musicIndex = r < musicIndex ? r : r + 1;
    if (kvrgame::CGameSoundSystem* sound = Sound())
        sound->PlayTrack(musicList[static_cast<size_t>(musicIndex)].c_str(), 0.0f, 1);
    musicPause = kTrackPause;
}

// Replaces what is left of the current wait. The next track started puts the standard pause back.
void CBaseEpisod::SetMusicPause(float seconds) {
    musicPause = seconds;
}

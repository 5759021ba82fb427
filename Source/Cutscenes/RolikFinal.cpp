#include "Cutscenes/RolikFinal.h"

#include <algorithm>
#include <cmath>

#include "Interface/RolikInterfaceMenu.h"
#include "KVRCore/InputSystem.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/GameSoundSystem.h"
#include "KVRGame/StaticObject3D.h"
#include "KVRGame/VideoObject3D.h"
#include "Logic/LogicGlobals.h"
#include "Profiles/PlayerProfile.h"

namespace {

const wchar_t* const kTitlesFile = L"Final_credits.KVRM";
const wchar_t* const kFinalTrack = L"track_final";
constexpr float kPi = 3.14159265358979f;

// The final music starts in this window unless it already sounds.
constexpr float kTrackFrom = 7.0f;
constexpr float kTrackTo = 7.5f;
// The logo grows from kLogoFrom to kLogoFull, flashes until kLogoFlashEnd.
constexpr float kLogoFrom = 7.0f;
constexpr float kLogoFull = 10.0f;
constexpr float kLogoFlashEnd = 11.0f;
constexpr float kEndTextFrom = 12.0f;
constexpr float kClickTextFrom = 16.0f;
constexpr float kTitleFade = 3.0f;

std::unique_ptr<kvrgame::CStaticObject3D> LoadTitle(kvrgame::CGameCore* core, const wchar_t* model) {
    auto object = std::make_unique<kvrgame::CStaticObject3D>(core);
    if (object->LoadModel(kTitlesFile, model, 11, 0) == 0) return nullptr;
    return object;
}

// A title fading in over kTitleFade seconds from `from`, then staying.
void RenderTitle(kvrgame::CStaticObject3D* title, float elapsed, float from) {
    if (!title || !(elapsed > from)) return;
    title->SetAlpha(elapsed <= from + kTitleFade ? (elapsed - from) / kTitleFade : 1.0f);
    title->Render();
}

} // namespace

CRolikFinal::CRolikFinal(kvrgame::CGameCore* core, const wchar_t* name, const wchar_t* file)
    : CBaseRolik(core, name, file) {
    LoadRolik(file, 0);
}

CRolikFinal::~CRolikFinal() {
    CRolikFinal::Release(0);
}

long CRolikFinal::Release(int flags) {
    logo.reset();
    endText.reset();
    clickText.reset();
    return CBaseRolik::Release(flags);
}

int CRolikFinal::LoadRolik(const wchar_t* newFile, unsigned long flags) {
    elapsed = 0.0f;
    ended = 0;
    const int result = CBaseRolik::LoadRolik(newFile, flags);
    if (result == 0) return 0;
    logo = LoadTitle(m_core, L"S_logo");
    endText = LoadTitle(m_core, L"The_end_text");
    clickText = LoadTitle(m_core, L"Click_text");
    return result;
}

void CRolikFinal::StartClip() {
    elapsed = 0.0f;
    ended = 0;
    CBaseRolik::Start();
    StartVideo(1.0f);
    if (video) video->Update(0.0f, nullptr);
}

int CRolikFinal::Start() {
    StartClip();
    g_profile.ResetForNewGame();
    g_storyCompletions += 1;
    g_bonusUnlocked = 1;
    return 0;
}

int CRolikFinal::Replay() {
    StartClip();
    return 0;
}

long CRolikFinal::Update(float dt, kvrgame::CMouseCursor* cursor) {
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    if (playbackState == -1) {
        // The clip was started by Start; its tracks start with the first update, which counts as 0 s.
        StartTracks();
        playbackState = 1;
        dt = 0.0f;
    }
    time += dt;
    if (video) video->Update(dt, nullptr);
    elapsed += dt;

    kvrgame::CGameSoundSystem* system = m_core ? m_core->GetSound() : nullptr;
    if (system && kTrackFrom < elapsed && elapsed < kTrackTo) {
        const int state = system->GetSoundState(kFinalTrack);
        if (state != kvrgame::SOUND_PLAYING && state != kvrgame::SOUND_FADING_OR_PAUSED)
            system->Play(kFinalTrack, 2.0f, 1);
    }

    CRolikInterfaceMenu* overlay = Overlay();
    // The skip button fades out at once and never reacts.
    if (overlay) overlay->SetSkipAlpha(std::max(1.0f - elapsed, 0.0f));
    UpdateSubtitles(overlay);
    UpdateOverlay(overlay, dt, cursor);

    kvrcore::CInputSystem* input = m_core ? m_core->GetInput() : nullptr;
    if (elapsed > kClickTime && !ended && input && (input->IsButton(0, 1) || input->IsAnyVKeys())) {
        if (system) system->Stop(kFinalTrack, 1.0f);
        StopTracks(1.0f);
        if (video) video->Stop(1.0);
        g_activeRolik = nullptr;
        ended = 1;
        if (overlay) overlay->StartFade();
    }
    CheckEnd(overlay);
    return 0;
}

long CRolikFinal::Render() {
    if (video) video->Render();
    if (logo) {
        if (elapsed > kLogoFrom && elapsed <= kLogoFull) {
            const float s = (elapsed - kLogoFrom) / (kLogoFull - kLogoFrom);
            logo->SetScale({s, 1.0f, s});
            logo->SetRender2D(0);
            logo->SetAlpha(s);
            logo->Render();
        } else if (elapsed > kLogoFull && elapsed <= kLogoFlashEnd) {
            logo->SetScale({1.0f, 1.0f, 1.0f});
            logo->SetRender2D(1);
            logo->SetAlpha(1.0f);
            logo->Render();
            logo->RenderAsOverlay(std::sin((elapsed - kLogoFull) * kPi) * 0.4f);
        } else if (elapsed > kLogoFlashEnd) {
            logo->Render();
        }
        RenderTitle(endText.get(), elapsed, kEndTextFrom);
        RenderTitle(clickText.get(), elapsed, kClickTextFrom);
    }
    CRolikInterfaceMenu* overlay = Overlay();
    if (overlay) {
        overlay->SetSkipAlpha(std::max(1.0f - elapsed, 0.0f));
        RenderOverlay(overlay);
    }
    return 0;
}

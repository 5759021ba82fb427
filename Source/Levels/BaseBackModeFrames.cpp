// What the front modes do while they run: the mini-game frame (mode 1), the item window (6), the dialog
// (7) and the tutorial hint (13); and the scene's per-frame order.
#include "Game.h"
#include "Interface/GamePanel.h"
#include "Interface/HintMenu.h"
#include "KVRCore/InputSystem.h"
#include "KVRGame/DialogManager.h"
#include "Levels/BaseBack.h"
#include "Logic/BaseEpisod.h"
#include "Logic/LogicGlobals.h"
#include "MiniGame/BaseMiniGame.h"
#include "Profiles/PlayerProfile.h"

namespace {

// Escape as a virtual key and as a scan code.
constexpr int kEscapeKey = 27;
constexpr int kEscapeScan = 1;
// How dark the scene gets behind a dialog that asks for it.
constexpr float kDialogDarkness = 0.7f;

} // namespace

bool CBaseBack::CanOpenMenu() const {
    if (GetActiveMode() == 1 && miniGame && miniGame->IsModal()) return false;
    return busyCount == 0;
}

// ---- mode 1: the mini-game frame

void CBaseBack::StartMiniGameMode() {
    if (!miniGame) return FinishMode(0);
    miniGame->OnStart();
    if (g_inputSystem) {
        g_inputSystem->ClearStateButton(0, 1);
        g_inputSystem->ClearStateButton(0, 4);
    }
    if (miniGame->PausesScene()) FadeAmbient();
}

void CBaseBack::UpdateMiniGameFrame(float dt, kvrgame::CMouseCursor* cursor) {
    if (GetActiveMode() != 1) return;
    if (!miniGame) return FinishMode(0);
    if (g_inputSystem && g_inputSystem->IsVKey(kEscapeKey, 1)) g_inputSystem->ClearStateKey(kEscapeScan, 1);
    miniGame->Update(dt, cursor);
    if (!miniGame || !miniGame->IsFinished()) return;
    CBaseMiniGame* frame = miniGame;
    const std::wstring name = frame->GetName();
    // The slot is cleared before the events run, so the mode's end fires nothing twice.
    miniGame = nullptr;
    if (frame->IsSolved()) EndMiniGame(name.c_str());
    else FireEvent((L"close_mini_" + name).c_str(), 0, nullptr, -1);
    if (frame->PausesScene()) StopAllAmbient();
    frame->UnLoad(3);
    if (GetActiveMode() == 1) FinishMode(0);
}

void CBaseBack::RenderSubScene() {
    if (GetActiveMode() == 1 && miniGame) miniGame->Render();
}

void CBaseBack::EndMiniGame(const wchar_t* name) {
    FireEvent((L"end_mini_" + std::wstring(name ? name : L"")).c_str(), 0, nullptr, -1);
}

// ---- mode 6: the item window

void CBaseBack::UpdateItemWindowMode(float dt, kvrgame::CMouseCursor* cursor) {
    if (GetActiveMode() != 6) return;
    CGamePanel* panel = GetGamePanel();
    if (!panel) return FinishMode(0);
    const int result = panel->UpdatePredmetMenu(dt, cursor);
    if (result == -1) {
        // Without a pending item there is nothing to hand over.
        if (owner && !itemWindowQueue.empty()) {
            const std::wstring item = itemWindowQueue.front();
            owner->AddPredmet(item.c_str(), L"p_menu");
        }
    } else if (result == -2) {
        FinishMode(0);
    }
}

void CBaseBack::RenderItemWindowMode() {
    if (GetActiveMode() != 6) return;
    if (CGamePanel* panel = GetGamePanel()) panel->RenderPredmetMenu();
}

// ---- mode 7: the dialog

void CBaseBack::StartDialogMode() {
    if (dialogQueue.empty()) return FinishMode(0);
    if (CGamePanel* panel = GetGamePanel()) panel->ReleaseCursorItem(1);
    // Nothing can show the dialog or say when it closes: the mode ends at once.
    if (!g_dialogManager) return FinishMode(0);
    const SDialogEntry dialog = dialogQueue.front();
    if (!g_dialogManager->StartDialog(dialog.name.c_str(), nullptr)) return FinishMode(0);
    if (dialog.fade) StartOverlayFadeIn(kDialogDarkness);
}

void CBaseBack::UpdateDialogMode() {
    if (dialogQueue.empty() || !g_dialogManager || !g_dialogManager->IsDialogActive(dialogQueue.front().name.c_str()))
        FinishMode(0);
}

void CBaseBack::QueueDialog(const wchar_t* name, int fade) {
    dialogQueue.push_back({name ? name : L"", fade});
    QueueMode(7, 0);
}

// ---- mode 13: the tutorial hint (a scene without a hint box only finishes the mode)

int CBaseBack::OnHint(const wchar_t* name) {
    hintObjectName = name ? name : L"";
    QueueMode(13, 0);
    return 1;
}

int CBaseBack::OnHintEnd(const wchar_t*) {
    if (GetActiveMode() == 13) {
        if (hintBox && hintBox->IsChecked()) g_profile.tutorialHintsOn = 0;
        FinishMode(0);
    }
    if (hintBox) hintBox->Close(1, 0.0f);
    return 1;
}

// Mode 13: the tutorial hint's box runs until it closes; outside the mode the box is still updated.
void CBaseBack::UpdateHintMode(float dt, kvrgame::CMouseCursor* cursor) {
    if (GetActiveMode() != 13) {
        if (hintBox) hintBox->Update(dt, cursor);
        return;
    }
    if (hintBox && !(hintBox->Update(dt, cursor) & 0x80)) return;
    OnHintEnd(hintObjectName.c_str());
}

void CBaseBack::CloseHintMode() {
    if (GetActiveMode() != 13) return;
    if (hintBox) hintBox->Close(1, 0.0f);
    OnHintEnd(hintObjectName.c_str());
}

void CBaseBack::RenderHintMode() {
    if (GetActiveMode() == 13 && hintBox) hintBox->Render();
}

// ---- the scene's own per-frame steps, in the order a level runs them

long CBaseBack::Update(float dt, kvrgame::CMouseCursor* cursor) {
    UpdateDelayedActions(dt);
    UpdateCamera(dt, 0);
    UpdateListedAlpha(dt, 1.0f);
    UpdateModeHook(dt, cursor);
    UpdateTimedEventMode(dt);
    UpdatePathObjects(dt);
    UpdateOverlayFade(dt);
    UpdateMiniGameFrame(dt, cursor);
    UpdateFade2(dt);
    UpdateHighlights(dt);
    UpdateGlints(dt);
    UpdateSounds(dt);
    UpdateMusic(dt);
    UpdateSoundEffects();
    UpdateHintMode(dt, cursor);
    UpdateItemWindowMode(dt, cursor);
    return 0;
}

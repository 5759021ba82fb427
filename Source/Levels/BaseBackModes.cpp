// The scene's mode queue: one long-running thing at a time in front of the player (mini-game frame,
// camera move, pause, item window, dialog, path start, fades, hint), and the two fades.
#include <algorithm>

#include "Interface/GamePanel.h"
#include "KVRGame/DialogManager.h"
#include "KVRGame/StaticObject3D.h"
#include "Levels/BaseBack.h"
#include "Logic/LogicGlobals.h"
#include "MiniGame/BaseMiniGame.h"

namespace {

// Both fades move by this much per second.
constexpr float kFadeRate = 4.0f;

// Modes that keep the scene busy and block picking while they run.
bool IsBusyMode(int mode) {
    // Start and end of a mode both ask this function, so its answer must depend on the mode number
    // alone, or the busy and input counters would drift apart.
    return mode == 1 || mode == 2 || mode == 3 || mode == 6 || mode == 7 || mode == 8 || mode == 10 || mode == 11;
}

} // namespace

// A mode starts at once when the queue was empty; otherwise it waits and its skip value is
// dropped. With 7 running, adding 6 gives 7, 6, and 6 starts when 7 is finished.
void CBaseBack::QueueMode(int mode, int skip) {
    const bool wasEmpty = modeQueue.empty();
    modeQueue.push_back(mode);
    if (wasEmpty) StartFrontMode(skip);
}

void CBaseBack::FinishMode(int skip) {
    if (modeQueue.empty()) return;
    // The mode is still at the front while it ends, so events fired there see it as active, and
    // modes they queue line up behind it instead of starting.
    EndFrontMode(skip);
    // The end may have run events that queued or finished modes; only a front still there goes.
    if (modeQueue.empty()) return;
    modeQueue.erase(modeQueue.begin());
    StartFrontMode(skip);
}

void CBaseBack::StartFrontMode(int skip) {
    modeStartFlag = 0;
    if (modeQueue.empty()) return;
    const int mode = modeQueue.front();
    // Counted before the start, because a start may finish the mode at once and EndFrontMode then
    // takes the counts back.
    if (IsBusyMode(mode)) {
        ++busyCount;
        ++inputBlockCount;
    }
    // These modes are started even when skipping; camera and path get the skip value to handle
    // themselves.
    switch (mode) {
    case 2: return StartCameraMode(skip);
    case 8: return StartPathMode(skip);
    case 10: StartFade2In(); return;
    case 11: StartFade2Out(); return;
    case 13: return;
    default: break;
    }
    // The other modes end without being shown. FinishMode starts the next one with the same skip
    // value, so a run of such modes is cleared in one call.
    if (skip) return FinishMode(skip);
    switch (mode) {
    case 1: return StartMiniGameMode();
    case 3:
        // A mode without its data finishes at once, as nothing would end it later and the queue
        // would stall.
        if (pauseQueue.empty()) return FinishMode(0);
        return;
    case 6: {
        CGamePanel* panel = GetGamePanel();
        if (!panel || itemWindowQueue.empty() || !panel->ShowPredmetMenu(itemWindowQueue.front().c_str()))
            return FinishMode(0);
        return;
    }
    case 7: return StartDialogMode();
    default: return;
    }
}

void CBaseBack::EndFrontMode(int skip) {
    if (modeQueue.empty()) return;
    // Events learn how the mode ended: 0 for a normal end, 2 for a skipped one.
    const int phase = skip ? 2 : 0;
    const int mode = modeQueue.front();
    if (IsBusyMode(mode)) {
        --busyCount;
        --inputBlockCount;
    }
    switch (mode) {
    case 1:
        // Skip value 1, which FinishAll uses, fires no event here. After a normal finish miniGame
        // is already null, so the close event is not repeated.
        if ((skip == 0 || skip == 2) && miniGame)
            FireEvent((L"close_mini_" + miniGame->GetName()).c_str(), 0, nullptr, -1);
        break;
    case 2:
        if (skip) SettleCamera();
        if (!cameraMoves.empty()) {
            // Copied and then erased before the event fires, so the event's actions find the
            // camera list without the finished move.
            const std::wstring endList = cameraMoves.front().endList;
            cameraMoves.erase(cameraMoves.begin());
            if (!endList.empty()) FireEvent(endList.c_str(), phase, nullptr, -1);
        }
        break;
    case 3:
        if (!pauseQueue.empty()) pauseQueue.erase(pauseQueue.begin());
        break;
    case 6:
        if (!itemWindowQueue.empty()) itemWindowQueue.erase(itemWindowQueue.begin());
        break;
    case 7:
        if (!dialogQueue.empty()) {
            const SDialogEntry dialog = dialogQueue.front();
            dialogQueue.erase(dialogQueue.begin());
            // Finished by force, its dialog would stay open over the scene with no mode behind it.
            if (skip && g_dialogManager && g_dialogManager->IsDialogActive(dialog.name.c_str())) g_dialogManager->Stop();
            if (dialog.fade) StartOverlayFadeOut(0.0f);
            FireEvent((L"end_" + dialog.name).c_str(), phase, nullptr, -1);
        }
        break;
    case 8:
        if (skip) FinishPathObjects(0);
        break;
    case 13: hintObjectName.clear(); break;
    default: break;
    }
}

// Returns false when the item is already waiting or on display, since the shown item stays in the
// list until its mode ends.
bool CBaseBack::QueuePredmetMenu(const wchar_t* item) {
    const std::wstring name = item ? item : L"";
    if (std::find(itemWindowQueue.begin(), itemWindowQueue.end(), name) != itemWindowQueue.end()) return false;
    // Must precede QueueMode, which may start the mode immediately and read the front item.
    itemWindowQueue.push_back(name);
    QueueMode(6, 0);
    return true;
}

void CBaseBack::UpdateTimedEventMode(float dt) {
    if (GetActiveMode() == 7) return UpdateDialogMode();
    if (GetActiveMode() != 3 || pauseQueue.empty()) return;
    // A pause of 1.0 with steps of 0.25 reaches zero on the fourth update and ends there.
    pauseQueue.front().time -= dt;
    if (pauseQueue.front().time > 0.0f) return;
    // Copied because the event may finish the pause and erase the entry that holds the name.
    const std::wstring name = pauseQueue.front().name;
    if (!name.empty()) FireEvent(name.c_str(), 0, nullptr, -1);
    // The list may have finished the pause itself.
    if (GetActiveMode() == 3) FinishMode(0);
}

// The second FinishMode ends a mode that the flushed actions may have queued.
void CBaseBack::FinishAll() {
    FinishMode(1);
    FinishPathObjects(1);
    FlushDelayedActions();
    FinishMode(1);
}

void CBaseBack::FinishAllB(const wchar_t*) {
    FinishAll();
}

// ---- the overlay fade

void CBaseBack::StartOverlayFadeIn(float maxAlpha) {
    // The states are 0 clear, 1 rising, 2 full and -1 falling. A falling fade turns round from its
    // present value; in states 1 and 2 the call changes nothing.
    if (overlayFadeState == 0) {
        if (overlayQuad) overlayQuad->SetAlpha(0.0f);
        overlayFadeValue = 0.0f;
        overlayFadeMax = maxAlpha;
        overlayFadeState = 1;
    } else if (overlayFadeState == -1) {
        overlayFadeMax = maxAlpha;
        overlayFadeState = 1;
    }
}

void CBaseBack::StartOverlayFadeOut(float hold) {
    if (overlayFadeState == 2) {
        if (overlayQuad) overlayQuad->SetAlpha(overlayFadeMax);
        // A value above 1 delays the fall: a hold of 0.5 gives 3.0, which takes 0.5 seconds to
        // reach 1 and another 0.25 to reach 0.
        overlayFadeValue = 1.0f + kFadeRate * hold;
        overlayFadeState = -1;
    } else if (overlayFadeState == 1) {
        overlayFadeState = -1;
    }
}

void CBaseBack::UpdateOverlayFade(float dt) {
    const float step = kFadeRate * dt;
    float alpha;
    if (overlayFadeState == 1) {
        overlayFadeValue += step;
        if (overlayFadeValue >= 1.0f) {
            overlayFadeValue = 1.0f;
            overlayFadeState = 2;
        }
        alpha = overlayFadeMax * overlayFadeValue;
    } else if (overlayFadeState == -1) {
        overlayFadeValue -= step;
        if (overlayFadeValue <= 0.0f) {
            overlayFadeValue = 0.0f;
            overlayFadeState = 0;
        }
        // Caps the alpha while the hold runs down. With a maximum of 0.7, a value of 3.0 gives 0.7
        // and a value of 0.5 gives 0.35.
        alpha = overlayFadeValue > 1.0f ? overlayFadeMax : overlayFadeMax * overlayFadeValue;
    } else {
        return;
    }
    if (overlayQuad) overlayQuad->SetAlpha(alpha);
}

void CBaseBack::RenderOverlay() {
    if (overlayFadeState != 0 && overlayQuad) overlayQuad->Render();
}

// ---- the second fade (modes 10 and 11)

void CBaseBack::StartFade2In() {
    if (fadeState == 0) {
        if (fadeQuad) fadeQuad->SetAlpha(0.0f);
        fadeAlpha = 0.0f;
        fadeState = 1;
    } else if (fadeState == -1) {
        fadeState = 1;
    } else if (fadeState == 2 && GetActiveMode() == 10) {
        // Already dark: the mode has nothing to wait for.
        FinishMode(0);
    }
}

void CBaseBack::StartFade2Out() {
    if (fadeState == 2) {
        if (fadeQuad) fadeQuad->SetAlpha(1.0f);
        fadeAlpha = 1.0f;
        fadeState = -1;
    } else if (fadeState == 1) {
        fadeState = -1;
    } else if (fadeState == 0 && GetActiveMode() == 11) {
        // Already clear: the mode has nothing to wait for.
        FinishMode(0);
    }
}

// Moves the fade and ends its mode on arrival. The dark state outlasts mode 10 and stays until a
// fade out.
void CBaseBack::UpdateFade2(float dt) {
    const float step = kFadeRate * dt;
    bool finished = false;
    if (fadeState == 1) {
        fadeAlpha += step;
        if (fadeAlpha >= 1.0f) {
            fadeAlpha = 1.0f;
            fadeState = 2;
            finished = true;
        }
    } else if (fadeState == -1) {
        fadeAlpha -= step;
        if (fadeAlpha <= 0.0f) {
            fadeAlpha = 0.0f;
            fadeState = 0;
            finished = true;
        }
    } else {
        return;
    }
    if (fadeQuad) fadeQuad->SetAlpha(fadeAlpha);
    // Comes last because the next mode may start inside this call: a queued mode 11 needs to find
    // fadeState at 2 to begin its fall.
    if (finished) FinishMode(0);
}

void CBaseBack::RenderFade2() {
    if (fadeState != 0 && fadeQuad) fadeQuad->Render();
}

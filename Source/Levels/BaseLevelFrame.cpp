// The level's frame: its update and drawing order with the open region, the game panel, the dialog
// manager and a cut-scene left on screen. Every step is a virtual call, so a scene class that overrides
// one changes only that step.
#include "Cutscenes/BaseRolik.h"
#include "Interface/GamePanel.h"
#include "KVRGame/DialogManager.h"
#include "KVRGame/ParticleSystem.h"
#include "Levels/BaseLevel.h"
#include "Logic/BaseEpisod.h"
#include "Logic/LogicGlobals.h"
#include "MiniGame/BaseMiniGame.h"
#include "Profiles/PlayerProfile.h"
#include "Regions/BaseRegion.h"

namespace {

// The episode's fade before a cut-scene: a cut-scene on screen stays fully visible.
constexpr int kEpisodeCutSceneFade = 10;
// A left-over cut-scene fades by this much a second and is stopped below the limit.
constexpr float kCutSceneFadeRate = 0.5f;
// The fade starts at 1 and loses 0.5 a second, so the cut-scene is invisible after about two
// seconds and is stopped after about four.
constexpr float kCutSceneStopFade = -1.0f;
constexpr int kExpertDifficulty = 2;

} // namespace

long CBaseLevel::Update(float dt, kvrgame::CMouseCursor* cursor) {
    // A modal mini-game takes the whole frame: the level's objects, sounds, music, panel and
    // dialogs do not advance until it ends. An active sub-scene of the open region does the same
    // below.
    if (GetActiveMode() == 1 && miniGame && miniGame->IsModal()) {
        UpdateMiniGameFrame(dt, cursor);
        UpdateDebugKeys();
        return 0;
    }
    if (GetActiveMode() == 4 && openRegion && openRegion->IsSubSceneActive()) {
        UpdateActiveRegion(dt, cursor);
        return 0;
    }
    // The panel's cursor goes back to mode 0 before the cursor step, so a mode left from the
    // previous frame does not linger when nothing sets it again.
    ResetPanelCursor();
    UpdateDelayedActions(dt);
    UpdateGlints(dt);
    UpdateLevelCursor(dt, cursor);
    UpdateLevel(dt, cursor);
    UpdateCamera(dt, 0);
    UpdateListedAlpha(dt, 1.0f);
    UpdateSceneHook(dt);
    UpdateModeHook(dt, cursor);
    UpdateTimedEventMode(dt);
    UpdatePathObjects(dt);
    UpdateOverlayFade(dt);
    UpdateMiniGameFrame(dt, cursor);
    UpdateActiveRegion(dt, cursor);
    UpdateFade2(dt);
    UpdateHighlights(dt);
    UpdateSounds(dt);
    UpdateMusic(dt);
    UpdateSoundEffects();
    UpdateHintMode(dt, cursor);
    UpdateItemWindowMode(dt, cursor);
    // The panel stands still while the scene is burning or a cut-scene is set, yet the dialog
    // manager below is still updated.
    if (CGamePanel* panel = GetGamePanel(); panel && !burning && !g_activeRolik) panel->Update(dt, cursor);
    if (g_dialogManager) g_dialogManager->Update(dt, cursor);
    UpdateDebugKeys();
    return 0;
}

long CBaseLevel::Render() {
    if (GetActiveMode() == 1 && miniGame && miniGame->IsModal()) {
        RenderSubScene();
        return 0;
    }
    if (GetActiveMode() == 4 && openRegion && openRegion->IsSubSceneActive()) {
        RenderActiveRegion();
        return 0;
    }
    // Objects are drawn in two passes. Pass 0 lies under the overlays, the open region and the
    // panel; pass 1 comes after the panel and so covers it. Moving either call changes what hides
    // what.
    RenderObjects(0);
    CGamePanel* panel = GetGamePanel();
    // The flag switches itself off: once the panel reports that no hint effect is left, later
    // frames skip the call. morphFlag works the same way.
    if (hintEffectFlag && panel) hintEffectFlag = panel->RenderHintEffects(cameraTransform) ? 1 : 0;
    if (morphFlag && panel) morphFlag = panel->RenderMorphEffect() ? 1 : 0;
    if (g_difficulty != kExpertDifficulty) {
        if (levelParticles) levelParticles->Render();
        if (levelEffect) levelEffect->Render();
    }
    ClearPortalHover();
    RenderItemWindowMode();
    RenderOverlay();
    RenderExtraOverlay();
    RenderCameraOverlay();
    RenderActiveRegion();
    if (panel && !panelSuppressed) panel->Render();
    RenderObjects(1);
    // The region's top layer is separate from its main drawing so that it lands above the panel
    // and the second object pass.
    RenderActiveRegionTop();
    if (g_dialogManager) g_dialogManager->Render();
    RenderHintMode();
    RenderFade2();
    if (!panelSuppressed) RenderCutSceneAndPanelTop();
    // Drawn last, so the sub-scene covers the dialogs, the fade and the cursor item.
    RenderSubScene();
    return 0;
}

void CBaseLevel::UpdateLevelCursor(float dt, kvrgame::CMouseCursor* cursor) {
    CBaseBack::UpdateCursor(dt, cursor, 0);
}

void CBaseLevel::UpdateLevel(float dt, kvrgame::CMouseCursor*) {
    // The fade is held off while the owner is in its own state before a cut-scene. In that state,
    // as with no cut-scene at all, cutSceneFade is put back to 1, so the next fade starts fully
    // visible.
    if (g_activeRolik && !(owner && owner->GetState() == kEpisodeCutSceneFade)) {
        cutSceneFade -= kCutSceneFadeRate * dt;
        g_activeRolik->Update(dt, nullptr);
        // The global is tested again in case the update just above cleared it.
        if (cutSceneFade < kCutSceneStopFade && g_activeRolik) {
            g_activeRolik->StopRolik(1);
            g_activeRolik = nullptr;
        }
    } else {
        cutSceneFade = 1.0f;
    }
    if (levelEffect) levelEffect->Update(dt, nullptr);
    if (levelParticles) levelParticles->Update(dt, nullptr);
}

void CBaseLevel::UpdateSceneHook(float) {}

void CBaseLevel::ResetPanelCursor() {
    if (CGamePanel* panel = GetGamePanel()) panel->SetCursorMode(0, nullptr, nullptr);
}

void CBaseLevel::RenderCutSceneAndPanelTop() {
    // The same condition as in UpdateLevel; the two must stay alike, or the cut-scene would be
    // drawn with a fade value that is not being advanced.
    if (g_activeRolik && !(owner && owner->GetState() == kEpisodeCutSceneFade)) {
        // The fade runs on below 0 until the cut-scene stops; there it is no longer drawn.
        if (cutSceneFade >= 0.0f) {
            g_activeRolik->SetAlpha(cutSceneFade);
            g_activeRolik->Render();
            // Alpha goes back to full after drawing, so the fade value does not stay on the shared
            // cut-scene object.
            g_activeRolik->SetAlpha(1.0f);
        }
    }
    if (CGamePanel* panel = GetGamePanel(); panel && GetActiveMode() != 1) panel->RenderCursorItem();
}

void CBaseLevel::UpdateActiveRegionSounds(float dt) {
    if (IsWindowMode(GetActiveMode()) && openRegion) openRegion->UpdatePausedSounds(dt);
}

void CBaseLevel::RenderActiveRegion() {
    if (IsWindowMode(GetActiveMode()) && openRegion) openRegion->Render();
}

void CBaseLevel::RenderActiveRegionTop() {
    if (IsWindowMode(GetActiveMode()) && openRegion) openRegion->RenderTop();
}

// The region window in the level's mode queue: 4 open, 5 closing, 12 closing after completion. A script's
// Run x Region opens it; Esc, the region's exit code or the hint button close it.
#include "Game.h"
#include "KVRCore/InputSystem.h"
#include "KVRGame/StaticObject3D.h"
#include "Levels/BaseLevel.h"
#include "Logic/BaseEpisod.h"
#include "Regions/BaseRegion.h"

namespace {

constexpr int kVerbRun = 4;
constexpr int kKindRegion = 15;
constexpr int kEscapeKey = 27;
// How dark the level gets behind an open window.
constexpr float kWindowDarkness = 0.7f;

// Exit codes of the region's update.
constexpr int kExitClose = 1;
constexpr int kExitAtOnce = 2;
constexpr int kExitCompleted = 3;

} // namespace

int CBaseLevel::RunAction(const SActionInfo& action, int phase) {
    if (phase != 0 && phase != 4) return CBaseBack::RunAction(action, phase);
    if (phase == 0 && action.time > 0.0f) {
        delayQueue.push_back(action);
        return 1;
    }
    if (action.verb == kVerbRun && action.kind == kKindRegion) {
        // The hint search's probe only learns which region the list would open.
        if (phase == 4) {
            regionToOpen = action.par1;
            return 1;
        }
        if (OpenRegion(action.par1.c_str(), action.par_i1 == 0, action.par_i2 != 1, action.par_i3 == 1))
            QueueMode(4, 0);
    }
    return CBaseBack::RunAction(action, phase);
}

int CBaseLevel::OpenRegion(const wchar_t* name, int optionA, int showFrame, int drawOverPanel) {
    if (openRegion) return 0;
    CBaseRegion* region = FindLevelRegion(name);
    if (!region) return 0;
    openRegion = region;
    region->SetOpenerName(openerName.c_str());
    region->SetOptionA(optionA);
    region->SetShowFrame(showFrame);
    region->SetDrawOverPanel(drawOverPanel);
    return 1;
}

void CBaseLevel::StartFrontMode(int skip) {
    if (modeQueue.empty()) return;
    if (modeQueue.front() != 4) return CBaseBack::StartFrontMode(skip);
    // Picking stops while the window is up; the level is not busy.
    ++inputBlockCount;
    if (skip) return FinishMode(skip);
    if (!openRegion) return FinishMode(0);
    openRegion->Start(1);
    if (g_inputSystem) {
        g_inputSystem->ClearStateButton(0, 1);
        g_inputSystem->ClearStateButton(0, 4);
    }
    StartOverlayFadeIn(kWindowDarkness);
}

void CBaseLevel::EndFrontMode(int skip) {
    if (modeQueue.empty()) return;
    const int mode = modeQueue.front();
    if (!IsWindowMode(mode)) return CBaseBack::EndFrontMode(skip);
    --inputBlockCount;
    // A skip cascade would otherwise lose the completion report.
    if (skip && mode == 12 && openRegion && owner) {
        const std::wstring opener = openRegion->GetOpenerName();
        owner->DeleteSimpleTask(L"region", opener.c_str());
    }
    openRegion = nullptr;
}

void CBaseLevel::CloseOpenRegionAsEsc() {
    if (!openRegion) return;
    RunActionList((L"close_region_" + RegionName(openRegion)).c_str(), 0, nullptr, -1);
    if (openRegion) {
        openRegion->FadeAmbient();
        openRegion->FadeMusic();
    }
    StartOverlayFadeOut(0.0f);
    if (!modeQueue.empty()) modeQueue.front() = 5;
}

void CBaseLevel::UpdateActiveRegion(float dt, kvrgame::CMouseCursor* cursor) {
    const int mode = GetActiveMode();
    if (!IsWindowMode(mode)) return;
    if (!openRegion) return FinishMode(0);
    CBaseRegion* region = openRegion;

    if (mode == 4) {
        if (g_inputSystem && g_inputSystem->IsVKey(kEscapeKey, 1)) {
            // A window still placing or opening refuses, and is not updated in this frame.
            if (region->Close(0.0f)) CloseOpenRegionAsEsc();
            return;
        }
        const int code = region->Update(dt, cursor);
        switch (code) {
        case kExitClose:
        case kExitCompleted:
            if (!region->Close(code == kExitCompleted ? 1.0f : 0.0f)) return;
            region->FadeAmbient();
            region->FadeMusic();
            // A completed window holds as long as its pause, and the darkening with it.
            StartOverlayFadeOut(code == kExitCompleted ? 1.0f : 0.0f);
            if (!modeQueue.empty()) modeQueue.front() = code == kExitCompleted ? 12 : 5;
            return;
        case kExitAtOnce:
            overlayFadeState = 0;
            if (overlayQuad) overlayQuad->SetAlpha(0.0f);
            RunActionList((L"close_region_" + RegionName(region)).c_str(), 0, nullptr, -1);
            region->FadeAmbient();
            region->FadeMusic();
            return FinishMode(0);
        default: return;
        }
    }

    if (region->UpdateClosing(dt, cursor)) return;
    RunActionList((L"close_region_" + RegionName(region)).c_str(), 0, nullptr, -1);
    if (mode == 12 && owner) {
        const std::wstring opener = region->GetOpenerName();
        owner->DeleteSimpleTask(L"region", opener.c_str());
    }
    openRegion = nullptr;
    FinishMode(0);
}

void CBaseLevel::StopAllSounds() {
    CBaseBack::StopAllSounds();
    if (!openRegion) return;
    openRegion->Close(0.0f);
    openRegion = nullptr;
}

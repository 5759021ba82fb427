/*
 * Loads two copies of one smoke effect and two point paths in Init, and starts them on
 * a_back_start. UpdateRegion moves the paths and passes their positions to the smokes;
 * RenderObjectCustom draws a smoke on the turn of the entry with the same index. A smoke that
 * could not be loaded is null and is skipped, while its path still runs.
 */
#include "Regions/Region_48_6.h"

#include <new>

#include "Game.h"
#include "Regions/RegionDraw.h"
#include "Sparkwork/source/ParticleEffect.h"

using namespace regiondraw;

namespace {
constexpr const wchar_t* kPathNames[2] = {L"P_Dym_effect_01", L"P_Dym_effect_02"};
constexpr const wchar_t* kSmokeEntries[2] = {L"A_Dym_effect_01", L"A_Dym_effect_02"};
} // namespace

CRegion_48_6::~CRegion_48_6() {
    for (Sparkwork::CParticleEffect*& smoke : smokes) {
        delete smoke;
        smoke = nullptr;
    }
    CBaseRegion::Release(0);
}

int CRegion_48_6::Init(CBaseEpisod* owner, CBaseBack* parent) {
    for (int i = 0; i < 2; ++i) {
        // Deleting first lets Init run again without losing hold of the earlier effect; delete on
        // null does nothing.
        delete smokes[i];
        smokes[i] = new (std::nothrow) Sparkwork::CParticleEffect(g_gameCore);
        if (!smokes[i]) continue;
        // Both smokes come from the one folder.
        if (smokes[i]->LoadEffect(L"Data\\Particles\\Back_48_reg_6_dym_01", 0, 11)) {
            // A loaded smoke waits stopped until a_back_start starts it along with its path.
            smokes[i]->Stop(0);
        } else {
            delete smokes[i];
            smokes[i] = nullptr;
        }
    }
    for (int i = 0; i < 2; ++i) {
        paths[i].Load(L"Back_48_reg_6.KVRP", kPathNames[i], g_gameCore);
        paths[i].SetSpeed(6.0f);
    }
    return CBaseRegion::Init(owner, parent);
}

int CRegion_48_6::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1) return 1;
    if (!IsEvent(event, L"a_back_start")) return 1;
    for (int i = 0; i < 2; ++i) {
        if (smokes[i]) {
            smokes[i]->Start(1);
            smokes[i]->SetRender2D(0);
        }
        paths[i].Play();
    }
    MarkCustom(*this, {kSmokeEntries[0], kSmokeEntries[1]});
    return 1;
}

void CRegion_48_6::UpdateRegion(float dt, kvrgame::CMouseCursor* cursor) {
    // The paths advance first, so each smoke takes this frame's position before its own update.
    for (MultiPointsInterpolator& path : paths) path.Update(dt);
    for (int i = 0; i < 2; ++i) {
        if (!smokes[i]) continue;
        smokes[i]->SetPosition3D(paths[i].GetPosition());
        smokes[i]->SetWorldMatrix3D(cameraTransform);
        smokes[i]->Update(dt, nullptr);
    }
    CBaseRegion::UpdateRegion(dt, cursor);
}

void CRegion_48_6::RenderObjectCustom(SBackRenderObject& entry) {
    for (int i = 0; i < 2; ++i)
        if (smokes[i] && IsEntry(entry, kSmokeEntries[i])) {
            smokes[i]->SetAlpha(windowAlpha);
            smokes[i]->Render();
        }
    // The base class is called for smoke entries too, after the smoke has been drawn.
    CBaseRegion::RenderObjectCustom(entry);
}

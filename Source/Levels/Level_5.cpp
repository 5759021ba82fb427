/*
 * Draws three overlays and a feather by custom rendering and fires a glint event on a random
 * timer. The start event registers the names, and RenderObjectCustom later chooses the way of
 * drawing by entry name. The particle effect is owned here and stays null after a failed load, so
 * it is tested before use.
 */
#include "Levels/Level_5.h"

#include <new>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Helpers.h"
#include "KVRCore/Text.h"
#include "KVRGame/StaticObject3D.h"
#include "Objects/MaxAnim.h"
#include "Sparkwork/source/ParticleEffect.h"

namespace {
constexpr const wchar_t* kEffectFolder = L"Data\\Particles\\BK_Feather_Angel";
constexpr const wchar_t* kOverlayNames[] = {L"A_OverlayKrila_02", L"A_OverlayKrila_01", L"A_Overlay_Angel"};
} // namespace

CLevel_5::CLevel_5(kvrgame::CGameCore* core) : CBaseLevel(core) {}

CLevel_5::~CLevel_5() {
    delete effect;
    effect = nullptr;
    CBaseLevel::Release(0);
}

int CLevel_5::Init(CBaseEpisod* owner, CBaseBack* parent) {
    delete effect;
    effect = new (std::nothrow) Sparkwork::CParticleEffect(m_core);
    if (effect && !effect->LoadEffect(kEffectFolder, 0, 11)) {
        KVR_LOG_ERROR(L"Particle effect %s not loaded.", kEffectFolder);
        delete effect;
        effect = nullptr;
    }
    return CBaseLevel::Init(owner, parent);
}

int CLevel_5::OnActionEvent(const wchar_t* event, int phase) {
    using kvrcore::EqualsNoCase;
    if (phase == 1) return 1;
    if (EqualsNoCase(event, L"a_back_start")) {
        glintTimer = 0.0f;
        // A random value of 0.5 gives a pause of 3.5 seconds.
        glintInterval = 1.0f + 5.0f * RandomFloat01();
        for (const wchar_t* name : kOverlayNames) {
            overlays.insert(name);
            SetObjectCustomRender(name, 1);
        }
        if (effect) effect->Stop(0);
        SetObjectCustomRender(L"A_Pero", 1);
    } else if (EqualsNoCase(event, L"a_play_peroB5")) {
        if (effect) effect->Start(1);
    } else if (EqualsNoCase(event, L"a_stop_peroB5")) {
        if (effect) effect->Stop(0);
    }
    return 1;
}

void CLevel_5::RenderObjectCustom(SBackRenderObject& entry) {
    // Names in the set match by exact case. An overlay without an animation or model draws nothing
    // and does not fall back to the base class.
    if (overlays.count(entry.nameModel)) {
        CMaxAnim* anim = dynamic_cast<CMaxAnim*>(entry.object);
        if (anim && anim->GetModel()) anim->RenderOverlay(anim->GetModel()->GetAlpha());
        return;
    }
    if (kvrcore::EqualsNoCase(entry.nameModel, L"A_Pero")) {
        CMaxAnim* feather = GetMaxAnim(L"A_Pero");
        if (feather && feather->IsPlaying()) {
            if (effect && feather->GetModel()) effect->SetPosition3D(feather->GetModel()->GetPosition3D());
            feather->Render();
        }
        // Stands outside the playing test, so the effect is still drawn, at its last position,
        // once the feather stops.
        if (effect) effect->Render();
        return;
    }
    CBaseLevel::RenderObjectCustom(entry);
}

void CLevel_5::UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) {
    if (effect) effect->Update(dt, nullptr);
    // Time also counts while the object is disabled, so a glint may follow at once when it is
    // enabled.
    glintTimer += dt;
    if (IsObjectEnabled(L"S_B5-1ChastStat1") && glintTimer > glintInterval) {
        glintTimer = 0.0f;
        glintInterval = 1.0f + 5.0f * RandomFloat01();
        FireEvent(L"a_blic_korona", 0, nullptr, -1);
    }
    CBaseLevel::UpdateLevel(dt, cursor);
}

/*
 * Runs scene effects that do not depend on each other: leaves, a turning statue and a burning
 * fuse. The start event looks up the objects and puts statue and fuse at rest, later events set
 * them going, and UpdateLevel advances them every frame. The statue and fuse updates do nothing
 * while an object they need is missing.
 */
#include "Levels/Level_3.h"

#include <algorithm>
#include <numbers>

#include "KVRCore/RenderSystem.h"
#include "KVRCore/Text.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/StaticObject3D.h"
#include "Objects/ROMoveSpline.h"

namespace {
constexpr float kStatueTurnTime = 1.43333f;
constexpr float kStatueTurn = 62.0f * std::numbers::pi_v<float> / 180.0f;
constexpr float kFuseRate = 0.24f;
} // namespace

CLevel_3::CLevel_3(kvrgame::CGameCore* core) : CBaseLevel(core) {}

CLevel_3::~CLevel_3() { CBaseLevel::Release(0); }

int CLevel_3::OnActionEvent(const wchar_t* event, int phase) {
    using kvrcore::EqualsNoCase;
    if (phase == 1) return 1;
    if (EqualsNoCase(event, L"a_back_start")) {
        leaves.Start(*this);
        if (kvrgame::CBaseGeometryObject* cannon = GetObjectByName(L"S_Pushka")) cannon->SetRender2D(0);
        sparks = 0;
        fuseAlpha = GetObjectByName(L"S_AlfaFitilya");
        fuseModel = GetObjectByName(L"S_Fitil");
        statue = GetObjectByName(L"A_Statuya");
        spark1 = dynamic_cast<CROMoveSpline*>(GetObjectByName(L"A_Iskra1"));
        spark2 = GetObjectByName(L"A_Iskra2");
        smoke = GetObjectByName(L"A_DimOtFitilya_01");
        SetObjectCustomRender(L"S_AlfaFitilya", 1);
        SetObjectCustomRender(L"S_Fitil", 1);
        sparkOrigin.y = -1.0f;
        statueTime = 0.0f;
    } else if (EqualsNoCase(event, L"B3Statue")) {
        statueTime = 0.00001f;
    } else if (EqualsNoCase(event, L"startSparks")) {
        fuse = 0.1f;
        sparks = 1;
        if (spark1) {
            spark1->RestartMove();
            spark1->StartMove();
        }
    }
    return 1;
}

// The clock is 0 when idle and counts in turn times. The squared progress makes the turn speed up:
// at 0.5 it stands at 15.5 of its 62 degrees. Past 1 the fade begins, reaching alpha 0 at 1.2,
// about 1.7 seconds after the start.
void CLevel_3::UpdateStatue(float dt) {
    if (!(statueTime > 0.0f) || !statue) return;
    statueTime += dt / kStatueTurnTime;
    if (statueTime > 1.0f) statue->SetAlpha(1.0f - 5.0f * (statueTime - 1.0f));
    const float m = std::min(statueTime, 1.0f);
    statue->SetAngleAxisY(kStatueTurn * m * m);
    if (statueTime > 5.0f) statueTime = 0.0f;
}

void CLevel_3::UpdateFuse(float dt) {
    if (!sparks || !spark1 || !spark2 || !smoke) return;
    // Starting from 0.1, the fuse reaches 1 after 3.75 seconds and is held there.
    fuse = std::min(fuse + kFuseRate * dt, 1.0f);
    if (fuseAlpha) fuseAlpha->SetAngleAxisY(-0.6f * fuse);
    const kvrmath::Vec3<float> p = spark1->GetCurrentPosition();
    // A y of zero or less means that no origin is taken yet, so the spark's path has to start
    // above zero for the origin to stay fixed.
    if (sparkOrigin.y <= 0.0f) sparkOrigin = p;
    const kvrmath::Vec3<float> travel{p.x - sparkOrigin.x, p.y - sparkOrigin.y, p.z - sparkOrigin.z};
    spark2->SetPosition3D(travel);
    smoke->SetPosition3D(travel);
}

void CLevel_3::UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) {
    leaves.Update(dt);
    UpdateStatue(dt);
    UpdateFuse(dt);
    CBaseLevel::UpdateLevel(dt, cursor);
}

// An entry for S_Fitil ends at the first test without drawing, because the other entry draws both
// models. Nothing is passed on to the base class.
void CLevel_3::RenderObjectCustom(SBackRenderObject& entry) {
    // Both fuse entries are drawn together on the alpha model's turn, the fuse masked by it.
    if (!fuseAlpha || !fuseModel || !kvrcore::EqualsNoCase(entry.nameModel, L"S_AlfaFitilya")) return;
    auto* mask = dynamic_cast<kvrgame::CStaticObject3D*>(fuseAlpha);
    kvrcore::CRenderSystem* render = m_core ? m_core->GetRender() : nullptr;
    if (render) render->SetZEnable(1);
    if (mask) mask->RenderTruncateTexture();
    fuseModel->Render();
    if (render) render->SetZEnable(0);
}

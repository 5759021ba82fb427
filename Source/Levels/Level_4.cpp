/*
 * Fires two scene events from independent random timers and draws the noose itself. The start
 * event draws the first waits and registers the noose for custom drawing; each firing in
 * UpdateLevel zeroes its timer and draws the next wait.
 */
#include "Levels/Level_4.h"

#include "KVRCore/BaseMesh.h"
#include "KVRCore/Text.h"
#include "KVRGame/StaticObject3D.h"
#include "Levels/SceneRandom.h"

int CLevel_4::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1 || !event) return 1;
    if (kvrcore::EqualsNoCase(event, L"a_back_start")) {
        glintTimer = 0.0f;
        // The first glint is due after 1 to 4 s, later ones after 6 to 9 s.
        glintInterval = RandomBetween(1.0f, 4.0f);
        flyTimer = 0.0f;
        flyInterval = RandomBetween(15.0f, 30.0f);
        SetObjectCustomRender(L"D_petlya_4gradusa", 1);
    }
    return 1;
}

void CLevel_4::UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) {
    glintTimer += dt;
    flyTimer += dt;
    // The glint timer runs on while the orb is hidden; it fires in the first frame the orb is back.
    if (IsObjectEnabled(L"S_derjava") && glintTimer > glintInterval) {
        glintTimer = 0.0f;
        glintInterval = RandomBetween(6.0f, 9.0f);
        FireEvent(L"a_blick_derjava_r", 0, nullptr, -1);
    }
    // The flight depends on no object's state: first after 15 to 30 s, then every 24 to 32 s.
    if (flyTimer > flyInterval) {
        flyTimer = 0.0f;
        flyInterval = RandomBetween(24.0f, 32.0f);
        FireEvent(L"a_smertnik_fly", 0, nullptr, -1);
    }
    CBaseLevel::UpdateLevel(dt, cursor);
}

void CLevel_4::RenderObjectCustom(SBackRenderObject& entry) {
    if (!kvrcore::EqualsNoCase(entry.nameModel, L"D_petlya_4gradusa")) {
        CBaseBack::RenderObjectCustom(entry);
        return;
    }
    kvrgame::CStaticObject3D* noose = GetStaticObject(L"D_petlya_4gradusa");
    if (!noose) return;
    noose->SetRender2D(0);
    noose->GetMesh().SetAllSmooth(0);
    noose->Render();
}

/*
 * Gives one bottle a floating motion made of sines of a single clock, and leaves every other entry
 * to the base class. The start event zeroes that clock and registers the bottle for custom
 * drawing; UpdateLevel advances it.
 */
#include "Levels/Level_34.h"

#include <cmath>

#include "KVRCore/BaseMesh.h"
#include "KVRCore/Text.h"
#include "KVRGame/StaticObject3D.h"

int CLevel_34::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1 || !event) return 1;
    if (kvrcore::EqualsNoCase(event, L"a_back_start")) {
        SetObjectCustomRender(L"S_Bytulka", 1);
        time = 0.0f;
    }
    return 1;
}

void CLevel_34::UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) {
    time += dt;
    CBaseLevel::UpdateLevel(dt, cursor);
}

void CLevel_34::RenderObjectCustom(SBackRenderObject& entry) {
    if (!kvrcore::EqualsNoCase(entry.nameModel, L"S_Bytulka")) {
        CBaseBack::RenderObjectCustom(entry);
        return;
    }
    kvrgame::CStaticObject3D* bottle = GetStaticObject(L"S_Bytulka");
    if (!bottle) return;
    bottle->SetRender2D(0);
    bottle->GetMesh().SetAllSmooth(0);
    const float tilt = 0.01f * std::sin(2.0f * time);
    bottle->SetDirection3D({std::sin(tilt), 0.0f, std::cos(tilt)});
    const Vec3f stored = bottle->GetPosition3D();
    const Vec3f offset{2.0f * std::sin(1.1f * time), 0.0f, 1.2f * std::sin(1.5f * time + 4.0f)};
    // The drift stays within 2 units in x and 1.2 in z of the stored position, which must come
    // back after Render, or the offsets would pile up.
    bottle->SetPosition3D(stored + offset);
    bottle->SetAlpha(bottle->GetAlpha());
    bottle->Render();
    bottle->SetPosition3D(stored);
}

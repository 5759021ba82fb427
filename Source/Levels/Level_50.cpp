/*
 * Swings a bell, its tongue and a rope as a linked chain and fires a crow event on a random timer.
 * The bell's mouse event only gives the tongue speed; StepBell turns that into angles, a strike on
 * the bell and a trailing rope, then places the objects from the top down. The start event
 * measures the lengths of the chain, so it has to run before the parts can hang at their scene
 * distances.
 */
#include "Levels/Level_50.h"

#include <algorithm>
#include <cmath>

#include "KVRCore/Helpers.h"
#include "KVRGame/BaseGeometryObject.h"
#include "KVRCore/Text.h"
#include "Profiles/PlayerProfile.h"

namespace {

using Vec3f = kvrmath::Vec3<float>;

constexpr float kStrikeAngle = 0.4f;
constexpr float kStillSpeed = 0.25f;

float Distance(const Vec3f& a, const Vec3f& b) {
    const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return std::sqrt(x * x + y * y + z * z);
}

// Direction (sin a, 0, cos a), drawn in 3D.
void Turn(kvrgame::CBaseGeometryObject& object, float angle) {
    object.SetDirection3D({std::sin(angle), 0.0f, std::cos(angle)});
}

// The point at length d back along the object's direction.
Vec3f Below(kvrgame::CBaseGeometryObject& object, float d) {
    const Vec3f p = object.GetPosition3D();
    const Vec3f dir = object.GetDirection3D();
    return {p.x - d * dir.x, p.y - d * dir.y, p.z - d * dir.z};
}

} // namespace

CLevel_50::CLevel_50(kvrgame::CGameCore* core) : CBaseLevel(core) {}

CLevel_50::~CLevel_50() { CBaseLevel::Release(0); }

int CLevel_50::OnActionEvent(const wchar_t* event, int phase) {
    using kvrcore::EqualsNoCase;
    if (phase == 1) return 1;
    if (EqualsNoCase(event, L"a_back_start")) {
        bellAngle = bellSpeed = tongueAngle = tongueSpeed = ropeAngle = ropeSpeed = 0.0f;
        crowTimer = crowInterval = 0.0f;
        kvrgame::CBaseGeometryObject* bell = GetObjectByName(L"A_Kolokol");
        kvrgame::CBaseGeometryObject* tongue = GetObjectByName(L"A_YazikKolokola");
        kvrgame::CBaseGeometryObject* rope = GetObjectByName(L"A_Verevka");
        if (bell && !tongue) return 1;
        if (bell) tongueLength = Distance(tongue->GetPosition3D(), bell->GetPosition3D());
        if (tongue && rope) ropeLength = Distance(rope->GetPosition3D(), tongue->GetPosition3D());
    } else if (EqualsNoCase(event, L"del_mouse_B50Kolokol")) {
        tongueSpeed = -4.0f;
        FireEvent(L"a_sound_kolokol", 0, nullptr, -1);
    }
    return 1;
}

void CLevel_50::StepBell(float dt) {
    bellSpeed += (-5.0f * bellAngle - bellSpeed) * dt;
    bellAngle += bellSpeed * dt;
    tongueSpeed += (-5.0f * tongueAngle - tongueSpeed) * dt;
    tongueAngle += tongueSpeed * dt;
    const float delta = tongueAngle - bellAngle;
    // The tongue is held at the limit and hands a fifth of its speed to the bell. After a push of
    // -4 with dt 0.05, the third step reaches -0.53: the tongue goes back to -0.4, the bell gets
    // 0.2 * -3.29 = -0.66 and the tongue stops.
    if (delta > kStrikeAngle || delta < -kStrikeAngle) {
        tongueAngle = bellAngle + (delta > 0.0f ? kStrikeAngle : -kStrikeAngle);
        bellSpeed = 0.2f * tongueSpeed;
        tongueSpeed = 0.0f;
    }
    // Only speeds count, so this also holds at rest and fires in each step that is slow enough.
    if (std::fabs(tongueSpeed) + std::fabs(bellSpeed) < kStillSpeed) FireEvent(L"a_KolokolOpen", 0, nullptr, -1);

    kvrgame::CBaseGeometryObject* bell = GetObjectByName(L"A_Kolokol");
    kvrgame::CBaseGeometryObject* tongue = GetObjectByName(L"A_YazikKolokola");
    kvrgame::CBaseGeometryObject* rope = GetObjectByName(L"A_Verevka");
    if (bell) {
        Turn(*bell, bellAngle);
        bell->SetRender2D(0);
    }
    if (tongue && bell) {
        // Uses the bell's new direction, so the bell must be turned first. The rope depends on the
        // tongue in the same way.
        const Vec3f at = Below(*bell, tongueLength);
        Turn(*tongue, tongueAngle);
        tongue->SetPosition3D(at);
        tongue->SetRender2D(0);
    }
    // The rope leans against the tongue's motion: a speed of 0.2 gives -0.25, while -4 gives 5 and
    // is cut to 0.5.
    const float target = std::clamp(-tongueSpeed / 0.8f, -0.5f, 0.5f);
    ropeSpeed += (-60.0f * (ropeAngle - target) - 20.0f * ropeSpeed) * dt;
    ropeAngle += ropeSpeed * dt;
    if (rope && tongue) {
        const Vec3f at = Below(*tongue, ropeLength);
        Turn(*rope, ropeAngle);
        rope->SetPosition3D(at);
        rope->SetRender2D(0);
    }
}

void CLevel_50::UpdateObjects(float dt) { UpdateLevelCursor(dt, nullptr); }

void CLevel_50::UpdateLevelCursor(float dt, kvrgame::CMouseCursor* cursor) {
    StepBell(dt);
    // The calls name CBaseBack because a plain UpdateObjects would lead back here without end.
    if (cursor)
        CBaseBack::UpdateCursor(dt, cursor, 0);
    else
        CBaseBack::UpdateObjects(dt);
}

void CLevel_50::UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) {
    crowTimer += dt;
    // crowInterval is 0 after the start event, so the first crow event does not wait for a random
    // pause.
    if (g_logicSave.GetListItemState(L"mouse", L"B50Vorona") != 3 && crowTimer > crowInterval) {
        crowTimer = 0.0f;
        crowInterval = 3.5f * RandomFloat01();
        FireEvent(L"a_vorona_sidit", 0, nullptr, -1);
    }
    CBaseLevel::UpdateLevel(dt, cursor);
}

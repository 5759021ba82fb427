/*
 * Gives puzzle scenes helpers for input, sounds and trigger triangles that tolerate null pointers,
 * and arithmetic for angles, timers and falling pieces. CursorPoint and FindTriangle supply the
 * two arguments of Hit. The functions keep no state between calls; what changes is the timer or
 * the piece handed in.
 */
#include "Levels/PuzzleKit.h"

#include <cmath>
#include <numbers>

#include "KVRCore/InputSystem.h"
#include "KVRCore/Text.h"
#include "KVRGame/BaseGeometryObject.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/GameSoundSystem.h"
#include "KVRGame/MouseCursor.h"
#include "KVRGame/TriangleObject3D.h"
#include "Levels/BaseBack.h"

namespace puzzle {

std::wstring Numbered(const wchar_t* prefix, int number) {
    return std::wstring(prefix ? prefix : L"") + kvrcore::FormatW(L"%.2d", number);
}

Vec3f CursorPoint(kvrgame::CMouseCursor* cursor) {
    Vec3f point(0.0f, 0.0f, 0.0f);
    if (cursor) cursor->GetPosition3D(point, 1);
    return point;
}

bool Button(kvrgame::CGameCore* core, int button, int state) {
    kvrcore::CInputSystem* input = core ? core->GetInput() : nullptr;
    return input && input->IsButton(button, state);
}

void PlaySound(kvrgame::CGameCore* core, const wchar_t* name) {
    if (core && core->GetSound()) core->GetSound()->Play(name, 0.0f, 1);
}

kvrgame::CTriangleObject3D* FindTriangle(CBaseBack& back, const wchar_t* name) {
    const int index = back.GetTriangleIndex(name);
    return index < 0 ? nullptr : back.entries[static_cast<size_t>(index)].triangle;
}

bool Hit(kvrgame::CTriangleObject3D* triangle, const Vec3f& point) {
    return triangle && triangle->PickOrthoPointY(point) != 0;
}

// Whole turns are taken off or added until the angle fits: 3.5 becomes about -2.783, while pi and
// -pi themselves stay.
float WrapAngle(float angle) {
    constexpr float pi = std::numbers::pi_v<float>;
    while (angle > pi) angle -= 2.0f * pi;
    while (angle < -pi) angle += 2.0f * pi;
    return angle;
}

bool ReachesMark(float& timer, float dt, float mark) {
    // Comparing the values before and after the step makes the answer true once: with mark 1,
    // going from 0.9 to 1.1 reports it, and the next step starts beyond the mark.
    const float before = timer;
    timer += dt;
    return before < mark && timer >= mark;
}

void DrawSpinningFall(kvrgame::CBaseGeometryObject* piece, const Vec3f& start, const Vec3f& target, float p) {
    if (!piece) return;
    Vec3f at = start * (1.0f - p) + target * p;
    // The lift is 0 at both ends and highest halfway: 800 * 0.5 * 0.5 = 200.
    at.z += 800.0f * p * (1.0f - p);
    piece->SetPosition3D(at);
    piece->SetScaleZ(std::cos(4.3f * std::numbers::pi_v<float> * p));
    piece->Render();
    piece->SetScaleZ(1.0f);
}

} // namespace puzzle

#include "Levels/PuzzleKit.h"

#include "KVRCore/InputSystem.h"
#include "KVRCore/Text.h"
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

} // namespace puzzle

#pragma once
// Small steps that the puzzle scenes share: the cursor point of the frame, the mouse buttons, a sound once,
// scene triangles by name and the names numbered "%s%.2d".
#include <string>

#include "KVRCore/InputSystem.h"
#include "KVRCore/Text.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/GameSoundSystem.h"
#include "KVRGame/MouseCursor.h"
#include "KVRGame/TriangleObject3D.h"
#include "Levels/BaseBack.h"

namespace puzzle {

using Vec3f = kvrmath::Vec3<float>;

// The cursor's point on the interface plane, (0, 0, 0) without a cursor.
inline Vec3f CursorPoint(kvrgame::CMouseCursor* cursor) {
    return cursor ? cursor->GetPosition3D(1) : Vec3f(0.0f, 0.0f, 0.0f);
}

inline bool IsButton(kvrgame::CGameCore* core, int button, int state) {
    kvrcore::CInputSystem* input = core ? core->GetInput() : nullptr;
    return input && input->IsButton(button, state);
}

inline void PlaySound(kvrgame::CGameCore* core, const wchar_t* name) {
    if (kvrgame::CGameSoundSystem* sound = core ? core->GetSound() : nullptr) sound->Play(name, 0.0f, 1);
}

// The trigger triangle of the scene entry with that triangle name, or null.
inline kvrgame::CTriangleObject3D* Triangle(CBaseBack& back, const wchar_t* name) {
    const int index = back.GetTriangleIndex(name);
    return back.IsValidIndex(index) ? back.entries[static_cast<size_t>(index)].triangle : nullptr;
}

inline bool Hit(kvrgame::CTriangleObject3D* triangle, const Vec3f& point) {
    return triangle && triangle->PickOrthoPointY(point);
}

// prefix + the number in two digits ("S_prog1_" and 3 give "S_prog1_03").
inline std::wstring Numbered(const wchar_t* prefix, int number) {
    return kvrcore::FormatW(L"%s%.2d", prefix, number);
}

} // namespace puzzle

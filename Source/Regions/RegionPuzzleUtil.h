#pragma once
// Small helpers of the region classes that play puzzles inside the window: names built from formats, the
// trigger triangle of an entry, the cursor point and one-shot sounds.
#include <cstdarg>
#include <cwchar>

#include "KVRCore/InputSystem.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/GameSoundSystem.h"
#include "KVRGame/MouseCursor.h"
#include "KVRGame/TriangleObject3D.h"
#include "Regions/BaseRegion.h"

namespace regionpuzzle {

// Names built from a format fit this buffer (the built names stay well below it).
constexpr size_t kNameUnits = 50;

struct SName {
    wchar_t text[kNameUnits] = {};
    const wchar_t* c_str() const { return text; }
};

inline SName Format(const wchar_t* format, ...) {
    SName name;
    va_list args;
    va_start(args, format);
    std::vswprintf(name.text, kNameUnits, format, args);
    va_end(args);
    return name;
}

// The trigger triangle of the entry whose trigger has that name; null when none has.
inline kvrgame::CTriangleObject3D* TriangleOf(CBaseBack& back, const wchar_t* name) {
    const int index = back.GetTriangleIndex(name);
    if (index < 0 || static_cast<size_t>(index) >= back.entries.size()) return nullptr;
    return back.entries[static_cast<size_t>(index)].triangle;
}

// The cursor's interface-plane point; the origin without a cursor.
inline kvrmath::Vec3<float> CursorPoint(kvrgame::CMouseCursor* cursor) {
    return cursor ? cursor->GetPosition3D(1) : kvrmath::Vec3<float>(0.0f, 0.0f, 0.0f);
}

inline void PlaySound(kvrgame::CGameCore* core, const wchar_t* name) {
    if (core && core->GetSound()) core->GetSound()->Play(name, 0.0f, 1);
}

inline bool LeftPressed(kvrgame::CGameCore* core) {
    kvrcore::CInputSystem* input = core ? core->GetInput() : nullptr;
    return input && input->IsButton(0, 1);
}

inline void Fire(CBaseRegion& region, const wchar_t* event) {
    region.FireEvent(event, 0, nullptr, -1);
}

} // namespace regionpuzzle

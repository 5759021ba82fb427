#pragma once
// Small steps that every puzzle scene takes the same way: the cursor point on the interface plane, this
// frame's mouse buttons, a sound played once, a trigger triangle of the scene by name and its hit test.
#include "KVRCore/KVRMath.h"

class CBaseBack;

namespace kvrgame {
class CGameCore;
class CMouseCursor;
class CTriangleObject3D;
} // namespace kvrgame

namespace puzzle {

using Vec3f = kvrmath::Vec3<float>;

// The cursor's point on the interface plane; (0, 0, 0) without a cursor.
Vec3f CursorPoint(kvrgame::CMouseCursor* cursor);
// Button 0 left, 1 right; state 1 pressed in this frame, 2 held, 4 released in this frame.
bool Button(kvrgame::CGameCore* core, int button, int state);
void PlaySound(kvrgame::CGameCore* core, const wchar_t* name);
// The trigger triangle of the entry with that triangle name; null when the scene has none.
kvrgame::CTriangleObject3D* FindTriangle(CBaseBack& back, const wchar_t* name);
// Null triangles are never hit.
bool Hit(kvrgame::CTriangleObject3D* triangle, const Vec3f& point);
// An angle brought into -pi..pi.
float WrapAngle(float angle);

} // namespace puzzle

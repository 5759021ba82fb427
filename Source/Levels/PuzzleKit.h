#pragma once
// Small steps that every puzzle scene takes the same way: the cursor point on the interface plane, this
// frame's mouse buttons, a sound played once, a trigger triangle of the scene by name and its hit test.
#include "KVRCore/KVRMath.h"

class CBaseBack;

namespace kvrgame {
class CBaseGeometryObject;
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
// Advances a timer by dt; true in the step in which it first reaches mark.
bool ReachesMark(float& timer, float dt, float mark);
// Draws a piece falling back with a spin at progress p: on the line from start to target, lifted by
// 800 p (1 - p) in z, its z scale cos(4.3 pi p) (put back to 1 after the drawing; the position stays).
void DrawSpinningFall(kvrgame::CBaseGeometryObject* piece, const Vec3f& start, const Vec3f& target, float p);

} // namespace puzzle

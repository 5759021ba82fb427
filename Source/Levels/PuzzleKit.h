#pragma once
// What every puzzle scene does the same way: the cursor point on the interface plane, the frame's mouse
// buttons, sounds by name and trigger triangles by name.
#include <string>

#include "KVRCore/KVRMath.h"

namespace kvrgame {
class CBaseGeometryObject;
class CGameCore;
class CMouseCursor;
class CTriangleObject3D;
} // namespace kvrgame
class CBaseBack;

namespace puzzle {

using Vec3f = kvrmath::Vec3<float>;

// The prefix and the number in two digits at least ("K_B_", 1 gives "K_B_01").
std::wstring Numbered(const wchar_t* prefix, int number);
// The cursor's point on the interface plane; (0, 0, 0) without a cursor.
Vec3f CursorPoint(kvrgame::CMouseCursor* cursor);
// The state (1 pressed, 2 held, 4 released) of a mouse button in this frame; false without input.
bool Button(kvrgame::CGameCore* core, int button, int state);
// Plays a sound once by name.
void PlaySound(kvrgame::CGameCore* core, const wchar_t* name);
// The scene's trigger triangle of that name, or null.
kvrgame::CTriangleObject3D* FindTriangle(CBaseBack& back, const wchar_t* name);
// True when the triangle exists and the point lies on it seen from above.
bool Hit(kvrgame::CTriangleObject3D* triangle, const Vec3f& point);
// An angle brought into -pi..pi.
float WrapAngle(float angle);
// Advances a timer by dt; true in the step in which it first reaches mark.
bool ReachesMark(float& timer, float dt, float mark);
// Draws a piece falling back with a spin at progress p: on the line from start to target, lifted by
// 800 p (1 - p) in z, its z scale cos(4.3 pi p) (put back to 1 after the drawing; the position stays).
void DrawSpinningFall(kvrgame::CBaseGeometryObject* piece, const Vec3f& start, const Vec3f& target, float p);

} // namespace puzzle

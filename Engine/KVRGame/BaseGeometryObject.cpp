/*
 * Keeps an object's placement as separate vectors and builds its matrices from them. Setters store
 * their value and call UpdateTempMatrix, which joins the result of GetPlacementMatrix with the
 * location and world matrices. Matrices hold the axes in rows and the translation in elements 12
 * to 14, so products apply from left to right. SetPlacementFromMatrix goes the other way and
 * splits a matrix into the vectors.
 */
#include "KVRGame/BaseGeometryObject.h"

#include <algorithm>
#include <cmath>

namespace kvrgame {

namespace {

// A zero vector comes back unchanged, which lets OrientationMatrix test for it.
Vec3f Normalized(Vec3f v) {
    float len = std::sqrt(v.LengthSq());
    if (len > 0.0f && len != 1.0f) v = v / len;
    return v;
}

} // namespace

Mat4f OrientationMatrix(const Vec3f& direction, const Vec3f& up) {
    Vec3f d = Normalized(direction);
    if (d.LengthSq() == 0.0f) d = {0, 0, 1};
    Vec3f r = kvrmath::Cross(up, d);
    // A zero up vector ends here too. For direction and up both (0, 1, 0), alt is (0, 0, 1),
    // giving right (-1, 0, 0) and up (0, 0, 1).
    if (r.LengthSq() < 1e-12f) {
        // Up parallel to the direction: pick any perpendicular up.
        Vec3f alt = std::fabs(d.y) < 0.9f ? Vec3f{0, 1, 0} : Vec3f{0, 0, 1};
        r = kvrmath::Cross(alt, d);
    }
    r = Normalized(r);
    // Already of unit length, since d and r are unit vectors at right angles.
    Vec3f u = kvrmath::Cross(d, r);
    Mat4f m = Mat4f::Identity();
    m.m[0] = r.x;
    m.m[1] = r.y;
    m.m[2] = r.z;
    m.m[4] = u.x;
    m.m[5] = u.y;
    m.m[6] = u.z;
    m.m[8] = d.x;
    m.m[9] = d.y;
    m.m[10] = d.z;
    return m;
}

CBaseGeometryObject::CBaseGeometryObject(CGameCore* core, int reserved) : CBaseObject(core, reserved) {}
CBaseGeometryObject::~CBaseGeometryObject() = default;

void CBaseGeometryObject::SetPosition3D(const Vec3f& position) {
    m_position = position;
    UpdateTempMatrix();
}
Vec3f CBaseGeometryObject::GetPosition3D() {
    return m_position;
}
void CBaseGeometryObject::SetPositionX3D(float x) {
    m_position.x = x;
    UpdateTempMatrix();
}
void CBaseGeometryObject::SetPositionY3D(float y) {
    m_position.y = y;
    UpdateTempMatrix();
}
void CBaseGeometryObject::SetPositionZ3D(float z) {
    m_position.z = z;
    UpdateTempMatrix();
}
void CBaseGeometryObject::AddPosition3D(const Vec3f& delta) {
    m_position += delta;
    UpdateTempMatrix();
}

void CBaseGeometryObject::SetDirection3D(const Vec3f& direction) {
    // Stored as given, without normalizing; OrientationMatrix does that whenever the matrix is
    // built.
    m_direction = direction;
    UpdateTempMatrix();
}
Vec3f CBaseGeometryObject::GetDirection3D() {
    return m_direction;
}
void CBaseGeometryObject::SetUp3D(const Vec3f& up) {
    m_up = up;
    UpdateTempMatrix();
}
Vec3f CBaseGeometryObject::GetUp3D() {
    return m_up;
}

// Overwrites both vectors, so turns about different axes do not add up: a later SetAngleAxisY
// replaces this one.
void CBaseGeometryObject::SetAngleAxisX(float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    m_up = {0, c, s};
    m_direction = {0, -s, c};
    UpdateTempMatrix();
}
void CBaseGeometryObject::SetAngleAxisY(float angle) {
    // The rows [right; up; direction] are then those of Mat4f::RotationY(angle).
    m_direction = {-std::sin(angle), 0, std::cos(angle)};
    m_up = {0, 1, 0};
    UpdateTempMatrix();
}
void CBaseGeometryObject::SetAngleAxisZ(float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    m_up = {-s, c, 0};
    m_direction = {0, 0, 1};
    UpdateTempMatrix();
}
float CBaseGeometryObject::GetAngleAxisY() {
    // The result lies in -pi to pi: after SetAngleAxisY(3*pi/2) the direction is about (1, 0, 0)
    // and the answer about -pi/2. The length of the direction does not matter.
    return std::atan2(-m_direction.x, m_direction.z);
}
void CBaseGeometryObject::RotateAxisY(float delta) {
    if (delta == 0.0f) return;
    // Both vectors turn together, so an existing tilt is kept.
    m_direction.RotateY(delta);
    m_up.RotateY(delta);
    UpdateTempMatrix();
}

void CBaseGeometryObject::SetScale(const Vec3f& scale) {
    m_scale = scale;
    UpdateTempMatrix();
}
void CBaseGeometryObject::SetScaleX(float x) {
    m_scale.x = x;
    UpdateTempMatrix();
}
void CBaseGeometryObject::SetScaleY(float y) {
    m_scale.y = y;
    UpdateTempMatrix();
}
void CBaseGeometryObject::SetScaleZ(float z) {
    m_scale.z = z;
    UpdateTempMatrix();
}
Vec3f CBaseGeometryObject::GetScale() {
    return m_scale;
}

void CBaseGeometryObject::SetOrientationMatrix3D(const Mat4f& m) {
    // Row 0 is not read, because right is rebuilt from up and direction; a mirror held there is
    // lost. The scale stays as it was.
    m_up = {m.m[4], m.m[5], m.m[6]};
    m_direction = {m.m[8], m.m[9], m.m[10]};
    UpdateTempMatrix();
}
void CBaseGeometryObject::SetWorldMatrix3D(const Mat4f& m) {
    m_world = m;
    UpdateTempMatrix();
}
void CBaseGeometryObject::SetLocationMatrix3D(const Mat4f& m) {
    m_location = m;
    UpdateTempMatrix();
}

Mat4f CBaseGeometryObject::GetPlacementMatrix() const {
    // Scale comes first, along the object's own axes, and the position is added unscaled: scale 2
    // and position (5, 0, 0) take the point (1, 0, 0) to (7, 0, 0).
    Mat4f r = Mat4f::Scaling(m_scale.x, m_scale.y, m_scale.z) * OrientationMatrix(m_direction, m_up);
    r.m[12] += m_position.x;
    r.m[13] += m_position.y;
    r.m[14] += m_position.z;
    return r;
}

void CBaseGeometryObject::UpdateTempMatrix() {
    m_temp = GetPlacementMatrix() * m_location * m_world;
}

kvrcore::SAABBox CBaseGeometryObject::GetAABBox(int) {
    return kvrcore::SAABBox{};
}

kvrcore::SAABBox TransformBox(const kvrcore::SAABBox& box, const Mat4f& m) {
    kvrcore::SAABBox r;
    for (int i = 0; i < 8; ++i) {
        // Each bit of i picks Min or Max on one axis: i = 5 gives Max.x, Min.y, Max.z. All corners
        // are needed because a turn or a negative scale can swap the extremes.
        Vec3f p{(i & 1) ? box.Max.x : box.Min.x, (i & 2) ? box.Max.y : box.Min.y,
                (i & 4) ? box.Max.z : box.Min.z};
        Vec3f q = m.TransformNormal(p);
        if (i == 0) {
            r.Min = r.Max = q;
            continue;
        }
        r.Min = {std::min(r.Min.x, q.x), std::min(r.Min.y, q.y), std::min(r.Min.z, q.z)};
        r.Max = {std::max(r.Max.x, q.x), std::max(r.Max.y, q.y), std::max(r.Max.z, q.z)};
    }
    return r;
}

void CBaseGeometryObject::SetPlacementFromMatrix(const Mat4f& m) {
    Vec3f rows[3] = {{m.m[0], m.m[1], m.m[2]}, {m.m[4], m.m[5], m.m[6]}, {m.m[8], m.m[9], m.m[10]}};
    float s[3];
    // The length of each row is the scale along that axis.
    for (int i = 0; i < 3; ++i) s[i] = std::sqrt(rows[i].LengthSq());
    // A mirrored basis keeps its mirror in the x scale.
    Vec3f right = rows[0], up = rows[1], dir = rows[2];
    // The triple product is negative for a mirrored basis. Rows (-2, 0, 0), (0, 3, 0), (0, 0, 4)
    // give -24, so the scale becomes (-2, 3, 4).
    if (kvrmath::Dot(kvrmath::Cross(up, dir), right) < 0.0f) s[0] = -s[0];
    m_scale = {s[0], s[1], s[2]};
    // A row of length zero has no direction, so the default axis stands in and a division by zero
    // is avoided.
    m_up = s[1] != 0.0f ? up / s[1] : Vec3f{0, 1, 0};
    m_direction = s[2] != 0.0f ? dir / s[2] : Vec3f{0, 0, 1};
    m_position = {m.m[12], m.m[13], m.m[14]};
    UpdateTempMatrix();
}

} // namespace kvrgame

/*
 * Builds the scene camera's view and projection matrices and maps screen points back to the world.
 * Update caches the view matrix, so a new position or direction shows in it after the next Update;
 * the projection is computed from the current fields at each call.
 */
#include "KVRGame/Camera.h"

#include <cmath>

namespace kvrgame {

CCamera::CCamera(CGameCore* core) : CBaseGeometryObject(core, 0) {
    m_position = {0, 1010, 0};
    m_direction = {0, -1, 0};
    m_up = {0, 0, 1};
    Update(0.0f, nullptr);
}
CCamera::~CCamera() = default;

long CCamera::Update(float, CMouseCursor*) {
    m_view = kvrcore::MatrixLookAtLH(m_position, m_position + m_direction, m_up);
    UpdateTempMatrix();
    return 0;
}

Mat4f CCamera::GetProjectionMatrix(int wide) const {
    float k = wide ? m_wideKoef : 1.0f;
    if (m_type == 1) {
        // Only the horizontal side widens: a factor of 1.25 turns 4:3 into 5:3.
        float aspect = k * 4.0f / 3.0f;
        return kvrcore::MatrixPerspectiveFovLH(m_fovY, aspect, m_near, m_far);
    }
    return kvrcore::MatrixOrthoLH(m_fovX * k, m_fovY, m_near, m_far);
}

Vec3f CCamera::OrthoScreenToWorld(float width, float height, const Vec3f& screenPoint, int onPlane) {
    if (width <= 0.0f || height <= 0.0f) return {0, 0, 0};
    // Camera axes as the view matrix uses them.
    Vec3f dir = m_direction;
    dir.Normalize();
    Vec3f right = kvrmath::Cross(m_up, dir);
    right.Normalize();
    Vec3f up = kvrmath::Cross(dir, right);
    // With the default camera, point (0, 0) of 1024 x 768 gives vx -512 and vy 384, hence (-512,
    // 0, 384) on the plane.
    float vx = (screenPoint.x / width - 0.5f) * m_fovX;
    float vy = (0.5f - screenPoint.y / height) * m_fovY;
    float vz = onPlane ? -kvrmath::Dot(m_position, dir) : m_near;
    return m_position + right * vx + up * vy + dir * vz;
}

Vec3f CCamera::OrthoScreenToWorld(const Vec3f& screenPoint, int onPlane) {
    return OrthoScreenToWorld(1024.0f, 768.0f, screenPoint, onPlane);
}

} // namespace kvrgame

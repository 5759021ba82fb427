#pragma once
// The scene camera. Projection type 0 is orthographic with view extents FovX x FovY in world units (the
// interface camera: 1024 x 768 from (0, 1010, 0) looking down y with up z); type 1 is a perspective view
// with FovY as the vertical angle in radians. The wide factor widens the horizontal extent.
#include "KVRGame/BaseGeometryObject.h"

namespace kvrgame {

class CCamera : public CBaseGeometryObject {
public:
    explicit CCamera(CGameCore* core);
    ~CCamera() override;

    void SetProjectionType(int type) { m_type = type; }
    int GetProjectionType() const { return m_type; }
    void SetFovX(float fov) { m_fovX = fov; }
    void SetFovY(float fov) { m_fovY = fov; }
    float GetFovX() const { return m_fovX; }
    float GetFovY() const { return m_fovY; }
    void SetWideKoef(float k) { m_wideKoef = k > 0.0f ? k : 1.0f; }
    float GetWideKoef() const { return m_wideKoef; }
    void SetFar(float f) { m_far = f; }
    void SetNear(float n) { m_near = n; }
    float GetFar() const { return m_far; }
    float GetNear() const { return m_near; }

    // Recomputes the view and projection matrices.
    long Update(float dt, CMouseCursor* cursor) override;
    const Mat4f& GetViewMatrix() const { return m_view; }
    // wide 1: with the wide factor (what the screen shows); 0: the design extents.
    Mat4f GetProjectionMatrix(int wide) const;

    // A point of a width x height screen reference (y down) to the world. onPlane 1: on the plane through
    // the world origin facing the camera (y 0 for the interface camera); 0: on the near plane. The result
    // does not depend on the window size or wide mode.
    Vec3f OrthoScreenToWorld(float width, float height, const Vec3f& screenPoint, int onPlane);
    // The same in the 1024 x 768 design reference.
    Vec3f OrthoScreenToWorld(const Vec3f& screenPoint, int onPlane);

private:
    int m_type = 0;
    float m_fovX = 1024.0f;
    float m_fovY = 768.0f;
    float m_wideKoef = 1.0f;
    float m_near = 0.1f;
    float m_far = 1110.0f;
    Mat4f m_view = Mat4f::Identity();
};

} // namespace kvrgame

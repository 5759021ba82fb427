#pragma once
// An engine object with a placement: position P, direction D, up U and scale S, plus the location matrix
// (placement stored with a model) and the world matrix (set by the owner).
//   temp = Scale(S) * [right; U; D] * Translate(P) * Location * World,   right = U x D
// Every setter recomputes the temp matrix through the virtual UpdateTempMatrix, so that classes that wrap
// models can hand the result on.
#include "KVRCore/KVRMath.h"
#include "KVRCore/RenderTypes.h"
#include "KVRGame/BaseObject.h"

namespace kvrgame {

using Vec3f = kvrmath::Vec3<float>;
using Mat4f = kvrmath::Mat4<float>;

class CBaseGeometryObject : public CBaseObject {
public:
    explicit CBaseGeometryObject(CGameCore* core, int reserved = 0);
    ~CBaseGeometryObject() override;

    virtual void SetPosition3D(const Vec3f& position);
    virtual Vec3f GetPosition3D();
    virtual void SetPositionX3D(float x);
    virtual void SetPositionY3D(float y);
    virtual void SetPositionZ3D(float z);
    virtual void AddPosition3D(const Vec3f& delta);

    virtual void SetDirection3D(const Vec3f& direction);
    virtual Vec3f GetDirection3D();
    virtual void SetUp3D(const Vec3f& up);
    virtual Vec3f GetUp3D();

    // Absolute turns from the default orientation (D = (0, 0, 1), U = (0, 1, 0)).
    virtual void SetAngleAxisX(float angle);
    // Turns about y in the sense of Vec3::RotateY and Mat4::RotationY: +x towards +z, so the angle grows
    // with atan2(z, x) of the turned points. D = (-sin a, 0, cos a), U = (0, 1, 0).
    virtual void SetAngleAxisY(float angle);
    virtual void SetAngleAxisZ(float angle);
    // Angle of the direction about y: atan2(-D.x, D.z), the inverse of SetAngleAxisY.
    virtual float GetAngleAxisY();
    // Turns D and U about y by delta (Vec3::RotateY), in the sense of SetAngleAxisY.
    virtual void RotateAxisY(float delta);

    virtual void SetScale(const Vec3f& scale);
    virtual void SetScaleX(float x);
    virtual void SetScaleY(float y);
    virtual void SetScaleZ(float z);
    virtual Vec3f GetScale();

    // Takes the rotation rows (row 1 up, row 2 direction).
    virtual void SetOrientationMatrix3D(const Mat4f& m);
    virtual void SetWorldMatrix3D(const Mat4f& m);
    virtual const Mat4f& GetWorldMatrix3D() { return m_world; }
    virtual void SetLocationMatrix3D(const Mat4f& m);
    virtual const Mat4f& GetLocationMatrix3D() { return m_location; }
    const Mat4f& GetTempMatrix3D() const { return m_temp; }

    virtual void UpdateTempMatrix();

    // Bounding box: 0 in model space, 1 with the object's scale and rotation. Empty without a model.
    virtual kvrcore::SAABBox GetAABBox(int mode);

    // Scale * rotation * translation of the own placement (no location, no world).
    Mat4f GetPlacementMatrix() const;
    // Sets P, D, U and S from a matrix that holds scale, rotation and translation.
    void SetPlacementFromMatrix(const Mat4f& m);

protected:
    Vec3f m_position{0, 0, 0};
    Vec3f m_direction{0, 0, 1};
    Vec3f m_up{0, 1, 0};
    Vec3f m_scale{1, 1, 1};
    Mat4f m_location = Mat4f::Identity();
    Mat4f m_world = Mat4f::Identity();
    Mat4f m_temp = Mat4f::Identity();
};

// The box around a box's corners after the rotation and scale of m (translation ignored).
kvrcore::SAABBox TransformBox(const kvrcore::SAABBox& box, const Mat4f& m);

// Rotation rows [right; up; dir] from a direction and an up vector, made orthonormal (dir wins).
Mat4f OrientationMatrix(const Vec3f& direction, const Vec3f& up);

} // namespace kvrgame

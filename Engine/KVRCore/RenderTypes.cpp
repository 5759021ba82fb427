#include "KVRCore/RenderTypes.h"

#include <algorithm>
#include <cmath>

namespace kvrcore {

SColorValue ColorFromARGB(uint32_t argb) {
    return {static_cast<float>((argb >> 16) & 0xFF) / 255.0f, static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(argb & 0xFF) / 255.0f, static_cast<float>((argb >> 24) & 0xFF) / 255.0f};
}

static uint32_t ToByte(float v) {
    if (!(v > 0.0f)) return 0; // also NaN
    if (v >= 1.0f) return 255;
    return static_cast<uint32_t>(v * 255.0f + 0.5f);
}

uint32_t ARGBFromColor(const SColorValue& c) {
    return (ToByte(c.a) << 24) | (ToByte(c.r) << 16) | (ToByte(c.g) << 8) | ToByte(c.b);
}

Mat4f MatrixLookAtLH(const Vec3f& eye, const Vec3f& at, const Vec3f& up) {
    Vec3f z = at - eye;
    z.Normalize();
    Vec3f x = kvrmath::Cross(up, z);
    x.Normalize();
    Vec3f y = kvrmath::Cross(z, x);
    Mat4f m = Mat4f::Identity();
    m.m[0] = x.x;
    m.m[1] = y.x;
    m.m[2] = z.x;
    m.m[4] = x.y;
    m.m[5] = y.y;
    m.m[6] = z.y;
    m.m[8] = x.z;
    m.m[9] = y.z;
    m.m[10] = z.z;
    m.m[12] = -kvrmath::Dot(x, eye);
    m.m[13] = -kvrmath::Dot(y, eye);
    m.m[14] = -kvrmath::Dot(z, eye);
    return m;
}

Mat4f MatrixOrthoLH(float width, float height, float zNear, float zFar) {
    Mat4f m = Mat4f::Identity();
    m.m[0] = 2.0f / width;
    m.m[5] = 2.0f / height;
    m.m[10] = 1.0f / (zFar - zNear);
    m.m[14] = zNear / (zNear - zFar);
    return m;
}

Mat4f MatrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar) {
    float ys = 1.0f / std::tan(fovY * 0.5f);
    float xs = ys / aspect;
    Mat4f m;
    m.m[0] = xs;
    m.m[5] = ys;
    m.m[10] = zFar / (zFar - zNear);
    m.m[11] = 1.0f;
    m.m[14] = -zNear * zFar / (zFar - zNear);
    return m;
}

Mat4f DesignViewMatrix() {
    return MatrixLookAtLH({0, 1010, 0}, {0, 0, 0}, {0, 0, 1});
}

Mat4f DesignProjectionMatrix(float widthScale) {
    return MatrixOrthoLH(static_cast<float>(DESIGN_WIDTH) * widthScale, static_cast<float>(DESIGN_HEIGHT),
                         0.1f, 1110.0f);
}

} // namespace kvrcore

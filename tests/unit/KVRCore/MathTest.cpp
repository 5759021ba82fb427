/*
 * Checks the vector and matrix types and fixes their conventions: points are row vectors, the
 * translation sits in the last row, and a positive turn about y takes x toward z.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "KVRCore/KVRMath.h"

using kvrmath::Mat4;
using kvrmath::Vec3;

TEST(Math, VectorLengthAndNormalize) {
    EXPECT_EQ(Vec3<float>(0, 1, 0).Length(), 1.0f);
    EXPECT_FLOAT_EQ(Vec3<float>(3, 4, 0).Length(), 5.0f);
    // A zero vector has no direction. Normalize must leave it at zero, where a plain division by
    // the length would give NaN.
    Vec3<float> zero;
    zero.Normalize();
    EXPECT_EQ(zero, Vec3<float>());
    Vec3<float> unit(1, 0, 0);
    unit.Normalize();
    EXPECT_EQ(unit, Vec3<float>(1, 0, 0));
    Vec3<float> v(0, 3, 4);
    v.Normalize();
    EXPECT_FLOAT_EQ(v.y, 0.6f);
    EXPECT_FLOAT_EQ(v.z, 0.8f);
    EXPECT_FLOAT_EQ(Vec3<float>(1, 2, 2).LengthSq(), 9.0f);
}

TEST(Math, RotateYTurnsXTowardZ) {
    Vec3<float> v(1, 5, 0);
    v.RotateY(0.0f);
    EXPECT_EQ(v, Vec3<float>(1, 5, 0));
    v.RotateY(1.5707964f);
    EXPECT_NEAR(v.x, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(v.y, 5.0f);
    EXPECT_FLOAT_EQ(v.z, 1.0f);
    // The matrix form agrees with the vector form.
    Vec3<float> w(0.3f, 0, 0.7f), m = Mat4<float>::RotationY(0.4f).TransformCoord(w);
    w.RotateY(0.4f);
    EXPECT_NEAR(m.x, w.x, 1e-6f);
    EXPECT_NEAR(m.z, w.z, 1e-6f);
}

TEST(Math, RowVectorMatricesComposeLeftToRight) {
    Mat4<float> s = Mat4<float>::Scaling(2, 2, 2), t = Mat4<float>::Translation(10, 0, -1);
    // The left factor acts first: x becomes 1 * 2 + 10 = 12. With the factors swapped it would be
    // (1 + 10) * 2 = 22.
    Vec3<float> p = (s * t).TransformCoord({1, 1, 1});
    EXPECT_EQ(p, Vec3<float>(12, 2, 1));
    EXPECT_EQ(t.m[12], 10.0f);
    EXPECT_EQ(t.m[14], -1.0f);
    Mat4<float> inv;
    ASSERT_TRUE((s * t).Inverse(inv));
    Vec3<float> back = inv.TransformCoord(p);
    EXPECT_NEAR(back.x, 1, 1e-6);
    EXPECT_NEAR(back.y, 1, 1e-6);
    EXPECT_NEAR(back.z, 1, 1e-6);
    // A singular matrix gives false and an identity output, which here overwrites the inverse left
    // from the call above.
    EXPECT_FALSE(Mat4<float>::Zero().Inverse(inv));
    EXPECT_EQ(inv, Mat4<float>::Identity());
}

// The interface camera and colour conversions, without a device.
#include <gtest/gtest.h>

#include "KVRCore/RenderTypes.h"

using namespace kvrcore;

namespace {

TEST(DesignCamera, WorldPointsLandOnTheDesignArea) {
    // Clip-space x, y of world points (y is height: it changes depth only).
    struct SCase {
        Vec3f world;
        float widen, x, y;
    } cases[] = {
        {{0, 0, 0}, 1, 0, 0},        {{512, 0, 384}, 1, 1, 1},  {{-512, 0, -384}, 1, -1, -1},
        {{256, 500, 0}, 1, 0.5f, 0}, {{512, 0, 0}, 2, 0.5f, 0},
    };
    const Mat4f view = DesignViewMatrix();
    for (const auto& c : cases) {
        const Vec3f p = (view * DesignProjectionMatrix(c.widen)).TransformCoord(c.world);
        EXPECT_NEAR(p.x, c.x, 1e-6f) << c.world.x << "," << c.world.z;
        EXPECT_NEAR(p.y, c.y, 1e-6f) << c.world.x << "," << c.world.z;
    }
    // Depth 0..1 between near 0.1 and far 1110 from the camera at y 1010: higher points are nearer.
    const Mat4f vp = view * DesignProjectionMatrix();
    const float zHigh = vp.TransformCoord({0, 500, 0}).z, zLow = vp.TransformCoord({0, 0, 0}).z;
    EXPECT_LT(zHigh, zLow);
    EXPECT_NEAR(vp.TransformCoord({0, 1009.9f, 0}).z, 0.0f, 1e-4f);
    EXPECT_NEAR(vp.TransformCoord({0, -100, 0}).z, 1.0f, 1e-4f);
}

TEST(Colors, ArgbRoundTrip) {
    const uint32_t values[] = {0xFFFFFFFF, 0xFFFF6666, 0x88888888, 0x00000000, 0x80102030};
    for (uint32_t v : values) EXPECT_EQ(ARGBFromColor(ColorFromARGB(v)), v);
    const SColorValue c = ColorFromARGB(0x80FF0000);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 0.0f);
    EXPECT_NEAR(c.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(ARGBFromColor({2.0f, -1.0f, 0.5f, 1.0f}), 0xFFFF0080u) << "clamped";
}

} // namespace

// The interface camera, screen-to-world mapping (with the letter-box mapping of the cursor) and the light.
#include <gtest/gtest.h>

#include "GameLayerEnv.h"
#include "KVRGame/Camera.h"
#include "KVRGame/InterfaceFont.h"

using Vec3f = kvrmath::Vec3<float>;
using Mat4f = kvrmath::Mat4<float>;

namespace {
void SetupDesignCamera(kvrgame::CCamera& cam, float wide) {
    cam.SetProjectionType(0);
    cam.SetFovX(1024);
    cam.SetFovY(768);
    cam.SetWideKoef(wide);
    cam.SetFar(1110);
    cam.SetNear(0.1f);
    cam.SetPosition3D({0, 1010, 0});
    cam.SetDirection3D({0, -1, 0});
    cam.SetUp3D({0, 0, 1});
    cam.Update(0, nullptr);
}
} // namespace

TEST(Camera, DesignCameraMatrices) {
    kvrgame::CCamera cam(nullptr);
    SetupDesignCamera(cam, 1.25f);
    const Mat4f view = kvrcore::DesignViewMatrix();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(cam.GetViewMatrix().m[i], view.m[i], 1e-4f) << i;
    Mat4f proj = cam.GetProjectionMatrix(1), expect = kvrcore::DesignProjectionMatrix(1.25f);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(proj.m[i], expect.m[i], 1e-6f) << i;
    proj = cam.GetProjectionMatrix(0);
    expect = kvrcore::DesignProjectionMatrix(1.0f);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(proj.m[i], expect.m[i], 1e-6f) << i;

    // World (x, y, z) lands on the screen at x right and z up; larger y is nearer.
    Mat4f vp = cam.GetViewMatrix() * cam.GetProjectionMatrix(0);
    Vec3f right = vp.TransformCoord({512, 0, 0}), top = vp.TransformCoord({0, 0, 384});
    EXPECT_NEAR(right.x, 1.0f, 1e-5f);
    EXPECT_NEAR(top.y, 1.0f, 1e-5f);
    EXPECT_LT(vp.TransformCoord({0, 500, 0}).z, vp.TransformCoord({0, 100, 0}).z);
}

TEST(Camera, OrthoScreenToWorldTable) {
    kvrgame::CCamera cam(nullptr);
    SetupDesignCamera(cam, 1.6f); // wide mode changes nothing in the mapping
    struct {
        Vec3f screen, world;
    } cases[] = {
        {{512, 384, 0}, {0, 0, 0}},     {{0, 0, 0}, {-512, 0, 384}},      {{1024, 768, 0}, {512, 0, -384}},
        {{612, 284, 0}, {100, 0, 100}}, {{-10, 800, 0}, {-522, 0, -416}},
    };
    for (const auto& c : cases) {
        Vec3f w = cam.OrthoScreenToWorld(1024.0f, 768.0f, c.screen, 1);
        EXPECT_NEAR(w.x, c.world.x, 1e-3f);
        EXPECT_NEAR(w.y, c.world.y, 1e-3f);
        EXPECT_NEAR(w.z, c.world.z, 1e-3f);
        Vec3f s = cam.OrthoScreenToWorld(c.screen, 1);
        EXPECT_NEAR(s.x, w.x, 1e-4f);
        EXPECT_NEAR(s.z, w.z, 1e-4f);
    }
    // A reference of another size scales the same design extents.
    Vec3f half = cam.OrthoScreenToWorld(512.0f, 384.0f, {256, 192, 0}, 1);
    EXPECT_NEAR(half.x, 0.0f, 1e-4f);
    EXPECT_NEAR(half.z, 0.0f, 1e-4f);
}

TEST(Camera, LetterBoxedWindowPointsMapToTheDesignArea) {
    // A 1280 x 800 window shows the 4:3 design area 1066.67 x 800 in the middle (bars left and right).
    gltest::CEnv env;
    ASSERT_TRUE(env.Init(1280, 800, true));
    kvrgame::CCamera cam(env.core.get());
    SetupDesignCamera(cam, env.core->GetRender()->GetWideKoef());
    struct {
        int wx, wy;
        Vec3f world;
    } cases[] = {
        {640, 400, {0, 0, 0}},
        {107, 0, {-511.7f, 0, 384}},    // left edge of the area
        {1173, 800, {511.7f, 0, -384}}, // right bottom
        {0, 400, {-614.4f, 0, 0}},      // on the left bar: beyond the area
    };
    for (const auto& c : cases) {
        env.MoveTo(c.wx, c.wy);
        Vec3f screen = env.cursor->GetPosition(1);
        Vec3f w = cam.OrthoScreenToWorld(1024.0f, 768.0f, screen, 1);
        SCOPED_TRACE(testing::Message() << "window " << c.wx << ", " << c.wy);
        EXPECT_NEAR(w.x, c.world.x, 1.0f);
        EXPECT_NEAR(w.z, c.world.z, 1.0f);
        Vec3f plane = env.cursor->GetPosition3D(1);
        EXPECT_NEAR(plane.x, w.x, 1e-3f);
        EXPECT_NEAR(plane.z, w.z, 1e-3f);
    }
    // The interface factors follow the render size.
    kvrgame::CalculateInterfaceKoef(env.core.get());
    EXPECT_FLOAT_EQ(kvrgame::GetKH(), 800.0f / 768.0f);
    kvrgame::CalculateInterfaceKoef(nullptr);
    // And back: a plane point to the window.
    env.cursor->SetPosition3D({0, 0, 0}, 1);
    EXPECT_NEAR(env.cursor->GetPosition(0).x, 640.0f, 0.5f);
    EXPECT_NEAR(env.cursor->GetPosition(0).y, 400.0f, 0.5f);
}

// Drawing passes of static models: alpha, overlay, shadow, depth mask, tint, bounding boxes.
#include <gtest/gtest.h>

#include "GameLayerEnv.h"
#include "KVRGame/StaticObject3D.h"

using Mat4f = kvrmath::Mat4<float>;
using Vec3f = kvrmath::Vec3<float>;

namespace {

int R(uint32_t c) {
    return (c >> 16) & 0xFF;
}
int G(uint32_t c) {
    return (c >> 8) & 0xFF;
}
int B(uint32_t c) {
    return c & 0xFF;
}

class ModelPasses : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(env.Init(1024, 768, true));
        render = env.core->GetRender();
        ASSERT_TRUE(gltest::SetupDesignDrawing(render));
        auto quad = [](float hx, float hz, uint32_t color) {
            return gltest::Triangles(
                {{-hx, 0, -hz}, {hx, 0, -hz}, {hx, 0, hz}, {-hx, 0, -hz}, {hx, 0, hz}, {-hx, 0, hz}}, color);
        };
        // Quads around the design centre: red 100 x 100 at height 10, a blue backdrop at height 1.
        ASSERT_TRUE(gltest::AddModelFile(
            L"Data\\Test\\Passes.kvrm",
            {gltest::Model(L"Red", Mat4f::Translation(0, 10, 0), {quad(50, 50, 0xFFFF0000)}),
             gltest::Model(L"Back", Mat4f::Translation(0, 1, 0), {quad(400, 300, 0xFF0000FF)}),
             gltest::Model(L"Mask", Mat4f::Translation(0, 50, 0), {quad(20, 20, 0xFFFFFFFF)})}));
    }
    void Begin() {
        render->Begin();
        render->Clear(0xFF000000);
    }
    gltest::CEnv env;
    kvrcore::CRenderSystem* render = nullptr;
};

} // namespace

TEST_F(ModelPasses, AlphaOverlayShadowAndTint) {
    kvrgame::CStaticObject3D red(env.core.get()), back(env.core.get());
    ASSERT_EQ(red.LoadModel(L"Data\\Test\\Passes.kvrm", L"Red", 11, 0), 1);
    ASSERT_EQ(back.LoadModel(L"Data\\Test\\Passes.kvrm", L"Back", 11, 0), 1);

    // Object alpha outside 0..1 is clamped when drawing.
    Begin();
    red.SetAlpha(-0.5f);
    red.Render();
    EXPECT_EQ(render->ReadPixel(512, 384) & 0xFFFFFF, 0u);
    red.SetAlpha(3.0f);
    red.Render();
    EXPECT_EQ(render->ReadPixel(512, 384) & 0xFFFFFF, 0xFF0000u);
    render->End();

    // Overlay: additive over the blue backdrop, scaled by the strength; nothing for strength <= 0.
    red.SetAlpha(1.0f);
    Begin();
    back.Render();
    red.RenderAsOverlay(0.5f);
    uint32_t c = render->ReadPixel(512, 384);
    EXPECT_NEAR(R(c), 128, 6);
    EXPECT_EQ(B(c), 255);
    red.RenderAsOverlay(-1.0f);
    EXPECT_EQ(render->ReadPixel(512, 384), c);
    render->End();

    // Shadow: the silhouette in black offset by (dx, 0, dz), default colour black; a given colour.
    Begin();
    back.Render();
    red.RenderShadow(200.0f, 0.0f, 1.0f);
    EXPECT_EQ(render->ReadPixel(712, 384) & 0xFFFFFF, 0u);
    EXPECT_EQ(render->ReadPixel(512, 384) & 0xFFFFFF, 0x0000FFu); // the model itself is not drawn
    red.RenderShadow(0.0f, 150.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(render->ReadPixel(512, 234) & 0xFFFFFF, 0x00FF00u);
    red.RenderShadow(-200.0f, 0.0f, 0.5f);
    EXPECT_NEAR(B(render->ReadPixel(312, 384)), 128, 6);
    render->End();

    // Tint of a white model with the current material.
    kvrgame::CStaticObject3D white(env.core.get());
    ASSERT_EQ(white.LoadModel(L"Data\\Test\\Passes.kvrm", L"Mask", 11, 0), 1);
    Begin();
    kvrcore::SMaterial m;
    m.Diffuse = {0, 1, 0, 1};
    render->SetMaterial(m);
    white.RenderEx(1, 1, 0, 1);
    EXPECT_EQ(G(render->ReadPixel(512, 384)), 255);
    EXPECT_EQ(R(render->ReadPixel(512, 384)), 0);
    render->End();
}

TEST_F(ModelPasses, DepthMaskCutsTheNextObject) {
    kvrgame::CStaticObject3D red(env.core.get()), mask(env.core.get());
    ASSERT_EQ(red.LoadModel(L"Data\\Test\\Passes.kvrm", L"Red", 11, 0), 1);
    ASSERT_EQ(mask.LoadModel(L"Data\\Test\\Passes.kvrm", L"Mask", 11, 0), 1);
    render->SetZEnable(1);
    Begin();
    mask.RenderTruncateTexture(); // writes depth only
    EXPECT_EQ(render->ReadPixel(512, 384) & 0xFFFFFF, 0u);
    red.Render();
    render->SetZEnable(0);
    EXPECT_EQ(render->ReadPixel(512, 384) & 0xFFFFFF, 0u);        // cut out under the mask
    EXPECT_EQ(render->ReadPixel(472, 384) & 0xFFFFFF, 0xFF0000u); // drawn beside it
    render->End();
}

TEST_F(ModelPasses, BoundingBoxesAndReload) {
    kvrgame::CStaticObject3D red(env.core.get());
    ASSERT_EQ(red.LoadModel(L"Data\\Test\\Passes.kvrm", L"Red", 8, 0), 1);
    kvrcore::SAABBox box = red.GetAABBox(0);
    EXPECT_FLOAT_EQ(box.Min.x, -50.0f);
    EXPECT_FLOAT_EQ(box.Max.z, 50.0f);
    red.SetScale({2, 1, 3});
    red.SetAngleAxisY(static_cast<float>(M_PI / 2));
    box = red.GetAABBox(1);
    EXPECT_NEAR(box.Max.x, 150.0f, 1e-3f); // z extent turned onto x
    EXPECT_NEAR(box.Max.z, 100.0f, 1e-3f);

    // Released models come back with Load and draw again.
    red.SetScale({1, 1, 1});
    red.SetAngleAxisY(0.0f);
    red.Release(1);
    EXPECT_FALSE(red.IsLoaded());
    EXPECT_NE(red.Load(3), 0);
    ASSERT_TRUE(red.IsLoaded());
    Begin();
    red.Render();
    EXPECT_EQ(render->ReadPixel(512, 384) & 0xFFFFFF, 0xFF0000u);
    render->End();
    EXPECT_EQ(red.UnLoad(3), 1);
}

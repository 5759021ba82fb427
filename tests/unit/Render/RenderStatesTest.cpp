// Drawing with each render-setting family, read back from the frame.
#include "RenderFixture.h"

using namespace kvrcore;
using namespace kvrtest;

namespace {

class RenderStates : public RenderFixture {};

TEST_F(RenderStates, OrthoCameraMapsDesignAreaOntoWindow) {
    // Quads at the four corners of the design area and one in the middle, opaque through the logo setting.
    struct SCase {
        float x0, y0, x1, y1;
        uint32_t color;
    } cases[] = {{0, 0, 128, 96, 0xFFFF0000},
                 {896, 0, 1024, 96, 0xFF00FF00},
                 {0, 672, 128, 768, 0xFF0000FF},
                 {896, 672, 1024, 768, 0xFFFFFF00},
                 {448, 352, 576, 416, 0xFFFF00FF}};
    for (const auto& c : cases)
        ASSERT_GE(DrawQuad(L"MT_TEXTURE_ALPHA_LOGO", c.x0, c.y0, c.x1, c.y1, c.color), 0);
    for (const auto& c : cases) {
        EXPECT_TRUE(NearColor(AtDesign((c.x0 + c.x1) / 2, (c.y0 + c.y1) / 2), c.color))
            << c.x0 << "," << c.y0;
        // Just outside each quad nothing was drawn.
        const float outX = c.x0 > 0 ? c.x0 - 8 : c.x1 + 8;
        EXPECT_TRUE(NearColor(AtDesign(outX, (c.y0 + c.y1) / 2), 0xFF000000)) << c.x0 << "," << c.y0;
    }
    // Window pixels: the design area fills the 4:3 window, design (0, 0) at the top left.
    EXPECT_TRUE(NearColor(render.ReadPixel(2, 2), 0xFFFF0000));
    EXPECT_TRUE(NearColor(render.ReadPixel(253, 189), 0xFFFFFF00));
}

TEST_F(RenderStates, AlphaBlendAdditiveOverlayAndVertexColour) {
    // White ground, then half-transparent red blended over it.
    ASSERT_GE(DrawQuad(L"MT_TEXTURE_ALPHA_LOGO", 0, 0, 1024, 384, 0xFFFFFFFF), 0);
    ASSERT_GE(DrawQuad(L"MT_PARTICLE", 0, 0, 512, 384, 0x80FF0000), 0);
    EXPECT_TRUE(NearColor(AtDesign(256, 192), 0xFFFF7F7F));
    // Grey ground with a grey additive overlay: the colours add.
    ASSERT_GE(DrawQuad(L"MT_TEXTURE_ALPHA_LOGO", 0, 384, 1024, 768, 0xFF404040), 0);
    ASSERT_GE(DrawQuad(L"MT_PARTICLE_OVERLAY", 0, 384, 512, 768, 0xFF404040), 0);
    EXPECT_TRUE(NearColor(AtDesign(256, 576), 0xFF808080));
    // Outside the overlay the ground is unchanged.
    EXPECT_TRUE(NearColor(AtDesign(768, 576), 0xFF404040));
    // Vertex colour modulates the texture.
    render.BindTexture(0, Solid(2, 2, 0xFFFFFFFF));
    ASSERT_GE(DrawQuad(L"MT_PARTICLE", 512, 0, 1024, 384, 0xFF00FF00), 0);
    EXPECT_TRUE(NearColor(AtDesign(768, 192), 0xFF00FF00));
}

TEST_F(RenderStates, AlphaTestMasksTransparentTexels) {
    // Left half transparent, right half opaque blue; the truncate setting drops the transparent texels
    // (and writes no depth for them).
    CTexture mask;
    const uint32_t px[2] = {0x00FF0000, 0xFF0000FF};
    ASSERT_EQ(mask.CreateFromPixels(2, 1, px), 0);
    mask.SetSmooth(false);
    render.BindTexture(0, mask);
    SMaterial mat;
    mat.Diffuse = {1, 1, 1, 1};
    render.SetMaterial(mat);
    render.SetZEnable(1);
    ASSERT_GE(DrawQuad(L"MT_TEXTURE_ALPHA_TRUNCATE", 0, 0, 1024, 768, 0xFFFFFFFF, 100), 0);
    render.BindTexture(0, nullptr);
    // A far quad behind: visible where the mask was cut away, hidden by depth where it was kept.
    ASSERT_GE(DrawQuad(L"MT_TEXTURE_ALPHA_LOGO", 0, 0, 1024, 768, 0xFF00FF00, 10), 0);
    EXPECT_TRUE(NearColor(AtDesign(256, 384), 0xFF00FF00));
    EXPECT_TRUE(NearColor(AtDesign(768, 384), 0xFF0000FF));
}

TEST_F(RenderStates, DepthTestFollowsHeightOnlyWhenEnabled) {
    // Larger y is nearer the camera: with depth on a far quad drawn later stays behind.
    render.SetZEnable(1);
    ASSERT_GE(DrawQuad(L"MT_TEXTURE_ALPHA_LOGO", 0, 0, 512, 768, 0xFF00FF00, 200), 0);
    ASSERT_GE(DrawQuad(L"MT_TEXTURE_ALPHA_LOGO", 0, 0, 512, 768, 0xFFFF0000, 50), 0);
    EXPECT_TRUE(NearColor(AtDesign(256, 384), 0xFF00FF00));
    // With depth off the last quad wins.
    render.SetZEnable(0);
    ASSERT_GE(DrawQuad(L"MT_TEXTURE_ALPHA_LOGO", 512, 0, 1024, 768, 0xFF00FF00, 200), 0);
    ASSERT_GE(DrawQuad(L"MT_TEXTURE_ALPHA_LOGO", 512, 0, 1024, 768, 0xFFFF0000, 50), 0);
    EXPECT_TRUE(NearColor(AtDesign(768, 384), 0xFFFF0000));
}

TEST_F(RenderStates, TextureTransformShiftsCoordinates) {
    // A 2 x 1 texture, red | blue, sampled without filtering.
    CTexture t;
    const uint32_t px[2] = {0xFFFF0000, 0xFF0000FF};
    ASSERT_EQ(t.CreateFromPixels(2, 1, px), 0);
    t.SetSmooth(false);
    render.BindTexture(0, t);
    ASSERT_GE(DrawQuad(L"MT_TEXTURE_ALPHA_LOGO", 0, 0, 1024, 384, 0xFFFFFFFF), 0);
    // Two coordinates transformed: a translation of half the texture in element 8 swaps the halves.
    Mat4f m = Mat4f::Identity();
    m.m[8] = 0.5f;
    render.SetTransform(TS_TEXTURE0, m);
    render.SetTextureStageState(0, TSS_TEXTURETRANSFORMFLAGS, TTFF_COUNT2);
    ASSERT_GE(DrawQuad(L"MT_TEXTURE_ALPHA_LOGO", 0, 384, 1024, 768, 0xFFFFFFFF), 0);
    render.SetTextureStageState(0, TSS_TEXTURETRANSFORMFLAGS, TTFF_DISABLE);
    // Sampled at the texel centres (the logo setting filters linearly).
    EXPECT_TRUE(NearColor(AtDesign(256, 192), 0xFFFF0000));
    EXPECT_TRUE(NearColor(AtDesign(768, 192), 0xFF0000FF));
    EXPECT_TRUE(NearColor(AtDesign(256, 576), 0xFF0000FF));
    EXPECT_TRUE(NearColor(AtDesign(768, 576), 0xFFFF0000));
}

TEST_F(RenderStates, CameraSpaceCoordinatesFeedTheSecondStage) {
    // Stage 1 takes the camera-space position through its matrix: x from -512..512 scaled to u 0..1.
    CTexture base = Solid(1, 1, 0xFFFFFFFF);
    CTexture ramp;
    const uint32_t px[2] = {0xFFFF0000, 0xFF00FF00};
    ASSERT_EQ(ramp.CreateFromPixels(2, 1, px), 0);
    ramp.SetSmooth(false);
    render.BindTexture(0, base);
    render.BindTexture(1, ramp);
    Mat4f m = Mat4f::Identity();
    m.m[0] = 1.0f / 1024.0f;
    m.m[12] = 0.5f;
    render.SetTransform(TS_TEXTURE1, m);
    render.SetTextureStageState(1, TSS_TEXCOORDINDEX, TSS_TCI_CAMERASPACEPOSITION);
    render.SetTextureStageState(1, TSS_TEXTURETRANSFORMFLAGS, TTFF_COUNT2);
    // The layer is lit: full ambient light on a white material leaves the texture's colours.
    SMaterial mat;
    mat.Diffuse = mat.Ambient = {1, 1, 1, 1};
    render.SetMaterial(mat);
    render.SetRenderState(RS_AMBIENT, 0xFFFFFFFF);
    ASSERT_GE(DrawQuad(L"MT_LUCHI_PIL", 0, 0, 1024, 768, 0xFFFFFFFF), 0);
    EXPECT_TRUE(NearColor(AtDesign(256, 384), 0xFFFF0000));
    EXPECT_TRUE(NearColor(AtDesign(768, 384), 0xFF00FF00));
}

TEST_F(RenderStates, SecondTextureMultipliesAlpha) {
    ASSERT_GE(DrawQuad(L"MT_TEXTURE_ALPHA_LOGO", 0, 0, 1024, 768, 0xFF0000FF), 0);
    CTexture sweep;
    const uint32_t px[2] = {0x00FFFFFF, 0xFFFFFFFF};
    ASSERT_EQ(sweep.CreateFromPixels(2, 1, px), 0);
    sweep.SetSmooth(false);
    render.BindTexture(0, Solid(1, 1, 0xFFFFFFFF));
    render.BindTexture(1, sweep);
    SMaterial mat;
    mat.Diffuse = {1, 1, 1, 1};
    render.SetMaterial(mat);
    ASSERT_GE(DrawQuad(L"MT_TEXTURE_ALPHA_SMOOTH_SECONDTEX_MULTALPHA", 0, 0, 1024, 768, 0xFFFFFFFF), 0);
    // Where stage 1 has alpha 0 the white stage-0 colour vanishes; where it has 1 it shows.
    EXPECT_TRUE(NearColor(AtDesign(256, 384), 0xFF0000FF));
    EXPECT_TRUE(NearColor(AtDesign(768, 384), 0xFFFFFFFF));
}

TEST_F(RenderStates, MaterialAlphaDrivesTransparency) {
    ASSERT_GE(DrawQuad(L"MT_TEXTURE_ALPHA_LOGO", 0, 0, 1024, 768, 0xFF000000 | 0xFFFFFF), 0);
    // "XYZTex1" has no colour: the fire's material alone gives colour and alpha.
    struct SV {
        float x, y, z, u, v;
    } v[4] = {{-512, 0, 384, 0, 0}, {0, 0, 384, 1, 0}, {-512, 0, -384, 0, 1}, {0, 0, -384, 1, 1}};
    SMaterial mat;
    mat.Diffuse = {1, 0, 0, 0.5f};
    render.SetMaterial(mat);
    render.BindTexture(0, Solid(1, 1, 0xFFFFFFFF));
    ASSERT_GE(render.BindDeclaration(render.GetDeclarationID(L"XYZTex1")), 0);
    ASSERT_GE(render.BindRenderSeting(render.GetRenderSetingID(L"MT_FIRE"), 1, 0), 0);
    ASSERT_GE(render.DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, v, sizeof(SV)), 0);
    EXPECT_TRUE(NearColor(AtDesign(256, 384), 0xFFFF7F7F));
    // The logo's all-zero material does not darken vertex-coloured drawing.
    render.SetMaterial(SMaterial{});
    ASSERT_GE(DrawQuad(L"MT_TEXTURE_ALPHA_LOGO", 512, 0, 1024, 768, 0xFF00FF00), 0);
    EXPECT_TRUE(NearColor(AtDesign(768, 384), 0xFF00FF00));
}

TEST_F(RenderStates, LightingUsesAmbientStateAndDirectionalLight) {
    SMaterial mat;
    mat.Diffuse = {1, 1, 1, 1};
    mat.Ambient = {1, 1, 1, 1};
    render.SetMaterial(mat);
    render.BindTexture(0, Solid(1, 1, 0xFFFFFFFF));
    render.SetRenderState(RS_AMBIENT, 0xFF404040);
    // Ambient only: a quarter grey.
    ASSERT_GE(DrawQuad(L"MT_LUCHI_PIL", 0, 0, 512, 768, 0xFFFFFFFF), 0);
    EXPECT_TRUE(NearColor(AtDesign(256, 384), 0xFF404040));
    // A light shining straight down the camera's view adds its full diffuse colour.
    SLight light;
    light.Diffuse = {0.5f, 0.5f, 0.5f, 1};
    light.Direction = {0, -1, 0};
    render.SetLight(0, light);
    render.LightEnable(0, true);
    ASSERT_GE(DrawQuad(L"MT_LUCHI_PIL", 512, 0, 1024, 768, 0xFFFFFFFF), 0);
    EXPECT_TRUE(NearColor(AtDesign(768, 384), 0xFFBFBFBF));
}

TEST_F(RenderStates, CullNoneDrawsBothWindings) {
    // The same quad wound the other way round (mirrored strip) is drawn by a setting without culling but
    // dropped by one that culls counter-clockwise faces.
    SRenderSeting cull;
    cull.Name = L"TEST_CULL_CCW";
    cull.Cull = CULL_CCW;
    cull.UseMaterial = false;
    render.GetRenderSetingsManager()->AddRenderSeting(cull);
    SVertexDT v[4];
    DesignQuad(v, 0, 0, 1024, 768, 0xFFFF0000);
    std::swap(v[0], v[1]);
    std::swap(v[2], v[3]);
    render.BindDeclaration(render.GetDeclarationID(L"XYZDiffuseTex1"));
    render.BindRenderSeting(render.GetRenderSetingID(L"TEST_CULL_CCW"));
    ASSERT_GE(render.DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, v, 24), 0);
    EXPECT_TRUE(NearColor(AtDesign(512, 384), 0xFF000000));
    // The design quad as it comes (clockwise on screen, the front) is kept by the same setting.
    DesignQuad(v, 0, 0, 1024, 768, 0xFF00FF00);
    ASSERT_GE(render.DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, v, 24), 0);
    EXPECT_TRUE(NearColor(AtDesign(512, 384), 0xFF00FF00));
    render.BindRenderSeting(render.GetRenderSetingID(L"MT_TEXTURE_ALPHA_CULL_NONE"));
    DesignQuad(v, 0, 0, 1024, 768, 0xFF0000FF);
    std::swap(v[0], v[1]);
    std::swap(v[2], v[3]);
    SMaterial mat;
    mat.Diffuse = {1, 1, 1, 1};
    render.SetMaterial(mat);
    ASSERT_GE(render.DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, v, 24), 0);
    EXPECT_TRUE(NearColor(AtDesign(512, 384), 0xFF0000FF));
}

} // namespace

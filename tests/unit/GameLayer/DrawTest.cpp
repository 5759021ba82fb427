// Headless drawing: a form with a TrueType label and a model image, pixels read back.
#include <gtest/gtest.h>

#include "GameLayerEnv.h"
#include "KVRGame/GUIForm.h"
#include "KVRGame/StaticObject3D.h"

using Mat4f = kvrmath::Mat4<float>;

namespace {

const char* kDrawForm =
    R"(<Form FileModel="Data\Test\Draw.kvrm" Font="/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" FontSize="40">
  <GUI>
    <Model Name="Window_dark" Model="Red_quad"/>
    <Label Name="LText" X="100" Y="600" W="600" H="80" Text="Hello" Color="0xFFFFFFFF" Align="left"/>
  </GUI>
</Form>)";

struct SBox {
    int x0, y0, x1, y1;
};

// Counts pixels of a box matching a predicate.
template <class F> int Count(const std::vector<uint32_t>& px, int width, const SBox& b, F f) {
    int n = 0;
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) n += f(px[static_cast<size_t>(y) * width + x]) ? 1 : 0;
    return n;
}
int R(uint32_t c) {
    return (c >> 16) & 0xFF;
}
int G(uint32_t c) {
    return (c >> 8) & 0xFF;
}
int B(uint32_t c) {
    return c & 0xFF;
}

} // namespace

TEST(Draw, FormWithTrueTypeLabelAndModelImage) {
    gltest::CEnv env;
    ASSERT_TRUE(env.Init(1024, 768, true));
    kvrcore::CRenderSystem* render = env.core->GetRender();
    ASSERT_GE(render->GetRenderSetingsManager()->LoadSetingsFromText(
                  "<RenderSetings><Seting Name=\"MT_TEXTURE_ALPHA_SMOOTH\"/><Seting Name=\"RS_FONTRENDER\"/>"
                  "</RenderSetings>",
                  L"test"),
              0);
    // A red 200 x 100 quad whose stored placement puts it at design (312..512, 234..334).
    ASSERT_TRUE(gltest::AddModelFile(
        L"Data\\Test\\Draw.kvrm",
        {gltest::Model(
            L"Red_quad", Mat4f::Translation(-100, 5, 100),
            {gltest::Triangles(
                {{-100, 0, -50}, {100, 0, -50}, {100, 0, 50}, {-100, 0, -50}, {100, 0, 50}, {-100, 0, 50}},
                0xFFFF0000)})}));
    kvrfile::CFileSystem::Instance().AddMemoryFile(L"Data\\Interface\\Draw.xml", std::string(kDrawForm));

    kvrgame::CGUIForm form(env.core.get());
    ASSERT_EQ(form.Load(L"Data\\Interface\\Draw.xml", 11), 0);
    ASSERT_FALSE(form.GetChild(L"LText")->GetFont().Empty());
    EXPECT_GT(form.GetChild(L"LText")->GetTextWidth(), 50.0f);
    form.SetRender2D(1);

    render->SetTransform(kvrcore::TS_VIEW, kvrcore::DesignViewMatrix());
    render->SetTransform(kvrcore::TS_PROJECTION, kvrcore::DesignProjectionMatrix(1.0f));
    render->SetZEnable(0);
    ASSERT_GE(render->Begin(), 0);
    render->Clear(0xFF000000);
    form.Render();
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(render->ReadPixels(px, w, h));
    render->SaveScreenshot(std::string(KVR_BINARY_DIR) + "/gamelayer_form.png");
    render->End();
    ASSERT_EQ(w, 1024);
    ASSERT_EQ(h, 768);

    auto red = [](uint32_t c) { return R(c) > 200 && G(c) < 40 && B(c) < 40; };
    auto bright = [](uint32_t c) { return R(c) > 160 && G(c) > 160 && B(c) > 160; };
    // The model image fills its rectangle and nothing beyond it.
    EXPECT_EQ(Count(px, w, {322, 244, 502, 324}, red), 180 * 80);
    EXPECT_EQ(Count(px, w, {0, 0, 1024, 230}, red), 0);
    EXPECT_EQ(Count(px, w, {520, 230, 1024, 340}, red), 0);
    // The label's glyphs are inside its rectangle, starting at its left edge.
    int inText = Count(px, w, {100, 600, 700, 680}, bright);
    EXPECT_GT(inText, 200);
    EXPECT_EQ(Count(px, w, {0, 690, 1024, 768}, bright), 0);
    EXPECT_GT(Count(px, w, {100, 600, 140, 680}, bright), 0);
    EXPECT_EQ(Count(px, w, {400, 600, 700, 680}, bright), 0); // "Hello" is short

    // Half alpha on the form halves the model's colour over black.
    form.SetAlpha(0.5f);
    render->Begin();
    render->Clear(0xFF000000);
    form.Render();
    uint32_t c = render->ReadPixel(412, 284);
    render->End();
    EXPECT_NEAR(R(c), 128, 8);
}

// Headless drawing: a form with a TrueType label and a model image, a message box's framed picture, pixels
// read back.
#include <gtest/gtest.h>

#include <functional>

#include "GameLayerEnv.h"
#include "KVRCore/DebugLog.h"
#include "KVRGame/GUICheckBox.h"
#include "KVRGame/GUIForm.h"
#include "KVRGame/GUIMessageBox.h"
#include "KVRGame/InterfaceFont.h"
#include "KVRGame/MouseCursor.h"
#include "KVRGame/StaticObject3D.h"

using Mat4f = kvrmath::Mat4<float>;

namespace {

// The label's rectangle spans x 100 to 700 and y 600 to 680, well below the model image, so the
// two can be counted separately. White text and left alignment are what the pixel checks in the
// test rely on.
const char* kDrawForm =
    R"(<Form FileModel="Data\Test\Draw.kvrm" Font="/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" FontSize="40">
  <GUI>
    <Model Name="Window_dark" Model="Red_quad"/>
    <Label Name="LText" X="100" Y="600" W="600" H="80" Text="Hello" Color="0xFFFFFFFF" Align="left"/>
  </GUI>
</Form>)";

// The right and bottom edges are exclusive, so width and height are plain differences.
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
// Colours are 0xAARRGGBB; these three helpers pick out one channel as 0 to 255.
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

    // With these matrices and a 1024 x 768 window, one design unit is one pixel and the world
    // origin falls on pixel (512, 384). The pixel positions below depend on that.
    render->SetTransform(kvrcore::TS_VIEW, kvrcore::DesignViewMatrix());
    render->SetTransform(kvrcore::TS_PROJECTION, kvrcore::DesignProjectionMatrix(1.0f));
    render->SetZEnable(0);
    ASSERT_GE(render->Begin(), 0);
    // Opaque black, so a red or bright pixel found later was drawn by the form.
    render->Clear(0xFF000000);
    form.Render();
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    // The picture is read back before End, as in the other tests here.
    ASSERT_TRUE(render->ReadPixels(px, w, h));
    render->SaveScreenshot(std::string(KVR_BINARY_DIR) + "/gamelayer_form.png");
    render->End();
    ASSERT_EQ(w, 1024);
    ASSERT_EQ(h, 768);

    // The thresholds leave room for small rounding in the colours. The box counted as red is the
    // quad's rectangle drawn in by 10 pixels on each side, so all of its 180 x 80 pixels must
    // match whatever happens at the edges.
    auto red = [](uint32_t c) { return R(c) > 200 && G(c) < 40 && B(c) < 40; };
    auto bright = [](uint32_t c) { return R(c) > 160 && G(c) > 160 && B(c) > 160; };
    // The model image fills its rectangle and nothing beyond it.
    EXPECT_EQ(Count(px, w, {322, 244, 502, 324}, red), 180 * 80);
    // The strips above and to the right of the quad start 4 and 8 pixels away from its edges at y
    // 234 and x 512.
    EXPECT_EQ(Count(px, w, {0, 0, 1024, 230}, red), 0);
    EXPECT_EQ(Count(px, w, {520, 230, 1024, 340}, red), 0);
    // The label's glyphs are inside its rectangle, starting at its left edge.
    int inText = Count(px, w, {100, 600, 700, 680}, bright);
    // A loose lower bound, because the exact number depends on how the font is rasterised.
    EXPECT_GT(inText, 200);
    EXPECT_EQ(Count(px, w, {0, 690, 1024, 768}, bright), 0);
    EXPECT_GT(Count(px, w, {100, 600, 140, 680}, bright), 0);
    // The right part of the label's rectangle must stay dark, which shows that the text is neither
    // centred nor stretched to fill it.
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

namespace {

// An uncompressed 32-bit TGA, top row first; pixel(x, y) gives ARGB.
std::vector<uint8_t> Tga(int w, int h, const std::function<uint32_t(int, int)>& pixel) {
    // Just the low bytes of width and height are written here, so both must be below 256.
    std::vector<uint8_t> t(18, 0);
    t[2] = 2;
    t[12] = static_cast<uint8_t>(w);
    t[14] = static_cast<uint8_t>(h);
    t[16] = 32;
    t[17] = 8 | 0x20;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int b = 0; b < 4; ++b) t.push_back(static_cast<uint8_t>(pixel(x, y) >> (8 * b)));
    return t;
}
// A 16 x 16 TGA of one colour.
std::vector<uint8_t> Tga16(uint32_t argb) {
    return Tga(16, 16, [argb](int, int) { return argb; });
}

} // namespace

// Checks by single pixels what is drawn in each state: the button's normal and hover models, the
// slider's thumb, the cursor image and a hint. Each probe is chosen so that no other element
// covers it.
TEST(Draw, ButtonStatesCursorAndHint) {
    gltest::CEnv env;
    ASSERT_TRUE(env.Init(1024, 768, true));
    kvrcore::CRenderSystem* render = env.core->GetRender();
    ASSERT_GE(render->GetRenderSetingsManager()->LoadSetingsFromText(
                  "<RenderSetings><Seting Name=\"MT_TEXTURE_ALPHA_SMOOTH\"/><Seting Name=\"RS_FONTRENDER\"/>"
                  "</RenderSetings>",
                  L"test"),
              0);
    // A 100 x 100 square round the origin. Moved by -300 in x, it covers x 162 to 262 and y 334 to
    // 434 on the screen. Both models share this place, so colour alone tells which one was drawn.
    auto quad = [](uint32_t color) {
        return gltest::Triangles(
            {{-50, 0, -50}, {50, 0, -50}, {50, 0, 50}, {-50, 0, -50}, {50, 0, 50}, {-50, 0, 50}}, color);
    };
    // Both state models stand around design (212, 384).
    ASSERT_TRUE(
        gltest::AddModelFile(L"Data\\Test\\States.kvrm",
                             {gltest::Model(L"B_def", Mat4f::Translation(-300, 5, 0), {quad(0xFFFF0000)}),
                              gltest::Model(L"B_on", Mat4f::Translation(-300, 5, 0), {quad(0xFF00FF00)})}));
    // The slider runs from x 600 to 800, so the value 0.5 puts the thumb at x 700, and half its
    // height puts it at y 110.
    kvrfile::CFileSystem::Instance().AddMemoryFile(
        L"Data\\Interface\\States.xml", std::string(R"(<Form FileModel="Data\Test\States.kvrm"><GUI>
            <Button Name="B" Model="B_def" ModelHover="B_on"/>
            <Slider Name="S" X="600" Y="100" W="200" H="20" Value="0.5" Color="0xFF0000FF"/>
          </GUI></Form>)"));
    auto& fs = kvrfile::CFileSystem::Instance();
    // A 16 x 16 yellow image whose hot spot is its middle. With the pointer at (900, 700) it
    // reaches from 892 to 907 across and from 692 to 707 down, so (893, 693) is inside it and
    // (910, 710) is not.
    fs.AddMemoryFile(L"Data\\Cursors\\Draw.tga", Tga16(0xFFFFFF00));
    fs.AddMemoryFile(
        L"Data\\Cursors\\Draw.xml",
        std::string(R"(<Cursors><Cursor Name="cur_def" File="Data\Cursors\Draw.tga" HotX="8" HotY="8"/>
            <Hint Name="hint_def" Font="/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" FontSize="20"
                  BackColor="0xFF0000FF" OffsetY="0"/></Cursors>)"));

    kvrgame::CGUIForm form(env.core.get());
    ASSERT_EQ(form.Load(L"Data\\Interface\\States.xml", 11), 0);
    ASSERT_EQ(env.cursor->Load(L"Data\\Cursors\\Draw.xml"), 0);
    render->SetTransform(kvrcore::TS_VIEW, kvrcore::DesignViewMatrix());
    render->SetTransform(kvrcore::TS_PROJECTION, kvrcore::DesignProjectionMatrix(1.0f));
    render->SetZEnable(0);

    // The pointer moves before the form is updated, so hover is worked out for the new place, and
    // the cursor is drawn last to lie on top. The scene is left open: the caller reads its pixels
    // and then calls End.
    auto frame = [&](int cx, int cy) {
        env.MoveTo(cx, cy);
        form.Update(0.016f, env.cursor.get());
        render->Begin();
        render->Clear(0xFF000000);
        form.Render();
        env.cursor->Render();
    };
    frame(900, 700); // away from the button
    EXPECT_EQ(render->ReadPixel(212, 384), 0xFFFF0000u);
    // The slider's thumb (blue) in the middle of its track, the cursor image around its hot spot.
    EXPECT_EQ(render->ReadPixel(700, 110) & 0xFFFFFFu, 0x0000FFu);
    EXPECT_EQ(render->ReadPixel(900, 700) & 0xFFFFFFu, 0xFFFF00u);
    EXPECT_EQ(render->ReadPixel(893, 693) & 0xFFFFFFu, 0xFFFF00u);
    EXPECT_EQ(render->ReadPixel(910, 710) & 0xFFFFFFu, 0u);
    render->End();

    // The pointer is inside the button, and its image covers about x 222 to 237 and y 392 to 407.
    // The probe at (180, 360) is therefore on the button but clear of the cursor.
    frame(230, 400); // over the button: its hover model
    EXPECT_EQ(render->ReadPixel(180, 360), 0xFF00FF00u);
    render->End();

    // A hint bubble at a plane point, drawn with the cursor.
    env.cursor->SetHint({0, 0, 0}, L"hint_def", L"Hint text", 1, 8);
    frame(900, 700);
    EXPECT_EQ(render->ReadPixel(512, 384 - 12) & 0xFFFFFFu, 0x0000FFu); // the panel around the text
    render->SaveScreenshot(std::string(KVR_BINARY_DIR) + "/gamelayer_states.png");
    render->End();
}

// The same form object is drawn before and after the device is rebuilt at another size. It is not
// loaded a second time, so it must get back what it needs for drawing through ReInit.
TEST(Draw, FormDrawsAgainAfterADeviceRebuild) {
    gltest::CEnv env;
    ASSERT_TRUE(env.Init(800, 600, true));
    kvrcore::CRenderSystem* render = env.core->GetRender();
    ASSERT_GE(render->GetRenderSetingsManager()->LoadSetingsFromText(
                  "<RenderSetings><Seting Name=\"MT_TEXTURE_ALPHA_SMOOTH\"/><Seting Name=\"RS_FONTRENDER\"/>"
                  "</RenderSetings>",
                  L"test"),
              0);
    ASSERT_TRUE(gltest::AddModelFile(
        L"Data\\Test\\Rebuild.kvrm",
        {gltest::Model(
            L"Red_quad", Mat4f::Identity(),
            {gltest::Triangles(
                {{-100, 0, -50}, {100, 0, -50}, {100, 0, 50}, {-100, 0, -50}, {100, 0, 50}, {-100, 0, 50}},
                0xFFFF0000)})}));
    kvrfile::CFileSystem::Instance().AddMemoryFile(
        L"Data\\Interface\\Rebuild.xml",
        std::string(
            R"(<Form FileModel="Data\Test\Rebuild.kvrm"><GUI><Model Name="M" Model="Red_quad"/></GUI></Form>)"));
    kvrgame::CGUIForm form(env.core.get());
    ASSERT_EQ(form.Load(L"Data\\Interface\\Rebuild.xml", 9), 0);
    // The matrices are set again on each call, so the second drawing does not depend on render
    // state surviving the rebuild. The model stands at the origin, so the probe moves from (400,
    // 300) to (512, 384) along with the window size.
    auto draw = [&] {
        render->SetTransform(kvrcore::TS_VIEW, kvrcore::DesignViewMatrix());
        render->SetTransform(kvrcore::TS_PROJECTION, kvrcore::DesignProjectionMatrix(1.0f));
        render->Begin();
        render->Clear(0xFF000000);
        form.Render();
        // The design centre is the window centre.
        uint32_t c = render->ReadPixel(render->GetWidth() / 2, render->GetHeight() / 2);
        render->End();
        return c;
    };
    EXPECT_EQ(draw() & 0xFFFFFF, 0xFF0000u);
    kvrcore::SDevInitParams p;
    p.FullScreen = 0;
    p.Width = 1024;
    p.Height = 768;
    // The order matters: the device lets go of its resources, the window is resized, and the
    // device is then created anew on that window's handle. The interface factors and the form
    // follow, since both work with the new device.
    ASSERT_GE(render->ReleaseAndSave(), 0);
    ASSERT_GE(env.core->GetWindow()->ReInit(1024, 768, 0), 0);
    ASSERT_GE(render->ReInit(env.core->GetWindow()->GetHWND(), p), 0);
    kvrgame::CalculateInterfaceKoef(env.core.get());
    EXPECT_EQ(form.ReInit(), 0);
    EXPECT_EQ(draw() & 0xFFFFFF, 0xFF0000u);
    // The factor is the render height over 768, so 768 gives exactly 1; a value left over from the
    // 600 high window would be about 0.78.
    EXPECT_FLOAT_EQ(kvrgame::GetKH(), 1.0f);
}

// A message box's back picture keeps its border unstretched at every edge and stretches its middle; a picture
// that does not load is logged and the plain panel is drawn.
TEST(Draw, MessageBoxFramedBackPicture) {
    gltest::CEnv env;
    ASSERT_TRUE(env.Init(1024, 768, true));
    kvrcore::CRenderSystem* render = env.core->GetRender();
    auto& fs = kvrfile::CFileSystem::Instance();
    // 40 x 40: a red border 10 wide round a blue middle.
    fs.AddMemoryFile(L"Data\\Test\\Frame.tga", Tga(40, 40, [](int x, int y) {
                         // Columns and rows 0 to 9 and 30 to 39 are red, and 10 to 29 in both
                         // directions are blue. BackBorder="10" in the form below has to match
                         // this width.
                         return x < 10 || y < 10 || x >= 30 || y >= 30 ? 0xFFFF0000u : 0xFF0000FFu;
                     }));
    // The second box names a picture that is never added. Its green BackColor is found in neither
    // the picture nor the cleared background, so it identifies the plain panel.
    fs.AddMemoryFile(L"Data\\Interface\\Boxes.xml", std::string(R"(<Form><GUI>
            <MessageBox Name="Framed" Pad="30" BackTexture="Data\Test\Frame.tga" BackBorder="10"/>
            <MessageBox Name="Missing" Pad="30" BackTexture="Data\Test\None.tga" BackBorder="10" BackColor="0xFF00FF00"/>
          </GUI></Form>)"));
    // Created before the form is loaded, because the missing picture is expected in the log right
    // after Load.
    kvrcore::CDebugCapture log;
    kvrgame::CGUIForm form(env.core.get());
    ASSERT_EQ(form.Load(L"Data\\Interface\\Boxes.xml", 0), 0);
    EXPECT_TRUE(log.Has(L"Message box: back texture Data\\Test\\None.tga"));
    render->SetTransform(kvrcore::TS_VIEW, kvrcore::DesignViewMatrix());
    render->SetTransform(kvrcore::TS_PROJECTION, kvrcore::DesignProjectionMatrix(1.0f));
    render->SetZEnable(0);

    // Shows and draws one box and returns its rectangle, with the scene still open for the
    // caller's probes. A box that is not found is reported with EXPECT, since ASSERT cannot be
    // used in a function that returns a value; the result is then an empty rectangle.
    auto draw = [&](const wchar_t* name) {
        auto* box = dynamic_cast<kvrgame::CGUIMessageBox*>(form.GetChild(name));
        EXPECT_NE(box, nullptr);
        kvrcore::SFRect r{};
        if (!box) return r;
        box->SetButtonProperty(L"", L"", L"");
        box->VisibleBox(1, 4);
        box->UpdateBox(0.016f, env.cursor.get());
        // Read after UpdateBox, so the probes use the placement that is drawn in this frame.
        box->GetRenderRect(r);
        render->Begin();
        render->Clear(0xFF000000);
        box->Render();
        return r;
    };
    auto red = [](uint32_t c) { return R(c) > 0xA0 && B(c) < 0x40; };
    auto blue = [](uint32_t c) { return B(c) > 0xA0 && R(c) < 0x40; };
    kvrcore::SFRect r = draw(L"Framed");
    const int x0 = static_cast<int>(r.left), y0 = static_cast<int>(r.top);
    const int x1 = static_cast<int>(r.right), y1 = static_cast<int>(r.bottom);
    // The box must be clearly larger than the 40 pixel picture for the probes to prove anything.
    // Stretched as a whole to 100 pixels, the picture would have a border 25 wide, and the probe
    // at x0 + 16 would be red instead of blue.
    ASSERT_GE(x1 - x0, 100);
    ASSERT_GE(y1 - y0, 50);
    const int cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    // Probes 4 pixels in from an edge must hit the 10 pixel border, and those 16 pixels in must
    // already be in the middle. The right and bottom edges are exclusive, hence x1 - 5 and x1 - 17
    // as the mirror images of x0 + 4 and x0 + 16.
    struct SProbe {
        int x, y;
        bool border;
    } const probes[] = {{x0 + 4, cy, true},   {x1 - 5, cy, true},     {cx, y0 + 4, true},
                        {cx, y1 - 5, true},   {x0 + 4, y0 + 4, true}, {x0 + 16, cy, false},
                        {x1 - 17, cy, false}, {cx, cy, false},        {cx, y0 + 16, false}};
    for (const SProbe& p : probes) {
        const uint32_t c = render->ReadPixel(p.x, p.y);
        EXPECT_TRUE(p.border ? red(c) : blue(c)) << p.x << "," << p.y << " " << std::hex << c;
    }
    // Just outside the left edge the background must still be black.
    EXPECT_EQ(render->ReadPixel(x0 - 4, cy) & 0xFFFFFFu, 0u);
    render->End();

    r = draw(L"Missing");
    EXPECT_EQ(
        render->ReadPixel(static_cast<int>((r.left + r.right) / 2), static_cast<int>((r.top + r.bottom) / 2)),
        0xFF00FF00u);
    render->End();
}

// A check box drawn without models puts its box before its caption, whatever the caption's alignment and
// also when the caption wraps, so the caption never runs through it; checked, the mark is drawn inside the box.
TEST(Draw, CheckBoxStandsBeforeItsCaption) {
    gltest::CEnv env;
    ASSERT_TRUE(env.Init(1024, 768, true));
    kvrcore::CRenderSystem* render = env.core->GetRender();
    ASSERT_GE(render->GetRenderSetingsManager()->LoadSetingsFromText(
                  "<RenderSetings><Seting Name=\"RS_FONTRENDER\"/></RenderSetings>", L"test"),
              0);
    // Pure red captions have no green, so the green channel can tell the box from the text. The
    // first three boxes differ in alignment and row; the fourth is just 100 wide, to force a wrap.
    kvrfile::CFileSystem::Instance().AddMemoryFile(L"Data\\Interface\\Checks.xml", std::string(R"(<Form
        Font="/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" FontSize="30"><GUI>
          <CheckBox Name="Centre" X="312" Y="100" W="400" H="40" Text="Do not show" Color="0xFFFF0000"/>
          <CheckBox Name="Left" X="312" Y="300" W="400" H="40" Text="Do not show" Color="0xFFFF0000" Align="left"/>
          <CheckBox Name="Right" X="312" Y="500" W="400" H="40" Text="Do not show" Color="0xFFFF0000" Align="right"/>
          <CheckBox Name="Narrow" X="462" Y="650" W="100" H="40" Text="Do not show tutorial hints"
            Color="0xFFFF0000"/>
        </GUI></Form>)"));
    kvrgame::CGUIForm form(env.core.get());
    ASSERT_EQ(form.Load(L"Data\\Interface\\Checks.xml", 11), 0);
    form.SetRender2D(1);
    render->SetTransform(kvrcore::TS_VIEW, kvrcore::DesignViewMatrix());
    render->SetTransform(kvrcore::TS_PROJECTION, kvrcore::DesignProjectionMatrix(1.0f));
    render->SetZEnable(0);
    // The first three captions have the same text and font, so one measured width serves for all
    // of them. Being over 100, it also guarantees that the longer caption in the narrow box has to
    // wrap.
    const float text = form.GetChild(L"Centre")->GetTextWidth();
    ASSERT_GT(text, 100.0f);
    // The box's centre is expected 30 pixels left of where the caption starts. For a text 200
    // wide, the centred caption starts at 512 - 100 = 412, which puts the box at 382; left aligned
    // it is at 282 and right aligned at 712 - 200 - 30 = 482. The y values are the middle of each
    // 40 high rectangle.
    struct SCase {
        const wchar_t* name;
        int y;
        float boxX; // the box's centre, in pixels
    } const cases[] = {{L"Centre", 120, 512 - text / 2 - 30},
                       {L"Left", 320, 312 - 30},
                       {L"Right", 520, 712 - text - 30},
                       {L"Narrow", 670, 512 - 50 - 30}}; // wraps inside its 100 pixels
    for (const SCase& c : cases) {
        SCOPED_TRACE(kvrcore::WideToUtf8(c.name));
        auto* box = dynamic_cast<kvrgame::CGUICheckBox*>(form.GetChild(c.name));
        ASSERT_NE(box, nullptr);
        // Checked for this case alone and cleared at the end of the loop, so each picture has one
        // marked box.
        box->SetCheck(1);
        ASSERT_GE(render->Begin(), 0);
        render->Clear(0xFF000000);
        form.Render();
        const int x = static_cast<int>(c.boxX);
        // The first probe is 15 pixels left of the centre, on the box but beside the mark; the
        // second is on the mark itself.
        const uint32_t edge = render->ReadPixel(x - 15, c.y), mark = render->ReadPixel(x, c.y);
        render->End();
        // White at half strength over black gives about 0x80 in green, while the red of the mark
        // or caption would give 0.
        EXPECT_NEAR(G(edge), 0x80, 8) << std::hex << edge;     // the half-white box
        EXPECT_GT(R(mark), 0xC0);                                 // the caption's colour marks it checked
        EXPECT_LT(G(mark), 0x40);
        box->SetCheck(0);
    }
}

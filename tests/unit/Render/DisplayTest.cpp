// Modes, the design area in windows of other shapes, wide mode, screenshots and text.
#include "KVRCore/DebugLog.h"
#include "KVRCore/RenderDevice.h"
#include "RenderFixture.h"

using namespace kvrcore;
using namespace kvrtest;

namespace {

// Draws quads and text given in a design area of 1024 x 768 and reads the result back in window
// pixels. In the plain fixture the window is 256 x 192, so four design units make one pixel. The
// later fixtures override the window size, and their tests check how the design area is centred,
// when the wide view is allowed, and that cursor mapping follows the same placement. Frames build
// up until they are cleared, so a test that counts pixels clears before it draws again.
class Display : public RenderFixture {};

TEST_F(Display, FindModeListsSizesAscendingWithRates) {
    SFindModeParams p;
    p.PushFormat(22);
    p.FullScreen = 0;
    SDisplayModeI modes;
    ASSERT_GE(render.FindMode(p, modes), 0);
    ASSERT_GT(modes.GetCount(), 0);
    bool has1024 = false;
    for (int i = 0; i < modes.GetCount(); ++i) {
        const SDisplayMode* m = modes.Get(i);
        EXPECT_GE(m->Width, 800);
        EXPECT_GE(m->Height, 600);
        EXPECT_FALSE(m->RefreshRates.empty());
        EXPECT_TRUE(std::is_sorted(m->RefreshRates.begin(), m->RefreshRates.end()));
        // The order is strict: width first, then height. Two entries of the same size would fail
        // here, so differing refresh rates must be gathered in one entry.
        if (i > 0) {
            const SDisplayMode* prev = modes.Get(i - 1);
            EXPECT_TRUE(prev->Width < m->Width || (prev->Width == m->Width && prev->Height < m->Height));
        }
        has1024 |= m->Width == 1024 && m->Height == 768;
    }
    EXPECT_TRUE(has1024) << "the offscreen desktop is 1024 x 768";
    // An index equal to the count gives a null pointer, not the last mode.
    EXPECT_EQ(modes.Get(modes.GetCount()), nullptr);
    // Full screen scales to the desktop, so the smaller sizes stay available.
    p.FullScreen = 1;
    ASSERT_GE(render.FindMode(p, modes), 0);
    ASSERT_NE(modes.Get(0), nullptr);
    EXPECT_EQ(modes.Get(0)->Width, 800);
    EXPECT_EQ(modes.Get(0)->Height, 600);
    // A minimum above every size finds nothing; an unknown back-buffer format is refused.
    p.MinWidth = 100000;
    // The parameters still carry full screen and the accepted format, so the minimum width alone
    // empties the result.
    EXPECT_LT(render.FindMode(p, modes), 0);
    // A fresh parameter set, so that the impossible minimum width above cannot be the reason for
    // the refusal.
    SFindModeParams q;
    q.PushFormat(77);
    EXPECT_LT(render.FindMode(q, modes), 0);
}

TEST_F(Display, ScreenshotWritesTheFrame) {
    // In window pixels this fills columns 0 to 127, and the next quad fills columns 128 to 255
    // from row 96 down. The top right quarter stays at the clear colour, which makes a flipped or
    // mirrored picture show up in the checks below.
    ASSERT_GE(DrawQuad(L"MT_TEXTURE_ALPHA_LOGO", 0, 0, 512, 768, 0xFFFF8000), 0);
    ASSERT_GE(DrawQuad(L"MT_TEXTURE_ALPHA_LOGO", 512, 384, 1024, 768, 0xFF0080FF), 0);
    const std::string path = std::string(KVR_BINARY_DIR) + "/render_screenshot.png";
    ASSERT_GE(render.SaveScreenshot(path), 0);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<uint8_t> bytes(1 << 20);
    // Shrinks the buffer to the bytes really read, so the decoder doesn't see the zeros behind the
    // file's end.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    ASSERT_TRUE(DecodeImage(bytes, w, h, px));
    ASSERT_EQ(w, 256);
    ASSERT_EQ(h, 192);
    EXPECT_TRUE(NearColor(px[10 * 256 + 10], 0xFFFF8000)) << "top left";
    EXPECT_TRUE(NearColor(px[10 * 256 + 250], 0xFF000000)) << "top right";
    EXPECT_TRUE(NearColor(px[180 * 256 + 250], 0xFF0080FF)) << "bottom right";
    EXPECT_LT(render.SaveScreenshot("/nonexistent-folder/x.png"), 0);
}

TEST_F(Display, TextIsDrawnInsideItsRectangleAndAligned) {
    CFont font;
    EXPECT_LT(render.CreateFontW(font, L"", 20, 0, 1, 0, 256), 0) << "an empty name creates nothing";
    EXPECT_TRUE(font.Empty());
    ASSERT_GE(render.CreateFontW(font, L"DejaVu Sans", 40, 1, 1, 0, 256), 0);
    font.SetRenderSetingID(render.GetRenderSetingID(L"RS_FONTRENDER"));
    // The font's line height is more than the asked 40, but less than one and a half times that.
    EXPECT_GT(font.GetMaxHChar(), 40.0f);
    EXPECT_LT(font.GetMaxHChar(), 60.0f);
    const float wide = font.GetTextWidth(L"WWWW"), narrow = font.GetTextWidth(L"iiii");
    EXPECT_GT(wide, narrow);
    font.SetIntervalX(10);
    // The interval is added once for each character, the last one included: 4 x 10 = 40.
    EXPECT_FLOAT_EQ(font.GetTextWidth(L"iiii"), narrow + 40);
    font.SetIntervalX(0);

    // Count lit pixels per window column band of the design rectangle's row.
    auto lit = [&](int x0, int x1, int y0, int y1) {
        // The ranges exclude their upper ends. Red above 128 counts as lit, so the faint edge
        // pixels of smoothed white glyphs are left out.
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += ChannelR(render.ReadPixel(x, y)) > 128;
        return n;
    };
    SFRect left{0, 0, 1024, 100};
    ASSERT_GE(render.DrawTextW(font, left, L"Hello", 0, 0xFFFFFFFF, 4), 0);
    SFRect centre{0, 200, 1024, 300};
    ASSERT_GE(render.DrawTextW(font, centre, L"Hello", 0, 0xFFFFFFFF, 2, 0xFF000000, 1), 0);
    // Window rows: design y 0..100 -> 0..25, 200..300 -> 50..75; design x 0..341 -> 0..85.
    EXPECT_GT(lit(0, 85, 0, 25), 20) << "left-aligned text starts at the left";
    EXPECT_EQ(lit(100, 256, 0, 25), 0);
    EXPECT_EQ(lit(0, 85, 50, 75), 0) << "centred text leaves the left third empty";
    EXPECT_GT(lit(85, 171, 50, 75), 20);
    EXPECT_EQ(lit(0, 256, 26, 49), 0) << "nothing between the rectangles";
    // A long text wraps inside a narrow rectangle: its lines go down, not past the right edge.
    render.Clear();
    SFRect narrowRect{0, 0, 300, 768};
    ASSERT_GE(render.DrawTextW(font, narrowRect, L"one two three four five six", 0, 0xFFFFFFFF, 4), 0);
    // The rectangle ends at window column 300 / 4 = 75; counting starts at 80 to leave a few
    // pixels of slack.
    EXPECT_EQ(lit(80, 256, 0, 192), 0);
    // One text line in window rows, rounded up. With a line height between 40 and 60 this gives 11
    // to 15, so the count below starts under the first line and spans the next two.
    const int lineRows = static_cast<int>(font.GetMaxHChar() / 4.0f) + 1;
    EXPECT_GT(lit(0, 76, lineRows, 3 * lineRows), 0) << "later lines below the first";
    render.SaveScreenshot(std::string(KVR_BINARY_DIR) + "/render_text.png");
    render.SetTransform2DWorld2D(Mat4f::Translation(600, 0, 0), 0);
    render.Clear();
    ASSERT_GE(render.DrawTextW(font, left, L"Hello", 0, 0xFFFFFFFF, 4), 0);
    // The shift of 600 design units is 150 pixels, so text that began at column 0 now begins near
    // 150.
    EXPECT_EQ(lit(0, 140, 0, 25), 0) << "the 2D transform moves text";
    EXPECT_GT(lit(150, 256, 0, 25), 20);
}

TEST_F(Display, FontsOfOneFileShareOneReadOfItWhileOneOfThemLives) {
    CFont small, large, bold;
    ASSERT_GE(render.CreateFontW(small, L"DejaVu Sans", 20, 0, 1, 0, 256), 0);
    ASSERT_GE(render.CreateFontW(large, L"DejaVu Sans", 40, 0, 1, 0, 256), 0);
    ASSERT_GE(render.CreateFontW(bold, L"DejaVu Sans", 20, 1, 1, 0, 256), 0);
    // This is a reference into the small font's own data, so it must not be used once that font is
    // released. The comparisons below are of shared pointers: they test for the same buffer, not
    // for equal contents.
    const auto& bytes = small.Data()->face->bytes;
    ASSERT_TRUE(bytes && !bytes->empty());
    EXPECT_EQ(bytes, large.Data()->face->bytes) << "two sizes of one file: one read";
    EXPECT_NE(bytes, bold.Data()->face->bytes) << "the bold face is another file";
    EXPECT_GT(large.GetTextWidth(L"Hello"), small.GetTextWidth(L"Hello") * 1.5f) << "each keeps its own size";
    EXPECT_GT(bold.GetTextWidth(L"Hello"), small.GetTextWidth(L"Hello"));

    // The last font of a file gone, its bytes go; the next font reads the file again and works.
    std::weak_ptr<const std::vector<uint8_t>> held = bytes;
    // The weak pointer keeps nothing alive itself, so from here on it shows whether a font still
    // owns the bytes.
    small.Release();
    EXPECT_FALSE(held.expired()) << "still in use by the large font";
    large.Release();
    EXPECT_TRUE(held.expired());
    CFont again;
    ASSERT_GE(render.CreateFontW(again, L"DejaVu Sans", 20, 0, 1, 0, 256), 0);
    EXPECT_GT(again.GetTextWidth(L"Hello"), 0.0f);
}

TEST_F(Display, DrawingInPixelsCoversTheWindow) {
    // Between this call and End2DDraw the coordinates are window pixels. Taken as design units,
    // the same quad would cover just 16 x 8 pixels and the check at (63, 31) would read black.
    render.Begin2DDraw(0);
    SVertexDT v[4] = {{0, 0, 0, 0xFFFFFFFF, 0, 0},
                      {64, 0, 0, 0xFFFFFFFF, 1, 0},
                      {0, 32, 0, 0xFFFFFFFF, 0, 1},
                      {64, 32, 0, 0xFFFFFFFF, 1, 1}};
    render.BindDeclaration(render.GetDeclarationID(L"XYZDiffuseTex1"));
    render.BindRenderSeting(render.GetRenderSetingID(L"MT_TEXTURE_ALPHA_LOGO"));
    // Two triangles from four strip vertices; the stride of 24 bytes is six four-byte fields:
    // three for position, one for colour and two for texture coordinates.
    ASSERT_GE(render.DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, v, 24), 0);
    render.End2DDraw(0);
    EXPECT_TRUE(NearColor(render.ReadPixel(63, 31), 0xFFFFFFFF));
    EXPECT_TRUE(NearColor(render.ReadPixel(65, 10), 0xFF000000));
    EXPECT_TRUE(NearColor(render.ReadPixel(10, 33), 0xFF000000));
}

// A 16:9 window: bars beside the design area, or the wide view with its widened camera.
class WideWindow : public RenderFixture {
protected:
    // The height sets the scale: 180 / 768 of 1024 is 240 columns, which leaves (320 - 240) / 2 =
    // 40 on each side.
    int WindowWidth() const override { return 320; }
    int WindowHeight() const override { return 180; }
};

TEST_F(WideWindow, BarsOrWideView) {
    // This tells whether the window's shape allows the wide view, while IsWideMode tells whether
    // it is in use. Here it is allowed but was not asked for.
    EXPECT_TRUE(render.GetTempWideRegim());
    EXPECT_FALSE(render.IsWideMode());
    EXPECT_FLOAT_EQ(render.GetWideKoef(), 1.0f);
    // Not wide: the design area is 240 x 180 in the middle; the full-area quad leaves 40-pixel bars.
    ASSERT_GE(DrawQuad(L"MT_TEXTURE_ALPHA_LOGO", 0, 0, 1024, 768, 0xFFFFFFFF), 0);
    EXPECT_TRUE(NearColor(render.ReadPixel(20, 90), 0xFF000000));
    EXPECT_TRUE(NearColor(render.ReadPixel(45, 90), 0xFFFFFFFF));
    EXPECT_TRUE(NearColor(render.ReadPixel(300, 90), 0xFF000000));
    float dx = 0, dy = 0;
    render.WindowToDesign(40, 0, dx, dy);
    EXPECT_FLOAT_EQ(dx, 0.0f);
    // The window's centre maps to the design centre: (160 - 40) x 1024 / 240 = 512 and 90 x 768 /
    // 180 = 384.
    render.WindowToDesign(160, 90, dx, dy);
    EXPECT_FLOAT_EQ(dx, 512.0f);
    EXPECT_FLOAT_EQ(dy, 384.0f);

    // Wide: the view covers the window and the camera widens by the aspect ratio; the design area keeps its
    // place, so points outside it (negative design x) show in the side strips.
    params.Wide = 1;
    ASSERT_GE(render.ReWide(params), 0);
    EXPECT_TRUE(render.IsWideMode());
    // The window's ratio of 1.778 over the design ratio of 1.333 gives a factor of about 1.333.
    EXPECT_NEAR(render.GetWideKoef(), (320.0f / 180.0f) / (4.0f / 3.0f), 1e-5f);
    UseDesignCamera();
    render.Clear();
    // 200 design units are about 47 pixels, more than the 40 of the left strip, so the green quad
    // fills it to the window's edge.
    ASSERT_GE(DrawQuad(L"MT_TEXTURE_ALPHA_LOGO", -200, 0, 0, 768, 0xFF00FF00), 0);
    ASSERT_GE(DrawQuad(L"MT_TEXTURE_ALPHA_LOGO", 0, 0, 1024, 768, 0xFFFFFFFF), 0);
    EXPECT_TRUE(NearColor(render.ReadPixel(20, 90), 0xFF00FF00));
    EXPECT_TRUE(NearColor(render.ReadPixel(45, 90), 0xFFFFFFFF));
    render.WindowToDesign(40, 0, dx, dy);
    EXPECT_FLOAT_EQ(dx, 0.0f) << "cursor mapping is the same in both modes";

    // The sample data's bars model (made by the tool) covers exactly the strips beside the design area.
    const std::string out = std::string(KVR_BINARY_DIR) + "/widescreen_blacklines.kvrm";
    const std::string cmd = std::string(KVR_BINARY_DIR) + "/kvrmodel " + KVR_SOURCE_DIR +
                            "/tools/models/widescreen_blacklines.txt " + out;
    // Runs the model tool as a separate process, so it must have been built into the binary folder
    // before this test starts. A non-zero exit ends the test before a missing or stale output is
    // read.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::FILE* f = std::fopen(out.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<uint8_t> bytes(1 << 16);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    kvrfile::CFileSystem::Instance().AddMemoryFile(L"widescreen_blacklines.kvrm", bytes);
    CMesh bars;
    ASSERT_GE(render.LoadMesh(L"widescreen_blacklines.kvrm", bars, nullptr, 15), 0);
    EXPECT_EQ(bars.GetSubMeshCount(), 2);
    render.SetTransform(TS_WORLD, Mat4f::Translation(0, 490, 0));
    ASSERT_GE(render.RenderMesh(bars, 0, 1), 0);
    // This pixel was green before, so black proves that the model was drawn over the strip and not
    // that the strip was empty. The last two checks stand on either side of the design area's
    // right edge at column 280.
    EXPECT_TRUE(NearColor(render.ReadPixel(20, 90), 0xFF000000));
    EXPECT_TRUE(NearColor(render.ReadPixel(45, 90), 0xFFFFFFFF));
    EXPECT_TRUE(NearColor(render.ReadPixel(275, 90), 0xFFFFFFFF));
    EXPECT_TRUE(NearColor(render.ReadPixel(285, 90), 0xFF000000));
    kvrfile::CFileSystem::Instance().RemoveMemoryFile(L"widescreen_blacklines.kvrm");
}

// The wide view is requested from the start here, in a square window whose ratio of 1 is below the
// design area's 4:3. The request must then be ignored without an error.
class NarrowWindow : public RenderFixture {
protected:
    int WindowWidth() const override { return 200; }
    int WindowHeight() const override { return 200; }
    int Wide() const override { return 1; }
};

TEST_F(NarrowWindow, WideModeNeedsAWideWindow) {
    EXPECT_FALSE(render.GetTempWideRegim());
    EXPECT_FALSE(render.IsWideMode());
    // Letter-box bars above and below: design area 200 x 150 from y 25.
    ASSERT_GE(DrawQuad(L"MT_TEXTURE_ALPHA_LOGO", 0, 0, 1024, 768, 0xFFFFFFFF), 0);
    // The width sets the scale this time, so the bars are rows 0 to 24 and 175 to 199.
    EXPECT_TRUE(NearColor(render.ReadPixel(100, 10), 0xFF000000));
    EXPECT_TRUE(NearColor(render.ReadPixel(100, 30), 0xFFFFFFFF));
    EXPECT_TRUE(NearColor(render.ReadPixel(100, 190), 0xFF000000));
}

} // namespace

// Bitmap fonts registered from a glyph sheet and a metrics file.
#include "KVRCore/DebugLog.h"
#include "RenderFixture.h"

using namespace kvrcore;
using namespace kvrtest;

namespace {

// Registers an in-memory glyph sheet and its metrics under a font name, creates a font from them
// at another height, and checks widths, log records and window pixels. Registration checks that
// the files exist, while the metrics are judged only when a font is created. The fixture adds the
// files before each test and removes them afterwards, because the file system is one shared
// instance that outlives the test.
class BitmapFont : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // A 16 x 8 sheet: 'A' is a solid 8 x 8 block, 'B' an empty one.
        std::vector<uint32_t> px(16 * 8, 0x00FFFFFF);
        // Only the left half of each 16-pixel row becomes opaque; the rest keeps alpha 0, so 'B'
        // has a width but no visible pixel.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) px[static_cast<size_t>(y * 16 + x)] = 0xFFFFFFFF;
        auto& fs = kvrfile::CFileSystem::Instance();
        fs.AddMemoryFile(L"Render\\font.png", EncodePng(16, 8, px));
        fs.AddMemoryFile(L"Render\\font.xml", std::string(R"(<FontMetrics LineHeight="8">
            <Char Char="A" X="0" Y="0" Width="8" Height="8" Advance="8"/>
            <Char Code="66" X="8" Y="0" Width="8" Height="8" Advance="8"/>
            <Char Code="67" X="12" Y="0" Width="8" Height="8" Advance="8"/>
          </FontMetrics>)"));
        fs.AddMemoryFile(L"Render\\broken.xml", std::string("<FontMetrics LineHeight=\"0\"/>"));
    }
    void TearDown() override {
        auto& fs = kvrfile::CFileSystem::Instance();
        for (const wchar_t* n : {L"Render\\font.png", L"Render\\font.xml", L"Render\\broken.xml"})
            fs.RemoveMemoryFile(n);
        RenderFixture::TearDown();
    }
};

TEST_F(BitmapFont, RegisteredFontDrawsItsGlyphsAtTheAskedHeight) {
    CDebugCapture log;
    ASSERT_GE(render.AddResourceFont(L"Blocks", L"Render\\font.png", L"Render\\font.xml"), 0);
    CFont font;
    ASSERT_GE(render.CreateFontW(font, L"Blocks", 40, 0, 0, 1, 0), 0);
    EXPECT_FLOAT_EQ(font.GetMaxHChar(), 40.0f);
    // The height 40 over the LineHeight of 8 scales by 5, so each advance of 8 becomes 40.
    EXPECT_FLOAT_EQ(font.GetTextWidth(L"AB"), 80.0f);
    // 'C' would span x 12 to 20 on a sheet 16 wide; skipping it loses that glyph only, not the
    // font.
    EXPECT_FLOAT_EQ(font.GetTextWidth(L"AC"), 40.0f) << "'C' lies outside the sheet and was skipped";
    EXPECT_TRUE(log.Has(L"Font metrics Render\\font.xml: bad glyph 67 skipped", EDebugMark::Warning));
    SFRect r{0, 0, 1024, 768};
    ASSERT_GE(render.DrawTextW(font, r, L"AB", 0, 0xFFFF0000, 4), 0);
    // 'A' covers design 0..40 x 0..40 (window 0..10), 'B' is transparent.
    EXPECT_TRUE(NearColor(render.ReadPixel(5, 5), 0xFFFF0000));
    EXPECT_TRUE(NearColor(render.ReadPixel(15, 5), 0xFF000000));
    EXPECT_TRUE(NearColor(render.ReadPixel(5, 15), 0xFF000000));
}

TEST_F(BitmapFont, MissingOrBrokenFilesFail) {
    CDebugCapture log;
    EXPECT_LT(render.AddResourceFont(L"X", L"Render\\none.png", L"Render\\font.xml"), 0);
    ASSERT_GE(render.AddResourceFont(L"Broken", L"Render\\font.png", L"Render\\broken.xml"), 0);
    CFont font;
    // The registration above succeeded with the same file, so the zero LineHeight comes to light
    // here and the font stays empty.
    EXPECT_LT(render.CreateFontW(font, L"Broken", 20, 0, 0, 1, 0), 0);
    EXPECT_TRUE(font.Empty());
    EXPECT_EQ(log.Records().size(), 2u);
    EXPECT_TRUE(log.Has(L"Add font Render\\none.png: files missing", EDebugMark::Error));
    EXPECT_TRUE(log.Has(L"Font metrics damaged: Render\\broken.xml", EDebugMark::Error));
}

} // namespace

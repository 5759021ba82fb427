// The software cursor: images by name and number, animation restart, hints, positions.
#include <gtest/gtest.h>

#include "GameLayerEnv.h"
#include "KVRCore/DebugLog.h"

using kvrgame::CMouseCursor;

namespace {

// A tiny TGA (uncompressed, 32-bit) of w x h pixels of one colour.
std::vector<uint8_t> Tga(int w, int h, uint32_t argb) {
    // A TGA header is 18 bytes; those not set below stay zero. Width and height are stored low
    // byte first, so a width of 32 becomes 32, 0.
    std::vector<uint8_t> t(18, 0);
    t[2] = 2;
    t[12] = static_cast<uint8_t>(w);
    t[13] = static_cast<uint8_t>(w >> 8);
    t[14] = static_cast<uint8_t>(h);
    t[15] = static_cast<uint8_t>(h >> 8);
    t[16] = 32;
    // The low bits declare 8 alpha bits, and 0x20 says that the top row comes first.
    t[17] = 8 | 0x20;
    // The low byte goes out first, so each pixel is stored as blue, green, red, alpha: 0xFF00FF00
    // becomes 00 FF 00 FF.
    for (int i = 0; i < w * h; ++i)
        for (int b = 0; b < 4; ++b) t.push_back(static_cast<uint8_t>(argb >> (8 * b)));
    return t;
}

// Eight cursor entries, of which one has no name and one points to an image that SetUp does not
// add. The tests rely on both, and on the order and the frame times given here.
const char* kCursors = R"(<Cursors>
  <Cursor Name="cur_def" File="Data\Cursors\def.tga" HotX="1" HotY="2"/>
  <Cursor Name="cur_shesternya" File="Data\Cursors\gear.tga" Frames="4" FrameTime="0.1"/>
  <Cursor Name="cur_vzat" File="Data\Cursors\def.tga"/>
  <Cursor Name="cur_click" File="Data\Cursors\def.tga"/>
  <Cursor Name="cur_glaz" File="Data\Cursors\def.tga"/>
  <Cursor Name="cur_lupa" File="Data\Cursors\def.tga"/>
  <Cursor Name="kur_fire" File="Data\Cursors\missing.tga"/>
  <Cursor File="Data\Cursors\def.tga"/>
  <Hint Name="hint_def" Font="/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" FontSize="18"/>
</Cursors>)";

class Cursor : public ::testing::Test {
protected:
    // The files go into the shared file system before a test body runs, so each test can load
    // Cursors.xml at once. The gear image is 32 pixels wide, which divides evenly by its 4 frames.
    void SetUp() override {
        ASSERT_TRUE(env.Init(1024, 768, false));
        auto& fs = kvrfile::CFileSystem::Instance();
        fs.AddMemoryFile(L"Data\\Cursors\\def.tga", Tga(8, 8, 0xFFFFFFFF));
        fs.AddMemoryFile(L"Data\\Cursors\\gear.tga", Tga(32, 8, 0xFF00FF00));
        fs.AddMemoryFile(L"Data\\Cursors\\Cursors.xml", std::string(kCursors));
    }
    gltest::CEnv env;
};

} // namespace

TEST_F(Cursor, LoadsImagesByNameAndNumber) {
    // Has to exist before Load, or the message about the missing image would not be captured.
    kvrcore::CDebugCapture log;
    CMouseCursor c(env.core.get());
    ASSERT_EQ(c.Load(L"Data\\Cursors\\Cursors.xml"), 0);
    EXPECT_EQ(c.GetImageCount(), 7);      // the nameless entry is left out
    EXPECT_TRUE(c.HasImage(L"kur_fire")); // kept although its image is missing (logged)
    EXPECT_FALSE(log.Records().empty());
    EXPECT_TRUE(c.HasHintStyle(L"hint_def"));
    EXPECT_EQ(c.GetCursorName(), L"cur_def");

    // The expected name for each number from 0 to 5. Number 6 is refused below although kur_fire
    // is the seventh image kept, so having an image does not by itself give a cursor a number.
    const wchar_t* byNumber[] = {L"cur_def",   L"cur_shesternya", L"cur_vzat",
                                 L"cur_click", L"cur_glaz",       L"cur_lupa"};
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(c.SetCursor(i, 0));
        EXPECT_EQ(c.GetCursorName(), byNumber[i]);
    }
    EXPECT_FALSE(c.SetCursor(6, 0));
    EXPECT_FALSE(c.SetCursor(L"cur_nothing", 0));
    EXPECT_EQ(c.GetCursorName(), L"cur_lupa"); // unchanged
    // Names are matched without regard to case, and the name reported back is the spelling from
    // the file.
    EXPECT_TRUE(c.SetCursor(L"CUR_CLICK", 0));
    EXPECT_EQ(c.GetCursorName(), L"cur_click");
}

TEST_F(Cursor, AnimationRestartsOnlyWhenAsked) {
    CMouseCursor c(env.core.get());
    ASSERT_EQ(c.Load(L"Data\\Cursors\\Cursors.xml"), 0);
    c.SetCursor(L"cur_shesternya", 1);
    // At 0.1 s a frame, 0.25 s is two and a half frames, so frame 2 shows. The next two steps of
    // 0.1 s reach 3.5 and 4.5 frames, which give frame 3 and then frame 0 of the four.
    c.Update(0.25f);
    EXPECT_EQ(c.GetFrame(), 2);
    c.SetCursor(L"cur_shesternya", 0); // keeps running
    EXPECT_EQ(c.GetFrame(), 2);
    c.Update(0.1f);
    EXPECT_EQ(c.GetFrame(), 3);
    c.Update(0.1f);
    EXPECT_EQ(c.GetFrame(), 0); // wraps
    c.Update(1000.0f);          // a long pause stays bounded
    EXPECT_LT(c.GetFrame(), 4);
    c.Update(0.15f);
    c.SetCursor(L"cur_shesternya", 1);
    EXPECT_EQ(c.GetFrame(), 0);
}

TEST_F(Cursor, FailuresAndHints) {
    kvrcore::CDebugCapture log;
    CMouseCursor c(env.core.get());
    // Three different failures, each with a negative result and its own log line: no such file, a
    // file without cursors, and broken XML. The same object then loads a good file, so a failed
    // load must leave it usable.
    EXPECT_LT(c.Load(L"Data\\Cursors\\Nothing.xml"), 0);
    kvrfile::CFileSystem::Instance().AddMemoryFile(L"Data\\Cursors\\Empty.xml", std::string("<Cursors/>"));
    EXPECT_LT(c.Load(L"Data\\Cursors\\Empty.xml"), 0);
    kvrfile::CFileSystem::Instance().AddMemoryFile(L"Data\\Cursors\\Bad.xml",
                                                   std::string("<Cursors><Cursor"));
    EXPECT_LT(c.Load(L"Data\\Cursors\\Bad.xml"), 0);
    EXPECT_TRUE(log.Has(L"Load cursor file Data\\Cursors\\Nothing.xml", kvrcore::EDebugMark::Error));
    EXPECT_TRUE(log.Has(L"No cursor image in file Data\\Cursors\\Empty.xml", kvrcore::EDebugMark::Error));
    EXPECT_TRUE(log.Has(L"Load cursor file Data\\Cursors\\Bad.xml", kvrcore::EDebugMark::Error));

    ASSERT_EQ(c.Load(L"Data\\Cursors\\Cursors.xml"), 0);
    // A hint lasts for one update and has to be set again each frame to stay visible.
    c.SetHint({10, 0, 20}, L"hint_def", L"Gear", 1, 8);
    c.Update(0.016f);
    EXPECT_TRUE(c.IsHintVisible()); // set in this frame
    c.Update(0.016f);
    EXPECT_FALSE(c.IsHintVisible()); // not set again
}

TEST_F(Cursor, PositionsInWindowDesignAndPlane) {
    CMouseCursor c(env.core.get());
    // The window has the design size, so pixels equal design units: x is 612 - 512 = 100 and z is
    // 384 - 284 = 100.
    env.Frame({gltest::CEnv::Motion(612, 284)});
    c.UpdatePosition();
    EXPECT_EQ(c.GetPosition(0), kvrmath::Vec3<float>(612, 284, 0));
    kvrmath::Vec3<float> p;
    c.GetPosition3D(p, 1);
    EXPECT_EQ(p, kvrmath::Vec3<float>(100, 0, 100));
    c.SetPosition3D({-512, 0, 384}, 1);
    EXPECT_EQ(c.GetPosition(1), kvrmath::Vec3<float>(0, 0, 0));
}

// A position the game sets holds through the following frames (headless, the pointer cannot be warped), and
// the pointer's position is taken again once it moves.
TEST_F(Cursor, PositionSetByTheGameSurvivesTheFrame) {
    CMouseCursor c(env.core.get());
    env.Frame({gltest::CEnv::Motion(612, 284)});
    c.UpdatePosition();
    // The top left corner of the design area, window point (0, 0), far from the pointer's last
    // place at (612, 284). The empty frames below carry no motion, so a cursor that simply read
    // the pointer again would jump back there.
    c.SetPosition3D({-512, 0, 384}, 1);
    for (int frame = 0; frame < 2; ++frame) {
        env.Frame({});
        c.UpdatePosition();
        EXPECT_EQ(c.GetPosition(1), kvrmath::Vec3<float>(0, 0, 0)) << frame;
    }
    env.Frame({gltest::CEnv::Motion(100, 50)});
    c.UpdatePosition();
    EXPECT_EQ(c.GetPosition(0), kvrmath::Vec3<float>(100, 50, 0));
}

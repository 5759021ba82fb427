// A generated clip drawn through CVideoObject3D on the offscreen window and read back.
#include <gtest/gtest.h>

#include <tinyxml.h>

#include <algorithm>
#include <string>
#include <vector>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Helpers.h"
#include "KVRCore/Text.h"
#include "KVRGame/VideoObject3D.h"
#include "KVRVideoPlayer/VideoClip.h"
#include "KVRVideoPlayer/VideoPlayer.h"
#include "unit/GameLayer/GameLayerEnv.h"
#include "unit/Video/VideoMaker.h"

using kvrgame::CVideoObject3D;
using videotest::SRgb;
using Mat4f = kvrmath::Mat4<float>;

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

constexpr float kPeriod = 0.04f; // 25 pictures a second

class VideoObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(env.Init(1024, 768, true));
        render = env.core->GetRender();
        ASSERT_EQ(0, player.Init(nullptr));
        env.core->SetVideoPlayer(&player);
        spec.frames = 10;
        std::vector<uint8_t> bytes = videotest::MakeClip(spec);
        ASSERT_FALSE(bytes.empty());
        kvrfile::CFileSystem::Instance().AddMemoryFile(L"Data\\Roliki\\clip.mkv", std::move(bytes));
    }
    void TearDown() override { kvrfile::CFileSystem::Instance().RemoveMemoryFile(L"Data\\Roliki\\clip.mkv"); }

    // One frame of the application: the player advances the clips, then the object updates.
    void Step(CVideoObject3D& video, float dt) {
        player.Update(dt);
        video.Update(dt, nullptr);
    }
    // Draws the object alone over black and reads the frame back.
    std::vector<uint32_t> Draw(CVideoObject3D& video, const char* screenshot = nullptr) {
        render->SetTransform(kvrcore::TS_VIEW, kvrcore::DesignViewMatrix());
        render->SetTransform(kvrcore::TS_PROJECTION, kvrcore::DesignProjectionMatrix(1.0f));
        render->SetZEnable(0);
        std::vector<uint32_t> px;
        if (render->Begin() < 0) return px;
        render->Clear(0xFF000000);
        video.Render();
        int w = 0, h = 0;
        render->ReadPixels(px, w, h);
        if (screenshot) render->SaveScreenshot(std::string(KVR_BINARY_DIR) + "/" + screenshot);
        render->End();
        if (w != 1024 || h != 768) px.clear();
        return px;
    }
    static uint32_t At(const std::vector<uint32_t>& px, int x, int y) {
        return px.empty() ? 0 : px[static_cast<size_t>(y) * 1024 + x];
    }
    static void ExpectColour(uint32_t c, SRgb want, int tol, const std::string& where) {
        EXPECT_NEAR(want.r, R(c), tol) << where;
        EXPECT_NEAR(want.g, G(c), tol) << where;
        EXPECT_NEAR(want.b, B(c), tol) << where;
    }
    // A full-area quad shows picture `index`: its colour above the middle, grey below.
    void ExpectPicture(CVideoObject3D& video, int index, const std::string& where) {
        std::vector<uint32_t> px = Draw(video);
        ASSERT_FALSE(px.empty());
        const SRgb top = spec.colours[index % spec.colours.size()];
        ExpectColour(At(px, 512, 100), top, 2, where + " top");
        ExpectColour(At(px, 20, 370), top, 2, where + " top left");
        ExpectColour(At(px, 1000, 700), SRgb{64, 64, 64}, 2, where + " bottom");
    }

    gltest::CEnv env;
    kvrcore::CRenderSystem* render = nullptr;
    kvrvideo::CVideoPlayer player;
    videotest::SClipSpec spec;
};

TEST_F(VideoObjectTest, ShowsEachPictureAtItsTimeAndEnds) {
    CVideoObject3D video(env.core.get());
    ASSERT_EQ(0, video.CreateClip(1024, 768, L"rolik_01", L"data\\roliki\\CLIP.mkv", nullptr));
    EXPECT_EQ(L"rolik_01", video.GetName());
    EXPECT_EQ(1u, player.GetClipCount());
    video.SetRender2D(0);

    // Nothing is drawn before Play.
    std::vector<uint32_t> px = Draw(video);
    ASSERT_FALSE(px.empty());
    EXPECT_EQ(0xFF000000u, At(px, 512, 100));

    video.Play(0.0f);
    video.Update(0.0f, nullptr);
    ExpectPicture(video, 0, "picture 0");
    Draw(video, "video_object.png");
    Step(video, kPeriod / 2); // half a period: still the first picture
    ExpectPicture(video, 0, "picture 0 later");
    Step(video, kPeriod / 2);
    for (int i = 1; i < spec.frames; ++i) {
        ExpectPicture(video, i, "picture " + std::to_string(i));
        EXPECT_TRUE(video.IsPlaying());
        EXPECT_FALSE(video.IsEnd());
        Step(video, kPeriod);
    }
    // The last picture has had its time: the end is reported and the last picture stays.
    EXPECT_TRUE(video.IsEnd());
    EXPECT_FALSE(video.IsPlaying());
    ExpectPicture(video, spec.frames - 1, "after the end");

    // Played again from the start.
    video.Play(0.0f);
    EXPECT_FALSE(video.IsEnd());
    ExpectPicture(video, 0, "replayed");
}

TEST_F(VideoObjectTest, LoopsWithoutEnd) {
    CVideoObject3D video(env.core.get());
    ASSERT_EQ(0, video.CreateClip(1024, 768, L"loop", L"Data\\Roliki\\clip.mkv"));
    video.PlayLoop(0.0f);
    for (int n = 1; n < 2 * spec.frames + 3; ++n) Step(video, kPeriod);
    EXPECT_TRUE(video.IsPlaying());
    EXPECT_FALSE(video.IsEnd());
    ExpectPicture(video, (2 * spec.frames + 2) % spec.frames, "looped");
}

TEST_F(VideoObjectTest, TextureRefilledOnlyForANewPicture) {
    CVideoObject3D video(env.core.get());
    ASSERT_EQ(0, video.CreateClip(1024, 768, L"clip", L"Data\\Roliki\\clip.mkv"));
    video.Play(0.0f);
    Draw(video);
    EXPECT_EQ(1u, video.GetTextureUpdateCount());
    Draw(video);
    Step(video, kPeriod / 4);
    Draw(video);
    EXPECT_EQ(1u, video.GetTextureUpdateCount());
    Step(video, kPeriod);
    Draw(video);
    EXPECT_EQ(2u, video.GetTextureUpdateCount());
    // The texture holds the picture as ARGB.
    const uint32_t texel = video.GetTexture().GetPixel(32, 5);
    EXPECT_EQ(0xFF00FF00u, texel);
    // Two pictures due between draws: one refill with the newer one.
    Step(video, kPeriod);
    Step(video, kPeriod);
    Draw(video);
    EXPECT_EQ(3u, video.GetTextureUpdateCount());
    EXPECT_EQ(0xFFFFFFFFu, video.GetTexture().GetPixel(32, 5));
    // After UnLoad the picture is refilled at the next draw.
    video.UnLoad(3);
    ExpectPicture(video, 3, "after UnLoad");
    EXPECT_EQ(4u, video.GetTextureUpdateCount());
}

TEST_F(VideoObjectTest, PlacedScaledAndFadedLikeGeometry) {
    CVideoObject3D video(env.core.get());
    ASSERT_EQ(0, video.CreateClip(1024, 384, L"clip", L"Data\\Roliki\\clip.mkv"));
    video.Play(0.0f);
    // A 1024 x 384 quad at the centre of the 1024 x 768 area covers rows 192..575.
    std::vector<uint32_t> px = Draw(video);
    ASSERT_FALSE(px.empty());
    EXPECT_EQ(0xFF000000u, At(px, 512, 185));
    ExpectColour(At(px, 512, 200), {255, 0, 0}, 2, "top row");
    ExpectColour(At(px, 512, 570), {64, 64, 64}, 2, "bottom row");
    EXPECT_EQ(0xFF000000u, At(px, 512, 582));

    // Half scale, moved right by 256 and up by 100 (world z up): x 512..1023, rows 188..379.
    video.SetScale({0.5f, 1.0f, 0.5f});
    video.SetPosition3D({256.0f, 0.0f, 100.0f});
    px = Draw(video, "video_object_placed.png");
    ASSERT_FALSE(px.empty());
    EXPECT_EQ(0xFF000000u, At(px, 500, 250));
    ExpectColour(At(px, 520, 195), {255, 0, 0}, 2, "placed top left");
    ExpectColour(At(px, 1015, 372), {64, 64, 64}, 2, "placed bottom right");
    // Filtering blends nothing of the far edge into the first and last rows.
    ExpectColour(At(px, 700, 188), {255, 0, 0}, 2, "placed top edge");
    ExpectColour(At(px, 700, 379), {64, 64, 64}, 2, "placed bottom edge");
    EXPECT_EQ(0xFF000000u, At(px, 700, 180));
    EXPECT_EQ(0xFF000000u, At(px, 700, 388));
    kvrcore::SAABBox box = video.GetAABBox(1);
    EXPECT_FLOAT_EQ(-256.0f, box.Min.x);
    EXPECT_FLOAT_EQ(96.0f, box.Max.z);

    // Alpha scales the picture over black; render-2D draws the same picture unfiltered.
    video.SetAlpha(0.5f);
    px = Draw(video);
    EXPECT_NEAR(128, R(At(px, 700, 250)), 3);
    video.SetAlpha(1.0f);
    video.SetRender2D(1);
    px = Draw(video);
    ExpectColour(At(px, 700, 250), {255, 0, 0}, 2, "render 2D");
}

TEST_F(VideoObjectTest, FadesPictureAndSoundInAndOut) {
    CVideoObject3D video(env.core.get());
    ASSERT_EQ(0, video.CreateClip(1024, 768, L"clip", L"Data\\Roliki\\clip.mkv"));
    kvrvideo::CVideoClip* clip = video.GetClip();
    ASSERT_NE(nullptr, clip);
    video.SetVolume(0.5f);
    video.PlayLoop(1.0f);
    EXPECT_FLOAT_EQ(0.0f, clip->GetVolume());
    EXPECT_EQ(0xFF000000u, At(Draw(video), 512, 100)); // faded in from nothing
    Step(video, 0.5f);
    EXPECT_NEAR(0.5f, video.GetFade(), 1e-5f);
    EXPECT_NEAR(0.25f, clip->GetVolume(), 1e-5f);
    std::vector<uint32_t> px = Draw(video);
    // Half strength over black: the picture's strongest component (255) shows at about 128.
    const uint32_t c = At(px, 512, 100);
    EXPECT_NEAR(128, std::max({R(c), G(c), B(c)}), 4);
    EXPECT_NEAR(32, R(At(px, 512, 700)), 3); // grey 64 at half strength
    Step(video, 0.6f);
    EXPECT_FLOAT_EQ(1.0f, video.GetFade());
    EXPECT_FLOAT_EQ(0.5f, clip->GetVolume());

    // A stop with a fade keeps drawing until the fade has run out, then nothing is drawn.
    video.Stop(1.0);
    EXPECT_TRUE(video.IsPlaying());
    Step(video, 0.5f);
    EXPECT_NEAR(0.5f, video.GetFade(), 1e-5f);
    EXPECT_TRUE(clip->IsPlaying());
    Step(video, 0.5f);
    EXPECT_EQ(CVideoObject3D::STATE_IDLE, video.GetState());
    EXPECT_FALSE(clip->IsPlaying());
    EXPECT_EQ(0xFF000000u, At(Draw(video), 512, 100));

    // Stop(0.0) stops at once; so does the base Stop(int).
    video.Play(0.0f);
    video.Stop(0.0);
    EXPECT_EQ(CVideoObject3D::STATE_IDLE, video.GetState());
    video.Play(0.0f);
    static_cast<kvrgame::CBaseObject&>(video).Stop(0);
    EXPECT_EQ(CVideoObject3D::STATE_IDLE, video.GetState());
    EXPECT_EQ(0xFF000000u, At(Draw(video), 512, 100));

    // A stop during a fade-in runs from the level reached down to nothing in the stop's time.
    video.PlayLoop(1.0f);
    Step(video, 0.5f);
    video.Stop(1.0);
    Step(video, 0.5f);
    EXPECT_NEAR(0.25f, video.GetFade(), 1e-5f);
    EXPECT_NEAR(0.125f, clip->GetVolume(), 1e-5f);
    Step(video, 0.5f);
    EXPECT_EQ(CVideoObject3D::STATE_IDLE, video.GetState());
}

TEST_F(VideoObjectTest, FrozenAndPausedVideoHolds) {
    CVideoObject3D video(env.core.get());
    ASSERT_EQ(0, video.CreateClip(1024, 768, L"clip", L"Data\\Roliki\\clip.mkv"));
    video.Play(1.0f);
    Step(video, kPeriod);
    const float fade = video.GetFade();

    // Window inactive: neither the picture nor the fade move, and the last picture stays drawn.
    player.Frozen();
    for (int i = 0; i < 5; ++i) Step(video, kPeriod);
    EXPECT_EQ(2, video.GetClip()->GetFrameNumber());
    EXPECT_FLOAT_EQ(fade, video.GetFade());
    player.UnFrozen();
    Step(video, kPeriod);
    EXPECT_EQ(3, video.GetClip()->GetFrameNumber());
    EXPECT_GT(video.GetFade(), fade);

    // Paused under the in-game menu, continued by UnPause.
    video.Pause();
    EXPECT_TRUE(video.IsPaused());
    for (int i = 0; i < 5; ++i) Step(video, kPeriod);
    EXPECT_EQ(3, video.GetClip()->GetFrameNumber());
    video.UnPause();
    Step(video, kPeriod);
    EXPECT_EQ(4, video.GetClip()->GetFrameNumber());
}

TEST_F(VideoObjectTest, BrokenClipsFailWithAMessage) {
    kvrfile::CFileSystem::Instance().AddMemoryFile(L"Data\\Roliki\\garbage.mkv",
                                                   std::vector<uint8_t>(4000, 0x5A));
    struct SCase {
        int width, height;
        const wchar_t* file;
        bool player;
        const wchar_t* message;
    };
    const SCase cases[] = {
        {1024, 768, L"Data\\Roliki\\absent.mkv", true,
         L"Create video object v: clip Data\\Roliki\\absent.mkv cannot be played."},
        {1024, 768, L"Data\\Roliki\\garbage.mkv", true,
         L"Create video object v: clip Data\\Roliki\\garbage.mkv cannot be played."},
        {1024, 768, L"", true, L"Create video object v: no clip file."},
        {1024, 768, nullptr, true, L"Create video object v: no clip file."},
        {0, 768, L"Data\\Roliki\\clip.mkv", true, L"Create video object v: bad size 0x768."},
        {1024, -5, L"Data\\Roliki\\clip.mkv", true, L"Create video object v: bad size 1024x-5."},
        {1024, 768, L"Data\\Roliki\\clip.mkv", false, L"Create video object v: no video player."},
    };
    for (const SCase& c : cases) {
        kvrcore::CDebugCapture log;
        env.core->SetVideoPlayer(c.player ? &player : nullptr);
        CVideoObject3D video(env.core.get());
        EXPECT_LT(video.CreateClip(c.width, c.height, L"v", c.file, nullptr), 0)
            << kvrcore::WideToUtf8(c.message);
        EXPECT_TRUE(log.Has(c.message, kvrcore::EDebugMark::Error)) << kvrcore::WideToUtf8(c.message);
        EXPECT_FALSE(video.HasClip());
        // Everything stays harmless without a clip.
        video.Play(0.0f);
        video.Update(kPeriod, nullptr);
        EXPECT_EQ(0, video.Render());
        EXPECT_FALSE(video.IsPlaying());
        EXPECT_EQ(0u, player.GetClipCount());
    }
    kvrfile::CFileSystem::Instance().RemoveMemoryFile(L"Data\\Roliki\\garbage.mkv");
}

TEST_F(VideoObjectTest, ReleaseAndRecreateGiveTheClipBack) {
    {
        CVideoObject3D video(env.core.get());
        ASSERT_EQ(0, video.CreateClip(1024, 768, L"a", L"Data\\Roliki\\clip.mkv"));
        ASSERT_EQ(0, video.CreateClip(512, 384, L"b", L"Data\\Roliki\\clip.mkv")); // replaces the first
        EXPECT_EQ(1u, player.GetClipCount());
        EXPECT_EQ(512, video.GetWidth());
        EXPECT_EQ(1, video.Release(0));
        EXPECT_EQ(0u, player.GetClipCount());
        EXPECT_FALSE(video.HasClip());
        ASSERT_EQ(0, video.CreateClip(1024, 768, L"c", L"Data\\Roliki\\clip.mkv"));
    }
    EXPECT_EQ(0u, player.GetClipCount()); // deleting the object gives its clip back
}

// The scene object "VIDEO_OBJ": properties read from XML.
TEST_F(VideoObjectTest, LoadsFromSceneProperties) {
    // A scene model whose stored placement puts a 200 x 150 quad at design (612..812, 134..284).
    ASSERT_TRUE(gltest::AddModelFile(L"Data\\Level\\Back_video.kvrm",
                                     {gltest::Model(L"S_tv", Mat4f::Translation(200, 0, 175),
                                                    {gltest::Triangles({{-100, 0, -75},
                                                                        {100, 0, -75},
                                                                        {100, 0, 75},
                                                                        {-100, 0, -75},
                                                                        {100, 0, 75},
                                                                        {-100, 0, 75}})})}));
    struct SCase {
        const char* xml;
        long result;
        const wchar_t* message; // logged text, or null
    };
    const SCase cases[] = {
        {R"(<Properties File="Data\Roliki\clip.mkv" NameModel="S_tv" Loop="1" Speed="2"/>)", 0,
         L"Video object tv: unknown attribute Speed."},
        {R"(<Properties Name="tv" Width="300"/>)", E_FAIL, L"Video object tv: no File."},
        {R"(<Properties File="Data\Roliki\clip.mkv" NameModel="S_radio"/>)", E_FAIL,
         L"Video object tv: no model S_radio in Data\\Level\\Back_video.kvrm."},
        {R"(<Properties File="Data\Roliki\none.mkv"/>)", E_FAIL, nullptr},
    };
    for (const SCase& c : cases) {
        kvrcore::CDebugCapture log;
        TiXmlDocument doc;
        doc.Parse(c.xml);
        ASSERT_NE(nullptr, doc.RootElement());
        CVideoObject3D video(env.core.get());
        video.SetName(L"tv");
        EXPECT_EQ(c.result, video.Load(doc.RootElement(), L"Data\\Level\\Back_video.kvrm", 0)) << c.xml;
        if (c.message) {
            EXPECT_TRUE(log.Has(c.message)) << c.xml;
        }
        if (c.result < 0) {
            EXPECT_FALSE(video.HasClip()) << c.xml;
            continue;
        }
        // Placed and sized by the model, playing looped at once.
        EXPECT_EQ(200, video.GetWidth());
        EXPECT_EQ(150, video.GetHeight());
        EXPECT_TRUE(video.IsPlaying());
        EXPECT_TRUE(video.IsLooping());
        std::vector<uint32_t> px = Draw(video, "video_object_scene.png");
        ASSERT_FALSE(px.empty());
        ExpectColour(At(px, 712, 150), {255, 0, 0}, 2, "scene top");
        ExpectColour(At(px, 712, 270), {64, 64, 64}, 2, "scene bottom");
        EXPECT_EQ(0xFF000000u, At(px, 600, 200));
        EXPECT_EQ(0xFF000000u, At(px, 712, 290));
    }

    // Without a height the clip's aspect gives it (64 x 48 pictures: 400 x 300).
    TiXmlDocument doc;
    doc.Parse(R"(<Properties Name="screen" File="Data\Roliki\clip.mkv" Width="400" X="10" Z="-20"/>)");
    CVideoObject3D video(env.core.get());
    ASSERT_EQ(0, video.Load(doc.RootElement(), L"Data\\Level\\Back_video.kvrm", 0));
    EXPECT_EQ(L"screen", video.GetName());
    EXPECT_EQ(300, video.GetHeight());
    EXPECT_FLOAT_EQ(10.0f, video.GetPosition3D().x);
    EXPECT_FLOAT_EQ(-20.0f, video.GetPosition3D().z);
    EXPECT_FALSE(video.IsPlaying()); // waits for the scene's script without Loop
}

} // namespace

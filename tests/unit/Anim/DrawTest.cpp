// Headless drawing of an engine particle system and a played model animation, pixels read back.
#include <gtest/gtest.h>

#include <functional>

#include "AnimTestUtil.h"
#include "KVRGame/DialogManager.h"
#include "KVRGame/ModelAnimation3D.h"
#include "KVRGame/ModelAnimationManager.h"
#include "KVRGame/ParticleSystem.h"

namespace {

// Colours are 0xAARRGGBB, both in the read pixels and in the colours the tests set: 0xFF00FF00
// splits into R 0, G 255, B 0.
int R(uint32_t c) {
    return (c >> 16) & 0xFF;
}
int G(uint32_t c) {
    return (c >> 8) & 0xFF;
}
int B(uint32_t c) {
    return c & 0xFF;
}

// Counts the pixels for which f holds, in rows of w pixels. The right and bottom edges are
// excluded, so 302..322 by 274..294 is 20 x 20 = 400 pixels. Nothing is clipped: the rectangle has
// to lie inside the image.
template <class F> int Count(const std::vector<uint32_t>& px, int w, int x0, int y0, int x1, int y1, F f) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += f(px[static_cast<size_t>(y) * w + x]) ? 1 : 0;
    return n;
}

// Draws one frame over opaque black and reads it back while the frame is still open. After a
// successful Begin, End is reached even when the reading fails. The size is part of the result
// because the callers index the pixels with a fixed row length of 1024.
bool Frame(kvrcore::CRenderSystem* render, const std::function<void()>& draw, std::vector<uint32_t>& px,
           const char* shot) {
    int w = 0, h = 0;
    if (render->Begin() < 0) return false;
    render->Clear(0xFF000000);
    // Without the depth test, later drawing covers earlier drawing whatever its height in the
    // scene.
    render->SetZEnable(0);
    draw();
    bool ok = render->ReadPixels(px, w, h);
    // The picture is for looking at after a run; its result is not checked, and a later frame with
    // the same name replaces it.
    render->SaveScreenshot(std::string(KVR_BINARY_DIR) + "/" + shot);
    render->End();
    return ok && w == 1024 && h == 768;
}

// One drawing core for the whole run: the GL driver keeps caches of a drawn-into context for the life of the
// process, so the context stays open until exit.
kvrgame::CGameCore* DrawCore() {
    // Built on the first call only. A failure is remembered as null too, so each drawing test then
    // stops at its own null check.
    static kvrgame::CGameCore* core = [] {
        // Ownership is given up on purpose: no destructor may close the context at exit.
        kvrgame::CGameCore* c = animtest::MakeCore().release();
        // The game's settings file always defines the default setting of models without one.
        if (c &&
            c->GetRender()->GetRenderSetingsManager()->LoadSetingsFromText(
                "<RenderSetings><Seting Name=\"MT_TEXTURE_ALPHA_SMOOTH\"/></RenderSetings>", L"test") < 0)
            return static_cast<kvrgame::CGameCore*>(nullptr);
        return c;
    }();
    return core;
}

} // namespace

TEST(AnimDraw, ParticlesAppearWhereTheyWereEmitted) {
    kvrgame::CGameCore* core = DrawCore();
    ASSERT_NE(core, nullptr);
    kvrgame::CParticleEmiterStateManager manager;
    // Rate 0 with Burst 1 yields a single particle. Its life of 10 s and its equal start and end
    // values for size and colour keep the picture independent of its age.
    ASSERT_EQ(
        manager.LoadFromText("<Emiters><Emiter Name='dot' Rate='0' Burst='1' LifeMin='10' LifeMax='10' "
                             "SizeStart='40' SizeEnd='40' ColorStart='0xFF00FF00' ColorEnd='0xFF00FF00'/>"
                             "</Emiters>",
                             L"Emiters.xml"),
        1);
    // The core outlives this local manager, so the pointer has to be taken back at the end of the
    // test.
    core->SetParticleStateManager(&manager);
    kvrgame::CParticleSystem system(core);
    system.Init(1000);
    system.SetWorldMatrix3D(kvrgame::Mat4f::Identity());
    kvrgame::CBaseParamInitEmiter r;
    r.m_Name = L"dot";
    // A white texture leaves the emitter's green unchanged on screen.
    const uint32_t white[16] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
                                0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
                                0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    ASSERT_GE(r.m_Texture.CreateFromPixels(4, 4, white), 0);
    // The scene's origin is the screen centre (512, 384): x = 512 - 200 = 312, and since Z points
    // up the screen, y = 384 - 100 = 284. Y is the height towards the viewer and does not move the
    // image.
    r.m_X = -200; // design x 312
    r.m_Y = 50;
    r.m_Z = 100; // design y 284
    ASSERT_GE(system.AddEmiter(r, 1.0f), 0);
    // A step of 0 s is enough to release the burst, and it does not age the particle.
    system.Update(0.0f, nullptr);
    ASSERT_EQ(system.GetLiveCount(), 1);

    std::vector<uint32_t> px;
    ASSERT_TRUE(Frame(
        core->GetRender(), [&] { system.Render(); }, px, "anim_particles.png"));
    auto green = [](uint32_t c) { return G(c) > 200 && R(c) < 40 && B(c) < 40; };
    // A 40 x 40 quad around (312, 284) (it may be turned; its inner circle is always covered).
    EXPECT_EQ(Count(px, 1024, 302, 274, 322, 294, green), 400);
    // The whole quad covers 1600 pixels and its inner circle alone about 1257, so the limit of
    // 1200 holds at any turn. Even turned by 45 degrees it is under 57 pixels wide and fits the 60
    // x 60 area.
    EXPECT_GT(Count(px, 1024, 282, 254, 342, 314, green), 1200);
    EXPECT_EQ(Count(px, 1024, 400, 0, 1024, 768, green), 0);
    // Half alpha of the system: half green over black.
    system.SetAlpha(0.5f);
    ASSERT_TRUE(Frame(
        core->GetRender(), [&] { system.Render(); }, px, "anim_particles_half.png"));
    // Half of 255 is about 128; the tolerance leaves room for rounding in the blending.
    EXPECT_NEAR(G(px[284 * 1024 + 312]), 128, 10);
    core->SetParticleStateManager(nullptr);
}

TEST(AnimDraw, PlayedAnimationDrawsItsLastPose) {
    kvrgame::CGameCore* core = DrawCore();
    ASSERT_NE(core, nullptr);
    ASSERT_TRUE(
        animtest::AddQuadModelFile(L"Data\\Animation\\Red.kvrm", L"Red", -50, -50, 50, 50, 10, 0xFFFF0000));
    kvrgame::CModelAnimationManager manager;
    ASSERT_EQ(manager.LoadFromText("<ModelAnimations><Animation Name='go' File='Data\\Animation\\Red.kvrm'>"
                                   "<Track Model='Red'><Key T='0'/><Key T='1' X='300' Z='-200'/></Track>"
                                   "</Animation></ModelAnimations>",
                                   L"a.xml"),
              1);
    core->SetAnimModelManager(&manager);
    kvrgame::CModelAnimation3D anim(core);
    // The animation is given by name only and is found through the core's manager, which therefore
    // has to be set first.
    ASSERT_EQ(anim.LoadAnimation(L"go", 3, 0), 0);
    anim.Play(L"go", true, false, 0.0f, nullptr);
    anim.Play(L"", false, false, 0.0f, nullptr);
    auto red = [](uint32_t c) { return R(c) > 200 && G(c) < 40 && B(c) < 40; };

    std::vector<uint32_t> px;
    ASSERT_TRUE(Frame(
        core->GetRender(), [&] { anim.Render(); }, px, "anim_model_start.png"));
    // The quad covers 462..562 by 334..434. Counting 10 pixels inside each edge keeps edge
    // rasterisation out of the exact number.
    EXPECT_EQ(Count(px, 1024, 472, 344, 552, 424, red), 80 * 80); // 100 x 100 around the centre
    // 2 s is past the last key at 1 s, so playing has ended and the last pose is held.
    anim.Update(2.0f, nullptr);
    ASSERT_EQ(anim.IsState(), 2);
    ASSERT_TRUE(Frame(
        core->GetRender(), [&] { anim.Render(); }, px, "anim_model_end.png"));
    // Moved by (300, -200) in the scene: design (812, 584).
    EXPECT_EQ(Count(px, 1024, 772, 544, 852, 624, red), 80 * 80);
    // The moved quad begins at x 762, so red further left would mean that the start pose is still
    // drawn.
    EXPECT_EQ(Count(px, 1024, 0, 0, 700, 768, red), 0);
    core->SetAnimModelManager(nullptr);
}

TEST(AnimDraw, OpenDialogDrawsItsModelAndText) {
    kvrgame::CGameCore* core = DrawCore();
    ASSERT_NE(core, nullptr);
    // Around the centre (512, 384), x -300..300 becomes 212..812 and z -350..-150 becomes y
    // 734..534, the lower part of the screen.
    ASSERT_TRUE(animtest::AddQuadModelFile(L"Data\\Dialogi\\Back.kvrm", L"D_back", -300, -350, 300, -150, 5,
                                           0xFF0000FF));
    kvrgame::CDialogManager dialogs(core);
    ASSERT_EQ(dialogs.LoadFromText(
                  "<Dialogs><Dialog Name='ghost' FileModel='Data\\Dialogi\\Back.kvrm' Model='D_back' "
                  "Font='/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf' FontHeight='40' TextLeft='250' "
                  "TextTop='560' TextRight='800' TextBottom='700' Color='0xFFFFFFFF'>"
                  "<Page Value='Who goes there?'/></Dialog></Dialogs>",
                  L"d.xml", 3),
              0);
    ASSERT_EQ(dialogs.StartDialog(L"ghost", nullptr), 1);
    std::vector<uint32_t> px;
    auto blue = [](uint32_t c) { return B(c) > 200 && R(c) < 40 && G(c) < 40; };
    // The limit of 160 also accepts the softened edges of the white letters, while the blue
    // background fails on red and green.
    auto bright = [](uint32_t c) { return R(c) > 160 && G(c) > 160 && B(c) > 160; };
    // Drawn alone, and after a form that left its own text placement (moved far off, as a panel label's is).
    const kvrgame::Mat4f leftovers[] = {kvrgame::Mat4f::Identity(),
                                        kvrgame::Mat4f::Translation(900.0f, -600.0f, 0.0f)};
    for (const kvrgame::Mat4f& left : leftovers) {
        ASSERT_TRUE(Frame(
            core->GetRender(),
            [&] {
                // Set inside the frame, right before the dialog draws. If the dialog relied on the
                // placement it finds, the second pass would move its text 900 to the side and out
                // of the counted rectangle.
                core->GetRender()->SetTransform2DWorld2D(left, 0);
                dialogs.Render();
            },
            px, "anim_dialog.png"));
        // Background: design x 212..812, y 534..734; the text inside its rectangle.
        EXPECT_GT(Count(px, 1024, 212, 534, 812, 734, blue), 600 * 200 / 2);
        EXPECT_EQ(Count(px, 1024, 0, 0, 1024, 500, blue), 0);
        // A low limit, because the number of lit pixels depends on how the font is rasterised.
        EXPECT_GT(Count(px, 1024, 250, 560, 800, 700, bright), 200);
        EXPECT_EQ(Count(px, 1024, 0, 0, 1024, 530, bright), 0);
    }
    // The core is shared by the drawing tests, so the far-off placement must not stay behind in
    // it.
    core->GetRender()->SetTransform2DWorld2D(kvrgame::Mat4f::Identity(), 0);
    dialogs.Stop();
    ASSERT_TRUE(Frame(
        core->GetRender(), [&] { dialogs.Render(); }, px, "anim_dialog_closed.png"));
    // After Stop the same call to Render leaves the frame without any of the dialog's background.
    EXPECT_EQ(Count(px, 1024, 0, 0, 1024, 768, blue), 0);
}

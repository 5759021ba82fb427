// Drawing on the offscreen GL driver, read back as pixels: a keyframed quad's place, its texture scroll, the
// overlay pass, the current frame of a cycling texture and both morph models at half alpha.
#include "ObjectsEnv.h"
#include "KVRCore/WindowSystem.h"
#include "Objects/AnimTexture3D.h"
#include "Objects/MaxAnim.h"
#include "Objects/Morfing.h"
#include "Game.h"
#include "GameContext.h"
#include "Objects/Fire.h"
#include "Objects/Oblaka.h"
#include "Objects/Points.h"

#include "Objects/Lampa.h"
#include "Objects/MolniiElektr.h"
#include "Objects/ROMolnia.h"
#include "Objects/ROMoveTexture.h"

using namespace fxtest;

namespace {

long WndProc(kvrcore::KVRHWND hwnd, unsigned msg, uintptr_t w, intptr_t l) {
    return kvrcore::CWindowSystem::DefWindowProcW(hwnd, msg, w, l);
}

int R(uint32_t c) {
    return static_cast<int>((c >> 16) & 0xFF);
}
int G(uint32_t c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
int B(uint32_t c) {
    return static_cast<int>(c & 0xFF);
}

// A game core drawing into a 256 x 192 offscreen window (the design area at a quarter scale).
class ObjectsDraw : public ::testing::Test {
protected:
    void SetUp() override {
        core = std::make_unique<kvrgame::CGameCore>();
        ASSERT_GE(core->GetWindow()->Init(L"fx draw", L"KVR Class name", 101, 256, 192, 0, &WndProc), 0);
        kvrcore::SDevInitParams p;
        p.FullScreen = 0;
        p.Width = 256;
        p.Height = 192;
        kvrcore::CRenderSystem* r = core->GetRender();
        ASSERT_GE(r->Init(core->GetWindow()->GetHWND(), p), 0);
        ASSERT_GE(r->GetRenderSetingsManager()->LoadSetingsFromXml(
                      (std::wstring(L"" KVR_TEST_DATA_DIR) + L"/Render/BaseSetings.xml").c_str(), 1),
                  0);
        r->Set2DOrthoInfo(1024, 768);
        r->SetTransform(kvrcore::TS_VIEW, kvrcore::DesignViewMatrix());
        r->SetTransform(kvrcore::TS_PROJECTION, kvrcore::DesignProjectionMatrix(r->GetWideKoef()));
        r->SetTransformIdentity();
        ASSERT_GE(r->Clear(0xFF000000), 0);
        ASSERT_GE(r->Begin(), 0);
    }
    void TearDown() override {
        core->GetRender()->Release();
        core->GetWindow()->DestroyWnd();
    }
    void Clear() { core->GetRender()->Clear(0xFF000000); }
    // The pixel at a design point.
    uint32_t At(float x, float y) {
        float wx = 0, wy = 0;
        core->GetRender()->DesignToWindow(x, y, wx, wy);
        return core->GetRender()->ReadPixel(static_cast<int>(wx), static_cast<int>(wy));
    }
    std::unique_ptr<kvrgame::CGameCore> core;
};

// A quad of design size 160 x 160 around the origin with a texture: left half red, right half green.
void AddTexturedQuad() {
    kvrfile::CFileSystem::Instance().AddMemoryFile(L"rg.png", kvrcore::EncodePng(2, 1, {0xFFFF0000, 0xFF00FF00}));
    ASSERT_TRUE(AddModels(L"draw.KVRM", {QuadModel(L"Q", -80, -80, 80, 80, Mat4f::Identity(), 0xFFFFFFFF, L"rg.png"),
                                        QuadModel(L"W", -80, -80, 80, 80)}));
}

} // namespace

TEST_F(ObjectsDraw, KeyframedQuadScrollAndOverlay) {
    AddTexturedQuad();
    // Two seconds from x -300 to +300; U scrolls by half the texture over the animation.
    std::string xml = "<MaxAnimation><Node name=\"N\"><Samples count=\"61\">";
    for (int i = 0; i <= 60; ++i) xml += Sample({-300.0f + 10.0f * static_cast<float>(i), 0, 0});
    xml += "</Samples>" + ScalarController("N U Offset", {{0, 0}, {60, 1.0f}}) + "</Node></MaxAnimation>";
    AddText(L"draw.xml", xml);
    SXml props("<P NameModel=\"Q\" FileModel=\"draw.KVRM\"><Anim FileAnim=\"draw.xml\" NameAnim=\"N\"/></P>");
    CMaxAnim a(core.get());
    ASSERT_EQ(a.Load(props.root, L"draw.KVRM", 2), 1);
    a.PlayOnceHoldEnd();
    a.Render();
    // At the start: left of the screen centre, texture unscrolled (red on the left half).
    EXPECT_GT(R(At(512 - 300 - 40, 384)), 200);
    EXPECT_LT(G(At(512 - 300 - 40, 384)), 60);
    EXPECT_GT(G(At(512 - 300 + 40, 384)), 200);
    Clear();
    a.Update(1.0f, nullptr);
    a.Render();
    // After one second: at the centre, the texture scrolled by half (green on the left half).
    EXPECT_LT(R(At(512 - 300, 384)) + G(At(512 - 300, 384)), 30) << "gone from the start";
    EXPECT_GT(G(At(512 - 40, 384)), 200);
    EXPECT_LT(R(At(512 - 40, 384)), 60);
    EXPECT_GT(R(At(512 + 40, 384)), 200);

    // The overlay of a white quad at 0.5 on black: half grey.
    SXml white("<P NameModel=\"W\" FileModel=\"draw.KVRM\"><Anim FileAnim=\"draw.xml\" NameAnim=\"N\"/></P>");
    CMaxAnim w(core.get());
    ASSERT_EQ(w.Load(white.root, L"draw.KVRM", 2), 1);
    w.PlayLoop();
    w.Update(1.0f, nullptr);
    Clear();
    w.RenderOverlay(0.5f);
    EXPECT_NEAR(R(At(512, 384)), 128, 6);
    EXPECT_NEAR(B(At(512, 384)), 128, 6);
}

TEST_F(ObjectsDraw, CurrentTextureFrameAndMorphModelsAtHalfAlpha) {
    AddTexturedQuad();
    const uint32_t colors[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    for (int i = 0; i < 3; ++i) AddTexture(CAnimTexture3D::FrameName(L"dfr", i + 1, L".png"), colors[i]);
    SXml props("<P NameModel=\"W\" BaseTexture=\"dfr\" ExtTexture=\".png\" DeltaTime=\"0.1\"/>");
    CAnimTexture3D t(core.get());
    ASSERT_EQ(t.Load(props.root, L"draw.KVRM", 2), 0);
    t.Update(0.15f, nullptr);
    t.Render();
    EXPECT_GT(G(At(512, 384)), 200);
    EXPECT_LT(R(At(512, 384)) + B(At(512, 384)), 30);

    // Two white models drawn at half alpha each over black: 0.5, then 0.5 over that.
    ASSERT_TRUE(AddModels(L"morph.KVRM", {QuadModel(L"A", -80, -80, 80, 80), QuadModel(L"B", -80, -80, 80, 80)}));
    SXml m("<P NameModel=\"A\" NameModel2=\"B\" FileModel=\"morph.KVRM\" FileModel2=\"morph.KVRM\"/>");
    CMorfing morf(core.get());
    ASSERT_EQ(morf.Load(m.root, L"morph.KVRM", 2), 0);
    morf.StartMorph();
    morf.Update(0.25f, nullptr);
    Clear();
    morf.Render();
    EXPECT_NEAR(R(At(512, 384)), 191, 8);
}

TEST_F(ObjectsDraw, ScrolledTextureStruckSparkFlashAndLampLevel) {
    AddTexturedQuad();
    // Scrolled by half the texture: green where red was.
    SXml sky("<P NameModel=\"Q\" FileModel=\"draw.KVRM\" Vu=\"0.5\"/>");
    CROMoveTexture t(core.get());
    ASSERT_EQ(t.Load(sky.root, L"draw.KVRM", 2), 0);
    t.Load(2ul);
    t.Update(1.0f, nullptr);
    t.Render();
    EXPECT_GT(G(At(512 - 40, 384)), 200);
    EXPECT_LT(R(At(512 - 40, 384)), 60);

    // A spark that strikes is drawn at full alpha; a dark one not at all.
    SXml spark("<P NameFile=\"draw.KVRM\" State=\"1\" koef_rand=\"0\"><Molniya NameModel=\"W\"/></P>");
    CMolniiElektr m(core.get());
    ASSERT_EQ(m.Load(spark.root, L"draw.KVRM", 2), 0);
    Clear();
    m.Render();
    EXPECT_LT(R(At(512, 384)), 10) << "dark before a strike";
    m.Update(0.05f, nullptr);
    m.Render();
    EXPECT_GT(R(At(512, 384)), 240);

    // A storm flash early in its curve: the model at the object alpha (0.5) over black.
    SXml flash("<P FileModel=\"draw.KVRM\"><BaseProperties Time1=\"100\" Time2=\"100\"/><Obj Model=\"W\"/></P>");
    CROMolnia storm(core.get());
    ASSERT_EQ(storm.Load(flash.root, L"draw.KVRM", 2), 0);
    storm.Update(100.0f, nullptr); // past the interval: a flash starts, the timer at 0
    ASSERT_EQ(storm.GetTimer(), 0.0f);
    storm.SetAlpha(0.5f);
    Clear();
    storm.Render();
    EXPECT_GT(R(At(512, 384)), 100) << "drawn in the first two passes";

    // A lamp at its lit level 0.5.
    SXml lamp("<P NameFile=\"draw.KVRM\" NameModel=\"W\" TVisible=\"1\" MaxAlpha=\"0.5\"/>");
    CLampa l(core.get());
    ASSERT_EQ(l.Load(lamp.root, L"draw.KVRM", 2), 0);
    Clear();
    l.Render();
    EXPECT_NEAR(R(At(512, 384)), 128, 8);
}

namespace {

// Pixels of the window with some red (the fire's hot rows are a few pixels high at this scale).
int RedPixels(kvrcore::CRenderSystem* r) {
    int n = 0;
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 256; x += 2) n += R(r->ReadPixel(x, y)) > 40;
    return n;
}

uint32_t Opaque(float) {
    return 0xFFFFFFFFu;
}
int32_t SecondFrame(float) {
    return 1;
}

} // namespace

// The particle quads: size, frame and spin; the fire texture; a cloud; and all of them again after the device
// was rebuilt.
TEST_F(ObjectsDraw, QuadsFireAndCloudsAlsoAfterADeviceRebuild) {
    AddTexturedQuad();
    kvrcore::CRenderSystem* r = core->GetRender();
    g_gameContext.renderSystem = r;
    // A quad 160 wide and 20 deep showing the second frame of "rg.png" (green).
    SPointsSystemDesc d;
    std::wcscpy(d.texture, L"rg.png");
    d.maxPoints = 2;
    d.lifeTime = 10.0f;
    d.frameCount = 2;
    d.colorFunc = Opaque;
    d.frameFunc = SecondFrame;
    PointsSystem quads;
    ASSERT_EQ(quads.Init(d), 1);
    quads.AddPoint(0, 0, 0, 0, 0, 0, 0, 1.5707964f);
    quads.GetPoint(0).width = 80.0f;
    quads.GetPoint(0).height = 10.0f;
    quads.UpdatePoints(0.0f);

    // A fire whose every heat but 0 is red.
    std::vector<uint32_t> red(16, 0xFFFF0000u);
    red[0] = 0;
    Fs().AddMemoryFile(L"red16.png", kvrcore::EncodePng(16, 1, red));
    SXml fireXml("<P NameModel=\"W\" KoefRand=\"1\" TexturePalitra=\"red16.png\"/>");
    CFire fire(core.get());
    ASSERT_EQ(fire.Load(fireXml.root, L"draw.KVRM", 0), 0);

    // One cloud of white quads over the emitter.
    Fs().AddMemoryFile(L"white.png", kvrcore::EncodePng(1, 1, {0xFFFFFFFFu}));
    SXml cloudXml("<P NameModel=\"W\" MaxCountOblaka=\"1\" BeginCountOblaka=\"1\" Render=\"MT_PARTICLE\" "
                  "Texture=\"white.png\"><Oblako W=\"0\" H=\"0\" MaxCountPart=\"2\"/>"
                  "<Particle W=\"400\" H=\"400\" MinAlpha=\"1\" MaxAlpha=\"1\" BegRotatePart=\"0\"/></P>");
    COblaka clouds(core.get());
    ASSERT_EQ(clouds.Load(cloudXml.root, L"draw.KVRM", 2), 0);
    ASSERT_EQ(clouds.GetClouds().size(), 1u);

    const auto drawAll = [&] {
        Clear();
        quads.Render();
        const uint32_t centre = At(512, 384), side = At(512 + 60, 384), along = At(512, 384 + 60);
        Clear();
        fire.Render();
        const int before = RedPixels(r);
        fire.Update(0.1f, nullptr);
        Clear();
        fire.Render();
        const int after = RedPixels(r);
        Clear();
        clouds.Render();
        const uint32_t cloud = At(512 + 20, 384);
        SCOPED_TRACE("draw");
        EXPECT_GT(G(centre), 200) << "the second frame";
        EXPECT_LT(R(centre), 60);
        EXPECT_NE(G(side) > 100, G(along) > 100) << "the long side along one axis only";
        EXPECT_GT(after, 0) << "a step heats the fire";
        EXPECT_GE(after, before);
        EXPECT_GT(B(cloud), 200);
    };
    drawAll();
    // The spin turns the long side a quarter.
    const uint32_t sideBefore = At(512 + 60, 384);
    quads.UpdatePoints(1.0f);
    Clear();
    quads.Render();
    EXPECT_NE(G(At(512 + 60, 384)) > 100, G(sideBefore) > 100);

    kvrcore::SDevInitParams p;
    p.FullScreen = 0;
    p.Width = 256;
    p.Height = 192;
    ASSERT_GE(r->ReleaseAndSave(), 0);
    ASSERT_GE(r->ReInit(core->GetWindow()->GetHWND(), p), 0);
    r->SetTransform(kvrcore::TS_VIEW, kvrcore::DesignViewMatrix());
    r->SetTransform(kvrcore::TS_PROJECTION, kvrcore::DesignProjectionMatrix(r->GetWideKoef()));
    r->SetTransformIdentity();
    ASSERT_GE(r->Begin(), 0);
    drawAll();
    g_gameContext.renderSystem = nullptr;
}

// Drawing on the offscreen GL driver, read back as pixels: a keyframed quad's place, its texture scroll, the
// overlay pass, the current frame of a cycling texture and both morph models at half alpha.
#include "ObjectsEnv.h"
#include "KVRCore/WindowSystem.h"
#include "Objects/AnimTexture3D.h"
#include "Objects/MaxAnim.h"
#include "Objects/Morfing.h"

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

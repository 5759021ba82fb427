// The start-up logo: image search, fade timeline, skip, quad placement and drawing.
#include <gtest/gtest.h>

#include "KVRCore/DebugLog.h"
#include "KVRFileSystem/FileSystem.h"
#include "Logo.h"
#include "ShellEnv.h"
#include "ShellImages.h"

using namespace shelltest;

namespace {

class LogoTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(env.Init());
        AddBaseSetings();
        ASSERT_GE(env.Render()->GetRenderSetingsManager()->LoadSetingsFromXml(L"BaseSetings.xml", 1), 0);
    }
    void TearDown() override { kvrfile::CFileSystem::Instance().Release(); }

    // A logo of two images on the test clock (fades 0.5 s, visible 1 s).
    std::unique_ptr<CLogo> Two(int skip = 0) {
        AddFile(L"Logo\\Logo001.tga", SolidTga(64, 32, 0xFFFF0000));
        AddFile(L"Logo\\Logo002.tga", SolidTga(64, 32, 0xFF00FF00));
        auto logo = std::make_unique<CLogo>(0.5f, 1.0f, 0.5f, skip);
        EXPECT_EQ(logo->Load(L"Logo", env.Render(), env.Input()), 1);
        EXPECT_EQ(logo->GetImageCount(), 2);
        return logo;
    }

    CCoreEnv env;
};

TEST_F(LogoTest, ImagesAreFoundAsJpgThenTgaUntilTheFirstGap) {
    AddFile(L"Logo\\Logo001.jpg", SolidPng(40, 20, 0xFFFF0000)); // the jpg name wins over the tga
    AddFile(L"Logo\\Logo001.tga", SolidTga(8, 8, 0xFF0000FF));
    AddFile(L"Logo\\Logo002.tga", SolidTga(16, 8, 0xFF00FF00)); // no jpg: the tga
    AddFile(L"Logo\\Logo004.tga", SolidTga(16, 8, 0xFF00FF00)); // after the gap at 3: never reached
    CLogo logo(0.5f, 2.0f, 0.5f, 0);
    ASSERT_EQ(logo.Load(L"Logo", env.Render(), env.Input()), 1);
    ASSERT_EQ(logo.GetImageCount(), 2);
    EXPECT_FLOAT_EQ(logo.GetImage(0).width, 40.0f);
    EXPECT_FLOAT_EQ(logo.GetImage(1).width, 16.0f);
    EXPECT_EQ(logo.GetImage(1).texture.GetPixel(0, 0), 0xFF00FF00u);
}

TEST_F(LogoTest, EmptyFolderLoadsAndIsOverAtOnce) {
    CLogo logo(0.5f, 2.0f, 0.5f, 0);
    ASSERT_EQ(logo.Load(L"Nothing", env.Render(), env.Input()), 1);
    EXPECT_EQ(logo.Update(0.1f, 0), 0);
    EXPECT_EQ(logo.Render(0), 0);
}

TEST_F(LogoTest, MissingDeclarationOrSettingFailsTheLoad) {
    CCoreEnv bare;
    ASSERT_TRUE(bare.Init(320, 240));
    kvrcore::CDebugCapture log;
    CLogo logo(0.5f, 2.0f, 0.5f, 0);
    EXPECT_EQ(logo.Load(L"Logo", bare.Render(), bare.Input()), 0);
    EXPECT_TRUE(log.Has(L"No find declaration XYZDiffuseTex1", kvrcore::EDebugMark::Error));

    kvrfile::CFileSystem::Instance().AddMemoryFile(
        L"decl.xml",
        std::string("<RenderSetings><Declaration Name=\"XYZDiffuseTex1\" FVF=\"322\"/></RenderSetings>"));
    ASSERT_GE(bare.Render()->GetRenderSetingsManager()->LoadSetingsFromXml(L"decl.xml", 1), 0);
    EXPECT_EQ(logo.Load(L"Logo", bare.Render(), bare.Input()), 0);
    EXPECT_TRUE(log.Has(L"No find render setings MT_TEXTURE_ALPHA_LOGO", kvrcore::EDebugMark::Error));
}

struct STimelineStep {
    float dt;
    int result;
    int current;
    int phase;
    float alpha;
};

TEST_F(LogoTest, FadesInShowsAndFadesOutEachImage) {
    auto logo = Two();
    const STimelineStep steps[] = {
        {0.25f, 1, 0, 1, 0.25f},  // (0.25 / 0.5)^2
        {0.25f, 1, 0, 0, 1.0f},   // fade-in done; its last 0.25 s count as visible too
        {0.5f, 1, 0, 0, 1.0f},    // visible for 0.75 s
        {0.25f, 1, 0, -1, 0.75f}, // 1 s visible; the fade-out is 0.25 s in: 1 - (0.25 / 0.5)^2
        {0.25f, 1, 1, 1, 0.0f},   // next image
        {0.625f, 1, 1, 0, 1.0f},  // the fade-in ends within the update
        {0.5f, 0, 2, 1, 0.0f},    // visible ends (1.125 s), and the fade-out (0.5 s) in the same update
    };
    int i = 0;
    for (const auto& s : steps) {
        EXPECT_EQ(logo->Update(s.dt, 0), s.result) << i;
        EXPECT_EQ(logo->GetCurrent(), s.current) << i;
        EXPECT_EQ(logo->GetPhase(), s.phase) << i;
        EXPECT_FLOAT_EQ(logo->GetAlpha(), s.alpha) << i;
        ++i;
    }
    EXPECT_EQ(logo->Update(0.1f, 0), 0);
}

TEST_F(LogoTest, VertexOpacityTopsAt254) {
    auto logo = Two();
    logo->Update(0.5f, 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(logo->GetVertices()[i].color, 0xFEFFFFFFu);
    logo->Update(0.25f, 0);
    logo->Update(0.25f, 0); // 0.25 s into the fade-out
    EXPECT_EQ(logo->GetVertices()[0].color >> 24, static_cast<uint32_t>(0.75f * 254.0f));
}

TEST_F(LogoTest, ClickSkipsToTheFadeOutOnlyWhenAllowed) {
    for (int skip : {0, 1}) {
        auto logo = Two(skip);
        env.Input()->Update(); // no click left from before
        logo->Update(0.2f, 0);
        env.Click();
        logo->Update(0.0f, 1); // the click is taken from the input update
        EXPECT_EQ(logo->GetPhase(), skip ? -1 : 1) << skip;
        if (!skip) continue;
        EXPECT_FLOAT_EQ(logo->GetAlpha(), 1.0f);
        logo->Update(0.25f, 0);
        env.Click();
        logo->Update(0.0f, 1); // a click during the fade-out changes nothing
        EXPECT_EQ(logo->GetPhase(), -1);
        EXPECT_FLOAT_EQ(logo->GetAlpha(), 0.75f);
    }
}

struct SQuadCase {
    int width, height;
    float x0, y0, x1, y1;
};

TEST_F(LogoTest, QuadIsCentredOnTheDesignAreaAndScaled) {
    const SQuadCase cases[] = {
        {512, 256, 256, 256, 768, 512},
        {1280, 1024, -128, -128, 1152, 896}, // over by the same amount both ways: kept
        {1024, 1536, 0, -384, 1024, 1152},   // over in height only: 1024 wide
        {2048, 768, -512, 0, 1536, 768},     // over in width only: 768 high
    };
    for (const auto& c : cases) {
        kvrfile::CFileSystem::Instance().Release();
        AddBaseSetings();
        AddFile(L"Q\\Logo001.tga", SolidTga(c.width, c.height, 0xFFFFFFFF));
        CLogo logo(0.5f, 1.0f, 0.5f, 0);
        ASSERT_EQ(logo.Load(L"Q", env.Render(), env.Input()), 1);
        const CLogo::SVertex* v = logo.GetVertices();
        EXPECT_FLOAT_EQ(v[0].x, c.x0) << c.width;
        EXPECT_FLOAT_EQ(v[0].y, c.y0) << c.width;
        EXPECT_FLOAT_EQ(v[3].x, c.x1) << c.width;
        EXPECT_FLOAT_EQ(v[3].y, c.y1) << c.width;
        EXPECT_FLOAT_EQ(v[3].u, 1.0f);
        EXPECT_FLOAT_EQ(v[3].v, 1.0f);
    }
}

TEST_F(LogoTest, DrawsTheImageInAFrameOfItsOwn) {
    auto logo = Two();
    logo->Update(0.5f, 0);         // fully visible
    ASSERT_EQ(logo->Render(1), 1); // inside a frame: draws at once
    env.Render()->Begin();
    env.Render()->Clear(0xFF000000);
    logo->Render(1);
    uint32_t centre = env.Render()->ReadPixel(512, 384);
    uint32_t corner = env.Render()->ReadPixel(10, 10);
    env.Render()->End();
    EXPECT_GT((centre >> 16) & 0xFF, 0xF0u);
    EXPECT_EQ(corner & 0xFFFFFF, 0u);
}

} // namespace

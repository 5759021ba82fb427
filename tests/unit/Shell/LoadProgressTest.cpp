// The loading screen: bar geometry, states, the missing-logo case, drawing.
#include <gtest/gtest.h>

#include <cstring>

#include "Game.h"
#include "KVRCore/DebugLog.h"
#include "KVRFileSystem/FileSystem.h"
#include "KVRGame/GameSoundSystem.h"
#include "KVRGame/StaticObject3D.h"
#include "LoadProgress.h"
#include "Logo.h"
#include "ProgressTracker.h"
#include "ShellEnv.h"
#include "ShellImages.h"
#include "unit/Sound/WavMaker.h"

using namespace shelltest;

namespace {

TEST(LoadProgressBar, MaskScaleUncoversTheBarFromTheLogosEnd) {
    struct SCase {
        float percent, start, scale;
    } cases[] = {{0, 0, 1},   {50, 0, 0.5f}, {100, 0, 0},         {60, 20, 0.5f},
                 {10, 20, 1}, {120, 0, 0},   {99.99f, 99.99f, 0}, {100, 100, 0}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(CLoadProgress::MaskScale(c.percent, c.start), c.scale) << c.percent << " " << c.start;
}

class LoadProgress : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(env.Init());
        AddBaseSetings();
        ASSERT_GE(env.Render()->GetRenderSetingsManager()->LoadSetingsFromXml(L"BaseSetings.xml", 1), 0);
        env.Render()->SetTransform(2, kvrcore::DesignViewMatrix());
        env.Render()->SetTransform(3, kvrcore::DesignProjectionMatrix(1.0f));
        // Background blue, bar backing grey, bar red; the mask reaches 400 to the left of the bar's right
        // end.
        kvrmath::Mat4<float> maskPlace = kvrmath::Mat4<float>::Translation(200, 0, 0);
        kvrcore::SModelPart mask = ScreenQuad(112, 605, 512, 635, 40, 0xFFFFFFFF);
        ASSERT_TRUE(AddModelFile(CLoadProgress::kModelFile,
                                 {Model(L"S_MM_back_blur_start", ScreenQuad(0, 0, 1024, 768, 0, 0xFF0000FF)),
                                  Model(L"S_Angel_start", ScreenQuad(450, 100, 574, 300, 10, 0xFFFFFFFF)),
                                  Model(L"S_loader_podlojka", ScreenQuad(302, 600, 722, 640, 20, 0xFF808080)),
                                  Model(L"Alpha_loader_shkala", mask, maskPlace),
                                  Model(L"S_loader_shkala", ScreenQuad(312, 605, 712, 635, 30, 0xFFFF0000)),
                                  Model(L"S_loader_decor", ScreenQuad(290, 600, 300, 640, 50, 0xFF00FF00))}));
        // The previous run: 0 s, 2 s, 4 s.
        float times[] = {0.0f, 2.0f, 4.0f};
        std::string bytes(sizeof times, '\0');
        std::memcpy(bytes.data(), times, sizeof times);
        folders.dir.Write("user/progressInfo", bytes);
    }
    void TearDown() override {
        kvrfile::CFileSystem::Instance().Release();
        kvrcore::ClearModelFileCache();
    }

    // A loading screen on the test clock.
    std::unique_ptr<CLoadProgress> Make() {
        auto lp = std::make_unique<CLoadProgress>([this] { return now; });
        EXPECT_EQ(lp->Init(env.core.get()), 1);
        auto* tracker = new CProgressTracker([this] { return now; });
        tracker->Init();
        lp->SetTracker(tracker);
        return lp;
    }

    CFolders folders;
    CCoreEnv env;
    double now = 50.0;
};

TEST_F(LoadProgress, MissingModelFailsInitWithItsName) {
    ASSERT_TRUE(AddModelFile(CLoadProgress::kModelFile,
                             {Model(L"S_MM_back_blur_start", ScreenQuad(0, 0, 1024, 768, 0, 0xFF0000FF))}));
    kvrcore::CDebugCapture log;
    CLoadProgress lp;
    EXPECT_EQ(lp.Init(env.core.get()), 0);
    EXPECT_TRUE(log.Has(L"Load objects load progress. Object = S_Angel_start", kvrcore::EDebugMark::Error));
    EXPECT_EQ(lp.Release(), 1);
}

// Without a logo (it did not load) the bar starts at the first step, and the loading screen reports its end.
TEST_F(LoadProgress, WithoutALogoTheBarShowsAndTheScreenEnds) {
    auto lp = Make();
    EXPECT_EQ(lp->Update(0), 0); // 0 %: the bar starts here, nothing drawn
    EXPECT_EQ(lp->IsLogoDone(), 1);
    EXPECT_FLOAT_EQ(lp->GetStartPercent(), 0.0f);
    now += 1.0;
    EXPECT_EQ(lp->Update(0), 1); // 50 %
    EXPECT_FLOAT_EQ(lp->GetObject(CLoadProgress::kMaskIndex)->GetScale().x, 0.5f);
    EXPECT_EQ(lp->GetState(), 0);

    lp->Finish();
    now += 1.0;
    EXPECT_EQ(lp->Update(0), 0);
    EXPECT_FLOAT_EQ(lp->GetPercent(), 100.0f);
    EXPECT_EQ(lp->IsDone(), 1);
    EXPECT_EQ(lp->GetState(), 1);
    EXPECT_TRUE(folders.dir.Exists("user/progressInfo"));
}

TEST_F(LoadProgress, BarShowsTheProgressSinceTheLogoEnded) {
    auto lp = Make();
    AddFile(L"Logo\\Logo001.tga", SolidTga(64, 64, 0xFFFFFF00));
    auto* logo = new CLogo(0.01f, 0.01f, 0.01f, 0);
    ASSERT_EQ(logo->Load(L"Logo", env.Render(), env.Input()), 1);
    lp->SetLogo(logo);
    EXPECT_EQ(lp->Update(0), 1); // 0 %: the logo
    now += 1.0;
    // The logo ends at 50 %: no frame, the bar starts from here.
    EXPECT_EQ(lp->Update(0), 0);
    EXPECT_FLOAT_EQ(lp->GetStartPercent(), 50.0f);
    lp->Finish();
    now += 1.0;
    lp->Update(0);
    EXPECT_EQ(lp->GetState(), 1);
    EXPECT_FLOAT_EQ(lp->GetObject(CLoadProgress::kMaskIndex)->GetScale().x, 0.0f);
}

TEST_F(LoadProgress, StateTwoWhenTheLogoOutlastsLoading) {
    auto lp = Make();
    AddFile(L"Logo\\Logo001.tga", SolidTga(64, 64, 0xFFFFFF00));
    auto* logo = new CLogo(10.0f, 10.0f, 10.0f, 1);
    ASSERT_EQ(logo->Load(L"Logo", env.Render(), env.Input()), 1);
    lp->SetLogo(logo);
    lp->Update(0);
    lp->Finish();
    now += 1.0;
    EXPECT_EQ(lp->Update(1), 1); // loading is over; the logo still plays inside the frame loop
    EXPECT_EQ(lp->GetState(), 0);
    env.Click();
    env.Input()->Update();
    lp->IdleUpdate(0.0f); // the skip click on screen 100
    EXPECT_EQ(logo->GetPhase(), -1) << logo->GetAlpha() << " " << logo->GetCurrent();
    // The fade-out ends: the logo finishes at 100 %.
    for (int i = 0; i < 200 && lp->GetState() == 0; ++i) {
        now += 0.1;
        lp->Update(1);
    }
    EXPECT_EQ(lp->GetState(), 2);
}

TEST_F(LoadProgress, MusicRequestStartsTheMenuMusicWithTheBar) {
    kvrgame::CGameSoundSystem sound;
    kvrfile::CFileSystem::Instance().AddMemoryFile(L"tone.wav", soundtest::MakeWav(3.0));
    kvrfile::CFileSystem::Instance().AddMemoryFile(
        L"Sounds.xml",
        std::string("<Sounds><Sound Name=\"Music_Menu\" File=\"tone.wav\" Loop=\"1\"/></Sounds>"));
    ASSERT_EQ(sound.LoadSounds(L"Sounds.xml", nullptr), 1);
    kvrgame::CGameSoundSystem* old = g_soundSystem;
    g_soundSystem = &sound;
    auto lp = Make();
    lp->RequestMusic();
    lp->Update(0); // the bar's first step draws nothing
    EXPECT_EQ(sound.GetSoundState(L"Music_Menu"), kvrgame::SOUND_STOPPED);
    now += 1.0;
    lp->Update(0);
    EXPECT_EQ(lp->GetMusicRequest(), 0);
    EXPECT_EQ(sound.GetSoundState(L"Music_Menu"), kvrgame::SOUND_PLAYING);
    g_soundSystem = old;
}

TEST_F(LoadProgress, MaskHidesTheBarBeyondTheProgress) {
    auto lp = Make();
    lp->Update(0);
    now += 1.0; // 50 %
    ASSERT_EQ(lp->Update(0), 1);
    // Draw the same state again in a frame of the test's own to read it back.
    kvrcore::CRenderSystem* r = env.Render();
    r->Begin();
    r->Clear(0xFF000000);
    r->SetZEnable(1);
    for (int i = 0; i < CLoadProgress::kObjectCount; ++i) {
        if (i == CLoadProgress::kMaskIndex)
            lp->GetObject(i)->RenderTruncateTexture();
        else
            lp->GetObject(i)->Render();
    }
    r->SetZEnable(0);
    uint32_t left = r->ReadPixel(400, 620), right = r->ReadPixel(650, 620), back = r->ReadPixel(100, 100);
    r->End();
    EXPECT_EQ(left & 0xFFFFFF, 0xFF0000u);  // bar
    EXPECT_EQ(right & 0xFFFFFF, 0x808080u); // backing: the mask hides the bar
    EXPECT_EQ(back & 0xFFFFFF, 0x0000FFu);
}

} // namespace

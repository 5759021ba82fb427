// The whole program on the sample data, headless: start-up, the loading screen drawn in a real window, the
// stop at the first interface object this program does not have yet, and a clean shutdown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "KVRCore/DebugLog.h"
#include "KVRCore/InputSystem.h"
#include "KVRCore/RenderSystem.h"
#include "KVRCore/WindowSystem.h"
#include "KVRGame/GameCore.h"
#include "GameFactory.h"
#include "LoadProgress.h"
#include "ProgressTracker.h"
#include "Logo.h"
#include "SampleRun.h"
#include "WinMain.h"
#include "unit/Shell/ShellDoubles.h"

namespace {

// The program's own objects but the credits menu, so that start-up stops there.
class CWithoutCredits : public CShellFactory {
public:
    CShellLogic* CreateLogic(kvrgame::CGameCore* core) override { return program.CreateLogic(core); }
    CShellMenu* CreateMenu(EShellMenu which, kvrgame::CGameCore* core) override {
        return which == MENU_CREDITS ? nullptr : program.CreateMenu(which, core);
    }

private:
    CGameFactory program;
};

class ShellRun : public runtest::CSampleRun {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(CSampleRun::SetUp());
        CGame::SetFactory(&withoutCredits);
        CPlayerProfile anna = Anna();
        anna.resumeStep = L"Step_003";
        anna.musicVolume = 0.5f;
        WritePlayer(anna);
        profileBytes = dir.Read(User("Users/Anna.dat"));
        ASSERT_FALSE(profileBytes.empty());
    }

    // The loading screen and its progress tracker read a test clock that only the test advances.
    void UseTestClock() {
        g_loadProgress->SetClock([this] { return now; });
        auto* tracker = new CProgressTracker([this] { return now; });
        tracker->Init();
        g_loadProgress->SetTracker(tracker);
    }

    std::string profileBytes;
    double now = 0.0;
    CWithoutCredits withoutCredits;
};

// Counts the distinct colours of a frame.
size_t Colours(const std::vector<uint32_t>& px) {
    std::vector<uint32_t> c(px);
    for (auto& p : c) p &= 0xFFFFFF;
    std::sort(c.begin(), c.end());
    return static_cast<size_t>(std::unique(c.begin(), c.end()) - c.begin());
}

TEST_F(ShellRun, StartsAndStopsAtTheFirstMissingLoader) {
    kvrcore::CDebugCapture log;
    EXPECT_EQ(WinMain(), 1); // start-up failed: the program ends with a failure code

    // The start-up messages in their order, then the stop.
    const wchar_t* const order[] = {L"WinMain. Beg.",
                                    L"New App. OK.",
                                    L"Init. Beg",
                                    L"Read info for ini. OK.",
                                    L"FindMode. OK.",
                                    L"FindBestMode. OK.",
                                    L"Init window [OK].",
                                    L"Init render [OK].",
                                    L"Init input [OK].",
                                    L"Init sound [OK].",
                                    L"Init video [OK].",
                                    L"Init all global. OK.",
                                    L"Init. OK.",
                                    L"Init Load Progress. OK.",
                                    L"Game init [OK].",
                                    L"Load credits menu.",
                                    L"Load interface !!!",
                                    L"Start game.",
                                    L"Game Release Beg.",
                                    L"Game Release OK.",
                                    L"App Release Beg.",
                                    L"GameCore Release OK.",
                                    L"WinApp. OK."};
    size_t at = 0;
    for (const auto& r : log.Records())
        if (at < std::size(order) && r.text == order[at]) ++at;
    ASSERT_EQ(at, std::size(order)) << "missing " << kvrcore::WideToUtf8(order[at]);
    for (const wchar_t* fatal : {L"Load credits menu.", L"Load interface !!!", L"Start game."})
        EXPECT_TRUE(log.Has(fatal, kvrcore::EDebugMark::Error));
    // The engine loaded what this program has (the logo images included): no error before the stop.
    for (const auto& r : log.Records()) {
        if (r.text == L"Load credits menu.") break;
        if (r.mark == kvrcore::EDebugMark::Error &&
            r.text != L"The interface object of Data\\Interface\\CreditsMenu.xml is not part of this program.")
            ADD_FAILURE() << kvrcore::WideToUtf8(r.text);
    }

    kvrcore::ReleaseDebugSystem();
    std::string html = dir.Read(User("log.html"));
    EXPECT_NE(html.find("Init Load Progress. OK."), std::string::npos);
    EXPECT_NE(html.find("Load interface !!!"), std::string::npos);

    // The player was loaded, selected and written back unchanged.
    EXPECT_EQ(dir.Read(User("Users/Anna.dat")), profileBytes);
    std::string ini = dir.Read(User("game.ini"));
    EXPECT_NE(ini.find("PlayerName=Anna"), std::string::npos) << ini;
    EXPECT_NE(ini.find("SoundVolume=1.000000"), std::string::npos) << ini;
    EXPECT_NE(ini.find("RefreshRate="), std::string::npos) << ini;
    // One step time per loading step taken: the start, the sounds after the first, sounds and emitters, the
    // seven story loaders that take a step, one per inventory and collected item of the sample, two per sample scene and region
    // (its logic file, then the list) and one per interface object loaded.
    auto count = [](const char* file, const char* tag) {
        std::ifstream table(file);
        std::string text((std::istreambuf_iterator<char>(table)), std::istreambuf_iterator<char>());
        size_t n = 0;
        for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + 1)) ++n;
        return n;
    };
    const size_t sounds = count("DataLoc/Sounds/Sounds.xml", "<Sound ");
    const size_t scenes = count("Data/Level/Levels.xml", "<Level Xml=");
    const size_t regions = count("Data/Regions/Regions.xml", "<Region Xml=");
    const size_t items = count("Data/Logic/predmets.xml", "<push ") + count("Data/Logic/predmets.xml", "<find ");
    ASSERT_GT(sounds, 1u);
    ASSERT_GE(scenes, 4u);
    ASSERT_GE(regions, 2u);
    ASSERT_GE(items, 23u);
    EXPECT_EQ(dir.Read(User("progressInfo")).size(),
              4u * (1 + (sounds - 1) + 2 + 7 + items + 2 * (scenes + regions) + 1 + 10));
}

// The same start-up step by step, to look at what the loading screen draws in the real window.
TEST_F(ShellRun, LoadingScreenShowsTheLogoAndThenTheBar) {
    // A previous run of 60 steps over 6 s, so that the bar moves as the steps go on.
    std::vector<float> times;
    for (int i = 1; i <= 60; ++i) times.push_back(0.1f * static_cast<float>(i));
    std::string bytes(times.size() * 4, '\0');
    std::memcpy(bytes.data(), times.data(), bytes.size());
    dir.Write(User("progressInfo"), bytes);

    std::unique_ptr<CGameApp> app;
    ASSERT_NO_FATAL_FAILURE(Start(app));
    kvrcore::CRenderSystem* render = app->GetCore()->GetRender();
    kvrcore::CInputSystem* input = app->GetCore()->GetInput();
    ASSERT_NE(g_loadProgress, nullptr);
    ASSERT_NE(g_loadProgress->GetLogo(), nullptr);

    // The loading screen's clock advances 0.1 s a step, however long a step takes to draw.
    UseTestClock();
    auto step = [&] {
        now += 0.1;
        g_loadProgress->Update(0);
    };
    auto click = [&] {
        input->InjectMouseButton(kvrcore::MOUSE_LEFT, true, 0, 0);
        input->InjectMouseButton(kvrcore::MOUSE_LEFT, false, 0, 0);
    };
    std::vector<uint32_t> px;
    int w = 0, h = 0;

    // The first logo image fully shown (0.2 s fade-in, 0.4 s shown).
    for (int i = 0; i < 4; ++i) step();
    ASSERT_TRUE(render->ReadPixels(px, w, h));
    EXPECT_GT(Colours(px), 4u);
    EXPECT_EQ(g_loadProgress->GetLogo()->GetCurrent(), 0);
    render->SaveScreenshot(std::string(KVR_BINARY_DIR) + "/shell_logo.png");

    // Clicks skip all ten images (the sample logo allows it); then the bar.
    EXPECT_EQ(g_loadProgress->GetLogo()->GetImageCount(), 10);
    for (int image = 0; image < g_loadProgress->GetLogo()->GetImageCount(); ++image) {
        click();
        for (int i = 0; i < 3; ++i) step();
    }
    EXPECT_EQ(g_loadProgress->IsLogoDone(), 1);
    for (int i = 0; i < 10; ++i) step();
    EXPECT_GT(g_loadProgress->GetPercent(), g_loadProgress->GetStartPercent());
    ASSERT_TRUE(render->ReadPixels(px, w, h));
    EXPECT_GT(Colours(px), 4u);
    render->SaveScreenshot(std::string(KVR_BINARY_DIR) + "/shell_bar.png");

    EXPECT_EQ(app->Run(), 0); // stops at the first missing interface object
    app->ReleaseGame();
    app->Release();
    app.reset();
    EXPECT_EQ(g_gameApp, nullptr);
}

// With the story logic and the menus stood in for by doubles, start-up completes and the frame loop runs:
// the loading screen, the passage, the main menu, then the window's close button ends the program through
// the quit screen and the window's own release path.
TEST_F(ShellRun, FrameLoopRunsUntilTheWindowIsClosed) {
    shelltest::Journal().Clear();
    shelltest::CFakeFactory factory;
    CGame::SetFactory(&factory);
    long frames = 0;
    int menuFrames = 0;

    kvrcore::CDebugCapture log;
    std::unique_ptr<CGameApp> app;
    ASSERT_NO_FATAL_FAILURE(Start(app));
    // The main menu closes the window after a few frames of its own.
    kvrcore::CWindowSystem* window = app->GetCore()->GetWindow();
    factory.onMenu = [&](CShellMenu* m) {
        if (auto* main = dynamic_cast<shelltest::CFakeMainMenu*>(m)) {
            main->backgroundResult = 0; // the passage is over at once
            main->onUpdate = [&] {
                if (++menuFrames == 5) window->PostClose();
            };
        }
    };
    // Every frame steps the game by 1/30 s however long it takes to draw; should the menu never come, the
    // window is closed after 3000 frames all the same.
    UseTestClock();
    app->SetFrameClock([this, window, n = 0]() mutable {
        if (++n == 3000) window->PostClose();
        return now += 1.0 / 30.0;
    });
    int quit = app->Run();
    frames = app->GetFrameCount();
    app->ReleaseGame();
    app->Release();
    app.reset();
    CGame::SetFactory(nullptr);

    EXPECT_EQ(quit, 1); // a quit, not a failure
    EXPECT_GT(frames, 5);
    EXPECT_EQ(menuFrames, 6); // the frame that takes the close request still updates the menu
    EXPECT_TRUE(log.Has(L"Start game [OK]."));
    // The quit screen ends the loop: a normal end, not an error.
    EXPECT_TRUE(log.Has(L"Update game.", kvrcore::EDebugMark::Info));
    EXPECT_FALSE(log.Has(L"Update game.", kvrcore::EDebugMark::Error));
    EXPECT_TRUE(log.Has(L"Release No Window Beg."));
    EXPECT_TRUE(log.Has(L"FileSystem Release OK."));
    EXPECT_TRUE(shelltest::Journal().Has("main.Refresh"));
    EXPECT_TRUE(shelltest::Journal().Has("logic.LoadLogic"));
    EXPECT_EQ(dir.Read(User("Users/Anna.dat")).empty(), false);
    EXPECT_EQ(g_gameApp, nullptr);
    // Every loading step of the complete start-up was recorded.
    EXPECT_GT(dir.Read(User("progressInfo")).size(), 4u * 30);
}

} // namespace

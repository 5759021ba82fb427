// The video gallery and the credits on the real controller and window over the sample data, frame by frame
// with a fixed frame time and injected mouse input: the gallery's pages and a video that cannot play yet,
// the credits' first page on screen, paging and the way back to the return mark.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Game.h"
#include "GameApp.h"
#include "GameFactory.h"
#include "Interface/CreditsMenu.h"
#include "Interface/MainMenu.h"
#include "Interface/VideoMenu.h"
#include "KVRCore/InputSystem.h"
#include "KVRCore/RenderSystem.h"
#include "KVRCore/WindowSystem.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/GameSoundSystem.h"
#include "GoldenBlocks.h"
#include "RunHooks.h"
#include "SampleRun.h"
#include "unit/Shell/ShellDoubles.h"

namespace {

using runtest::CHookedLogic;
using runtest::CHookedMainMenu;
using runtest::Click;

constexpr int kFrameGuard = 3000;

class CHookedCredits : public CCreditsMenu {
public:
    using CCreditsMenu::CCreditsMenu;
    std::function<void()> onFrame, onDrawn;
    long Update(float dt, kvrgame::CMouseCursor* cursor) override {
        if (onFrame) onFrame();
        return CCreditsMenu::Update(dt, cursor);
    }
    long Render() override {
        const long r = CCreditsMenu::Render();
        if (onDrawn) onDrawn();
        return r;
    }
};

// The program's interface objects, made while the program loads, with hooks on the main menu, the credits
// and the logic (the Esc menu over the game); doubles for the logic and the objects not built yet.
class CRunFactory : public CShellFactory {
public:
    std::function<void()> mainFrame, creditsFrame, creditsDrawn, logicFrame;
    CHookedCredits* credits = nullptr;
    CShellLogic* CreateLogic(kvrgame::CGameCore*) override {
        auto* logic = new CHookedLogic();
        logic->onUpdate = [this] { Call(logicFrame); };
        return logic;
    }
    CShellMenu* CreateMenu(EShellMenu which, kvrgame::CGameCore* core) override {
        if (which == MENU_MAIN) {
            auto* main = new CHookedMainMenu(core);
            main->onFrame = [this] { Call(mainFrame); };
            return main;
        }
        if (which == MENU_CREDITS) {
            credits = new CHookedCredits(core);
            credits->onFrame = [this] { Call(creditsFrame); };
            credits->onDrawn = [this] { Call(creditsDrawn); };
            return credits;
        }
        if (CShellMenu* menu = program.CreateMenu(which, core)) return menu;
        return doubles.CreateMenu(which, core);
    }

private:
    static void Call(const std::function<void()>& f) {
        if (f) f();
    }
    CGameFactory program;
    shelltest::CFakeFactory doubles;
};

// The credits window (at rest, 8 units above its place in the form) averaged over 16 x 16 pixel blocks, as
// RRGGBB: 34 x 34 blocks from (240, 112).
constexpr int kBlockX = 15, kBlockY = 7, kBlocks = 34;
std::vector<uint32_t> WindowBlocks(const std::vector<uint32_t>& px, int w) {
    return goldentest::BlockAverages(px, w, 16, kBlockX, kBlockY, kBlocks, kBlocks);
}

class GalleryCreditsRun : public runtest::CSampleRun {
protected:
    void TearDown() override {
        app.reset();
        CSampleRun::TearDown();
    }
    // Starts the program with the factory; every frame steps the game by 1/30 s.
    void StartWith(const CPlayerProfile& player) {
        WritePlayer(player);
        CGame::SetFactory(&factory);
        ASSERT_NO_FATAL_FAILURE(Start(app));
        app->SetFrameClock([t = 0.0]() mutable { return t += 1.0 / 30.0; });
        input = app->GetCore()->GetInput();
        window = app->GetCore()->GetWindow();
    }
    void Run() {
        app->Run();
        app->ReleaseGame();
        app->Release();
    }
    // Counts a frame; true once the step may act (a few frames after the last one acted).
    bool Ready() {
        if (++frames == kFrameGuard) window->PostClose();
        return ++settle >= 3;
    }
    void Next(int& step) {
        ++step;
        settle = 0;
    }

    CRunFactory factory;
    std::unique_ptr<CGameApp> app;
    kvrcore::CInputSystem* input = nullptr;
    kvrcore::CWindowSystem* window = nullptr;
    int frames = 0, settle = 0;
};

TEST_F(GalleryCreditsRun, GalleryPagesAndAVideoPlayedToItsEnd) {
    CPlayerProfile anna = Anna();
    anna.allGhostsFound = 1;
    anna.seenCutScenes = {L"Rolik1.xml"};
    ASSERT_NO_FATAL_FAILURE(StartWith(anna));
    kvrcore::CDebugCapture log;
    int step = 0;
    std::vector<int> pages;
    bool silentWhilePlaying = false, musicAfterVideo = false, lockedSecond = false;
    factory.mainFrame = [&] {
        if (!Ready()) return;
        CVideoMenu* gallery = GetVideoMenu();
        const bool idle = gallery && gallery->GetVisible() && gallery->GetState() == MENU_STATE_IDLE;
        switch (step) {
        case 0: // the main menu, with the gallery's button shown
            if (g_screen == SCREEN_MAIN_MENU && GetMainMenu()->GetIntroClock() > 3.5f)
                Click(input, 512, 470), Next(step);
            break;
        case 1:
        case 2:
        case 3:
        case 4: // right, left, left (wrapping), right (wrapping)
            if (!idle) break;
            pages.push_back(gallery->GetPage());
            Click(input, step == 1 || step == 4 ? 592 : 432, 686);
            Next(step);
            break;
        case 5: // the first row: its video (the intro, eight seconds) plays over the menu
            if (!idle) break;
            pages.push_back(gallery->GetPage());
            lockedSecond = gallery->GetEntry(0, 1).unlocked == 0 && gallery->GetEntry(0, 0).unlocked == 1;
            Click(input, 750, 206);
            Next(step);
            break;
        case 6:
            if (!gallery->IsPlaying()) break;
            silentWhilePlaying =
                app->GetCore()->GetSound()->GetSoundState(L"Music_Menu") != kvrgame::SOUND_PLAYING;
            Next(step);
            break;
        case 7: // the video over, the menu music is back
            if (gallery->IsPlaying()) break;
            musicAfterVideo =
                app->GetCore()->GetSound()->GetSoundState(L"Music_Menu") == kvrgame::SOUND_PLAYING;
            Click(input, 802, 122);
            Next(step);
            break;
        case 8:
            if (gallery && !gallery->GetVisible()) Next(step), window->PostClose();
            break;
        default:
            break;
        }
    };
    Run();
    EXPECT_EQ(step, 9) << "frames " << frames;
    EXPECT_EQ(pages, (std::vector<int>{0, 1, 0, 2, 0}));
    EXPECT_TRUE(lockedSecond);
    EXPECT_FALSE(log.Has(L"Load rolik Rolik1.xml", kvrcore::EDebugMark::Error));
    EXPECT_TRUE(silentWhilePlaying) << "the menu music stops for the video";
    EXPECT_TRUE(musicAfterVideo) << "and comes back after it";
}

TEST_F(GalleryCreditsRun, CreditsShowTheirPagesAndGoBackToTheReturnMark) {
    ASSERT_NO_FATAL_FAILURE(StartWith(Anna()));
    int step = 0;
    std::vector<int> screens, pages;
    uint32_t textPixel = 0;
    bool drawn = false;
    std::vector<uint32_t> blocks;
    auto note = [&] {
        if (screens.empty() || screens.back() != g_screen) screens.push_back(g_screen);
    };
    factory.mainFrame = [&] {
        note();
        if (!Ready()) return;
        if (step == 0 && g_screen == SCREEN_MAIN_MENU) {
            // As the options' Credits button leaves them.
            g_returnScreen = SCREEN_MAIN_MENU;
            g_nextScreen = SCREEN_CREDITS;
            Next(step);
        } else if (step == 4 && g_screen == SCREEN_MAIN_MENU) {
            g_returnScreen = SCREEN_ESC_MENU;
            g_nextScreen = SCREEN_CREDITS;
            Next(step);
        }
    };
    factory.creditsFrame = [&] {
        note();
        if (!Ready()) return;
        CCreditsMenu* credits = factory.credits;
        if (credits->GetState() != MENU_STATE_IDLE || g_screen != SCREEN_CREDITS) return;
        switch (step) {
        case 1: // the first page, once drawn
            if (!drawn) break;
            pages.push_back(credits->GetPage());
            Click(input, 662, 622);
            Next(step);
            break;
        case 2: // the next page; then OK
            pages.push_back(credits->GetPage());
            Click(input, 512, 622);
            Next(step);
            break;
        case 5: // from the Esc menu's options
            Click(input, 512, 622);
            Next(step);
            break;
        default:
            break;
        }
    };
    // The first page: white letters inside the window, and the window against its golden image.
    factory.creditsDrawn = [&] {
        if (step != 1 || drawn || factory.credits->GetState() != MENU_STATE_IDLE) return;
        std::vector<uint32_t> px;
        int w = 0, h = 0;
        if (!app->GetCore()->GetRender()->ReadPixels(px, w, h) || w != 1024 || h != 768) return;
        for (int y = 150; y < 420 && !textPixel; ++y)
            for (int x = 300; x < 724 && !textPixel; ++x)
                if ((px[static_cast<size_t>(y * w + x)] & 0xFF) > 0xC0)
                    textPixel = px[static_cast<size_t>(y * w + x)];
        blocks = WindowBlocks(px, w);
        drawn = true;
    };
    // Back on the main menu after the first visit; the second visit returns to the Esc menu.
    auto mainFrame = factory.mainFrame;
    factory.mainFrame = [&, mainFrame] {
        if (step == 3 && g_screen == SCREEN_MAIN_MENU) Next(step);
        mainFrame();
    };
    factory.logicFrame = [&] {
        note();
        if (step == 6 && g_screen == SCREEN_ESC_MENU) Next(step), window->PostClose();
    };
    Run();
    EXPECT_EQ(step, 7) << "frames " << frames;
    EXPECT_EQ(pages, (std::vector<int>{0, 1}));
    EXPECT_NE(textPixel, 0u) << "the first page's text is drawn";
    EXPECT_EQ(goldentest::CompareGolden("credits_page", blocks, kBlocks,
                                        "16 x 16 pixel block averages (RRGGBB) of the credits window"),
              0);
    std::vector<int> order;
    for (int s : screens)
        if (s == SCREEN_CREDITS || s == SCREEN_MAIN_MENU || s == SCREEN_ESC_MENU) order.push_back(s);
    EXPECT_EQ(order, (std::vector<int>{SCREEN_MAIN_MENU, SCREEN_CREDITS, SCREEN_MAIN_MENU, SCREEN_CREDITS,
                                       SCREEN_ESC_MENU}));
}

} // namespace

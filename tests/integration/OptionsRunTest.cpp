// The options, the keep-mode dialog and the extras on the real controller and window over the sample data,
// frame by frame at a fixed 1/30 s with injected mouse input: a slider acts live over the moving background,
// a new window size is reverted after the countdown or kept with Yes, a wide-only change skips the dialog,
// the options opened from the Esc menu go back there, and the extras show the guide and set a wallpaper.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameFactory.h"
#include "GoldenBlocks.h"
#include "Interface/CreditsMenu.h"
#include "Interface/EscMenu.h"
#include "Interface/ExtrasMenu.h"
#include "Interface/MainMenu.h"
#include "Interface/OptionsMenu.h"
#include "Interface/PlayMenu.h"
#include "Interface/SaveOptionsMenu.h"
#include "Interface/WallpaperMenu.h"
#include "KVRCore/InputSystem.h"
#include "KVRCore/Random.h"
#include "KVRCore/RenderSystem.h"
#include "KVRCore/WindowSystem.h"
#include "KVRGame/GUICheckBox.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/GameSoundSystem.h"
#include "SampleRun.h"
#include "unit/Shell/ShellDoubles.h"

namespace {

constexpr int kFrameGuard = 6000;

// The program's menus; doubles for the logic, the game panel and what this program does not have yet.
class COptionsFactory : public CShellFactory {
public:
    CShellLogic* CreateLogic(kvrgame::CGameCore*) override { return new shelltest::CFakeLogic(); }
    CShellMenu* CreateMenu(EShellMenu which, kvrgame::CGameCore* core) override {
        if (which != MENU_GAME_PANEL)
            if (CShellMenu* menu = program.CreateMenu(which, core)) return menu;
        return doubles.CreateMenu(which, core);
    }

private:
    CGameFactory program;
    shelltest::CFakeFactory doubles;
};

class OptionsRun : public runtest::CSampleRun {
protected:
    void SetUp() override {
        CSampleRun::SetUp();
        WritePlayer(Anna());
        CGame::SetFactory(&factory);
    }
    // One scripted step: called once a frame (from the third frame after the step before) until it answers
    // true, which hands over to the next step.
    using FStep = std::function<bool()>;

    // Starts the program and plays the steps, one frame of 1/30 s each call, until it quits; answers how many
    // steps were taken.
    size_t Play(std::vector<FStep> steps) {
        std::unique_ptr<CGameApp> app;
        Start(app);
        if (!app || HasFatalFailure()) return 0;
        core = app->GetCore();
        kvrcore::CWindowSystem* window = core->GetWindow();
        size_t at = 0;
        app->SetFrameClock([&, window, t = 0.0]() mutable {
            if (++frames == kFrameGuard) window->PostClose();
            if (screens.empty() || screens.back() != g_screen) screens.push_back(g_screen);
            // The start-up logo runs on the clock of the wall; clicks skip it.
            if (g_screen == SCREEN_LOADING && frames % 5 == 0) Click(512, 384);
            if (g_screen != SCREEN_LOADING && at < steps.size() && ++settle >= 3 && steps[at]()) {
                ++at;
                settle = 0;
            }
            return t += 1.0 / 30.0;
        });
        app->Run();
        app->ReleaseGame();
        app->Release();
        core = nullptr;
        return at;
    }
    // Common steps.
    FStep Wait(std::function<bool()> ready) { return ready; }
    FStep ClickWhen(std::function<bool()> ready, int x, int y) {
        return [this, ready, x, y] {
            if (!ready()) return false;
            Click(x, y);
            return true;
        };
    }
    FStep OpenOptions() { return ClickWhen(MainMenuReady, 380, 680); }
    FStep Quit() {
        return [this] {
            core->GetWindow()->PostClose();
            return true;
        };
    }
    static std::function<bool()> On(EScreen screen) {
        return [screen] { return g_screen == screen; };
    }
    // A click at a point of the 1024 x 768 design, in the window's pixels.
    void Click(int x, int y) {
        const int wx = x * core->GetRender()->GetWidth() / 1024, wy = y * core->GetRender()->GetHeight() / 768;
        kvrcore::CInputSystem* input = core->GetInput();
        input->InjectMouseMove(wx, wy);
        input->InjectMouseButton(0, true, wx, wy);
        input->InjectMouseButton(0, false, wx, wy);
    }
    // The main menu once its buttons have slid in.
    static bool MainMenuReady() { return g_screen == SCREEN_MAIN_MENU && GetMainMenu()->GetIntroClock() > 3.5f; }
    static bool OptionsIdle() { return g_screen == SCREEN_OPTIONS && GetOptionsMenu()->GetState() == 0; }
    // Clicks the arrows to the 800 x 600 label, then Apply (the list holds that size on every desktop).
    FStep ApplySmallerSize() {
        return [this] {
            if (!OptionsIdle()) return false;
            const auto& labels = GetOptionsMenu()->GetModeLabels();
            const auto it = std::find(labels.begin(), labels.end(), L"800 X 600");
            if (it == labels.end()) {
                ADD_FAILURE() << "no 800 x 600 among the display modes";
                core->GetWindow()->PostClose();
                return false;
            }
            const int want = static_cast<int>(it - labels.begin()), now = GetOptionsMenu()->GetModeIndex();
            if (now == want) {
                Click(356, 582);
                return true;
            }
            Click(now > want ? 500 : 720, 380);
            return false;
        };
    }
    // The float a key of "game.ini" holds (-1 when absent).
    float IniFloat(const std::string& key) {
        const std::string ini = dir.Read(User("game.ini"));
        const size_t at = ini.find(key + "=");
        return at == std::string::npos ? -1.0f : std::strtof(ini.c_str() + at + key.size() + 1, nullptr);
    }
    bool Saw(std::vector<int> wanted) const {
        size_t i = 0;
        for (int s : screens)
            if (i < wanted.size() && s == wanted[i]) ++i;
        return i == wanted.size();
    }
    std::string Screens() const {
        std::string out;
        for (int s : screens) out += std::to_string(s) + " ";
        return out;
    }

    COptionsFactory factory;
    kvrgame::CGameCore* core = nullptr;
    std::vector<int> screens;
    int frames = 0, settle = 0;
};

TEST_F(OptionsRun, SliderActsLiveThenANewSizeIsRevertedAfterTheCountdown) {
    int keepFrames = 0;
    float clockBefore = 0.0f, clockAfter = 0.0f, channel = -1.0f;
    const size_t steps = Play({
        OpenOptions(),
        [&] { // press on the sound slider at 30 %
            if (!OptionsIdle()) return false;
            clockBefore = GetMainMenu()->GetIntroClock();
            core->GetInput()->InjectMouseMove(558, 227);
            core->GetInput()->InjectMouseButton(0, true, 558, 227);
            return true;
        },
        [&] {
            channel = core->GetSound()->GetChannelVolume(0);
            core->GetInput()->InjectMouseButton(0, false, 558, 227);
            clockAfter = GetMainMenu()->GetIntroClock();
            return true;
        },
        ApplySmallerSize(),
        [&] { // no answer: the countdown runs out
            if (g_screen == SCREEN_KEEP_MODE) ++keepFrames;
            return g_screen == SCREEN_MAIN_MENU && Saw({SCREEN_MODE_REVERTING});
        },
        Quit(),
    });
    EXPECT_EQ(steps, 6u) << Screens();
    EXPECT_NEAR(g_soundVolume, 0.3f, 0.02f);
    EXPECT_NEAR(channel, g_soundVolume, 1e-6f) << "the channel follows the slider at once";
    EXPECT_LT(clockBefore, clockAfter) << "the background moves under the options";
    // The request screens (22, 24) hand over within their switch: the rebuild, the dialog, the revert.
    EXPECT_TRUE(Saw({SCREEN_OPTIONS, SCREEN_MODE_REBUILDING, SCREEN_KEEP_MODE, SCREEN_MODE_REVERTING,
                     SCREEN_MAIN_MENU}))
        << Screens();
    // Opening (19 frames), 15 s of countdown, closing (14 frames).
    EXPECT_NEAR(keepFrames, 19 + 15 * 30 + 14, 4);
    EXPECT_EQ(g_devParams.Width, 1024);
    EXPECT_EQ(SavedProfile(L"Anna").videoWidth, 1024);
    EXPECT_NEAR(IniFloat("SoundVolume"), g_soundVolume, 1e-5f);
}

TEST_F(OptionsRun, ANewSizeIsKeptWithYes) {
    const size_t steps = Play({
        OpenOptions(),
        ApplySmallerSize(),
        ClickWhen([] { return g_screen == SCREEN_KEEP_MODE && GetSaveOptionsMenu()->GetState() == 0; }, 416,
                  402), // Yes, in the smaller window
        Wait(On(SCREEN_MAIN_MENU)),
        Quit(),
    });
    EXPECT_EQ(steps, 5u) << Screens();
    EXPECT_TRUE(Saw({SCREEN_MODE_REBUILDING, SCREEN_KEEP_MODE, SCREEN_MAIN_MENU})) << Screens();
    EXPECT_FALSE(Saw({SCREEN_KEEP_MODE, SCREEN_MODE_REVERTING})) << Screens();
    EXPECT_EQ(g_devParams.Width, 800);
    const CPlayerProfile anna = SavedProfile(L"Anna");
    EXPECT_EQ(anna.videoWidth, 800);
    EXPECT_EQ(anna.videoHeight, 600);
    const std::string ini = dir.Read(User("game.ini"));
    EXPECT_NE(ini.find("Width=800"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Height=600"), std::string::npos) << ini;
}

TEST_F(OptionsRun, AWideOnlyChangeSkipsTheKeepModeDialog) {
    // Full screen, so that the size in use is offered as it runs whatever the desktop's size.
    dir.Write(User("game.ini"), "[Video]\nFullScreen=1\nWidth=1024\nHeight=768\n");
    const size_t steps = Play({
        OpenOptions(),
        [&] { // the player's wide box, then Apply in the same frame
            if (!OptionsIdle()) return false;
            GetOptionsMenu()->GetCheckWide()->SetCheck(1);
            Click(356, 582);
            return true;
        },
        Wait(On(SCREEN_MAIN_MENU)),
        Quit(),
    });
    EXPECT_EQ(steps, 4u) << Screens();
    EXPECT_TRUE(Saw({SCREEN_OPTIONS, SCREEN_WIDE_APPLYING, SCREEN_MAIN_MENU})) << Screens();
    EXPECT_FALSE(Saw({SCREEN_KEEP_MODE})) << Screens();
}

TEST_F(OptionsRun, FromTheEscMenuTheOptionsDropInAndGoBackThere) {
    int optionsState = 0;
    auto escIdle = [] { return g_screen == SCREEN_ESC_MENU && GetEscMenu()->GetState() == 0; };
    const size_t steps = Play({
        ClickWhen(MainMenuReady, 512, 320), // play the main story
        ClickWhen([] { return GetPlayMenu()->GetVisible() && GetPlayMenu()->GetState() == 0; }, 516, 300),
        [] { // in the game the player asks for the Esc menu
            if (g_screen != SCREEN_GAME) return false;
            g_nextScreen = SCREEN_ESC_MENU;
            return true;
        },
        ClickWhen(escIdle, 516, 342), // its options
        [&] {
            if (g_screen != SCREEN_OPTIONS) return false;
            optionsState = GetOptionsMenu()->GetState();
            return true;
        },
        ClickWhen(OptionsIdle, 516, 582), // cancel: back to the Esc menu
        ClickWhen(escIdle, 516, 342),
        ClickWhen(OptionsIdle, 676, 582), // credits
        ClickWhen([] { return g_screen == SCREEN_CREDITS && GetCreditsMenu()->GetState() == 0; }, 512, 622), // OK
        Wait(escIdle), // the credits went back to the Esc menu
        Quit(),
    });
    EXPECT_EQ(steps, 11u) << Screens();
    EXPECT_EQ(optionsState, COptionsMenu::STATE_DROP);
    EXPECT_TRUE(Saw({SCREEN_ESC_MENU, SCREEN_OPTIONS, SCREEN_ESC_MENU, SCREEN_OPTIONS, SCREEN_CREDITS,
                     SCREEN_ESC_MENU}))
        << Screens();
}

TEST_F(OptionsRun, ExtrasShowTheGuideAndSetAWallpaper) {
    dir.MakeDir("bin");
    const std::string calls = dir.Path("calls.txt");
    dir.Write("bin/gsettings", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + calls + "'; done\nexit 0\n");
    std::filesystem::permissions(dir.Path("bin/gsettings"), std::filesystem::perms::owner_all);
    kvrtest::CScopedEnv path("PATH", dir.Path("bin") + ":" + (std::getenv("PATH") ? std::getenv("PATH") : ""));
    kvrtest::CScopedEnv desktop("XDG_CURRENT_DESKTOP", "GNOME");
    int pageAfterRight = -1;
    std::wstring text;
    auto noticeIdle = [] { return GetWallpaperMenu()->GetVisible() && GetWallpaperMenu()->GetState() == 0; };
    const size_t steps = Play({
        ClickWhen(MainMenuReady, 512, 420),
        [&] { // the guide: next page (the navigation is raised over the tabs)
            CExtrasMenu* extras = GetExtrasMenu();
            if (!extras->GetVisible() || extras->GetState() != 0) return false;
            text = extras->GetChild(L"LGuideText")->GetText();
            Click(664, 595);
            return true;
        },
        [&] { // the wallpapers tab
            pageAfterRight = GetExtrasMenu()->GetPage();
            Click(682, 650);
            return true;
        },
        ClickWhen([] { return GetExtrasMenu()->GetSection() == CExtrasMenu::SECTION_WALLPAPERS; }, 250,
                  300), // the first wallpaper at 1024 x 768
        ClickWhen(noticeIdle, 516, 392), // the notice, OK
        ClickWhen([] { return !GetWallpaperMenu()->GetVisible(); }, 847, 112), // close the extras
        Wait([] { return !GetExtrasMenu()->GetVisible(); }),
        Quit(),
    });
    EXPECT_EQ(steps, 8u);
    EXPECT_NE(text.find(L"page 1."), std::wstring::npos);
    EXPECT_EQ(pageAfterRight, 1);
    EXPECT_NE(dir.Read("calls.txt").find("/DataLoc/Wallpapers/QV_wallpaper1_1024x768.jpg"), std::string::npos)
        << dir.Read("calls.txt");
}

// The options and a page of the guide, each drawn alone on black once it has opened, against small golden
// images (KVR_UPDATE_GOLDEN writes them again).
TEST_F(OptionsRun, OptionsAndAGuidePageMatchTheGoldenImages) {
    std::unique_ptr<CGameApp> app;
    ASSERT_NO_FATAL_FAILURE(Start(app));
    ASSERT_EQ(app->GetGame()->Start(), 1); // the loading that the frame loop runs first
    kvrcore::CRenderSystem* render = app->GetCore()->GetRender();
    const struct {
        CShellMenu* menu;
        int flag;
        const char* golden;
    } cases[] = {{g_optionsMenu.get(), 0, "options_menu"}, {g_extrasMenu.get(), 1, "extras_guide"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        ASSERT_NE(c.menu, nullptr);
        c.menu->Show(c.flag);
        for (int i = 0; i < 30; ++i) c.menu->Update(1.0f / 30.0f, nullptr);
        render->SetTransform(kvrcore::TS_VIEW, kvrcore::DesignViewMatrix());
        render->SetTransform(kvrcore::TS_PROJECTION, kvrcore::DesignProjectionMatrix());
        render->Begin();
        render->Clear(0xFF000000);
        c.menu->Render();
        const std::vector<uint32_t> blocks = goldentest::BlockAverages(render, 0, 768, 32);
        render->End();
        ASSERT_EQ(blocks.size(), 768u);
        EXPECT_EQ(goldentest::CompareGolden(c.golden, blocks, 32, "32 x 32 pixel block averages (RRGGBB)"), 0);
    }
    app->ReleaseGame();
    app->Release();
}

// The title screen two seconds after it opened (its background, greeting and buttons) and the profile list over
// it, against small golden images. Both generators are seeded, so the background's dust and spider repeat.
TEST_F(OptionsRun, MainMenuAndProfileListMatchTheGoldenImages) {
    std::unique_ptr<CGameApp> app;
    ASSERT_NO_FATAL_FAILURE(Start(app));
    ASSERT_EQ(app->GetGame()->Start(), 1);
    kvrcore::CRenderSystem* render = app->GetCore()->GetRender();
    kvrcore::GameRandom().SeedRand(7);
    kvrcore::EngineRandom().SeedRand(7);
    ASSERT_NE(g_mainMenu, nullptr);
    ASSERT_NE(g_userMenu, nullptr);
    g_mainMenu->Refresh();
    g_mainMenu->ShowGreeting();
    auto frame = [&](const char* golden) {
        SCOPED_TRACE(golden);
        render->SetTransform(kvrcore::TS_VIEW, kvrcore::DesignViewMatrix());
        render->SetTransform(kvrcore::TS_PROJECTION, kvrcore::DesignProjectionMatrix());
        render->Begin();
        render->Clear(0xFF000000);
        g_mainMenu->Render();
        if (g_userMenu->GetVisible()) g_userMenu->Render();
        const std::vector<uint32_t> blocks = goldentest::BlockAverages(render, 0, 768, 32);
        render->End();
        ASSERT_EQ(blocks.size(), 768u);
        EXPECT_EQ(goldentest::CompareGolden(golden, blocks, 32, "32 x 32 pixel block averages (RRGGBB)"), 0);
    };
    for (int i = 0; i < 60; ++i) {
        g_mainMenu->UpdateBackground(1.0f / 30.0f, nullptr);
        g_mainMenu->Update(1.0f / 30.0f, nullptr);
    }
    frame("main_menu");
    g_userMenu->Show(0);
    for (int i = 0; i < 30; ++i) {
        g_mainMenu->UpdateBackground(1.0f / 30.0f, nullptr);
        g_userMenu->Update(1.0f / 30.0f, nullptr);
    }
    frame("profile_list");
    app->ReleaseGame();
    app->Release();
}

} // namespace

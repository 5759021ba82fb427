// The application object: mode choice, window messages, activation, device requests between frames,
// single instance and both release paths.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "AppConfig.h"
#include "Game.h"
#include "GameApp.h"
#include "InstanceLock.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/RenderSystem.h"
#include "KVRCore/WindowSystem.h"
#include "KVRFileSystem/FileSystem.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/GameSoundSystem.h"
#include "KVRGame/StaticObject3D.h"
#include "LoadProgress.h"
#include "Profiles/ProfileManager.h"
#include "ShellEnv.h"
#include "ShellImages.h"

using namespace shelltest;

namespace {

// Checks the choice of a display mode against the global list, then, through a fixture, a real
// application from construction to release. Start builds the application, runs Init and InitGame
// and clears g_startup, the flag that changes how the window procedure treats close and activation
// messages. Outcomes are read from globals such as g_closeRequest and g_deviceResult, from the
// captured log and from the ini file. The application registers itself in g_gameApp, and a test
// deletes one before it builds the next. Each mode row holds a wanted size and rate, then the
// expected answer, list index and resulting rate.
struct SModeCase {
    int width, height, rate;
    int found, index, rateAfter;
};

TEST(GameAppModes, BestModeMatchesTheSizeAndAdjustsTheRate) {
    g_displayModes.Modes = {{800, 600, {60, 75}}, {1024, 768, {}}, {1024, 768, {60, 70}}, {1280, 1024, {85}}};
    const SModeCase cases[] = {
        {1024, 768, 70, 1, 2, 70},   // the empty entry of the right size is passed over; the rate is offered
        {1024, 768, 85, 1, 2, 70},   // not offered: the last listed rate
        {800, 600, 75, 1, 0, 75},    //
        {1600, 1200, 60, 0, -1, 60}, // not listed
    };
    for (const auto& c : cases) {
        g_devParams.Width = c.width;
        g_devParams.Height = c.height;
        g_devParams.RefreshRate = c.rate;
        // Reset before each call, so that the unlisted size cannot pass or fail on the index left
        // by the case before it.
        g_modeIndex = -1;
        EXPECT_EQ(CGameApp::FindBestMode(), c.found) << c.width;
        EXPECT_EQ(g_modeIndex, c.index) << c.width;
        EXPECT_EQ(g_devParams.RefreshRate, c.rateAfter) << c.width;
    }
    // The list is global; emptied so that these modes do not reach the tests that start a whole
    // application.
    g_displayModes.Clear();
}

// The game's data lives in the in-memory file system, while game.ini is a real file in a test
// folder, because the application writes its settings back to it.
class GameApp : public ::testing::Test {
protected:
    void SetUp() override {
        g_config.Clear();
        auto& fs = kvrfile::CFileSystem::Instance();
        AddBaseSetings();
        fs.AddMemoryFile(L"Data\\Cursors\\Cursors.xml",
                         std::string("<Cursors><Cursor Name=\"cur_def\" File=\"cur.png\"/></Cursors>"));
        AddFile(L"cur.png", SolidPng(8, 8, 0xFFFFFFFF));
        std::vector<kvrcore::SModelData> models;
        // One model for each name the loading screen knows, so that InitGame finds its objects
        // whatever the list holds.
        for (const wchar_t* name : CLoadProgress::kObjectNames)
            models.push_back(Model(name, ScreenQuad(0, 0, 1024, 768, 0, 0xFF336699)));
        ASSERT_TRUE(AddModelFile(CLoadProgress::kModelFile, models));
        folders.dir.Write("user/game.ini", "[Video]\nFullScreen=0\nWidth=800\nHeight=600\n");
        // Start clears this flag, so it is raised again for every start, including the second
        // round of the tests that call SetUp themselves.
        g_startup = 1;
        g_closePosted = 0;
        g_deviceRequest = DEVICE_REQUEST_NONE;
        g_deviceResult = DEVICE_RESULT_OK;
    }
    void TearDown() override {
        // Covers tests that leave the application running. Where a test has already deleted it the
        // pointer is null, and both steps do nothing.
        if (g_gameApp) g_gameApp->ReleaseGame();
        delete g_gameApp;
        g_startup = 0;
        kvrfile::CFileSystem::Instance().Release();
        kvrcore::ClearModelFileCache();
    }
    CGameApp* Start() {
        auto* app = new CGameApp();
        // The registration made by the constructor is what lets TearDown find the object when a
        // test keeps no pointer to it.
        EXPECT_EQ(g_gameApp, app);
        EXPECT_EQ(app->Init(L"game.ini"), 1);
        EXPECT_EQ(app->InitGame(), 1);
        g_startup = 0;
        return app;
    }

    CFolders folders;
};

TEST_F(GameApp, InitBringsUpEverySubsystemInOrder) {
    // The bars are optional. Only here is a good model supplied, so only here is g_wideBars
    // expected to be set.
    ASSERT_TRUE(AddModelFile(L"widescreen_blacklines.kvrm",
                             {Model(L"bars", ScreenQuad(-100, 0, 0, 768, 0, 0xFF000000))}));
    // Must exist before the application does, because the first expected message comes from the
    // constructor.
    kvrcore::CDebugCapture log;
    CGameApp* app = Start();
    const wchar_t* const order[] = {
        L"GameApp Constructor",    L"New Game Ok.",           L"New Core Ok.",     L"Init. Beg",
        L"Read info for ini. Beg", L"Read info for ini. OK.", L"FindMode. OK.",    L"FindBestMode. OK.",
        L"Init window [OK].",      L"Init render [OK].",      L"Init input [OK].", L"Init sound [OK].",
        L"Init video [OK].",       L"Init all global. OK.",   L"Init. OK.",        L"Init Load Progress. OK.",
        L"Game init [OK]."};
    // Matches the list as a subsequence: other messages may stand between, but an entry counts
    // only after all those before it were found. The index stops at the first missing entry, which
    // the failure text then names.
    size_t at = 0;
    for (const auto& r : log.Records())
        if (at < std::size(order) && r.text == order[at]) ++at;
    EXPECT_EQ(at, std::size(order)) << "missing from "
                                    << kvrcore::WideToUtf8(order[at < std::size(order) ? at : 0]);
    ASSERT_NE(g_wideBars, nullptr);
    EXPECT_FLOAT_EQ(g_wideBars->GetPosition3D().y, 490.0f);
    EXPECT_NE(g_loadProgress, nullptr);
    // 800 is the width that SetUp wrote into game.ini, so this follows the value from the file
    // through the parameters to the renderer.
    EXPECT_EQ(g_devParams.Width, 800);
    EXPECT_EQ(app->GetCore()->GetRender()->GetWidth(), 800);
    // The file written by SetUp has no RefreshRate key, so finding one proves that the file was
    // written again.
    std::string ini = folders.dir.Read("user/game.ini");
    EXPECT_NE(ini.find("RefreshRate="), std::string::npos) << ini; // the video settings are written back
}

TEST_F(GameApp, BrokenLetterBoxModelIsLoggedAndTolerated) {
    kvrfile::CFileSystem::Instance().AddMemoryFile(L"widescreen_blacklines.kvrm", std::string("not a model"));
    kvrcore::CDebugCapture log;
    // Start itself expects both initialisers to answer 1, so a broken model must not make either
    // of them fail.
    Start();
    EXPECT_TRUE(log.Has(L"Load Wide Back model.", kvrcore::EDebugMark::Error));
    EXPECT_EQ(g_wideBars, nullptr);
    EXPECT_TRUE(log.Has(L"Game init [OK]."));
}

TEST_F(GameApp, CloseIsSwallowedDuringStartUpAndRequestedThroughTheGameAfter) {
    CGameApp* app = Start();
    kvrcore::KVRHWND hwnd = app->GetCore()->GetWindow()->GetHWND();
    // Start has already cleared the flag, so it is raised by hand. Both closes answer 0, and only
    // g_closeRequest tells the swallowed one from the accepted one.
    g_startup = 1;
    EXPECT_EQ(CGameApp::WndProc(hwnd, kvrcore::WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(g_closeRequest, 0);
    g_startup = 0;
    EXPECT_EQ(CGameApp::WndProc(hwnd, kvrcore::WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(g_closeRequest, 1);
    EXPECT_NE(app->GetCore()->GetWindow()->GetHWND(), nullptr); // not destroyed
    g_closeRequest = CLOSE_REQUEST_NONE;
}

TEST_F(GameApp, ActivationPausesAndResumesOnceOutsideStartUp) {
    CGameApp* app = Start();
    kvrgame::CGameSoundSystem* sound = app->GetCore()->GetSound();
    kvrcore::KVRHWND hwnd = app->GetCore()->GetWindow()->GetHWND();
    g_startup = 1;
    CGameApp::WndProc(hwnd, kvrcore::WM_ACTIVATEAPP, 0, 0);
    EXPECT_FALSE(app->IsActive());
    EXPECT_FALSE(sound->IsAllPaused()); // flags only during start-up
    // Made active again while still in start-up, so that the minimising below begins with an
    // active application and sound that is not paused.
    CGameApp::WndProc(hwnd, kvrcore::WM_ACTIVATEAPP, 1, 0);
    g_startup = 0;
    CGameApp::WndProc(hwnd, kvrcore::WM_SIZE, kvrcore::SIZE_MINIMIZED, 0);
    EXPECT_EQ(app->GetMinimised(), 1);
    EXPECT_TRUE(sound->IsAllPaused());
    CGameApp::WndProc(hwnd, kvrcore::WM_ENTERSIZEMOVE, 0, 0); // still inactive: no second pause
    // Restoring the window in the middle of a move does not resume the sound; that comes with the
    // end of the move.
    CGameApp::WndProc(hwnd, kvrcore::WM_SIZE, kvrcore::SIZE_RESTORED, 0);
    EXPECT_TRUE(sound->IsAllPaused());
    CGameApp::WndProc(hwnd, kvrcore::WM_EXITSIZEMOVE, 0, 0);
    EXPECT_TRUE(app->IsActive());
    EXPECT_FALSE(sound->IsAllPaused());
}

TEST_F(GameApp, DeviceRequestsAreCarriedOutBetweenFrames) {
    CGameApp* app = Start();
    kvrcore::CRenderSystem* render = app->GetCore()->GetRender();
    // A request is made in three parts: fill the pending parameters, set the request code, then
    // let the application carry it out. It clears the code and leaves its answer in
    // g_deviceResult.
    g_pendingDevParams = g_devParams;
    g_pendingDevParams.Width = 1024;
    g_pendingDevParams.Height = 768;
    g_deviceRequest = DEVICE_REQUEST_MODE;
    EXPECT_TRUE(app->CarryOutDeviceRequest());
    EXPECT_EQ(g_deviceRequest, 0);
    EXPECT_EQ(g_deviceResult, 0);
    EXPECT_EQ(render->GetWidth(), 1024);

    // The mode change left g_devParams at the old 800 by 600, which is why it can serve as the way
    // back.
    g_pendingDevParams = g_devParams; // revert to 800 x 600
    g_deviceRequest = DEVICE_REQUEST_REVERT;
    EXPECT_TRUE(app->CarryOutDeviceRequest());
    // A revert reports 2 where the mode change reported 0, so the two outcomes can be told apart.
    EXPECT_EQ(g_deviceResult, 2);
    EXPECT_EQ(render->GetWidth(), 800);

    // The other pending fields still hold the values of the revert, so only Wide changes.
    g_pendingDevParams.Wide = 1;
    g_deviceRequest = DEVICE_REQUEST_WIDE;
    EXPECT_TRUE(app->CarryOutDeviceRequest());
    EXPECT_EQ(g_deviceRequest, 0);
    EXPECT_NE(folders.dir.Read("user/game.ini").find("Wide="), std::string::npos);

    // A frame draws between the requests.
    EXPECT_EQ(app->Render(0.0f), 1);
    // Carrying out three requests has not counted as a frame; only the Render call has.
    EXPECT_EQ(app->GetFrameCount(), 1);
}

TEST_F(GameApp, SecondStartBringsTheRunningOneToTheFrontAndEnds) {
    CInstanceLock running;
    // Holds the lock on the same user folder that the new application will try, which makes this
    // test the running game.
    ASSERT_TRUE(running.Acquire(g_userDataDir));
    std::atomic<bool> stop{false};
    std::atomic<int> asked{0};
    // The request has to be answered while this thread is inside Init, so the polling runs on a
    // thread of its own.
    std::thread answer([&] {
        while (!stop) {
            running.Poll([&](int) {
                ++asked;
                return true;
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    kvrcore::CDebugCapture log;
    auto* app = new CGameApp();
    EXPECT_EQ(app->Init(L"game.ini"), 0);
    // Stopped and joined before the checks, since the thread uses locals of this test and
    // destroying a thread that is still joinable ends the process.
    stop = true;
    answer.join();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(log.Has(L"The running game is brought to the front."));
    // The handover comes before the window is made, so the second start never shows one.
    EXPECT_FALSE(log.Has(L"Init window [OK]."));
    EXPECT_TRUE(app->HandedOver()); // the program then ends with 0: not a failure
}

// Both release paths, in either order and twice, leave nothing behind (the sanitizers check the rest).
TEST_F(GameApp, ReleasePathsAreSafeInAnyOrderAndTwice) {
    for (int order = 0; order < 2; ++order) {
        kvrcore::CDebugCapture log;
        CGameApp* app = Start();
        if (order == 0) {
            // The window destroyed from outside first.
            app->GetCore()->GetWindow()->DestroyWnd();
            EXPECT_TRUE(log.Has(L"Release No Window Beg."));
            EXPECT_TRUE(log.Has(L"FileSystem Release OK."));
            EXPECT_EQ(g_loadProgress, nullptr);
            app->ReleaseGame();
            app->Release();
            app->Release();
        } else {
            app->ReleaseGame();
            app->Release();
            app->ReleaseNoWindow(); // nothing left: stops at once
            app->Release();
            EXPECT_TRUE(log.Has(L"GameCore Release OK."));
        }
        delete app;
        EXPECT_EQ(g_gameApp, nullptr);
        EXPECT_EQ(g_wideBars, nullptr);
        EXPECT_EQ(g_loadProgress, nullptr);
        // The release has emptied the file system and Start has cleared the flag, so the next
        // round needs its files and globals again.
        SetUp();
    }
}

// The whole program built and torn down twice in one process: every object the context owns is gone after
// each run (the sanitizer run checks that nothing leaks), and the second run starts like the first.
TEST_F(GameApp, WholeProgramBuildsAndTearsDownTwice) {
    for (int run = 0; run < 2; ++run) {
        // Owned by the test, so that a failed ASSERT still deletes the application before TearDown
        // looks at g_gameApp.
        std::unique_ptr<CGameApp> app(Start());
        ASSERT_NE(g_camera, nullptr) << run;
        ASSERT_NE(g_mouseCursor, nullptr) << run;
        ASSERT_NE(g_profileManager, nullptr) << run;
        ASSERT_NE(g_loadProgress, nullptr) << run;
        EXPECT_EQ(g_gameCore, app->GetCore()) << run;
        if (run == 0) app->ReleaseGame(); // the second run leaves the game's release to the application
        app->Release();
        app.reset();
        EXPECT_EQ(g_gameApp, nullptr) << run;
        // Gathered only after the application is deleted; taken earlier, the pointers could still
        // be set.
        const void* const left[] = {g_camera.get(),         g_gameLight.get(),    g_mouseCursor.get(),
                                    g_profileManager.get(), g_loadProgress.get(), g_wideBars.get(),
                                    g_gameCore,             g_renderSystem};
        for (const void* p : left) EXPECT_EQ(p, nullptr) << run;
        SetUp();
    }
}

} // namespace


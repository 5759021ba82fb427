#pragma once
// What the puzzle scenes' whole-program runs share: the program's logic and game panel (doubles for the other
// interface objects) started at the first episode, the frame loop driven at a fixed step, console lines typed
// as the player types them, scene jumps by console key, mouse clicks at window points, and a count of the
// frames in which the panel's skip period starts over.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "Game.h"
#include "GameApp.h"
#include "GameFactory.h"
#include "KVRCore/InputSystem.h"
#include "KVRCore/Text.h"
#include "KVRCore/WindowSystem.h"
#include "KVRGame/GUIEditBox.h"
#include "KVRGame/GameCore.h"
#include "Levels/BaseLevel.h"
#include "Logic/BaseEpisod.h"
#include "Logic/Logic.h"
#include "SampleRun.h"
#include "unit/Shell/ShellDoubles.h"

namespace runtest {

// The program's logic and game panel; doubles for the other interface objects. The main menu starts the game
// once, at the first episode.
class CPuzzleFactory : public CShellFactory {
public:
    CShellLogic* CreateLogic(kvrgame::CGameCore* core) override { return program.CreateLogic(core); }
    CShellMenu* CreateMenu(EShellMenu which, kvrgame::CGameCore* core) override {
        if (which == MENU_GAME_PANEL) return program.CreateMenu(which, core);
        if (which != MENU_MAIN) return doubles.CreateMenu(which, core);
        auto* main = new shelltest::CFakeMainMenu();
        main->backgroundResult = 0;
        main->onUpdate = [this] {
            if (entered) return;
            entered = true;
            g_profile.playMode = 1;
            g_profile.resumeStep = L"Step_002";
            g_nextScreen = SCREEN_GAME;
        };
        return main;
    }
    bool entered = false;

private:
    CGameFactory program;
    shelltest::CFakeFactory doubles;
};

class CPuzzleRun : public CSampleRun {
protected:
    static constexpr int DIK_RETURN = 0x1C;
    static constexpr int DIK_F1 = 0x3B;
    // The panel's skip button, in the window.
    static constexpr int kSkipX = 966, kSkipY = 726;

    explicit CPuzzleRun(float frameStep = 1.0f / 30.0f) : step(frameStep) {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(CSampleRun::SetUp());
        WritePlayer(Anna());
        CGame::SetFactory(&factory);
        ASSERT_NO_FATAL_FAILURE(Start(app));
        app->SetFrameClock([t = 0.0, s = static_cast<double>(step)]() mutable { return t += s; });
        ASSERT_TRUE(g_config.IsCheatOn());
        input = app->GetCore()->GetInput();
        ASSERT_EQ(app->GetGame()->Start(), 1);
        // The start-up logos run on the clock (clicks shorten them); then the main menu starts the game at the
        // first episode.
        const auto begin = std::chrono::steady_clock::now();
        for (int i = 0; !Episode() && std::chrono::steady_clock::now() - begin < std::chrono::seconds(120); ++i) {
            if (g_screen == SCREEN_LOADING && i % 4 < 2) input->InjectMouseButton(0, i % 4 == 0, 10, 10);
            Frame();
        }
        ASSERT_TRUE(RunUntil([&] { return Episode() != nullptr; }, 2000)) << "the first episode runs";
        // The loop above may stop between a press and its release: a button left down makes the next press
        // no press at all.
        input->InjectMouseButton(0, false, 10, 10);
        Frame();
    }
    void TearDown() override {
        if (app) {
            app->ReleaseGame();
            app->Release();
            app.reset();
        }
        CSampleRun::TearDown();
    }

    // One frame of the loop at the fixed step. The window's events are taken first, as the program's own loop
    // does: otherwise a focus event of the window queued since the start is only taken while the next scene
    // loads (the load takes the window's events), and its clearing of the input state then drops the click
    // that a test has just given.
    void Frame() {
        app->GetCore()->GetWindow()->PeekMessageWindow();
        input->Update();
        const float before = g_profile.skipTimer;
        app->Update(step);
        app->Render(step);
        restarts += g_profile.skipTimer < before ? 1 : 0;
    }
    bool RunUntil(const std::function<bool()>& done, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    void Frames(float seconds) {
        for (float t = 0.0f; t < seconds; t += step) Frame();
    }
    // Counts the frames in which the skip period starts over (the win lists' Stop x MiniGame, the skip button).
    int SkipRestarts(float seconds) {
        restarts = 0;
        Frames(seconds);
        return restarts;
    }
    // The running episode while it shows a scene.
    static CBaseEpisod* Episode() {
        auto* logic = dynamic_cast<CLogic*>(g_logic.get());
        if (!logic || logic->mode != LOGIC_MODE_EPISODE || !logic->episode) return nullptr;
        return logic->episode->GetState() == 1 ? logic->episode : nullptr;
    }
    static std::wstring SceneName() {
        CBaseEpisod* e = Episode();
        return e && e->currentBack ? e->currentBack->GetName() : L"";
    }
    bool BackInFirstScene() {
        return RunUntil([] { return SceneName() == L"Back_S1.xml"; }, 500);
    }
    // The puzzle hall, where the puzzles of its way board lead back.
    bool BackInHall() {
        return RunUntil([] { return SceneName() == L"Back_S2.xml"; }, 500);
    }
    // A console line, typed as the player types it.
    void Type(const std::string& line) {
        auto* logic = dynamic_cast<CLogic*>(g_logic.get());
        input->InjectKey(DIK_F1, true);
        input->InjectKey(DIK_F1, false);
        Frame();
        Frame();
        input->InjectText(kvrcore::Utf8ToWide(line));
        Frame();
        Frame();
        input->InjectKey(DIK_RETURN, true);
        input->InjectKey(DIK_RETURN, false);
        Frame();
        if (logic->editBox && logic->editBox->GetVisible()) {
            input->InjectKey(DIK_F1, true);
            input->InjectKey(DIK_F1, false);
            Frame();
        }
    }
    // Enters a scene by its console key and waits until it is on screen.
    template <class T> T* Enter(const std::string& key) {
        Type(key);
        T* scene = nullptr;
        RunUntil(
            [&] {
                CBaseEpisod* e = Episode();
                scene = e ? dynamic_cast<T*>(e->currentBack) : nullptr;
                return scene != nullptr;
            },
            500);
        Frames(0.2f);
        return scene;
    }
    // A left click at a window point: the cursor moves there in one frame, presses in the next and releases
    // in the third.
    void Click(float x, float y) {
        const int px = static_cast<int>(std::lround(x)), py = static_cast<int>(std::lround(y));
        input->InjectMouseMove(px, py);
        Frame();
        input->InjectMouseButton(0, true, px, py);
        Frame();
        input->InjectMouseButton(0, false, px, py);
        Frame();
    }
    void Move(float x, float y) {
        input->InjectMouseMove(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
        Frame();
    }
    // Waits for the skip button's period, then clicks the panel's skip button; the restarts of the period are
    // counted from the click on (the click's own and those of the win list).
    void SkipAfterRecharge() {
        Frames(3.5f);
        EXPECT_GT(g_profile.skipTimer, 3.0f);
        restarts = 0;
        input->InjectMouseMove(kSkipX, kSkipY);
        input->InjectMouseButton(0, true, kSkipX, kSkipY);
        Frame();
        input->InjectMouseButton(0, false, kSkipX, kSkipY);
        Frame();
    }
    // Sets the skip period as run out and lets the panel take it back, so that the next restart is clear.
    void ArmSkipCount() {
        g_profile.skipTimer = 1000.0f;
        Frame();
        restarts = 0;
    }

    const float step;
    CPuzzleFactory factory;
    std::unique_ptr<CGameApp> app;
    kvrcore::CInputSystem* input = nullptr;
    // Frames in which the skip period started over, since the test last set it to 0.
    int restarts = 0;
};

} // namespace runtest

#pragma once
// A scripted player on the running program: the program's logic, panel, hint boxes and other interface
// objects, with a main menu double that enters the game; a script of steps runs from the logic's frame hook,
// one step at a time, each acting or waiting (up to a frame limit) for a condition. Mouse and keys go in
// through the engine's input injection only, and the frames advance by a fixed step clock.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Game.h"
#include "GameFactory.h"
#include "KVRCore/InputSystem.h"
#include "KVRCore/Text.h"
#include "KVRCore/WindowSystem.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/GameSoundSystem.h"
#include "KVRGame/GUIEditBox.h"
#include "Levels/BaseLevel.h"
#include "Logic/BaseEpisod.h"
#include "Logic/Logic.h"
#include "SampleRun.h"
#include "unit/Shell/ShellDoubles.h"

namespace runtest {

// A main menu whose frames call a hook (the game is entered from there).
class CScriptMainMenu : public shelltest::CFakeMainMenu {
public:
    std::function<void()> onEnter;
    CScriptMainMenu() {
        backgroundResult = 0; // the passage is over at once
        onUpdate = [this] {
            if (onEnter) onEnter();
        };
    }
};

// The program's logic with a hook before every update.
class CScriptLogic : public CLogic {
public:
    std::function<void(CLogic&)> onUpdate;
    int Update(float dt, kvrgame::CMouseCursor* cursor) override {
        if (onUpdate) onUpdate(*this);
        return CLogic::Update(dt, cursor);
    }
};

class CScriptFactory : public CShellFactory {
public:
    std::function<void()> onMainMenu;
    std::function<void(CLogic&)> onLogicUpdate;
    CShellLogic* CreateLogic(kvrgame::CGameCore*) override {
        auto* logic = new CScriptLogic();
        logic->onUpdate = [this](CLogic& l) {
            if (onLogicUpdate) onLogicUpdate(l);
        };
        return logic;
    }
    CShellMenu* CreateMenu(EShellMenu which, kvrgame::CGameCore* core) override {
        if (which != MENU_MAIN) return program.CreateMenu(which, core);
        auto* main = new CScriptMainMenu();
        main->onEnter = [this] {
            if (onMainMenu) onMainMenu();
        };
        return main;
    }

private:
    CGameFactory program;
};

// The steps of a run. A step's function answers true when it is done; it is called once per frame until
// then, and the run stops (reporting the step) when it takes more than its frame limit.
class CScript {
public:
    struct SStep {
        std::string what;
        std::function<bool()> done;
        int limit;
    };
    // A step that acts in this frame.
    CScript& Do(std::string what, std::function<void()> act) {
        steps.push_back({std::move(what), [act] { act(); return true; }, 1});
        return *this;
    }
    // A step that waits for a condition.
    CScript& Until(std::string what, std::function<bool()> cond, int limit = 400) {
        steps.push_back({std::move(what), std::move(cond), limit});
        return *this;
    }
    // A step that lets n frames pass.
    CScript& Wait(int n) {
        auto left = std::make_shared<int>(n);
        steps.push_back({"wait", [left] { return (*left)-- <= 0; }, n + 2});
        return *this;
    }
    // One frame of the script; false once it is over (done or stuck).
    bool Frame() {
        while (!steps.empty()) {
            SStep& s = steps.front();
            if (!s.done()) {
                if (++frames > s.limit) {
                    stuck = s.what;
                    steps.clear();
                    return false;
                }
                return true;
            }
            frames = 0;
            steps.pop_front();
            return true;
        }
        return false;
    }
    bool Finished() const { return steps.empty(); }
    std::string stuck;

private:
    std::deque<SStep> steps;
    int frames = 0;
};

constexpr int kDikEscape = 0x01;
constexpr int kDikReturn = 0x1C;
constexpr int kDikF1 = 0x3B;

// The whole program driven by a script: start it, enter the game at a step, and run until the script ends.
class CScriptedRun : public CSampleRun {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(CSampleRun::SetUp());
        CPlayerProfile anna = Anna();
        anna.playMode = 1;
        WritePlayer(anna);
    }
    void TearDown() override {
        Stop();
        CSampleRun::TearDown();
    }

    // Starts the program; the first visit of the main menu enters the game (at resumeStep when given, for a
    // new start), the next one closes the window.
    void Launch(const wchar_t* resumeStep) {
        CGame::SetFactory(&factory);
        ASSERT_NO_FATAL_FAILURE(Start(app));
        input = app->GetCore()->GetInput();
        window = app->GetCore()->GetWindow();
        // A fixed frame step of 1/50 s.
        app->SetFrameClock([t = 0.0]() mutable { return t += 0.02; });
        entered = false;
        script.stuck.clear();
        const std::wstring step = resumeStep ? resumeStep : L"";
        factory.onMainMenu = [this, step] {
            if (entered) return window->PostClose();
            entered = true;
            if (!step.empty()) {
                g_profile.resumeStep = step;
                g_profile.logicSave = SLogicSaveInfo();
            }
            g_nextScreen = SCREEN_GAME;
        };
        factory.onLogicUpdate = [this](CLogic& l) {
            logic = &l;
            if (++guard == kFrameGuard) window->PostClose();
            if (!script.Frame()) window->PostClose();
        };
    }
    // Launch with frames of 1/30 s.
    void LaunchAt30(const wchar_t* resumeStep) {
        Launch(resumeStep);
        if (app) app->SetFrameClock([t = 0.0]() mutable { return t += 1.0 / 30.0; });
    }
    // Runs the program until the script ends, then closes it as a player would (the progress is saved).
    void Run() {
        guard = 0;
        app->Run();
        EXPECT_EQ(script.stuck, "") << "the run stopped at this step";
        EXPECT_TRUE(script.Finished());
    }
    void Stop() {
        if (!app) return;
        app->ReleaseGame();
        app->Release();
        app.reset();
        logic = nullptr;
        kvrfile::CFileSystem::Instance().Release();
        g_config.Clear();
        g_profile = CPlayerProfile();
        CGame::SetFactory(nullptr);
    }

    // ---- what the steps ask
    CBaseEpisod* Episode() const { return logic && logic->mode == LOGIC_MODE_EPISODE ? logic->episode : nullptr; }
    // The scene on screen, playable, or null.
    CBaseLevel* Scene(const wchar_t* name) const {
        CBaseEpisod* e = Episode();
        if (!e || e->GetState() != CBaseEpisod::STATE_SCENE || !e->currentBack) return nullptr;
        return e->currentBack->GetName() == name ? e->currentBack : nullptr;
    }
    bool Sounding(const wchar_t* name) const {
        kvrgame::CGameSoundSystem* sound = app->GetCore()->GetSound();
        return sound && sound->GetSoundState(name) == kvrgame::SOUND_PLAYING;
    }

    // ---- steps made of input
    // The console line: F1, the text, Enter.
    void Type(const std::wstring& line) {
        script.Do("F1", [this] {
            if (!logic->editBox || !logic->editBox->GetVisible()) Key(input, kDikF1);
        });
        script.Wait(2);
        script.Do("type " + kvrcore::WideToUtf8(line), [this, line] { input->InjectText(line); });
        script.Wait(2);
        script.Do("Enter", [this] { Key(input, kDikReturn); });
        script.Wait(2);
        // The console stays open after a line: F1 closes it (Esc would too, but the scene is to see Esc).
        script.Do("F1 again", [this] {
            if (logic->editBox && logic->editBox->GetVisible()) Key(input, kDikF1);
        });
        script.Until("the console closed", [this] { return !logic->editBox || !logic->editBox->GetVisible(); }, 10);
    }
    // The cursor goes to a design point, rests there a few frames, and clicks.
    void ClickAt(const std::string& what, int x, int y) {
        script.Do("move to " + what, [this, x, y] { input->InjectMouseMove(x, y); });
        script.Wait(3);
        script.Do("click " + what, [this, x, y] {
            input->InjectMouseButton(0, true, x, y);
            input->InjectMouseButton(0, false, x, y);
        });
    }
    // As ClickAt, with the button pressed in one frame and released in the next (as a hand does).
    void PressAt(const std::string& what, int x, int y) {
        script.Do("move to " + what, [this, x, y] { input->InjectMouseMove(x, y); });
        script.Wait(2);
        script.Do("press " + what, [this, x, y] { input->InjectMouseButton(0, true, x, y); });
        script.Do("release " + what, [this, x, y] { input->InjectMouseButton(0, false, x, y); });
    }
    void PressKey(const std::string& what, int dik) {
        script.Do(what, [this, dik] { Key(input, dik); });
    }
    static void Key(kvrcore::CInputSystem* in, int dik) {
        in->InjectKey(dik, true);
        in->InjectKey(dik, false);
    }

    static constexpr int kFrameGuard = 30000;
    CScriptFactory factory;
    std::unique_ptr<CGameApp> app;
    CLogic* logic = nullptr;
    kvrcore::CInputSystem* input = nullptr;
    kvrcore::CWindowSystem* window = nullptr;
    CScript script;
    bool entered = false;
    int guard = 0;
};

} // namespace runtest

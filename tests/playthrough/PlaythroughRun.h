// The playthrough fixture: the program's own start-up, menus and frame loop on the sample data, headless,
// driven by SDL input events only with a fixed frame time. State is only read, to check checkpoints.
#pragma once

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Game.h"
#include "GameApp.h"
#include "Interface/ExtrasMenu.h"
#include "Interface/PlayMenu.h"
#include "Interface/UserNameMenu.h"
#include "Interface/WinMenu.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/RenderSystem.h"
#include "KVRGame/GameCore.h"
#include "LoadProgress.h"
#include "Levels/BaseLevel.h"
#include "Logic/BaseEpisod.h"
#include "Logic/Logic.h"
#include "integration/ScriptedRun.h"

namespace {

void Push(SDL_Event e) {
    SDL_PushEvent(&e);
}

void Move(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    Push(e);
}

void Button(bool down, int x, int y, Uint8 which = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = which;
    e.button.x = x;
    e.button.y = y;
    Push(e);
}

void Text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
    Push(e);
}

// The window's close button: the program saves and quits.
void CloseWindow() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    Push(e);
}

// The log of a played story holds no error, and only the warnings the README explains.
[[maybe_unused]] void ExpectOnlyExplainedLog(const kvrcore::CDebugCapture& log) {
    static const wchar_t* const kExplained[] = {
        L"Texture-stage state 24: value 1 is not emulated; drawn as two transformed coordinates.",
    };
    for (const kvrcore::SDebugRecord& r : log.Records()) {
        EXPECT_NE(r.mark, kvrcore::EDebugMark::Error) << kvrcore::WideToUtf8(r.text);
        if (r.mark != kvrcore::EDebugMark::Warning) continue;
        bool explained = false;
        for (const wchar_t* w : kExplained) explained = explained || r.text == w;
        EXPECT_TRUE(explained) << "a warning the README does not explain: " << kvrcore::WideToUtf8(r.text);
    }
}

constexpr double kFrame = 1.0 / 30.0;
constexpr int kFrameGuard = 200000;

// Design points (the window is 1024 x 768, so window pixels are design pixels).
struct SPoint {
    int x, y;
};
constexpr SPoint kNameOk{416, 410}, kPlay{512, 320}, kMainStory{516, 300}, kBonus{516, 350};
constexpr SPoint kNeutral{330, 470}; // an empty spot of the first scene's back wall
constexpr SPoint kWords{590, 600};   // the dialog's text
constexpr SPoint kKey{145, 575}, kCoins{330, 615}, kCandle{495, 470}, kVaseTop{640, 405}, kVaseBottom{640, 455};
constexpr SPoint kDoor{890, 380}, kClock{480, 100}, kBooksTile{346, 314}, kFirstSlot{230, 702};
constexpr SPoint kLr1Back{120, 600}, kFrameClose{976, 36}, kWinOk{516, 400}, kItemOk{512, 418};
constexpr SPoint kBonusCoins{230, 615}, kBonusCandle{715, 470};
constexpr SPoint kExtras{512, 420}, kExtrasClose{847, 120};
constexpr SPoint kHatch{780, 600}, kStone{210, 145}, kCellarEmpty{512, 90}, kMatches{750, 550};
constexpr SPoint kCellarCandle{315, 240}, kHintButton{966, 726};

class Playthrough : public runtest::CSampleRun {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(CSampleRun::SetUp());
        CGame::SetFactory(nullptr); // the program's own objects throughout
    }
    void TearDown() override {
        Stop();
        CSampleRun::TearDown();
    }

    // Starts the program and runs its frame loop until the window closes; the script runs between frames.
    void Play() {
        ASSERT_NO_FATAL_FAILURE(Start(app));
        // The logos and the loading bar advance by the frame step too, not by the wall clock: a loading step
        // or a frame counts as one step of the fixed frame time.
        if (g_loadProgress) g_loadProgress->SetClock([t = 0.0]() mutable { return t += kFrame; });
        render = app->GetCore()->GetRender();
        frames = 0;
        stuckScreen = -1;
        app->SetFrameClock([this, t = 0.0]() mutable {
            if (++frames == kFrameGuard || !script.Frame()) {
                if (stuckScreen < 0) stuckScreen = g_screen;
                CloseWindow();
            }
            return t += kFrame;
        });
        app->Run();
        Stop();
        EXPECT_EQ(script.stuck, "") << "the run stopped at this step, on screen " << stuckScreen;
        EXPECT_TRUE(script.Finished());
    }
    void Stop() {
        if (!app) return;
        app->ReleaseGame();
        app->Release();
        app.reset();
        render = nullptr;
        kvrfile::CFileSystem::Instance().Release();
        g_config.Clear();
        g_profile = CPlayerProfile();
    }

    // ---- what the steps read
    static CLogic* Logic() { return dynamic_cast<CLogic*>(g_logic.get()); }
    static CBaseLevel* Scene(const wchar_t* name) {
        CLogic* l = Logic();
        CBaseEpisod* e = l && l->mode == LOGIC_MODE_EPISODE ? l->episode : nullptr;
        if (!e || e->GetState() != CBaseEpisod::STATE_SCENE || !e->currentBack) return nullptr;
        return e->currentBack->GetName() == name ? e->currentBack : nullptr;
    }
    static bool InMode(int mode) {
        CLogic* l = Logic();
        return g_screen == SCREEN_GAME && l && l->mode == mode;
    }
    static bool Done(const wchar_t* list, const wchar_t* item) { return g_logicSave.GetListItemState(list, item) == 3; }
    static bool MenuIdle(CDialogMenu* m) { return m && m->GetVisible() && m->GetState() == MENU_STATE_IDLE; }

    // ---- steps made of input
    void ClickAt(const std::string& what, SPoint p) {
        script.Do("move to " + what, [p] { Move(p.x, p.y); });
        script.Wait(3);
        script.Do("press on " + what, [p] { Button(true, p.x, p.y); });
        script.Wait(1);
        script.Do("release on " + what, [p] { Button(false, p.x, p.y); });
        script.Wait(2);
    }
    void Shot(const std::string& name) {
        script.Do("screenshot " + name, [this, name] {
            shotsSaved += render->SaveScreenshot(std::string(KVR_BINARY_DIR) + "/playthrough_" + name + ".png") >= 0;
        });
    }
    // From the main menu: Play, then the play menu's button.
    void EnterFromMainMenu(SPoint choice) {
        // The start-up logos and the menu's passage take a few hundred frames.
        script.Until("the main menu", [] { return g_screen == SCREEN_MAIN_MENU; }, 40000);
        script.Wait(15);
        ClickAt("Play", kPlay);
        script.Until("the play menu", [] { return MenuIdle(GetPlayMenu()); }, 300);
        ClickAt("the play menu's choice", choice);
    }
    // A first start: the player's name, the main story, the intro (a screenshot "intro" when shotName is
    // given), skipped by a click, then the keeper's two pages of words in the first scene.
    void NewPlayerToTheFirstScene(const char* name, const char* shotName) {
        script.Until("the first-name screen", [] {
            return g_screen == SCREEN_NAME_FIRST && MenuIdle(GetUserNameMenu());
        }, 40000);
        script.Do("type the name", [name] { Text(name); });
        script.Wait(3);
        ClickAt("OK", kNameOk);
        EnterFromMainMenu(kMainStory);
        script.Until("the intro", [] { return InMode(LOGIC_MODE_ROLIK); }, 600);
        script.Wait(60);
        if (shotName) Shot(shotName);
        ClickAt("the intro's screen (skip)", kNeutral);
        WaitScene(L"Back_S1.xml");
        // The keeper's words over the darkened room, two pages; then the camera looks at the clock and back.
        script.Wait(60);
        ClickAt("the words", kWords);
        script.Wait(30);
        ClickAt("the words' second page", kWords);
        script.Wait(150);
    }
    // The key from the panel onto the door; the doorway then leads to the lighthouse room.
    void KeyThroughTheDoor() {
        ClickAt("the key's slot", kFirstSlot);
        ClickAt("the door", kDoor);
        script.Until("the key used", [] { return Done(L"push", L"Key"); }, 120);
        script.Wait(60);
        ClickAt("the doorway", kDoor);
        WaitScene(L"Back_LR1.xml");
    }
    // The cellar's tutorial bubbles: the stone, the red remark (a click ends it), the matches onto the candle,
    // and the hint button it then points at.
    void CellarBubbles() {
        ClickAt("the grey stone", kStone);
        script.Wait(60);
        ClickAt("the red remark (ends it)", kCellarEmpty);
        script.Wait(40);
        ClickAt("the matches", kMatches);
        script.Wait(20);
        ClickAt("the candle", kCellarCandle);
        script.Until("the candle lit", [] { return Done(L"spush", L"H1Spichki"); }, 120);
        script.Wait(40);
        ClickAt("the hint button", kHintButton);
        script.Wait(60);
    }
    // The first scene's key found (its item window closed by OK), then through the door.
    void KeyFoundAndThroughTheDoor() {
        ClickAt("the key", kKey);
        script.Until("the key in the inventory", [] { return g_profile.FindCounter(L"Key") > 0; }, 120);
        script.Wait(60);
        ClickAt("the item window's OK", kItemOk);
        script.Wait(90);
        KeyThroughTheDoor();
    }
    // From the main menu: the extras open on the guide; the pages within its reach are noted, and it closes.
    void LookAtTheGuide(int& pages) {
        script.Until("the main menu", [] { return g_screen == SCREEN_MAIN_MENU; }, 40000);
        script.Wait(100); // the menu's buttons slide in during its first 3 s
        ClickAt("Extras", kExtras);
        script.Until("the extras", [] { return MenuIdle(GetExtrasMenu()); }, 300);
        script.Do("note the guide's pages", [&pages] { pages = GetExtrasMenu()->GetPageCount(); });
        ClickAt("the extras' close button", kExtrasClose);
        script.Until("the extras closed", [] { return !GetExtrasMenu()->GetVisible(); }, 300);
    }
    void WaitScene(const wchar_t* name, int limit = 1500) {
        script.Until("scene " + kvrcore::WideToUtf8(name), [name] { return Scene(name) != nullptr; }, limit);
        script.Wait(20);
    }

    std::unique_ptr<CGameApp> app;
    kvrcore::CRenderSystem* render = nullptr;
    runtest::CScript script;
    int frames = 0;
    int stuckScreen = -1;
    int shotsSaved = 0;
};

} // namespace

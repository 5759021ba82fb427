// The story on the sample data, headless: the real frame loop with the program's logic and the shell's doubles
// for the interface objects. The main menu double enters the game four times; the story walks its skeleton,
// and the console (F1, typed text, Enter) moves it.
#include <gtest/gtest.h>

#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "GameFactory.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/Text.h"
#include "KVRCore/InputSystem.h"
#include "KVRCore/WindowSystem.h"
#include "KVRGame/GameCore.h"
#include "Logic/Logic.h"
#include "SampleRun.h"
#include "unit/Shell/ShellDoubles.h"

namespace {

// A main menu whose background update (run by the logic during its fades too) calls a hook.
class CStoryMainMenu : public shelltest::CFakeMainMenu {
public:
    std::function<void()> onBackground;
    int UpdateBackground(float dt, kvrgame::CMouseCursor* cursor) override {
        if (onBackground) onBackground();
        return CFakeMainMenu::UpdateBackground(dt, cursor);
    }
};

// The program's logic; doubles for every interface object.
class CStoryFactory : public CShellFactory {
public:
    std::function<void(CStoryMainMenu*)> onMain;
    CShellLogic* CreateLogic(kvrgame::CGameCore* core) override { return program.CreateLogic(core); }
    CShellMenu* CreateMenu(EShellMenu which, kvrgame::CGameCore* core) override {
        if (which != MENU_MAIN) return doubles.CreateMenu(which, core);
        auto* main = new CStoryMainMenu();
        main->backgroundResult = 0; // the passage is over at once
        if (onMain) onMain(main);
        return main;
    }

private:
    CGameFactory program;
    shelltest::CFakeFactory doubles;
};

class StoryRun : public runtest::CSampleRun {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(CSampleRun::SetUp());
        CPlayerProfile anna = Anna();
        anna.playMode = 1;
        WritePlayer(anna);
    }
};

// A key pressed and released within one frame, by its DirectInput scan code.
void Key(kvrcore::CInputSystem* input, int dik) {
    input->InjectKey(dik, true);
    input->InjectKey(dik, false);
}

constexpr int DIK_RETURN = 0x1C;
constexpr int DIK_F1 = 0x3B;
// Frames after which a stuck run is closed (the whole run takes a few hundred).
constexpr int kFrameGuard = 20000;

TEST_F(StoryRun, TheSkeletonIsWalkedAndTheConsoleMovesIt) {
    CStoryFactory factory;
    CGame::SetFactory(&factory);
    kvrcore::CDebugCapture log;
    std::unique_ptr<CGameApp> app;
    ASSERT_NO_FATAL_FAILURE(Start(app));
    ASSERT_TRUE(g_config.IsCheatOn());
    kvrcore::CWindowSystem* window = app->GetCore()->GetWindow();
    kvrcore::CInputSystem* input = app->GetCore()->GetInput();

    // Each visit of the main menu starts the next phase: the profile as a menu would set it and the console
    // line typed during the game-start fade.
    struct SPhase {
        int playMode;
        const wchar_t* resumeStep;
        const char* command;
    };
    const SPhase phases[] = {{-1, nullptr, nullptr},
                             {1, nullptr, "episod Episod_Bonus"},
                             {1, L"Step_004", "prew"},
                             {1, L"Step_003", "beg"}};
    int phase = -1;
    int guardFrames = 0;
    int fadeFrames = 0;
    std::vector<size_t> phaseStart;
    std::vector<int> fadeFramesSeen;
    CPlayerProfile afterFirst;
    factory.onMain = [&](CStoryMainMenu* main) {
        main->onUpdate = [&] {
            if (++guardFrames == kFrameGuard) window->PostClose();
            if (phase == static_cast<int>(std::size(phases))) return; // closing
            if (phase >= 0) fadeFramesSeen.push_back(fadeFrames);
            if (phase == 0) afterFirst = SavedProfile(L"Anna");
            if (++phase == static_cast<int>(std::size(phases))) {
                phaseStart.push_back(log.Records().size());
                window->PostClose();
                return;
            }
            const SPhase& p = phases[phase];
            if (p.playMode >= 0) g_profile.playMode = p.playMode;
            if (p.resumeStep) g_profile.resumeStep = p.resumeStep;
            g_profile.ghostCount = 3;
            phaseStart.push_back(log.Records().size());
            fadeFrames = 0;
            g_nextScreen = SCREEN_GAME;
        };
        main->onBackground = [&] {
            if (++guardFrames == kFrameGuard) window->PostClose();
            if (g_screen != SCREEN_GAME) return;
            ++fadeFrames;
            const char* command = phases[phase].command;
            if (!command) return;
            if (fadeFrames == 1) Key(input, DIK_F1);
            if (fadeFrames == 3) input->InjectText(kvrcore::Utf8ToWide(command));
            if (fadeFrames == 5) Key(input, DIK_RETURN);
        };
    };
    app->Run();
    app->ReleaseGame();
    app->Release();
    app.reset();

    ASSERT_EQ(phaseStart.size(), std::size(phases) + 1);
    auto errors = [&](size_t i) {
        std::vector<std::wstring> out;
        for (size_t r = phaseStart[i]; r < phaseStart[i + 1]; ++r)
            if (log.Records()[r].mark == kvrcore::EDebugMark::Error) out.push_back(log.Records()[r].text);
        return out;
    };
    const std::vector<std::wstring> episod01 = {
        L"CBaseEpisod::Init is not built yet.",  L"Init Episod Episod_01", L"Init episod Name = %",
        L"CBaseEpisod::Start is not built yet.", L"Start Episod",          L"Start episod Episod_01",
        L"Start mini game MG_Sample"};
    const std::vector<std::wstring> bonus = {
        L"CBaseEpisod::Init is not built yet.",  L"Init Episod Episod_Bonus", L"Init episod Name = %",
        L"CBaseEpisod::Start is not built yet.", L"Start Episod",             L"Start episod Episod_Bonus"};
    // The skeleton after the one-second fade: the first episode (its class not built yet), the mini-game step
    // without its frame, the cut-scenes over at once (no overlay here); the final cut-scene ends the main story
    // and the main menu follows.
    EXPECT_EQ(errors(0), episod01);
    EXPECT_GE(fadeFramesSeen[0], 20) << "the fade lasts a second of frames of at most 0.05 s";
    EXPECT_TRUE(afterFirst.resumeStep.empty());
    EXPECT_EQ(afterFirst.playMode, 0) << "the final cut-scene reset the profile for a new game, written at the end";
    EXPECT_EQ(afterFirst.bonusUnlocked, 1);
    EXPECT_EQ(afterFirst.seenCutScenes, (std::vector<std::wstring>{L"rolik_01_01.xml", L"rolik_03_03.xml"}));
    // "episod Episod_Bonus" jumps to the bonus chapter before the fade ends.
    // Leaving Episod_01 ends its step on its levels Back_S1 and Back_FX1, which log nothing.
    EXPECT_EQ(errors(1), bonus);
    EXPECT_LT(fadeFramesSeen[1], 20);
    // "prew" from the mini-game step goes back before the first episode; "beg" from its CalculateEpisod step
    // restarts it from its InitEpisod step.
    EXPECT_EQ(errors(2), episod01);
    EXPECT_EQ(errors(3), episod01);
    EXPECT_TRUE(log.Has(L"Start game [OK]."));
    EXPECT_TRUE(SavedProfile(L"Anna").resumeStep.empty());
}

} // namespace

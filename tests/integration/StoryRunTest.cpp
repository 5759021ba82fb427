// The story on the sample data, headless: the real frame loop with the program's logic and the shell's doubles
// for the interface objects. The main menu double enters the game four times; the story walks its skeleton,
// the console (F1, typed text, Enter) moves it, and inside the episodes the console's scene lists play the
// music and the bell and end the first episode.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "Game.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/Text.h"
#include "KVRCore/InputSystem.h"
#include "KVRCore/WindowSystem.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/GameSoundSystem.h"
#include "KVRGame/GUIEditBox.h"
#include "Logic/BaseEpisod.h"
#include "Logic/Logic.h"
#include "MiniGame/BaseMiniGame.h"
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

// The program's logic with a hook before every update.
class CHookedLogic : public CLogic {
public:
    std::function<void(CLogic&)> onUpdate;
    int Update(float dt, kvrgame::CMouseCursor* cursor) override {
        if (onUpdate) onUpdate(*this);
        return CLogic::Update(dt, cursor);
    }
};

// The program's logic (hooked); doubles for every interface object.
class CStoryFactory : public CShellFactory {
public:
    std::function<void(CStoryMainMenu*)> onMain;
    std::function<void(CLogic&)> onLogicUpdate;
    CShellLogic* CreateLogic(kvrgame::CGameCore*) override {
        auto* logic = new CHookedLogic();
        logic->onUpdate = [this](CLogic& l) {
            if (onLogicUpdate) onLogicUpdate(l);
        };
        return logic;
    }
    CShellMenu* CreateMenu(EShellMenu which, kvrgame::CGameCore* core) override {
        if (which != MENU_MAIN) return doubles.CreateMenu(which, core);
        auto* main = new CStoryMainMenu();
        main->backgroundResult = 0; // the passage is over at once
        if (onMain) onMain(main);
        return main;
    }

private:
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
    app->SetFrameClock([t = 0.0]() mutable { return t += 1.0 / 30.0; });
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
    // The episode scripted last, by its step and name (a new episode may take the old one's address).
    std::wstring scripted;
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
            scripted.clear();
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
    // Inside a running episode the console types its lines: the first episode's music, ambient loop, the bell
    // 2.5 s later, the cut-scene over the scene (the bell rings when it ends), the bell at once and the end; in
    // its second run the counted list three times first; the bonus chapter's end.
    std::deque<std::wstring> lines;
    int wait = 0, typing = 0;
    bool musicHeard = false, bellHeard = false, rainHeard = false;
    int checkMusic = 0, checkBell = 0, checkRain = 0; // frames left to listen
    int laterFrame = -1, laterRang = -1; // frames after "later" was entered; the first with the bell
    std::vector<float> countBells; // the bell's loudest output in the frames after each "count"
    int checkCount = 0;
    bool overStarted = false, overLeft = false, overRang = false;
    int overPhase = 0; // 1: typed, 2: the cut-scene took the episode, 3: back in the scene
    std::vector<std::wstring> episodesRun;
    kvrgame::CGameSoundSystem* sound = app->GetCore()->GetSound();
    auto sounding = [&](const wchar_t* name) { return sound && sound->GetSoundState(name) == kvrgame::SOUND_PLAYING; };
    // The mini-game step's frame: once it has opened, a click on its close button moves the story on.
    int frameFrames = 0;
    bool closing = false;
    std::vector<int> framesClosed; // the phase of each close
    factory.onLogicUpdate = [&](CLogic& logic) {
        if (logic.mode == LOGIC_MODE_MINIGAME && logic.miniGame) {
            ++frameFrames;
            // The close button's centre in the window (its form: X 944 W 64, Y 16 H 40).
            if (frameFrames == 40) {
                input->InjectMouseMove(976, 36);
                input->InjectMouseButton(kvrcore::MOUSE_LEFT, true, 976, 36);
            } else if (frameFrames == 42) {
                input->InjectMouseButton(kvrcore::MOUSE_LEFT, false, 976, 36);
            } else if (frameFrames > 42 && !closing && logic.miniGame->GetPhase() == 2) {
                // The click started the frame's closing fade; the step moves on when it ends.
                closing = true;
                framesClosed.push_back(phase);
            }
        } else {
            frameFrames = 0;
            closing = false;
        }
        if (checkMusic > 0 && --checkMusic >= 0)
            musicHeard = musicHeard || sounding(L"Music_Ep01_a") || sounding(L"Music_Ep01_b");
        if (checkBell > 0 && --checkBell >= 0) bellHeard = bellHeard || sounding(L"S_Ep01_bell");
        if (checkRain > 0 && --checkRain >= 0) rainHeard = rainHeard || sounding(L"AS_Ep01_rain");
        if (checkCount > 0 && --checkCount >= 0 && sound)
            countBells.back() = std::max(countBells.back(), sound->GetOutputVolume(L"S_Ep01_bell"));
        if (laterFrame >= 0 && laterRang < 0) {
            if (sounding(L"S_Ep01_bell")) laterRang = laterFrame;
            ++laterFrame;
        }
        if (overPhase == 1 && logic.episode && logic.episode->GetState() != 1) overPhase = 2;
        if (overPhase == 2 && logic.episode && logic.episode->GetState() == 1) overPhase = 3;
        if (overPhase == 3) overRang = overRang || sounding(L"S_Ep01_bell");
        overStarted = overStarted || overPhase >= 2;
        overLeft = overLeft || overPhase == 3;
        if (logic.mode != LOGIC_MODE_EPISODE || !logic.episode || logic.episode->GetState() != 1) return;
        const std::wstring key = std::to_wstring(logic.stepIndex) + L" " + logic.currentEpisodeName;
        if (key != scripted) {
            scripted = key;
            lines.clear();
            if (logic.currentEpisodeName == L"Episod_01" && episodesRun.empty())
                lines = {L"music", L"ambient", L"later", L"over", L"bell", L"end"};
            else if (logic.currentEpisodeName == L"Episod_01" && episodesRun.size() == 2)
                lines = {L"count", L"count", L"count", L"music", L"bell", L"end"};
            else if (logic.currentEpisodeName == L"Episod_01") lines = {L"music", L"bell", L"end"};
            else lines = {L"end"};
            episodesRun.push_back(logic.currentEpisodeName);
            wait = 3;
            typing = 0;
        }
        if (wait > 0 && --wait > 0) return;
        if (lines.empty()) return;
        if (typing == 0) {
            if (!logic.editBox || !logic.editBox->GetVisible()) Key(input, DIK_F1);
            typing = 1;
            wait = 2;
        } else if (typing == 1) {
            input->InjectText(lines.front());
            typing = 2;
            wait = 2;
        } else {
            Key(input, DIK_RETURN);
            if (lines.front() == L"music") checkMusic = 10;
            if (lines.front() == L"bell") checkBell = 10;
            if (lines.front() == L"ambient") checkRain = 10;
            if (lines.front() == L"count") {
                countBells.push_back(0.0f);
                checkCount = 5;
            }
            wait = 5;
            if (lines.front() == L"later") {
                laterFrame = 0;
                wait = 100; // the bell comes after 75 frames
            }
            if (lines.front() == L"over") {
                overPhase = 1;
                wait = 60; // the bell after the cut-scene rings out first
            }
            lines.pop_front();
            typing = 0;
        }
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
    auto has = [](const std::vector<std::wstring>& list, const std::wstring& text) {
        for (const auto& t : list)
            if (t == text) return true;
        return false;
    };
    // The frames the close button ended in a phase.
    auto closed = [&](int i) {
        int n = 0;
        for (int at : framesClosed) n += at == i;
        return n;
    };
    // No episode fails to start or to enter its scene.
    for (size_t i = 0; i < std::size(phases); ++i) {
        SCOPED_TRACE(i);
        for (const std::wstring& e : errors(i)) {
            EXPECT_EQ(e.find(L"Init Episod"), std::wstring::npos) << kvrcore::WideToUtf8(e);
            EXPECT_EQ(e.find(L"Start Episod"), std::wstring::npos) << kvrcore::WideToUtf8(e);
            EXPECT_EQ(e.find(L"Start level"), std::wstring::npos) << kvrcore::WideToUtf8(e);
        }
    }
    // The first visit: Episod_01 plays its music and bell and ends with "end"; the mini-game step, the
    // cut-scene skipped, the bonus chapter ended the same way; past the end the main menu.
    EXPECT_EQ(closed(0), 1);
    EXPECT_TRUE(musicHeard);
    EXPECT_TRUE(bellHeard);
    EXPECT_TRUE(rainHeard);
    EXPECT_GE(laterRang, 74) << "the bell 2.5 s after the line";
    EXPECT_LE(laterRang, 78);
    EXPECT_TRUE(overStarted) << "the cut-scene took over the episode";
    EXPECT_TRUE(overLeft);
    EXPECT_TRUE(overRang) << "its end list rang the bell";
    // "count": two soft taps (15 of 100), then the bell (50 of 100).
    ASSERT_EQ(countBells.size(), 3u);
    EXPECT_GT(countBells[0], 0.0f);
    EXPECT_NEAR(countBells[1], countBells[0], 0.01f);
    EXPECT_NEAR(countBells[0] / countBells[2], 0.3f, 0.01f);
    EXPECT_GE(fadeFramesSeen[0], 20) << "the fade lasts a second of frames of at most 0.05 s";
    EXPECT_TRUE(afterFirst.resumeStep.empty());
    EXPECT_EQ(afterFirst.playMode, 0) << "the final cut-scene reset the profile for a new game, written at the end";
    EXPECT_EQ(afterFirst.bonusUnlocked, 1);
    // The intro, the one over the scene, then the ending's three parts in a row.
    EXPECT_EQ(afterFirst.seenCutScenes,
              (std::vector<std::wstring>{L"Rolik1.xml", L"rolik_01_02.xml", L"rolik_03_01.xml", L"rolik_03_02.xml",
                                         L"rolik_03_03.xml"}));
    // "episod Episod_Bonus" jumps to the bonus chapter before the fade ends: no mini-game on the way.
    EXPECT_EQ(closed(1), 0);
    EXPECT_LT(fadeFramesSeen[1], 20);
    // "prew" from the mini-game step goes back before the first episode; "beg" from its CalculateEpisod step
    // restarts it from its InitEpisod step: the first episode runs again in both.
    EXPECT_EQ(closed(2), 1);
    EXPECT_EQ(closed(3), 1);
    for (size_t i = 0; i < std::size(phases); ++i) EXPECT_FALSE(has(errors(i), L"Start mini game MG_Sample"));
    // The final cut-scene ends the main story, so no visit goes on into the bonus chapter by itself.
    EXPECT_EQ(episodesRun, (std::vector<std::wstring>{L"Episod_01", L"Episod_Bonus", L"Episod_01", L"Episod_01"}));
    EXPECT_TRUE(log.Has(L"Start game [OK]."));
    EXPECT_TRUE(SavedProfile(L"Anna").resumeStep.empty());
}

} // namespace

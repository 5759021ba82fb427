// The sample's cut-scenes on the real frame loop, window and overlay, headless, one frame a 1/30 s: the intro
// plays with its music, subtitles and panels until a click on the skip button ends it about a second later;
// the closing cut-scene waits for a click after 18 s and unlocks the bonus chapter; the bonus chapter's end
// loops its clip until its darkening. Each run saves a frame
// (cutscene_intro.png, cutscene_final.png in the build folder).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "Cutscenes/RolikFinal.h"
#include "GameFactory.h"
#include "Interface/RolikInterfaceMenu.h"
#include "KVRCore/InputSystem.h"
#include "KVRCore/RenderSystem.h"
#include "KVRCore/WindowSystem.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/GameSoundSystem.h"
#include "KVRGame/VideoObject3D.h"
#include "KVRVideoPlayer/VideoClip.h"
#include "Logic/Logic.h"
#include "Logic/LogicGlobals.h"
#include "SampleRun.h"
#include "unit/Shell/ShellDoubles.h"

namespace {

constexpr double kFrame = 1.0 / 30.0;
constexpr int kFrameGuard = 3000;

// Hooks run after each update and draw of the logic.
struct SLogicHooks {
    std::function<void()> afterUpdate, afterRender;
};

// The program's logic with the hooks.
class CHookedLogic : public CLogic {
public:
    explicit CHookedLogic(SLogicHooks& hooks) : hooks(hooks) {}
    int Update(float dt, kvrgame::CMouseCursor* cursor) override {
        const int r = CLogic::Update(dt, cursor);
        if (hooks.afterUpdate) hooks.afterUpdate();
        return r;
    }
    int Render() override {
        const int r = CLogic::Render();
        if (hooks.afterRender) hooks.afterRender();
        return r;
    }

private:
    SLogicHooks& hooks;
};

// The program's logic and cut-scene overlay; doubles for the other interface objects. The main menu enters the
// game at its first frame and closes the window at its next.
class CCutsceneFactory : public CShellFactory {
public:
    SLogicHooks hooks;
    CHookedLogic* logic = nullptr;
    int menuVisits = 0;
    // Called at the return to the main menu, before the window closes.
    std::function<void()> onReturn;
    kvrcore::CWindowSystem* window = nullptr;
    CShellLogic* CreateLogic(kvrgame::CGameCore*) override { return logic = new CHookedLogic(hooks); }
    CShellMenu* CreateMenu(EShellMenu which, kvrgame::CGameCore* core) override {
        if (which == MENU_ROLIK_INTERFACE) return program.CreateMenu(which, core);
        if (which != MENU_MAIN) return doubles.CreateMenu(which, core);
        auto* main = new shelltest::CFakeMainMenu();
        main->backgroundResult = 0;
        main->onUpdate = [this] {
            if (++menuVisits == 1) {
                g_nextScreen = SCREEN_GAME;
                return;
            }
            if (menuVisits == 2 && onReturn) onReturn();
            if (window) window->PostClose();
        };
        return main;
    }

private:
    CGameFactory program;
    shelltest::CFakeFactory doubles;
};

class CutsceneRun : public runtest::CSampleRun {
protected:
    // Starts the program on a fixed frame clock, the sound system on the same clock.
    void StartRun(std::unique_ptr<CGameApp>& app) {
        CGame::SetFactory(&factory);
        ASSERT_NO_FATAL_FAILURE(Start(app));
        app->SetFrameClock([this]() { return clock += kFrame; });
        if (kvrgame::CGameSoundSystem* sound = app->GetCore()->GetSound())
            sound->SetClock([this]() { return clock; });
        factory.window = app->GetCore()->GetWindow();
        input = app->GetCore()->GetInput();
        render = app->GetCore()->GetRender();
    }
    // Anna resumes at a step of the story in a play mode, then the program starts.
    void StartAt(std::unique_ptr<CGameApp>& app, const wchar_t* step, int playMode) {
        CPlayerProfile anna = Anna();
        anna.resumeStep = step;
        anna.playMode = playMode;
        WritePlayer(anna);
        StartRun(app);
    }
    static void Finish(std::unique_ptr<CGameApp>& app) {
        app->Run();
        app->ReleaseGame();
        app->Release();
        app.reset();
    }
    void ClickSkip() {
        input->InjectMouseMove(939, 740);
        input->InjectMouseButton(0, true, 939, 740);
        input->InjectMouseButton(0, false, 939, 740);
    }
    // The cut-scene the logic plays now, or null.
    CBaseRolik* Playing() const {
        CLogic* logic = factory.logic;
        return logic && logic->mode == LOGIC_MODE_ROLIK ? logic->rolik : nullptr;
    }

    CCutsceneFactory factory;
    double clock = 0.0;
    kvrcore::CInputSystem* input = nullptr;
    kvrcore::CRenderSystem* render = nullptr;
};

TEST_F(CutsceneRun, IntroPlaysUntilSkippedAndIsSeen) {
    WritePlayer(Anna());
    std::unique_ptr<CGameApp> app;
    ASSERT_NO_FATAL_FAILURE(StartRun(app));
    kvrgame::CGameSoundSystem* sound = app->GetCore()->GetSound();

    int frames = 0, skipFrame = -1, endFrame = -1;
    bool musicAtTwo = false, saved = false;
    std::wstring subtitleAtTwo;
    float offset = 0.0f;
    factory.hooks.afterUpdate = [&] {
        if (++frames == kFrameGuard) factory.window->PostClose();
        CBaseRolik* rolik = Playing();
        if (skipFrame < 0 && rolik && rolik->GetName() == L"Rolik1" && rolik->GetTime() >= 2.0f) {
            musicAtTwo = sound && sound->GetSoundState(L"Rolik_01_01_music") == kvrgame::SOUND_PLAYING;
            if (CRolikInterfaceMenu* overlay = GetRolikInterfaceMenu()) {
                subtitleAtTwo = overlay->GetSubtitle() ? overlay->GetSubtitle()->GetText() : L"";
                offset = overlay->GetBarOffset();
            }
            ClickSkip();
            skipFrame = frames;
        } else if (skipFrame >= 0 && endFrame < 0 && (!rolik || rolik->GetName() != L"Rolik1")) {
            endFrame = frames;
            factory.window->PostClose();
        }
    };
    factory.hooks.afterRender = [&] {
        if (skipFrame == frames && !saved) {
            saved = render->SaveScreenshot(std::string(KVR_BINARY_DIR) + "/cutscene_intro.png") >= 0;
        }
    };
    Finish(app);

    ASSERT_GE(skipFrame, 0) << "the intro was not played";
    EXPECT_TRUE(musicAtTwo);
    EXPECT_EQ(subtitleAtTwo, L"Brindlecourt slept under the autumn rain.");
    EXPECT_EQ(offset, 32.0f);
    EXPECT_TRUE(saved);
    // The darkening of one second after the click (the click is taken one frame later).
    ASSERT_GE(endFrame, 0);
    EXPECT_GE(endFrame - skipFrame, 30);
    EXPECT_LE(endFrame - skipFrame, 34);
    const std::vector<std::wstring>& seen = g_profile.seenCutScenes;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), L"Rolik1.xml"), 1);
}

TEST_F(CutsceneRun, FinalWaitsForAClickAndUnlocksTheBonus) {
    std::unique_ptr<CGameApp> app;
    ASSERT_NO_FATAL_FAILURE(StartAt(app, L"Step_005", 1));

    int frames = 0, clickFrame = -1, endFrame = -1;
    bool ignoredEarly = false, saved = false, started = false;
    factory.hooks.afterUpdate = [&] {
        if (++frames == kFrameGuard) factory.window->PostClose();
        auto* final = dynamic_cast<CRolikFinal*>(Playing());
        if (final) started = true;
        if (final && clickFrame < 0) {
            // Clicks before 18 s change nothing; the first one after ends it.
            if (final->GetElapsed() > 10.0f && final->GetElapsed() < 10.1f) {
                ClickSkip();
                ignoredEarly = true;
            }
            if (ignoredEarly && final->IsEnded()) ignoredEarly = false;
            if (final->GetElapsed() > 19.5f) {
                ClickSkip();
                clickFrame = frames;
            }
        }
    };
    factory.onReturn = [&] { endFrame = frames; };
    factory.hooks.afterRender = [&] {
        if (clickFrame == frames && !saved)
            saved = render->SaveScreenshot(std::string(KVR_BINARY_DIR) + "/cutscene_final.png") >= 0;
    };
    Finish(app);

    EXPECT_TRUE(started);
    EXPECT_TRUE(ignoredEarly);
    ASSERT_GE(clickFrame, 0);
    ASSERT_GE(endFrame, 0);
    // The darkening of a second, then the fade back to the menu.
    EXPECT_GE(endFrame - clickFrame, 30);
    EXPECT_LE(endFrame - clickFrame, 90);
    EXPECT_TRUE(saved);
    EXPECT_GE(factory.menuVisits, 2) << "back to the main menu";
    CPlayerProfile after = SavedProfile(L"Anna");
    EXPECT_EQ(after.bonusUnlocked, 1);
    EXPECT_EQ(after.storyCompletions, 1);
    EXPECT_EQ(after.playMode, 0);
    EXPECT_TRUE(after.resumeStep.empty());
}

TEST_F(CutsceneRun, BonusEndLoopsItsClipUntilTheDarkening) {
    std::unique_ptr<CGameApp> app;
    ASSERT_NO_FATAL_FAILURE(StartAt(app, L"Step_008", 2));

    // The 3 s clip's own clock: the largest it reached and whether it went back to its start while playing.
    int frames = 0, firstFrame = -1, lastFrame = -1, wraps = 0;
    double clipTime = 0.0, longestClip = 0.0;
    float lastTime = 0.0f;
    bool playingToTheEnd = true;
    factory.hooks.afterUpdate = [&] {
        if (++frames == kFrameGuard) factory.window->PostClose();
        CBaseRolik* rolik = Playing();
        if (!rolik || rolik->GetName() != L"WH_rolik_02") return;
        if (firstFrame < 0) firstFrame = frames;
        lastFrame = frames;
        lastTime = rolik->GetTime();
        kvrgame::CVideoObject3D* video = rolik->GetVideo();
        kvrvideo::CVideoClip* clip = video ? video->GetClip() : nullptr;
        if (!clip) return;
        // From its first update to the darkening: playing, never ended as a once-played clip.
        if (rolik->GetPlaybackState() != 1) return;
        if (rolik->GetTime() < 5.0f) playingToTheEnd = playingToTheEnd && video->IsPlaying() && !video->IsEnd();
        if (!video->IsPlaying()) return; // stopped (and rewound) at the end
        if (clip->GetTime() + 1.0 < clipTime) ++wraps;
        clipTime = clip->GetTime();
        longestClip = std::max(longestClip, clipTime);
    };
    Finish(app);

    ASSERT_GE(firstFrame, 0) << "the bonus chapter's end was not played";
    EXPECT_TRUE(playingToTheEnd);
    EXPECT_EQ(wraps, 1) << "the clip starts again once within 6 s";
    EXPECT_LE(longestClip, 3.1);
    // It ends with its darkening at about its end time of 6 s (frames of 1/30 s); then the main menu.
    EXPECT_GE(lastTime, 5.7f);
    EXPECT_LE(lastTime, 6.05f);
    EXPECT_GE(lastFrame - firstFrame, 170);
    EXPECT_LE(lastFrame - firstFrame, 185);
    EXPECT_GE(factory.menuVisits, 2) << "back to the main menu";
    const std::vector<std::wstring>& seen = SavedProfile(L"Anna").seenCutScenes;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), L"WH_rolik_02.xml"), 1);
}

} // namespace

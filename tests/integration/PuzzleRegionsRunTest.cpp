// The puzzle regions on the sample data, in the real frame loop at a fixed frame time: the player resumes the
// first episode, types "back_rg2" in the console and plays the gallery's regions with scripted mouse input:
// the charged battery and 5-8-4-7 open the lock, one turn of the clock's minute hand ends in a meal time or a
// remark, and the fingers are set to their targets.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "Game.h"
#include "Interface/GamePanel.h"
#include "GameFactory.h"
#include "KVRCore/InputSystem.h"
#include "KVRCore/Text.h"
#include "KVRGame/GUIEditBox.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/GameSoundSystem.h"
#include "Levels/BaseLevel.h"
#include "Logic/BaseEpisod.h"
#include "Logic/Logic.h"
#include "Regions/Region_10_2.h"
#include "Regions/Region_45_6.h"
#include "Regions/Region_46_6.h"
#include "SampleRun.h"
#include "unit/Shell/ShellDoubles.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int DIK_RETURN = 0x1C;
constexpr int DIK_F1 = 0x3B;

// The program's logic, game panel and hint boxes; doubles for the other interface objects, the main menu's
// passage over at once.
class CPuzzleFactory : public CShellFactory {
public:
    CShellLogic* CreateLogic(kvrgame::CGameCore* core) override { return program.CreateLogic(core); }
    CShellMenu* CreateMenu(EShellMenu which, kvrgame::CGameCore* core) override {
        if (which == MENU_GAME_PANEL || which == MENU_HINT_1 || which == MENU_HINT_2 || which == MENU_HINT_3)
            return program.CreateMenu(which, core);
        if (which == MENU_MAIN) {
            auto* main = new shelltest::CFakeMainMenu();
            main->backgroundResult = 0;
            return main;
        }
        return doubles.CreateMenu(which, core);
    }

private:
    CGameFactory program;
    shelltest::CFakeFactory doubles;
};

class PuzzleRegionsRun : public runtest::CSampleRun {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(CSampleRun::SetUp());
        CPlayerProfile anna = Anna();
        anna.playMode = 1;
        anna.resumeStep = L"Step_002";
        WritePlayer(anna);
        CGame::SetFactory(&factory);
        ASSERT_NO_FATAL_FAILURE(Start(app));
        ASSERT_EQ(app->GetGame()->Start(), 1);
        input = app->GetCore()->GetInput();
        // Sounds run on the frames' clock, so a short one is still heard when a check comes.
        app->GetCore()->GetSound()->SetClock([this] { return soundClock; });
    }
    void TearDown() override {
        if (app) {
            app->ReleaseGame();
            app->Release();
            app.reset();
        }
        CSampleRun::TearDown();
    }
    // One frame of the program's loop at the fixed frame time.
    void Frame() {
        soundClock += kDt;
        input->Update();
        ASSERT_EQ(app->Update(kDt), 1);
        app->Render(kDt);
    }
    // Frames until the condition holds (at most limit); whether it came.
    bool RunUntil(const std::function<bool()>& done, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frame();
            if (HasFatalFailure()) return false;
        }
        return done();
    }
    void Frames(int n) {
        for (int i = 0; i < n && !HasFatalFailure(); ++i) Frame();
    }
    void MoveTo(int x, int y) {
        input->InjectMouseMove(x, y);
        Frame();
    }
    // Pressed in one frame, released in the next, one frame more to settle.
    void Click(int x, int y) {
        input->InjectMouseMove(x, y);
        input->InjectMouseButton(0, true, x, y);
        Frame();
        input->InjectMouseButton(0, false, x, y);
        Frame();
        Frame();
    }
    void Key(int dik) {
        input->InjectKey(dik, true);
        input->InjectKey(dik, false);
        Frame();
    }
    CLogic* Logic() { return dynamic_cast<CLogic*>(g_logic.get()); }
    CBaseLevel* Level() {
        CLogic* logic = Logic();
        return logic && logic->mode == LOGIC_MODE_EPISODE && logic->episode ? logic->episode->currentBack
                                                                            : nullptr;
    }
    // Types a console line while the episode runs.
    void Console(const char* line) {
        Key(DIK_F1);
        Frames(2);
        input->InjectText(kvrcore::Utf8ToWide(line));
        Frames(2);
        Key(DIK_RETURN);
    }
    // Into the game and the first episode, then the console's jump to the gallery.
    void EnterGallery(const char* key, const wchar_t* gallery) {
        g_nextScreen = SCREEN_GAME;
        ASSERT_TRUE(RunUntil([&] { return Level() && Logic()->episode->GetState() == 1; }, 2000));
        Frames(30);
        Console(key);
        ASSERT_TRUE(RunUntil([&] { return Level() && Level()->GetName() == gallery; }, 600));
        Frames(90);
    }
    // Clicks a tile of the gallery and waits until its window is open.
    CBaseRegion* Open(int x, int y, const wchar_t* file) {
        Click(x, y);
        CBaseRegion* region = nullptr;
        RunUntil([&] {
            CBaseLevel* level = Level();
            region = level ? level->openRegion : nullptr;
            return region && region->windowState == CBaseRegion::kOpen;
        });
        EXPECT_NE(region, nullptr) << kvrcore::WideToUtf8(file);
        if (region) {
            EXPECT_TRUE(kvrcore::EqualsNoCase(region->GetName(), file))
                << kvrcore::WideToUtf8(region->GetName());
        }
        return region;
    }
    // The cross of the window's frame; waits until the window is gone.
    void CloseRegion() {
        Click(780, 110);
        EXPECT_TRUE(RunUntil([&] { return Level() && !Level()->openRegion; }));
    }
    bool Sounding(const wchar_t* name) {
        kvrgame::CGameSoundSystem* sound = app->GetCore()->GetSound();
        return sound && sound->GetSoundState(name) == kvrgame::SOUND_PLAYING;
    }

    CPuzzleFactory factory;
    std::unique_ptr<CGameApp> app;
    kvrcore::CInputSystem* input = nullptr;
    double soundClock = 0.0;
};

TEST_F(PuzzleRegionsRun, TheLockTheClockAndTheFingersArePlayedInTheGallery) {
    ASSERT_NO_FATAL_FAILURE(EnterGallery("back_rg2", L"Back_RG2.xml"));

    // The lock: the charged battery, then 5, 8, 4 and 7 presses of the wheels' upper buttons.
    CBaseRegion* lock = Open(230, 240, L"Back_45_reg_6.xml");
    ASSERT_NE(lock, nullptr);
    ASSERT_NE(dynamic_cast<CRegion_45_6*>(lock), nullptr);
    Click(680, 460);
    EXPECT_EQ(g_digitLockChargedBattery, 1);
    EXPECT_FALSE(lock->IsObjectEnabled(L"S_B45R6_ChargedBattery"));
    const int presses[4] = {5, 8, 4, 7};
    for (int w = 0; w < 4; ++w)
        for (int i = 0; i < presses[w]; ++i) Click(340 + w * 110, 180);
    auto* wheels = dynamic_cast<CRegion_45_6*>(lock)->wheels;
    EXPECT_EQ(wheels[0].index * 1000 + wheels[1].index * 100 + wheels[2].index * 10 + wheels[3].index, 4736);
    EXPECT_EQ(g_digitLockSolved, 1);
    EXPECT_TRUE(lock->IsObjectEnabled(L"S_B45R6_Open"));
    EXPECT_TRUE(Sounding(L"B45_Open"));
    // Solved: another press turns nothing.
    Click(340, 180);
    EXPECT_EQ(wheels[0].index, 4);
    CloseRegion();

    // The clock: wind its key, take the minute hand, one turn round the middle (window point (512, 334)),
    // let go.
    CBaseRegion* region = Open(510, 240, L"Back_10_reg_2.xml");
    auto* clock = dynamic_cast<CRegion_10_2*>(region);
    ASSERT_NE(clock, nullptr);
    Click(725, 520);
    EXPECT_EQ(clock->turningAllowed, 1);
    Click(512, 274);
    ASSERT_EQ(clock->held, 1);
    EXPECT_TRUE(Sounding(L"Berem_strelku"));
    const float hour0 = clock->hourAngle;
    for (int step = 1; step <= 36; ++step) {
        const double t = 2.0 * 3.141592653589793 * step / 36.0;
        MoveTo(static_cast<int>(std::lround(512.0 + 140.0 * std::sin(t))),
               static_cast<int>(std::lround(334.0 - 140.0 * std::cos(t))));
    }
    EXPECT_NEAR(std::fabs(clock->hourAngle - hour0), 2.0f * 3.1415927f / 12.0f, 0.01f);
    EXPECT_NEAR(std::remainder(clock->minuteAngle, 2.0f * 3.1415927f), 0.0f, 0.05f);
    Click(512, 194);
    EXPECT_EQ(clock->held, 0);
    EXPECT_TRUE(Sounding(L"Otpuskaem_strelku"));
    // The meal or the remark starts with the list the release fires, fading in over the next frames.
    EXPECT_TRUE(RunUntil([&] { return Sounding(L"B10_Meal") || Sounding(L"B10_Phrase"); }, 30));
    CloseRegion();

    // The fingers: 1, 2, 4 and 5 one step up, finger 3 up, back and down.
    region = Open(230, 500, L"Back_46_reg_6.xml");
    auto* fingers = dynamic_cast<CRegion_46_6*>(region);
    ASSERT_NE(fingers, nullptr);
    const int rowY[4] = {0, 395, 305, 215}; // the markers' window rows by position
    for (int f : {1, 2, 4, 5}) Click(320 + (f - 1) * 100, rowY[2]);
    EXPECT_EQ(fingers->won, 0);
    for (int p : {2, 3, 2}) Click(520, rowY[p]);
    EXPECT_EQ(fingers->won, 1);
    EXPECT_TRUE(region->IsObjectEnabled(L"S_B46_Open"));
    for (int f = 0; f < 5; ++f) EXPECT_EQ(fingers->fingers[f].position, fingers->targets[f]) << f;
    CloseRegion();
}

// The tutorial region of the first gallery: the poster comes into the panel with the tile; taken onto the cursor
// it brings the door bubble, put back with a right click the panel bubble again; taken again and clicked into the
// gap under the door it lies there, leaves the panel and the close bubble follows.
TEST_F(PuzzleRegionsRun, ThePosterGoesFromThePanelUnderTheDoorOrBackIntoThePanel) {
    g_profile.tutorialHintsOn = 1;
    ASSERT_NO_FATAL_FAILURE(EnterGallery("back_rg1", L"Back_RG1.xml"));
    CBaseRegion* region = Open(330, 90, L"Back_1_reg_2.xml");
    ASSERT_NE(region, nullptr);
    CGamePanel* panel = GetGamePanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->GetItemCount(), 1);
    constexpr int kSlotX = 230, kSlotY = 703, kGapX = 540, kGapY = 500;
    auto take = [&] {
        Click(kSlotX, kSlotY);
        EXPECT_TRUE(panel->IsCursorItem(L"B01Plakat"));
        EXPECT_TRUE(RunUntil([&] { return region->hintObjectName == L"HintPlakatPodDver"; }, 60));
        MoveTo(kGapX, kGapY);
        Frames(5);
    };
    take();
    // Back into the panel during the door bubble: the panel bubble again.
    input->InjectMouseButton(1, true, kGapX, kGapY);
    Frame();
    input->InjectMouseButton(1, false, kGapX, kGapY);
    Frames(2);
    EXPECT_FALSE(panel->IsCursorItem(L"B01Plakat"));
    EXPECT_TRUE(RunUntil([&] { return region->hintObjectName == L"HintPlakatPanel"; }, 60));
    EXPECT_FALSE(region->IsObjectEnabled(L"S_PlakatPodDver"));
    Frames(30);
    EXPECT_EQ(region->hintObjectName, L"HintPlakatPanel");

    take();
    Click(kGapX, kGapY);
    EXPECT_TRUE(RunUntil([&] { return region->IsObjectEnabled(L"S_PlakatPodDver"); }, 60));
    EXPECT_TRUE(RunUntil([&] { return panel->GetItemCount() == 0; }, 120));
    EXPECT_TRUE(RunUntil([&] { return region->hintObjectName == L"HintKrestik"; }, 60));
    EXPECT_EQ(Level()->openRegion, region) << "the window stays open for its close button";
}

} // namespace

// The light rays, safe dials and coin faces puzzles in the sample story, headless: the program's logic and game
// panel in the real frame loop on a fixed 1/30 s step, the console's scene keys to enter them, and scripted
// mouse input that solves each board, clicks the panel's skip button or leaves and comes back.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "Game.h"
#include "GameFactory.h"
#include "Interface/GamePanel.h"
#include "KVRCore/InputSystem.h"
#include "KVRCore/Text.h"
#include "KVRGame/GUIButton.h"
#include "KVRGame/GUIEditBox.h"
#include "KVRGame/GameCore.h"
#include "Levels/Level_34_MG10.h"
#include "Levels/Level_46_MG15.h"
#include "Levels/Level_8_MG14.h"
#include "Levels/PuzzleKit.h"
#include "Logic/BaseEpisod.h"
#include "Logic/Logic.h"
#include "PuzzleRun.h"

namespace {

constexpr float kDt = 1.0f / 30.0f;

class PuzzlesTwoBRun : public runtest::CPuzzleRun {
protected:
    PuzzlesTwoBRun() : CPuzzleRun(kDt) {}

    // A click of a mouse button at a window point: the cursor moves there in one frame, presses in the next
    // and releases in the third.
    void Click(float x, float y, int button = 0) {
        const int px = static_cast<int>(std::lround(x)), py = static_cast<int>(std::lround(y));
        input->InjectMouseMove(px, py);
        Frame();
        input->InjectMouseButton(button, true, px, py);
        Frame();
        input->InjectMouseButton(button, false, px, py);
        Frame();
    }
    // A left drag from one window point to another in steps, released at the end.
    void Drag(float x0, float y0, float x1, float y1, int steps = 8) {
        input->InjectMouseMove(static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)));
        Frame();
        input->InjectMouseButton(0, true, static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)));
        Frame();
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            input->InjectMouseMove(static_cast<int>(std::lround(x0 + (x1 - x0) * t)),
                                   static_cast<int>(std::lround(y0 + (y1 - y0) * t)));
            Frame();
        }
        input->InjectMouseButton(0, false, static_cast<int>(std::lround(x1)), static_cast<int>(std::lround(y1)));
        Frame();
    }
    // Waits out the skip period, clicks the panel's skip button and counts the restarts that follow.
    int Skip(float after) {
        Frames(3.5f);
        const float ready = g_profile.skipTimer;
        EXPECT_GT(ready, 3.0f);
        input->InjectMouseMove(966, 726);
        input->InjectMouseButton(0, true, 966, 726);
        Frame();
        int restarts = g_profile.skipTimer < ready ? 1 : 0;
        input->InjectMouseButton(0, false, 966, 726);
        return restarts + SkipRestarts(after);
    }
    // Clicks the coin faces' buttons one second apart: L "BRotateLeft", R "BRotateRight", C "BChange".
    void PressButtons(const std::string& moves) {
        for (char m : moves) {
            Click(m == 'L' ? 412.0f : m == 'R' ? 620.0f : 516.0f, 600.0f);
            Frames(1.0f);
        }
    }
    bool BackAtTheStart() {
        return RunUntil([] { return SceneName() == L"Back_S2.xml"; }, 500);
    }
};

// ---- the light rays (window point of a scene point: (x + 512, 384 - z))

struct SPoint {
    float x, y;
};
SPoint Window(const kvrmath::Vec3<float>& p) { return {p.x + 512.0f, 384.0f - p.z}; }
SPoint OnCircle(float r, float a) { return {512.0f + r * std::cos(a), 384.0f - r * std::sin(a)}; }
float PolarOf(SPoint p) { return std::atan2(384.0f - std::round(p.y), std::round(p.x) - 512.0f); }

TEST_F(PuzzlesTwoBRun, LightRaysSolvedByDragsWinOnceAndStartOverOnEntry) {
    auto* rays = Enter<CLevel_34_MG10>("back_34_mg10");
    ASSERT_NE(rays, nullptr);
    // Heart record 1 to 0.027 rad: one figure turned, not yet solved; leaving and coming back turns it back.
    const SPoint home1 = Window(rays->hearts[1].heart->GetPosition3D());
    const SPoint to1 = OnCircle(330.0f, 0.027f);
    Drag(home1.x, home1.y, to1.x, to1.y);
    EXPECT_NEAR(rays->figures[1].angle, PolarOf(home1) - PolarOf(to1), 1e-4f);
    EXPECT_EQ(rays->solved, 0);
    Type("back_s1");
    ASSERT_EQ(Enter<CLevel_34_MG10>("back_34_mg10"), rays);
    EXPECT_EQ(rays->figures[1].angle, 0.0f);
    const SPoint again = Window(rays->hearts[1].heart->GetPosition3D());
    EXPECT_NEAR(again.x, home1.x, 0.01f);
    EXPECT_NEAR(again.y, home1.y, 0.01f);
    // The scripted solution: heart record 1 to 0.027 rad, heart record 2 to -2.118 rad.
    Drag(home1.x, home1.y, to1.x, to1.y);
    const SPoint home2 = Window(rays->hearts[2].heart->GetPosition3D());
    const SPoint to2 = OnCircle(160.0f, -2.118f);
    Drag(home2.x, home2.y, to2.x, to2.y);
    EXPECT_NEAR(rays->figures[2].angle, puzzle::WrapAngle(PolarOf(home2) - PolarOf(to2)), 1e-4f);
    EXPECT_EQ(rays->solved, 1);
    // A click on a heart after the solution takes nothing; the win list runs once, a second later.
    const SPoint h0 = Window(rays->hearts[0].heart->GetPosition3D());
    Click(h0.x, h0.y);
    EXPECT_EQ(rays->dragged, -1);
    EXPECT_EQ(SkipRestarts(2.0f), 1);
    EXPECT_TRUE(BackAtTheStart());
}

TEST_F(PuzzlesTwoBRun, LightRaysSkippedFromThePanelAfterTheRecharge) {
    auto* rays = Enter<CLevel_34_MG10>("back_34_mg10");
    ASSERT_NE(rays, nullptr);
    EXPECT_EQ(Skip(2.0f), 1);
    EXPECT_EQ(rays->solved, 0);
    EXPECT_TRUE(BackAtTheStart());
}

// ---- the safe dials

constexpr float kRingX[3] = {312.0f, 512.0f, 712.0f};

TEST_F(PuzzlesTwoBRun, SafeOpenedByClicksWinsOnceAndStartsOverOnEntry) {
    auto* safe = Enter<CLevel_8_MG14>("back_8_mg14");
    ASSERT_NE(safe, nullptr);
    ASSERT_TRUE(RunUntil([&] { return safe->started == 1; }, 30)) << "the script wakes the dials";
    // One turn, then out and back in: the dials start from 0 again.
    Click(kRingX[0], 384.0f, 1);
    Frames(0.3f);
    EXPECT_EQ(safe->digits[0], 1);
    Type("back_s1");
    ASSERT_EQ(Enter<CLevel_8_MG14>("back_8_mg14"), safe);
    ASSERT_TRUE(RunUntil([&] { return safe->started == 1; }, 30));
    EXPECT_EQ(safe->digits[0], 0);
    // Ring 1 right once, ring 2 left twice, ring 3 left four times.
    const struct {
        int ring, button, times;
    } turns[] = {{0, 1, 1}, {1, 0, 2}, {2, 0, 4}};
    for (const auto& t : turns)
        for (int i = 0; i < t.times; ++i) {
            Click(kRingX[t.ring], 384.0f, t.button);
            Frames(0.3f);
        }
    EXPECT_EQ(safe->digits[0], 1);
    EXPECT_EQ(safe->digits[1], 8);
    EXPECT_EQ(safe->digits[2], 6);
    EXPECT_NE(safe->state, CLevel_8_MG14::kDialing);
    Click(kRingX[0], 384.0f, 1);
    EXPECT_EQ(safe->turning, -1);
    EXPECT_EQ(SkipRestarts(2.0f), 1);
    EXPECT_EQ(safe->digits[0], 1);
    EXPECT_TRUE(BackAtTheStart());
}

TEST_F(PuzzlesTwoBRun, SafeSkippedFromThePanelAfterTheRecharge) {
    auto* safe = Enter<CLevel_8_MG14>("back_8_mg14");
    ASSERT_NE(safe, nullptr);
    EXPECT_EQ(Skip(2.0f), 1);
    EXPECT_EQ(safe->state, CLevel_8_MG14::kFinished);
    EXPECT_TRUE(BackAtTheStart());
}

// ---- the coin faces (buttons as "Back_46_MG15_GUI.xml" places them)

// The faces glide home in about 0.8 s after the last press; the twelve coins then take 2.6 s, and the win list
// leaves the scene 4 s after the solution, so that the last coin is seen.
TEST_F(PuzzlesTwoBRun, CoinFacesSolvedByTheButtonsWithAndWithoutTheSavedCoin) {
    auto* coins = Enter<CLevel_46_MG15>("back_46_mg15");
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->started, 1) << "the script starts the puzzle on its test event";
    for (auto* b : coins->buttons) ASSERT_NE(b, nullptr);
    // Each button stands whole above the game panel: its lowest row is the button's, not the panel's.
    ASSERT_NE(GetGamePanel(), nullptr);
    for (auto* b : coins->buttons) {
        const auto centre = b->GetPosition3D();
        const float bottom = 384.0f - centre.z + b->GetHeight() / 2.0f - 1.0f;
        EXPECT_TRUE(b->HitTest({centre.x, 0.0f, 384.0f - bottom})) << b->GetName();
        EXPECT_LT(bottom, 640.0f) << b->GetName() << ": the panel's top edge";
        Move(centre.x + 512.0f, bottom);
        EXPECT_FALSE(GetGamePanel()->IsPointOverPanel(g_mouseCursor.get())) << b->GetName();
    }
    // Save the coin, leave and come back: the start has faces 5 and 9 exchanged as well.
    coins->SaveObjectInt(L"moneta_01", 1);
    Type("back_s1");
    ASSERT_EQ(Enter<CLevel_46_MG15>("back_46_mg15"), coins);
    EXPECT_EQ(coins->faces[5].place, 9);
    EXPECT_EQ(coins->started, 1);
    PressButtons("LCLLCRCRCRRRRRCLLCRCRRRCLCLCLCLL");
    EXPECT_EQ(coins->solved, 0);
    PressButtons("L");
    EXPECT_EQ(coins->solved, 1);
    // Solved: the buttons are off and the win list ran once.
    const float angle = coins->angle;
    PressButtons("R");
    EXPECT_EQ(coins->angle, angle);
    EXPECT_EQ(SkipRestarts(1.0f), 0);
    RunUntil([&] { return coins->allCoinsShown == 1 || SceneName() != L"Back_46_MG15.xml"; }, 150);
    EXPECT_EQ(coins->allCoinsShown, 1);
    EXPECT_EQ(SceneName(), L"Back_46_MG15.xml") << "every coin is shown before the win list leaves";
    for (const auto& f : coins->faces) EXPECT_EQ(f.state, CLevel_46_MG15::kCoin);
    EXPECT_TRUE(BackAtTheStart());
    // Without the coin: the plain scramble and its own solution.
    ASSERT_EQ(Enter<CLevel_46_MG15>("back_46_mg15"), coins);
    coins->SaveObjectInt(L"moneta_01", 0);
    Type("back_s1");
    ASSERT_EQ(Enter<CLevel_46_MG15>("back_46_mg15"), coins);
    EXPECT_EQ(coins->faces[5].place, 5);
    PressButtons("LLCLLLLLLCLLCRCRRRCLCLCLCLLL");
    EXPECT_EQ(coins->solved, 1);
    EXPECT_TRUE(BackAtTheStart());
}

TEST_F(PuzzlesTwoBRun, CoinFacesSkippedFromThePanelSolveThemselvesOnce) {
    auto* coins = Enter<CLevel_46_MG15>("back_46_mg15");
    ASSERT_NE(coins, nullptr);
    // The click starts the period over; the faces then glide home and the win list's stop of the mini-game
    // starts it over once more, in a later frame.
    EXPECT_EQ(Skip(2.0f), 2);
    EXPECT_EQ(coins->solved, 1);
    for (const auto& f : coins->faces) EXPECT_TRUE(coins->IsFaceHome(f));
    EXPECT_TRUE(BackAtTheStart());
}

} // namespace

// The safe dials board: digit steps both ways with the wrap, clicks taken only between turns and before the
// code is complete, clicks and waves on the code digits, the opening and its single event, the skip, and the
// handle frame and the wheels' strip offset that the drawing uses.
#include <gtest/gtest.h>

#include <algorithm>

#include "KVRCore/Text.h"
#include "Levels/Level_8_MG14.h"
#include "unit/Puzzles/PuzzleBoardFixture.h"

namespace {

using puzzletest::SPad;
using Safe = CLevel_8_MG14;
constexpr float kRingX[3] = {-150.0f, 0.0f, 150.0f};

class SafeDials : public puzzletest::TBoardTest<Safe> {
protected:
    void SetUp() override {
        TBoardTest::SetUp();
        std::vector<SPad> pads{{L"shkala_2", L"", 0.0f, 300.0f},
                               {L"S_statoskop", L"", 40.0f, 300.0f},
                               {L"A_volna_1_1", L"", 80.0f, 300.0f},
                               {L"A_volna_2_1", L"", 120.0f, 300.0f}};
        for (int d = 0; d < 3; ++d) {
            const int n = d + 1;
            pads.push_back({kvrcore::FormatW(L"koleco_%i", n), kvrcore::FormatW(L"T_koleco_%i", n), kRingX[d], 0.0f, 40.0f});
            pads.push_back({kvrcore::FormatW(L"cufru_%i", n), L"", kRingX[d], -100.0f});
            pads.push_back({kvrcore::FormatW(L"blik_%i", n), L"", kRingX[d], -150.0f});
        }
        for (int k = 1; k <= 6; ++k) pads.push_back({kvrcore::FormatW(L"A_rychka_%i", k), L"", -300.0f + 20.0f * k, -300.0f});
        Build(L"Back_8_MG14", pads);
        Fire(L"a_back_start");
        Fire(L"a_start_mg14");
    }
    // Clicks ring d (left turns down, right up) and lets the turn end.
    void Turn(int d, bool up) {
        if (up)
            RightClick(kRingX[d], 0.0f);
        else
            Click(kRingX[d], 0.0f);
        Wait(0.25f);
    }
    int RunningWaves() const {
        return static_cast<int>(std::count_if(std::begin(puzzle.waveTimers), std::end(puzzle.waveTimers),
                                              [](float t) { return t < 1.0f; }));
    }
};

TEST(SafeDigits, StepsWrapBothWaysAndTheStripShowsTheDigit) {
    struct SCase {
        int digit;
        bool up;
        int next;
    };
    for (const SCase& c : {SCase{0, false, 9}, SCase{9, true, 0}, SCase{0, true, 1}, SCase{5, false, 4}}) {
        SCOPED_TRACE(c.digit * 10 + c.up);
        EXPECT_EQ(Safe::StepDigit(c.digit, c.up), c.next);
    }
    // (10 - d) mod 10 marks of 0.0955102 up the strip.
    EXPECT_FLOAT_EQ(Safe::WheelScroll(0), 0.0f);
    EXPECT_FLOAT_EQ(Safe::WheelScroll(1), -9.0f * 0.0955102f);
    EXPECT_FLOAT_EQ(Safe::WheelScroll(6), -4.0f * 0.0955102f);
}

TEST_F(SafeDials, OneClickOneDigitAndClicksDuringATurnAreLost) {
    Frame(kRingX[0], 0.0f, 1);
    EXPECT_EQ(puzzle.turning, 0);
    EXPECT_EQ(puzzle.turnUp, 0);
    // A right press on another ring while the first turns.
    Frame(kRingX[1], 0.0f, 4, 1);
    Frame(kRingX[1], 0.0f, 0, 4);
    Wait(0.25f);
    EXPECT_EQ(puzzle.digits[0], 9);
    EXPECT_EQ(puzzle.digits[1], 0);
    EXPECT_EQ(puzzle.turning, -1);
    Turn(0, true);
    EXPECT_EQ(puzzle.digits[0], 0);
    // Off every ring: nothing turns.
    Click(300.0f, 0.0f);
    EXPECT_EQ(puzzle.turning, -1);
}

TEST_F(SafeDials, InertUntilItsStartEventAndAgainAfterANewEntry) {
    Fire(L"a_back_start");
    Turn(1, true);
    EXPECT_EQ(puzzle.digits[1], 0);
    EXPECT_EQ(puzzle.started, 0);
    Fire(L"a_start_mg14");
    Turn(1, true);
    EXPECT_EQ(puzzle.digits[1], 1);
}

TEST_F(SafeDials, CodeDigitsClickAndSendWavesAndTheCodeOpensTheSafeOnce) {
    // Ring 1 up once, ring 2 down twice, ring 3 down four times.
    Turn(0, true);
    EXPECT_EQ(RunningWaves(), 1);
    Turn(1, false);
    Turn(1, false);
    EXPECT_EQ(puzzle.digits[1], 8);
    for (float& t : puzzle.waveTimers) t = Safe::kIdleWave;
    // Ring 3 passes 9, 8 and 7 without a click (8 is ring 2's digit, not its own).
    for (int i = 0; i < 3; ++i) Turn(2, false);
    EXPECT_EQ(RunningWaves(), 0);
    EXPECT_EQ(puzzle.state, Safe::kDialing);
    Turn(2, false);
    EXPECT_EQ(puzzle.digits[2], 6);
    EXPECT_EQ(RunningWaves(), 1);
    EXPECT_EQ(puzzle.state, Safe::kOpening);
    // Clicks after the code is complete are ignored.
    Turn(0, true);
    EXPECT_EQ(puzzle.digits[0], 1);
    EXPECT_EQ(puzzle.HandleFrame(), 5 - static_cast<int>(6.0f * puzzle.openTimer));
    for (int i = 0; i < 200 && !puzzle.opened; ++i) Frame(-500.0f, -370.0f);
    ASSERT_EQ(puzzle.opened, 1);
    EXPECT_EQ(puzzle.HandleFrame(), 0);
    EXPECT_EQ(puzzle.Count(L"winMG14"), 0);
    // The event follows in the frame after the handle's turn ends.
    Frame(-500.0f, -370.0f);
    EXPECT_EQ(puzzle.Count(L"winMG14"), 1);
    EXPECT_EQ(puzzle.state, Safe::kFinished);
    Turn(1, true);
    Wait(1.0f);
    EXPECT_EQ(puzzle.digits[1], 8);
    EXPECT_EQ(puzzle.Count(L"winMG14"), 1);
}

TEST_F(SafeDials, EveryStopOnACodeDigitStartsAnIdleWaveAndSixAtMost) {
    Turn(0, true);
    Turn(0, false);
    for (float& t : puzzle.waveTimers) t = Safe::kIdleWave;
    Turn(0, true);
    EXPECT_EQ(RunningWaves(), 1);
    // With all six running, a stop on the code clicks but restarts none of them.
    Turn(0, false);
    for (float& t : puzzle.waveTimers) t = 0.5f;
    Turn(0, true);
    EXPECT_EQ(puzzle.digits[0], 1);
    EXPECT_GT(*std::min_element(std::begin(puzzle.waveTimers), std::end(puzzle.waveTimers)), 0.5f);
}

TEST_F(SafeDials, SkipFinishesWithoutTheEventAndStopsTheDials) {
    Turn(0, true);
    Fire(L"a_skip");
    EXPECT_EQ(puzzle.state, Safe::kFinished);
    Turn(1, true);
    Wait(2.0f);
    EXPECT_EQ(puzzle.digits[1], 0);
    EXPECT_EQ(puzzle.Count(L"winMG14"), 0);
    // Not opened: the handle keeps its closed frame.
    EXPECT_EQ(puzzle.HandleFrame(), 5);
}

} // namespace

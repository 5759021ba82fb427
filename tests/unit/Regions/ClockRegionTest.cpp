// The clock: the permission to turn and its saved value, one circle of the cursor round the middle, short
// moves, the meal windows of the hour hand (also after a full turn of it), the random remark at the ends of
// the generator's range, and the hands drawn at their angles with the trigger following the minute hand.
#include <cmath>

#include "KVRGame/TriangleObject3D.h"
#include "Regions/Region_10_2.h"
#include "unit/Regions/PuzzleRegionEnv.h"

namespace puzzletest {
namespace {

constexpr float kTwoPi = 6.2831853f;
// The clock's middle is (0, 0, 50) on the plane; the hand's trigger covers the point 140 right of it.
constexpr float kMiddleZ = 50.0f;

// The first seed whose first draw is value.
uint32_t SeedFor(int value) {
    for (uint32_t seed = 0;; ++seed)
        if (kvrcore::CRandom15(seed).Rand() == value) return seed;
}

class ClockRegionTest : public CPuzzleRegionTest<CRegion_10_2> {
protected:
    void BuildClock(bool withTrigger = true) {
        std::vector<SShape> triggers;
        if (withTrigger) triggers.push_back({L"T_min_strelka", 140.0f, 0.0f, 10.0f});
        Build(L"Back_10_reg_2",
              {{L"A_min_strelka", 0, 0}, {L"A_chas_strelka", 0, 0}, {L"A_ten_min_strelka", 0, 0},
               {L"A_ten_chas_strelka", 0, 0}, {L"S_back", -200, -200}},
              triggers);
        Event(L"a_back_start");
        region->events.clear();
    }
    // The cursor on the circle of radius r round the middle at angle t (radians, counter-clockwise).
    void StepAt(float t, bool press = false, float r = 140.0f) {
        Step(r * std::cos(t), kMiddleZ + r * std::sin(t), press);
    }
    void Grab() {
        StepAt(0.0f);
        StepAt(0.0f, true);
        ASSERT_EQ(region->held, 1);
    }
    std::wstring ReleaseAway() {
        region->events.clear();
        Step(-300.0f, -200.0f, true);
        EXPECT_EQ(region->held, 0);
        return region->events.empty() ? L"" : region->events.back();
    }
};

TEST_F(ClockRegionTest, TheHandCanBeTakenOnlyOnceTurningIsAllowedAndThePermissionIsSaved) {
    BuildClock();
    StepAt(0.0f);
    StepAt(0.0f, true);
    EXPECT_EQ(region->held, 0);
    EXPECT_FALSE(Sounding(L"Berem_strelku"));
    EXPECT_TRUE(region->events.empty());

    Event(L"a_start_rotate");
    StepAt(0.0f, true);
    EXPECT_EQ(region->held, 1);
    EXPECT_TRUE(Sounding(L"Berem_strelku"));

    // The next opening allows turning at once; "a_stop_rotate" is saved as well.
    Event(L"a_back_start");
    EXPECT_EQ(region->held, 0);
    EXPECT_EQ(region->turningAllowed, 1);
    EXPECT_FLOAT_EQ(region->hourAngle, 0.06981317f);
    Event(L"a_stop_rotate");
    Event(L"a_back_start");
    EXPECT_EQ(region->turningAllowed, 0);
}

TEST_F(ClockRegionTest, OneCircleOfTheCursorTurnsTheMinuteHandOnceAndTheHourHandATwelfth) {
    BuildClock();
    Event(L"a_start_rotate");
    Grab();
    const float hour0 = region->hourAngle;
    for (int step = 1; step <= 36; ++step) {
        const float t = kTwoPi * static_cast<float>(step) / 36.0f;
        StepAt(t);
        if (step == 17) { // 170 degrees: both hands turned the same way
            EXPECT_NEAR(region->minuteAngle, t, 0.02f);
            EXPECT_NEAR(region->hourAngle - hour0, t / 12.0f, 0.002f);
        }
    }
    // Back at the start: the minute hand is a whole turn on (no visible change), the hour hand a twelfth.
    EXPECT_NEAR(std::remainder(region->minuteAngle, kTwoPi), 0.0f, 1e-3f);
    EXPECT_NEAR(region->hourAngle - hour0, kTwoPi / 12.0f, 1e-3f);
    // The held hand snapped the cursor onto the circle.
    const Vec3f p = env.cursor->GetPosition3D(1);
    EXPECT_NEAR(std::hypot(p.x, p.z - kMiddleZ), 140.0f, 1.0f);
    EXPECT_TRUE(Sounding(L"Berem_strelku"));
    ReleaseAway();
    EXPECT_TRUE(Sounding(L"Otpuskaem_strelku"));
}

TEST_F(ClockRegionTest, MovesShorterThanTwoUnitsNeitherTurnNorSnap) {
    BuildClock();
    Event(L"a_start_rotate");
    Grab();
    StepAt(0.5f);
    const float minute = region->minuteAngle;
    const Vec3f direction = region->direction;
    // One unit from the last counted point: nothing changes and the cursor stays where it was put.
    const Vec3f last = region->lastPoint;
    Step(last.x + 1.0f, last.z + kMiddleZ);
    EXPECT_FLOAT_EQ(region->minuteAngle, minute);
    EXPECT_FLOAT_EQ(region->direction.x, direction.x);
    EXPECT_FLOAT_EQ(region->direction.z, direction.z);
    EXPECT_NEAR(env.cursor->GetPosition3D(1).x, last.x + 1.0f, 0.5f);
    // Without a cursor the hands keep their angles.
    region->UpdateRegion(0.1f, nullptr);
    EXPECT_FLOAT_EQ(region->minuteAngle, minute);
}

TEST_F(ClockRegionTest, TheHourHandDecidesTheEventWhenTheHandIsLetGo) {
    BuildClock();
    Event(L"a_start_rotate");
    kvrcore::GameRandom().SeedRand(SeedFor(0));
    struct SCase {
        float hour;
        const wchar_t* event;
    } cases[] = {
        {-0.8f, L"a_is_lanch"},
        {-0.60815f, L"a_time_phraze_01"}, // the window is strict
        {-1.04183f, L"a_time_phraze_01"},
        {1.2f, L"a_is_breakfast"},
        {1.487f, L"a_time_phraze_01"},
        {-3.0f, L"a_is_supper"},
        {0.0f, L"a_time_phraze_01"},
        // After whole turns of the hour hand the windows still match.
        {-0.8f + kTwoPi, L"a_is_lanch"},
        {1.2f - 2.0f * kTwoPi, L"a_is_breakfast"},
        {-3.0f + kTwoPi, L"a_is_supper"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.hour);
        kvrcore::GameRandom().SeedRand(SeedFor(0));
        region->hourAngle = c.hour;
        EXPECT_EQ(ReleaseAway(), c.event); // a click away also when nothing is held
        EXPECT_FLOAT_EQ(region->hourAngle, c.hour); // drawn with the angle as it is
    }
}

TEST_F(ClockRegionTest, TheRemarkNumberSpansOneToSevenOverTheGeneratorsRange) {
    BuildClock();
    const struct {
        int draw;
        const wchar_t* event;
    } cases[] = {{0, L"a_time_phraze_01"}, {16384, L"a_time_phraze_04"}, {32767, L"a_time_phraze_07"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.draw);
        kvrcore::GameRandom().SeedRand(SeedFor(c.draw));
        region->events.clear();
        region->FireTimePhrase();
        ASSERT_EQ(region->events.size(), 1u);
        EXPECT_EQ(region->events[0], c.event);
    }
}

TEST_F(ClockRegionTest, HandsAreDrawnAtTheirAnglesAndTheTriggerFollowsTheMinuteHand) {
    BuildClock();
    Event(L"a_start_rotate");
    region->minuteAngle = 1.0f;
    region->hourAngle = -0.5f;
    for (const wchar_t* name : {L"A_min_strelka", L"A_chas_strelka"})
        region->RenderObjectCustom(region->entries[static_cast<size_t>(region->GetObjectIndex(name))]);
    EXPECT_NEAR(region->GetObjectByName(L"A_min_strelka")->GetAngleAxisY(), 1.0f, 1e-4f);
    EXPECT_NEAR(region->GetObjectByName(L"A_ten_min_strelka")->GetAngleAxisY(), 1.0f, 1e-4f);
    EXPECT_NEAR(region->GetObjectByName(L"A_chas_strelka")->GetAngleAxisY(), -0.5f, 1e-4f);
    EXPECT_NEAR(region->GetObjectByName(L"A_ten_chas_strelka")->GetAngleAxisY(), -0.5f, 1e-4f);
    ASSERT_NE(region->handTrigger, nullptr);
    EXPECT_NEAR(region->handTrigger->GetAngleAxisY(), 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(region->handTrigger->GetPosition3D().z, -kMiddleZ);
}

TEST_F(ClockRegionTest, WithoutItsTriggerTheHandCannotBeTakenButIsDrawn) {
    BuildClock(false);
    Event(L"a_start_rotate");
    region->events.clear();
    StepAt(0.0f, true);
    EXPECT_EQ(region->held, 0);
    EXPECT_TRUE(region->events.empty());
    region->minuteAngle = 0.7f;
    region->RenderObjectCustom(region->entries[static_cast<size_t>(region->GetObjectIndex(L"A_min_strelka"))]);
    EXPECT_NEAR(region->GetObjectByName(L"A_min_strelka")->GetAngleAxisY(), 0.7f, 1e-4f);
    EXPECT_NEAR(region->GetObjectByName(L"A_ten_min_strelka")->GetAngleAxisY(), 0.0f, 1e-4f);
}

} // namespace
} // namespace puzzletest

// Turns about the vertical axis: every helper turns the same way, and objects that scenes turn by angles
// taken from the cursor round a centre (atan2 of z and x) follow the cursor on the screen.
#include <gtest/gtest.h>

#include <cmath>

#include "GameLayerEnv.h"
#include "KVRCore/Helpers.h"
#include "KVRGame/StaticObject3D.h"
#include "KVRGame/TriangleObject3D.h"

using kvrgame::CBaseGeometryObject;
using Vec3f = kvrmath::Vec3<float>;
using Mat4f = kvrmath::Mat4<float>;

namespace {

constexpr float kPi = 3.14159265f;

void ExpectVec(const Vec3f& a, const Vec3f& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

float AngleOf(const Vec3f& v) {
    return std::atan2(v.z, v.x);
}
// a - b brought into [-pi, pi].
float AngleDiff(float a, float b) {
    return static_cast<float>(std::remainder(static_cast<double>(a) - b, 2.0 * M_PI));
}
// p turned by a about the vertical axis through c.
Vec3f TurnAbout(const Vec3f& c, Vec3f p, float a) {
    p -= c;
    p.RotateY(a);
    return c + p;
}
Vec3f World(CBaseGeometryObject& o, const Vec3f& modelPoint) {
    return o.GetTempMatrix3D().TransformCoord(modelPoint);
}

} // namespace

TEST(TurnAboutY, EveryHelperTurnsTheSameWay) {
    for (float a : {0.0f, 0.3f, 1.5707964f, -2.0f, 3.0f, 7.0f}) {
        SCOPED_TRACE(a);
        CBaseGeometryObject o(nullptr, 0);
        o.SetAngleAxisY(a);
        const Mat4f rot = Mat4f::RotationY(a);
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(o.GetTempMatrix3D().m[i], rot.m[i], 1e-6f) << i;
        ExpectVec(o.GetDirection3D(), {-std::sin(a), 0, std::cos(a)}, 1e-6f);
        EXPECT_NEAR(AngleDiff(o.GetAngleAxisY(), a), 0.0f, 1e-5f);

        // The vector form, and +x turned towards +z: atan2(z, x) grows by the angle.
        Vec3f p{3, 1, -2}, x{1, 0, 0};
        p.RotateY(a);
        x.RotateY(a);
        ExpectVec(World(o, {3, 1, -2}), p);
        EXPECT_NEAR(AngleDiff(AngleOf(x), a), 0.0f, 1e-5f);

        // A relative turn adds to the angle; a direction set directly gives its angle back.
        CBaseGeometryObject r(nullptr, 0), d(nullptr, 0);
        r.SetAngleAxisY(0.4f);
        r.RotateAxisY(a - 0.4f);
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(r.GetTempMatrix3D().m[i], rot.m[i], 1e-5f) << i;
        d.SetDirection3D({-std::sin(a), 0, std::cos(a)});
        EXPECT_NEAR(AngleDiff(d.GetAngleAxisY(), a), 0.0f, 1e-5f);
    }
}

// The clock: the hands rest on twelve o'clock (model +z); the player holds the minute hand and takes the
// cursor once round the clock's middle, clockwise as a clock turns. Angles come from the clock's own
// formulas; the hand and its trigger are turned with SetAngleAxisY and drawn with the interface camera.
class ClockHand : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(env.Init(1024, 768, true));
        render = env.core->GetRender();
        ASSERT_TRUE(gltest::SetupDesignDrawing(render));
        // A hand 16 wide and 140 long from its pivot towards +z, at height 10.
        const std::vector<Vec3f> hand = {{-8, 10, 0}, {8, 10, 0}, {8, 10, 140},
                                         {-8, 10, 0}, {8, 10, 140}, {-8, 10, 140}};
        ASSERT_TRUE(gltest::AddModelFile(L"Data\\Test\\Clock.kvrm",
                                         {gltest::Model(L"A_min_strelka", Mat4f::Identity(),
                                                        {gltest::Triangles(hand, 0xFFFF0000)})}));
        minute = std::make_unique<kvrgame::CStaticObject3D>(env.core.get());
        ASSERT_EQ(minute->LoadModel(L"Data\\Test\\Clock.kvrm", L"A_min_strelka", 11, 0), 1);
        trigger.SetTriangles(hand, Mat4f::Identity());
    }

    // The cursor at a point of the region (design x - 512, 384 - design y).
    Vec3f CursorAt(const Vec3f& regionPoint) {
        env.MoveTo(static_cast<int>(RoundToNearest(regionPoint.x + 512.0f)),
                   static_cast<int>(RoundToNearest(384.0f - regionPoint.z)));
        return env.cursor->GetPosition3D(1);
    }

    gltest::CEnv env;
    kvrcore::CRenderSystem* render = nullptr;
    std::unique_ptr<kvrgame::CStaticObject3D> minute;
    kvrgame::CTriangleObject3D trigger{nullptr};
    const Vec3f middle{0, 0, 50};
};

TEST_F(ClockHand, MinuteHandFollowsTheCursorRoundTheClock) {
    float minuteAngle = 0.0f, hourAngle = 0.06981317f, previous = 0.0f;
    Vec3f grab, direction, last;
    const float radius = 100.0f;

    // Click on the hand at twelve o'clock: the trigger (turned with the hand, pivot on the middle) is hit.
    Vec3f current = CursorAt(middle + Vec3f{0, 0, radius}) - middle;
    trigger.SetAngleAxisY(minuteAngle);
    ASSERT_NE(trigger.PickOrthoPointY(current), 0);
    grab = direction = last = current;

    const int steps = 48;
    for (int k = 1; k <= steps; ++k) {
        const float theta = kPi / 2 - 2 * kPi * static_cast<float>(k) / steps;
        SCOPED_TRACE(k);
        current = CursorAt(middle + Vec3f{radius * std::cos(theta), 0, radius * std::sin(theta)}) - middle;
        if ((current - last).Length() >= 2.0f) {
            last = current;
            direction = current;
            direction.Normalize();
        }
        const float a = std::atan2(direction.z, direction.x) - std::atan2(grab.z, grab.x);
        const float d = previous - a;
        float e = d;
        if (d > 5.969026133022481f) e = d - 6.2831854820251465f;
        if (d < -5.969026133022481f) e = d + 6.2831854820251465f;
        previous = a;
        minuteAngle -= d;
        hourAngle -= e / 12.0f;

        // The hand points at the cursor and its trigger stays under it.
        trigger.SetAngleAxisY(minuteAngle);
        minute->SetPosition3D(middle);
        minute->SetAngleAxisY(minuteAngle);
        EXPECT_NEAR(AngleDiff(AngleOf(World(*minute, {0, 10, 140}) - middle), AngleOf(current)), 0.0f, 0.02f);
        EXPECT_NE(trigger.PickOrthoPointY(current), 0);
        if (k % 6 == 0) {
            // Drawn: red under the cursor, nothing on the opposite side of the middle.
            render->Begin();
            render->Clear(0xFF000000);
            minute->Render();
            const Vec3f at = env.cursor->GetPosition(0);
            EXPECT_EQ(render->ReadPixel(static_cast<int>(at.x), static_cast<int>(at.y)) & 0xFFFFFF, 0xFF0000u);
            EXPECT_EQ(render->ReadPixel(static_cast<int>(1024 - at.x), static_cast<int>(668 - at.y)) & 0xFFFFFF,
                      0u);
            render->End();
        }
    }
    // Once round: the minute hand is back on twelve, the hour hand one twelfth further in the same sense.
    EXPECT_NEAR(AngleDiff(minuteAngle, 0.0f), 0.0f, 1e-4f);
    EXPECT_NEAR(hourAngle, 0.06981317f - 2 * kPi / 12, 1e-4f);
}

// The hour hand at the angles of the clock's meal times points at the hours that carry those names.
TEST(TurnAboutY, MealTimesOfTheClockFallOnTheirHours) {
    struct {
        float hourAngle;
        float fromHour, toHour; // clock hours, clockwise from twelve
    } rows[] = {{-0.8f, 1.0f, 2.0f}, {1.3f, 9.0f, 10.0f}, {-2.9f, 5.0f, 6.0f}, {0.06981317f, 11.8f, 12.0f}};
    for (const auto& r : rows) {
        CBaseGeometryObject hand(nullptr, 0);
        hand.SetAngleAxisY(r.hourAngle);
        Vec3f tip = World(hand, {0, 0, 1});
        // On the interface camera world x is right and z up the screen.
        float hour = std::fmod(std::atan2(tip.x, tip.z) / (2 * kPi) * 12.0f + 12.0f, 12.0f);
        if (hour == 0.0f) hour = 12.0f;
        EXPECT_GT(hour, r.fromHour) << r.hourAngle;
        EXPECT_LT(hour, r.toHour) << r.hourAngle;
    }
}

// Puzzles that place objects on a circle round a centre and turn them with SetAngleAxisY: every object
// turns rigidly with its circle, so its own points move with the cursor that drives the angle.
TEST(TurnAboutY, PuzzleObjectsTurnWithTheirCircle) {
    const Vec3f centre{100, 0, -40};

    // Gear discs: a piece at centre + radius (cos t, 0, sin t), t = (base + e/4 - place/2) pi, turned to
    // (orientation/2 + e/4) pi; the disc turned to (e/4 - turn/2) pi. A drag offset e turns both by e pi / 4.
    auto piece = [&](float e, const Vec3f& modelPoint) {
        CBaseGeometryObject o(nullptr, 0);
        const float t = (-0.25f + e * 0.25f - 2 * 0.5f) * kPi;
        o.SetPosition3D(centre + Vec3f{80 * std::cos(t), 0, 80 * std::sin(t)});
        o.SetAngleAxisY((1 * 0.5f + e * 0.25f) * kPi);
        return World(o, modelPoint);
    };
    auto disc = [&](float e, const Vec3f& modelPoint) {
        CBaseGeometryObject o(nullptr, 0);
        o.SetPosition3D(centre);
        o.SetAngleAxisY((e * 0.25f - 1 * 0.5f) * kPi);
        return World(o, modelPoint);
    };
    for (float e : {0.3f, 1.0f, -0.7f}) {
        SCOPED_TRACE(e);
        ExpectVec(piece(e, {12, 0, 5}), TurnAbout(centre, piece(0, {12, 0, 5}), e * kPi / 4), 1e-3f);
        ExpectVec(disc(e, {60, 0, 0}), TurnAbout(centre, disc(0, {60, 0, 0}), e * kPi / 4), 1e-3f);
    }

    // Light rays: a figure at angle a has its angel turned to -a, its ray at centre - length (cos b, 0, sin b),
    // b = -a - base, turned to -a, and tests the ray along (cos -a, 0, sin -a).
    const Vec3f rayOffset{-150, 0, 30}; // ray position - centre as the scene places it
    const float base = std::atan2(rayOffset.z, -rayOffset.x), length = std::hypot(rayOffset.x, rayOffset.z);
    auto ray = [&](float a, const Vec3f& modelPoint) {
        CBaseGeometryObject o(nullptr, 0);
        const float b = -a - base;
        o.SetPosition3D(centre - Vec3f{length * std::cos(b), 0, length * std::sin(b)});
        o.SetAngleAxisY(-a);
        return World(o, modelPoint);
    };
    ExpectVec(ray(0.0f, {0, 0, 0}), centre + rayOffset, 1e-3f);
    for (float a : {0.5f, -1.2f, 3.0f}) {
        SCOPED_TRACE(a);
        ExpectVec(ray(a, {40, 0, 7}), TurnAbout(centre, ray(0.0f, {40, 0, 7}), -a), 1e-3f);
        Vec3f along = ray(a, {1, 0, 0}) - ray(a, {0, 0, 0});
        ExpectVec(along, {std::cos(-a), 0, std::sin(-a)});
    }

    // Rings: a chip at the centre turned to atan2(cursor - centre) - reference + step pi / 6; the point of the
    // ring taken at the reference angle stays under the cursor.
    const float reference = 0.9f, ringRadius = 120.0f;
    for (float cursorAngle : {0.9f, 1.5f, -2.5f, 3.1f}) {
        CBaseGeometryObject chip(nullptr, 0);
        chip.SetPosition3D(centre);
        chip.SetAngleAxisY(cursorAngle - reference + 0 * kPi / 6);
        Vec3f p = World(chip, {ringRadius * std::cos(reference), 0, ringRadius * std::sin(reference)});
        EXPECT_NEAR(AngleDiff(AngleOf(p - centre), cursorAngle), 0.0f, 1e-4f) << cursorAngle;
    }

    // Orrery: the pick triangle turned to the planet's angle; the cursor is put on centre - radius D, and the
    // angle then grows with the cursor's turn about the centre: that point keeps under the cursor.
    CBaseGeometryObject planet(nullptr, 0);
    float angle = 2.0f;
    planet.SetAngleAxisY(angle);
    const float radius = 125.0f;
    const Vec3f grabbed = centre - planet.GetDirection3D() * radius;
    const float grabAngle = AngleOf(grabbed - centre);
    for (float turn : {0.2f, 1.0f, -2.4f}) {
        planet.SetAngleAxisY(angle + turn);
        Vec3f shown = centre - planet.GetDirection3D() * radius;
        EXPECT_NEAR(AngleDiff(AngleOf(shown - centre), grabAngle + turn), 0.0f, 1e-4f) << turn;
    }
}

// Each modifier family as tables of (settings, particle state) -> values.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "Sparkwork/source/Modifiers/ColorInterpolatorModifier.h"
#include "Sparkwork/source/Modifiers/ColorMergeModifier.h"
#include "Sparkwork/source/Modifiers/ColorModifier.h"
#include "Sparkwork/source/Modifiers/ColorSplineModifier.h"
#include "Sparkwork/source/Modifiers/DampingModifier.h"
#include "Sparkwork/source/Modifiers/LinearGravityModifier.h"
#include "Sparkwork/source/Modifiers/OpacityInterpolatorModifier.h"
#include "Sparkwork/source/Modifiers/OpacityModifier.h"
#include "Sparkwork/source/Modifiers/OpacityOscillatorModifier.h"
#include "Sparkwork/source/Modifiers/OpacitySplineModifier.h"
#include "Sparkwork/source/Modifiers/RadialForceModifier.h"
#include "Sparkwork/source/Modifiers/RadialGravityModifier.h"
#include "Sparkwork/source/Modifiers/RectangleForceModifier.h"
#include "Sparkwork/source/Modifiers/RotationModifier.h"
#include "Sparkwork/source/Modifiers/RotationRateModifier.h"
#include "Sparkwork/source/Modifiers/ScaleFullSplineModifier.h"
#include "Sparkwork/source/Modifiers/ScaleInterpolatorModifier.h"
#include "Sparkwork/source/Modifiers/ScaleMergeModifier.h"
#include "Sparkwork/source/Modifiers/ScaleModifier.h"
#include "Sparkwork/source/Modifiers/ScaleOscillatorModifier.h"
#include "Sparkwork/source/Modifiers/ScaleSeparateSplineModifier.h"
#include "Sparkwork/source/Modifiers/SingleForceModifier.h"
#include "Sparkwork/source/Modifiers/SpeedClampModifier.h"
#include "Sparkwork/source/Modifiers/TrajectoryRotationModifier.h"
#include "Sparkwork/source/ParticleTexture.h"
#include "SparkworkTestUtil.h"

using namespace Sparkwork;
using sparkwork_test::XmlDoc;
using V3 = kvrmath::Vec3<float>;

namespace {

// The age and life given here set the share of life that most families work from, so Live(1, 2)
// stands at the half. The other fields keep their constructed values, and some cases lean on that:
// a colour modifier that does nothing is recognised by red still being 1.
CParticleTexture Live(float age, float life) {
    CParticleTexture p;
    p.alive = true;
    p.age = age;
    p.lifeTime = life;
    return p;
}

// Settings go through LoadContent instead of being assigned, so a test also sees defaults for
// missing elements and the limiting of values. The document is destroyed on return, so a modifier
// under test must have taken over what it needs by then.
template <class M> std::unique_ptr<M> Loaded(const std::string& children) {
    auto m = std::make_unique<M>();
    XmlDoc doc("<Modifier>" + children + "</Modifier>");
    m->LoadContent(doc.Root());
    return m;
}

// One row: a particle at age out of life, and the value expected of the channel under test. The
// text in what is printed on failure, since the loop gives no other hint of which row broke.
struct ValueCase {
    const char* what;
    float age, life;
    float expected;
};

} // namespace

// ---- colour and opacity

TEST(SparkworkColorModifiers, LinearColour) {
    // Red runs from 1 to 0 while blue runs from 0 to 1, so one expected number serves both
    // channels: blue must be 1 minus red. Green is left out of the second colour on purpose, to
    // show what a missing attribute does.
    auto m = Loaded<CColorModifier>(
        R"(<InitialColor Red="1" Green="0" Blue="0"/><UltimateColor Red="0" Blue="1"/>)");
    EXPECT_EQ(m->UltimateColor.green, 1.0f); // missing attribute keeps the default
    const ValueCase cases[] = {{"birth", 0, 2, 1}, {"half", 1, 2, 0.5f}, {"end", 2, 2, 0}};
    for (const ValueCase& c : cases) {
        // A fresh particle per row keeps one result from feeding the next. For the half row the
        // share is 1 / 2, so red is 1 + (0 - 1) * 0.5 = 0.5.
        CParticleTexture p = Live(c.age, c.life);
        m->Process(0.1f, &p);
        EXPECT_FLOAT_EQ(p.color.red, c.expected) << c.what;
        EXPECT_FLOAT_EQ(p.color.blue, 1.0f - c.expected) << c.what;
    }
}

TEST(SparkworkColorModifiers, MergeGrowsWithAgeAndOvershoots) {
    // The blend weight is age * 0.07 in plain age, not a share of the life: age 5 gives 0.35
    // whether the life is 10 or 30. The weight is not capped at 1, so at age 20 it is 1.4 and the
    // old colour counts with -0.4.
    CColorMergeModifier m; // MergeColor white
    const ValueCase cases[] = {{"age 0 keeps the colour", 0, 10, 0.2f},
                               {"age 5 blends by 0.35", 5, 10, 0.48f}, // 0.2 * 0.65 + 0.35
                               {"age 20 overshoots", 20, 30, 1.32f}}; // 0.2 * -0.4 + 1.4
    for (const ValueCase& c : cases) {
        CParticleTexture p = Live(c.age, c.life);
        p.color.red = 0.2f;
        m.Process(0.1f, &p);
        EXPECT_NEAR(p.color.red, c.expected, 1e-6) << c.what;
    }
    // Starting from 0 the old colour adds nothing, so green becomes the bare weight of 1.4. This
    // pins that the result is not cut to 1 either.
    CParticleTexture old = Live(20, 30);
    old.color.green = 0.0f;
    m.Process(0.1f, &old);
    EXPECT_GT(old.color.green, 1.0f);
}

TEST(SparkworkColorModifiers, TwoSegmentInterpolation) {
    // The share of life picks the segment, and the position inside that segment does the blending.
    // A quarter of the life is half way through the first segment, which gives 0.5.
    CColorInterpolatorModifier m; // 0 -> 1 at 0.5 -> 0
    const ValueCase cases[] = {
        {"birth gives initial", 0, 1, 0},
        {"quarter", 0.25f, 1, 0.5f},
        {"exactly middle gives middle", 0.5f, 1, 1},
        // the second segment ends a millionth after the life: a hair above the exact half
        {"three quarters", 0.75f, 1, 0.500001f}};
    for (const ValueCase& c : cases) {
        CParticleTexture p = Live(c.age, c.life);
        m.Process(0, &p);
        EXPECT_FLOAT_EQ(p.color.green, c.expected) << c.what;
    }
    // At the full life the second segment has covered 0.5 of 0.500001, which leaves about 0.000002
    // of the middle colour. Hence the two bounds instead of a comparison with 0.
    CParticleTexture end = Live(1, 1);
    m.Process(0, &end);
    EXPECT_GT(end.color.red, 0.0f); // stops just short of the final value
    EXPECT_LT(end.color.red, 1e-5f);

    // With the middle at 0 the first segment has no length, so blending over it would divide 0 by
    // 0. A NaN would fail the comparison below, while the middle colour's red of 2 passes.
    auto zero = Loaded<CColorInterpolatorModifier>(R"(<MiddlePosition Value="0"/><MiddleColor Red="2"/>)");
    EXPECT_EQ(zero->MiddleColor.red, 2.0f); // colours are not limited
    CParticleTexture p = Live(0, 1);
    zero->Process(0, &p);
    EXPECT_FLOAT_EQ(p.color.red, 2.0f); // position 0: second segment from the start
}

TEST(SparkworkOpacityModifiers, LinearOpacityAndZeroPairs) {
    COpacityModifier m;
    const ValueCase cases[] = {{"birth", 0, 4, 1}, {"half", 2, 4, 0.5f}, {"three quarters", 3, 4, 0.25f}};
    for (const ValueCase& c : cases) {
        CParticleTexture p = Live(c.age, c.life);
        // The overlay starts at 0.7 so that the write of 0 can be told from leaving the field
        // alone. The interpolating kind below treats the same all-zero overlay the other way.
        p.opacityOverlay = 0.7f;
        m.Process(0, &p);
        EXPECT_FLOAT_EQ(p.opacity, c.expected) << c.what;
        EXPECT_EQ(p.opacityOverlay, 0.0f) << c.what; // a pair of zeros sets 0
    }
    // Opacities are limited to 0..1 while being read, unlike the colours: 1.5 becomes 1 and -3
    // becomes 0.
    auto limited = Loaded<COpacityModifier>(R"(<InitialOpacity Value="1.5"/><UltimateOpacity Value="-3"/>)");
    EXPECT_EQ(limited->InitialOpacity, 1.0f);
    EXPECT_EQ(limited->UltimateOpacity, 0.0f);
}

TEST(SparkworkOpacityModifiers, InterpolatorLeavesAllZeroChannelAlone) {
    // Age 0.5 of 2 is a quarter of the life and half of the first segment, so opacity is half way
    // from 1 to 0. The overlay has zeros in all three places, which switches that channel off: the
    // particle keeps its 0.6.
    COpacityInterpolatorModifier m; // normal 1 -> 0 -> 1, overlay all 0
    const ValueCase cases[] = {{"birth", 0, 2, 1}, {"middle", 1, 2, 0}, {"quarter", 0.5f, 2, 0.5f}};
    for (const ValueCase& c : cases) {
        CParticleTexture p = Live(c.age, c.life);
        p.opacityOverlay = 0.6f;
        m.Process(0, &p);
        EXPECT_FLOAT_EQ(p.opacity, c.expected) << c.what;
        EXPECT_EQ(p.opacityOverlay, 0.6f) << c.what;
    }
    // One value other than zero is enough to switch the overlay channel on. The position 2 is cut
    // to 1, so the rise from 0 to 1 takes the whole life and gives 0.5 at the half; with 2 kept it
    // would be 0.25.
    auto overlay = Loaded<COpacityInterpolatorModifier>(
        R"(<MiddleOpacityOverlay Value="1"/><MiddlePositionOverlay Value="2"/>)");
    EXPECT_EQ(overlay->MiddlePositionOverlay, 1.0f); // positions are limited too
    CParticleTexture p = Live(0.5f, 1);
    overlay->Process(0, &p);
    EXPECT_FLOAT_EQ(p.opacityOverlay, 0.5f);
}

TEST(SparkworkOpacityModifiers, Oscillator) {
    auto m = Loaded<COpacityOscillatorModifier>(
        R"(<Frequency Value="-2"/><MinimumOpacity Value="-0.2"/><MaximumOpacity Value="1"/>)");
    EXPECT_EQ(m->Frequency, -2.0f); // frequencies are not limited
    EXPECT_EQ(m->MinimumOpacity, 0.0f);
    // The opacity is the mean of the limits plus half their distance times sin(frequency * 3 *
    // age). With limits 0 and 1 that is 0.5 at age 0, and at pi / 30 the angle is 5 * 3 * pi / 30
    // = pi / 2, which gives 1.
    COpacityOscillatorModifier d; // frequency 5: a quarter period at age pi / 30
    const float quarter = static_cast<float>(M_PI / 30.0);
    const ValueCase cases[] = {{"mean at birth", 0, 1, 0.5f},
                               {"maximum after a quarter period", quarter, 1, 1.0f}};
    for (const ValueCase& c : cases) {
        CParticleTexture p = Live(c.age, c.life);
        p.opacityOverlay = 0.9f;
        d.Process(0, &p);
        EXPECT_NEAR(p.opacity, c.expected, 1e-6) << c.what;
        EXPECT_EQ(p.opacityOverlay, 0.0f) << c.what;
    }
    // The minimum was read as -0.2 but limited to 0, so the swing is again 0.5 around 0.5, and the
    // sine of -pi / 2 brings it to 0.
    CParticleTexture back = Live(static_cast<float>(M_PI / 12.0), 1); // -2 * 3 * age = -pi / 2
    m->Process(0, &back); // negative frequency runs backwards: the minimum first
    EXPECT_NEAR(back.opacity, 0.0f, 1e-6);
}

TEST(SparkworkOpacityModifiers, CloneIsIndependent) {
    // The clone has to carry both the common settings, here the name, and the kind's own values.
    // Changing the copy afterwards must not reach back into the source.
    auto m = Loaded<COpacityModifier>(R"(<ModifierName Value="Fade"/><UltimateOpacity Value="0.5"/>)");
    std::unique_ptr<CModifier> copy(m->Clone());
    auto* c = static_cast<COpacityModifier*>(copy.get());
    EXPECT_EQ(c->GetName(), L"Fade");
    EXPECT_EQ(c->UltimateOpacity, 0.5f);
    c->UltimateOpacity = 0.1f;
    EXPECT_EQ(m->UltimateOpacity, 0.5f);
}

// ---- scale and rotation

TEST(SparkworkScaleModifiers, LinearScaleFromReleaseScale) {
    CScaleModifier m; // 1 -> 0
    const ValueCase cases[] = {{"birth", 0, 2, 1}, {"half", 1, 2, 0.5f}, {"end", 2, 2, 0}};
    for (const ValueCase& c : cases) {
        CParticleTexture p = Live(c.age, c.life);
        // The result is built from releaseScale, so the present x and z of 7 must vanish: the half
        // row gives 2 * 0.5 = 1 and 4 * 0.5 = 2. The y axis is not written, so it keeps 1 and not
        // the 9 of the release scale.
        p.releaseScale = {2, 9, 4};
        p.scale = {7, 1, 7};
        m.Process(0, &p);
        EXPECT_FLOAT_EQ(p.scale.x, 2 * c.expected) << c.what;
        EXPECT_FLOAT_EQ(p.scale.z, 4 * c.expected) << c.what;
        EXPECT_EQ(p.scale.y, 1.0f) << c.what;
    }
}

TEST(SparkworkScaleModifiers, AbsoluteKindsIgnoreReleaseScale) {
    // The interpolator and the oscillator overwrite x and z and leave y at 2. The merge instead
    // blends the present scale on all three axes, and like the colour merge it goes by plain age,
    // with a weight that may pass 1.
    CScaleInterpolatorModifier interp; // 1 -> 0 at 0.5 -> 1
    CScaleOscillatorModifier osc;      // 0 .. 1
    CScaleMergeModifier merge;         // toward 0.3 by age * 0.05
    struct Case {
        CModifier* m;
        float age;
        V3 expected;
    } cases[] = {
        {&interp, 0, {1, 2, 1}},
        {&interp, 1, {0, 2, 0}}, // exactly the middle
        {&osc, 0, {0.5f, 2, 0.5f}},
        {&merge, 0, {2, 2, 2}},
        {&merge, 10, {1.15f, 1.15f, 1.15f}}, // 2 * 0.5 + 0.3 * 0.5; y too
        {&merge, 40, {-1.4f, -1.4f, -1.4f}}, // 2 * (1 - 2) + 0.3 * 2: past MergeScale
    };
    for (const Case& c : cases) {
        // The life is 2 in every row, so the merge ages 10 and 40 lie well beyond it. They still
        // count in full, with weights of 0.5 and 2.
        CParticleTexture p = Live(c.age, 2);
        p.releaseScale = {2, 2, 2};
        p.scale = {2, 2, 2};
        c.m->Process(0, &p);
        // The rows carry no text, so the kind number and the age identify a failing one.
        EXPECT_NEAR(p.scale.x, c.expected.x, 1e-6) << c.m->GetType() << " age " << c.age;
        EXPECT_NEAR(p.scale.y, c.expected.y, 1e-6) << c.m->GetType() << " age " << c.age;
        EXPECT_NEAR(p.scale.z, c.expected.z, 1e-6) << c.m->GetType() << " age " << c.age;
    }
}

TEST(SparkworkRotationModifiers, RatesAndTrajectory) {
    auto rot = Loaded<CRotationModifier>(R"(<RotationRate Value="2"/>)");
    CParticleTexture p = Live(0, 1);
    // This kind adds rate * dt to the angle, 2 * 0.05 = 0.1, so the same step at -2 brings it back
    // to 0.
    rot->Process(0.05f, &p);
    EXPECT_FLOAT_EQ(p.angle, 0.1f);
    rot->RotationRate = -2;
    rot->Process(0.05f, &p);
    EXPECT_FLOAT_EQ(p.angle, 0.0f);

    // In contrast this kind sets the angle from the share of life: 1 / 4 of the way from 0 to 1 is
    // 0.25. The starting 9 and the dt have no part in it.
    CRotationRateModifier rate; // 0 -> 1 over the life, overwriting
    CParticleTexture q = Live(1, 4);
    q.angle = 9;
    rate.Process(0.1f, &q);
    EXPECT_FLOAT_EQ(q.angle, 0.25f);

    // The angle is atan2(z, x) of the velocity plus the offset, and a sum above 3.141593 is
    // lowered by 6.283185 once. A particle at rest gives 0, as atan2(0, 0) does.
    struct Case {
        float offset;
        V3 velocity;
        float expected;
    } cases[] = {
        {0, {1, 0, 0}, 0.0f},
        {0, {0, 0, 1}, 1.5707964f},
        {0, {-1, 0, 0}, 3.1415927f}, // not above 3.141593: not reduced
        {0, {0, 0, 0}, 0.0f},
        {1, {-1, 0, 0}, -2.1415923f}, // pi + 1 - 6.283185
        {10, {1, 0, 0}, 3.716815f}, // 10 - 6.283185: one reduction only
        {-4, {-1, 0, 0}, -0.8584073f}, // pi - 4
    };
    auto traj = std::make_unique<CTrajectoryRotationModifier>();
    for (const Case& c : cases) {
        // One modifier serves all rows, so the offset is set anew each time. The particle is new
        // each time, with an angle that owes nothing to the row before.
        traj->RotationOffset = c.offset;
        CParticleTexture r = Live(0, 1);
        r.velocity = c.velocity;
        traj->Process(0.1f, &r);
        EXPECT_FLOAT_EQ(r.angle, c.expected) << c.offset << " " << c.velocity.x << "," << c.velocity.z;
    }
}

// ---- forces

TEST(SparkworkForceModifiers, Table) {
    // The forces act as rates, so each expected change of velocity is the rate times 0.1: a result
    // of 100 means 1000 per second. The clamp rows do not depend on dt.
    const float dt = 0.1f;
    CDampingModifier damping;
    CLinearGravityModifier gravity;
    auto gravityY = Loaded<CLinearGravityModifier>(R"(<Gravity X="0" Y="-10" Z="0"/>)");
    CRadialForceModifier radial;
    auto radialZero = Loaded<CRadialForceModifier>(R"(<Radius Value="0"/>)");
    CRadialGravityModifier pull;
    CRectangleForceModifier rect;
    CSingleForceModifier single;
    auto singlePi = Loaded<CSingleForceModifier>(R"(<Rotation Value="3.14159265"/>)");
    CSpeedClampModifier clamp;
    auto clampNeg = Loaded<CSpeedClampModifier>(R"(<MaximumSpeed Value="-5"/>)");

    // Empty braces stand for a zero vector. The first damping row takes 5 * acceleration * dt from
    // the velocity, 5 * 2 * 0.1 = 1 on x, and with no acceleration even a fast particle is left as
    // it is. The radial push reaches z 500 at x 15 yet is gone at exactly x 30. Clamping scales x
    // and z by maximum / speed: 10 / 50 turns (30, 40) into (6, 8), and -5 / 50 turns it round to
    // (-3, -4).
    struct Case {
        const char* what;
        CModifier* m;
        V3 position, velocity, acceleration;
        float age;
        V3 expected;
    } cases[] = {
        {"damping against the impulse", &damping, {}, {0, 0, 0}, {2, 0, -4}, 0, {-1, 0, 2}},
        {"damping without impulse", &damping, {}, {50, 3, 50}, {}, 0, {50, 3, 50}},
        {"gravity default", &gravity, {}, {0, 0, 0}, {}, 0, {0, 0, -1}},
        {"gravity on y does nothing", gravityY.get(), {}, {1, 2, 3}, {}, 0, {1, 2, 3}},
        {"radial band inside", &radial, {15, 0, 500}, {}, {}, 0, {100, 0, 100}},
        {"radial band edge", &radial, {30, 0, 10}, {}, {}, 0, {}},
        {"radial radius 0", radialZero.get(), {10, 0, 10}, {}, {}, 0, {}},
        {"pull at 10", &pull, {0, 0, 10}, {}, {}, 0, {125, 0, 0}},
        {"pull inside inner radius", &pull, {6, 0, 10}, {}, {}, 0, {}},
        {"pull at the rim", &pull, {60, 0, 10}, {}, {}, 0, {}},
        {"rectangle inside", &rect, {10, 0, 10}, {}, {}, 0, {100, 0, 100}},
        {"rectangle edge", &rect, {0, 0, 10}, {}, {}, 0, {}},
        {"single force at age 0", &single, {}, {}, {}, 0, {50, 0, 50}},
        {"single force rotation pi", singlePi.get(), {}, {}, {}, 0, {-50, 0, -50}},
        {"clamp", &clamp, {}, {30, 7, 40}, {}, 0, {6, 7, 8}},
        {"clamp ignores y", &clamp, {}, {6, 100, 8}, {}, 0, {6, 100, 8}},
        {"clamp negative maximum", clampNeg.get(), {}, {30, 0, 40}, {}, 0, {-3, 0, -4}},
    };
    for (const Case& c : cases) {
        // A long life and a new particle per row, so that neither the end of life nor an earlier
        // force shows in the velocity.
        CParticleTexture p = Live(c.age, 10);
        p.position = c.position;
        p.velocity = c.velocity;
        p.acceleration = c.acceleration;
        c.m->Process(dt, &p);
        EXPECT_NEAR(p.velocity.x, c.expected.x, 1e-4) << c.what;
        EXPECT_NEAR(p.velocity.y, c.expected.y, 1e-4) << c.what;
        EXPECT_NEAR(p.velocity.z, c.expected.z, 1e-4) << c.what;
    }
    // These bounds explain the rectangle rows: (10, 10) is the middle, while (0, 10) lies exactly
    // on the left side and gets no force, so the sides do not belong to the inside.
    EXPECT_EQ(rect.Left(), 0.0f);
    EXPECT_EQ(rect.Right(), 20.0f);
    EXPECT_EQ(rect.Top(), 5.0f);
    EXPECT_EQ(rect.Bottom(), 15.0f);

    // The single force turns with age, its x part following the cosine of age * 2. A quarter turn
    // leaves nothing on x, where age 0 gave 50.
    CParticleTexture swing = Live(static_cast<float>(M_PI / 4), 10); // age * 2 = pi / 2
    single.Process(dt, &swing);
    EXPECT_NEAR(swing.velocity.x, 0.0f, 1e-4);
}

// ---- curves

TEST(SparkworkSplineModifiers, CurveEvaluation) {
    // Between two points the value is linear, and outside the curve the nearest end holds: hill at
    // 3 gives the last 0, late at 0 gives the first 0.6. Points are taken in listed order without
    // sorting, so for unordered 0.75 falls in the first segment and gives 0.75, while 1.2 lies
    // past them all and gives the last listed 0.2.
    const SplineCurve hill{{0, 0}, {0.5f, 1}, {1, 0}};
    const SplineCurve late{{0.2f, 0.6f}, {1, 1}};
    const SplineCurve single{{0.3f, 0.7f}};
    const SplineCurve unordered{{0, 0}, {1, 1}, {0.5f, 0.2f}};
    struct Case {
        const SplineCurve* c;
        float x, expected;
    } cases[] = {{&hill, 0, 0},           {&hill, 0.25f, 0.5f}, {&hill, 0.5f, 1},
                 {&hill, 0.75f, 0.5f},    {&hill, 1, 0},        {&hill, 3, 0},
                 {&hill, -1, 0},          {&late, 0.1f, 0.6f},  {&late, 0, 0.6f},
                 {&single, 0, 0.7f},      {&single, 5, 0.7f},   {&unordered, 0.75f, 0.75f},
                 {&unordered, 1.2f, 0.2f}};
    // The last argument is the value for a curve without points. Here -1 must not turn up, because
    // all these curves have at least one point; the line below shows the empty curve returning it.
    for (const Case& c : cases) EXPECT_FLOAT_EQ(EvaluateCurve(*c.c, c.x, -1), c.expected) << c.x;
    EXPECT_EQ(EvaluateCurve(SplineCurve{}, 0.5f, 0.25f), 0.25f);
}

TEST(SparkworkSplineModifiers, ReadingLimitsValuesExceptOverlay) {
    auto m = Loaded<COpacitySplineModifier>(R"(
        <SplineOpacity><Spline><Point X="0" Y="1.7"/><Point X="1"/></Spline></SplineOpacity>
        <SplineOpacityOverlay><Spline><Point X="0" Y="1.7"/></Spline><Spline><Point X="0" Y="0.1"/></Spline>
        </SplineOpacityOverlay>)");
    // A limited Y of 1.7 is stored as 1, so the limit acts on reading and not on evaluation. The
    // overlay keeps 1.7 all the way into the particle.
    ASSERT_EQ(m->SplineOpacity.size(), 1u);
    EXPECT_EQ(m->SplineOpacity[0][0].y, 1.0f);
    EXPECT_EQ(m->SplineOpacity[0][1], Vector2(1, 0)); // missing Y reads 0
    ASSERT_EQ(m->SplineOpacityOverlay.size(), 2u);
    EXPECT_EQ(m->SplineOpacityOverlay[0][0].y, 1.7f);
    CParticleTexture p = Live(0, 1);
    m->Process(0, &p);
    EXPECT_EQ(p.opacity, 1.0f);
    EXPECT_EQ(p.opacityOverlay, 1.7f); // the first overlay curve only

    // The points themselves must be copied, not shared: zeroing the copy's first point leaves the
    // source at 1.
    std::unique_ptr<CModifier> copy(m->Clone());
    auto* c = static_cast<COpacitySplineModifier*>(copy.get());
    EXPECT_EQ(c->SplineOpacityOverlay.size(), 1u); // only the first curve is copied
    c->SplineOpacity[0][0].y = 0.0f;
    EXPECT_EQ(m->SplineOpacity[0][0].y, 1.0f);

    // A missing overlay and an empty one differ. Without the element the particle keeps its 0.4,
    // while a curve that is present but has no points sets the overlay to 0.
    auto noOverlay = Loaded<COpacitySplineModifier>(R"(<SplineOpacity><Spline><Point X="0" Y="0.5"/></Spline>
        </SplineOpacity>)");
    CParticleTexture q = Live(0.5f, 1);
    q.opacityOverlay = 0.4f;
    noOverlay->Process(0, &q);
    EXPECT_EQ(q.opacityOverlay, 0.4f);
    auto emptyOverlay =
        Loaded<COpacitySplineModifier>(R"(<SplineOpacityOverlay><Spline/></SplineOpacityOverlay>)");
    // The same particle is used again, so its overlay is still 0.4 here and the 0 below can come
    // from this call alone.
    q.opacity = 0.8f;
    emptyOverlay->Process(0, &q);
    EXPECT_EQ(q.opacityOverlay, 0.0f);
    EXPECT_EQ(q.opacity, 0.8f); // no normal curve: unchanged
}

TEST(SparkworkSplineModifiers, ColourNeedsExactlyThreeCurves) {
    // The curves are collected over both SplinesColor elements, 2 + 1 = 3, in the order red,
    // green, blue. One point makes a constant curve, so the age of 0.5 does not matter.
    const std::string three = R"(<SplinesColor><Spline><Point X="0" Y="0.1"/></Spline>
        <Spline><Point X="0" Y="0.2"/></Spline></SplinesColor>
        <SplinesColor><Spline><Point X="0" Y="0.3"/></Spline></SplinesColor>)";
    auto m = Loaded<CColorSplineModifier>(three);
    CParticleTexture p = Live(0.5f, 1);
    m->Process(0, &p);
    EXPECT_EQ(p.color.red, 0.1f);
    EXPECT_EQ(p.color.green, 0.2f);
    EXPECT_EQ(p.color.blue, 0.3f);

    // Two, four and no curves. With any of these the colour is left alone, so red stays at the
    // constructed 1 and not at the 0 an empty curve would give.
    const char* wrong[] = {R"(<SplinesColor><Spline/><Spline/></SplinesColor>)",
                           R"(<SplinesColor><Spline/><Spline/><Spline/><Spline/></SplinesColor>)", ""};
    for (const char* w : wrong) {
        auto bad = Loaded<CColorSplineModifier>(w);
        CParticleTexture q = Live(0.5f, 1);
        bad->Process(0, &q);
        EXPECT_EQ(q.color.red, 1.0f) << w; // does nothing
    }
    // Here the count is right, so the modifier does run, and it is the missing points that make
    // the 0.
    auto empty = Loaded<CColorSplineModifier>(R"(<SplinesColor><Spline/><Spline/><Spline/></SplinesColor>)");
    CParticleTexture q = Live(0.5f, 1);
    empty->Process(0, &q);
    EXPECT_EQ(q.color.green, 0.0f); // an empty curve sets 0

    // The colour curves are nested vectors, so the copy has to own its points at the inner level
    // as well.
    std::unique_ptr<CModifier> copy(m->Clone());
    static_cast<CColorSplineModifier*>(copy.get())->SplinesColor[0][0].y = 0.9f;
    EXPECT_EQ(m->SplinesColor[0][0].y, 0.1f);
}

TEST(SparkworkSplineModifiers, ScaleCurves) {
    // At a quarter of the life the falling curve gives 0.75 for both x and z. This kind also sets
    // y to 0, which the starting 3 makes visible.
    CScaleFullSplineModifier full; // (0, 1) (1, 0)
    CParticleTexture p = Live(0.25f, 1);
    p.scale = {3, 3, 3};
    full.Process(0, &p);
    EXPECT_EQ(p.scale, V3(0.75f, 0, 0.75f));

    // The first curve drives x and the second z, and y keeps its 3. The empty second curve gives
    // 1, the neutral scale, where an empty colour or overlay curve gives 0.
    auto separate = Loaded<CScaleSeparateSplineModifier>(R"(<SplinesSeparateScale>
        <Spline><Point X="0" Y="0"/><Point X="1" Y="1"/></Spline><Spline/></SplinesSeparateScale>)");
    CParticleTexture q = Live(0.5f, 1);
    q.scale = {3, 3, 3};
    separate->Process(0, &q);
    EXPECT_EQ(q.scale, V3(0.5f, 3, 1)); // an empty axis curve gives 1

    auto missing = Loaded<CScaleSeparateSplineModifier>("");
    CParticleTexture r = Live(0.5f, 1);
    missing->Process(0, &r);
    EXPECT_EQ(r.scale, V3(1, 1, 1));
}

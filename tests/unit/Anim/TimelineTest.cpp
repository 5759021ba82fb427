// Keyed timeline: key starts, glides, loop counts and the restart cap.
#include <gtest/gtest.h>

#include "KVRCore/Random.h"
#include "KVRGame/PPMoveSystemTimeOld.h"

using kvrgame::CPPValue;
using Timeline = kvrgame::CPPMoveSystemTimeOld<CPPValue<float>, float>;

namespace {

// One random key: duration in [t1, t2], target in [a1, a2], interpolated.
Timeline OneKey(float t1, float t2, float a1, float a2, int loops) {
    Timeline tl;
    tl.AddKey(CPPValue<float>(t1, t2, 1), CPPValue<float>(a1, a2, 1), 1);
    tl.SetLoopCount(loops);
    tl.Build();
    return tl;
}

float Step(Timeline& tl, float dt, int* result = nullptr) {
    tl.AddTime(0, dt);
    int r = tl.Advance(0);
    if (result) *result = r;
    return tl.GetValue(0);
}

} // namespace

TEST(Timeline, EqualBoundsSettleOnTheValueAfterTheFirstGlide) {
    kvrcore::GameRandom().SeedRand(7);
    Timeline tl = OneKey(1.0f, 2.0f, 0.5f, 0.5f, -1);
    int r = 0;
    float first = Step(tl, 0.25f, &r);
    EXPECT_EQ(r, 1); // the first frame starts the first glide, from 0
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(first, 0.5f);
    Step(tl, 2.0f);
    for (int i = 0; i < 50; ++i) EXPECT_FLOAT_EQ(Step(tl, 0.1f), 0.5f);
}

TEST(Timeline, GlideIsLinearBetweenTargets) {
    // Fixed duration 2 and fixed targets: from 0 to 1 over the first key.
    Timeline tl;
    tl.AddKey(CPPValue<float>(2.0f, 2.0f, 0), CPPValue<float>(1.0f, 1.0f, 0), 1);
    tl.Build();
    EXPECT_FLOAT_EQ(Step(tl, 0.5f), 0.25f);
    EXPECT_FLOAT_EQ(Step(tl, 1.0f), 0.75f);
    const Timeline::SInstance* in = tl.GetInstance(0);
    ASSERT_NE(in, nullptr);
    EXPECT_FLOAT_EQ(in->Start, 0.0f);
    EXPECT_FLOAT_EQ(in->End, 2.0f);
}

TEST(Timeline, ZeroDurationsStartAtMostElevenKeysPerCall) {
    kvrcore::GameRandom().SeedRand(11);
    Timeline tl = OneKey(0.0f, 0.0f, 0.1f, 0.7f, -1);
    int r = 0;
    Step(tl, 1.0f, &r); // must return (no endless loop)
    EXPECT_EQ(r, 1);
    // Each key start draws its duration and its target: 11 starts = 22 draws.
    kvrcore::CRandom15 ref(11);
    for (int i = 0; i < 22; ++i) ref.Rand();
    EXPECT_EQ(kvrcore::GameRandom().State(), ref.State());
    // The next frame starts another eleven.
    Step(tl, 1.0f, &r);
    for (int i = 0; i < 22; ++i) ref.Rand();
    EXPECT_EQ(kvrcore::GameRandom().State(), ref.State());
}

TEST(Timeline, LoopCountsEndTheInstance) {
    struct Case {
        int loops;
        int glides; // keys started before the instance finishes
    };
    for (Case c : {Case{0, 1}, Case{1, 3}, Case{2, 5}}) {
        Timeline tl;
        tl.AddKey(CPPValue<float>(1.0f, 1.0f, 0), CPPValue<float>(0.2f, 0.2f, 0), 1);
        tl.AddKey(CPPValue<float>(1.0f, 1.0f, 0), CPPValue<float>(0.8f, 0.8f, 0), 1);
        tl.SetLoopCount(c.loops);
        tl.Build();
        int starts = 0, r = 0, finished = 0;
        for (int i = 0; i < 40 && !finished; ++i) {
            Step(tl, 0.5f, &r);
            if (r == 1) ++starts;
            if (r == -1) finished = 1;
        }
        EXPECT_TRUE(finished) << c.loops;
        EXPECT_EQ(starts, c.glides) << c.loops;
        // Past the last key: -2, and the value holds the last target.
        tl.AddTime(0, 0.5f);
        EXPECT_EQ(tl.Advance(0), -2);
        EXPECT_FLOAT_EQ(tl.GetValue(0), 0.8f);
    }
}

TEST(Timeline, KeyWithoutInterpolationHoldsThePreviousTarget) {
    Timeline tl;
    tl.AddKey(CPPValue<float>(1.0f, 1.0f, 0), CPPValue<float>(0.3f, 0.3f, 0), 1);
    tl.AddKey(CPPValue<float>(1.0f, 1.0f, 0), CPPValue<float>(0.9f, 0.9f, 0), 0);
    tl.Build();
    // First call: key 0 (ending at 0) gives way to key 1, which does not interpolate: value = from = 0.
    EXPECT_FLOAT_EQ(Step(tl, 0.5f), 0.0f);
    // Key 0 again (after the wrap) glides from 0.9 to 0.3.
    EXPECT_FLOAT_EQ(Step(tl, 1.0f), 0.9f + (0.3f - 0.9f) * 0.5f);
}

TEST(Timeline, BadUseAnswersWithoutHarm) {
    Timeline empty;
    empty.Build();
    empty.AddTime(0, 1.0f);
    EXPECT_EQ(empty.Advance(0), -1);
    EXPECT_FLOAT_EQ(empty.GetValue(0), 0.0f);

    Timeline tl = OneKey(1.0f, 1.0f, 0.5f, 0.5f, -1);
    EXPECT_EQ(tl.Advance(3), -1);
    EXPECT_EQ(tl.Advance(-1), -1);
    EXPECT_FLOAT_EQ(tl.GetValue(5), 0.0f);
    tl.AddTime(9, 1.0f); // ignored
    EXPECT_EQ(tl.Build(), 1);
    EXPECT_EQ(tl.GetInstanceCount(), 2);
}

TEST(Timeline, RatedValueAdvancesItsPhase) {
    CPPValue<float> v(1.0f, 3.0f, 0, 0.5f);
    v.m_resetPhase = 0;
    v.InitSlot(0);
    EXPECT_FLOAT_EQ(v.Compute(0), 1.0f); // min + phase 0
    EXPECT_FLOAT_EQ(v.Compute(0), 1.5f); // min + phase 0.5
    CPPValue<float> r(1.0f, 3.0f, 1, 0.5f);
    r.InitSlot(0);
    EXPECT_FLOAT_EQ(r.Compute(0), 1.0f); // phase reset to 0 first: max*0 + min*1
    EXPECT_FLOAT_EQ(r.m_phases[0], 0.5f);
}

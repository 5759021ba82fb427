/*
 * Checks that small value types compare and reset correctly and that ranged random numbers follow
 * a known sequence. The setter tests work on local objects alone. The random tests go through the
 * library's one shared generator, so each holds a ScopedSeed first; without it the results would
 * depend on draws made earlier.
 */
#include <gtest/gtest.h>

#include "Sparkwork/source/ColorFloat3.h"
#include "SparkworkTestUtil.h"
#include "Sparkwork/source/VariableColor.h"
#include "Sparkwork/source/VariableFloat.h"
#include "Sparkwork/source/VariableFloat3.h"
#include "Sparkwork/source/VariableInt.h"
#include "Sparkwork/source/Vector2.h"

using namespace Sparkwork;
using sparkwork_test::ScopedSeed;

TEST(SparkworkValues, Vector2Comparisons) {
    EXPECT_TRUE(Vector2(1, 2) == Vector2(1, 2));
    EXPECT_FALSE(Vector2(1, 2) != Vector2(1, 2));
    EXPECT_TRUE(Vector2(1, 2) != Vector2(1, 3));
    EXPECT_FALSE(Vector2(1, 2) == Vector2(0, 2));
    Vector2 a(4, 5);
    Vector2 b(&a);
    EXPECT_EQ(b, a);
    EXPECT_EQ(Vector2(), Vector2(0, 0));
}

TEST(SparkworkValues, SettersChangeInPlace) {
    // The variation starts at 2 so that the zero checked below shows that Three clears it as well
    // as setting the value.
    CVariableFloat f(7, 2);
    f.Three();
    EXPECT_EQ(f.value, 3.0f);
    EXPECT_EQ(f.variation, 0.0f);
    f.One();
    EXPECT_EQ(f.value, 1.0f);
    f.Zero();
    EXPECT_EQ(f.value, 0.0f);

    CVariableInt i(5, 5);
    i.One();
    EXPECT_EQ(i.value, 1);
    EXPECT_EQ(i.variation, 0);

    CVariableFloat3 v3({2, 2, 2}, {1, 1, 1});
    v3.One();
    EXPECT_EQ(v3.value, kvrmath::Vec3<float>(1, 1, 1));
    EXPECT_EQ(v3.variation, kvrmath::Vec3<float>());

    CColorFloat3 c;
    c.White();
    EXPECT_EQ(c.red + c.green + c.blue, 3.0f);
    c.Black();
    EXPECT_EQ(c.red + c.green + c.blue, 0.0f);

    CVariableColor vc;
    vc.variation.White();
    vc.One();
    EXPECT_EQ(vc.color.green, 1.0f);
    EXPECT_EQ(vc.variation.green, 0.0f);
}

TEST(SparkworkValues, RandomInRangeZeroBoundsDrawNothing) {
    ScopedSeed seed(1);
    const uint32_t before = SparkworkRandom().State();
    EXPECT_EQ(RandomInRange(0, 0), 0.0f);
    EXPECT_EQ(RandomInRange(-0.0f, 0.0f), 0.0f);
    EXPECT_EQ(SparkworkRandom().State(), before);
}

TEST(SparkworkValues, RandomInRangeFollowsTheSeededSequence) {
    ScopedSeed seed(1);
    // Seed 1 draws 41, 18467, 6334: lo + (hi - lo) * (draw / 32767) in single precision.
    const int draws[] = {41, 18467, 6334};
    for (int d : draws) {
        // Divide in double, then narrow, because the comparison below is exact. Draw 41 gives
        // about 0.00125, so the result is about -1.995.
        const float r = static_cast<float>(d / 32767.0);
        EXPECT_EQ(RandomInRange(-2.0f, 2.0f), -2.0f + 4.0f * r);
    }
    for (int n = 0; n < 2000; ++n) {
        const float v = RandomInRange(-2.0f, 2.0f);
        // Both ends are allowed: a draw of 0 gives -2 and a draw of 32767 gives 2.
        ASSERT_GE(v, -2.0f);
        ASSERT_LE(v, 2.0f);
    }
}

TEST(SparkworkValues, ClockReseedCanBeSwitchedOff) {
    ScopedSeed seed(1234);
    ReseedSparkworkRandom();
    EXPECT_EQ(SparkworkRandom().State(), 1234u);
}

/*
 * Keeps one generator for all callers, so any draw or reseed shifts the sequence the others see.
 */
#include "Sparkwork/source/SparkworkRandom.h"

#include <ctime>

namespace Sparkwork {

namespace {
bool g_clockReseed = true;
}

kvrcore::CRandom15& SparkworkRandom() {
    static kvrcore::CRandom15 instance;
    return instance;
}

// Two reseeds within the same second restart the same sequence.
void ReseedSparkworkRandom() {
    if (g_clockReseed) SparkworkRandom().SeedRand(static_cast<uint32_t>(std::time(nullptr)));
}

void SetSparkworkClockReseed(bool enabled) {
    g_clockReseed = enabled;
}
bool GetSparkworkClockReseed() {
    return g_clockReseed;
}

float RandomInRange(float lo, float hi) {
    if (lo == 0.0f && hi == 0.0f) return 0.0f;
    // Both ends can occur: for 2 to 6, draw 0 gives 2 and draw 32767 gives 6.
    const float r = static_cast<float>(SparkworkRandom().Rand() / 32767.0);
    return lo + (hi - lo) * r;
}

} // namespace Sparkwork

#pragma once
// The library's own 15-bit generator. Every emitter constructor reseeds it from the clock (seconds);
// tests switch the reseed off and seed it themselves to get a repeatable particle sequence.
#include "KVRCore/Random.h"
#include "Sparkwork/source/Sparkwork.h"

namespace Sparkwork {

SPARKWORK_API kvrcore::CRandom15& SparkworkRandom();
// Seeds from the clock in seconds, unless clock reseeding is switched off.
SPARKWORK_API void ReseedSparkworkRandom();
SPARKWORK_API void SetSparkworkClockReseed(bool enabled);
SPARKWORK_API bool GetSparkworkClockReseed();

// A random value between lo and hi: 0 without a draw when both are 0, else lo + (hi - lo) * r with
// r = draw / 32767 rounded to single precision.
SPARKWORK_API float RandomInRange(float lo, float hi);
// The same draw as RandomInRange(-v, v): the offset that a setting's variation v adds.
inline float RandomOffset(float v) {
    return RandomInRange(-v, v);
}

} // namespace Sparkwork

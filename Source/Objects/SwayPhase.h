#pragma once
// The running phase of the swaying and floating models.
#include <cmath>

#include "KVRCore/Helpers.h"

namespace effects {

inline constexpr float kTwoPi = 6.2831855f;

// A random phase offset of a sine run at `frequency` radians a second: r x 2 pi / frequency.
// A frequency of 0 gives the phase 0 (the draw is still made).
inline float RandomPhase(float frequency) {
    const float r = RandomFloat01();
    return frequency != 0.0f ? r * kTwoPi / frequency : 0.0f;
}

// time + frequency x dt, kept in 0..2 pi.
inline float AdvancePhase(float time, float frequency, float dt) {
    time = frequency * dt + time;
    if (time > kTwoPi) time -= kTwoPi;
    if (!(time <= kTwoPi) || time < -kTwoPi) time = std::isfinite(time) ? std::fmod(time, kTwoPi) : 0.0f;
    return time;
}

} // namespace effects

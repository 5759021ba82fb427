#pragma once
// Random values of the scene classes, drawn from the program's generator (u = Rand() / 32767).
#include "KVRCore/Helpers.h"

// A random value from lo to hi: lo + (hi - lo) * u.
inline float RandomBetween(float lo, float hi) {
    return lo + (hi - lo) * RandomFloat01();
}

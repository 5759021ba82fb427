#pragma once
// Rules that several modifier kinds share, in single precision.
#include <cmath>
#include <vector>

#include "Sparkwork/source/Vector2.h"

namespace Sparkwork {

// Initial -> middle up to the fraction P of the life, then middle -> final. The second segment divides by
// 1.000001 - P, so it stops just short of the final value at the end of the life.
inline float TwoSegment(float age, float lifeTime, float P, float initial, float middle, float final_) {
    const float f = age / lifeTime;
    if (age < lifeTime * P) {
        const float t = f / P;
        return initial + (middle - initial) * t;
    }
    const float t = (f - P) / (1.000001f - P);
    return middle + (final_ - middle) * t;
}

// minimum .. maximum along a sine of frequency * 3 radians per second of age; the mean at age 0.
inline float Oscillate(float age, float frequency, float minimum, float maximum) {
    const float angle = frequency * 3.0f * age;
    const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    return minimum + ((s + 1.0f) * (maximum - minimum)) * 0.5f;
}

using SplineCurve = std::vector<Vector2>;
using SplineCurveSet = std::vector<SplineCurve>;

// Piecewise-linear value of a curve whose points are taken in the order given (never sorted). Before the
// first point: its value; past the last point, or when no pair brackets x: the last point's value.
// A curve without points answers emptyValue.
inline float EvaluateCurve(const SplineCurve& curve, float x, float emptyValue) {
    if (curve.empty()) return emptyValue;
    if (x < curve.front().x) return curve.front().y;
    for (size_t i = 0; i + 1 < curve.size(); ++i) {
        const Vector2& a = curve[i];
        const Vector2& b = curve[i + 1];
        if (a.x <= x && x < b.x) return a.y + (x - a.x) / (b.x - a.x) * (b.y - a.y);
    }
    return curve.back().y;
}

// The particle's place on its life for the curves: age * (1 / lifeTime).
inline float CurvePosition(float age, float lifeTime) {
    const float inv = 1.0f / lifeTime;
    return age * inv;
}

} // namespace Sparkwork

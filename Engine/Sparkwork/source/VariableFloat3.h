/*
 * Pairs a vector with a variation for each axis; the presets give all three axes one number and
 * reset the variation, so a reused setting keeps no old spread.
 */
#pragma once
#include "KVRCore/KVRMath.h"
#include "Sparkwork/source/Sparkwork.h"

namespace Sparkwork {

class SPARKWORK_API CVariableFloat3 {
public:
    kvrmath::Vec3<float> value;
    kvrmath::Vec3<float> variation;

    CVariableFloat3() = default;
    CVariableFloat3(const kvrmath::Vec3<float>& v, const kvrmath::Vec3<float>& var)
        : value(v), variation(var) {}

    void Zero() {
        value = {};
        variation = {};
    }
    void One() {
        value = {1.0f, 1.0f, 1.0f};
        variation = {};
    }
};

} // namespace Sparkwork

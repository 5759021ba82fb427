#pragma once
// A setting with a random variation: each new particle gets value + RandomOffset(variation).
#include "Sparkwork/source/Sparkwork.h"

namespace Sparkwork {

class SPARKWORK_API CVariableFloat {
public:
    float value = 0.0f;
    float variation = 0.0f;

    CVariableFloat() = default;
    CVariableFloat(float v, float var) : value(v), variation(var) {}

    void Zero() {
        value = 0.0f;
        variation = 0.0f;
    }
    void One() {
        value = 1.0f;
        variation = 0.0f;
    }
    void Three() {
        value = 3.0f;
        variation = 0.0f;
    }
};

} // namespace Sparkwork

/*
 * Pairs a whole number with its variation; a new object already equals Zero, and One differs only
 * in the value.
 */
#pragma once
#include "Sparkwork/source/Sparkwork.h"

namespace Sparkwork {

class SPARKWORK_API CVariableInt {
public:
    int value = 0;
    int variation = 0;

    CVariableInt() = default;
    CVariableInt(int v, int var) : value(v), variation(var) {}

    void Zero() {
        value = 0;
        variation = 0;
    }
    void One() {
        value = 1;
        variation = 0;
    }
};

} // namespace Sparkwork

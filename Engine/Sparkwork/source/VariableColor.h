/*
 * Pairs a base colour with its variation; both presets set the variation to black, so they differ
 * in the base alone.
 */
#pragma once
#include "Sparkwork/source/ColorFloat3.h"
#include "Sparkwork/source/Sparkwork.h"

namespace Sparkwork {

class SPARKWORK_API CVariableColor {
public:
    CColorFloat3 color;
    CColorFloat3 variation;

    CVariableColor() = default;

    void Zero() {
        color.Black();
        variation.Black();
    }
    void One() {
        color.White();
        variation.Black();
    }
};

} // namespace Sparkwork

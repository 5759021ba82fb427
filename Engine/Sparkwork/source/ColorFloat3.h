/*
 * Holds a colour as three floats, black by default; values are stored as given, without clamping
 * to 0..1.
 */
#pragma once
#include "Sparkwork/source/Sparkwork.h"

namespace Sparkwork {

class SPARKWORK_API CColorFloat3 {
public:
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;

    CColorFloat3() = default;
    CColorFloat3(float r, float g, float b) : red(r), green(g), blue(b) {}

    void Black() { red = green = blue = 0.0f; }
    void White() { red = green = blue = 1.0f; }
};

} // namespace Sparkwork

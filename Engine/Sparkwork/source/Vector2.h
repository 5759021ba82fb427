#pragma once
// A point of a curve: position along the particle's life (x) and value (y).
#include "Sparkwork/source/Sparkwork.h"

namespace Sparkwork {

class SPARKWORK_API Vector2 {
public:
    float x = 0.0f;
    float y = 0.0f;

    Vector2() = default;
    Vector2(float x_, float y_) : x(x_), y(y_) {}
    explicit Vector2(const Vector2* other) : x(other->x), y(other->y) {}

    bool operator==(const Vector2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vector2& o) const { return x != o.x || y != o.y; }
};

} // namespace Sparkwork

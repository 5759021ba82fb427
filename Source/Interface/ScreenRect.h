#pragma once
// A screen rectangle in design units (x right, y down) with its size and two scale factors.
struct SScreenRect {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    float width = 0.0f, height = 0.0f;
    float scaleX = 1.0f, scaleY = 1.0f;

    SScreenRect() = default;
    SScreenRect(float l, float t, float r, float b)
        : left(l), top(t), right(r), bottom(b), width(r - l), height(b - t) {}
    // A copy takes the sides and scales; the size is computed again from the sides.
    SScreenRect(const SScreenRect& other) { *this = other; }
    SScreenRect& operator=(const SScreenRect& other) {
        left = other.left;
        top = other.top;
        right = other.right;
        bottom = other.bottom;
        width = right - left;
        height = bottom - top;
        scaleX = other.scaleX;
        scaleY = other.scaleY;
        return *this;
    }
    // Bounds included.
    bool Contains(float x, float y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

#pragma once
// One wheel of the digit lock: its two buttons on the lock's button form and its ten digit objects.
#include <cstdint>

namespace kvrgame {
class CBaseGeometryObject;
class CGUIBaseObject;
class CMouseCursor;
} // namespace kvrgame

struct SDigitWheel {
    static constexpr int kDigits = 10;

    SDigitWheel() = default;

    // index + 1, wrapping 9 to 0; index - 1, wrapping 0 to 9.
    void Next();
    void Previous();
    // The buttons' frame: a press turns the wheel with a charged battery, else asks for one; hover shows
    // the click cursor.
    void Update(float dt, kvrgame::CMouseCursor* cursor);
    // The flicker of a plain battery or the current digit, then the slowly turning buttons.
    void Render();

    kvrgame::CGUIBaseObject* increment = nullptr;
    kvrgame::CGUIBaseObject* decrement = nullptr;
    // Digit k (1 to 10) is digits[k - 1]; borrowed from the region's scene.
    kvrgame::CBaseGeometryObject* digits[kDigits] = {};
    int32_t index = 9;
};

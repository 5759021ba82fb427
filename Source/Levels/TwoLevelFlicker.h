#pragma once
// An alpha driven by two alternating timers: a steady state (alpha 1) alternates with a flicker state in
// which the alpha switches between on (onAlpha) and off (0). Each state lasts a random time drawn when the
// state is entered; in the frame an inner state runs out the alpha keeps its value.
#include <cstdint>

struct SFlickerTimes {
    float steady;   // steady state after a flicker: 0 to this many seconds
    float flicker;  // flicker state after a steady one
    float onAlpha;  // alpha of the inner on state
    float off;      // inner off state after an on state
    float on;       // inner on state after an off state
};

class CTwoLevelFlicker {
public:
    explicit CTwoLevelFlicker(const SFlickerTimes& times) : m_times(times) {}
    // The scene's start: alpha 0, flickering with the inner state on and no time left in it, the flicker
    // lasting 0 to 5 s.
    void Start();
    void Update(float dt);
    float GetAlpha() const { return m_alpha; }
    bool IsFlickering() const { return m_outerState == kFlicker; }
    bool IsOn() const { return m_innerState == kOn; }

private:
    static constexpr int32_t kSteady = 0;
    static constexpr int32_t kFlicker = 1;
    static constexpr int32_t kOff = 0;
    static constexpr int32_t kOn = 1;
    void UpdateInner(float dt);

    SFlickerTimes m_times;
    float m_alpha = 0.0f;
    float m_outerTimer = 0.0f;
    float m_outerDuration = 0.0f;
    int32_t m_outerState = kSteady;
    float m_innerTimer = 0.0f;
    float m_innerDuration = 0.0f;
    int32_t m_innerState = kOff;
};

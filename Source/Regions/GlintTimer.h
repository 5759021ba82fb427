#pragma once
// A glint fired at random intervals while the object it points at is still to be found: the timer runs
// always, the event fires at most once per frame when the condition holds and the interval has passed.
#include "Regions/BaseRegion.h"

class CGlintTimer {
public:
    struct SSpec {
        const wchar_t* findObject;
        const wchar_t* event;
        // Intervals "from a to a + b" seconds.
        float firstFrom, firstSpan;
        float nextFrom, nextSpan;
        // While this object is enabled the glint waits (null: no such object).
        const wchar_t* blocker;
    };

    explicit CGlintTimer(const SSpec& spec) : m_spec(spec) {}
    // The region's opening: the timer from 0 and a first interval.
    void Restart();
    void Step(CBaseRegion& region, float dt);
    float GetTimer() const { return m_timer; }
    float GetInterval() const { return m_interval; }

private:
    SSpec m_spec;
    float m_timer = 0.0f;
    float m_interval = 0.0f;
};

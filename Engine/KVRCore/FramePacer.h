#pragma once
// Paces the frame loop. With vertical sync the buffer swap waits for the display; without it, the loop would
// spin a core, so EndFrame sleeps out what is left of one display refresh. Clock and sleep are replaceable, so
// that tests never wait in real time; KVR_FRAME_PACING=0 in the environment turns pacing off (test runs).
#include <functional>

#include "KVRCore/Timer.h"

namespace kvrcore {

class CFramePacer {
public:
    using Sleep = std::function<void(double seconds)>;

    CFramePacer();
    CFramePacer(CTimer::Clock clock, Sleep sleep);

    // vsync: the driver waits on swaps (nothing to do); refreshRate in Hz, 60 when unknown (<= 0).
    void Setup(bool vsync, int refreshRate);
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsSleeping() const { return m_enabled && !m_vsync; }
    double GetPeriod() const { return m_period; }

    // Once per frame, after drawing: sleeps until one period has passed since the previous call. Returns the
    // seconds asked of the sleep (0 when none).
    double EndFrame();

    // False when the environment turns pacing off (KVR_FRAME_PACING=0).
    static bool EnabledByEnvironment();

private:
    CTimer::Clock m_clock;
    Sleep m_sleep;
    double m_period = 1.0 / 60.0;
    double m_last = -1.0;
    bool m_vsync = false;
    bool m_enabled = true;
};

// Sleeps the calling thread (the shell's idle wait while the window is inactive).
void SleepMilliseconds(int ms);

} // namespace kvrcore

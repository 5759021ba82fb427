#pragma once
// Frame timer on a monotonic clock; the clock can be replaced for tests.
#include <functional>

namespace kvrcore {

class CTimer {
public:
    using Clock = std::function<double()>; // seconds, monotonic

    CTimer();
    explicit CTimer(Clock clock);

    // Seconds since the previous call or ZeroTimer.
    float GetElapsedTime();
    void ZeroTimer();
    // Monotonic absolute time in seconds.
    double GetAbsoluteTime() const;

    static double SystemSeconds();

private:
    Clock m_clock;
    double m_last;
};

} // namespace kvrcore

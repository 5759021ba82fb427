/*
 * Measures elapsed seconds by subtracting the previous reading of a replaceable clock, a reading
 * that GetElapsedTime and ZeroTimer both overwrite.
 */
#include "KVRCore/Timer.h"

#include <chrono>

namespace kvrcore {

double CTimer::SystemSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

CTimer::CTimer() : CTimer(&CTimer::SystemSeconds) {}

CTimer::CTimer(Clock clock) : m_clock(std::move(clock)), m_last(m_clock()) {}

float CTimer::GetElapsedTime() {
    double now = m_clock();
    double dt = now - m_last;
    m_last = now;
    // A clock that stepped back gives 0, and counting resumes from the new reading.
    return dt < 0 ? 0.0f : static_cast<float>(dt);
}

void CTimer::ZeroTimer() {
    m_last = m_clock();
}

double CTimer::GetAbsoluteTime() const {
    return m_clock();
}

} // namespace kvrcore

/*
 * Limits the frame rate by sleeping out the rest of one refresh period at the end of a frame.
 * Setup also forgets the previous frame, so the first EndFrame after it just records a time.
 */
#include "KVRCore/FramePacer.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace kvrcore {

namespace {
void RealSleep(double seconds) {
    if (seconds > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}
} // namespace

CFramePacer::CFramePacer() : CFramePacer(&CTimer::SystemSeconds, &RealSleep) {}

CFramePacer::CFramePacer(CTimer::Clock clock, Sleep sleep) : m_clock(std::move(clock)), m_sleep(std::move(sleep)) {}

void CFramePacer::Setup(bool vsync, int refreshRate) {
    m_vsync = vsync;
    m_period = 1.0 / (refreshRate > 0 ? refreshRate : 60);
    m_last = -1.0;
}

double CFramePacer::EndFrame() {
    double now = m_clock();
    double slept = 0.0;
    if (IsSleeping() && m_last >= 0.0) {
        double left = m_period - (now - m_last);
        if (left > 0.0) {
            m_sleep(left);
            slept = left;
            // Read the clock again so the next period starts at the real wake-up: with a 0.010 s
            // period, 0.004 s of work asks for 0.006 s.
            now = m_clock();
        }
    }
    m_last = now;
    return slept;
}

bool CFramePacer::EnabledByEnvironment() {
    const char* v = std::getenv("KVR_FRAME_PACING");
    return !(v && std::strcmp(v, "0") == 0);
}

void SleepMilliseconds(int ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace kvrcore

#pragma once
// Step timings of the loading bar. Each loading step records the seconds since the start of loading; the bar
// is predicted from the times the same steps took in the previous run ("progressInfo": little-endian 32-bit
// floats, one per step, no header).
#include <cstdio>
#include <vector>

#include "KVRCore/Timer.h"

class CProgressTracker {
public:
    CProgressTracker();
    // Clock injected for tests (seconds, monotonic).
    explicit CProgressTracker(kvrcore::CTimer::Clock clock);

    // Reads the previous run's timings ("progressInfo" in the per-user folder, else "Data\progressInfo" in
    // the game folder) and starts the clock.
    void Init();
    // Appends the floats of an open file to the previous times and closes it. A file without a complete
    // value, or whose values are not usable times, counts as no previous timings.
    void ReadTimings(std::FILE* file);
    // Records this step's time and answers the predicted progress 0..100, or a negative value when the step
    // comes within 0.01 s of the last one that produced a value (it is then not drawn).
    float GetPercent();
    // Writes this run's step times to "progressInfo" in the per-user folder (when a step was taken).
    void Save();

    bool HasPrevious() const { return hasPrevious; }
    float GetTotal() const { return total; }
    const std::vector<float>& GetCurrentTimes() const { return currentTimes; }
    const std::vector<float>& GetPreviousTimes() const { return previousTimes; }

    // Steps read at most from a timing file; the rest is ignored.
    static constexpr size_t kMaxSteps = 65536;

private:
    kvrcore::CTimer timer;
    std::vector<float> previousTimes;
    std::vector<float> currentTimes;
    bool hasPrevious = false;
    bool dirty = false;
    int step = 0;
    float total = 5.0f;
    float startTime = 0.0f;
    float lastReported = -0.01f;
};

// The timer's absolute time as a float.
float GetAbsoluteTime(const kvrcore::CTimer& timer);

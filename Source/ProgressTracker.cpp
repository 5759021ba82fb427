/*
 * Turns the step times of the previous run into a loading percentage and stores this run's times
 * for the next one. Init comes first: it loads the old times and zeroes the clock. GetPercent is
 * then called once per loading step, in the same order as in the previous run, because steps are
 * matched by position alone. Save writes what GetPercent collected.
 */
#include "ProgressTracker.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "KVRCore/DebugLog.h"
#include "Platform/Platform.h"
#include "WinMain.h"

namespace {
const wchar_t kTimingFile[] = L"progressInfo";

std::FILE* OpenForReading(const std::wstring& path) {
    return std::fopen(kvrplatform::ResolveCase(path).c_str(), "rb");
}

float FromLittleEndian(const uint8_t* b) {
    uint32_t u = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

void ToLittleEndian(float f, uint8_t* b) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(u >> (8 * i));
}
} // namespace

float GetAbsoluteTime(const kvrcore::CTimer& timer) {
    return static_cast<float>(timer.GetAbsoluteTime());
}

CProgressTracker::CProgressTracker() = default;

CProgressTracker::CProgressTracker(kvrcore::CTimer::Clock clock) : timer(std::move(clock)) {}

void CProgressTracker::Init() {
    // ReadTimings can clear this flag but does not set it, so it has to be true before the file is
    // read.
    hasPrevious = true;
    previousTimes.clear();
    std::FILE* file = OpenForReading(g_userDataDir + L"\\" + kTimingFile);
    if (!file) file = OpenForReading(g_startDir + L"\\Data\\" + kTimingFile);
    if (file)
        ReadTimings(file);
    else
        hasPrevious = false;

    timer.ZeroTimer();
    startTime = GetAbsoluteTime(timer);
    lastReported = -0.01f;
    step = 0;
    if (hasPrevious) total = previousTimes.back();
}

void CProgressTracker::ReadTimings(std::FILE* file) {
    if (!file) return;
    uint8_t bytes[4];
    bool bad = false;
    while (std::fread(bytes, 1, 4, file) == 4) {
        if (previousTimes.size() >= kMaxSteps) break;
        float t = FromLittleEndian(bytes);
        if (!std::isfinite(t)) bad = true;
        previousTimes.push_back(t);
    }
    std::fclose(file);
    // The last time is the total that every step is divided by: it must be a positive time.
    if (!bad && !previousTimes.empty() && !(previousTimes.back() > 0.0f)) bad = true;
    if (bad) KVR_LOG_WARNING(L"Load progress timings are not usable; the bar follows the elapsed time.");
    // One bad value drops the whole list, so after Init a true hasPrevious means that back() is a
    // usable total.
    if (bad || previousTimes.empty()) {
        previousTimes.clear();
        hasPrevious = false;
    }
}

float CProgressTracker::GetPercent() {
    dirty = true;
    float t = GetAbsoluteTime(timer) - startTime;
    currentTimes.push_back(t);

    float value;
    if (hasPrevious) {
        int n = static_cast<int>(previousTimes.size());
        if (step == n) {
            KVR_LOG_INFO(L"more load progress points detected!");
            value = 0.99f;
        } else if (step < n) {
            // With an earlier total of 8 s, a step that came at 2 s then gives 0.25, however long
            // it took now.
            value = previousTimes[static_cast<size_t>(step)] / total;
        } else {
            value = 0.99f;
        }
    } else {
        // Without old times the bar slows down as it nears the end: 5 s gives 0.5, 15 s gives
        // 0.75.
        value = 1.0f - 1.0f / (t / 5.0f + 1.0f);
    }

    // lastReported starts at -0.01, so a first step at time zero still passes. A step that comes
    // too soon is recorded and counted all the same, and answers -100.
    if (t - lastReported >= 0.01f)
        lastReported = t;
    else
        value = -1.0f;
    ++step;
    return value * 100.0f;
}

void CProgressTracker::Save() {
    if (!dirty) return;
    std::wstring path = g_userDataDir + L"\\" + kTimingFile;
    std::vector<uint8_t> bytes(currentTimes.size() * 4);
    for (size_t i = 0; i < currentTimes.size(); ++i) ToLittleEndian(currentTimes[i], &bytes[i * 4]);
    // An empty user folder counts as a failed write, and no write is tried.
    if (g_userDataDir.empty() || !kvrplatform::WriteFileAtomic(path, bytes.data(), bytes.size())) {
        kvrcore::InitError(L"can't open file %s for save load progress", path.c_str());
        kvrcore::ErrorAddFileAndLine(__FILE__, __LINE__);
        kvrcore::AddDebugWarning();
    }
}

// The loading bar's prediction from the previous run's step times, and the timing file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "KVRCore/DebugLog.h"
#include "ProgressTracker.h"
#include "ShellEnv.h"

using namespace shelltest;

namespace {

// The timing file is bare 4-byte floats in memory order with no header or count, so two values
// make 8 bytes.
std::string Floats(const std::vector<float>& values) {
    std::string bytes(values.size() * 4, '\0');
    for (size_t i = 0; i < values.size(); ++i) std::memcpy(&bytes[i * 4], &values[i], 4);
    return bytes;
}

// The integer division drops a tail shorter than one float.
std::vector<float> ReadFloats(const std::string& bytes) {
    std::vector<float> out(bytes.size() / 4);
    for (size_t i = 0; i < out.size(); ++i) std::memcpy(&out[i], &bytes[i * 4], 4);
    return out;
}

// Make() runs Init() at the current value of `now`, so a test writes its timing file before
// calling it, and elapsed time counts from that moment. The clock lambda reads `now` through the
// fixture, so later changes reach a tracker that already exists.
class ProgressTracker : public ::testing::Test {
protected:
    // A tracker on a clock the test moves.
    std::unique_ptr<CProgressTracker> Make() {
        auto t = std::make_unique<CProgressTracker>([this] { return now; });
        t->Init();
        return t;
    }
    CFolders folders;
    double now = 100.0;
};

TEST_F(ProgressTracker, StepsAreTheStoredTimesOverTheLastOne) {
    // A previous run of 40 steps whose last time was 20 s.
    std::vector<float> previous(40);
    for (int i = 0; i < 40; ++i) previous[i] = 0.5f * static_cast<float>(i + 1);
    // On the even line this step would be 5.5 s, or 27.5 %. Moving it to 5 s gives 5 / 20 = 25 %,
    // which shows that the stored time is used and not the step's index.
    previous[10] = 5.0f;
    folders.dir.Write("user/progressInfo", Floats(previous));
    auto t = Make();
    ASSERT_TRUE(t->HasPrevious());
    EXPECT_FLOAT_EQ(t->GetTotal(), 20.0f);

    kvrcore::CDebugCapture log;
    std::vector<float> percents;
    for (int i = 0; i < 42; ++i) {
        // Steps 0.05 s apart stay clear of the 0.01 s limit below which a step returns a negative
        // value. All 42 take only 2.1 s, so the percentages can't come from the clock.
        now += 0.05;
        percents.push_back(t->GetPercent());
    }
    EXPECT_FLOAT_EQ(percents[0], 2.5f);
    EXPECT_FLOAT_EQ(percents[10], 25.0f);
    EXPECT_FLOAT_EQ(percents[39], 100.0f);
    // Steps past the 40 stored ones stay at 99 %, and the note about them is logged once, not per
    // step.
    EXPECT_NEAR(percents[40], 99.0f, 1e-4f);
    EXPECT_NEAR(percents[41], 99.0f, 1e-4f);
    int notes = 0;
    for (const auto& r : log.Records()) notes += r.text == L"more load progress points detected!";
    EXPECT_EQ(notes, 1);
}

TEST_F(ProgressTracker, WithoutTimingsTheBarFollowsTheElapsedTime) {
    auto t = Make();
    EXPECT_FALSE(t->HasPrevious());
    EXPECT_FLOAT_EQ(t->GetTotal(), 5.0f);
    const double times[] = {0.0, 5.0, 15.0};
    // The values fit 100 * t / (t + 5), with 5 s as the default total: 15 / 20 = 75 %. The bar
    // slows down but does not reach the end by itself.
    const float expected[] = {0.0f, 50.0f, 75.0f}; // the first step at the start is drawn
    double start = now;
    for (int i = 0; i < 3; ++i) {
        now = start + times[i];
        EXPECT_NEAR(t->GetPercent(), expected[i], 1e-3f) << i;
    }
}

TEST_F(ProgressTracker, StepsCloserThanAHundredthAreNotDrawn) {
    folders.dir.Write("user/progressInfo", Floats({1, 2, 3, 4}));
    auto t = Make();
    now += 0.02;
    EXPECT_GT(t->GetPercent(), 0.0f);
    // A refused step returns a negative value and does not move the reference time; otherwise the
    // next 0.005 s would be refused too.
    now += 0.005;
    EXPECT_LT(t->GetPercent(), 0.0f);
    now += 0.005; // 0.01 after the last drawn step
    EXPECT_GT(t->GetPercent(), 0.0f);
}

// Files that hold no usable total count as no timings at all (the total stays defined).
TEST_F(ProgressTracker, UnusableTimingFilesCountAsNone) {
    const float nan = std::nanf("");
    const std::pair<const char*, std::string> files[] = {
        {"empty", ""},
        {"shorter than a value", std::string("\x01\x02\x03", 3)},
        {"total zero", Floats({0.0f, 0.0f})},
        {"total negative", Floats({1.0f, -2.0f})},
        {"not a number", Floats({1.0f, nan, 3.0f})},
    };
    for (const auto& [what, bytes] : files) {
        folders.dir.Write("user/progressInfo", bytes);
        auto t = Make();
        EXPECT_FALSE(t->HasPrevious()) << what;
        EXPECT_FLOAT_EQ(t->GetTotal(), 5.0f) << what;
        now += 5.0;
        EXPECT_NEAR(t->GetPercent(), 50.0f, 1e-3f) << what;
    }
}

TEST_F(ProgressTracker, TrailingPieceIsIgnoredAndTheUserFileWins) {
    // With no user file yet, the timings come from the game's data folder.
    folders.dir.Write("game/Data/progressInfo", Floats({1.0f, 8.0f}));
    auto t = Make();
    EXPECT_EQ(t->GetPreviousTimes(), (std::vector<float>{1.0f, 8.0f}));

    folders.dir.Write("user/progressInfo", Floats({2.0f, 4.0f}) + "\x01\x02");
    t = Make();
    EXPECT_EQ(t->GetPreviousTimes(), (std::vector<float>{2.0f, 4.0f}));
    EXPECT_FLOAT_EQ(t->GetTotal(), 4.0f);
}

TEST_F(ProgressTracker, SaveWritesOneFloatPerStepTaken) {
    auto t = Make();
    t->Save(); // no step: nothing written
    EXPECT_FALSE(folders.dir.Exists("user/progressInfo"));
    double start = now;
    // The repeated 0.5 is too close to be drawn but is still saved, which keeps the stored times
    // matched to steps by index. These fractions are exact in binary, so the vectors can be
    // compared for equality.
    const double steps[] = {0.25, 0.5, 0.5, 2.0};
    for (double s : steps) {
        now = start + s;
        t->GetPercent();
    }
    t->Save();
    EXPECT_EQ(ReadFloats(folders.dir.Read("user/progressInfo")),
              (std::vector<float>{0.25f, 0.5f, 0.5f, 2.0f}));
    EXPECT_EQ(folders.dir.List("user"), std::vector<std::string>{"progressInfo"}); // no temporary left

    // The next run predicts from it.
    auto next = Make();
    now += 0.5;
    // The first step gives 0.25 / 2.0 = 12.5 %, although 0.5 s have passed.
    EXPECT_FLOAT_EQ(next->GetPercent(), 12.5f);
}

TEST_F(ProgressTracker, UnwritableFolderIsAWarning) {
    kvrcore::CDebugCapture log;
    g_userDataDir = folders.dir.WPath("missing/folder");
    auto t = Make();
    // Save() writes nothing without a step, so one is taken to make it try the missing folder.
    t->GetPercent();
    t->Save();
    bool warned = false;
    for (const auto& r : log.Records())
        warned |= r.mark == kvrcore::EDebugMark::Warning &&
                  r.text.find(L"for save load progress") != std::wstring::npos;
    EXPECT_TRUE(warned);
}

} // namespace

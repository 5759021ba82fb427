/*
 * Checks the logs and the frame timer. A log message is built in steps: the text is formatted, a
 * source position may be added, and a final call commits it with a mark. CDebugCapture or a sink
 * collects the committed records for inspection, and the timer runs on a clock that the test moves
 * by hand.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Timer.h"

using namespace kvrcore;

TEST(DebugLog, RecordsTextSourceAndMark) {
    CDebugCapture capture;
    InitError(L"Load text from file %s", L"Texts.xml");
    ErrorAddFileAndLine(L"Source\\AppConfig", 120);
    AddDebugError();
    KVR_LOG_INFO(L"Init window [OK].");
    // No position follows this text, and its record must end up with an empty file. The position
    // given to an earlier message is thus not carried over.
    InitError(L"can't open file %s for save load progress", L"progressInfo");
    AddDebugWarning(); // a warning may follow the text alone
    ASSERT_EQ(capture.Records().size(), 3u);
    const auto& r = capture.Records();
    EXPECT_EQ(r[0].text, L"Load text from file Texts.xml");
    EXPECT_EQ(r[0].file, L"Source\\AppConfig");
    EXPECT_EQ(r[0].line, 120);
    EXPECT_EQ(r[0].mark, EDebugMark::Error);
    // The macro supplies the position itself. The expected path is relative to the project root,
    // so moving or renaming this source means changing it here.
    EXPECT_EQ(r[1].file, L"tests/unit/KVRCore/LogTimerTest.cpp");
    EXPECT_TRUE(capture.Has(L"Init window [OK].", EDebugMark::Info));
    EXPECT_EQ(r[2].mark, EDebugMark::Warning);
    EXPECT_TRUE(r[2].file.empty());
}

TEST(DebugLog, HtmlFileEscapesText) {
    std::string path = testing::TempDir() + "kvr_log_test.html";
    CDebugLog log(L"log");
    ASSERT_TRUE(log.Open(std::wstring(path.begin(), path.end())));
    log.Begin(L"Player <b>&\"x\" \u0421reate");
    log.SetFileAndLine(L"Source\\Profiles\\ProfileManager", 7);
    log.Commit(EDebugMark::Error);
    // The file is read only after Close, since the closing html tag is expected in it.
    log.Close();
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string html = ss.str();
    // The letter U+0421 must arrive as its UTF-8 bytes D0 A1. The r that follows is no hex digit,
    // so the escape ends before it.
    EXPECT_NE(html.find("Player &lt;b&gt;&amp;&quot;x&quot; \xD0\xA1reate"), std::string::npos) << html;
    EXPECT_EQ(html.find("<b>"), std::string::npos);
    EXPECT_NE(html.find("Source\\Profiles\\ProfileManager (7)"), std::string::npos);
    EXPECT_NE(html.find("</html>"), std::string::npos);
    std::remove(path.c_str());
}

TEST(DebugLog, UnopenableLogNeverStopsTheProgram) {
    CDebugLog log(L"log");
    EXPECT_FALSE(log.Open(L"/nonexistent-folder/sub/log.html"));
    std::vector<SDebugRecord> seen;
    // The sink still receives records although Open failed, so recording does not depend on the
    // file.
    log.SetSink([&](const SDebugRecord& r) { seen.push_back(r); });
    log.Begin(L"still recorded");
    log.Commit(EDebugMark::Info);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, L"still recorded");
}

TEST(DebugLog, SoundAndVideoLogsAreSeparate) {
    CDebugCapture mainCapture;
    CDebugCapture soundCapture(kvrsound::SoundLog());
    kvrsound::InitError(L"Load sound !!!");
    kvrsound::ErrorAddFileAndLine(__FILE__, __LINE__);
    kvrsound::AddDebugError();
    EXPECT_TRUE(soundCapture.Has(L"Load sound !!!", EDebugMark::Error));
    EXPECT_TRUE(mainCapture.Records().empty());
}

TEST(Timer, ElapsedAndAbsoluteTimeFollowTheClock) {
    double now = 10.0;
    CTimer timer([&] { return now; });
    // Each call measures from the one before: 10.25 - 10.0 gives 0.25, then 10.30 - 10.25 gives
    // 0.05.
    now = 10.25;
    EXPECT_FLOAT_EQ(timer.GetElapsedTime(), 0.25f);
    now = 10.30;
    EXPECT_NEAR(timer.GetElapsedTime(), 0.05f, 1e-6f);
    now = 11.0;
    // Restarts the measurement at 11.0, so the next call gives 0.5 and not the 1.2 since 10.30.
    // The absolute time still follows the clock.
    timer.ZeroTimer();
    now = 11.5;
    EXPECT_FLOAT_EQ(timer.GetElapsedTime(), 0.5f);
    EXPECT_DOUBLE_EQ(timer.GetAbsoluteTime(), 11.5);
    now = 11.0; // a clock that steps back never gives a negative frame time
    EXPECT_EQ(timer.GetElapsedTime(), 0.0f);
    CTimer real;
    EXPECT_GE(real.GetElapsedTime(), 0.0f);
}

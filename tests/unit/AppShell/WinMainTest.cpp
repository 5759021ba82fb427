/*
 * Checks the program's start-up: which save folder names are accepted, how the per-user folder is
 * built, which folder the program starts in, and a whole run of WinMain. The helper functions are
 * tested first, on folders made for each case. WinMainRun then writes a configuration into its own
 * game folder, calls WinMain inside the test process and looks at the globals, logs and folders
 * left behind. Because those globals outlive the call, the fixture closes and clears them after
 * each test.
 */
#include <ctime>
#include <sched.h>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "AppConfig.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/Random.h"
#include "Platform/Platform.h"
#include "WinMain.h"
#include "unit/Platform/TestDir.h"

using kvrtest::CTestDir;

namespace {

// A name is judged level by level, with both slashes as separators. Only a level that is exactly
// two dots is refused, so "..." and "..a" pass, while "Saves/.." is refused although it would lead
// back to the start. A leading separator or a drive letter is refused as well.
TEST(WinMain, SaveDirMustStayInsideTheUserFolder) {
    const struct {
        const wchar_t* name;
        bool inside;
    } cases[] = {
        {L"", true},
        {L"Brindlecourt", true},
        {L"Brindlecourt Saves\\Slot 1", true},
        {L"a/b", true},
        {L".", true},
        {L"...", true},
        {L"..a", true},
        {L"..", false},
        {L"..\\Escape", false},
        {L"../Escape", false},
        {L"Saves\\..\\..\\Escape", false},
        {L"Saves/..", false},
        {L"\\Escape", false},
        {L"/tmp/Escape", false},
        {L"C:\\Games", false},
        {L"c:Games", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsSaveDirInside(c.name), c.inside) << kvrcore::WideToUtf8(c.name);
}

TEST(WinMain, UserDataDirIsBuiltLevelByLevel) {
    CTestDir dir;
    // The xdg folder does not exist yet, so the base folder has to be created along with the
    // levels below it.
    SUserDataDir plain = BuildUserDataDir(dir.WPath("xdg"), L"");
    EXPECT_FALSE(plain.saveDirRefused);
    EXPECT_EQ(plain.path, dir.WPath("xdg/Orsolin Entertainment"));
    EXPECT_TRUE(kvrplatform::IsDirectory(plain.path));

    SUserDataDir nested = BuildUserDataDir(dir.WPath("xdg"), L"Saves\\Slot 1");
    EXPECT_EQ(nested.path, dir.WPath("xdg/Orsolin Entertainment/Saves/Slot 1"));
    EXPECT_TRUE(kvrplatform::IsDirectory(nested.path));

    // Existing levels keep their own letter case: no second folder for another spelling.
    SUserDataDir other = BuildUserDataDir(dir.WPath("xdg"), L"SAVES");
    // "SAVES" resolves to the "Saves" folder made by the call before, and the returned path
    // carries the spelling on disk.
    EXPECT_EQ(other.path, dir.WPath("xdg/Orsolin Entertainment/Saves"));
    EXPECT_EQ(dir.List("xdg/Orsolin Entertainment"), std::vector<std::string>{"Saves"});
}

TEST(WinMain, SaveDirThatLeavesTheUserFolderIsRefused) {
    const wchar_t* names[] = {L"..\\..\\Escape", L"../Escape", L"Saves\\..\\..\\..\\Escape", L"/tmp/Escape"};
    for (const wchar_t* name : names) {
        CTestDir dir;
        // The base lies two levels down so that an escape would land inside the test folder. Two
        // steps up from the maker's folder is "base", so "..\\..\\Escape" would appear there and
        // fail the listings below.
        dir.MakeDir("base/xdg");
        SUserDataDir result = BuildUserDataDir(dir.WPath("base/xdg"), name);
        EXPECT_TRUE(result.saveDirRefused) << kvrcore::WideToUtf8(name);
        EXPECT_EQ(result.path, dir.WPath("base/xdg/Orsolin Entertainment"));
        EXPECT_EQ(dir.List(), std::vector<std::string>{"base"});
        EXPECT_EQ(dir.List("base"), std::vector<std::string>{"xdg"});
        EXPECT_EQ(dir.List("base/xdg"), std::vector<std::string>{"Orsolin Entertainment"});
        // Nothing was created for the accepted part of a name either: "Saves" in the third name
        // leaves no folder, so the whole name is judged before the first level is made.
        EXPECT_TRUE(dir.List("base/xdg/Orsolin Entertainment").empty());
    }
}

TEST(WinMain, WorkingFolderIsKeptWhenItHoldsTheConfiguration) {
    CTestDir dir;
    kvrtest::CKeepWorkingDir keep;
    // Written in another letter case than the program uses, so finding it depends on a search that
    // ignores case.
    dir.Write("dataloc/CONFIG.XML", "<Config/>");
    ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
    EXPECT_EQ(SelectStartDir(), dir.WPath());
    EXPECT_EQ(kvrplatform::GetCurrentDir(), dir.WPath());
}

TEST(WinMain, ProgramFolderIsUsedWhenTheWorkingFolderHasNoConfiguration) {
    CTestDir dir;
    kvrtest::CKeepWorkingDir keep;
    // The folder has the right name but holds another file: the configuration itself has to be
    // there, not just its folder.
    dir.Write("DataLoc/other.xml", "<Config/>");
    ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
    std::wstring programDir = kvrplatform::ProgramDir();
    // An ASSERT, since pop_back on an empty string is undefined.
    ASSERT_FALSE(programDir.empty());
    programDir.pop_back(); // the working folder has no trailing separator
    EXPECT_EQ(SelectStartDir(), programDir);
    // The function also changes the working folder, so that it matches the path returned.
    EXPECT_EQ(kvrplatform::GetCurrentDir(), programDir);
}

// Runs WinMain in a game folder of its own with the per-user folder under the test folder.
class WinMainRun : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(::chdir(dir.Path().c_str()), 0); }
    // Runs before the fixture's members are destroyed, so the logs under the test folder are
    // closed while dir still exists. Clearing g_config keeps one test's settings out of the next.
    void TearDown() override {
        kvrcore::ReleaseDebugSystem();
        kvrsound::SoundLog().Close();
        kvrvideo::VideoLog().Close();
        g_config.Clear();
    }
    // There is no game data here: start-up stops and the program ends with its failure code, 1.
    int Run(const std::string& config) {
        dir.Write("DataLoc/config.xml", config);
        return WinMain();
    }

    // This has to be declared before xdg, whose initialiser takes its path from dir.
    CTestDir dir;
    kvrtest::CKeepWorkingDir keep;
    kvrtest::CScopedEnv xdg{"XDG_DATA_HOME", dir.Path("xdg")};
};

// A game folder without data: the application object fails its start-up and WinMain still returns 0.
TEST_F(WinMainRun, OpensTheLogsInTheUserFolderAndStops) {
    kvrcore::CDebugCapture log;
    cpu_set_t cpusBefore;
    // Taken before the run, as the number of processors depends on the machine; the test compares
    // the two sets instead of expecting a fixed one.
    ASSERT_EQ(sched_getaffinity(0, sizeof cpusBefore, &cpusBefore), 0);
    // The two clock readings bracket the run, so the seed can be checked without knowing the exact
    // second.
    time_t before = std::time(nullptr);
    EXPECT_EQ(Run("<Config><SaveDir Value=\"Brindlecourt\"/><CheatOn/></Config>"), 1);
    time_t after = std::time(nullptr);

    EXPECT_EQ(g_defaultTitle, L"Brindlecourt");
    EXPECT_EQ(g_startup, 1);
    cpu_set_t cpus;
    ASSERT_EQ(sched_getaffinity(0, sizeof cpus, &cpus), 0);
    EXPECT_TRUE(CPU_EQUAL(&cpus, &cpusBefore)); // the process keeps every processor it had
    EXPECT_EQ(g_startDir, dir.WPath());
    EXPECT_EQ(g_config.IsCheatOn(), 1);
    EXPECT_EQ(g_userDataDir, dir.WPath("xdg/Orsolin Entertainment/Brindlecourt"));
    for (const char* name : {"log.html", "soundlog.html", "videolog.html"})
        EXPECT_TRUE(dir.Exists(std::string("xdg/Orsolin Entertainment/Brindlecourt/") + name)) << name;
    // An ASSERT, because the checks below take the first and the last record.
    ASSERT_FALSE(log.Records().empty());
    EXPECT_EQ(log.Records()[0].text, L"WinMain. Beg.");
    EXPECT_EQ(log.Records()[0].mark, kvrcore::EDebugMark::Info);
    EXPECT_TRUE(log.Has(L"New App. OK.", kvrcore::EDebugMark::Info));
    EXPECT_TRUE(log.Has(L"Init game app!!!", kvrcore::EDebugMark::Error));
    EXPECT_EQ(log.Records().back().text, L"WinApp. OK.");
    // Lets go of the log before its file is read. TearDown makes the same call again, so it has to
    // stand being called twice.
    kvrcore::ReleaseDebugSystem();
    EXPECT_NE(dir.Read("xdg/Orsolin Entertainment/Brindlecourt/log.html").find("WinMain. Beg."),
              std::string::npos);

    // The program's generator was seeded from the clock.
    uint32_t seed = kvrcore::GameRandom().State();
    // The state is compared directly with the clock, so this also expects start-up to leave the
    // generator as it was seeded.
    EXPECT_GE(seed, static_cast<uint32_t>(before));
    EXPECT_LE(seed, static_cast<uint32_t>(after));
}

// A refused name does not stop the program by itself: the run goes on in the maker's folder and
// ends with the same code as the other runs here.
TEST_F(WinMainRun, RefusedSaveDirIsLoggedAndTheDefaultFolderUsed) {
    kvrcore::CDebugCapture log;
    EXPECT_EQ(Run("<Config><SaveDir Value=\"..\\..\\Escape\"/></Config>"), 1);
    EXPECT_EQ(g_userDataDir, dir.WPath("xdg/Orsolin Entertainment"));
    EXPECT_TRUE(dir.Exists("xdg/Orsolin Entertainment/log.html"));
    // From the maker's folder the refused name leads to "Escape" in the test folder itself, so
    // this listing would show it.
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"DataLoc", "xdg"}));
    EXPECT_EQ(dir.List("xdg"), std::vector<std::string>{"Orsolin Entertainment"});
    // Looks for the refused name anywhere in an error record, which leaves the rest of the message
    // free to change.
    bool logged = false;
    for (const auto& r : log.Records())
        if (r.mark == kvrcore::EDebugMark::Error && r.text.find(L"..\\..\\Escape") != std::wstring::npos)
            logged = true;
    EXPECT_TRUE(logged);
}

// The root element is not Config, so the read fails. That is only worth a warning: the empty
// default SaveDir then gives the maker's folder with no level below it.
TEST_F(WinMainRun, UnreadableConfigurationUsesTheMakersFolder) {
    kvrcore::CDebugCapture log;
    EXPECT_EQ(Run("<Settings/>"), 1);
    EXPECT_EQ(g_userDataDir, dir.WPath("xdg/Orsolin Entertainment"));
    EXPECT_EQ(g_config.IsCheatOn(), 0);
    // WinMain sets g_startDir during the run, so the expected text can only be put together
    // afterwards.
    EXPECT_TRUE(log.Has(L"Configuration DataLoc\\config.xml not read from " + g_startDir + L"; defaults are used.",
                        kvrcore::EDebugMark::Warning));
}

} // namespace

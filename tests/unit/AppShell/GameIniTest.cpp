/*
 * Checks the CGame helpers that form the path of the settings file and read and write integers,
 * decimals and text in it. The fixture points the global folder and file name at a test folder,
 * then lets GetIniPath fill the path that most tests pass on. Reading is tested by writing the raw
 * file and calling a helper, writing by calling a helper and comparing the whole file. An empty
 * path stands for "no settings", and the helpers must then leave everything alone.
 */
#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "Game.h"
#include "KVRCore/DebugLog.h"
#include "WinMain.h"
#include "unit/Platform/TestDir.h"

namespace {

// The per-user folder and settings name that GetIniPath joins, restored afterwards.
class GameIniTest : public ::testing::Test {
protected:
    // The old globals are saved first and the new ones set before GetIniPath, which forms the path
    // from them and creates the file.
    void SetUp() override {
        oldDir = g_userDataDir;
        oldName = g_iniName;
        g_userDataDir = dir.WPath();
        g_iniName = L"game.ini";
        CGame::GetIniPath(path);
    }
    void TearDown() override {
        g_userDataDir = oldDir;
        g_iniName = oldName;
    }

    // Puts the value after the equals sign exactly as given, so blanks and quotes reach the
    // reader.
    float ReadFloat(const std::string& value, float def) {
        dir.Write("game.ini", "[Game]\nSoundVolume=" + value + "\n");
        return CGame::ReadIniFloat(path, L"Game", L"SoundVolume", def);
    }

    kvrtest::CTestDir dir;
    std::wstring oldDir, oldName;
    wchar_t path[CGame::kIniPathUnits];
};

TEST_F(GameIniTest, IniPathIsCreatedEmptyAndKept) {
    EXPECT_EQ(std::wstring(path), dir.WPath() + L"\\game.ini");
    EXPECT_TRUE(dir.Exists("game.ini"));
    EXPECT_EQ(dir.Read("game.ini"), "");
    dir.Write("game.ini", "[Game]\nPlayerName=Ann\n");
    wchar_t again[CGame::kIniPathUnits];
    // Compares pointers: the function returns the buffer it was given. The text checks elsewhere
    // wrap the result in a wstring for that reason.
    EXPECT_EQ(CGame::GetIniPath(again), again);
    EXPECT_EQ(dir.Read("game.ini"), "[Game]\nPlayerName=Ann\n");
}

// An empty file name or an empty folder is enough on its own to give an empty path.
TEST_F(GameIniTest, IniPathIsEmptyWhenItCannotBeFormed) {
    wchar_t out[CGame::kIniPathUnits];
    g_iniName = L"";
    EXPECT_EQ(std::wstring(CGame::GetIniPath(out)), L"");
    g_iniName = L"game.ini";
    g_userDataDir = L"";
    EXPECT_EQ(std::wstring(CGame::GetIniPath(out)), L"");

    // A path that does not fit is not cut (that would name another file): no settings this run.
    const std::string longName(250, 'd');
    g_userDataDir = dir.WPath(longName);
    // The folder really exists, so the length of the joined path is the only obstacle. The empty
    // listing below then shows that no file was created under a shortened name.
    dir.MakeDir(longName);
    kvrcore::CDebugCapture log;
    EXPECT_EQ(std::wstring(CGame::GetIniPath(out)), L"");
    EXPECT_TRUE(dir.List(longName).empty());
    ASSERT_EQ(log.Records().size(), 1u);
    EXPECT_TRUE(log.Has(L"Settings file path is too long: " + g_userDataDir + L"\\game.ini",
                        kvrcore::EDebugMark::Error));

    // Every helper then does nothing.
    EXPECT_EQ(CGame::WriteIniInt(out, L"Video", L"Width", 800), 0);
    // With an empty path the result is 0, not the default of 1024.
    EXPECT_EQ(CGame::ReadIniInt(out, L"Video", L"Width", 1024), 0);
}

// Covers both ways a value can be absent: Height is missing from a section that exists, while the
// whole Game section is missing for the volume and the name.
TEST_F(GameIniTest, MissingKeysGiveTheDefaults) {
    dir.Write("game.ini", "[Video]\nWidth=800\n");
    EXPECT_EQ(CGame::ReadIniInt(path, L"Video", L"Width", 1024), 800);
    EXPECT_EQ(CGame::ReadIniInt(path, L"Video", L"Height", 768), 768);
    EXPECT_EQ(CGame::ReadIniInt(path, L"Video", L"FullScreen", 1), 1);
    EXPECT_FLOAT_EQ(CGame::ReadIniFloat(path, L"Game", L"MusikVolume", 1.0f), 1.0f);
    // The buffer starts with other text, so an empty default has to be written into it to pass.
    wchar_t name[CGame::kIniStringUnits] = L"unchanged";
    CGame::ReadIniString(path, L"Game", L"PlayerName", name, L"");
    EXPECT_EQ(std::wstring(name), L"");
    CGame::ReadIniString(path, L"Game", L"PlayerName", name, L"Guest");
    EXPECT_EQ(std::wstring(name), L"Guest");
}

// Reading stops at the first character that does not belong to a decimal number: "1,5" gives 1,
// and "0x10" gives 0 because it ends at the x. Blanks and a pair of quotes around the number are
// ignored.
TEST_F(GameIniTest, DecimalsReadLikeWtof) {
    const struct {
        const char* value;
        float expected;
    } cases[] = {
        {"", 0.3f},  // empty counts as absent
        {"0", 0.0f}, // silence, not the default
        {"0.750000", 0.75f}, {" 0.5 ", 0.5f}, {"abc", 0.0f},     {"1,5", 1.0f},  {"1e-1", 0.1f},
        {"-2", -2.0f},       {".25", 0.25f},  {"\"0.5\"", 0.5f}, {"0x10", 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(ReadFloat(c.value, 0.3f), c.expected) << "'" << c.value << "'";
}

// Six places are fixed whatever the size: 1e-7 is stored as zero, and 1234.5678f shows the nearest
// float, 1234.567749.
TEST_F(GameIniTest, DecimalsAreWrittenWithSixPlaces) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {1.0f, "1.000000"},
        {0.75f, "0.750000"},
        {0.0f, "0.000000"},
        {-0.5f, "-0.500000"},
        {0.1f, "0.100000"},
        {1234.5678f, "1234.567749"},
        {1e10f, "10000000000.000000"},
        {1e-7f, "0.000000"},
    };
    for (const auto& c : cases) {
        ASSERT_NE(CGame::WriteIniFloat(path, L"Game", L"SoundVolume", c.value), 0);
        // Comparing the whole file also shows that each write replaces the old value instead of
        // adding a second line.
        EXPECT_EQ(dir.Read("game.ini"), std::string("[Game]\nSoundVolume=") + c.text + "\n") << c.value;
    }
}

// The values include both ends of the int range, and none equals the default 1024. They are
// written as Video and Width but read in lower case, so section and key are matched without regard
// to case.
TEST_F(GameIniTest, IntegersAndTextRoundTrip) {
    const int ints[] = {0, 800, -5, INT_MAX, INT_MIN};
    for (int v : ints) {
        ASSERT_NE(CGame::WriteIniInt(path, L"Video", L"Width", v), 0);
        EXPECT_EQ(CGame::ReadIniInt(path, L"video", L"width", 1024), v);
    }
    EXPECT_EQ(dir.Read("game.ini"), "[Video]\nWidth=-2147483648\n");

    ASSERT_NE(CGame::WriteIniString(path, L"Game", L"PlayerName", L"\x0416\x0430\x043D Lee"), 0);
    wchar_t name[CGame::kIniStringUnits];
    CGame::ReadIniString(path, L"Game", L"PlayerName", name, L"");
    EXPECT_EQ(std::wstring(name), L"\x0416\x0430\x043D Lee");
    // The new section goes after the existing one, and the three Cyrillic letters are stored as
    // two UTF-8 bytes each.
    EXPECT_EQ(dir.Read("game.ini"),
              "[Video]\nWidth=-2147483648\n[Game]\nPlayerName=\xD0\x96\xD0\xB0\xD0\xBD Lee\n");
}

// The buffer takes 199 characters and a terminator. The A at index 198 is the last one kept, and
// the B at index 199 is the first one cut.
TEST_F(GameIniTest, PlayerNameIsCutTo199Units) {
    std::wstring longName(250, L'n');
    longName[198] = L'A';
    longName[199] = L'B';
    ASSERT_NE(CGame::WriteIniString(path, L"Game", L"PlayerName", longName.c_str()), 0);
    // Larger than the helper needs and filled with a marker, so that a write past the limit can be
    // seen.
    std::wstring name(300, L'#');
    CGame::ReadIniString(path, L"Game", L"PlayerName", name.data(), L"");
    EXPECT_EQ(std::wstring(name.c_str()), longName.substr(0, 199));
    EXPECT_EQ(name[200], L'#'); // nothing written past the 200 units
}

// Unlike a missing key, an empty path does not bring in the defaults: numbers read as 0 and the
// text buffer keeps its content. A null path is refused on writing in the same way.
TEST_F(GameIniTest, EmptyPathDoesNothing) {
    dir.Write("game.ini", "[Video]\nWidth=800\n");
    EXPECT_EQ(CGame::ReadIniInt(L"", L"Video", L"Width", 1024), 0);
    EXPECT_FLOAT_EQ(CGame::ReadIniFloat(L"", L"Game", L"SoundVolume", 1.0f), 0.0f);
    wchar_t name[CGame::kIniStringUnits] = L"unchanged";
    CGame::ReadIniString(L"", L"Game", L"PlayerName", name, L"Guest");
    EXPECT_EQ(std::wstring(name), L"unchanged");
    EXPECT_EQ(CGame::WriteIniInt(L"", L"Video", L"Width", 1), 0);
    EXPECT_EQ(CGame::WriteIniFloat(nullptr, L"Game", L"SoundVolume", 1.0f), 0);
    EXPECT_EQ(CGame::WriteIniString(L"", L"Game", L"PlayerName", L"x"), 0);
    EXPECT_EQ(dir.Read("game.ini"), "[Video]\nWidth=800\n");
}

// Only the named key's line goes; the section and its other key stay, and the call reports
// success.
TEST_F(GameIniTest, NullTextDeletesTheKey) {
    dir.Write("game.ini", "[Game]\nPlayerName=Ann\nSoundVolume=1.000000\n");
    ASSERT_NE(CGame::WriteIniString(path, L"Game", L"PlayerName", nullptr), 0);
    EXPECT_EQ(dir.Read("game.ini"), "[Game]\nSoundVolume=1.000000\n");
}

} // namespace

/*
 * Checks the private-profile calls and the CIniFile class beneath them against real files in a
 * fresh folder for each test. Two case tables drive the parameterised suites: a case's bytes go
 * into game.ini, one call is made, and the returned text or the bytes left in the file are
 * compared. The plain tests after them cover number parsing, buffer limits, refused input, path
 * lookup and size limits. The last ones check that Parse and Serialize keep a file stable, and
 * that a save touches the disk just once or not at all.
 */
#include <sys/stat.h>

#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "KVRCore/DebugLog.h"
#include "Platform/Ini.h"
#include "unit/Platform/TestDir.h"

using kvrplatform::GetPrivateProfileIntW;
using kvrplatform::GetPrivateProfileStringW;
using kvrplatform::WritePrivateProfileStringW;
using kvrtest::CTestDir;

namespace {

// Reads one string through a buffer of the given size, terminator included. The buffer starts full
// of '#', so for n below size the check on buf[n] passes only if the call wrote the terminator
// itself.
std::wstring ReadString(const std::wstring& path, const wchar_t* section, const wchar_t* key,
                        const wchar_t* def, unsigned long size = 260) {
    std::wstring buf(size, L'#');
    unsigned long n = GetPrivateProfileStringW(section, key, def, buf.data(), size, path.c_str());
    EXPECT_EQ(buf[n], L'\0');
    // The returned count decides the length, so a count that is too small shows up as shortened
    // text and one that is too large fails the check above.
    return buf.substr(0, n);
}

// One read case. The file is given as raw bytes, so it can hold a byte order mark, stray carriage
// returns or broken UTF-8. The name becomes part of the test's name, so it must be unique and made
// of letters, digits and underscores.
struct SReadCase {
    const char* name;
    std::string file;
    const wchar_t* section;
    const wchar_t* key;
    std::wstring expected; // "<def>" when the default must come back
};

class IniRead : public ::testing::TestWithParam<SReadCase> {};

// The default "<def>" differs from an empty string, which is how a key with an empty value is told
// apart from a key that is not there.
TEST_P(IniRead, FindsValueOrDefault) {
    const SReadCase& c = GetParam();
    CTestDir dir;
    dir.Write("game.ini", c.file);
    EXPECT_EQ(ReadString(dir.WPath("game.ini"), c.section, c.key, L"<def>"), c.expected);
}

// Some results depend on the order of steps. Blanks are trimmed before a matching pair of quotes
// comes off, so " Ann Lee " keeps its inner blanks, and a lone quote is no pair. In
// first_section_wins, [a] has the same name as [A], so the search stays in the first section,
// which has no K, and the default comes back. Each broken byte becomes one U+FFFD: FF FE '!' reads
// as two of them and '!'.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniRead,
    ::testing::Values(
        SReadCase{"plain", "[Video]\nWidth=800\n", L"Video", L"Width", L"800"},
        SReadCase{"names_ignore_case", "[VIDEO]\nwidth=800\n", L"video", L"WIDTH", L"800"},
        SReadCase{"blanks_trimmed", "  [ Video ]  \n \t Width  =  800 \t \n", L"Video", L"Width", L"800"},
        SReadCase{"double_quotes_removed", "[Game]\nPlayerName=\" Ann Lee \"\n", L"Game", L"PlayerName",
                  L" Ann Lee "},
        SReadCase{"single_quotes_removed", "[Game]\nPlayerName='Ann'\n", L"Game", L"PlayerName", L"Ann"},
        SReadCase{"unmatched_quotes_kept", "[Game]\nPlayerName=\"Ann'\n", L"Game", L"PlayerName", L"\"Ann'"},
        SReadCase{"lone_quote_kept", "[Game]\nPlayerName=\"\n", L"Game", L"PlayerName", L"\""},
        SReadCase{"crlf", "[Game]\r\nPlayerName=Bob\r\nX=1\r\n", L"Game", L"PlayerName", L"Bob"},
        SReadCase{"bom", "\xEF\xBB\xBF[Game]\nA=1\n", L"Game", L"A", L"1"},
        SReadCase{"no_final_newline", "[Game]\nA=last\r", L"Game", L"A", L"last"},
        SReadCase{"empty_value_is_found", "[Game]\nA=\n", L"Game", L"A", L""},
        SReadCase{"value_keeps_equals", "[Game]\nA=b=c\n", L"Game", L"A", L"b=c"},
        SReadCase{"utf8_value", "[Game]\nPlayerName=\xD0\x96\xD0\xB0\xD0\xBD\n", L"Game", L"PlayerName",
                  L"\x0416\x0430\x043D"},
        SReadCase{"cyrillic_key_ignores_case", "[Game]\n\xD0\x96=1\n", L"game", L"\x0436", L"1"},
        SReadCase{"missing_key", "[Game]\nA=1\n", L"Game", L"B", L"<def>"},
        SReadCase{"missing_section", "[Game]\nA=1\n", L"Video", L"A", L"<def>"},
        SReadCase{"key_of_other_section", "[A]\nK=1\n[B]\nJ=2\n", L"B", L"K", L"<def>"},
        SReadCase{"key_before_any_section", "K=1\n[A]\n", L"A", L"K", L"<def>"},
        SReadCase{"first_key_wins", "[A]\nK=1\nK=2\n", L"A", L"K", L"1"},
        SReadCase{"first_section_wins", "[A]\nJ=0\n[a]\nK=3\n", L"A", L"K", L"<def>"},
        SReadCase{"comment_lines", "[A]\n;K=1\n#K=2\nK=3\n", L"A", L"K", L"3"},
        SReadCase{"line_without_equals", "[A]\nK\nK=4\n", L"A", L"K", L"4"},
        SReadCase{"header_without_bracket", "[A\nK=5\n", L"A", L"K", L"5"},
        SReadCase{"invalid_utf8", "[A]\nK=\xFF\xFE!\n", L"A", L"K", L"\xFFFD\xFFFD!"},
        SReadCase{"empty_file", "", L"A", L"K", L"<def>"}),
    [](const auto& info) { return std::string(info.param.name); });

// The value is pasted after "Width=" just as it stands, so blanks and quotes in it are part of the
// test.
struct SIntCase {
    const char* value;
    int expected;
};

// Quotes and outer blanks go first, then a sign and digits are taken up to the first other
// character: "12px" gives 12, "0x1F" stops at the x and gives 0. The sign must touch its digits,
// so "- 3" gives 0. Text without a number gives 0, but an empty value gives the default 77.
// Numbers out of range stop at INT_MAX or INT_MIN.
TEST(Ini, IntegerReadTakesLeadingDecimalNumber) {
    const SIntCase cases[] = {
        {"800", 800},
        {"-5", -5},
        {"+7", 7},
        {"12px", 12},
        {"abc", 0},
        {"", 77},
        {"\"5\"", 5},
        {"0x1F", 0},
        {"1.9", 1},
        {" 42 ", 42},
        {"- 3", 0},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
    };
    CTestDir dir;
    // The same file is overwritten each round, so a read that kept the contents of an earlier
    // round would fail from the second case on.
    for (const auto& c : cases) {
        dir.Write("game.ini", std::string("[Video]\nWidth=") + c.value + "\n");
        // The file spells the names Video and Width; asking in lower case makes each round check
        // the case rule too.
        EXPECT_EQ(GetPrivateProfileIntW(L"video", L"width", 77, dir.WPath("game.ini").c_str()), c.expected)
            << "value '" << c.value << "'";
    }
    // A missing key and a missing file both give the caller's default.
    EXPECT_EQ(GetPrivateProfileIntW(L"Video", L"Height", 768, dir.WPath("game.ini").c_str()), 768);
    EXPECT_EQ(GetPrivateProfileIntW(L"Video", L"Width", 5, dir.WPath("none.ini").c_str()), 5);
}

// The size counts the terminator: 4 leaves room for "abc", 1 for nothing but the terminator, and 7
// is the smallest that holds all six letters.
TEST(Ini, StringReadIsCutToTheBuffer) {
    CTestDir dir;
    dir.Write("game.ini", "[Game]\nPlayerName=abcdef\n");
    std::wstring path = dir.WPath("game.ini");
    EXPECT_EQ(ReadString(path, L"Game", L"PlayerName", L"", 4), L"abc");
    EXPECT_EQ(ReadString(path, L"Game", L"PlayerName", L"", 1), L"");
    EXPECT_EQ(ReadString(path, L"Game", L"PlayerName", L"", 7), L"abcdef");
    // The default is cut too, and loses its trailing blanks; a null default reads as empty.
    EXPECT_EQ(ReadString(path, L"Game", L"None", L"xyz  ", 3), L"xy");
    EXPECT_EQ(ReadString(path, L"Game", L"None", L"xyz  "), L"xyz");
    EXPECT_EQ(ReadString(path, L"Game", L"None", nullptr), L"");
    // A zero-sized buffer is not written at all.
    wchar_t untouched = L'#';
    // The pointer leads to a single real character, so even a lone terminator written in spite of
    // the zero size would change it.
    EXPECT_EQ(GetPrivateProfileStringW(L"Game", L"PlayerName", L"", &untouched, 0, path.c_str()), 0ul);
    EXPECT_EQ(untouched, L'#');
}

// An empty or null path must give defaults on reading and 0 on writing. The working folder is the
// empty test folder, so a file created there by mistake would appear in the final listing.
TEST(Ini, EmptyPathDoesNothing) {
    CTestDir dir;
    // Declared after dir, so it is destroyed first and the process leaves the test folder before
    // that folder is removed.
    kvrtest::CKeepWorkingDir keep;
    // Has to hold before going on: in another working folder the empty listing at the end would
    // prove nothing.
    ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
    EXPECT_EQ(GetPrivateProfileIntW(L"Video", L"Width", 9, L""), 9);
    EXPECT_EQ(GetPrivateProfileIntW(L"Video", L"Width", 9, nullptr), 9);
    EXPECT_EQ(ReadString(L"", L"Video", L"Width", L"d"), L"d");
    EXPECT_EQ(WritePrivateProfileStringW(L"Video", L"Width", L"1", L""), 0);
    EXPECT_EQ(WritePrivateProfileStringW(L"Video", L"Width", L"1", nullptr), 0);
    EXPECT_TRUE(dir.List().empty());
}

// One write case. A null value deletes the key and a null key deletes the whole section. Both file
// texts are raw bytes, so line ends and the byte order mark are compared as well.
struct SWriteCase {
    const char* name;
    std::string before;
    const wchar_t* section;
    const wchar_t* key;
    const wchar_t* value;
    std::string after;
};

class IniWrite : public ::testing::TestWithParam<SWriteCase> {};

// Each case expects success, even the deletion of a key that does not exist. The whole file is
// compared, so a line that was not addressed must keep its exact spacing.
TEST_P(IniWrite, RewritesOnlyWhatChanges) {
    const SWriteCase& c = GetParam();
    CTestDir dir;
    dir.Write("game.ini", c.before);
    EXPECT_NE(WritePrivateProfileStringW(c.section, c.key, c.value, dir.WPath("game.ini").c_str()), 0);
    EXPECT_EQ(dir.Read("game.ini"), c.after);
    // The temporary file of the write is gone.
    EXPECT_EQ(dir.List(), std::vector<std::string>{"game.ini"});
}

// Has a comment line, a key with blanks around '=', and an empty line between sections, so the
// cases can show what happens to each of them.
const std::string kSample = "; settings\n[Video]\nWidth = 1024\nHeight=768\n\n[Game]\nA=1\n";

// A replaced line keeps the file's spelling of the key but loses its blanks: writing WIDTH turns
// "Width = 1024" into "Width=800". A new key goes after the last key of its section, before the
// empty line, while deleting the section takes that empty line along. Added lines use the file's
// own line end, as keeps_crlf_and_bom shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniWrite,
    ::testing::Values(
        SWriteCase{"replace_in_place", kSample, L"video", L"WIDTH", L"800",
                   "; settings\n[Video]\nWidth=800\nHeight=768\n\n[Game]\nA=1\n"},
        SWriteCase{"append_key_to_section", kSample, L"Video", L"Wide", L"1",
                   "; settings\n[Video]\nWidth = 1024\nHeight=768\nWide=1\n\n[Game]\nA=1\n"},
        SWriteCase{"append_key_to_last_section", kSample, L"Game", L"B", L"2", kSample + "B=2\n"},
        SWriteCase{"append_section", kSample, L"New", L"K", L"v w", kSample + "[New]\nK=v w\n"},
        SWriteCase{"empty_file", "", L"Game", L"PlayerName", L"Ann", "[Game]\nPlayerName=Ann\n"},
        SWriteCase{"keeps_crlf_and_bom", "\xEF\xBB\xBF[Game]\r\nA=1\r\n", L"Game", L"B", L"2",
                   "\xEF\xBB\xBF[Game]\r\nA=1\r\nB=2\r\n"},
        SWriteCase{"null_value_deletes_key", kSample, L"Video", L"height", nullptr,
                   "; settings\n[Video]\nWidth = 1024\n\n[Game]\nA=1\n"},
        SWriteCase{"null_key_deletes_section", kSample, L"VIDEO", nullptr, nullptr,
                   "; settings\n[Game]\nA=1\n"},
        SWriteCase{"deleting_a_missing_key_changes_nothing", kSample, L"Video", L"None", nullptr, kSample},
        SWriteCase{"utf8_value", "", L"Game", L"PlayerName", L"\x0416\x0430\x043D",
                   "[Game]\nPlayerName=\xD0\x96\xD0\xB0\xD0\xBD\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The first write finds no file, the second adds a section, and the third goes back to the earlier
// section, so the reads below see a file built up step by step.
TEST(Ini, WriteCreatesTheFileAndReadsBack) {
    CTestDir dir;
    std::wstring path = dir.WPath("game.ini");
    ASSERT_NE(WritePrivateProfileStringW(L"Game", L"SoundVolume", L"0.750000", path.c_str()), 0);
    ASSERT_NE(WritePrivateProfileStringW(L"Video", L"Width", L"800", path.c_str()), 0);
    ASSERT_NE(WritePrivateProfileStringW(L"Game", L"PlayerName", L"  Ann  ", path.c_str()), 0);
    EXPECT_EQ(ReadString(path, L"Game", L"SoundVolume", L""), L"0.750000");
    EXPECT_EQ(GetPrivateProfileIntW(L"Video", L"Width", 0, path.c_str()), 800);
    // Surrounding blanks of a value do not survive, as in any private-profile file.
    EXPECT_EQ(ReadString(path, L"Game", L"PlayerName", L""), L"Ann");
    // A missing file is not created by deleting from it.
    EXPECT_NE(WritePrivateProfileStringW(L"Game", L"A", nullptr, dir.WPath("other.ini").c_str()), 0);
    // Deleting from a missing file counts as success, so the return value alone would not show a
    // stray empty file.
    EXPECT_FALSE(dir.Exists("other.ini"));
}

// Each of these would read back as something else. A line break in the value would begin a new
// line, here even a new [Video] section. A key is split at its first '=', a leading '[' makes a
// header and a leading ';' a comment. Names that are empty or blank, or a null section, leave
// nothing to look up.
TEST(Ini, RefusesWhatCannotBeStoredOnOneLine) {
    const struct {
        const wchar_t* section;
        const wchar_t* key;
        const wchar_t* value;
    } cases[] = {
        {L"Game", L"PlayerName", L"Ann\n[Video]\nWidth=1"},
        {L"Game", L"PlayerName", L"Ann\rB"},
        {L"Game", L"Player=Name", L"x"},
        {L"Game", L"", L"x"},
        {L"Game", L"  ", L"x"},
        {L"Game", L"[Video]", L"x"},
        {L"Game", L";K", L"x"},
        {L"Ga]me", L"K", L"x"},
        {L"", L"K", L"x"},
        {L"Ga\nme", L"K", L"x"},
        {nullptr, L"K", L"x"},
    };
    CTestDir dir;
    const std::string before = "[Game]\nPlayerName=Bob\n";
    dir.Write("game.ini", before);
    for (const auto& c : cases) {
        EXPECT_EQ(WritePrivateProfileStringW(c.section, c.key, c.value, dir.WPath("game.ini").c_str()), 0);
        // Compared after every refusal, so damage is reported at the case that caused it.
        EXPECT_EQ(dir.Read("game.ini"), before);
    }
    // A zero inside a value cannot reach the file either.
    kvrplatform::CIniFile ini;
    // The explicit length 3 keeps the zero and the b; built from the pointer alone, the string
    // would end after "a". WritePrivateProfileStringW takes plain pointers, so this case has to go
    // to Set directly.
    EXPECT_FALSE(ini.Set(L"Game", L"K", std::wstring(L"a\0b", 3)));
}

// The path is asked for in lower case while the disk has Users/GAME.INI. Reading must find that
// file, and writing must replace it under its existing name.
TEST(Ini, ExistingFileAndFolderKeepTheirLetterCase) {
    CTestDir dir;
    dir.Write("Users/GAME.INI", "[Game]\nA=1\n");
    std::wstring path = dir.WPath("users/game.ini");
    EXPECT_EQ(GetPrivateProfileIntW(L"Game", L"A", 0, path.c_str()), 1);
    ASSERT_NE(WritePrivateProfileStringW(L"Game", L"A", L"2", path.c_str()), 0);
    // Exact listings, so a second folder or file in the caller's spelling would fail the test.
    EXPECT_EQ(dir.List(), std::vector<std::string>{"Users"});
    EXPECT_EQ(dir.List("Users"), std::vector<std::string>{"GAME.INI"});
    EXPECT_EQ(dir.Read("Users/GAME.INI"), "[Game]\nA=2\n");
    // Windows-form paths with backslashes.
    std::wstring windowsForm = dir.WPath() + L"\\USERS\\Game.ini";
    EXPECT_EQ(GetPrivateProfileIntW(L"Game", L"A", 0, windowsForm.c_str()), 2);
}

// A write creates a missing file but not a missing folder.
TEST(Ini, WriteIntoMissingFolderFails) {
    CTestDir dir;
    EXPECT_EQ(WritePrivateProfileStringW(L"Game", L"A", L"1", dir.WPath("nowhere/game.ini").c_str()), 0);
    EXPECT_FALSE(dir.Exists("nowhere"));
}

// The text is 11 bytes longer than kMaxIniFileBytes, with A=1 at its very start. A reader that
// took in just the first part would return 1 instead of the default 5.
TEST(Ini, OversizedFileIsNeitherReadNorRewritten) {
    CTestDir dir;
    std::string big = "[Game]\nA=1\n" + std::string(kvrplatform::kMaxIniFileBytes, ';');
    dir.Write("game.ini", big);
    std::wstring path = dir.WPath("game.ini");
    // Must exist before the calls, so that their messages are captured.
    kvrcore::CDebugCapture log;
    EXPECT_EQ(GetPrivateProfileIntW(L"Game", L"A", 5, path.c_str()), 5);
    EXPECT_EQ(WritePrivateProfileStringW(L"Game", L"A", L"2", path.c_str()), 0);
    // The write has to give up as well, since a rewrite based on contents that were not taken in
    // would lose them.
    EXPECT_EQ(dir.Read("game.ini"), big);
    // Stops the test here when nothing was logged, because the next lines index the first record.
    ASSERT_FALSE(log.Records().empty());
    EXPECT_EQ(log.Records()[0].mark, kvrcore::EDebugMark::Warning);
    EXPECT_NE(log.Records()[0].text.find(path), std::wstring::npos);
}

TEST(Ini, WritingBackIsStable) {
    // Carriage returns before a line end belong to the line end, so a file read and written back reads the
    // same.
    const struct {
        std::string in, out;
    } cases[] = {
        {"\n\r\r", "\n\n"},
        {"a=1\r\r\n\r\r", "a=1\r\n\r\n"},
        {"[A]\nk=v\r", "[A]\nk=v\n"},
        {"[A]\r\nk=v\n", "[A]\r\nk=v\r\n"},
    };
    // In "\n\r\r" the first line is empty and the two trailing carriage returns end a second empty
    // line, so the output is "\n\n". In the last case the first line ends in CRLF, and the second
    // line, which ended in a bare newline, is written with CRLF too.
    for (const auto& c : cases) {
        kvrplatform::CIniFile ini;
        ini.Parse(c.in);
        EXPECT_EQ(ini.Serialize(), c.out);
        // Parsing again into the same object must drop the earlier lines. The output, once parsed,
        // has to serialize to itself, so a single pass reaches the final form.
        ini.Parse(c.out);
        EXPECT_EQ(ini.Serialize(), c.out);
    }
}

// The text mixes a byte order mark, a comment, an indented key with quotes, and two lines that are
// neither header nor usable key. With nothing set, all of it must come back byte for byte.
TEST(Ini, ParseSerializeKeepsUntouchedBytes) {
    const std::string text = "\xEF\xBB\xBF; c\r\n[A]\r\n  k = \"v\"  \r\n\r\nrubbish\r\n=x\r\n";
    kvrplatform::CIniFile ini;
    ini.Parse(text);
    EXPECT_EQ(ini.Serialize(), text);
    std::wstring v;
    // Trimming and unquoting apply to the value handed out, not to the stored line: the key still
    // yields v although Serialize gave back its blanks and quotes.
    EXPECT_TRUE(ini.Get(L"a", L"K", v));
    EXPECT_EQ(v, L"v");
}

} // namespace

namespace {
// The file's identity: every write replaces the file (a new inode), so an unchanged inode means no write.
ino_t Inode(const std::string& path) {
    // The word struct is needed because the function stat has the same name and hides the type. A
    // failed call gives 0, which callers must rule out before comparing.
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}
} // namespace

// The steps build on each other. Comparing bytes could not tell a rewrite with equal contents from
// no write at all, so the inode is compared too.
TEST(Ini, WritesOnlyWhenTheFileChangesAndBatchesOneSave) {
    CTestDir dir;
    std::wstring path = dir.WPath("game.ini");
    dir.Write("game.ini", "[Video]\nWidth=800\n");
    ino_t first = Inode(dir.Path("game.ini"));
    // Two failed lookups would both give 0 and look like an unchanged file.
    ASSERT_NE(first, 0u);

    // The value that is already there: success, no write.
    EXPECT_NE(WritePrivateProfileStringW(L"Video", L"Width", L"800", path.c_str()), 0);
    EXPECT_EQ(Inode(dir.Path("game.ini")), first);

    // A save of several keys is one write, and a repeat of it none.
    const std::vector<kvrplatform::SIniValue> save = {
        {L"Video", L"Width", L"1024"}, {L"Video", L"Height", L"768"}, {L"Game", L"PlayerName", L"Ann"}};
    // The batch covers three situations at once: Width is replaced in place, Height is added to
    // its section, and Game is a new section.
    EXPECT_NE(kvrplatform::WritePrivateProfileStringsW(save, path.c_str()), 0);
    ino_t second = Inode(dir.Path("game.ini"));
    EXPECT_NE(second, first);
    EXPECT_EQ(dir.Read("game.ini"), "[Video]\nWidth=1024\nHeight=768\n[Game]\nPlayerName=Ann\n");
    EXPECT_NE(kvrplatform::WritePrivateProfileStringsW(save, path.c_str()), 0);
    EXPECT_EQ(Inode(dir.Path("game.ini")), second);

    // One value that cannot be stored: nothing of the save is written.
    EXPECT_EQ(kvrplatform::WritePrivateProfileStringsW({{L"Game", L"A", L"1"}, {L"Game", L"B", L"x\ny"}},
                                                       path.c_str()),
              0);
    // A=1 could be stored and comes before the bad value, so its absence shows that the batch was
    // not written key by key.
    EXPECT_EQ(dir.Read("game.ini"), "[Video]\nWidth=1024\nHeight=768\n[Game]\nPlayerName=Ann\n");
    EXPECT_EQ(dir.List(), std::vector<std::string>{"game.ini"});
}

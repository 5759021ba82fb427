/*
 * Checks the file and path helpers on a real folder tree in which names differ from the requested
 * ones in letter case. The tests ask with backslashes and mixed case, then look at the disk
 * through CTestDir, so a helper is not judged by its own answers alone.
 */
#include <string>

#include <gtest/gtest.h>

#include "Platform/Platform.h"
#include "unit/Platform/TestDir.h"

using namespace kvrplatform;
using kvrtest::CTestDir;

namespace {

// Existing components take the spelling found on disk. From the first missing one on, the caller's
// spelling stays: data\Nowhere\steps.xml becomes Data/Nowhere/steps.xml. A trailing separator is
// kept.
TEST(Platform, ResolveCaseMatchesEveryComponentIgnoringCase) {
    CTestDir dir;
    dir.Write("Data/Logic/Steps.xml", "x");
    const struct {
        std::wstring path;
        std::string expected;
    } cases[] = {
        {L"Data\\Logic\\Steps.xml", "Data/Logic/Steps.xml"},
        {L"DATA/logic\\STEPS.XML", "Data/Logic/Steps.xml"},
        {L"data\\Logic\\Missing.xml", "Data/Logic/Missing.xml"},
        {L"data\\Nowhere\\steps.xml", "Data/Nowhere/steps.xml"},
        {L"data\\logic\\", "Data/Logic/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ResolveCase(dir.WPath() + L"\\" + c.path), dir.Path(c.expected))
            << kvrcore::WideToUtf8(c.path);
    }
    EXPECT_TRUE(PathExists(dir.WPath() + L"\\DATA\\LOGIC\\steps.XML"));
    EXPECT_TRUE(IsDirectory(dir.WPath() + L"\\data\\LOGIC"));
    EXPECT_FALSE(IsDirectory(dir.WPath() + L"\\data\\logic\\steps.xml"));
    EXPECT_FALSE(PathExists(dir.WPath() + L"\\data\\steps.xml"));
}

// The file named just "dat" has no dot and folder.dat is a folder, so neither is listed. Bob comes
// before ann because capitals sort first by character code.
TEST(Platform, ListFilesByExtensionIgnoringCaseSkipsFolders) {
    CTestDir dir;
    dir.Write("Users/Bob.dat", "1");
    dir.Write("Users/ann.DAT", "2");
    dir.Write("Users/notes.txt", "3");
    dir.Write("Users/dat", "4");
    dir.MakeDir("Users/folder.dat");
    EXPECT_EQ(ListFiles(dir.WPath("Users"), L".dat"), (std::vector<std::wstring>{L"Bob.dat", L"ann.DAT"}));
    EXPECT_EQ(ListFiles(dir.WPath() + L"\\USERS", L".Dat").size(), 2u);
    EXPECT_TRUE(ListFiles(dir.WPath("Missing"), L".dat").empty());
}

// The old text is longer than the new one, so writing over it in place would leave a visible tail.
// A missing folder makes the write fail.
TEST(Platform, WriteFileAtomicReplacesWholeAndLeavesNoTemporary) {
    CTestDir dir;
    dir.Write("save.bin", "old contents that are longer");
    const std::string data = "new";
    ASSERT_TRUE(WriteFileAtomic(dir.WPath("save.bin"), data.data(), data.size()));
    EXPECT_EQ(dir.Read("save.bin"), "new");
    EXPECT_EQ(dir.List(), std::vector<std::string>{"save.bin"});
    EXPECT_FALSE(WriteFileAtomic(dir.WPath("missing/save.bin"), data.data(), data.size()));
    std::vector<uint8_t> back;
    ASSERT_TRUE(ReadWholeFile(dir.WPath() + L"\\SAVE.BIN", back));
    EXPECT_EQ(std::string(back.begin(), back.end()), "new");
}

// CreateDirs builds the whole chain, while CreateDir makes a single level and accepts a folder
// that already exists.
TEST(Platform, FoldersAreCreatedAndFilesRemoved) {
    CTestDir dir;
    EXPECT_TRUE(CreateDirs(dir.WPath() + L"\\a\\b\\c"));
    EXPECT_TRUE(IsDirectory(dir.WPath("a/b/c")));
    EXPECT_TRUE(CreateDir(dir.WPath("a/b/c"))); // exists already
    EXPECT_FALSE(CreateDir(dir.WPath("x/y")));  // one level only
    dir.Write("a/f.txt", "1");
    EXPECT_TRUE(RemoveFile(dir.WPath("a/f.txt")));
    EXPECT_TRUE(RemoveFile(dir.WPath("a/f.txt"))); // missing is no error
    EXPECT_FALSE(dir.Exists("a/f.txt"));
}

// The variable ends in a slash, which the result drops, and the call itself creates the folder.
TEST(Platform, AppDataDirFollowsXdgDataHome) {
    CTestDir dir;
    {
        kvrtest::CScopedEnv xdg("XDG_DATA_HOME", dir.Path("xdg/"));
        EXPECT_EQ(AppDataDir(), dir.WPath("xdg"));
        EXPECT_TRUE(dir.Exists("xdg"));
    }
    {
        // A relative XDG_DATA_HOME is ignored, as the base-directory rules say.
        kvrtest::CScopedEnv xdg("XDG_DATA_HOME", "relative");
        // HOME points into the test folder, so the fallback is checked without touching the user's
        // real data folder.
        kvrtest::CScopedEnv home("HOME", dir.Path("home"));
        EXPECT_EQ(AppDataDir(), dir.WPath("home/.local/share"));
    }
}

// A separator already at the end, of either kind, is kept and none is added; an empty folder adds
// none.
TEST(Platform, JoinPathUsesOneBackslash) {
    EXPECT_EQ(JoinPath(L"dir", L"game.ini"), L"dir\\game.ini");
    EXPECT_EQ(JoinPath(L"dir\\", L"game.ini"), L"dir\\game.ini");
    EXPECT_EQ(JoinPath(L"dir/", L"game.ini"), L"dir/game.ini");
    EXPECT_EQ(JoinPath(L"", L"game.ini"), L"game.ini");
    EXPECT_EQ(NativePath(L"a\\b/c"), "a/b/c");
}

} // namespace

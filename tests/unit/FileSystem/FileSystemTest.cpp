/*
 * Checks how file names are resolved over a temporary game folder on disk, zip packs and files
 * held in memory. A name is looked for in memory first, then on disk and then in the packs in the
 * order they were mounted, ignoring case and the kind of separator. The fixture builds the folder
 * and makes it the working folder, and each test then creates its own file system there, so
 * mounted packs and search folders do not carry over. Content is read either whole through
 * ReadText or piece by piece through CFile.
 */
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "KVRFileSystem/FileSystem.h"
#include "unit/FileSystem/ZipWriter.h"
#include "unit/Platform/TestDir.h"

using kvrfile::CFile;
using kvrfile::CFileSystem;
using kvrtest::CTestDir;

namespace {

std::string ReadText(CFileSystem& fs, const std::wstring& name) {
    std::vector<uint8_t> bytes;
    if (!fs.ReadFile(name, bytes)) return "<none>";
    return std::string(bytes.begin(), bytes.end());
}

// A game folder as the working folder: data in mixed case, search folders, two packs.
class FileSystemTest : public ::testing::Test {
protected:
    // Some names overlap on purpose, each copy with its own text, so the text read tells which
    // source answered: Steps.xml is on disk and in a pack, Both.txt in both packs, Shared.bin in
    // two folders. The change of folder comes last, and relative names in the tests depend on it.
    void SetUp() override {
        dir.Write("Data/Logic/Steps.xml", "steps");
        dir.Write("Models/BK_Map.KVRM", "model");
        dir.Write("Models/Shared.bin", "from models");
        dir.Write("Models/Stray.xml", "xml among models");
        dir.Write("Textures/Wall.TGA", "texture");
        dir.Write("Textures/Shared.bin", "from textures");
        dir.Write("Xml/Levels/Level1.XML", "level");
        dir.Write("Sounds/Click.wav", "sound");
        dir.Write("Anim/Walk.anim", "anim");
        dir.Write("Packs/Main.zip", kvrtest::MakeStoredZip({{"Data/Packed/Only.xml", "packed"},
                                                            {"Data/Logic/Steps.xml", "steps in pack"},
                                                            {"Both.txt", "first pack"},
                                                            {"Empty.txt", ""}}));
        dir.Write("Packs/Second.ZIP",
                  kvrtest::MakeStoredZip({{"both.TXT", "second pack"}, {"Second.txt", "2"}}));
        ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
    }

    CTestDir dir;
    // Constructed before SetUp changes the folder and, being declared after dir, destroyed before
    // it.
    kvrtest::CKeepWorkingDir keep;
};

TEST_F(FileSystemTest, NamesResolveIgnoringCaseWithEitherSeparator) {
    CFileSystem fs;
    const struct {
        const wchar_t* name;
        const char* expected;
    } cases[] = {
        {L"Data\\Logic\\Steps.xml", "steps"},
        {L"data\\logic\\steps.xml", "steps"},
        {L"DATA/LOGIC/STEPS.XML", "steps"},
        {L"Data\\Logic/Steps.xml", "steps"},
        {L".\\Data\\\\Logic\\Steps.xml", "steps"},
        {L"Models\\bk_map.kvrm", "model"},
        {L"Data\\Logic", "<none>"}, // a folder is not a file
        {L"Data\\Logic\\Steps.xml\\x", "<none>"},
        {L"Data\\Missing.xml", "<none>"},
        {L"", "<none>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadText(fs, c.name), c.expected) << kvrcore::WideToUtf8(c.name);
        // FileExist has to agree with what reading finds, also for folders and the empty name.
        EXPECT_EQ(fs.FileExist(c.name), std::string(c.expected) != "<none>") << kvrcore::WideToUtf8(c.name);
    }
    // An absolute path in any case.
    EXPECT_EQ(ReadText(fs, dir.WPath() + L"\\DATA\\logic\\STEPS.xml"), "steps");
    // The answer carries the spelling on disk with forward slashes, ready for a file system that
    // distinguishes case.
    EXPECT_EQ(fs.ResolveOnDisk(L"data\\LOGIC\\steps.XML"), "Data/Logic/Steps.xml");
}

TEST_F(FileSystemTest, SearchFoldersAnswerOnlyTheirKind) {
    CFileSystem fs;
    // The folder name ignores case too. The result is 0 on success and negative for a folder that
    // does not exist.
    EXPECT_EQ(fs.InsertPath(L"models", kvrfile::PATH_MODELS), 0);
    EXPECT_EQ(fs.InsertPath(L"XML", kvrfile::PATH_XML), 0);
    EXPECT_LT(fs.InsertPath(L"NoSuchFolder", kvrfile::PATH_SOUNDS), 0);
    const struct {
        const wchar_t* name;
        const char* expected;
    } cases[] = {
        {L"bk_map.kvrm", "model"},
        {L"BK_MAP.KVRM", "model"},
        {L"levels\\level1.xml", "level"},
        {L"Levels/LEVEL1.xml", "level"},
        {L"stray.xml", "<none>"}, // an xml name is not looked for among
                                  // models
        {L"wall.tga", "<none>"},  // no texture folder yet
        {L"click.wav", "<none>"},
        {L"shared.bin", "from models"}, // an unknown kind is looked for
                                        // everywhere
    };
    for (const auto& c : cases) EXPECT_EQ(ReadText(fs, c.name), c.expected) << kvrcore::WideToUtf8(c.name);

    // wall.tga and click.wav were looked up in vain above; a folder added later must still make
    // them found.
    fs.InsertPath(L"Textures", kvrfile::PATH_TEXTURES);
    fs.InsertPath(L"sounds", kvrfile::PATH_SOUNDS);
    fs.InsertPath(L"anim", kvrfile::PATH_ANIMATIONS);
    EXPECT_EQ(ReadText(fs, L"WALL.tga"), "texture");
    EXPECT_EQ(ReadText(fs, L"click.WAV"), "sound");
    EXPECT_EQ(ReadText(fs, L"walk.ANIM"), "anim");
    EXPECT_TRUE(fs.FileExist(L"wall.tga", nullptr, 1, kvrfile::PATH_TEXTURES));
    // A kind given by the caller limits the search to folders of that kind, so the texture is not
    // found among the models.
    EXPECT_FALSE(fs.FileExist(L"wall.tga", nullptr, 1, kvrfile::PATH_MODELS));
    // The working folder comes before the search folders.
    EXPECT_EQ(ReadText(fs, L"Models\\Shared.bin"), "from models");

    EXPECT_EQ(kvrfile::KindOfName(L"A\\B.KvRm"), kvrfile::PATH_MODELS);
    // The dot belongs to the folder, so the name has no extension and its kind is PATH_ALL.
    EXPECT_EQ(kvrfile::KindOfName(L"a.b\\c"), kvrfile::PATH_ALL);
    EXPECT_EQ(kvrfile::KindOfName(L"x.ogg"), kvrfile::PATH_SOUNDS);
}

TEST_F(FileSystemTest, FolderArgumentIsTriedFirst) {
    CFileSystem fs;
    EXPECT_TRUE(fs.FileExist(L"steps.xml", L"data\\logic"));
    // A folder that does not exist does no harm: the name is then tried by itself.
    EXPECT_TRUE(fs.FileExist(L"Data\\Logic\\Steps.xml", L"Nowhere"));
    // The folder is not searched in depth: the file lies in Data/Logic, not directly in Data.
    EXPECT_FALSE(fs.FileExist(L"steps.xml", L"Data"));
}

TEST_F(FileSystemTest, PacksAnswerAfterDiskInMountOrder) {
    CFileSystem fs;
    EXPECT_EQ(fs.InsertPack(L"packs\\main.zip"), 0);
    EXPECT_EQ(fs.InsertPack(L"PACKS/second.zip"), 0);
    EXPECT_EQ(ReadText(fs, L"data\\packed\\ONLY.xml"), "packed");
    EXPECT_EQ(ReadText(fs, L"Data\\Logic\\Steps.xml"), "steps"); // the disk wins
    // Both packs hold this name in different case, and the one mounted first answers.
    EXPECT_EQ(ReadText(fs, L"BOTH.txt"), "first pack");
    EXPECT_EQ(ReadText(fs, L"second.txt"), "2");
    EXPECT_EQ(ReadText(fs, L"empty.txt"), "");
    EXPECT_TRUE(fs.FileExist(L"Data/Packed/Only.xml"));
    EXPECT_FALSE(fs.FileExist(L"Data/Packed"));
    // A file that exists just in a pack has no path on disk, so the answer is empty.
    EXPECT_EQ(fs.ResolveOnDisk(L"Data\\Packed\\Only.xml"), "");

    CFile f;
    ASSERT_TRUE(f.Open(fs, L"DATA\\PACKED\\only.xml"));
    EXPECT_EQ(f.GetSize(), 6u);
    char buf[16] = {};
    // From position 2 of the 6 bytes "packed" 4 are left, so a request for 16 gives "cked" and the
    // next read gives 0.
    ASSERT_TRUE(f.Seek(2));
    EXPECT_EQ(f.Read(buf, sizeof buf), 4u);
    EXPECT_EQ(std::string(buf, 4), "cked");
    EXPECT_EQ(f.Read(buf, sizeof buf), 0u);
    // A position past the size of 6 is refused.
    EXPECT_FALSE(f.Seek(7));

    fs.Release();
    EXPECT_FALSE(fs.FileExist(L"data\\packed\\only.xml"));
}

TEST_F(FileSystemTest, BadPacksAreRefused) {
    // The text begins with the signature of a zip entry, so checking the first bytes alone would
    // accept it.
    dir.Write("Packs/Broken.zip", "PK\x03\x04 this is not a zip archive");
    // A zip entry's header takes 30 bytes before its name, so 20 bytes end inside the first
    // header.
    dir.Write("Packs/Cut.zip", kvrtest::MakeStoredZip({{"a.txt", "aaaa"}}).substr(0, 20));
    CFileSystem fs;
    EXPECT_LT(fs.InsertPack(L"Packs\\Missing.zip"), 0);
    EXPECT_LT(fs.InsertPack(L"Packs\\Broken.zip"), 0);
    EXPECT_LT(fs.InsertPack(L"Packs\\Cut.zip"), 0);
    EXPECT_LT(fs.InsertPack(L""), 0);
    EXPECT_LT(fs.InsertPack(nullptr), 0);
    // The refusals leave the file system usable, and a good pack still mounts after them.
    EXPECT_EQ(fs.InsertPack(L"Packs\\Main.zip"), 0);
    EXPECT_EQ(ReadText(fs, L"both.txt"), "first pack");
}

TEST_F(FileSystemTest, TwoFileSystemsKeepTheirOwnPacks) {
    // Held by pointer so that it can be destroyed in the middle of the test, while second lives
    // on.
    auto first = std::make_unique<CFileSystem>();
    CFileSystem second;
    ASSERT_EQ(first->InsertPack(L"Packs\\Second.zip"), 0);
    ASSERT_EQ(second.InsertPack(L"Packs\\Main.zip"), 0);
    EXPECT_EQ(ReadText(*first, L"both.txt"), "second pack");
    EXPECT_EQ(ReadText(second, L"both.txt"), "first pack");
    EXPECT_FALSE(second.FileExist(L"second.txt"));
    // One going away leaves the other's packs readable.
    first.reset();
    EXPECT_EQ(ReadText(second, L"both.txt"), "first pack");
    EXPECT_EQ(ReadText(second, L"data\\packed\\only.xml"), "packed");
}

TEST_F(FileSystemTest, SamePackInTwoFileSystems) {
    CFileSystem a, b;
    ASSERT_EQ(a.InsertPack(L"Packs\\Main.zip"), 0);
    // The same archive under another spelling: each file system has its own mount, so releasing a
    // does not take the pack away from b.
    ASSERT_EQ(b.InsertPack(L"packs\\MAIN.zip"), 0);
    EXPECT_EQ(ReadText(a, L"both.txt"), "first pack");
    EXPECT_EQ(ReadText(b, L"both.txt"), "first pack");
    a.Release();
    EXPECT_EQ(ReadText(b, L"both.txt"), "first pack");
}

TEST_F(FileSystemTest, MemoryFilesWinAndReadLikeFiles) {
    CFileSystem fs;
    fs.AddMemoryFile(L"Data\\Logic\\Steps.xml", std::string("from memory"));
    fs.AddMemoryFile(L"Gen\\Made.bin", std::vector<uint8_t>{1, 2, 3});
    EXPECT_EQ(ReadText(fs, L"data/logic/STEPS.xml"), "from memory");
    EXPECT_TRUE(fs.FileExist(L"gen\\made.BIN"));
    // The memory file hides the one on disk, so no disk path is given although the disk file
    // exists.
    EXPECT_EQ(fs.ResolveOnDisk(L"Data\\Logic\\Steps.xml"), "");
    CFile f;
    ASSERT_TRUE(f.Open(fs, L"GEN/made.bin"));
    uint8_t b[8];
    EXPECT_EQ(f.GetSize(), 3u);
    EXPECT_EQ(f.Read(b, 2), 2u);
    EXPECT_EQ(f.Tell(), 2u);
    // One of the 3 bytes is left. It is written to the start of the buffer, so b[0] becomes 3.
    EXPECT_EQ(f.Read(b, 8), 1u);
    EXPECT_EQ(b[0], 3);
    // Removal ignores case as well, and the file on disk shows through again.
    fs.RemoveMemoryFile(L"data\\logic\\steps.xml");
    EXPECT_EQ(ReadText(fs, L"Data\\Logic\\Steps.xml"), "steps");
}

TEST_F(FileSystemTest, DiskFilesOpenAndSeek) {
    CFileSystem fs;
    CFile f;
    // A failed Open leaves the object closed, and the same object can then open another file.
    EXPECT_FALSE(f.Open(fs, L"nothing.bin"));
    EXPECT_FALSE(f.IsOpen());
    ASSERT_TRUE(f.Open(fs, L"textures\\WALL.tga"));
    EXPECT_EQ(f.GetSize(), 7u);
    char buf[8] = {};
    ASSERT_TRUE(f.Seek(3));
    // "texture" has 7 bytes, so 4 remain after position 3.
    EXPECT_EQ(f.Read(buf, 8), 4u);
    EXPECT_EQ(std::string(buf, 4), "ture");
    f.Close();
    // Reading after Close gives 0 bytes.
    EXPECT_EQ(f.Read(buf, 8), 0u);
}

TEST_F(FileSystemTest, RefreshSeesNewFiles) {
    CFileSystem fs;
    // This lookup has to come before the file is written: whatever was remembered about the folder
    // from it must be dropped by Refresh.
    EXPECT_FALSE(fs.FileExist(L"data\\logic\\new.xml"));
    dir.Write("Data/Logic/New.xml", "new");
    fs.Refresh();
    EXPECT_TRUE(fs.FileExist(L"data\\logic\\new.xml"));
}

} // namespace

/*
 * Checks how CAppConfig turns an XML configuration into search paths, packs, fonts, logo timings
 * and the cheat flag, and how it hands the paths and packs to a file system. Most tests pass a
 * short XML text through LoadText and compare the public fields afterwards; two also read a full
 * configuration from the test data. The font rules are a table of cases run by one parameterised
 * test. The last group builds a small game folder on disk, makes it the working folder and reads
 * files through a separate CFileSystem to see what InitFileSystem registered.
 */
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "AppConfig.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/Text.h"
#include "KVRFileSystem/FileSystem.h"
#include "unit/FileSystem/ZipWriter.h"
#include "unit/Platform/TestDir.h"

using Strings = std::vector<std::wstring>;

namespace {

// LoadText adds, loads and removes its text under this one name, so the three steps have to agree
// on it.
const wchar_t* kConfig = L"DataLoc\\config.xml";

// Reads a configuration given as text (through an in-memory file).
bool LoadText(CAppConfig& config, const std::string& xml) {
    // LoadFromXml takes only a name, so the text has to be placed in the shared file system, where
    // the name is looked up.
    auto& fs = kvrfile::CFileSystem::Instance();
    fs.AddMemoryFile(kConfig, xml);
    bool ok = config.LoadFromXml(kConfig);
    // The memory file goes away before the result is returned. Left in place, it would still
    // answer to this name in later tests of the same process.
    fs.RemoveMemoryFile(kConfig);
    return ok;
}

// States what a fresh, failed or empty read must look like. The fields are listed by hand, so a
// new member of CAppConfig is covered only once it is added here.
void ExpectDefaults(const CAppConfig& c) {
    EXPECT_EQ(c.saveDir, L"");
    for (const Strings* list :
         {&c.texturePaths, &c.modelPaths, &c.soundPaths, &c.videoPaths, &c.xmlPaths, &c.animationPaths,
          &c.packs, &c.textFiles, &c.textRoots, &c.renderSettingFiles})
        EXPECT_TRUE(list->empty());
    EXPECT_TRUE(c.fonts.empty());
    EXPECT_EQ(c.IsCheatOn(), 0);
    EXPECT_FLOAT_EQ(c.logoTimePlus, 0.5f);
    EXPECT_FLOAT_EQ(c.logoTimeMinus, 0.5f);
    EXPECT_FLOAT_EQ(c.logoTimeVisible, 2.0f);
    EXPECT_EQ(c.logoSkip, 0);
}

TEST(AppConfig, ReadsEveryElement) {
    CAppConfig c;
    // The test data folder is a string literal joined to the file name by the preprocessor's
    // neighbouring-literal rule. The temporary wide string lives until the call returns, which is
    // long enough for its c_str().
    ASSERT_TRUE(c.LoadFromXml(kvrcore::Utf8ToWide(KVR_TEST_DATA_DIR "/Config/full.xml").c_str()));
    EXPECT_EQ(c.saveDir, L"Brindlecourt Saves");
    EXPECT_EQ(c.texturePaths, (Strings{L"Data\\Textures", L"Data\\Textures\\Interface"}));
    EXPECT_EQ(c.modelPaths, (Strings{L"Data\\Models"}));
    EXPECT_EQ(c.soundPaths, (Strings{L"Data\\Sounds", L"Data\\Music"})); // a Path without Value is skipped
    EXPECT_EQ(c.videoPaths, (Strings{L"Data\\Video"}));
    EXPECT_EQ(c.xmlPaths, (Strings{L"Data\\Xml"}));
    EXPECT_EQ(c.animationPaths, (Strings{L"Data\\Anim"}));
    EXPECT_EQ(c.renderSettingFiles, (Strings{L"BaseSetings.xml"})); // only the first File
    EXPECT_EQ(c.packs, (Strings{L"Data.pak", L"Patch.pak"}));
    EXPECT_EQ(c.textFiles, (Strings{L"Data\\Text\\Texts.xml", L"Data\\Text\\Story.xml"}));
    // An empty root is an entry of its own: the list must hold two elements, the second one empty.
    EXPECT_EQ(c.textRoots, (Strings{L"Interface", L""}));
    EXPECT_EQ(c.IsCheatOn(), 1);
    EXPECT_FLOAT_EQ(c.logoTimePlus, 0.25f);
    EXPECT_FLOAT_EQ(c.logoTimeVisible, 3.5f);
    EXPECT_FLOAT_EQ(c.logoTimeMinus, 1.0f);
    EXPECT_EQ(c.logoSkip, 1);

    // An ASSERT, because the checks below index fonts 0 to 2 and would read past the end of a
    // shorter list.
    ASSERT_EQ(c.fonts.size(), 3u);
    const SFontInfo& main = c.fonts[0];
    EXPECT_EQ(main.FontName, L"Main");
    EXPECT_EQ(main.FileFont, L"");
    ASSERT_EQ(main.subFonts.size(), 2u);
    EXPECT_EQ(main.subFonts[0].FileFont, L"main_16.png");
    EXPECT_EQ(main.subFonts[0].FileEffect, L"main_16_fx.png");
    EXPECT_EQ(main.subFonts[0].FileMetrik, L"main_16.fnt");
    EXPECT_EQ(main.subFonts[1].FileFont, L"main_24.png");
    EXPECT_EQ(main.subFonts[1].FileEffect, L"main_16_fx.png"); // kept from the face before
    EXPECT_EQ(main.subFonts[1].FileMetrik, L"main_24.fnt");

    const SFontInfo& plain = c.fonts[1];
    EXPECT_EQ(plain.FontName, L"");
    EXPECT_EQ(plain.FileFont, L"plain.png");
    EXPECT_EQ(plain.FileEffect, L"");
    EXPECT_EQ(plain.FileMetrik, L"plain.fnt");
    EXPECT_TRUE(plain.subFonts.empty());

    // A named font without a complete face falls back to a plain font without a name.
    const SFontInfo& fallback = c.fonts[2];
    EXPECT_EQ(fallback.FontName, L"");
    EXPECT_EQ(fallback.FileFont, L"fb.png");
    EXPECT_EQ(fallback.FileEffect, L"fb_fx.png");
    EXPECT_EQ(fallback.FileMetrik, L"fb.fnt");
    EXPECT_TRUE(fallback.subFonts.empty());
}

// A failed read has to clear the object, not just report false. The cases cover empty text, an
// unclosed root, a wrong root, a setting used as the root, and text that is no XML.
TEST(AppConfig, UnreadableFilesLeaveDefaults) {
    const char* cases[] = {
        "",
        "<Config>",
        "<Settings><SaveDir Value=\"x\"/><CheatOn/></Settings>",
        "<SaveDir Value=\"x\"/>",
        "not xml at all",
    };
    for (const char* text : cases) {
        CAppConfig c;
        // Fills the object with values that differ from the defaults first. Without this step, a
        // failed read that left the old values alone would pass unnoticed.
        ASSERT_TRUE(LoadText(c, "<Config><SaveDir Value=\"old\"/><CheatOn/><Logo Skip=\"1\"/></Config>"));
        EXPECT_FALSE(LoadText(c, text)) << text;
        ExpectDefaults(c);
    }
    CAppConfig c;
    EXPECT_FALSE(c.LoadFromXml(L"DataLoc\\no_such_config.xml"));
    // A null name is reported as a failure, like a file that does not exist.
    EXPECT_FALSE(c.LoadFromXml(nullptr));
    ExpectDefaults(c);
    // An empty Config is read and keeps every default.
    EXPECT_TRUE(LoadText(c, "<config/>"));
    ExpectDefaults(c);
}

// The full file sets fonts, paths, the cheat flag and a visible time of 3.5. The second text names
// one pack and nothing else, so everything but the pack must be back at its default, the time at
// 2.0.
TEST(AppConfig, ReadingAgainStartsFromDefaults) {
    CAppConfig c;
    ASSERT_TRUE(c.LoadFromXml(kvrcore::Utf8ToWide(KVR_TEST_DATA_DIR "/Config/full.xml").c_str()));
    ASSERT_TRUE(LoadText(c, "<Config><Data><File Name=\"Only.pak\"/></Data></Config>"));
    EXPECT_EQ(c.packs, (Strings{L"Only.pak"}));
    EXPECT_TRUE(c.fonts.empty());
    EXPECT_TRUE(c.texturePaths.empty());
    EXPECT_EQ(c.IsCheatOn(), 0);
    EXPECT_FLOAT_EQ(c.logoTimeVisible, 2.0f);
}

// The element's content and its Value attribute play no part: a 0 in either place still gives 1.
// The name is matched without regard to case, but as a whole, so Cheat does not count.
TEST(AppConfig, CheatOnIsSwitchedOnByPresenceAlone) {
    const struct {
        const char* body;
        int expected;
    } cases[] = {
        {"<CheatOn/>", 1},
        {"<CHEATON></CHEATON>", 1},
        {"<cheatOn>0</cheatOn>", 1},
        {"<CheatOn Value=\"0\"/>", 1},
        {"", 0},
        {"<Cheat/>", 0},
        {"<Logo><CheatOn/></Logo>", 0}, // only a child of Config counts
    };
    for (const auto& c : cases) {
        CAppConfig config;
        ASSERT_TRUE(LoadText(config, std::string("<Config>") + c.body + "</Config>"));
        EXPECT_EQ(config.IsCheatOn(), c.expected) << c.body;
    }
}

// One row of the font table. The name becomes part of the test's name, so it must be unique and
// made of letters, digits and underscores. The font text is what stands between the Fonts tags,
// and the expected list is in document order.
struct SFontCase {
    const char* name;
    const char* font;
    std::vector<SFontInfo> expected;
};

// Compares member by member, order included. A member added to SFontInfo or its faces has to be
// added here too, or a difference in it will not fail a test.
bool SameFonts(const std::vector<SFontInfo>& a, const std::vector<SFontInfo>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The face counts are compared before the inner loop, which uses one index for both lists.
        if (a[i].FileFont != b[i].FileFont || a[i].FileEffect != b[i].FileEffect ||
            a[i].FileMetrik != b[i].FileMetrik || a[i].FontName != b[i].FontName ||
            a[i].subFonts.size() != b[i].subFonts.size())
            return false;
        for (size_t k = 0; k < a[i].subFonts.size(); ++k) {
            const auto &x = a[i].subFonts[k], &y = b[i].subFonts[k];
            if (x.FileFont != y.FileFont || x.FileEffect != y.FileEffect || x.FileMetrik != y.FileMetrik)
                return false;
        }
    }
    return true;
}

// Builds the failure message, since the test framework would otherwise print only that SameFonts
// was false. A plain font with files f and m comes out as "{name= font=f effect= metrik=m} ", and
// each face follows in square brackets.
std::string Describe(const std::vector<SFontInfo>& fonts) {
    std::string out;
    for (const auto& f : fonts) {
        out += "{name=" + kvrcore::WideToUtf8(f.FontName) + " font=" + kvrcore::WideToUtf8(f.FileFont) +
               " effect=" + kvrcore::WideToUtf8(f.FileEffect) +
               " metrik=" + kvrcore::WideToUtf8(f.FileMetrik);
        for (const auto& s : f.subFonts)
            out += " [" + kvrcore::WideToUtf8(s.FileFont) + "," + kvrcore::WideToUtf8(s.FileEffect) + "," +
                   kvrcore::WideToUtf8(s.FileMetrik) + "]";
        out += "} ";
    }
    return out;
}

class AppConfigFonts : public ::testing::TestWithParam<SFontCase> {};

// The load itself must succeed even for rows that expect no fonts: an incomplete Font element is
// dropped without making the whole configuration unreadable.
TEST_P(AppConfigFonts, FollowTheFontRules) {
    CAppConfig c;
    ASSERT_TRUE(LoadText(c, std::string("<Config><Fonts>") + GetParam().font + "</Fonts></Config>"));
    EXPECT_TRUE(SameFonts(c.fonts, GetParam().expected)) << Describe(c.fonts);
}

// Expected fonts list FileFont, FileEffect, FileMetrik, FontName, then the faces. Values carry
// over from one face to the next: in the case without a metrik, face "a" sets effect "e" but is
// not added, and face "b" is then added as b, e, n. A SubFont without FileFont leaves the carried
// values alone, so its "x" never shows up. When a named font ends with no face, as with a lone
// FileMetrik, the Font's own files are used and the name is dropped. The lambda at the end names
// each test after its row.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppConfigFonts,
    ::testing::Values(
        SFontCase{"named_with_faces",
                  R"(<Font FontName="N"><SubFont FileFont="a" FileEffect="e" FileMetrik="m"/></Font>)",
                  {{L"", L"", L"", L"N", {{L"a", L"e", L"m"}}}}},
        SFontCase{"face_keeps_earlier_effect",
                  R"(<Font FontName="N"><SubFont FileFont="a" FileEffect="e" FileMetrik="m"/>
                     <SubFont FileFont="b" FileMetrik="n"/></Font>)",
                  {{L"", L"", L"", L"N", {{L"a", L"e", L"m"}, {L"b", L"e", L"n"}}}}},
        SFontCase{"face_without_filefont_changes_nothing",
                  R"(<Font FontName="N"><SubFont FileFont="a" FileMetrik="m"/>
                     <SubFont FileEffect="x" FileMetrik="y"/><SubFont FileFont="b" FileMetrik="n"/></Font>)",
                  {{L"", L"", L"", L"N", {{L"a", L"", L"m"}, {L"b", L"", L"n"}}}}},
        SFontCase{
            "face_without_metrik_is_not_added_but_sets_values",
            R"(<Font FontName="N"><SubFont FileFont="a" FileEffect="e"/><SubFont FileFont="b" FileMetrik="n"/></Font>)",
            {{L"", L"", L"", L"N", {{L"b", L"e", L"n"}}}}},
        SFontCase{
            "empty_name_drops_faces",
            R"(<Font FontName="" FileFont="f" FileMetrik="m"><SubFont FileFont="a" FileMetrik="n"/></Font>)",
            {{L"f", L"", L"m", L"", {}}}},
        SFontCase{
            "no_name_reads_own_files",
            R"(<Font FileFont="f" FileEffect="e" FileMetrik="m"><SubFont FileFont="a" FileMetrik="n"/></Font>)",
            {{L"f", L"e", L"m", L"", {}}}},
        SFontCase{"no_complete_face_falls_back",
                  R"(<Font FontName="N" FileFont="f" FileMetrik="m"><SubFont FileMetrik="n"/></Font>)",
                  {{L"f", L"", L"m", L"", {}}}},
        SFontCase{"plain_without_metrik_adds_nothing", R"(<Font FileFont="f" FileEffect="e"/>)", {}},
        SFontCase{"plain_without_filefont_adds_nothing", R"(<Font FileMetrik="m"/>)", {}},
        SFontCase{"names_ignore_case",
                  R"(<FONT fontname="N"><subfont FILEFONT="a" fileeffect="e" FileMETRIK="m"/></FONT>)",
                  {{L"", L"", L"", L"N", {{L"a", L"e", L"m"}}}}},
        SFontCase{"utf8_names",
                  "<Font FileFont=\"\xD1\x88.png\" FileMetrik=\"m\"/>",
                  {{L"\x0448.png", L"", L"m", L"", {}}}},
        SFontCase{
            "order_kept",
            R"(<Font FileFont="1" FileMetrik="1"/><Other/><Font FontName="N"><SubFont FileFont="2" FileMetrik="2"/></Font>
                     <Font FileFont="3" FileMetrik="3"/>)",
            {{L"1", L"", L"1", L"", {}},
             {L"", L"", L"", L"N", {{L"2", L"", L"2"}}},
             {L"3", L"", L"3", L"", {}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each timing is set on its own: an attribute that is absent leaves its default, whatever the
// others do.
TEST(AppConfig, LogoTimingsOnlyWhenPresent) {
    CAppConfig c;
    ASSERT_TRUE(LoadText(c, "<Config><LOGO timevisible=\"4\"/></Config>"));
    EXPECT_FLOAT_EQ(c.logoTimePlus, 0.5f);
    EXPECT_FLOAT_EQ(c.logoTimeVisible, 4.0f);
    EXPECT_FLOAT_EQ(c.logoTimeMinus, 0.5f);
    EXPECT_EQ(c.logoSkip, 0);
    // This read starts from the defaults again, so the 0 for TimePlus comes from converting "x",
    // not from the 4 or 0.5 seen before. Skip keeps its number; it is not reduced to 0 or 1.
    ASSERT_TRUE(LoadText(c, "<Config><Logo TimePlus=\"x\" Skip=\"2\"/></Config>"));
    EXPECT_FLOAT_EQ(c.logoTimePlus, 0.0f); // present but not a number
    EXPECT_EQ(c.logoSkip, 2);
}

// The first text has two render settings elements. Other is passed over, the lower-case file
// element counts as the first File, and neither b.xml nor the second element adds anything.
TEST(AppConfig, FirstRenderSettingsFileOnly) {
    CAppConfig c;
    ASSERT_TRUE(
        LoadText(c, "<Config><RenderSetings><Other Name=\"o\"/><file Name=\"a.xml\"/><File Name=\"b.xml\"/>"
                    "</RenderSetings><RenderSetings><File Name=\"c.xml\"/></RenderSetings></Config>"));
    EXPECT_EQ(c.renderSettingFiles, (Strings{L"a.xml"}));
    // The first File decides even when it has no Name: the search does not move on to b.xml, and
    // the list stays empty.
    ASSERT_TRUE(LoadText(c, "<Config><RenderSetings><File/><File Name=\"b.xml\"/></RenderSetings></Config>"));
    EXPECT_TRUE(c.renderSettingFiles.empty());
}

// The game folder for InitFileSystem: one probe file name in every search folder, so that the folder that
// answers first for a name of no particular kind shows the order of registration.
class AppConfigFileSystem : public ::testing::Test {
protected:
    // Folder i gets probe0 to probe i, each holding the folder's name. So probe0 is in all six
    // folders, probe3 only in Xml, Videos and Anim, and probe5 only in Anim. If folders are asked
    // in the order of this array, probe k is answered by folder k.
    void SetUp() override {
        const char* folders[] = {"Models", "Textures", "Sounds", "Xml", "Videos", "Anim"};
        for (int i = 0; i < 6; ++i)
            for (int k = 0; k <= i; ++k)
                dir.Write(std::string(folders[i]) + "/probe" + std::to_string(k) + ".bin", folders[i]);
        // The packs share probe9.bin with different content, which shows which pack answers first.
        // The names packed.bin and second.bin are in one pack each and show that the pack was
        // opened at all.
        dir.Write("Packs/One.zip", kvrtest::MakeStoredZip({{"packed.bin", "one"}, {"probe9.bin", "one"}}));
        dir.Write("Packs/Two.zip", kvrtest::MakeStoredZip({{"probe9.bin", "two"}, {"second.bin", "two"}}));
        // The configurations below use relative names, so they are found only from inside the test
        // folder.
        ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
    }

    // The order of these members matters: keep is constructed before SetUp changes the working
    // folder, and it is destroyed before dir.
    kvrtest::CTestDir dir;
    kvrtest::CKeepWorkingDir keep;
};

TEST_F(AppConfigFileSystem, RegistersPacksThenPathsInOrder) {
    CAppConfig c;
    // Listed in the file in another order than the one they are registered in.
    ASSERT_TRUE(LoadText(c, R"(<Config><Path>
        <Animations><Path Value="anim"/></Animations><Videos><Path Value="VIDEOS"/></Videos>
        <Xml><Path Value="xml"/></Xml><Sounds><Path Value="Sounds"/></Sounds>
        <Textures><Path Value="textures"/></Textures><Models><Path Value="models"/></Models>
        </Path><Data><File Name="packs\one.zip"/><File Name="Packs\Two.zip"/></Data></Config>)"));
    // A file system of its own rather than the shared one, so the folders and packs registered
    // here end with the test.
    kvrfile::CFileSystem fs;
    ASSERT_TRUE(c.InitFileSystem(&fs));
    // Returns the content as text, or a marker that matches no folder or pack content when the
    // read fails.
    auto read = [&fs](const std::wstring& name) {
        std::vector<uint8_t> bytes;
        return fs.ReadFile(name, bytes) ? std::string(bytes.begin(), bytes.end()) : std::string("<none>");
    };
    // Each name is missing from the folders before the expected one and present in all those after
    // it, so a swapped pair changes an answer. The configuration spells several folders in another
    // letter case than the disk, which must not matter.
    EXPECT_EQ(read(L"probe0.bin"), "Models");
    EXPECT_EQ(read(L"probe1.bin"), "Textures");
    EXPECT_EQ(read(L"probe2.bin"), "Sounds");
    EXPECT_EQ(read(L"probe3.bin"), "Xml");
    EXPECT_EQ(read(L"probe4.bin"), "Videos");
    EXPECT_EQ(read(L"probe5.bin"), "Anim");
    EXPECT_EQ(read(L"probe9.bin"), "one"); // packs in the order listed
    EXPECT_EQ(read(L"second.bin"), "two");
}

// The missing folder and pack are listed ahead of good ones, so the test also shows that
// registration goes on after a failure.
TEST_F(AppConfigFileSystem, MissingPacksAndFoldersAreLoggedAndSkipped) {
    CAppConfig c;
    ASSERT_TRUE(
        LoadText(c, R"(<Config><Path><Models><Path Value="NoModels"/><Path Value="Models"/></Models></Path>
        <Data><File Name="Missing.pak"/><File Name="Packs\One.zip"/></Data></Config>)"));
    kvrfile::CFileSystem fs;
    kvrcore::CDebugCapture log;
    // Missing entries are only warnings and the result stays true; the null file system at the end
    // is what gives false.
    EXPECT_TRUE(c.InitFileSystem(&fs));
    EXPECT_TRUE(
        log.Has(L"Data pack Missing.pak is not found or not readable.", kvrcore::EDebugMark::Warning));
    EXPECT_TRUE(log.Has(L"Search folder NoModels is not found.", kvrcore::EDebugMark::Warning));
    // These two files come from the entries listed after the missing ones: packed.bin from One.zip
    // and probe0.bin from Models.
    EXPECT_TRUE(fs.FileExist(L"packed.bin"));
    EXPECT_TRUE(fs.FileExist(L"probe0.bin"));
    EXPECT_FALSE(c.InitFileSystem(nullptr));
}

} // namespace

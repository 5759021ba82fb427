// The configuration applied to the render system (settings files, fonts) and the text manager, and its
// DefaultInit elements handed to the engine.
#include <gtest/gtest.h>

#include "AppConfig.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/RenderSystem.h"
#include "KVRFileSystem/FileSystem.h"
#include "KVRGame/InterfaceFont.h"
#include "KVRGame/TextManager.h"
#include "unit/Shell/ShellEnv.h"
#include "unit/Shell/ShellImages.h"

namespace {

// The tests load a configuration from an in-memory XML file and then apply it to the engine in
// separate steps: InitRender registers render settings and fonts, InitTextManager loads the text
// files. DefaultInit elements take effect during the load itself. The two steps treat bad entries
// differently, since rendering stops at the first refused entry while text loading reports it and
// goes on. All files live in the shared file system and the defaults are global, so each test has
// to leave them reset.
class AppConfigApply : public ::testing::Test {
protected:
    // Everything reset here outlives the fixture: the memory files, the default font and text
    // values, and g_config. Left in place, they would reach the next test.
    void TearDown() override {
        kvrfile::CFileSystem::Instance().Release();
        kvrgame::LoadDefaultInitFont(nullptr);
        kvrgame::ResetDefInitText();
        g_config.Clear();
    }
    bool Load(const std::string& xml) {
        // A test may load twice under this one name; the new text has to replace the old for the
        // second load to see it.
        kvrfile::CFileSystem::Instance().AddMemoryFile(L"cfg.xml", xml);
        return config.LoadFromXml(L"cfg.xml");
    }
    CAppConfig config;
};

TEST_F(AppConfigApply, RenderSettingsAndFontsAreRegistered) {
    shelltest::CCoreEnv env;
    ASSERT_TRUE(env.Init(320, 240));
    auto& fs = kvrfile::CFileSystem::Instance();
    fs.AddMemoryFile(L"Extra.xml", std::string("<RenderSetings><Seting Name=\"MT_EXTRA\"/></RenderSetings>"));
    shelltest::AddFile(L"glyphs.tga", shelltest::SolidTga(32, 32, 0xFFFFFFFF));
    // The metrics describe a single glyph, code 65 ("A"), which fills the left half of the 32 by
    // 32 image.
    fs.AddMemoryFile(L"glyphs.xml",
                     std::string("<FontMetrics LineHeight=\"32\"><Char Code=\"65\" X=\"0\" Y=\"0\" "
                                 "Width=\"16\" Height=\"32\" Advance=\"17\"/></FontMetrics>"));
    ASSERT_TRUE(
        Load("<Config><RenderSetings><File Name=\"Extra.xml\"/></RenderSetings><Fonts>"
             "<Font FontName=\"Menu\"><SubFont FileFont=\"glyphs.tga\" FileMetrik=\"glyphs.xml\"/></Font>"
             "<Font FileFont=\"glyphs.tga\" FileMetrik=\"glyphs.xml\"/></Fonts></Config>"));
    // A null render system is refused and the configuration stays usable, as the next call shows.
    EXPECT_FALSE(config.InitRender(nullptr));
    ASSERT_TRUE(config.InitRender(env.Render()));
    EXPECT_GE(env.Render()->GetRenderSetingID(L"MT_EXTRA"), 0);
    kvrcore::CFont font;
    EXPECT_GE(env.Render()->CreateFontW(font, L"Menu", 16, 0, 0, 1, 100), 0);
    // The second font has no FontName, so it is registered under its file name without the
    // extension.
    EXPECT_GE(env.Render()->CreateFontW(font, L"glyphs", 16, 0, 0, 1, 100), 0);
}

TEST_F(AppConfigApply, FirstRefusedFileOrFontFailsWithItsMessage) {
    shelltest::CCoreEnv env;
    ASSERT_TRUE(env.Init(320, 240));
    kvrcore::CDebugCapture log;
    // Loading the configuration does not open the files it lists, so the missing one shows up only
    // in InitRender.
    ASSERT_TRUE(Load("<Config><RenderSetings><File Name=\"Missing.xml\"/></RenderSetings></Config>"));
    EXPECT_FALSE(config.InitRender(env.Render()));
    EXPECT_TRUE(log.Has(L"Init render setings. File Missing.xml", kvrcore::EDebugMark::Error));

    ASSERT_TRUE(Load(
        "<Config><Fonts><Font FontName=\"Menu\"><SubFont FileFont=\"a.tga\" FileEffect=\"e.tga\" "
        "FileMetrik=\"a.xml\"/></Font><Font FileFont=\"b.tga\" FileMetrik=\"b.xml\"/></Fonts></Config>"));
    EXPECT_FALSE(config.InitRender(env.Render()));
    // A sub-font with a FileEffect is reported as ResourceFontEffect, under the name of its
    // metrics file.
    EXPECT_TRUE(log.Has(L"No add ResourceFontEffect a.xml.", kvrcore::EDebugMark::Error));
    // The second font's files are missing as well, so the absence of its message proves that the
    // loop stopped at the first refusal.
    EXPECT_FALSE(log.Has(L"No add ResourceFont b.xml."));
}

TEST_F(AppConfigApply, TextFilesLoadWithTheirRootsAndAMissingOneIsSkipped) {
    auto& fs = kvrfile::CFileSystem::Instance();
    fs.AddMemoryFile(L"a.xml", std::string("<Strings><Group Name=\"Default\"><Text Key=\"k\" Value=\"one\"/>"
                                           "</Group></Strings>"));
    fs.AddMemoryFile(L"b.xml", std::string("<Texts><Group Name=\"Default\"><Text Key=\"k2\" Value=\"two\"/>"
                                           "</Group></Texts>"));
    // AddRoot stands after the files, yet a.xml with its Strings root must load, so roots have to
    // be registered before any file is read. The Texts root of b.xml needs no entry.
    ASSERT_TRUE(Load("<Config><Text><File Name=\"a.xml\"/><File Name=\"gone.xml\"/><File Name=\"b.xml\"/>"
                     "<AddRoot Name=\"Strings\"/></Text></Config>"));
    kvrgame::CTextManager texts;
    kvrcore::CDebugCapture log;
    EXPECT_FALSE(config.InitTextManager(nullptr));
    // The missing file in the middle does not change the result or keep b.xml from loading; it is
    // only logged.
    EXPECT_TRUE(config.InitTextManager(&texts));
    EXPECT_EQ(texts.GetText(L"k"), L"one");
    EXPECT_EQ(texts.GetText(L"k2"), L"two");
    EXPECT_TRUE(log.Has(L"Load text from file gone.xml", kvrcore::EDebugMark::Error));
}

TEST_F(AppConfigApply, DefaultInitElementsGoToTheEngine) {
    // No Init call follows: the load alone passes both DefaultInit elements on to the engine's
    // global defaults.
    ASSERT_TRUE(Load("<Config><Fonts><DefaultInit Name=\"DejaVuSans.ttf\" Bold=\"0\"/></Fonts>"
                     "<Text><DefaultInit Section=\"Menu\"/></Text></Config>"));
    EXPECT_EQ(kvrgame::GetDefInitFont().Name, L"DejaVuSans.ttf");
    EXPECT_EQ(kvrgame::GetDefInitFont().Bold, 0);
    EXPECT_EQ(kvrgame::GetDefInitText().Section, L"Menu");
}

} // namespace

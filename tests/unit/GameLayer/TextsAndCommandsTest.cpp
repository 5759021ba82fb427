// Text manager, script commands and font descriptions.
#include <gtest/gtest.h>

#include <tinyxml.h>

#include "KVRCore/DebugLog.h"
#include "KVRFileSystem/FileSystem.h"
#include "KVRGame/Core.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/InterfaceFont.h"
#include "KVRGame/ScriptFunctions.h"
#include "KVRGame/TextManager.h"
#include "Xml/XmlUtil.h"

using kvrgame::CTextManager;

TEST(TextManager, SectionsKeysRootsAndFailures) {
    // The file system is one shared instance, so the memory files added here are removed again at
    // the end of the test.
    auto& fs = kvrfile::CFileSystem::Instance();
    fs.AddMemoryFile(
        L"DataLoc\\Text\\Main.xml",
        "<Texts><Group Name=\"Default\"><Text Key=\"window_app_name_KE\" Value=\"Quorvane\"/></Group>"
        "<Group Name=\"k_menu\"><Text Key=\"t_ok\" Value=\"\xD0\x94\xD0\xB0\"/>"
        "<Text Key=\"T_Text1\" Value=\"upper\"/><Text Key=\"t_text1\" Value=\"lower\"/>"
        "<Text Key=\"multi\">line one</Text></Group></Texts>");
    fs.AddMemoryFile(L"DataLoc\\Text\\Tips.xml",
                     "<Tips><Group Name=\"k_menu\"><Text Key=\"t_ok\" Value=\"OK2\"/></Group>"
                     "<Group Name=\"k_guide\"><Text Key=\"g1\" Value=\"Guide\"/></Group></Tips>");
    fs.AddMemoryFile(L"DataLoc\\Text\\Broken.xml", "<Texts><Group Name=");

    CTextManager tm;
    kvrcore::CDebugCapture log;
    ASSERT_EQ(tm.Load(L"DataLoc\\Text\\Main.xml"), 1);
    // The root element of this file is Tips, while Main.xml with its Texts root loaded without any
    // registration. The same file loads once AddGroupRoot has named its root.
    EXPECT_EQ(tm.Load(L"DataLoc\\Text\\Tips.xml"), 0); // root not registered yet
    tm.AddGroupRoot(L"");
    tm.AddGroupRoot(L"Tips");
    ASSERT_EQ(tm.Load(L"DataLoc\\Text\\Tips.xml"), 1);
    EXPECT_EQ(tm.Load(L"DataLoc\\Text\\Broken.xml"), 0);
    EXPECT_EQ(tm.Load(L"DataLoc\\Text\\Missing.xml"), 0);
    EXPECT_FALSE(log.Records().empty());

    // The default section is set through free functions, not through the manager, so it is reset
    // first in case something else has changed it. GetText with a key alone looks in that section.
    kvrgame::ResetDefInitText();
    EXPECT_EQ(tm.GetText(L"window_app_name_KE"), L"Quorvane");
    // Both files have a k_menu section. They are merged key by key: t_ok is replaced by the later
    // file, while the keys found only in Main.xml stay readable.
    EXPECT_EQ(tm.GetText(L"k_menu", L"t_ok"), L"OK2");      // a later file wins
    EXPECT_EQ(tm.GetText(L"k_menu", L"T_Text1"), L"upper"); // exact first
    EXPECT_EQ(tm.GetText(L"k_menu", L"t_text1"), L"lower");
    // Neither the section nor the key matches exactly here. T_Text1 and t_text1 both fit when case
    // is ignored, and the one that comes first in the file wins.
    EXPECT_EQ(tm.GetText(L"K_MENU", L"T_TEXT1"), L"upper"); // then the first ignoring case
    // This entry has no Value attribute, so its text is taken from the element's content.
    EXPECT_EQ(tm.GetText(L"k_menu", L"multi"), L"line one");
    EXPECT_EQ(tm.GetText(L"k_guide", L"g1"), L"Guide");
    // An unknown key and an unknown section both give an empty string, so a caller can't tell them
    // from an entry whose text is empty.
    EXPECT_EQ(tm.GetText(L"k_menu", L"none"), L"");
    EXPECT_EQ(tm.GetText(L"nowhere", L"t_ok"), L"");

    // The default section comes from the configuration.
    TiXmlDocument doc;
    ASSERT_TRUE(kvrxml::ParseDocument(doc, "<DefaultInit Section=\"k_guide\"/>"));
    // The change takes effect on the manager that is already loaded: the key g1 alone is now found
    // in k_guide.
    kvrgame::LoadDefaultInitText(doc.RootElement());
    EXPECT_EQ(tm.GetText(L"g1"), L"Guide");
    kvrgame::ResetDefInitText();

    tm.ReleaseContents();
    // ReleaseContents drops the texts but keeps the registered roots, whereas Release further down
    // forgets the roots too, so the Tips file is refused again.
    EXPECT_EQ(tm.GetText(L"k_guide", L"g1"), L"");
    ASSERT_EQ(tm.Load(L"DataLoc\\Text\\Tips.xml"), 1); // roots survive the release of the contents
    tm.Release();
    EXPECT_EQ(tm.Load(L"DataLoc\\Text\\Tips.xml"), 0);
    fs.RemoveMemoryFile(L"DataLoc\\Text\\Main.xml");
    fs.RemoveMemoryFile(L"DataLoc\\Text\\Tips.xml");
    fs.RemoveMemoryFile(L"DataLoc\\Text\\Broken.xml");
}

TEST(ScriptFunctions, RegisterRunReplaceAndUnknown) {
    kvrgame::CScriptFunctions script;
    int plain = 0, listIndex = -7;
    // A made-up address that is only passed through and compared, never dereferenced.
    kvrgame::CGUIBaseObject* sender = reinterpret_cast<kvrgame::CGUIBaseObject*>(0x10);
    kvrgame::CGUIBaseObject* seen = nullptr;
    script.AddCommand(L"MainBCOptions", [&] { ++plain; });
    // Commands come in two forms, without arguments or with a sender and an index. The captured
    // variables show that both arguments arrive unchanged.
    script.AddCommand(L"UserLBDelete", [&](kvrgame::CGUIBaseObject* s, int i) {
        seen = s;
        listIndex = i;
    });
    EXPECT_TRUE(script.RunCommand(L"MainBCOptions"));
    EXPECT_TRUE(script.RunCommand(L"mainbcoptions")); // ignoring case when nothing matches exactly
    EXPECT_EQ(plain, 2);
    EXPECT_TRUE(script.RunCommand(L"UserLBDelete", sender, 3));
    EXPECT_EQ(seen, sender);
    EXPECT_EQ(listIndex, 3);
    // An unknown name is reported through the return value.
    EXPECT_FALSE(script.RunCommand(L"NoSuchCommand"));
    script.AddCommand(L"MainBCOptions", [&] { plain += 10; }); // replaces
    script.RunCommand(L"MainBCOptions");
    // 2 + 10 = 12 shows that only the new handler ran; had the old one run as well, the result
    // would be 13.
    EXPECT_EQ(plain, 12);
    // A command may remove itself while it runs.
    script.AddCommand(L"Once", [&] { script.RemoveCommand(L"Once"); });
    // The handler erases its own entry during the call, so RunCommand must not depend on that
    // entry afterwards, and it still reports success.
    EXPECT_TRUE(script.RunCommand(L"Once"));
    EXPECT_FALSE(script.HasCommand(L"Once"));
}

TEST(InterfaceFont, DefaultsAndDefaultInit) {
    // Passing null restores the built-in defaults, which are shared state, so the checks below
    // don't depend on what ran before.
    kvrgame::LoadDefaultInitFont(nullptr);
    const kvrgame::SInitInfoFont& def = kvrgame::GetDefInitFont();
    EXPECT_TRUE(def.Name.empty());
    EXPECT_EQ(def.ScaleX, 1.0f);
    EXPECT_EQ(def.IntervalX, 1);
    EXPECT_EQ(def.Bold, 1);
    EXPECT_EQ(def.MaxChar, 100u);
    EXPECT_EQ(def.ScaleRaster, 1);
    EXPECT_EQ(def.RenderNameShadow, L"RS_FONTRENDER");

    TiXmlDocument doc;
    ASSERT_TRUE(kvrxml::ParseDocument(
        doc, "<R><DefaultInit Name=\"DejaVuSans.ttf\" ScaleX=\"0.5\" Bold=\"0\" Height=\"24\" Dynamic=\"1\"/>"
             "<Font ScaleY=\"2\" Width=\"7\"/></R>"));
    kvrgame::LoadDefaultInitFont(kvrxml::FirstChildElementUpper(doc.RootElement(), "DefaultInit"));
    EXPECT_EQ(kvrgame::GetDefInitFont().Name, L"DejaVuSans.ttf");
    // Exact comparison works because 0.5 has an exact float representation.
    EXPECT_EQ(kvrgame::GetDefInitFont().ScaleX, 0.5f);
    EXPECT_EQ(kvrgame::GetDefInitFont().Height, 24);

    // A description takes the default's values for what it lacks, but never its width and height.
    kvrgame::SInitInfoFont f;
    // ScaleY and Width come from the Font element itself; Name, ScaleX, Bold and Dynamic come from
    // the default. Height ends as 0 although the default has 24, because sizes are not inherited.
    kvrgame::ReadInitInfoFont(kvrxml::FirstChildElementUpper(doc.RootElement(), "Font"), f);
    EXPECT_EQ(f.Name, L"DejaVuSans.ttf");
    EXPECT_EQ(f.ScaleX, 0.5f);
    EXPECT_EQ(f.ScaleY, 2.0f);
    EXPECT_EQ(f.Bold, 0);
    EXPECT_EQ(f.Dynamic, 1);
    EXPECT_EQ(f.Width, 7);
    EXPECT_EQ(f.Height, 0);
    // Puts the shared defaults back, so the font set above doesn't leak into later tests.
    kvrgame::LoadDefaultInitFont(nullptr);

    // Without a render system the factors are 1.
    kvrgame::CalculateInterfaceKoef(nullptr);
    EXPECT_EQ(kvrgame::GetKH(), 1.0f);
}

TEST(GameCore, HandsOutWhatItCreatesAndWhatIsAttached) {
    // Nothing is initialised after construction, so the parts checked first must exist as soon as
    // the constructor is done.
    kvrgame::CGameCore core;
    EXPECT_NE(core.GetWindow(), nullptr);
    EXPECT_NE(core.GetInput(), nullptr);
    EXPECT_NE(core.GetRender(), nullptr);
    EXPECT_NE(core.GetTextManager(), nullptr);
    EXPECT_NE(core.GetScript(), nullptr);
    EXPECT_EQ(core.GetFileSystem(), &kvrfile::CFileSystem::Instance());
    // An ASSERT rather than an EXPECT, because the pointer is dereferenced at the end of the test.
    ASSERT_NE(core.GetCore(), nullptr);
    // Subsystems made elsewhere are absent until attached.
    EXPECT_EQ(core.GetSound(), nullptr);
    EXPECT_EQ(core.GetVideoPlayer(), nullptr);
    EXPECT_EQ(core.GetAnimModelManager(), nullptr);
    EXPECT_EQ(core.GetParticleStateManager(), nullptr);
    // The inner core must agree with the game core that no sound is attached.
    EXPECT_EQ(core.GetCore()->GetSound(), nullptr);
}

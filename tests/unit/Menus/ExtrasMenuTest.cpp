// The extras: the guide's page keys and their screenshots, opening on the guide with or without tabs, page
// wrap and chapter jumps with the bonus locked or not, the raised navigation, picture hover, zoom and next
// picture, screenshot zoom, and a wallpaper button with a fake desktop setter.
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <optional>

#include "GameFactory.h"
#include "Interface/ExtrasMenu.h"
#include "Interface/WallpaperMenu.h"
#include "KVRGame/StaticObject3D.h"
#include "KVRGame/TextManager.h"
#include "KVRGame/TriangleObject3D.h"
#include "MenusEnv.h"
#include "Xml/XmlUtil.h"
#include "unit/Platform/TestDir.h"

namespace menutest {
namespace {

using Shots = std::array<int, 3>;

// Design points of the test form's buttons.
constexpr int kTabY = 720, kB1X = 340, kB2X = 510;
// The points here are the centres of the buttons in Form, for example BClose at 800 + 100 / 2 =
// 850 and 100 + 40 / 2 = 120. Moving a button there means changing its point here.
constexpr int kCloseX = 850, kCloseY = 120;
constexpr int kNavY = 658, kLeftX = 360, kHomeX = 512, kRightX = 664;
// The navigation buttons are 36 high, so they cover y 640 to 676 in place and 577 to 613 when
// raised by 63. The ranges do not overlap, so a click at 658 or 595 hits in one state only.
constexpr int kRaisedNavY = kNavY - 63;
constexpr int kCloseSmallX = 800, kCloseSmallY = 168;
constexpr int kChapterX = 512;
// The chapter buttons start at y 180, are 40 high and lie 48 apart, so button 0 has its centre at
// 200 and the bonus button, number 7, at 536.
int ChapterY(int i) {
    return 200 + 48 * i;
}

// A flat square with sides of 2 * half, moved to x and z. On screen a model at x, z is met at the
// design point 512 + x, 384 - z, which is how the tests work out where to point.
kvrcore::SModelData Quad(const std::wstring& name, float x, float z, float half) {
    kvrcore::SModelData m;
    m.name = name;
    m.transform = kvrmath::Mat4<float>::Translation(x, 0.0f, z);
    m.parts.push_back(kvrcore::MakeQuadPart(-half, -half, half, half, 10, 0xFFFFFFFF));
    return m;
}

// The form holds the given number of pages plus one, so Form(80) gives 81. The numbered pages have
// the keys "1", "2" and so on; the extra one has the key "1-3" and three screenshots.
std::string Form(int pages) {
    std::string xml = R"(<Form FileModel="Extras_window.KVRM"><GUI>
        <Label Name="Title" X="312" Y="105" W="400" H="40"/>
        <Button Name="B1" X="262" Y="700" W="160" H="40" Text="Concept art"/>
        <Button Name="B2" X="432" Y="700" W="160" H="40" Text="Strategy guide"/>
        <Button Name="B3" X="602" Y="700" W="160" H="40" Text="Wallpapers"/>
        <Button Name="BClose" X="800" Y="100" W="100" H="40"/>
        <Button Name="BCloseSmall" X="750" Y="150" W="100" H="36"/>
        <Button Name="B_obshiePodskazki" X="362" Y="180" W="300" H="40"/>
        <Button Name="B_glava1" X="362" Y="228" W="300" H="40"/>
        <Button Name="B_glava2" X="362" Y="276" W="300" H="40"/>
        <Button Name="B_glava3" X="362" Y="324" W="300" H="40"/>
        <Button Name="B_glava4" X="362" Y="372" W="300" H="40"/>
        <Button Name="B_glava5" X="362" Y="420" W="300" H="40"/>
        <Button Name="B_glava6" X="362" Y="468" W="300" H="40"/>
        <Button Name="B_bonusniyLevel" X="362" Y="516" W="300" H="40"/>
        <Button Name="BLeft" X="300" Y="640" W="120" H="36"/>
        <Button Name="BHome" X="452" Y="640" W="120" H="36"/>
        <Button Name="BRight" X="604" Y="640" W="120" H="36"/>
        <Label Name="LNomer" X="780" Y="172" W="80" H="30"/>
        <Label Name="LGuideText" X="180" Y="200" W="664" H="200"/>
        <Button Name="L_wallpaper1_1024x768" X="100" Y="560" W="80" H="26"/>
        <Button Name="L_wallpaper2_1280x800" X="190" Y="560" W="80" H="26"/>
        </GUI>)";
    for (int i = 0; i < pages; ++i) xml += "<Page Text=\"" + std::to_string(i + 1) + "\"/>";
    // The lower case tag is deliberate: the page counts in the tests only come out right if the
    // reader ignores the case of the tag.
    return xml + "<page Text=\"1-3\"/></Form>";
}

// SetUp prepares models, texts and a form of 80 numbered pages. Tests that need another page count
// call Load again, which builds fresh menus.
class ExtrasMenus : public CMenusTest {
protected:
    void SetUp() override {
        CMenusTest::SetUp();
        AddMenuForms();
        // Two concept pictures whose triangles overlap at x = 0, two wallpapers, the three screenshots.
        AddModelFile(L"Extras_window.KVRM",
                     {Quad(L"QV_concept1", -30, 100, 40), Quad(L"QV_concept1_big", 0, 0, 200),
                      Quad(L"QV_concept2", 30, 100, 40), Quad(L"QV_concept2_big", 0, 0, 200),
                      Quad(L"QV_wallpaper1", -30, 100, 40), Quad(L"QV_wallpaper1_big", 0, 0, 200),
                      Quad(L"Screen_small_01", -250, -110, 50), Quad(L"Screen_small_02", 0, -110, 50),
                      Quad(L"Screen_small_03", 250, -110, 50), Quad(L"Screen_big", 0, 20, 150)});
        // The triangles decide what the mouse hits. Around x = -30 and x = 30 with half size 40
        // they cover -70 to 10 and -10 to 70, so both contain x = 0.
        AddModelFile(L"Extras_window.KVRT",
                     {Quad(L"QV_concept1_T", -30, 100, 40), Quad(L"QV_concept2_T", 30, 100, 40),
                      Quad(L"QV_wallpaper1_T", -30, 100, 40), Quad(L"Screen_small_01_T", -250, -110, 50),
                      Quad(L"Screen_small_02_T", 0, -110, 50), Quad(L"Screen_small_03_T", 250, -110, 50)});
        // The keys match the Text of the first and the last page. The other pages have no text
        // here, so tests read the guide text on the first page only.
        AddForm(L"Texts\\Guide.xml", R"(<Texts><Group Name="k_guide">
            <Text Key="1" Value="First page"/><Text Key="1-3" Value="Last page"/></Group></Texts>)");
        ASSERT_EQ(core->GetTextManager()->Load(L"Texts\\Guide.xml"), 1);
        // This is a global that tests set to 1, so it is put back before each test rather than
        // left to the order in which they run.
        g_bonusUnlocked = 0;
        Load(80);
    }
    void Load(int pages) {
        AddForm(L"Data\\Interface\\ExtrasMenu.xml", Form(pages));
        CGameFactory factory;
        // The factory returns a raw pointer and the global smart pointer takes ownership. The
        // former menu is destroyed here, with its remembered page and gallery state.
        g_extrasMenu.reset(factory.CreateMenu(MENU_EXTRAS, core.get()));
        g_wallpaperMenu.reset(factory.CreateMenu(MENU_WALLPAPER, core.get()));
        ASSERT_EQ(g_extrasMenu->LoadFromFile(L"Data\\Interface\\ExtrasMenu.xml"), 1);
        ASSERT_EQ(g_wallpaperMenu->LoadFromFile(L"Data\\Interface\\WallpaperOkMenu.xml"), 1);
        EXPECT_EQ(g_extrasMenu->GetVisible(), 0);
    }
    // Fetching the menu anew on each call keeps the tests correct after Load has replaced it; a
    // stored reference would dangle.
    CExtrasMenu& Extras() { return *GetExtrasMenu(); }
    // A zero fromGame is the opening from the main menu, the one with tabs and raised navigation.
    void Open(int fromGame = 0) {
        Extras().Show(fromGame);
        NoInput();
        RunUntilIdle(Extras());
    }
    void Frame() { Extras().Update(0.05f, cursor.get()); }
    void Click(int x, int y) {
        ClickAt(x, y);
        Frame();
        NoInput();
    }
    // Mouse over a design point, no button.
    void Point(int x, int y) {
        core->GetInput()->InjectMouseMove(x, y);
        // The injected move takes effect through the input frame, and the cursor then picks up the
        // new position; the next Frame works with that cursor.
        EndInputFrame();
        cursor->UpdatePosition();
    }
    // The only update runs while the button is still down, and the release is injected after it.
    // The menu therefore sees a press, not a finished click.
    void Press(int x, int y) {
        core->GetInput()->InjectMouseMove(x, y);
        core->GetInput()->InjectMouseButton(0, true, x, y);
        EndInputFrame();
        cursor->UpdatePosition();
        Frame();
        core->GetInput()->InjectMouseButton(0, false, x, y);
        NoInput();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
};

TEST(GuidePages, KeySplitGivesAtMostThreeScreenshots) {
    // A range needs both ends in rising order, so "12-" and "5-3" give nothing, while "-3" counts
    // as the single number 3. Long ranges stop after three, and numbers above 999 are dropped:
    // "998-1005" keeps 998 and 999, and "1500" gives none.
    const struct {
        const wchar_t* key;
        Shots shots;
    } cases[] = {
        {L"7", {7, 0, 0}},       {L"12-14", {12, 13, 14}}, {L"12-", {0, 0, 0}},  {L"-3", {3, 0, 0}},
        {L"a-b", {0, 0, 0}},     {L"5-3", {0, 0, 0}},      {L"1-100000", {1, 2, 3}},
        {L"998-1005", {998, 999, 0}}, {L"general", {0, 0, 0}}, {L"1500", {0, 0, 0}},
        {L"99999999999999999999-100000000000000000000", {0, 0, 0}}, {L"1-2-3", {0, 0, 0}},
    };
    for (const auto& c : cases) {
        // The wide key is narrowed character by character for the trace, which is enough because
        // the keys are plain ASCII.
        SCOPED_TRACE(testing::Message() << std::string(c.key, c.key + std::wcslen(c.key)));
        Shots shots{0, 0, 0};
        ApplyPageKey(c.key, shots);
        EXPECT_EQ(shots, c.shots);
    }
}

TEST(GuidePages, ReaderTakesAttributesAndDropsNumbersOutOfRange) {
    TiXmlDocument doc;
    ASSERT_TRUE(kvrxml::ParseDocument(doc, R"(<Form><GUI/>
        <Page Text="5" scr2="8"/>
        <PAGE Text="intro" scr1="4" scr2="-2" scr3="100000"/>
        <Other Text="9"/>
        <Page Text="12345678901234567890123456789012345678901234567890123"/></Form>)"));
    kvrcore::CDebugCapture log;
    // The vector starts with one entry so that the size of 3 below also proves that the reader
    // clears old pages.
    std::vector<SGuidePage> pages{SGuidePage{}};
    ReadGuidePages(doc.RootElement(), pages);
    ASSERT_EQ(pages.size(), 3u);
    // The key "5" fills the first screenshot and scr2 adds the second, so the key and the
    // attributes work together on one page.
    EXPECT_EQ(pages[0].scr, (Shots{5, 8, 0}));
    EXPECT_EQ(pages[1].scr, (Shots{0, 0, 0})) << "a key without digits clears the first screenshot";
    // The last key has 53 digits and is cut to 49 characters, and a number of that size gives no
    // screenshot.
    EXPECT_EQ(pages[2].key.size(), 49u);
    EXPECT_EQ(pages[2].scr, (Shots{0, 0, 0}));
    int warnings = 0;
    for (const auto& r : log.Records()) warnings += r.mark == kvrcore::EDebugMark::Warning;
    // Two attributes lie out of range, scr2 of -2 and scr3 of 100000 on the second page, and two
    // warnings are expected.
    EXPECT_EQ(warnings, 2);
}

TEST_F(ExtrasMenus, LoadsTheScreenshotsTheirTrianglesAndEveryPage) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(Extras().GetShot(i), nullptr) << i;
        EXPECT_NE(Extras().GetShotTrigger(i), nullptr) << i;
    }
    EXPECT_NE(Extras().GetShotBig(), nullptr);
    EXPECT_EQ(Extras().GetPages().size(), 81u);
    EXPECT_EQ(Extras().GetPages().back().scr, (Shots{1, 2, 3}));
    auto& concepts = Extras().GetGallery(CExtrasMenu::SECTION_CONCEPT).pictures;
    // The gallery has 13 places whatever the model file holds. Only the first two have models
    // here, so code that walks the gallery meets null thumbs from index 2 on.
    ASSERT_EQ(concepts.size(), 13u);
    EXPECT_NE(concepts[1].trigger, nullptr);
    EXPECT_EQ(concepts[2].thumb, nullptr) << "a missing model leaves its place empty";
}

TEST_F(ExtrasMenus, OpensOnTheGuideEitherWayAndOnlyTheMainMenuHasTabs) {
    // Both passes use the same menu. The first leaves it on the concept section, so the second
    // also shows that opening returns to the guide.
    for (int fromGame : {0, 1}) {
        SCOPED_TRACE(fromGame);
        Open(fromGame);
        EXPECT_EQ(Extras().GetVisible(), 1);
        EXPECT_EQ(Extras().GetSection(), CExtrasMenu::SECTION_GUIDE);
        EXPECT_EQ(Extras().GetChild(L"Title")->GetText(), L"Strategy guide");
        EXPECT_EQ(Extras().GetChild(L"LGuideText")->GetText(), L"First page");
        EXPECT_EQ(Extras().GetChild(L"LNomer")->GetText(), L"1");
        Click(kB1X, kTabY);
        // The same click on the first tab changes the section from the main menu and does nothing
        // from the game, where the tabs are not offered.
        EXPECT_EQ(Extras().GetSection(), fromGame ? CExtrasMenu::SECTION_GUIDE : CExtrasMenu::SECTION_CONCEPT);
        Click(kCloseX, kCloseY);
        RunUntilIdle(Extras());
        EXPECT_EQ(Extras().GetVisible(), 0);
    }
}

TEST_F(ExtrasMenus, PagesWrapWithinReachAndThePageIsRemembered) {
    const struct {
        // With the bonus locked the reach ends before page index 76, where the bonus chapter
        // begins, so 81 pages count as 76. A guide of 11 pages is shorter than that limit and
        // keeps them all.
        int pages, unlocked, count;
    } cases[] = {{80, 0, 76}, {80, 1, 81}, {10, 0, 11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pages << " pages, unlocked " << c.unlocked);
        Load(c.pages);
        g_bonusUnlocked = c.unlocked;
        Open();
        EXPECT_EQ(Extras().GetPageCount(), c.count);
        // A fresh menu stands on page 0, so one step left must land on the last page within reach,
        // not on the last page of the form.
        Click(kLeftX, kRaisedNavY);
        EXPECT_EQ(Extras().GetPage(), c.count - 1);
        // The label counts from 1 while GetPage counts from 0, so the last index, count - 1, is
        // shown as count.
        EXPECT_EQ(Extras().GetChild(L"LNomer")->GetText(), std::to_wstring(c.count));
        Click(kRightX, kRaisedNavY);
        EXPECT_EQ(Extras().GetPage(), 0);
        // This moves to page 1 before closing, because remembering page 0 could not be told from
        // starting over. The reopening is from the game, so the page also carries over between the
        // two ways in.
        Click(kRightX, kRaisedNavY);
        Click(kCloseX, kCloseY);
        RunUntilIdle(Extras());
        Open(1);
        EXPECT_EQ(Extras().GetPage(), 1) << "the guide remembers its page";
    }
}

TEST_F(ExtrasMenus, ChapterButtonsJumpToTheirFirstPage) {
    const struct {
        // Pages are indices from 0. Chapter 7 starts at 76, the first index out of reach while the
        // bonus is locked, and chapter 3 starts at 14, beyond the 11 pages of the short form.
        int pages, unlocked, chapter, page; // page -1: nothing happens
    } cases[] = {
        {80, 1, 0, 0},  {80, 1, 1, 2},  {80, 1, 2, 3},  {80, 1, 3, 14}, {80, 1, 4, 28},
        {80, 1, 5, 46}, {80, 1, 6, 66}, {80, 1, 7, 76}, {80, 0, 7, -1}, // the bonus chapter is locked
        {10, 0, 3, -1},                                                 // a page that does not exist
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pages << " pages, chapter " << c.chapter);
        Load(c.pages);
        g_bonusUnlocked = c.unlocked;
        Open();
        Click(kHomeX, kRaisedNavY);
        ASSERT_EQ(Extras().IsChapterList(), 1);
        Click(kChapterX, ChapterY(c.chapter));
        EXPECT_EQ(Extras().GetPage(), c.page < 0 ? 0 : c.page);
        // Chapter 0 leads to page 0, where the guide already stands, so only the closing of the
        // chapter list shows that its button worked. A refused jump leaves the list open.
        EXPECT_EQ(Extras().IsChapterList(), c.page < 0 ? 1 : 0);
    }
}

TEST_F(ExtrasMenus, NavigationIsRaisedOnlyFromTheMainMenu) {
    const struct {
        int fromGame, y, moved;
    } cases[] = {{0, kRaisedNavY, 1}, {0, kNavY, 0}, {1, kNavY, 1}, {1, kRaisedNavY, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "from game " << c.fromGame << " y " << c.y);
        Open(c.fromGame);
        // The menu is not loaded again between the rows and keeps its page, so the test compares
        // with the page before the click instead of a fixed number.
        const int before = Extras().GetPage();
        // The raise lasts only during the update, so the stored position must be the same before
        // and after it. If it were not put back, the buttons would climb with each frame.
        const float z = Extras().GetChild(L"BRight")->GetPosition3D().z;
        Click(kRightX, c.y);
        EXPECT_EQ(Extras().GetPage() != before, c.moved == 1);
        EXPECT_FLOAT_EQ(Extras().GetChild(L"BRight")->GetPosition3D().z, z) << "put back after the update";
    }
}

TEST_F(ExtrasMenus, PicturesHoverZoomShowTheNextAndClose) {
    Open();
    Click(kB1X, kTabY);
    ASSERT_EQ(Extras().GetSection(), CExtrasMenu::SECTION_CONCEPT);
    auto& gallery = Extras().GetGallery(CExtrasMenu::SECTION_CONCEPT);
    // This is model point x = 0, z = 100, inside the overlap of both triangles, so the choice
    // between two hits is tested and not just a single hit.
    Point(512, 384 - 100); // where both triangles lie: the last one wins
    Frame();
    EXPECT_EQ(gallery.pictures[0].hover, 0);
    EXPECT_EQ(gallery.pictures[1].hover, 1);
    // One frame of 0.05 s brings the hover value to 0.2, so the highlight grows over several
    // frames instead of switching on.
    EXPECT_FLOAT_EQ(gallery.pictures[1].hoverValue, 0.2f);
    Click(512, 384 - 100);
    EXPECT_EQ(gallery.zoomed, 1);
    // Nothing closes the menu while a picture is big.
    Frames(5);
    Click(kCloseX, kCloseY);
    EXPECT_EQ(Extras().GetState(), 0);
    Frames(20);
    EXPECT_FLOAT_EQ(gallery.zoom, 1.0f);
    Click(200, 200);
    // Place 2 has no model in this test, yet it is still stepped to: the next picture is found by
    // index and not by what is loaded.
    EXPECT_EQ(gallery.zoomed, 2) << "a click shows the next picture";
    // From index 2, eleven clicks reach 13, which wraps to 0 in a gallery of 13.
    for (int i = 0; i < 11; ++i) Click(200, 200);
    EXPECT_EQ(gallery.zoomed, 0) << "wrapping from the last to the first";
    Click(kCloseSmallX, kCloseSmallY);
    EXPECT_EQ(gallery.closing, 1);
    // The frame that takes the click already shrinks the picture from 1 to 0.5. Six more frames
    // finish it, and zoomed returns to -1, meaning no picture.
    EXPECT_FLOAT_EQ(gallery.zoom, 0.5f);
    Frames(6);
    EXPECT_EQ(gallery.zoomed, -1);
    EXPECT_EQ(gallery.closing, 0);
    // The same click was ignored while a picture was big. Now it starts the closing, which shows
    // as state -1.
    Click(kCloseX, kCloseY);
    EXPECT_EQ(Extras().GetState(), -1);
}

TEST_F(ExtrasMenus, ScreenshotsZoomOnAPressAndShrinkOnAnyClick) {
    Load(2); // pages "1", "2" and "1-3"
    Open();
    // One step left from page 0 wraps to index 2, the page "1-3", which is the one with all three
    // screenshots.
    Click(kLeftX, kRaisedNavY);
    ASSERT_EQ(Extras().GetPage(), 2);
    // This is x = 0, z = -110, the middle small screenshot. The mouse rests on it for one frame
    // before the press.
    Point(512, 384 + 110);
    Frame();
    Press(512, 384 + 110);
    // The zoomed screenshot is numbered from 1, so the middle one is 2. A negative number means
    // the same screenshot is shrinking, and 0 means none is zoomed.
    EXPECT_EQ(Extras().GetShotZoomed(), 2);
    Frames(10);
    EXPECT_FLOAT_EQ(Extras().GetShotZoom(), 1.0f);
    Press(100, 100);
    EXPECT_EQ(Extras().GetShotZoomed(), -2);
    Frames(4);
    EXPECT_EQ(Extras().GetShotZoomed(), 0);
    // A page without a third screenshot offers none to zoom.
    Click(kRightX, kRaisedNavY);
    // Two steps right go from 2 over 0 to page 1, whose key "2" names one screenshot. The press
    // that follows is at the place of the third.
    Click(kRightX, kRaisedNavY);
    ASSERT_EQ(Extras().GetPage(), 1);
    Press(512 + 250, 384 + 110);
    EXPECT_EQ(Extras().GetShotZoomed(), 0);
}

TEST_F(ExtrasMenus, WallpaperButtonSetsThePictureOfTheGameFolderAndOpensTheNotice) {
    kvrtest::CTestDir dir;
    dir.MakeDir("bin");
    // Only this picture is written. Its name follows from the button: L_wallpaper1_1024x768
    // becomes QV_wallpaper1_1024x768.jpg in the wallpaper folder.
    dir.Write("game/DataLoc/Wallpapers/QV_wallpaper1_1024x768.jpg", "picture");
    const std::string calls = dir.Path("calls.txt");
    dir.Write("bin/gsettings", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + calls + "'; done\nexit 0\n");
    // Without the execute permission the script could not be started by its name through PATH.
    std::filesystem::permissions(dir.Path("bin/gsettings"), std::filesystem::perms::owner_all);
    // The test's bin folder comes first so that its gsettings is found before an installed one,
    // and the old PATH follows so that other tools can still be found.
    kvrtest::CScopedEnv path("PATH", dir.Path("bin") + ":" + (std::getenv("PATH") ? std::getenv("PATH") : ""));
    kvrtest::CScopedEnv desktop("XDG_CURRENT_DESKTOP", "GNOME");
    // The picture is looked for below this folder, so it is pointed at the test's game folder
    // before the button is clicked.
    g_startDir = dir.WPath("game");
    g_windowSystem = core->GetWindow();
    Open();
    Click(682, kTabY); // wallpapers
    ASSERT_EQ(Extras().GetSection(), CExtrasMenu::SECTION_WALLPAPERS);
    Click(140, 573);
    // The full path is expected, not the bare file name, so the test also shows that the game
    // folder was used.
    EXPECT_NE(dir.Read("calls.txt").find(dir.Path("game/DataLoc/Wallpapers/QV_wallpaper1_1024x768.jpg")),
              std::string::npos)
        << dir.Read("calls.txt");
    EXPECT_EQ(GetWallpaperMenu()->GetVisible(), 1);
    // While the notice shows, only the notice takes the frames.
    Click(kCloseX, kCloseY);
    EXPECT_EQ(Extras().GetState(), 0);
    // A picture the folder does not hold: no notice.
    GetWallpaperMenu()->SetVisible(0);
    Click(230, 573);
    EXPECT_EQ(GetWallpaperMenu()->GetVisible(), 0);
}

} // namespace
} // namespace menutest

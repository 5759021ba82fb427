// The credits: pages read from the form (bad lines skipped), the font defaults, the layout numbers of a
// small page and again after a device rebuild with another scale, paging with wrap, and the way back.
#include <tinyxml.h>

#include "Interface/CreditsMenu.h"
#include "KVRCore/Helpers.h"
#include "KVRGame/InterfaceFont.h"
#include "KVRGame/TextManager.h"
#include "MenusEnv.h"

namespace menutest {
namespace {

// Drives a real credits menu with forms written as strings and with injected mouse and key input.
// A test hands its pages to Load, which puts a new menu into g_creditsMenu; Open runs the opening
// to its end, and Click performs one update per click. The text manager, the default font, the
// interface scale and the screen globals lie outside the menu, so tests set them before they are
// needed and TearDown clears the first three. The points below are button centres in kGui: BPlus
// starts at 612 and is 100 wide, so x is 662, and 610 + 40 / 2 gives y 630.
constexpr int kPlusX = 662, kMinusX = 362, kOkX = 512, kButtonsY = 630;

// The hidden labels only supply rectangles for the layout. TextRect spans x 262 to 762 with its
// middle at y 150 + 420 / 2 = 360, and the side columns have theirs at 200 + 300 / 2 = 350.
// ExpectLayout has these numbers written in, so a change here must be made there too.
const char kGui[] = R"(<GUI>
    <Label Name="TextRect" X="262" Y="150" W="500" H="420" Visible="0"/>
    <Label Name="TextRectLeft" X="262" Y="200" W="240" H="300" Visible="0"/>
    <Label Name="TextRectRight" X="522" Y="200" W="240" H="300" Visible="0"/>
    <Label Name="Disiners" X="262" Y="560" W="500" H="40" Visible="0"/>
    <Label Name="Logo" X="462" Y="300" W="100" H="100" Text="logo"/>
    <Label Name="LogoText" X="412" Y="420" W="200" H="40"/>
    <Button Name="BMinus" X="312" Y="610" W="100" H="40" Text="-"/>
    <Button Name="BOk" X="462" Y="610" W="100" H="40" Text="OK" Command="CreditsBCOk"/>
    <Button Name="BPlus" X="612" Y="610" W="100" H="40" Text="+"/></GUI>)";

// The two heights differ on purpose: with equal fonts ExpectLayout could not tell whether a line
// was advanced by the title height or by the text height.
const char kFonts[] =
    R"(<FontTitle Name="DejaVuSans.ttf" Height="30"/><FontText Name="DejaVuSans.ttf" Height="20"/>)";

// SetUp supplies the texts, Load builds a menu from a form, and Open and Click move it on. The
// menu is held by the global g_creditsMenu, not by the fixture.
class CreditsMenu : public CMenusTest {
protected:
    void SetUp() override {
        CMenusTest::SetUp();
        // The group name must equal the DefaultKeyText that Load writes into the form, because the
        // pages name their texts by the short key alone, such as NameText="title" for "Made by".
        AddForm(L"DataLoc\\CreditTexts.xml", R"(<Texts><Group Name="k_credits">
            <Text Key="title" Value="Made by"/><Text Key="text" Value="The team"/><Text Key="left" Value="Left"/>
            <Text Key="right" Value="Right"/><Text Key="dis" Value="Designers"/><Text Key="thanks" Value="Thanks"/>
            </Group></Texts>)");
        ASSERT_EQ(core->GetTextManager()->Load(L"DataLoc\\CreditTexts.xml"), 1);
    }
    void TearDown() override {
        // Texts, default font and scale are not part of the menu, so values set by one test would
        // reach the next. This uses core, so it has to come before the base TearDown.
        core->GetTextManager()->ReleaseContents();
        kvrgame::LoadDefaultInitFont(nullptr);
        kvrgame::CalculateInterfaceKoef(nullptr);
        CMenusTest::TearDown();
    }
    // The credits from a form with the given pages element (and the standard children unless told).
    CCreditsMenu& Load(const std::string& pages, const std::string& gui = kGui) {
        // The pages element is placed after the GUI element within the same Form, and callers pass
        // an empty string to get a form without Pages.
        AddForm(L"Data\\Interface\\CreditsMenu.xml",
                R"(<Form DefaultKeyText="k_credits" Font="DejaVuSans.ttf">)" + gui + pages + "</Form>");
        // The assignment destroys the menu of an earlier Load, so references and child pointers
        // taken from that one must not be used after a second call.
        g_creditsMenu = std::make_unique<CCreditsMenu>(core.get());
        // This is EXPECT and not ASSERT because a fatal gtest assertion returns without a value,
        // which does not compile in a function that returns a reference.
        EXPECT_EQ(g_creditsMenu->LoadFromFile(L"Data\\Interface\\CreditsMenu.xml"), 1);
        return *GetCreditsMenu();
    }
    void Open(CCreditsMenu& menu) {
        menu.Show();
        // Input is cleared before the opening runs, so a click or key left from an earlier step
        // cannot act on the menu while it opens.
        NoInput();
        RunUntilIdle(menu);
    }
    void Click(CCreditsMenu& menu, int x, int y) {
        ClickAt(x, y);
        // One update of 0.05 s takes the click, and NoInput then clears it so that later updates
        // do not act on it again.
        menu.Update(0.05f, cursor.get());
        NoInput();
    }
    // Page 0 has centred lines, page 1 only a left column, and page 2 only logos. The last one is
    // what the paging test uses to watch logos appear and vanish.
    static std::string ThreePages() {
        return std::string(R"(<Pages>)") + kFonts + R"(
            <Page><Title NameText="title"/><Text NameText="text"/></Page>
            <Page><TextLeft NameText="left"/></Page>
            <Page><Logo Name="Logo"/><TextLogo Name="LogoText" NameText="thanks"/></Page></Pages>)";
    }
};

void ExpectRect(const SScreenRect& r, float left, float top, float right, float bottom) {
    EXPECT_FLOAT_EQ(r.left, left);
    EXPECT_FLOAT_EQ(r.top, top);
    EXPECT_FLOAT_EQ(r.right, right);
    EXPECT_FLOAT_EQ(r.bottom, bottom);
}

// The numbers of one page: a title, a centre line, an empty line, one line in each side column and the
// designers' block, laid out with scale k.
void ExpectLayout(const CCreditsMenu& menu, float k) {
    // The heights are read from the menu's fonts at each call rather than written as constants, so
    // the same formulas hold after the rebuild, when the fonts may have other heights.
    const float t = menu.GetTitleFont().GetMaxHChar(), x = menu.GetTextFont().GetMaxHChar();
    ASSERT_GT(t, 0.0f);
    ASSERT_GT(x, 0.0f);
    ASSERT_NE(t, x);
    const CCreditsMenu::Page& page = menu.GetPageLines(0);
    ASSERT_EQ(page.size(), 6u);
    // The centre sums the title (less 7 k), the line (with the -5 k gap), the empty line and the designers'
    // line (20 k each); the title's own extra advance is not in the sum.
    const float centreSum = (t - 7 * k) + (x - 5 * k) + 20 * k + 20 * k;
    // 360 is the middle of TextRect, and the 70 is not multiplied by k. The block starts half its
    // summed height above that point, so an error in the sum moves both centred lines.
    float y = 360.0f - centreSum / 2 - 70;
    ExpectRect(page[0].rect, 262, RoundToNearest(y), 762, RoundToNearest(y + t));
    y += t - 7 * k;
    // This is the title's extra advance, which centreSum leaves out. With k = 1.25 the text line
    // therefore starts t - 8.75 + 25 below the title.
    y += 20 * k;
    // The rectangle keeps the full font height x; the -5 k gap shortens only the advance to the
    // next line.
    ExpectRect(page[1].rect, 262, RoundToNearest(y), 762, RoundToNearest(y + x));
    EXPECT_EQ(page[2].rect.width, 0.0f) << "an empty line has no rectangle";
    // Each side column holds one line and is centred by itself around y 350, so the centre lines
    // and the empty line do not move it.
    const float side = 350.0f - (x - 5 * k) / 2;
    // The left column moves outwards by 100 k. At k = 1.25 its x range 262 to 502 becomes 137 to
    // 377, and the right column's 522 to 762 becomes 647 to 887.
    ExpectRect(page[3].rect, RoundToNearest(262 - 100 * k), RoundToNearest(side),
               RoundToNearest(502 - 100 * k), RoundToNearest(side + x));
    ExpectRect(page[4].rect, RoundToNearest(522 + 100 * k), RoundToNearest(side),
               RoundToNearest(762 + 100 * k), RoundToNearest(side + x));
    // The designers' block has the same four numbers for both scales, unlike the lines above,
    // which follow k and the font heights.
    ExpectRect(page[5].rect, 262, 392, 762, 432);
}

TEST_F(CreditsMenu, LaysAPageOutAndAgainAfterARebuildWithAnotherScale) {
    // The scale has to be known before Load, since the first layout is checked right after loading
    // without opening the menu.
    kvrgame::CalculateInterfaceKoef(core.get());
    ASSERT_FLOAT_EQ(kvrgame::GetKH(), 1.0f);
    // The two gaps are the -5 and 20 that ExpectLayout multiplies by k, and the order of the six
    // lines gives the indices 0 to 5 it reads.
    CCreditsMenu& menu = Load(std::string(R"(<Pages dy_text="-5" dy_empty_line="20">)") + kFonts + R"(
        <Page><Title NameText="title"/><Text NameText="text"/><EmptyLine/><TextLeft NameText="left"/>
              <TextRight NameText="right"/><Disiners NameText="dis"/></Page></Pages>)");
    ASSERT_EQ(menu.GetPageCount(), 1);
    EXPECT_EQ(menu.GetPageLines(0)[0].text, L"Made by");
    EXPECT_EQ(menu.GetPageLines(0)[5].text, L"Designers");
    ExpectLayout(menu, 1.0f);

    // A bigger window: the device is made again and the credits laid out with the new scale.
    kvrcore::SDevInitParams p;
    p.Width = 1280;
    p.Height = 960;
    // The order matters: the renderer takes the handle and size of the window already resized, the
    // scale is computed from the new size (960 / 768 = 1.25), and only then does the menu lay
    // itself out again.
    ASSERT_GE(core->GetWindow()->ReInit(1280, 960, 0), 0);
    ASSERT_GE(core->GetRender()->ReInit(core->GetWindow()->GetHWND(), p), 0);
    kvrgame::CalculateInterfaceKoef(core.get());
    ASSERT_FLOAT_EQ(kvrgame::GetKH(), 1.25f);
    menu.ReInit();
    ExpectLayout(menu, 1.25f);
}

TEST_F(CreditsMenu, FontsStartFromTheEngineDefaultsButNotItsSize) {
    TiXmlDocument doc;
    // Width 9 and Height 40 are set so that a menu that copied the size too would fail below,
    // where 0 and 30 are expected.
    doc.Parse(R"(<DefaultInit Name="DejaVuSans.ttf" ScaleY="1.5" IntervalX="3" Width="9" Height="40"/>)");
    kvrgame::LoadDefaultInitFont(doc.RootElement());
    // FontTitle has no Name, so its name must come from the defaults, while its own Height and
    // ScaleX win over them. FontText gives only a Name, which leaves its height at 0.
    CCreditsMenu& menu = Load(R"(<Pages><FontTitle Height="30" ScaleX="2"/><FontText Name="DejaVuSans.ttf"/>
        <Page><Title NameText="title"/></Page></Pages>)");
    const kvrgame::SInitInfoFont& title = menu.GetTitleFontInfo();
    EXPECT_EQ(title.Name, L"DejaVuSans.ttf");
    EXPECT_FLOAT_EQ(title.ScaleX, 2.0f);
    EXPECT_FLOAT_EQ(title.ScaleY, 1.5f);
    EXPECT_EQ(title.IntervalX, 3);
    EXPECT_EQ(title.Width, 0);
    EXPECT_EQ(title.Height, 30);
    EXPECT_EQ(menu.GetTextFontInfo().Height, 0) << "the default's size is not taken";
    ASSERT_FALSE(menu.GetTitleFont().Empty());
    // The info structure could be right while the font was made without it, so the scale and
    // interval are read from the made font as well.
    EXPECT_FLOAT_EQ(menu.GetTitleFont().GetScaleY(), 1.5f);
    EXPECT_FLOAT_EQ(menu.GetTitleFont().GetIntervalX(), 3.0f);
}

TEST_F(CreditsMenu, BadPagesAreSkippedAndNothingBreaks) {
    // In the second row the first page loses all its lines and is dropped, as is the empty page,
    // so one page with one line remains. In the last row 1e40 is above the float maximum of about
    // 3.4e38, so both gaps stay at their defaults.
    const struct {
        const char* what;
        std::string pages;
        std::string gui;
        int pageCount;
        size_t lines; // of the first page
        bool laidOut;
    } cases[] = {
        {"no Pages", "", kGui, 0, 0, false},
        {"unknown tags, lines without their key, an empty page",
         std::string("<Pages>") + kFonts +
             R"(<Page><Picture NameText="title"/><Title/><Logo NameText="x"/><TextLogo NameText="thanks"/></Page>
                <Page/><Page><Text NameText="text"/><Text Name="x"/></Page></Pages>)",
         kGui, 1, 1, true},
        {"no TextRect", std::string("<Pages>") + kFonts + R"(<Page><Text NameText="text"/></Page></Pages>)",
         "<GUI/>", 1, 1, false},
        {"fonts that cannot be made, gaps beyond a float",
         R"(<Pages dy_text="1e40" dy_empty_line="-1e40"><FontTitle Name=""/><FontText Name="DejaVuSans.ttf" Height="5000"/>
            <Page><Title NameText="title"/><Text NameText="text"/><EmptyLine/></Page></Pages>)",
         kGui, 1, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCreditsMenu& menu = Load(c.pages, c.gui);
        ASSERT_EQ(menu.GetPageCount(), c.pageCount);
        if (c.pageCount) {
            EXPECT_EQ(menu.GetPageLines(0).size(), c.lines);
            // A positive width of the first line is the sign that layout happened. Without
            // TextRect the line is still read and counted, but its rectangle stays empty.
            EXPECT_EQ(menu.GetPageLines(0)[0].rect.width > 0.0f, c.laidOut);
        }
        EXPECT_FLOAT_EQ(menu.GetTextGap(), CCreditsMenu::kDefaultTextGap);
        EXPECT_FLOAT_EQ(menu.GetEmptyLineGap(), CCreditsMenu::kDefaultEmptyLineGap);
        Open(menu);
        // Paging is called directly instead of clicked because the "<GUI/>" row has no buttons.
        // With zero pages or one, both calls must leave the page at 0.
        menu.NextPage();
        menu.PrevPage();
        EXPECT_EQ(menu.GetPage(), 0);
        EXPECT_EQ(menu.Render(), 0);
    }
}

TEST_F(CreditsMenu, PagesWrapAndShowTheirLogos) {
    CCreditsMenu& menu = Load(ThreePages());
    ASSERT_EQ(menu.GetPageCount(), 3);
    kvrgame::CGUIBaseObject* logo = menu.GetChild(L"Logo");
    kvrgame::CGUIBaseObject* logoText = menu.GetChild(L"LogoText");
    EXPECT_EQ(logo->GetVisible(), 0) << "logos are hidden at load";
    EXPECT_EQ(logoText->GetVisible(), 0);
    EXPECT_EQ(logoText->GetText(), L"Thanks");
    EXPECT_EQ(menu.GetPageLines(2)[0].rect.width, 0.0f) << "a page with logos is not laid out";
    Open(menu);
    // The steps run on one menu and depend on each other: from page 0 minus wraps to 2, then plus
    // goes 0, 1, 2 and wraps to 0. The logos must be visible on page 2 alone.
    const struct {
        int x, page, logoVisible;
    } steps[] = {{kMinusX, 2, 1}, {kPlusX, 0, 0}, {kPlusX, 1, 0}, {kPlusX, 2, 1}, {kPlusX, 0, 0}};
    for (const auto& s : steps) {
        Click(menu, s.x, kButtonsY);
        EXPECT_EQ(menu.GetPage(), s.page);
        EXPECT_EQ(logo->GetVisible(), s.logoVisible);
        EXPECT_EQ(logoText->GetVisible(), s.logoVisible);
    }
    // A new visit starts on the first page and hides the logos of the page left last.
    Click(menu, kMinusX, kButtonsY);
    ASSERT_EQ(menu.GetPage(), 2);
    // Show is called while page 2 is still on screen, without closing first, so the reset to page
    // 0 must come from Show itself.
    menu.Show();
    EXPECT_EQ(menu.GetPage(), 0);
    EXPECT_EQ(logo->GetVisible(), 0);

    // One page: paging stays on it.
    CCreditsMenu& single =
        Load(std::string("<Pages>") + kFonts + R"(<Page><Text NameText="text"/></Page></Pages>)");
    // Load has replaced the first menu, so menu, logo and logoText must not be touched from here
    // on.
    Open(single);
    Click(single, kPlusX, kButtonsY);
    EXPECT_EQ(single.GetPage(), 0);
    Click(single, kMinusX, kButtonsY);
    EXPECT_EQ(single.GetPage(), 0);
}

TEST_F(CreditsMenu, OkAndEscGoBackToTheReturnMark) {
    // The main and escape menus are accepted as return marks by either way out. The options screen
    // is not, and falls back to the main menu.
    const struct {
        EScreen returnScreen;
        bool esc;
        EScreen expected;
    } cases[] = {{SCREEN_MAIN_MENU, false, SCREEN_MAIN_MENU},
                 {SCREEN_ESC_MENU, false, SCREEN_ESC_MENU},
                 {SCREEN_ESC_MENU, true, SCREEN_ESC_MENU},
                 {SCREEN_MAIN_MENU, true, SCREEN_MAIN_MENU},
                 {SCREEN_OPTIONS, false, SCREEN_MAIN_MENU}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.returnScreen << " esc " << c.esc);
        CCreditsMenu& menu = Load(ThreePages());
        g_returnScreen = c.returnScreen;
        // Starting from SCREEN_CREDITS lets the check before RunUntilIdle show that the click or
        // key alone has not changed the screen yet.
        g_nextScreen = SCREEN_CREDITS;
        Open(menu);
        if (c.esc) {
            PressEsc();
            menu.Update(0.05f, cursor.get());
        } else {
            Click(menu, kOkX, kButtonsY);
        }
        EXPECT_EQ(menu.GetState(), MENU_STATE_CLOSING);
        EXPECT_EQ(g_nextScreen, SCREEN_CREDITS) << "the screen changes when the closing ends";
        RunUntilIdle(menu);
        EXPECT_EQ(g_nextScreen, c.expected);
    }
    // The command works without the menu.
    g_creditsMenu.reset();
    g_returnScreen = SCREEN_ESC_MENU;
    // The command is called as a plain function after the menu is destroyed, so it may not reach
    // through g_creditsMenu. Its result is read from g_pendingScreen, since no closing runs here
    // to change g_nextScreen.
    CreditsBCOk();
    EXPECT_EQ(g_pendingScreen, SCREEN_ESC_MENU);
}

} // namespace
} // namespace menutest

// Hint boxes: the table, the queue with its fades and sounds, the arrow's angle and bob, auto-placing and the
// bad files.
#include <gtest/gtest.h>

#include <cmath>

#include "Game.h"
#include "HintMapEnv.h"
#include "Interface/Dnevnik.h"
#include "Interface/HintMenu.h"
#include "Interface/HintMenuHolder.h"
#include "Interface/Map.h"
#include "KVRGame/GUIMessageBox.h"

using hinttest::CEnv;
using Vec3f = kvrmath::Vec3<float>;

namespace {

// Good to about seven digits in float, enough for the 1e-4 tolerances of the angle checks.
constexpr float kPi = 3.14159265358979f;

// Box of 100 x 40 design units (no font: the narrowest box), an arrow model 50 long.
std::string HintXml(const std::string& arrow) {
    // The arrow element is spliced in just before the closing tag, so a test can swap the arrow
    // and keep the same table. The rows differ on purpose: one relies on the defaults, one takes
    // its words from text keys and empties ButtonOk, one repeats a name, one has no name and one
    // sets its own title width and wrapping.
    return R"(<HintMenu>
  <MessageBox FileModel="Data\Interface\HintTest.kvrm" DefaultKeyText="k_hint"/>
  <DefaultProperty MaxLenghtText="350" ButtonOk="OK" SoundClose="Close_1"/>
  <Text Name="HintHint" Value="Press the hint button" SoundOpen="Open_1"/>
  <Text Name="HintKarta" NameText="t_karta" NameTitle="t_title" CheckNameText="t_check" ButtonOk=""/>
  <Text Name="HintHint" Value="a later text of the same name"/>
  <Text Value="no name"/>
  <Text Name="Info" Value="An information box" MaxLenghtTitle="120" PerenosText="1"/>
)" + arrow + "</HintMenu>";
}

// With Speed 1 the bob runs through one full cycle per second, and Delta 10 is the whole distance
// between its two ends.
const char* kArrow = R"(<Arrow><Object3D NameModel="Strelka"/><Move Delta="10" Speed="1"/></Arrow>)";

// Each test gets a new fixture object, so core, window, sounds and loaded texts start afresh and
// no queue carries over from another test.
class HintMenus : public ::testing::Test {
protected:
    // A fatal failure here skips the test body, so the tests may use the core without checking it
    // again.
    void SetUp() override {
        ASSERT_TRUE(env.ok);
        // The quad runs from -25 to 25 along x. Its width of 50 is the arrow length that the
        // placing tests count with.
        ASSERT_TRUE(fxtest::AddModels(L"Data\\Interface\\HintTest.kvrm",
                                      {fxtest::QuadModel(L"Strelka", -25, -3, 25, 3)}));
        // The group has the name given as DefaultKeyText in the hint table, and its keys are the
        // ones the HintKarta row refers to.
        fxtest::AddText(L"Data\\Interface\\HintTexts.xml",
                        R"(<Texts><Group Name="k_hint"><Text Key="t_karta" Value="The map"/>
                           <Text Key="t_title" Value="Map"/><Text Key="t_check" Value="No more"/></Group></Texts>)");
        ASSERT_EQ(env.core->GetTextManager()->Load(L"Data\\Interface\\HintTexts.xml"), 1);
        // The menu reads this file when a test calls Load, so a test may store another text under
        // the same path before that.
        fxtest::AddText(L"Data\\Interface\\HintMenu.xml", HintXml(kArrow));
    }
    // Runs before the members are destroyed, so the core that env owns is still there for the
    // call.
    void TearDown() override { env.core->GetTextManager()->ReleaseContents(); }

    // Shows a hint without fading and without arrow at the centre.
    void Show(CHintMenu& menu, const wchar_t* name, int clear = 0, float fade = 0.0f) {
        // Selecting comes first because ShowHint takes the currently selected hint. A fatal
        // assertion in this helper leaves the helper alone; the calling test goes on.
        ASSERT_EQ(menu.SelectHint(name), 1);
        // After the point come the clear flag, the arrow flag, the auto-place flag, the distance,
        // the fade speed and the two anchors. Anchors 1 and 4 mean the centre in both directions.
        ASSERT_EQ(menu.ShowHint({0, 0, 0}, clear, 0, 0, 0.0f, fade, 1, 4), 1);
    }
    // The player closes the shown box.
    static unsigned CloseByPlayer(CHintMenu& menu, float dt = 0.0f) {
        // The menu acts on the closed box in its next Update, so the two calls belong together.
        // With dt 0 the state changes but the fade does not advance yet.
        menu.GetBox()->CloseBox();
        return menu.Update(dt, nullptr);
    }

    // Menus are locals of the test bodies and keep working with this core, so it has to outlive
    // them; as a fixture member it does.
    CEnv env;
};

TEST_F(HintMenus, TableTakesDefaultsTextKeysAndTheFirstOfAName) {
    CHintMenu menu(env.core.get());
    ASSERT_TRUE(menu.Load(L"Data\\Interface\\HintMenu.xml"));
    const SHintText* hint = menu.FindHint(L"HintHint");
    ASSERT_NE(hint, nullptr);
    // The third row has the same name but another text, so this value proves that the first row is
    // kept.
    EXPECT_EQ(hint->text, L"Press the hint button");
    EXPECT_EQ(hint->textWidth, 350.0f);
    // Neither the row nor DefaultProperty names a title width, so 300 is the menu's built-in
    // value, while the 350 above comes from DefaultProperty.
    EXPECT_EQ(hint->titleWidth, 300.0f);
    EXPECT_EQ(hint->buttonOk, L"OK");
    EXPECT_EQ(hint->soundOpen, L"Open_1");
    EXPECT_EQ(hint->soundClose, L"Close_1");
    const SHintText* karta = menu.FindHint(L"HintKarta");
    ASSERT_NE(karta, nullptr);
    EXPECT_EQ(karta->text, L"The map");
    EXPECT_EQ(karta->title, L"Map");
    EXPECT_EQ(karta->checkText, L"No more");
    // The check box is switched on by the row having a check text. Info has none and gets 0 below.
    EXPECT_EQ(karta->checkOn, 1);
    // An attribute that is present but empty overrides the default "OK"; a missing one takes it.
    EXPECT_EQ(karta->buttonOk, L"");
    const SHintText* info = menu.FindHint(L"Info");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->checkOn, 0);
    EXPECT_EQ(info->titleWidth, 120.0f);
    EXPECT_EQ(info->textWrap, 1);
    EXPECT_EQ(menu.GetArrowLength(), 50.0f);
    EXPECT_TRUE(menu.HasArrow());

    // A failed selection leaves no current hint, which is why the ShowHint below returns 0 instead
    // of queueing something.
    EXPECT_EQ(menu.SelectHint(L"Nope"), 0);
    EXPECT_EQ(menu.GetCurrentName(), L"");
    EXPECT_EQ(menu.ShowHint({0, 0, 0}, 0, 0, 0, 0, 0, 1, 4), 0);
    EXPECT_EQ(menu.SelectHint(L"Info"), 1);
    EXPECT_EQ(menu.GetCurrentName(), L"Info");
}

TEST_F(HintMenus, BadFilesLeaveAnEmptyBox) {
    struct SCase {
        const char* xml; // null: no file
        const wchar_t* message;
    } const cases[] = {
        {nullptr, L"Load info hint menu for xml Data\\Interface\\Missing.xml"},
        {"<HintMenu><Text Name=\"A\"/>", L"Load info hint menu for xml Data\\Interface\\Missing.xml"},
        {"<Other/>", L"No find teg <HintMenu> in Data\\Interface\\Missing.xml"},
        {"<HintMenu><Text Name=\"A\" Value=\"x\"/></HintMenu>", L"No find teg <MessageBox> for xml hint menu"},
    };
    // The unclosed root of the second case gives the same message as an absent file, since both
    // fail before a tag can be looked up. The last two cases parse, then miss a required tag.
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.xml ? c.xml : "no file");
        auto& fs = kvrfile::CFileSystem::Instance();
        // All cases share one path, so the text of the case before has to go first.
        fs.RemoveMemoryFile(L"Data\\Interface\\Missing.xml");
        if (c.xml) fs.AddMemoryFile(L"Data\\Interface\\Missing.xml", std::string(c.xml));
        // The capture must exist before Load, or the message would be missed.
        kvrcore::CDebugCapture log;
        CHintMenu menu(env.core.get());
        EXPECT_FALSE(menu.Load(L"Data\\Interface\\Missing.xml"));
        EXPECT_TRUE(log.Has(c.message));
        EXPECT_EQ(menu.GetBox(), nullptr);
        // The result is left unchecked, because what counts is that the show below fails without a
        // box whether or not the name was found.
        menu.SelectHint(L"A");
        EXPECT_EQ(menu.ShowHint({0, 0, 0}, 1, 0, 0, 0, 0, 1, 4), 0);
        EXPECT_EQ(menu.Update(0.1f, nullptr), kHintClosed);
        EXPECT_EQ(menu.IsChecked(), 0);
    }
}

TEST_F(HintMenus, ThreeHintsOpenOneAfterAnotherWithFadesAndSounds) {
    CHintMenu menu(env.core.get());
    ASSERT_TRUE(menu.Load(L"Data\\Interface\\HintMenu.xml"));
    EXPECT_EQ(menu.Update(0.1f, nullptr), kHintClosed); // empty queue, every time
    EXPECT_EQ(menu.Update(0.1f, nullptr), kHintClosed);

    Show(menu, L"HintHint", 0, 2.0f);
    // Two sounds start together: the general appearance sound and the SoundOpen of the row. They
    // start in ShowHint, before any Update, because the queue was empty.
    EXPECT_TRUE(env.Played(L"Poyavlenie_hinta"));
    EXPECT_TRUE(env.Played(L"Open_1"));
    Show(menu, L"Info");
    Show(menu, L"HintKarta", 0, 2.0f);
    ASSERT_EQ(menu.GetQueue().size(), 3u);
    // State 0 is fading in and -1 is waiting; later checks meet 1 for fully shown and 2 for fading
    // out. Only the front entry uses the box.
    EXPECT_EQ(menu.GetQueue()[0].state, 0);
    EXPECT_EQ(menu.GetQueue()[1].state, -1);
    EXPECT_TRUE(menu.IsShown());

    // Fade speed 2: half way after 0.25 s, shown after 0.5 s.
    EXPECT_EQ(menu.Update(0.25f, nullptr), 0u);
    // Alpha is speed times elapsed time, 2 * 0.25 = 0.5, and the box has to carry the same value
    // as the queue entry.
    EXPECT_NEAR(menu.GetQueue()[0].alpha, 0.5f, 1e-5f);
    EXPECT_NEAR(menu.GetBox()->GetAlpha(), 0.5f, 1e-5f);
    menu.Update(0.25f, nullptr);
    EXPECT_EQ(menu.GetQueue()[0].state, 1);
    EXPECT_EQ(menu.GetBox()->GetTextLines(), std::vector<std::wstring>{L"Press the hint button"});

    // The player closes it: the close sound at once, the fade-out over 0.5 s, then the next one opens.
    env.ResetSounds();
    // The result is a set of bits, so the closed bit is masked out before comparing.
    EXPECT_EQ(CloseByPlayer(menu) & kHintClosed, kHintClosed);
    EXPECT_TRUE(env.Played(L"Close_1"));
    // The menu counts as not shown from the moment of closing, although the box is still fading
    // out and its entry still leads the queue.
    EXPECT_FALSE(menu.IsShown());
    EXPECT_EQ(menu.GetQueue()[0].state, 2);
    menu.Update(0.25f, nullptr);
    ASSERT_EQ(menu.GetQueue().size(), 3u);
    EXPECT_NEAR(menu.GetQueue()[0].alpha, 0.5f, 1e-5f);
    menu.Update(0.25f, nullptr);
    // The entry goes when its alpha reaches 0, 1 - 2 * 0.5. The next one is still waiting at this
    // point and opens in the following Update.
    ASSERT_EQ(menu.GetQueue().size(), 2u);
    EXPECT_EQ(menu.GetQueue()[0].name, L"Info");
    EXPECT_EQ(menu.GetQueue()[0].state, -1);
    menu.Update(0.0f, nullptr); // opens without a fade
    EXPECT_EQ(menu.GetQueue()[0].state, 1);
    EXPECT_TRUE(menu.IsShown());
    EXPECT_EQ(menu.GetBox()->GetAlpha(), 1.0f);

    // Closed without a fade speed: it holds the queue, drawn no more, until Close removes it.
    CloseByPlayer(menu);
    // Update returns 0 here and not kHintClosed, because the queue still holds entries. Info was
    // shown with fade speed 0, so time alone never removes it.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(menu.Update(0.5f, nullptr), 0u);
    EXPECT_EQ(menu.GetQueue().size(), 2u);
    EXPECT_FALSE(menu.IsShown());
    // A zero first argument addresses the front entry, and a zero fade speed removes it at once.
    menu.Close(0, 0.0f);
    ASSERT_EQ(menu.GetQueue().size(), 1u);
    menu.Update(0.0f, nullptr);
    EXPECT_EQ(menu.GetQueue()[0].name, L"HintKarta");
    // HintKarta was queued with fade speed 2, so it begins fading in, and with dt 0 it is still at
    // the start of that.
    EXPECT_EQ(menu.GetQueue()[0].state, 0);
    EXPECT_EQ(menu.GetBox()->GetTitleLines(), std::vector<std::wstring>{L"Map"});

    // Close with a fade speed fades the front out; Close all empties the queue.
    menu.Close(0, 4.0f);
    EXPECT_EQ(menu.GetQueue()[0].state, 2);
    // The speed given to Close replaces the 2 the hint was shown with.
    EXPECT_EQ(menu.GetQueue()[0].fadeSpeed, 4.0f);
    Show(menu, L"Info");
    menu.Close(1, 0.0f);
    EXPECT_TRUE(menu.GetQueue().empty());
    EXPECT_EQ(menu.Update(0.0f, nullptr), kHintClosed);
    // With an empty queue the rectangle is all zero but the scales stay 1.
    SScreenRect r = menu.GetRect();
    EXPECT_EQ(r.left + r.right + r.top + r.bottom + r.width + r.height, 0.0f);
    EXPECT_EQ(r.scaleX, 1.0f);
    EXPECT_EQ(r.scaleY, 1.0f);

    // A queue-clearing show replaces what waits.
    Show(menu, L"Info");
    Show(menu, L"HintHint");
    Show(menu, L"HintKarta", 1);
    ASSERT_EQ(menu.GetQueue().size(), 1u);
    EXPECT_EQ(menu.GetQueue()[0].name, L"HintKarta");
    // The clearing show drops both earlier entries, the front one included, and with fade speed 0
    // the new hint is fully shown without waiting for an Update.
    EXPECT_EQ(menu.GetQueue()[0].state, 1);
}

TEST_F(HintMenus, ArrowAngleAndBoxFollowTheAnchors) {
    CHintMenu menu(env.core.get());
    ASSERT_TRUE(menu.Load(L"Data\\Interface\\HintMenu.xml"));
    ASSERT_EQ(menu.SelectHint(L"Info"), 1);
    const Vec3f p{100.0f, 0.0f, -50.0f};
    struct SCase {
        int h, v;
        // Angle 0 means the box is straight above the point. The offset follows from the angle as
        // dx = -50 * sin and dz = 50 * cos: for h 0, v 0 the angle -3/4 pi gives 35.355 and
        // -35.355.
        float angle;
        float dx, dz; // where the box's anchor stands from the point (arrow length 50)
    } cases[] = {
        {0, 0, -3 * kPi / 4, 35.355f, -35.355f}, {0, 4, -kPi / 2, 50, 0},  {0, 8, -kPi / 4, 35.355f, 35.355f},
        {1, 0, -kPi, 0, -50},                    {1, 8, 0, 0, 50},         {2, 0, 3 * kPi / 4, -35.355f, -35.355f},
        {2, 4, kPi / 2, -50, 0},                 {2, 8, kPi / 4, -35.355f, 35.355f},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "h " << c.h << " v " << c.v);
        // Clearing the queue in each round makes the new hint the front one, so the getters below
        // speak of this case.
        ASSERT_EQ(menu.ShowHint(p, 1, 1, 0, 0.0f, 0.0f, c.h, c.v), 1);
        EXPECT_TRUE(menu.IsArrowShown());
        float angle = menu.GetArrowAngle();
        // Sine and cosine are compared instead of the angle, since -pi and pi are the same
        // direction.
        EXPECT_NEAR(std::cos(angle), std::cos(c.angle), 1e-4f);
        EXPECT_NEAR(std::sin(angle), std::sin(c.angle), 1e-4f);
        Vec3f box = menu.GetBox()->GetPosition3D();
        EXPECT_NEAR(box.x - p.x, c.dx, 1e-2f);
        EXPECT_NEAR(box.z - p.z, c.dz, 1e-2f);
        // The anchor of the box is at its placing point.
        SScreenRect r = menu.GetRect();
        // The anchor names the part of the box that is held: h 0 is the left edge and 2 the right,
        // v 0 the top and 8 the bottom, other values the middle.
        float ax = c.h == 0 ? r.left : (c.h == 2 ? r.right : (r.left + r.right) / 2);
        float ay = c.v == 0 ? r.top : (c.v == 8 ? r.bottom : (r.top + r.bottom) / 2);
        // The rectangle is in pixels from the top left, the position in design units from the
        // centre with z upwards. For h 0, v 4 the box stands at x 150, so its left edge is at
        // pixel 662.
        EXPECT_NEAR(ax - 512.0f, box.x, 1e-2f);
        EXPECT_NEAR(384.0f - ay, box.z, 1e-2f);
    }
    // Centred: no arrow, the box at the point.
    ASSERT_EQ(menu.ShowHint(p, 1, 1, 0, 0.0f, 0.0f, 1, 4), 1);
    // The arrow was asked for, but centre anchors give it no direction to point in.
    EXPECT_FALSE(menu.IsArrowShown());
    EXPECT_NEAR(menu.GetBox()->GetPosition3D().x, p.x, 1e-4f);
    EXPECT_NEAR(menu.GetBox()->GetPosition3D().z, p.z, 1e-4f);
    // Without an arrow a distance moves the box away from the point against its anchors.
    ASSERT_EQ(menu.ShowHint(p, 1, 0, 0, 20.0f, 0.0f, 0, 0), 1);
    EXPECT_FALSE(menu.IsArrowShown());
    // The distance of 20 is split over the diagonal: 20 * 0.7071 = 14.142 on each axis, to the
    // right and down for anchors 0, 0.
    EXPECT_NEAR(menu.GetBox()->GetPosition3D().x - p.x, 14.142f, 1e-2f);
    EXPECT_NEAR(menu.GetBox()->GetPosition3D().z - p.z, -14.142f, 1e-2f);
}

TEST_F(HintMenus, ArrowBobsBetweenItsBaseAndThePoint) {
    CHintMenu menu(env.core.get());
    ASSERT_TRUE(menu.Load(L"Data\\Interface\\HintMenu.xml"));
    ASSERT_EQ(menu.SelectHint(L"Info"), 1);
    const Vec3f p{-200.0f, 0.0f, 100.0f};
    ASSERT_EQ(menu.ShowHint(p, 1, 1, 0, 0.0f, 0.0f, 1, 8), 1); // box above: the arrow comes down to p
    // Phase 0.25: the top of the sine, the point; phase 0.75: the base, 10 above it.
    menu.Update(0.25f, nullptr);
    // The height is p.z + 10 * (1 - sin(2 pi * phase)) / 2. Phase 0.25 gives 100, the point
    // itself, and phase 0.75 gives 110.
    EXPECT_NEAR(menu.GetArrowPosition().z, p.z, 1e-3f);
    menu.Update(0.5f, nullptr);
    EXPECT_NEAR(menu.GetArrowPosition().z, p.z + 10.0f, 1e-3f);
    // The bob runs along the arrow's direction, which is vertical here, so x must not move.
    EXPECT_NEAR(menu.GetArrowPosition().x, p.x, 1e-3f);
    // 0.75 + 0.5 = 1.25, and one whole cycle is dropped.
    menu.Update(0.5f, nullptr); // wraps to 0.25
    EXPECT_NEAR(menu.GetArrowPosition().z, p.z, 1e-3f);
}

TEST_F(HintMenus, AnimatedArrowLoopsWhereItPoints) {
    fxtest::AddText(L"Data\\Interface\\ArrowAnim.xml",
                    R"(<ModelAnimations><Animation Name="Strelka_anim" File="Data\Interface\HintTest.kvrm" Length="1">
                       <Track Model="Strelka"><Key T="0"/><Key T="1" Y="5"/></Track></Animation></ModelAnimations>)");
    // Replaces the file from SetUp and has to come before Load.
    fxtest::AddText(L"Data\\Interface\\HintMenu.xml",
                    HintXml(R"(<Arrow><Animation3D FileAnim="Data\Interface\ArrowAnim.xml" NameAnim="Strelka_anim"/></Arrow>)"));
    CHintMenu menu(env.core.get());
    ASSERT_TRUE(menu.Load(L"Data\\Interface\\HintMenu.xml"));
    ASSERT_TRUE(menu.HasArrow());
    // The length is taken from the animated model just as from a still one.
    EXPECT_EQ(menu.GetArrowLength(), 50.0f);
    ASSERT_EQ(menu.SelectHint(L"Info"), 1);
    const Vec3f p{40.0f, 0.0f, 30.0f};
    ASSERT_EQ(menu.ShowHint(p, 1, 1, 0, 0.0f, 0.0f, 2, 4), 1);
    EXPECT_TRUE(menu.IsArrowShown());
    EXPECT_NEAR(menu.GetArrowAngle(), kPi / 2, 1e-4f);
    EXPECT_NEAR(menu.GetArrowPosition().x, p.x, 1e-4f);
    // Anchor 2 holds the right edge, so the box is one arrow length to the left of the point.
    EXPECT_NEAR(menu.GetBox()->GetPosition3D().x, p.x - 50.0f, 1e-3f);

    // An animation the manager does not know is left out.
    fxtest::AddText(L"Data\\Interface\\HintMenu.xml",
                    HintXml(R"(<Arrow><Animation3D NameAnim="NoSuchAnim"/></Arrow>)"));
    // Loading again into the same menu drops the earlier arrow. A missing arrow does not make Load
    // fail, as the boxes work without it.
    ASSERT_TRUE(menu.Load(L"Data\\Interface\\HintMenu.xml"));
    EXPECT_FALSE(menu.HasArrow());
}

TEST_F(HintMenus, AutoPlaceChoosesTheAnchorsByThePoint) {
    struct SCase {
        const char* arrow;
        Vec3f point;
        int h, v;
        // The limits are -512 and 512, half the 1024 design width, so a point at x 2000 puts the
        // arrow at 512.
        float arrowX; // where the arrow stands (the point, clamped to the screen)
    } cases[] = {
        {kArrow, {-300, 0, 100}, 0, 0, -300},
        {kArrow, {300, 0, -100}, 2, 8, 300},
        {kArrow, {2000, 0, 10}, 2, 0, 512}, // near the right edge: the box to the left of the arrow
        {kArrow, {-2000, 0, -900}, 0, 8, -512},
        // An arrow longer than the room: the box beside it.
        {R"(<Arrow Width="900"><Object3D NameModel="Strelka"/></Arrow>)", {200, 0, 100}, 2, 4, 200},
        {R"(<Arrow Width="900"><Object3D NameModel="Strelka"/></Arrow>)", {-200, 0, -100}, 0, 4, -200},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << " " << c.point.z);
        fxtest::AddText(L"Data\\Interface\\HintMenu.xml", HintXml(c.arrow));
        // A new menu per case reads the arrow just written and starts with an empty queue.
        CHintMenu menu(env.core.get());
        ASSERT_TRUE(menu.Load(L"Data\\Interface\\HintMenu.xml"));
        ASSERT_EQ(menu.SelectHint(L"Info"), 1);
        // The anchors passed in are the centre ones, which would give no arrow. That an arrow is
        // shown therefore proves that auto-placing chose others.
        ASSERT_EQ(menu.ShowHint(c.point, 1, 1, 1, 0.0f, 0.0f, 1, 4), 1);
        ASSERT_TRUE(menu.IsArrowShown());
        EXPECT_NEAR(menu.GetArrowPosition().x, c.arrowX, 1e-3f);
        // The anchors show in the arrow's turn (the table of the anchors).
        Vec3f box = menu.GetBox()->GetPosition3D();
        Vec3f arrow = menu.GetArrowPosition();
        float dx = box.x - arrow.x, dz = box.z - arrow.z;
        // Works back from the offset to the anchor: a box to the right of the arrow is held by its
        // left edge, 0, and one to the left by its right edge, 2. For the point (300, -100) the
        // box is up and to the left, giving 2 and 8.
        EXPECT_EQ(dx > 1e-3f ? 0 : (dx < -1e-3f ? 2 : 1), c.h);
        EXPECT_EQ(dz > 1e-3f ? 8 : (dz < -1e-3f ? 0 : 4), c.v);
    }
}

TEST_F(HintMenus, ArrowThatFailsIsLeftOutAndOddNumbersKeepTheDefaults) {
    fxtest::AddText(L"Data\\Interface\\HintMenu.xml",
                    HintXml(R"(<Arrow><Object3D NameModel="NoSuchModel"/><Move Delta="5"/></Arrow>)"));
    CHintMenu menu(env.core.get());
    // Load still succeeds, because a missing model costs the arrow and not the table.
    ASSERT_TRUE(menu.Load(L"Data\\Interface\\HintMenu.xml"));
    EXPECT_FALSE(menu.HasArrow());
    ASSERT_EQ(menu.SelectHint(L"Info"), 1);
    const Vec3f p{10.0f, 0.0f, 20.0f};
    ASSERT_EQ(menu.ShowHint(p, 1, 1, 0, 0.0f, 0.0f, 0, 0), 1);
    EXPECT_FALSE(menu.IsArrowShown());
    // Without an arrow its length no longer shifts the box, and the distance is 0, so the box is
    // at the point even with corner anchors.
    EXPECT_NEAR(menu.GetBox()->GetPosition3D().x, p.x, 1e-4f);
    menu.Render(); // draws the box alone

    // Numbers that are not finite keep the defaults.
    fxtest::AddText(L"Data\\Interface\\HintMenu.xml",
                    HintXml(R"(<Arrow Width="1e999"><Object3D NameModel="Strelka"/><Move Delta="1e999" Speed="2"/></Arrow>)"));
    ASSERT_TRUE(menu.Load(L"Data\\Interface\\HintMenu.xml"));
    // 1e999 is beyond the range of float, so the width is refused and the length measured from the
    // model stays.
    EXPECT_EQ(menu.GetArrowLength(), 50.0f);
    ASSERT_EQ(menu.SelectHint(L"Info"), 1);
    ASSERT_EQ(menu.ShowHint(p, 1, 1, 0, 0.0f, 0.0f, 1, 8), 1);
    menu.Update(0.25f, nullptr);
    // Speed 2 brings the phase to 0.5 after 0.25 s, the middle of the bob. Any travel left would
    // show here as half of Delta, so the exact comparison holds only with none.
    EXPECT_EQ(menu.GetArrowPosition().z, p.z); // no bob
}

} // namespace

namespace {

// Any other interface object in the controller's places.
class CDoubleMenu : public CShellMenu {
public:
    // The overrides do nothing and report plain results, since the test needs the type of the
    // object and not its behaviour.
    int LoadFromFile(const wchar_t*) override { return 1; }
    long Update(float, kvrgame::CMouseCursor*) override { return 0; }
    long Render() override { return 0; }
    int GetVisible() override { return 0; }
    void Show(int) override {}
    long ReInit() override { return 0; }
};

// The globals hold the general menu type, so each accessor has to check that the object is of its
// own kind and answer null otherwise.
TEST_F(HintMenus, AccessorsAnswerNullUnderADouble) {
    g_hintMenus[1] = std::make_unique<CDoubleMenu>();
    g_dnevnik = std::make_unique<CDoubleMenu>();
    g_map = std::make_unique<CDoubleMenu>();
    EXPECT_EQ(GetHintMenu(1), nullptr);
    EXPECT_EQ(GetDnevnik(), nullptr);
    EXPECT_EQ(GetMap(), nullptr);
    auto holder = std::make_unique<CHintMenuHolder>(env.core.get());
    // The address is taken before the holder is moved into the global. Moving a unique_ptr leaves
    // the object where it is, so the pointer stays good for the comparison.
    CHintMenu* held = &holder->GetMenu();
    EXPECT_EQ(holder->LoadFromFile(L"Data\\Interface\\HintMenu.xml"), 1);
    // The holder turns the menu's true or false into 1 or 0.
    EXPECT_EQ(holder->LoadFromFile(L"Data\\Interface\\NoSuchFile.xml"), 0);
    // The assignment destroys the double that was in this place.
    g_hintMenus[1] = std::move(holder);
    EXPECT_EQ(GetHintMenu(1), held);
    EXPECT_EQ(GetHintMenu(3), nullptr);
    // A negative index has to be refused before the array is read.
    EXPECT_EQ(GetHintMenu(-1), nullptr);
    // These globals outlive the test, so they are emptied here while the core given to the holder
    // still exists. An empty place then answers null too.
    g_hintMenus[1].reset();
    g_dnevnik.reset();
    g_map.reset();
    EXPECT_EQ(GetHintMenu(1), nullptr);
}

} // namespace

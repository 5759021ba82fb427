// GUI forms: loading every child kind from an in-memory file, event bits, command dispatch, lists, edit
// boxes, sliders, check boxes, message boxes and the form's anchor and placement.
#include <gtest/gtest.h>

#include <tinyxml.h>

#include "GameLayerEnv.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/Helpers.h"
#include "KVRGame/GUIButton.h"
#include "KVRGame/GUICheckBox.h"
#include "KVRGame/GUIEditBox.h"
#include "KVRGame/GUIForm.h"
#include "KVRGame/GUILabel.h"
#include "KVRGame/GUIList.h"
#include "KVRGame/GUIMessageBox.h"
#include "KVRGame/GUIModelImage.h"
#include "KVRGame/GUISlider.h"
#include "KVRGame/ScriptFunctions.h"
#include "KVRGame/TextManager.h"
#include "Xml/XmlUtil.h"

using namespace kvrgame;
using Vec3f = kvrmath::Vec3<float>;
using Mat4f = kvrmath::Mat4<float>;
using gltest::CEnv;

namespace {

// DirectInput scan code handed to CEnv::Key. Backspace is tested as a key event, because
// CEnv::Text delivers characters and nothing else.
constexpr int kDikBackspace = 0x0E;

// The tests click at fixed points worked out from these rectangles, so a changed X, Y, W or H must
// be carried over to them. Twelve child elements stand under GUI, two of which are meant to fail.
// It is a raw string so that the backslashes of the paths reach the parser as they are.
const char* kForm =
    R"(<Form Name="TestForm" FileModel="Data\Test\Gui.kvrm" FileTriangle="Data\Test\Gui.kvrt" DefaultKeyText="k_menu">
  <GUI>
    <Button Name="BOk" X="100" Y="100" W="200" H="50" Text="OK" Command="TestBCOk"/>
    <Button Name="BModel" Model="B_model" ModelHover="B_model_on" Command="TestBCModel"/>
    <Button Name="BTrig" Triangle="B_trig_T" Command="TestBCTrig"/>
    <Label Name="LTitle" X="300" Y="20" W="400" H="40" NameText="t_title" Color="0xFFFF6666"/>
    <List Name="ListName" X="600" Y="200" W="300" H="200" LineHeight="40" Command="UserLBDelete">
      <Item Text="Anna"/><Item Text="Boris"/><Item NameText="t_ok"/>
    </List>
    <EditBox Name="EditName" X="100" Y="400" W="260" H="40" MaxChar="8"/>
    <Slider Name="SlayderMusik" X="100" Y="500" W="200" H="20" Value="0.25"/>
    <CheckBox Name="CheckFull" X="400" Y="500" W="30" H="30" Command="OptionsCheckFullClickDisable"/>
    <Model Name="Back1" Model="Back_model"/>
    <Button Name="BBroken" Model="No_such_model"/>
    <MessageBox Name="Box"/>
    <Bogus Name="X"/>
  </GUI>
  <Page Text="p1"/>
</Form>)";

// A subclass that reads an extra element and looks up a child while loading.
class CPageForm : public CGUIForm {
public:
    using CGUIForm::CGUIForm;
    // Load calls this hook after the children are built, which okDuringLoad proves by finding BOk.
    // The base version runs first and its result is passed on, unless a test asks for a failure.
    long LoadProperty(TiXmlElement* element, unsigned long flags) override {
        long r = CGUIForm::LoadProperty(element, flags);
        TiXmlElement* page = kvrxml::FirstChildElementUpper(element, "Page");
        pageText = kvrxml::AttrW(page, "Text");
        okDuringLoad = GetChild(L"BOk") != nullptr;
        return failProperty ? E_FAIL : r;
    }
    std::wstring pageText;
    bool okDuringLoad = false;
    // Must be set before Load. It turns the hook's result into E_FAIL and so makes the whole Load
    // fail.
    bool failProperty = false;
};

// Every test gets a fresh core, cursor and set of recorders, while the in-memory files go to a
// file system shared by the process. Forms are locals of the test bodies, so they are destroyed
// before the core whose pointer they hold.
class Forms : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument leaves the render system out: loading, hit tests and dispatch are
        // checked here without drawing. A failed assertion in SetUp makes gtest skip the test
        // body.
        ASSERT_TRUE(env.Init(1024, 768, false));
        // Models of the interface plane: a 100 x 100 button around design (300, 384), its hover twin, a
        // backdrop; a trigger square of 50 x 50 around design (812, 584).
        auto quad = [](float half) {
            // Two triangles lying flat in x-z, with a side of twice half. A half of 50 around
            // design x 300 covers 250 to 350, which is why a click at 360 counts as beside the
            // model.
            return gltest::Triangles({{-half, 0, -half},
                                      {half, 0, -half},
                                      {half, 0, half},
                                      {-half, 0, -half},
                                      {half, 0, half},
                                      {-half, 0, half}});
        };
        // Design x is 512 plus world x and design y is 384 minus world z. The button at (-212, 0)
        // therefore lands on (300, 384), and the trigger at (300, -200) on (812, 584). The y value
        // is height and does not shift the place on screen.
        ASSERT_TRUE(
            gltest::AddModelFile(L"Data\\Test\\Gui.kvrm",
                                 {gltest::Model(L"B_model", Mat4f::Translation(-212, 10, 0), {quad(50)}),
                                  gltest::Model(L"B_model_on", Mat4f::Translation(-212, 10, 0), {quad(50)}),
                                  gltest::Model(L"Back_model", Mat4f::Translation(0, 1, 0), {quad(400)})}));
        ASSERT_TRUE(
            gltest::AddModelFile(L"Data\\Test\\Gui.kvrt",
                                 {gltest::Model(L"B_trig_T", Mat4f::Translation(300, 0, -200), {quad(25)})}));
        kvrfile::CFileSystem::Instance().AddMemoryFile(L"Data\\Interface\\Test.xml", std::string(kForm));
        // The group name equals the form's DefaultKeyText, and that is how a bare NameText such as
        // t_title finds its value.
        kvrfile::CFileSystem::Instance().AddMemoryFile(L"DataLoc\\Text\\GuiTexts.xml",
                                                       "<Texts><Group Name=\"k_menu\"><Text Key=\"t_title\" "
                                                       "Value=\"Title\"/><Text Key=\"t_ok\" Value=\"Vera\"/>"
                                                       "</Group></Texts>");
        ASSERT_EQ(env.core->GetTextManager()->Load(L"DataLoc\\Text\\GuiTexts.xml"), 1);

        CScriptFunctions* script = env.core->GetScript();
        // The handlers append to one shared vector, so comparing runs shows which commands ran, in
        // what order and how many times. The name is copied into the lambda because the handler
        // outlives the loop.
        for (const wchar_t* name :
             {L"TestBCOk", L"TestBCModel", L"TestBCTrig", L"OptionsCheckFullClickDisable"})
            script->AddCommand(name, [this, n = std::wstring(name)] { runs.push_back(n); });
        // A list command takes another signature: the handler receives the list itself and the
        // selected index.
        script->AddCommand(L"UserLBDelete", [this](CGUIBaseObject* sender, int index) {
            listSender = sender;
            listIndexes.push_back(index);
        });
    }

    // A click (press and release in one frame) at a design point, then one form update.
    void ClickAt(CGUIForm& form, int x, int y) {
        // The order matters. Frame injects the events and closes the input frame, UpdatePosition
        // then moves the logical cursor from that input, and the form update comes last so that it
        // tests the new position.
        env.Frame({CEnv::Motion(x, y), CEnv::Button(true, x, y), CEnv::Button(false, x, y)});
        env.cursor->UpdatePosition();
        form.Update(0.016f, env.cursor.get());
    }
    // Runs one frame with the given events. Without a motion event the cursor stays where it was,
    // and an empty list makes an idle frame, which shows what bits outlive the frame that set
    // them.
    void Step(CGUIForm& form, const std::vector<CEnv::Event>& events) {
        env.Frame(events);
        env.cursor->UpdatePosition();
        form.Update(0.016f, env.cursor.get());
    }

    CEnv env;
    std::vector<std::wstring> runs;
    std::vector<int> listIndexes;
    CGUIBaseObject* listSender = nullptr;
};

} // namespace

TEST_F(Forms, LoadsEveryChildKind) {
    // Created before Load so that it captures what the loading logs.
    kvrcore::CDebugCapture log;
    CPageForm form(env.core.get());
    // The path differs in case from the registered one, so this also checks that file lookup
    // ignores case.
    ASSERT_EQ(form.Load(L"data\\interface\\TEST.xml", 9), 0);
    EXPECT_EQ(form.GetName(), L"TestForm");
    EXPECT_EQ(form.GetDefaultKeyText(), L"k_menu");
    EXPECT_EQ(form.pageText, L"p1");
    EXPECT_TRUE(form.okDuringLoad);
    // The broken button and the unknown element are left out and logged.
    EXPECT_EQ(form.GetChildCount(), 10);
    EXPECT_EQ(form.GetChild(L"BBroken"), nullptr);
    EXPECT_FALSE(log.Records().empty());

    EXPECT_NE(dynamic_cast<CGUIButton*>(form.GetChild(L"BOk")), nullptr);
    EXPECT_NE(dynamic_cast<CGUILabel*>(form.GetChild(L"LTitle")), nullptr);
    auto* list = dynamic_cast<CGUIList*>(form.GetChild(L"listname")); // ignoring case
    ASSERT_NE(list, nullptr);
    EXPECT_NE(dynamic_cast<CGUIEditBox*>(form.GetChild(L"EditName")), nullptr);
    auto* slider = dynamic_cast<CGUISlider*>(form.GetChild(L"SlayderMusik"));
    ASSERT_NE(slider, nullptr);
    EXPECT_NE(dynamic_cast<CGUICheckBox*>(form.GetChild(L"CheckFull")), nullptr);
    EXPECT_NE(dynamic_cast<CGUIModelImage*>(form.GetChild(L"back1")), nullptr);
    EXPECT_NE(dynamic_cast<CGUIMessageBox*>(form.GetChild(L"Box")), nullptr);

    EXPECT_EQ(form.GetChild(L"LTitle")->GetText(), L"Title");
    EXPECT_EQ(form.GetChild(L"LTitle")->GetTextColor(), 0xFFFF6666u);
    EXPECT_EQ(form.GetChild(L"BOk")->GetText(), L"OK");
    // The items have indexes 0 to 2. The last one takes its text from the key t_ok, and -1 means
    // that nothing is selected.
    EXPECT_EQ(list->GetCountItem(), 3);
    EXPECT_EQ(list->GetItemText(2), L"Vera");
    EXPECT_EQ(list->GetSelectIndex(), -1);
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.25f);
    EXPECT_EQ(form.GetChild(L"BModel")->GetFirstNameModel(), L"B_model");
    // Names come in form order, a button's plain model before its hover model. The trigger set is
    // not listed, nor is the model of the button that failed to load.
    std::vector<std::wstring> names;
    form.GetListModelName(names);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"B_model", L"B_model_on", L"Back_model"}));

    // Walking the children in form order.
    int count = 0;
    // Null asks for the first child, and passing a child gives the one after it. The walk ends
    // when null comes back.
    for (CGUIBaseObject* c = form.IterateChild(nullptr); c; c = form.IterateChild(c)) ++count;
    EXPECT_EQ(count, form.GetChildCount());

    // The text rectangle in design units.
    kvrcore::SFRect r;
    // X 300 plus W 400 gives right 700, and Y 20 plus H 40 gives bottom 60.
    form.GetChild(L"LTitle")->GetTextRect(r);
    EXPECT_FLOAT_EQ(r.left, 300.0f);
    EXPECT_FLOAT_EQ(r.top, 20.0f);
    EXPECT_FLOAT_EQ(r.right, 700.0f);
    EXPECT_FLOAT_EQ(r.bottom, 60.0f);
}

TEST_F(Forms, LoadFailures) {
    kvrcore::CDebugCapture log;
    // One form object goes through all three failures. The property error at the end shows that
    // earlier failed loads do not keep a later one from getting as far as the property step.
    CPageForm form(env.core.get());
    EXPECT_LT(form.Load(L"Data\\Interface\\Missing.xml", 9), 0);
    // Well-named but cut off in the middle of a tag, so the file is found and the parsing fails.
    kvrfile::CFileSystem::Instance().AddMemoryFile(L"Data\\Interface\\Broken.xml",
                                                   std::string("<Form><GUI><Button"));
    EXPECT_LT(form.Load(L"Data\\Interface\\Broken.xml", 9), 0);
    form.failProperty = true;
    EXPECT_LT(form.Load(L"Data\\Interface\\Test.xml", 9), 0);
    // A file that is missing or does not parse is logged as a form error, while a failure in the
    // hook has its own message. Both name the path as it was given to Load.
    EXPECT_TRUE(log.Has(L"Load form Data\\Interface\\Missing.xml", kvrcore::EDebugMark::Error));
    EXPECT_TRUE(log.Has(L"Load form Data\\Interface\\Broken.xml", kvrcore::EDebugMark::Error));
    EXPECT_TRUE(log.Has(L"Load property of form Data\\Interface\\Test.xml", kvrcore::EDebugMark::Error));

    // A button loaded alone from an element.
    TiXmlDocument doc;
    ASSERT_TRUE(kvrxml::ParseDocument(
        doc, R"(<R><GUI><Button Name="BRotateLeft" FileModel="Data\Test\Gui.kvrm" Model="B_model"/>
        <Button Name="BChange" FileModel="Data\Test\Gui.kvrm" Model="Nothing"/></GUI></R>)"));
    TiXmlElement* gui = kvrxml::FirstChildElementUpper(doc.RootElement(), "GUI");
    // With no parent form there is no default model file to fall back on, so both elements name
    // their own FileModel.
    CGUIButton ok(env.core.get(), nullptr), bad(env.core.get(), nullptr);
    EXPECT_EQ(ok.Load(gui->FirstChildElement(), 3), 0);
    EXPECT_EQ(ok.GetName(), L"BRotateLeft");
    // The file exists but holds no model called Nothing, and that is enough to fail the button.
    EXPECT_LT(bad.Load(gui->FirstChildElement()->NextSiblingElement(), 3), 0);
    // The cast gives the null a pointer type, so that the element version of Load is meant. A null
    // element yields an error code, even on a button that is already loaded.
    EXPECT_LT(ok.Load(static_cast<TiXmlElement*>(nullptr), 3), 0);
}

TEST_F(Forms, HoverPressAndClickBits) {
    CGUIForm form(env.core.get());
    ASSERT_EQ(form.Load(L"Data\\Interface\\Test.xml", 9), 0);
    CGUIBaseObject* ok = form.GetChild(L"BOk"); // design rectangle 100..300 x 100..150

    Step(form, {CEnv::Motion(200, 125)});
    EXPECT_EQ(ok->GetEvent(), GUI_EVENT_HOVER);
    // Hover lasts as long as the cursor is inside, while press and click are set for one frame.
    // The command waits for the release, so runs is still empty after this step.
    Step(form, {CEnv::Button(true, 200, 125)});
    EXPECT_EQ(ok->GetEvent(), GUI_EVENT_HOVER | GUI_EVENT_PRESS);
    EXPECT_TRUE(runs.empty());
    Step(form, {});
    EXPECT_EQ(ok->GetEvent(), GUI_EVENT_HOVER); // the press bit is the frame's
    // The release is 10 units away from the press but still inside the rectangle, so it counts as
    // a click.
    Step(form, {CEnv::Button(false, 210, 130)});
    EXPECT_EQ(ok->GetEvent(), GUI_EVENT_HOVER | GUI_EVENT_CLICK);
    ASSERT_EQ(runs, std::vector<std::wstring>{L"TestBCOk"}); // once
    Step(form, {});
    EXPECT_EQ(runs.size(), 1u);
    EXPECT_EQ(ok->GetEvent(), GUI_EVENT_HOVER);
    // Drops the bits at once, with no form update in between.
    form.ClearState();
    EXPECT_EQ(ok->GetEvent(), 0u);

    // Pressed inside and released outside, or pressed outside and released inside: no click.
    Step(form, {CEnv::Motion(200, 125), CEnv::Button(true, 200, 125)});
    // x 500 lies right of the button's edge at 300. The release there ends the press, leaving
    // neither hover nor click.
    Step(form, {CEnv::Motion(500, 125), CEnv::Button(false, 500, 125)});
    EXPECT_EQ(ok->GetEvent(), 0u);
    // The press starts outside this time, so the release inside gives hover alone and no further
    // command.
    Step(form, {CEnv::Button(true, 500, 125)});
    Step(form, {CEnv::Motion(200, 125), CEnv::Button(false, 200, 125)});
    EXPECT_EQ(ok->GetEvent(), GUI_EVENT_HOVER);
    EXPECT_EQ(runs.size(), 1u);

    // Models and trigger triangles are hit areas too.
    ClickAt(form, 300, 384);
    ClickAt(form, 812, 584);
    EXPECT_EQ(runs, (std::vector<std::wstring>{L"TestBCOk", L"TestBCModel", L"TestBCTrig"}));
    ClickAt(form, 360, 384); // beside the model
    EXPECT_EQ(runs.size(), 3u);

    // Disabled children and hidden forms get nothing.
    ok->SetEnable(0);
    ClickAt(form, 200, 125);
    EXPECT_EQ(ok->GetEvent(), 0u);
    ok->SetEnable(1);
    // The bits come from the form update, so the enabled button needs a new frame before it shows
    // hover again.
    Step(form, {CEnv::Motion(200, 125)});
    EXPECT_EQ(ok->GetEvent(), GUI_EVENT_HOVER);
    form.SetVisible(0);
    Step(form, {});
    EXPECT_EQ(ok->GetEvent(), 0u); // a hidden form's children keep no bits
    ClickAt(form, 200, 125);
    EXPECT_EQ(ok->GetEvent(), 0u);
    EXPECT_EQ(runs.size(), 3u);
    // Shown again so that the zero below can be due to nothing but the null cursor.
    form.SetVisible(1);
    // Without a cursor there are no events.
    env.Frame({CEnv::Button(true, 200, 125), CEnv::Button(false, 200, 125)});
    form.Update(0.016f, nullptr);
    EXPECT_EQ(ok->GetEvent(), 0u);
}

TEST_F(Forms, ListSelectionGivesSenderAndIndex) {
    CGUIForm form(env.core.get());
    ASSERT_EQ(form.Load(L"Data\\Interface\\Test.xml", 9), 0);
    auto* list = dynamic_cast<CGUIList*>(form.GetChild(L"ListName")); // 600..900 x 200..400, lines of 40
    // The line is the offset from the top divided by the line height: (265 - 200) / 40 gives 1,
    // and 205 gives 0. At 330 the result is 3, past the last index 2, so the selection becomes -1
    // and the command still runs with that value.
    ClickAt(form, 700, 265);
    EXPECT_EQ(list->GetSelectIndex(), 1);
    ClickAt(form, 650, 205);
    EXPECT_EQ(list->GetSelectIndex(), 0);
    ClickAt(form, 700, 330); // below the last entry
    EXPECT_EQ(list->GetSelectIndex(), -1);
    EXPECT_EQ(listIndexes, (std::vector<int>{1, 0, -1}));
    EXPECT_EQ(listSender, list);

    // AddItem returns the index of the new entry, here 3 after the three from the file.
    EXPECT_EQ(list->AddItem(L"Dina"), 3);
    list->SetSelectIndex(3);
    EXPECT_EQ(list->GetSelectIndex(), 3);
    // An index past the end clears the selection instead of being clamped to the last entry.
    list->SetSelectIndex(9);
    EXPECT_EQ(list->GetSelectIndex(), -1);
    list->ClearItems();
    EXPECT_EQ(list->GetCountItem(), 0);
    ClickAt(form, 700, 205);
    EXPECT_EQ(listIndexes.back(), -1);
}

TEST_F(Forms, EditBoxTakesTypedTextWithFocus) {
    CGUIForm form(env.core.get());
    ASSERT_EQ(form.Load(L"Data\\Interface\\Test.xml", 9), 0);
    auto* edit = dynamic_cast<CGUIEditBox*>(form.GetChild(L"EditName")); // 100..360 x 400..440
    // Without focus typed text is ignored.
    Step(form, {CEnv::Text("x")});
    EXPECT_EQ(edit->GetText(), L"");
    ClickAt(form, 200, 420);
    EXPECT_EQ(edit->GetFocus(), 1);
    // Eight bytes of UTF-8 become four wide characters, and the second event of the same frame is
    // appended after them, giving five.
    Step(form, {CEnv::Text("\xD0\x9F\xD0\xB5\xD1\x82\xD1\x8F"), CEnv::Text("!")}); // UTF-8 to wide
    EXPECT_EQ(edit->GetText(), L"\u041F\u0435\u0442\u044F!");
    // Press and release take separate frames, and the pair removes exactly one character, the
    // exclamation mark.
    Step(form, {CEnv::Key(true, kDikBackspace)});
    Step(form, {CEnv::Key(false, kDikBackspace)});
    EXPECT_EQ(edit->GetText(), L"\u041F\u0435\u0442\u044F");
    // Four characters are already there, so of the eight typed the first four fit. The limit
    // counts wide characters, not UTF-8 bytes.
    Step(form, {CEnv::Text("abcdefgh")}); // MaxChar 8 cuts
    EXPECT_EQ(edit->GetText(), L"\u041F\u0435\u0442\u044Fabcd");
    // This point lies outside the edit box, and a click elsewhere takes the focus away.
    Step(form, {CEnv::Motion(900, 700), CEnv::Button(true, 900, 700), CEnv::Button(false, 900, 700)});
    EXPECT_EQ(edit->GetFocus(), 0);
    // SetText works without focus and filters its input: of five characters the tab and the line
    // feed go, and three remain.
    edit->SetText(L"a\tb\nc");
    EXPECT_EQ(edit->GetText(), L"abc"); // control characters dropped
    edit->Clear();
    // Focus can also be given from code, with no click, and typing then works the same way.
    edit->SetFocus(1);
    Step(form, {CEnv::Text("z")});
    EXPECT_EQ(edit->GetText(), L"z");
}

TEST_F(Forms, SliderAndCheckBox) {
    CGUIForm form(env.core.get());
    ASSERT_EQ(form.Load(L"Data\\Interface\\Test.xml", 9), 0);
    auto* slider = dynamic_cast<CGUISlider*>(form.GetChild(L"SlayderMusik")); // 100..300 x 500..520
    auto* check = dynamic_cast<CGUICheckBox*>(form.GetChild(L"CheckFull"));   // 400..430 x 500..530
    // The value follows the cursor along the width: (250 - 100) / 200 is 0.75. The press alone
    // sets it, before any release.
    Step(form, {CEnv::Motion(250, 510), CEnv::Button(true, 250, 510)});
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.75f);
    // No button event is needed, since the button is still down from the step before.
    Step(form, {CEnv::Motion(150, 510)}); // dragged while held
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.25f);
    // (50 - 100) / 200 would be -0.25, which is clamped to 0. The drag goes on although the cursor
    // has left the slider.
    Step(form, {CEnv::Motion(50, 510)}); // beyond the end
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.0f);
    Step(form, {CEnv::Button(false, 50, 510)});
    // Values set from code are clamped to the same range.
    slider->SetValue(3.0f);
    EXPECT_FLOAT_EQ(slider->GetValue(), 1.0f);

    EXPECT_EQ(check->GetCheck(), 0);
    // A click flips the state and also runs the check box's command; the second click flips it
    // back.
    ClickAt(form, 415, 515);
    EXPECT_EQ(check->GetCheck(), 1);
    EXPECT_EQ(runs.back(), L"OptionsCheckFullClickDisable");
    ClickAt(form, 415, 515);
    EXPECT_EQ(check->GetCheck(), 0);
}

TEST_F(Forms, AnchorScaleAndPositionMoveHitAreas) {
    CGUIForm form(env.core.get());
    ASSERT_EQ(form.Load(L"Data\\Interface\\Test.xml", 9), 0);
    CGUIBaseObject* ok = form.GetChild(L"BOk"); // centre (200, 125), 200 x 50
    // Makes the button's centre the form's reference point, so that the scale and move below can
    // be worked out from it. Setting it must not shift anything by itself.
    form.KorectOpornPoint2D({200, 125, 0}, 1, 1);
    Step(form, {CEnv::Motion(200, 125)});
    EXPECT_EQ(ok->GetEvent() & GUI_EVENT_HOVER, GUI_EVENT_HOVER); // nothing moved
    form.SetScale({2, 1, 2});                                     // about the reference point
    // Doubled about (200, 125), the button spans 0 to 400 by 75 to 175. Both test points, x 380
    // and y 170, lie outside its original size of 100 to 300 by 100 to 150.
    Step(form, {CEnv::Motion(380, 125)});
    EXPECT_EQ(ok->GetEvent() & GUI_EVENT_HOVER, GUI_EVENT_HOVER);
    Step(form, {CEnv::Motion(200, 170)});
    EXPECT_EQ(ok->GetEvent() & GUI_EVENT_HOVER, GUI_EVENT_HOVER);
    // The scale is undone first, so that the move is tested on the original size: the button then
    // covers 412 to 612 by 359 to 409.
    form.SetScale({1, 1, 1});
    form.SetPosition2D({512, 384, 0}, 1); // the reference point goes to the centre
    Step(form, {CEnv::Motion(512, 384)});
    EXPECT_EQ(ok->GetEvent() & GUI_EVENT_HOVER, GUI_EVENT_HOVER);
    Step(form, {CEnv::Motion(200, 125)});
    EXPECT_EQ(ok->GetEvent(), 0u);
    EXPECT_EQ(form.GetPosition2D(), Vec3f(512, 384, 0));

    // The mini-game buttons' sequence: moved up, anchored, world matrix reset.
    CGUIForm mg(env.core.get());
    ASSERT_EQ(mg.Load(L"Data\\Interface\\Test.xml", 3), 0);
    // The shift is along y, the height axis, so the button is still hit at its old screen place
    // (200, 125).
    mg.AddPosition3D({0, 300, 0});
    mg.KorectOpornPoint2D({512, 384, 0}, 1, 0);
    // Resetting the world matrix must leave the form's own position alone, and the height of 300
    // checked next shows it.
    mg.SetWorldMatrix3D(Mat4f::Identity());
    EXPECT_EQ(mg.GetPosition3D().y, 300.0f);
    ClickAt(mg, 200, 125);
    EXPECT_EQ(mg.GetChild(L"BOk")->GetEvent() & GUI_EVENT_CLICK, GUI_EVENT_CLICK);
}

TEST_F(Forms, CommandThatReleasesTheFormEndsDispatch) {
    CGUIForm form(env.core.get());
    ASSERT_EQ(form.Load(L"Data\\Interface\\Test.xml", 9), 0);
    // Takes the place of the handler registered in SetUp. The form is released from inside its own
    // Update, which must not touch the children again once the command returns.
    env.core->GetScript()->AddCommand(L"TestBCOk", [&form] { form.Release(0); });
    ClickAt(form, 200, 125);
    EXPECT_EQ(form.GetChildCount(), 0);
    ClickAt(form, 200, 125); // nothing left to click
}

TEST_F(Forms, MessageBoxButtonsCloseIt) {
    CGUIForm form(env.core.get());
    ASSERT_EQ(form.Load(L"Data\\Interface\\Test.xml", 9), 0);
    auto* box = dynamic_cast<CGUIMessageBox*>(form.GetChild(L"Box"));
    ASSERT_NE(box, nullptr);
    // The box inherits the text group and model file from the form that contains it, and it stays
    // hidden after loading until VisibleBox is called.
    EXPECT_EQ(box->GetDefaultKeyText(), L"k_menu");
    EXPECT_EQ(box->GetDefaultFileModel(), L"Data\\Test\\Gui.kvrm");
    EXPECT_EQ(box->GetVisible(), 0);
    box->Clear();
    box->SetTitle(L"Hint", 0, L"", 300, 1);
    box->SetText(L"one two\nthree", 1, L"", 400, 1);
    // A line feed in the text starts a new line.
    EXPECT_EQ(box->GetTextLines(), (std::vector<std::wstring>{L"one two", L"three"}));
    box->SetButtonProperty(L"OK", L"", L"Close");
    box->SetCheckProperty(1, L"Do not show");
    box->VisibleBox(1, 4);
    ASSERT_EQ(box->GetVisible(), 1);
    EXPECT_EQ(box->GetChild(L"BCancel")->GetVisible(), 0);

    kvrcore::SFRect r;
    box->GetRenderRect(r);
    EXPECT_NEAR((r.left + r.right) / 2, 512.0f, 1e-3f); // centred on its placing point
    EXPECT_NEAR((r.top + r.bottom) / 2, 384.0f, 1e-3f);
    box->VisibleBox(0, 0); // its top-left corner at the point
    box->GetRenderRect(r);
    EXPECT_NEAR(r.left, 512.0f, 1e-3f);
    EXPECT_NEAR(r.top, 384.0f, 1e-3f);

    // Click the check box, then the ok button where they are laid out.
    auto centreOf = [](CGUIBaseObject* c) {
        // Reads the translation of the child's matrix and turns it back into design coordinates.
        // It must be called after the last VisibleBox, since placing the box moves its children.
        const Mat4f& m = c->GetTempMatrix3D();
        return std::make_pair(static_cast<int>(m.m[12] + 512.0f), static_cast<int>(384.0f - m.m[14]));
    };
    auto [cx, cy] = centreOf(box->GetChild(L"Check"));
    env.Frame({CEnv::Motion(cx, cy), CEnv::Button(true, cx, cy), CEnv::Button(false, cx, cy)});
    env.cursor->UpdatePosition();
    // UpdateBox is called directly here because its return value is under test. Ticking the check
    // box is no reason to close, so the result is 0 and the box stays open.
    EXPECT_EQ(box->UpdateBox(0.016f, env.cursor.get()), 0u);
    EXPECT_EQ(box->GetCheck(), 1);
    // This BOk is the box's own child, not the form's button of the same name.
    auto [bx, by] = centreOf(box->GetChild(L"BOk"));
    env.Frame({CEnv::Motion(bx, by), CEnv::Button(true, bx, by), CEnv::Button(false, bx, by)});
    env.cursor->UpdatePosition();
    EXPECT_EQ(box->UpdateBox(0.016f, env.cursor.get()),
              MB_RESULT_CLOSED | MB_RESULT_BY_BUTTON | MB_RESULT_OK);
    EXPECT_EQ(box->GetVisible(), 0);
    // The result is reported once: with the same input frame still in place, the closed box
    // returns 0.
    EXPECT_EQ(box->UpdateBox(0.016f, env.cursor.get()), 0u);

    box->VisibleBox(1, 4);
    box->CloseBox();
    // Closing from code is reported by the next UpdateBox, without the button bits, so a caller
    // can tell the two ways of closing apart.
    EXPECT_EQ(box->UpdateBox(0.016f, env.cursor.get()), static_cast<unsigned>(MB_RESULT_CLOSED));
}

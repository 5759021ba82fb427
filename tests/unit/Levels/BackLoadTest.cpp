// Scene loading: companion names, the logic file and its Info section, the game-load and enter stages, the
// form and the developer commands.
#include <tinyxml.h>

#include "KVRCore/Text.h"
#include "KVRGame/GManagerAmbientSound.h"
#include "KVRGame/GManagerSound.h"
#include "KVRGame/GUIForm.h"
#include "KVRGame/StaticObject3D.h"
#include "KVRGame/TriangleObject3D.h"
#include "Xml/XmlUtil.h"
#include "unit/Levels/BackTestUtil.h"

using namespace backtest;
using logictest::Messages;

namespace {

// The suffix goes in front of the last dot, so "y.z.xml" with "_anim" becomes "y.z_anim.xml": the
// earlier dot stays in the stem, and folder and extension are untouched. A name with no dot takes
// the suffix at its end.
TEST(BackCompanions, KeepTheLogicFilesFolderAndExtension) {
    struct SCase {
        const wchar_t* logic;
        const wchar_t* suffix;
        const wchar_t* expected;
    } cases[] = {
        {L"Data\\Level\\Back_30.xml", L"_anim", L"Data\\Level\\Back_30_anim.xml"},
        {L"Data\\Level\\Back_30.xml", L"_form", L"Data\\Level\\Back_30_form.xml"},
        {L"Data\\Regions\\R.dat", L"_path", L"Data\\Regions\\R_path.dat"},
        {L"C:\\x\\y.z.xml", L"_anim", L"C:\\x\\y.z_anim.xml"},
        {L"plain", L"_form", L"plain_form"},
    };
    for (const SCase& c : cases) EXPECT_EQ(CBaseBack::CompanionName(c.logic, c.suffix), c.expected) << c.logic;
}

class BackLoad : public CBackTest {};

// The expected indices depend on which elements are skipped. M_a takes 0, the two nameless
// elements take nothing, the lower-case element with M_b takes 1, T_x takes 2, the two M_dup
// elements take 3 and 4, and M_missing takes 5, which makes six. Tag and attribute names are
// accepted in lower case too, but the model names inside them are not folded.
TEST_F(BackLoad, LogicFileBuildsEntriesMapsAndObjects) {
    Models(L"L1", {L"M_a", L"M_b", L"M_dup"}, {L"T_a", L"T_x"});
    Logic(L"L1",
          R"(<Object NameModel="M_a" TriangleModel="T_a"/>
             <Object NameModel="" TriangleModel=""/>
             <Object/>
             <object namemodel="M_b"/>
             <Object TriangleModel="T_x"/>
             <Object NameModel="M_dup"/>
             <Object NameModel="M_dup" TriangleModel="T_missing"/>
             <Object NameModel="M_missing"/>)");
    kvrcore::CDebugCapture log;
    CRecBack back(env.core.get());
    ASSERT_TRUE(LoadScene(back, L"L1"));
    ASSERT_EQ(back.entries.size(), 6u) << "objects with neither name take no index";
    EXPECT_EQ(back.GetObjectIndex(L"M_b"), 1);
    EXPECT_EQ(back.GetTriangleIndex(L"T_x"), 2);
    EXPECT_EQ(back.GetObjectIndex(L"M_dup"), 3) << "the first index is kept";
    EXPECT_EQ(back.GetObjectIndex(L"m_b"), -1) << "names compare exactly";
    // T_x is a trigger name only, so the lookup by model answers -1, while FindEntry also searches
    // the triggers and returns 2.
    EXPECT_EQ(back.GetObjectIndex(L"T_x"), -1);
    EXPECT_EQ(back.FindEntry(L"T_x"), 2);
    EXPECT_NE(dynamic_cast<kvrgame::CStaticObject3D*>(back.entries[0].object), nullptr);
    EXPECT_EQ(back.entries[0].render2D, 1);
    EXPECT_NE(back.entries[0].triangle, nullptr);
    EXPECT_EQ(back.entries[2].object, nullptr);
    EXPECT_NE(back.entries[2].triangle, nullptr);
    // A trigger missing from the scene's models costs entry 4 only its triangle pointer. The entry
    // still takes its index, so the ones after it do not shift.
    EXPECT_EQ(back.entries[4].triangle, nullptr);
    EXPECT_EQ(back.entries[5].object, nullptr) << "a model missing from the file";
    EXPECT_EQ(back.entries[5].render2D, 0);
    const auto errors = Messages(log);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), L"Invalid name model."), 1);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), L"Invalid triangle model name."), 1);
    EXPECT_EQ(back.logicLoaded, 1);
    EXPECT_EQ(back.GetXmlFileName(), L"Data\\Level\\L1.xml");
    EXPECT_NE(back.ambientManager, nullptr);
    EXPECT_NE(back.musicManager, nullptr);
    EXPECT_NE(back.effectsManager, nullptr);
}

// Each case must leave two errors: a specific one and the general "Load object for back". A file
// that is absent and one that does not parse share the same specific message.
TEST_F(BackLoad, BadLogicFilesFailWithTheirMessages) {
    // One character more than the 259 the attribute may hold, so this is the shortest name that is
    // refused.
    const std::string longName(260, 'a');
    struct SCase {
        const char* name;
        std::string text; // empty: no file
        std::wstring message;
    } cases[] = {
        {"missing", "", L"No find xml file Data\\Level\\Bad.xml."},
        {"not xml", "<Level FileRender=", L"No find xml file Data\\Level\\Bad.xml."},
        {"no Level", "<Scene/>", L"No find teg <Level> file xml Data\\Level\\Bad.xml"},
        {"no FileRender", "<Level FileTriangle=\"t\"/>", L"No find attribute FileRender"},
        {"no FileTriangle", "<Level FileRender=\"r\"/>", L"No find attribute FileTriangle"},
        {"long FileRender", "<Level FileRender=\"" + longName + "\" FileTriangle=\"t\"/>",
         L"Attribute FileRender is longer than 259 characters."},
    };
    for (const SCase& c : cases) {
        logictest::CMemoryFiles own;
        if (!c.text.empty()) own.Add(L"Data\\Level\\Bad.xml", c.text);
        kvrcore::CDebugCapture log;
        CBaseBack back(env.core.get());
        EXPECT_FALSE(back.LoadBack(L"Data\\Level\\Bad.xml")) << c.name;
        EXPECT_TRUE(log.Has(c.message, kvrcore::EDebugMark::Error)) << c.name;
        EXPECT_TRUE(log.Has(L"Load object for back", kvrcore::EDebugMark::Error)) << c.name;
        EXPECT_EQ(back.logicLoaded, 1) << "set before the load can fail: " << c.name;
        // A successful load creates the sound managers; after these failures the ambient one is
        // still null, so callers cannot count on it unless LoadBack returned true.
        EXPECT_EQ(back.ambientManager, nullptr) << c.name;
    }
}

// A scene without objects is a valid load, not an error. Key would point at index 0, which does
// not exist here, and the section is skipped before that index could matter.
TEST_F(BackLoad, WithoutRenderObjectTheSceneHasNoObjects) {
    files.Add(L"Data\\Level\\E.xml", R"(<Level FileRender="r" FileTriangle="t"><Info><find>
        <Object Name="Key" ind="0"/></find></Info></Level>)");
    CBaseBack back(env.core.get());
    EXPECT_TRUE(back.LoadBack(L"Data\\Level\\E.xml"));
    EXPECT_TRUE(back.entries.empty());
    EXPECT_TRUE(back.simpleObjects.empty()) << "the Info section is not read without objects";
}

// With three entries the valid indices are 0 to 2. A bad ind drops the object or piece, because
// there is nothing to point at, whereas a bad ind_sel only loses the selection model.
TEST_F(BackLoad, InfoSectionBuildsTheObjectTables) {
    Models(L"I1", {L"A", L"B", L"C"}, {});
    Logic(L"I1", R"(<Object NameModel="A"/><Object NameModel="B"/><Object NameModel="C"/>)",
          R"(<find>
               <Object Name="Key" ind="0"/>
               <Object Name="Coins" ind="1" ind_sel="2"/>
               <Object Name="Far" ind="7"/>
               <Object Name="BadSel" ind="1" ind_sel="9"/>
               <Object ind="0"/>
               <Object Name="" ind="0"/>
               <Object Name="Vaza"><Kusok num="1" ind="0"/><Kusok num="2" ind="1" ind_sel="2"/>
                 <Kusok ind="2"/><Kusok num="4"/><Kusok num="5" ind="-1"/></Object>
               <Object Name="NoPieces"><Kusok ind="1"/></Object>
             </find>
             <hog><Object Name="Vase"><Kusok num="1" ind="2"/></Object></hog>)");
    kvrcore::CDebugCapture log;
    CBaseBack back(env.core.get());
    ASSERT_TRUE(LoadScene(back, L"I1"));
    const auto& find = back.simpleObjects.at(L"find");
    // Key, Coins and BadSel remain. Far is dropped for index 7, the two nameless objects are
    // dropped as well, and objects with Kusok children go to the other table.
    ASSERT_EQ(find.size(), 3u);
    EXPECT_EQ(find[0].name, L"Key");
    EXPECT_EQ(find[0].ind_sel, -1);
    EXPECT_EQ(find[1].ind_sel, 2);
    EXPECT_EQ(find[2].name, L"BadSel");
    EXPECT_EQ(find[2].ind_sel, -1) << "a selection index outside the entries becomes -1";
    const auto& complex = back.complexObjects.at(L"find");
    // Vaza keeps pieces 1 and 2 of its five; the others lack num, lack ind or have ind -1.
    // NoPieces loses its single piece and is left out of the table altogether.
    ASSERT_EQ(complex.size(), 1u);
    ASSERT_EQ(complex[0].pieces.size(), 2u);
    EXPECT_EQ(complex[0].pieces[1].num, 2);
    EXPECT_EQ(complex[0].pieces[1].ind_sel, 2);
    EXPECT_TRUE(complex[0].taskPieces.empty());
    EXPECT_EQ(back.complexObjects.at(L"hog").size(), 1u);
    const std::vector<std::wstring> expected = {
        L"Invalid ind prefix = find object = Far index = 7",
        L"Invalid ind_sel prefix = find object = BadSel index = 9",
        L"Empty name object. teg = find",
        L"No find attr <num> prefix = find object = Vaza",
        L"No find attr <ind> prefix = find object = Vaza",
        L"Invalid ind prefix = find object = Vaza index = -1",
        L"No find attr <num> prefix = find object = NoPieces",
    };
    // The whole list is compared, so the order and number of messages are fixed too: one extra
    // message fails the test. The two nameless objects together yield a single "Empty name object"
    // line.
    EXPECT_EQ(Messages(log), expected);
}

// Loading must not append to what an earlier load left behind, even when Release clears nothing:
// the counts stay at 2 and 1 instead of growing to 4 and 2.
TEST_F(BackLoad, LoadBackTwiceKeepsTheEntriesOfAnOverridingScene) {
    struct CKeepingBack : CBaseBack {
        using CBaseBack::CBaseBack;
        long Release(int) override { return 0; } // a subclass that keeps everything on Release
    };
    Models(L"R1", {L"A", L"B"}, {L"T"});
    Logic(L"R1", R"(<Object NameModel="A" TriangleModel="T"/><Object NameModel="B"/>)",
          R"(<find><Object Name="Key" ind="0"/></find>)");
    CKeepingBack back(env.core.get());
    ASSERT_TRUE(LoadScene(back, L"R1"));
    ASSERT_TRUE(LoadScene(back, L"R1"));
    EXPECT_EQ(back.entries.size(), 2u);
    EXPECT_EQ(back.simpleObjects.at(L"find").size(), 1u);
}

TEST_F(BackLoad, LoadReadsCompanionsOnceAndReloadsEveryTime) {
    Models(L"C1", {L"A", L"Vane"}, {L"T"});
    Logic(L"C1", R"(<Object NameModel="A" TriangleModel="T"/><Object NameModel="Vane"/>)");
    files.Add(L"Data\\Level\\C1_anim.xml", R"(<Objects><Object Type="ROTATE" NameObj="Vane">
        <Properties Speed="2"/></Object></Objects>)");
    files.Add(L"Data\\Level\\C1_form.xml", R"(<Form Name="F"><GUI><Model Name="Vane" Model="Vane"/></GUI></Form>)");
    CRecBack back(env.core.get());
    ASSERT_TRUE(LoadScene(back, L"C1"));
    // The entry owns its object, so the loaded one is deleted before the recorder takes its place,
    // and the test never deletes the recorder itself.
    auto* rec = new CRecObject(env.core.get(), L"A");
    delete back.entries[0].object;
    back.entries[0].object = rec;
    EXPECT_EQ(back.UnLoad(3), 1) << "harmless before any Load";
    EXPECT_EQ(back.Load(1), 1);
    EXPECT_EQ(back.UnLoad(3), 1);
    EXPECT_EQ(back.Load(1), 1);
    // Both Load calls reach the object, and so do both UnLoad calls, including the one made before
    // any Load. The companion files are different: their counters below stay at 1.
    EXPECT_EQ(rec->loads, 2);
    EXPECT_EQ(rec->unloads, 2);
    EXPECT_EQ(back.animLoads, 1);
    EXPECT_EQ(back.formLoads, 1);
    EXPECT_EQ(back.companionsLoaded, 1);
    // The form child replaced the vane's empty entry and turns at the rotation speed.
    SBackRenderObject& vane = back.Entry(L"Vane");
    EXPECT_EQ(vane.formBound, 1);
    EXPECT_EQ(vane.cameraFollow, 0);
    // The value comes from Speed="2" in the _anim file, so the rotation has to survive the swap of
    // the entry's object for the form's child.
    EXPECT_EQ(vane.rotationSpeed, 2.0f);
    ASSERT_NE(vane.object, nullptr);
    // The entry holds the very pointer that the form lists as its first child, not a copy, so
    // replacing the form means replacing this pointer as well.
    EXPECT_EQ(back.form->IterateChild(nullptr), vane.object);
}

// Prepares one scene whose form exercises the different ways of matching: c1 by model name, c3 by
// trigger name, c2 by a name that differs from an entry only in case, and Listed only as a
// button's hover model.
class BackForm : public CBackTest {
protected:
    void SetUp() override {
        CBackTest::SetUp();
        // Both spellings, bound_case and Bound_case, exist as models, so the missing binding in
        // the tests can come only from the comparison with the entry names, not from a model that
        // failed to load.
        Models(L"F1", {L"Bound", L"Listed", L"bound_case", L"Bound_case", L"Plain", L"T_trig", L"Btn"}, {L"T_bound", L"T_trig"});
        Logic(L"F1", R"(<Object NameModel="Bound" TriangleModel="T_bound"/><Object NameModel="Listed"/>
                        <Object NameModel="Plain"/><Object TriangleModel="T_trig"/><Object NameModel="Bound_case"/>)");
        files.Add(L"Data\\Level\\F1_form.xml", R"(<Form Name="F"><GUI>
            <Model Name="c1" Model="Bound"/>
            <Model Name="c2" Model="bound_case"/>
            <Model Name="c3" Model="T_trig"/>
            <Button Name="b" Model="Btn" ModelHover="Listed"/>
          </GUI></Form>)");
    }
};

TEST_F(BackForm, BindsChildrenByExactModelThenTriggerName) {
    CRecBack back(env.core.get());
    ASSERT_TRUE(LoadScene(back, L"F1"));
    // Taken before Load so that the later check can tell the original trigger from a replacement.
    kvrgame::CTriangleObject3D* trigger = back.entries[0].triangle;
    ASSERT_EQ(back.Load(1), 1);
    const SBackRenderObject& bound = back.Entry(L"Bound");
    EXPECT_EQ(bound.formBound, 1);
    EXPECT_EQ(bound.staticModel, 0);
    EXPECT_EQ(bound.cameraFollow, 0);
    EXPECT_EQ(bound.triangle, trigger) << "the entry keeps its trigger";
    EXPECT_EQ(dynamic_cast<kvrgame::CGUIBaseObject*>(bound.object)->GetName(), L"c1");
    EXPECT_EQ(back.Entry(L"T_trig").formBound, 1) << "found through the trigger map";
    EXPECT_EQ(back.Entry(L"Plain").formBound, 0);
    EXPECT_EQ(back.Entry(L"Plain").cameraFollow, 1);
    EXPECT_EQ(back.Entry(L"Bound_case").formBound, 0) << "names compare exactly";
    // Named in the form's model list only: keeps its own object, no longer follows the camera.
    const SBackRenderObject& listed = back.Entry(L"Listed");
    EXPECT_EQ(listed.formBound, 0);
    EXPECT_EQ(listed.staticModel, 0);
    EXPECT_EQ(listed.cameraFollow, 0);
    EXPECT_NE(dynamic_cast<kvrgame::CStaticObject3D*>(listed.object), nullptr);
}

// The "form" command reads the form again and points the entries at its new children. It returns 0
// even though it did its work, so the result does not tell whether the command was known.
TEST_F(BackForm, ConsoleFormRebindsAndNothingFollowsTheOldForm) {
    CRecBack back(env.core.get());
    ASSERT_TRUE(LoadScene(back, L"F1"));
    ASSERT_EQ(back.Load(1), 1);
    EXPECT_EQ(back.OnConsoleCommand({L"form"}), 0);
    EXPECT_NE(back.form, nullptr);
    EXPECT_EQ(back.formLoads, 2);
    EXPECT_EQ(back.Entry(L"Bound").formBound, 1);
    EXPECT_EQ(back.form->IterateChild(nullptr), back.Entry(L"Bound").object) << "bound to the new form";
    // Drawing and updating walk the entries, so an entry still pointing into the old form would be
    // used here after that form is gone.
    back.RenderObjects(0);
    back.RenderObjects(1);
    back.UpdateObjects(0.01f);
    // Without the form file the entries stay without objects.
    kvrfile::CFileSystem::Instance().RemoveMemoryFile(L"Data\\Level\\F1_form.xml");
    EXPECT_EQ(back.OnConsoleCommand({L"FORM"}), 0);
    EXPECT_EQ(back.Entry(L"Bound").object, nullptr);
    EXPECT_EQ(back.Entry(L"Bound").formBound, 0);
    // Entries with a null object have to be passed over when drawing.
    back.RenderObjects(0);
}

// A broken form stops Load before the objects are loaded, hence zero loads on the recorder. The
// companions count as read even after the failure, so the second Load skips them and loads the
// object.
TEST_F(BackForm, BrokenFormFailsTheLoadWithBothMessages) {
    files.Add(L"Data\\Level\\F2_form.xml", "<Form");
    Models(L"F2", {L"A"}, {});
    Logic(L"F2", R"(<Object NameModel="A"/>)");
    CRecBack back(env.core.get());
    ASSERT_TRUE(LoadScene(back, L"F2"));
    auto* rec = new CRecObject(env.core.get(), L"A");
    delete back.entries[0].object;
    back.entries[0].object = rec;
    kvrcore::CDebugCapture log;
    EXPECT_EQ(back.Load(1), 0);
    EXPECT_TRUE(log.Has(L"LoadFormObjects. Name back = F2.xml", kvrcore::EDebugMark::Error));
    EXPECT_TRUE(log.Has(L"Load form objects from xml = Data\\Level\\F2_form.xml.", kvrcore::EDebugMark::Error));
    EXPECT_EQ(rec->loads, 0);
    EXPECT_EQ(back.Load(1), 1) << "the companions are not read again";
    EXPECT_EQ(rec->loads, 1);
}

// "hide" flips a global flag, so it is sent twice, which also leaves the flag at 0 for other
// tests. "find" merely records a request. Case does not matter, and no scene needs to be loaded.
TEST_F(BackLoad, ConsoleHideAndFind) {
    CBaseBack back(env.core.get());
    EXPECT_EQ(back.OnConsoleCommand({L"HIDE"}), 1);
    EXPECT_EQ(g_hideFlag, 1);
    EXPECT_EQ(back.OnConsoleCommand({L"hide"}), 1);
    EXPECT_EQ(g_hideFlag, 0);
    EXPECT_EQ(back.OnConsoleCommand({L"Find"}), 1);
    EXPECT_EQ(back.findAllRequest, 1);
    EXPECT_EQ(back.OnConsoleCommand({L"win"}), 0);
}

} // namespace

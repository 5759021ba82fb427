// The main menu's background scene: reading the logic file and its companions, the effect factory with the
// menu's exclusions, picking, fades and path groups.
#include "Interface/InterfaceBack.h"
#include "KVRCore/ModelWriter.h"
#include "KVRGame/ParticleSystem.h"
#include "MenusEnv.h"
#include "Objects/MaxAnim.h"
#include "Objects/ROMoveSpline.h"

namespace menutest {
namespace {

using Mat4f = kvrmath::Mat4<float>;

// All squares are 20 wide and centred on the origin, so each triangle model lies under the point
// 0, 0 and only the height y tells them apart when picking.
kvrcore::SModelData Quad(const std::wstring& name, float y = 0.0f, bool points = false) {
    kvrcore::SModelData m;
    m.name = name;
    kvrcore::SModelPart part = kvrcore::MakeQuadPart(-10, -10, 10, 10, y, 0xFFFFFFFF);
    part.points = points;
    m.parts.push_back(part);
    return m;
}

// Records which entry the picking chose.
class CPickingBack : public CInterfaceBack {
public:
    // The index is stored before the base class handles it, so the override observes the choice
    // and leaves the behaviour as it is.
    int HitTestObject(int index, int click, kvrgame::CMouseCursor* cursor) override {
        picked = index;
        return CInterfaceBack::HitTestObject(index, click, cursor);
    }
    // The start value differs from -1, which stands for no hit, so a pick that never ran cannot
    // pass for one that found nothing.
    int picked = -2;
};

// The scene is one logic file with its companions, named after it: Back.xml is read together with
// Back_anim.xml and, in the path test, Back_path.xml.
class InterfaceBack : public CMenusTest {
protected:
    void SetUp() override {
        CMenusTest::SetUp();
        ASSERT_GE(core->GetRender()->GetRenderSetingsManager()->LoadSetingsFromXml(
                      (std::wstring(L"" KVR_TEST_DATA_DIR) + L"/Render/BaseSetings.xml").c_str(), 1),
                  0);
        // S_rot, S_part, S_video and S_noprops have no model here, so an object under one of those
        // names can only come from the effect file.
        AddModelFile(L"Back.KVRM", {Quad(L"S_a"), Quad(L"S_b"), Quad(L"S_dup"), Quad(L"O_spider01"),
                                    Quad(L"O_spider02"), Quad(L"A_anim")});
        // T_high and T_same lie at the same height 5 to produce a tie, while T_low at 1 gives a
        // different depth.
        AddModelFile(L"Back.KVRT", {Quad(L"T_low", 1.0f), Quad(L"T_high", 5.0f), Quad(L"T_same", 5.0f)});
        AddModelFile(L"Back.KVRP", {Quad(L"O_spider", 0.0f, true)});
        // Ten of the eleven elements have names, so S_b has index 1 and the second S_a index 2.
        // That second S_a tests the repeated name and carries T_same for the tie.
        AddForm(L"Data\\Interface\\Back.xml", R"(<Level FileRender="Back.KVRM" FileTriangle="Back.KVRT">
            <RenderObject>
                <Object NameModel="S_a" TriangleModel="T_low"/>
                <Object/>
                <Object NameModel="S_b" TriangleModel="T_high"/>
                <Object NameModel="S_a" TriangleModel="T_same"/>
                <Object NameModel="O_spider01"/><Object NameModel="O_spider02"/>
                <Object NameModel="A_anim"/><Object NameModel="S_rot"/><Object NameModel="S_part"/>
                <Object NameModel="S_video"/><Object NameModel="S_noprops"/>
            </RenderObject></Level>)");
        // Model O_spider with CountKadr 2 stands for the frame models O_spider01 and O_spider02,
        // which are also entries of the scene. Nobody has no entry, so its effect cannot be placed
        // and must be reported.
        AddForm(L"Data\\Interface\\Back_anim.xml", R"(<Objects>
            <Object Type="move_spline" NameObj="S_b"><Properties>
                <Model Model="O_spider" CountKadr="2" FileModel="Back.KVRM" FileSpline="Back.KVRP"/>
                <Move Loop="1"/></Properties></Object>
            <Object Type="ROTATE" NameObj="S_rot"><Properties Speed="2.5"/></Object>
            <Object Type="RPARTICLE" NameObj="S_part"><Properties/></Object>
            <Object Type="VIDEO_OBJ" NameObj="S_video"><Properties/></Object>
            <Object Type="MORFING" NameObj="S_video"><Properties/></Object>
            <Object Type="MAX_ANIM" NameObj="S_noprops"/>
            <Object Type="MAX_ANIM" NameObj="Nobody"><Properties/></Object>
            </Objects>)");
    }
};

TEST_F(InterfaceBack, ReadsEntriesAndKeepsTheFirstIndexOfAName) {
    CInterfaceBack back;
    EXPECT_EQ(back.GetSceneMatrix(), Mat4f::Identity());
    // The capture is created before LoadBack because the messages checked below are written during
    // loading.
    kvrcore::CDebugCapture log;
    ASSERT_EQ(back.LoadBack(L"Data\\Interface\\Back.xml"), 1);
    ASSERT_EQ(back.GetEntries().size(), 10u) << "the element without names takes no index";
    // S_a occurs at 0 and at 2, and a lookup by name must give the first. The later entry is still
    // reachable by its triangle, T_same.
    EXPECT_EQ(back.GetObjectIndex(L"S_a"), 0);
    EXPECT_EQ(back.GetTriangleIndex(L"T_same"), 2);
    EXPECT_EQ(back.GetObjectIndex(L"s_a"), -1) << "names are exact";
    EXPECT_TRUE(log.Has(L"No find object Nobody."));
    // The factory: the mover takes its entry and the entries of its frame models lose their own models.
    EXPECT_NE(dynamic_cast<CROMoveSpline*>(back.GetObjectByName(L"S_b")), nullptr);
    EXPECT_EQ(back.GetObjectByName(L"O_spider01"), nullptr);
    EXPECT_EQ(back.GetObjectByName(L"O_spider02"), nullptr);
    // The speed is stored in the entry itself, which works although S_rot has no model to turn.
    EXPECT_FLOAT_EQ(back.GetEntries()[static_cast<size_t>(back.GetObjectIndex(L"S_rot"))].rotationSpeed, 2.5f);
    // "RPARTICLE" is the particle row: the engine's particle system, or that row's failure text.
    EXPECT_TRUE(dynamic_cast<kvrgame::CParticleSystem*>(back.GetObjectByName(L"S_part")) ||
                log.Has(L"Load object particle name = S_part"));
    EXPECT_EQ(back.GetObjectByName(L"S_video"), nullptr) << "types the menu does not know create nothing";
    EXPECT_EQ(back.GetObjectByName(L"S_noprops"), nullptr) << "no Properties and no model of that name";
    // A_anim is not named in the effect file, so it keeps the plain static object made from its
    // model.
    EXPECT_NE(dynamic_cast<kvrgame::CStaticObject3D*>(back.GetObjectByName(L"A_anim")), nullptr);
}

TEST_F(InterfaceBack, BadLogicFilesAreRefusedWithTheirMessages) {
    struct SCase {
        const char* xml;
        const wchar_t* message;
    } cases[] = {
        {nullptr, L"No find xml file Data\\Interface\\Bad.xml."},
        {"<Other/>", L"No find teg <Level> file xml Data\\Interface\\Bad.xml"},
        {"<Level FileTriangle=\"x\"/>", L"No find attribute FileRender"},
        {"<Level FileRender=\"x\"/>", L"No find attribute FileTriangle"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(kvrcore::WideToUtf8(c.message));
        // The cases share one file name, so the file of the previous case is removed first.
        // Otherwise the row with a null xml could find an old file and miss its message.
        kvrfile::CFileSystem::Instance().RemoveMemoryFile(L"Data\\Interface\\Bad.xml");
        if (c.xml) AddForm(L"Data\\Interface\\Bad.xml", c.xml);
        CInterfaceBack back;
        kvrcore::CDebugCapture log;
        EXPECT_EQ(back.LoadBack(L"Data\\Interface\\Bad.xml"), 0);
        EXPECT_TRUE(log.Has(c.message));
        // Besides its own message each refusal also logs this general one, so both are checked for
        // every row.
        EXPECT_TRUE(log.Has(L"Load object for back"));
    }
    // Both attributes are present here, so the refusal can only be about the name of 300
    // characters.
    const std::string longName(300, 'a');
    AddForm(L"Data\\Interface\\Bad.xml", "<Level FileRender=\"" + longName + "\" FileTriangle=\"x\"/>");
    CInterfaceBack back;
    EXPECT_EQ(back.LoadBack(L"Data\\Interface\\Bad.xml"), 0);
    // Without RenderObject the scene is empty and its companions are not read.
    AddForm(L"Data\\Interface\\Empty.xml", "<Level FileRender=\"Back.KVRM\" FileTriangle=\"Back.KVRT\"/>");
    // The effect names an object that does not exist. Had the companion been read, "No find object
    // Q." would be in the log, so its absence shows that it was skipped.
    AddForm(L"Data\\Interface\\Empty_anim.xml", "<Objects><Object Type=\"ROTATE\" NameObj=\"Q\"><Properties/>"
                                               "</Object></Objects>");
    kvrcore::CDebugCapture log;
    // The same scene object failed to load just before, so this also shows that a failed load does
    // not prevent a later good one.
    EXPECT_EQ(back.LoadBack(L"Data\\Interface\\Empty.xml"), 1);
    EXPECT_TRUE(back.GetEntries().empty());
    EXPECT_FALSE(log.Has(L"No find object Q."));
}

TEST_F(InterfaceBack, PickingTakesTheDeepestHitAndTiesKeepTheEarlierEntry) {
    CPickingBack back;
    ASSERT_EQ(back.LoadBack(L"Data\\Interface\\Back.xml"), 1);
    back.Start();
    back.SetObjectEnabled(L"S_b", 0); // disabled entries are still picked
    back.Update(0.01f, nullptr);
    const int high = back.GetTriangleIndex(L"T_high");
    float depthHigh = 0, depthLow = 0;
    // The depths are measured with the pick function itself, so the test does not assume which
    // height counts as deeper. If T_high wins, T_same ties with it at index 2 and the earlier
    // index 1 must be chosen.
    ASSERT_TRUE(back.GetEntries()[static_cast<size_t>(high)].triangle->PickOrthoPointY({0, 0, 0}, depthHigh));
    ASSERT_TRUE(back.GetEntries()[0].triangle->PickOrthoPointY({0, 0, 0}, depthLow));
    ASSERT_NE(depthHigh, depthLow);
    EXPECT_EQ(back.picked, depthHigh > depthLow ? high : 0);
    // All three triangles are switched off, since one left on would still be hit. The pick must
    // then report -1, which also replaces the index stored by the update before.
    back.SetTriangleEnabled(L"T_high", 0);
    back.SetTriangleEnabled(L"T_same", 0);
    back.SetTriangleEnabled(L"T_low", 0);
    back.Update(0.01f, nullptr);
    EXPECT_EQ(back.picked, -1);
}

TEST_F(InterfaceBack, FadesByTheirSpecs) {
    CInterfaceBack back;
    ASSERT_EQ(back.LoadBack(L"Data\\Interface\\Back.xml"), 1);
    back.Start();
    kvrgame::CBaseGeometryObject* a = back.GetObjectByName(L"A_anim");
    // The plus row for alpha1 starts from 0 although alpha was set to 1: five updates of 1 s give
    // 0.5. For alpha1- one step of 0.35 s gives 0.5, and the second ends the fade, disabling the
    // object with its alpha back at 1. A finished alpha2- leaves alpha at 0.
    struct SCase {
        const wchar_t* spec;
        float dt;
        int steps;
        float alpha;
        bool enabled;
    } cases[] = {
        {L"alpha1+", 1.0f, 5, 0.5f, true}, {L"alpha1+", 1.0f, 11, 1.0f, true},
        {L"alpha2+", 0.1f, 2, 1.0f, true}, // from the current alpha 0.6 (set below)
        {L"alpha1-", 0.35f, 1, 0.5f, true}, {L"alpha1-", 0.35f, 2, 1.0f, false},
        {L"alpha2-", 0.2f, 1, 0.6f, true},  {L"alpha2-", 0.5f, 3, 0.0f, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << kvrcore::WideToUtf8(c.spec) << " x" << c.steps);
        // An earlier row may have ended with the object disabled, so each row enables it again
        // before its fade starts.
        back.SetObjectEnabled(L"A_anim", 1);
        // The spec is compared as a std::wstring because comparing two wchar_t pointers would
        // compare addresses and not the text.
        a->SetAlpha(c.spec == std::wstring(L"alpha2+") ? 0.6f : 1.0f);
        back.AnimateAlphaByName(L"A_anim", c.spec);
        // The fades are stepped directly rather than through Update, so nothing else in the scene
        // can change the alpha.
        for (int i = 0; i < c.steps; ++i) back.UpdateObjectsAlpha(c.dt);
        EXPECT_NEAR(a->GetAlpha(), c.alpha, 1e-5f);
        EXPECT_EQ(back.IsObjectEnabled(L"A_anim"), c.enabled);
    }
    // Any other spec only removes the running fade.
    back.AnimateAlphaByName(L"A_anim", L"alpha1+");
    back.AnimateAlphaByName(L"A_anim", L"fade");
    EXPECT_TRUE(back.GetFades().empty());
    // Fades survive Release and are dropped by the next update.
    back.AnimateAlphaByName(L"A_anim", L"alpha1+");
    back.Release(0);
    EXPECT_EQ(back.GetFades().size(), 1u);
    // The entry the fade refers to is gone after Release, so this update must drop the fade
    // without touching the object.
    back.UpdateObjectsAlpha(0.1f);
    EXPECT_TRUE(back.GetFades().empty());
}

TEST_F(InterfaceBack, PathGroupsRunWithStartAndEndStates) {
    // The child P1 of a PathObject is matched with the path of that name in the group. Lost names
    // an unknown group and Empty an unknown object, so only G remains. The file must exist before
    // LoadBack reads the companions.
    AddForm(L"Data\\Interface\\Back_path.xml", R"(<Level>
        <Pathes><GroupPath Name="Fly"><Path Name="P1"><Key T="0" X="0"/><Key T="1" X="100"/></Path></GroupPath>
        </Pathes>
        <PathObject Name="G" PathGroup="Fly"><P1 Obj="A_anim" StartVisible="1" EndVisible="0"/></PathObject>
        <PathObject Name="Lost" PathGroup="Nope"><P1 Obj="A_anim"/></PathObject>
        <PathObject Name="Empty" PathGroup="Fly"><P1 Obj="Nobody"/></PathObject>
        </Level>)");
    CInterfaceBack back;
    kvrcore::CDebugCapture log;
    ASSERT_EQ(back.LoadBack(L"Data\\Interface\\Back.xml"), 1);
    EXPECT_TRUE(log.Has(L"LoadPathObjects: No find group path Nope for pathobject Lost"));
    ASSERT_EQ(back.GetPathGroups().size(), 1u);
    back.Start();
    // The object is hidden first so that its being enabled after the start can only come from
    // StartVisible.
    back.SetObjectEnabled(L"A_anim", 0);
    EXPECT_EQ(back.StartPathObject(L"G", L"", 0), 1);
    // Starting a group that already runs succeeds again but must not add a second running copy, as
    // the size of 1 shows.
    EXPECT_EQ(back.StartPathObject(L"G", L"", 0), 1);
    EXPECT_EQ(back.GetRunningGroups().size(), 1u);
    EXPECT_TRUE(back.IsObjectEnabled(L"A_anim"));
    back.Update(0.5f, nullptr);
    // Half a second lies midway between the keys at T 0 and T 1, so x is halfway from 0 to 100.
    EXPECT_NEAR(back.GetObjectByName(L"A_anim")->GetPosition3D().x, 50.0f, 1e-3f);
    // The time is now 1.1, beyond the last key at 1, so the group ends by itself and EndVisible
    // disables the object.
    back.Update(0.6f, nullptr);
    EXPECT_TRUE(back.GetRunningGroups().empty());
    EXPECT_FALSE(back.IsObjectEnabled(L"A_anim"));
    // The group has already finished, so there is nothing to stop and the call returns 0.
    EXPECT_EQ(back.StopPathObjects(L"G", 0), 0);
    EXPECT_EQ(back.StartPathObject(L"Nope", L"", 0), 0);
    EXPECT_TRUE(log.Has(L"StartPathObject: No find path object Nope"));
}

} // namespace
} // namespace menutest

// Saved object state: where the records live, how they are keyed, the reset before a start and the rules
// by which a start applies each saved field.
#include "KVRGame/TriangleObject3D.h"
#include "unit/Levels/BackTestUtil.h"

using namespace backtest;

namespace {

// Both scenes load the same logic, so a name means the same entry in each: 0 is model A with
// trigger T_a, 1 is model B without a trigger, 2 is trigger T_x without a model. That mix lets the
// tests tell model keys from trigger keys.
class BackSave : public CBackTest {
protected:
    void SetUp() override {
        CBackTest::SetUp();
        Models(L"S1", {L"A", L"B"}, {L"T_a", L"T_x"});
        Logic(L"S1", R"(<Object NameModel="A" TriangleModel="T_a"/><Object NameModel="B"/>
                        <Object TriangleModel="T_x"/>)");
        ASSERT_TRUE(LoadScene(level, L"S1"));
        ASSERT_TRUE(LoadScene(region, L"S1"));
        // After the load a scene goes by S1.xml, the key the tests use for level. The region needs
        // its own name and a parent before it saves, since the two together choose the group its
        // records go to.
        region.SetName(L"Reg_1.xml");
        region.Init(nullptr, &level);
    }
    CRecBack level{env.core.get()};
    CRecBack region{env.core.get()};
};

TEST_F(BackSave, LevelsUseTheirOwnListAndRegionsTheirGroupInTheParent) {
    level.SaveObjectVisible(L"A", 0);
    region.SaveObjectVisible(L"B", 1);
    SBackSaveInfo& save = g_profile.backSaves.at(L"S1.xml");
    ASSERT_EQ(save.own.records.size(), 1u);
    EXPECT_EQ(save.own.records[0].name, L"A");
    ASSERT_EQ(save.regions.at(L"Reg_1.xml").records.size(), 1u);
    EXPECT_EQ(save.regions.at(L"Reg_1.xml").records[0].name, L"B");
    EXPECT_EQ(g_profile.backSaves.count(L"Reg_1.xml"), 0u);
    // The addresses match, so GetSaveRecord hands out the live group inside g_profile, not a copy.
    // Such a pointer goes stale once the profile is replaced or the entry is erased.
    EXPECT_EQ(level.GetSaveRecord(), &save.own);
    EXPECT_EQ(region.GetSaveRecord(), &save.regions.at(L"Reg_1.xml"));
}

TEST_F(BackSave, RecordsAreKeyedByModelThenTriggerName) {
    EXPECT_TRUE(level.SaveObjectVisible(2, 0));
    int32_t v = 5;
    EXPECT_TRUE(level.GetSavedVisible(L"T_x", v));
    EXPECT_EQ(v, 0);
    EXPECT_EQ(g_profile.backSaves.at(L"S1.xml").own.records[0].name, L"T_x");
    level.SaveObjectState(L"T_a", 3);
    uint32_t nibble = 0;
    EXPECT_TRUE(level.GetSavedState(L"A", nibble)) << "created under the model name";
    EXPECT_EQ(nibble, 3u);
    // Getters leave the output untouched when the field is absent; unknown names answer false.
    v = 42;
    // True tells that a record for A exists, not that it holds this field: only its state was
    // saved, so v keeps 42.
    EXPECT_TRUE(level.GetSavedUpdate(L"A", v));
    EXPECT_EQ(v, 42);
    EXPECT_FALSE(level.GetSavedVisible(L"nothing", v));
    // A name that matches no entry creates no record, which leaves the two made above, T_x and A.
    level.SaveObjectVisible(L"nothing", 1);
    EXPECT_EQ(g_profile.backSaves.at(L"S1.xml").own.records.size(), 2u);
}

TEST_F(BackSave, PositionsAndWholeRecords) {
    EXPECT_TRUE(level.SaveObjectPosition(0, Vec3f(1, 2, 3)));
    Vec3f p;
    EXPECT_TRUE(level.GetSavedPosition(L"A", p));
    EXPECT_EQ(p.z, 3.0f);
    level.entries[1].object->SetPosition3D(Vec3f(4, 5, 6));
    level.SaveObjectPosition(L"B");
    EXPECT_TRUE(level.GetSavedPosition(1, p));
    EXPECT_EQ(p.x, 4.0f);
    delete level.entries[2].triangle;
    // Entry 2 began with a trigger and no model, so it now has neither. The pointer is nulled
    // because the save below would otherwise be left with a deleted object.
    level.entries[2].triangle = nullptr;
    EXPECT_TRUE(level.SaveObjectPosition(2));
    EXPECT_TRUE(level.GetSavedPosition(2, p));
    EXPECT_EQ(p.x, 0.0f) << "neither object: the origin";
    level.ClearSavedPosition(L"A");
    EXPECT_FALSE(level.GetSavedPosition(L"A", p));
    level.SaveObjectInt(L"A", 7);
    level.SaveObjectFloat(L"A", 0.5f);
    int32_t i = 0;
    float f = 0;
    EXPECT_TRUE(level.GetSavedInt(L"A", i));
    EXPECT_TRUE(level.GetSavedFloat(L"A", f));
    EXPECT_EQ(i, 7);
    EXPECT_EQ(f, 0.5f);
    SObjectSaveState r;
    r.name = L"B";
    r.SetFlag5(1);
    // False is no failure here: the region had no record for B yet, and the read below finds the
    // one just put.
    EXPECT_FALSE(region.PutSavedRecord(r));
    SObjectSaveState back;
    back.name = L"B";
    EXPECT_TRUE(region.GetSavedRecord(back));
    EXPECT_TRUE(region.HasSavedState());
    // Erasing through the region drops its group alone; the level's own records live in the same
    // S1.xml entry and survive.
    region.EraseSavedState();
    EXPECT_FALSE(region.HasSavedState());
    EXPECT_TRUE(level.HasSavedState());
    level.RemoveSavedObject(L"A");
    EXPECT_FALSE(level.HasSavedObject(L"A"));
}

// Each case saves one field, starts the scene and checks entry 0. The rules differ: some fields
// are plain copies, Flag4 turns 1 into renderKind 2 but ignores 0, and Flag5 has an effect only
// when it is 1.
TEST_F(BackSave, StartAppliesEachSavedFieldByItsRule) {
    struct SCase {
        const char* what;
        void (*save)(CBaseBack&);
        void (*check)(const SBackRenderObject&);
    } cases[] = {
        {"Flag0 copied", [](CBaseBack& b) { b.SaveObjectVisible(L"A", 0); },
         [](const SBackRenderObject& e) { EXPECT_EQ(e.enabled, 0); }},
        {"Flag1 copied", [](CBaseBack& b) { b.SaveTriangleVisible(L"A", 0); },
         [](const SBackRenderObject& e) { EXPECT_EQ(e.interactive, 0); }},
        {"Flag2 copied", [](CBaseBack& b) { b.SaveObjectUpdate(L"A", 0); },
         [](const SBackRenderObject& e) { EXPECT_EQ(e.update, 0); }},
        {"Flag3 copied and set", [](CBaseBack& b) { b.SaveObjectRender2D(L"A", 0); },
         [](const SBackRenderObject& e) {
             EXPECT_EQ(e.render2D, 0);
             EXPECT_EQ(e.object->GetRender2D(), 0);
         }},
        {"Flag4 0 leaves the kind", [](CBaseBack& b) { b.SaveObjectTopRender(L"A", 0); },
         [](const SBackRenderObject& e) { EXPECT_EQ(e.renderKind, 0); }},
        {"Flag4 1 top pass", [](CBaseBack& b) { b.SaveObjectTopRender(L"A", 1); },
         [](const SBackRenderObject& e) { EXPECT_EQ(e.renderKind, 2); }},
        {"Flag5 0 ignored", [](CBaseBack& b) { b.SaveObjectFlag5(L"A", 0); },
         [](const SBackRenderObject& e) { EXPECT_EQ(e.alwaysPick, 0); }},
        {"Flag5 1 always pick", [](CBaseBack& b) { b.SaveObjectFlag5(L"A", 1); },
         [](const SBackRenderObject& e) { EXPECT_EQ(e.alwaysPick, 1); }},
        {"Nibble copied", [](CBaseBack& b) { b.SaveObjectState(L"A", 3); },
         [](const SBackRenderObject& e) { EXPECT_EQ(e.pickState, 3); }},
        {"Position on the object", [](CBaseBack& b) { b.SaveObjectPosition(L"A", Vec3f(9, 0, 0)); },
         [](const SBackRenderObject& e) { EXPECT_EQ(e.object->GetPosition3D().x, 9.0f); }},
    };
    for (const SCase& c : cases) {
        // Records live in the global profile under the same S1.xml key for each new scene, so
        // without this reset a field saved by an earlier case would be applied as well.
        g_profile = CPlayerProfile();
        CRecBack back(env.core.get());
        ASSERT_TRUE(LoadScene(back, L"S1"));
        back.entries[0].renderKind = 0;
        c.save(back);
        back.Start(0);
        SCOPED_TRACE(c.what);
        c.check(back.entries[0]);
    }
}

TEST_F(BackSave, TriggerMatchedPositionsMoveTheTriggerAndUnknownRecordsStay) {
    level.SaveObjectPosition(2, Vec3f(3, 0, 0));
    SObjectSaveState stale;
    stale.name = L"Gone";
    stale.SetFlag0(0);
    // PutSavedRecord takes the name as given, so unlike SaveObjectVisible it can store a record
    // for a name the scene does not have.
    level.PutSavedRecord(stale);
    level.Start(0);
    EXPECT_EQ(level.entries[2].triangle->GetPosition3D().x, 3.0f);
    int32_t flag0 = 1;
    EXPECT_TRUE(g_profile.GetBackFlag0(L"S1.xml", L"Gone", nullptr, flag0));
    EXPECT_EQ(flag0, 0);
}

TEST_F(BackSave, StartCreatesTheScenesEntry) {
    EXPECT_FALSE(level.HasSavedState());
    level.Start(0);
    EXPECT_TRUE(level.HasSavedState());
}

TEST_F(BackSave, EndAndUndoEpisodeEraseTheWholeRecord) {
    for (bool undo : {false, true}) {
        // Both records are saved anew in each pass because the pass before erased them. The
        // region's record goes too, as it is nested in the level's entry.
        level.SaveObjectVisible(L"A", 0);
        region.SaveObjectVisible(L"A", 0);
        ASSERT_EQ(g_profile.backSaves.count(L"S1.xml"), 1u);
        if (undo)
            level.UndoEpisode(L"Episod_01");
        else
            level.EndEpisode(L"Episod_01");
        EXPECT_EQ(g_profile.backSaves.count(L"S1.xml"), 0u) << undo;
    }
}

TEST_F(BackSave, ProgressCountersOfLevelsAndRegions) {
    SBackCounters c;
    c.Beg = 2;
    c.End = 2;
    c.regionBeg[L"Reg_1.xml"] = 2;
    c.regionEnd[L"Reg_1.xml"] = 2;
    c.regionBeg[L"Reg_2.xml"] = 2;
    g_logicSave.backCounters[L"S1.xml"] = c;
    // An empty or null name means the calling scene itself. For the level that is Beg and End, for
    // the region its own name in regionBeg and regionEnd of the parent's entry. The five calls
    // lower five different counters, each from 2 to 1.
    level.MarkBackBegun(L"");
    level.MarkBackEndedSelf();
    region.MarkBackBegunSelf();
    region.MarkBackEnded(nullptr);
    // A region can also name a sibling; the counter is still looked up in the parent's entry.
    region.MarkBackBegun(L"Reg_2.xml");
    const SBackCounters& after = g_logicSave.backCounters.at(L"S1.xml");
    EXPECT_EQ(after.Beg, 1);
    EXPECT_EQ(after.End, 1);
    EXPECT_EQ(after.regionBeg.at(L"Reg_1.xml"), 1);
    EXPECT_EQ(after.regionEnd.at(L"Reg_1.xml"), 1);
    EXPECT_EQ(after.regionBeg.at(L"Reg_2.xml"), 1);
}

} // namespace

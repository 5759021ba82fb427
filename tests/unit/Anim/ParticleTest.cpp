// Engine particles: emitter descriptions, emitter records, states and emission.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "AnimTestUtil.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/Random.h"
#include "KVRFileSystem/FileSystem.h"
#include "KVRGame/ParticleSystem.h"

using kvrcore::CDebugCapture;
using kvrgame::CBaseParamInitEmiter;
using kvrgame::CParticleEmiterStateManager;
using kvrgame::CParticleSystem;

namespace {

// The tests cover the two halves of the particle engine: the state manager, which reads named
// emitter descriptions from XML, and the particle system, which turns records into running
// emitters. AddEmiter looks up the record's name in the manager, so the manager has to be loaded
// and attached first. After that Update does the emitting, ageing and removal, while
// SetEmiterState, Stop and Play only change what the next Update may emit or drop particles at
// once. Counts are checked after fixed time steps, so they can be worked out from burst, rate and
// life. The last test covers the record type alone.
class Particles : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed makes the random start values the same on each run.
        kvrcore::EngineRandom().SeedRand(3);
        ASSERT_EQ(manager.LoadFromText(animtest::ReadFixture("Emiters.xml"), L"Emiters.xml"), 1);
        system.SetStateManager(&manager);
    }
    // The record's own numbers take priority over the named description: the tests see 8 particles
    // per second from it, although the description of part_find_sel has a rate of 4.
    CBaseParamInitEmiter Glint() {
        CBaseParamInitEmiter r;
        r.m_Name = L"part_find_sel";
        r.m_TextureName = L"A_ZonaBlesk.tga";
        r.m_RenderSeting = L"MT_PARTICLE_GAME";
        r.m_Area = {-16, -16, 16, 16, 32, 32, 1.0f, 1.0f};
        r.m_SettingB = 8;
        r.m_SettingC = 5;
        r.m_Y = 90;
        return r;
    }
    // Declared before the system, which keeps a pointer to it, so that it is destroyed after the
    // system.
    CParticleEmiterStateManager manager;
    CParticleSystem system{nullptr};
};

} // namespace

TEST(EmiterStateManager, LoadsThroughTheFileSystemAndFindsNames) {
    kvrfile::CFileSystem::Instance().AddMemoryFile(L"Data\\Particles\\Emiters.xml",
                                                   animtest::ReadFixture("Emiters.xml"));
    CParticleEmiterStateManager m;
    ASSERT_EQ(m.Load(L"Data\\Particles\\Emiters.xml"), 1);
    EXPECT_EQ(m.GetCount(), 3);
    // The fixture spells the name in lower case; lookup ignores case.
    const kvrgame::SParticleEmiterInfo* i = m.Find(L"PART_FIND_SEL");
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->Texture, L"A_ZonaBlesk.tga");
    EXPECT_FLOAT_EQ(i->Rate, 4.0f);
    EXPECT_EQ(i->ColorEnd, 0x00FFFFFFu);
    EXPECT_EQ(m.Find(L"nothing"), nullptr);
    // The file system is shared by the whole process, so the file is taken out again for later
    // tests.
    kvrfile::CFileSystem::Instance().RemoveMemoryFile(L"Data\\Particles\\Emiters.xml");
}

TEST(EmiterStateManager, BadFilesFailWithAMessage) {
    struct Case {
        const char* text;
        int result;
        const wchar_t* message;
    };
    // A document that does not parse or has the wrong root fails with 0. A fault in a single
    // emitter is only reported, and the load still answers 1.
    const Case cases[] = {
        {"<Emiters><Emiter Name='a'/>", 0, L"Load file xml t.xml for particle emiters."},
        {"<Particles/>", 0, L"No find teg <Emiters> in t.xml"},
        {"<Emiters><Emiter Rate='3'/></Emiters>", 1, L"Emiter without name in t.xml"},
        {"<Emiters><Emiter Name='a'/><Emiter Name='a' Rate='9'/></Emiters>", 1,
         L"Emiter a defined twice in t.xml"},
        {"<Emiters><Emiter Name='a' Colour='1'/></Emiters>", 1, L"Unknown attribute Colour of emiter a"},
    };
    for (const Case& c : cases) {
        // A new capture and manager per case keep a message or a name from an earlier case out of
        // the check.
        CDebugCapture capture;
        CParticleEmiterStateManager m;
        EXPECT_EQ(m.LoadFromText(c.text, L"t.xml"), c.result) << c.text;
        EXPECT_TRUE(capture.Has(c.message)) << c.text;
    }
    CDebugCapture capture;
    CParticleEmiterStateManager m;
    EXPECT_EQ(m.Load(L"Data\\Particles\\Missing.xml"), 0);
    EXPECT_FALSE(capture.Records().empty());
}

TEST(EmiterStateManager, OutOfRangeValuesAreBroughtIntoRange) {
    CParticleEmiterStateManager m;
    ASSERT_EQ(m.LoadFromText("<Emiters><Emiter Name='x' Rate='-5' MaxParticles='999999999' LifeMin='3' "
                             "LifeMax='1' FadeIn='7' SizeStart='-4'/></Emiters>",
                             L"t.xml"),
              1);
    const kvrgame::SParticleEmiterInfo* i = m.Find(L"x");
    ASSERT_NE(i, nullptr);
    EXPECT_FLOAT_EQ(i->Rate, 0.0f);
    EXPECT_EQ(i->MaxParticles, kvrgame::SParticleEmiterInfo::kMaxParticlesLimit);
    // LifeMin 3 is above LifeMax 1, so the upper bound is raised to 3 and the lower one is left to
    // win.
    EXPECT_FLOAT_EQ(i->LifeMax, 3.0f);
    EXPECT_FLOAT_EQ(i->FadeIn, 1.0f);
    EXPECT_FLOAT_EQ(i->SizeStart, 0.0f);
}

TEST_F(Particles, UnknownEmiterNameIsRefused) {
    CDebugCapture capture;
    CBaseParamInitEmiter r;
    r.m_Name = L"no_such_emiter";
    EXPECT_EQ(system.AddEmiter(r, 1.0f), -1);
    EXPECT_TRUE(capture.Has(L"No find particle emiter no_such_emiter"));
    EXPECT_EQ(system.GetEmiterCount(), 0);
}

TEST_F(Particles, GlintEmitsOnlyWhileOn) {
    int id = system.AddEmiter(Glint(), 1.0f);
    ASSERT_GE(id, 0);
    EXPECT_EQ(system.GetEmiterState(id), 1);
    // Switched off right after adding: nothing appears.
    EXPECT_EQ(system.SetEmiterState(id, 0, 0), 1);
    // A whole second passes without a particle, which shows that AddEmiter itself emits nothing:
    // the burst waits for an Update with the emitter on.
    system.Update(1.0f, nullptr);
    EXPECT_EQ(system.GetLiveCount(), 0);
    // On: the burst (setting C, 5) and then the rate (setting B, 8 per second).
    system.SetEmiterState(id, 1, 0);
    // A step of zero time releases the burst alone, since the rate has no time to add to it.
    system.Update(0.0f, nullptr);
    EXPECT_EQ(system.GetEmiterParticleCount(id), 5);
    system.Update(0.5f, nullptr);
    // The burst of 5 plus 8 * 0.5 = 4 from the rate.
    EXPECT_EQ(system.GetEmiterParticleCount(id), 9);
    // Off: no new particles; the live ones (life 2 s) die out.
    system.SetEmiterState(id, 0, 0);
    system.Update(1.0f, nullptr);
    EXPECT_EQ(system.GetEmiterParticleCount(id), 9);
    // The youngest particles were born no later than the end of the 0.5 s step, so they are now at
    // least 2.6 s old, past their life of 2 s.
    system.Update(1.6f, nullptr);
    EXPECT_EQ(system.GetEmiterParticleCount(id), 0);
    // Switched off and empty, the emitter is still registered and answers 0; a removed one would
    // answer -1.
    EXPECT_EQ(system.GetEmiterState(id), 0);
    // On again: a fresh burst.
    system.SetEmiterState(id, 1, 0);
    system.Update(0.0f, nullptr);
    EXPECT_EQ(system.GetEmiterParticleCount(id), 5);
}

TEST_F(Particles, RemoveAtOnceOrAfterTheParticlesDied) {
    int a = system.AddEmiter(Glint(), 1.0f);
    int b = system.AddEmiter(Glint(), 1.0f);
    system.Update(0.25f, nullptr);
    // Each emitter has 5 + 8 * 0.25 = 7 particles.
    ASSERT_EQ(system.GetLiveCount(), 14);
    // State 3 removes the emitter. With a last argument of 0 its 7 particles go with it at once;
    // with 1, as for b below, it stops emitting and leaves when its last particle has died.
    EXPECT_EQ(system.SetEmiterState(a, 3, 0), 1);
    EXPECT_EQ(system.GetEmiterState(a), -1);
    EXPECT_EQ(system.GetLiveCount(), 7);
    EXPECT_EQ(system.SetEmiterState(b, 3, 1), 1);
    EXPECT_EQ(system.GetEmiterState(b), 0);
    system.Update(1.0f, nullptr);
    EXPECT_EQ(system.GetEmiterParticleCount(b), 7); // dying out, not emitting
    // The burst particles are now 2.25 s old and the later ones at least 2 s, so the emitter is
    // empty and its id becomes unknown.
    system.Update(1.0f, nullptr);
    EXPECT_EQ(system.GetEmiterState(b), -1);
    EXPECT_EQ(system.GetLiveCount(), 0);
    // Unknown ids and states change nothing.
    EXPECT_EQ(system.SetEmiterState(a, 1, 0), 0);
    EXPECT_EQ(system.SetEmiterState(12345, 0, 0), 0);
}

TEST_F(Particles, OneBurstEmiterRemovesItself) {
    CBaseParamInitEmiter r;
    r.m_Name = L"pm_fv_part1";
    // With this setting at 2 instead of the default 1, the emitter gives its burst once and needs
    // no SetEmiterState call to go away.
    r.m_SettingG = 2;
    r.m_SettingC = 1;
    r.m_Y = 100;
    r.m_Area = {-30, -30, 30, 30, 60, 60, 1.0f, 1.0f};
    int id = system.AddEmiter(r, 1.0f);
    ASSERT_GE(id, 0);
    system.Update(0.01f, nullptr);
    EXPECT_EQ(system.GetEmiterParticleCount(id), 1);
    system.Update(2.0f, nullptr);
    EXPECT_EQ(system.GetEmiterState(id), -1);
    EXPECT_EQ(system.GetEmiterCount(), 0);
}

TEST_F(Particles, ParticlesStartInsideTheRegionAtTheRecordHeight) {
    CBaseParamInitEmiter r = Glint();
    // The triangle lies at 100 to 200 in x and z, far from the record's area of -16 to 16, so the
    // check also shows that a region takes the place of the area.
    r.m_Region.AddTriangle({100, 0, 100}, {200, 0, 100}, {100, 0, 200});
    r.m_SettingC = 50;
    int id = system.AddEmiter(r, 1.0f);
    system.Update(0.0f, nullptr);
    const auto* ps = system.GetParticles(id);
    ASSERT_NE(ps, nullptr);
    ASSERT_EQ(ps->size(), 50u);
    for (const auto& p : *ps) {
        EXPECT_TRUE(r.m_Region.ContainsXZ(p.Pos.x, p.Pos.z)) << p.Pos.x << "," << p.Pos.z;
        // The height comes from the record's m_Y, not from the triangle, whose corners lie at y =
        // 0.
        EXPECT_FLOAT_EQ(p.Pos.y, 90.0f);
    }
}

TEST_F(Particles, CapacityLimitsTheLiveParticles) {
    // The capacity is shared by all emitters of the system. The two below ask for about 1005
    // particles each within the second, yet only 10 may live.
    system.Init(10);
    CBaseParamInitEmiter r = Glint();
    r.m_SettingB = 1000;
    system.AddEmiter(r, 1.0f);
    system.AddEmiter(r, 1.0f);
    system.Update(1.0f, nullptr);
    EXPECT_EQ(system.GetLiveCount(), 10);
}

TEST_F(Particles, StopAndPlay) {
    int id = system.AddEmiter(Glint(), 1.0f);
    system.Update(0.5f, nullptr);
    ASSERT_EQ(system.GetLiveCount(), 9);
    system.Stop(1); // emission ends, particles live on
    system.Update(0.5f, nullptr);
    EXPECT_EQ(system.GetLiveCount(), 9);
    system.Stop(0); // particles gone
    EXPECT_EQ(system.GetLiveCount(), 0);
    // Stop keeps the emitter itself, silent, so that Play can start it again under the same id.
    system.Update(0.5f, nullptr);
    EXPECT_EQ(system.GetLiveCount(), 0);
    system.Play(0);
    system.Update(0.0f, nullptr);
    // Play starts over with a full burst, as switching an emitter on does.
    EXPECT_EQ(system.GetEmiterParticleCount(id), 5);
    system.Clear();
    EXPECT_EQ(system.GetEmiterCount(), 0);
    EXPECT_EQ(system.GetLiveCount(), 0);
}

TEST_F(Particles, PropertiesOfAParticleObject) {
    TiXmlDocument doc;
    doc.Parse("<Properties Capacity='500'><Emiter Name='part_find_sel' X='5' Y='7' Z='9' Rate='2' Burst='3'/>"
              "<Emiter Name='pm_fv_part1' Mode='2'/></Properties>");
    // Success is 0 here and failure is negative, unlike the manager's load functions, which answer
    // 1 and 0.
    ASSERT_EQ(system.Load(doc.RootElement(), L"Back_1.kvrm", 0), 0);
    EXPECT_EQ(system.GetEmiterCount(), 2);
    EXPECT_EQ(system.GetCapacity(), 500);
    system.Update(0.0f, nullptr);
    const auto* ps = system.GetParticles(0);
    ASSERT_NE(ps, nullptr);
    // Only the burst of 3 appears, because a rate of 2 adds nothing in zero time.
    ASSERT_EQ(ps->size(), 3u);
    // No area is given in the properties, so particles start exactly at the emitter's X and Z.
    EXPECT_FLOAT_EQ((*ps)[0].Pos.x, 5.0f);
    EXPECT_FLOAT_EQ((*ps)[0].Pos.z, 9.0f);

    CDebugCapture capture;
    TiXmlDocument bad;
    bad.Parse("<Properties><Emiter Name='nope'/></Properties>");
    EXPECT_LT(system.Load(bad.RootElement(), L"Back_1.kvrm", 0), 0);
    EXPECT_TRUE(capture.Has(L"No find particle emiter nope (Back_1.kvrm)"));
    // The failed load also dropped the two emitters from the earlier one; the system is left
    // empty, not in its old state.
    EXPECT_EQ(system.GetEmiterCount(), 0);
    TiXmlDocument none;
    none.Parse("<Properties/>");
    EXPECT_LT(system.Load(none.RootElement(), L"Back_1.kvrm", 0), 0);
    EXPECT_LT(system.Load(nullptr, L"Back_1.kvrm", 0), 0);
}

TEST(EmiterRecord, DefaultsAndClear) {
    CBaseParamInitEmiter r;
    EXPECT_EQ(r.m_Kind, L"TBaseEmiter");
    EXPECT_EQ(r.m_SettingA, -1);
    EXPECT_EQ(r.m_SettingD, -1);
    EXPECT_EQ(r.m_SettingG, 1);
    EXPECT_FLOAT_EQ(r.m_Floats[2], 1.0f);
    EXPECT_FLOAT_EQ(r.m_Area.Scale2, 1.0f);
    r.m_Name = L"n";
    r.m_TextureName = L"t.tga";
    r.m_SettingG = 2;
    r.m_Area.Left = -3;
    r.AddPointA({1, 2, 3});
    r.AddPointB({1, 2, 3});
    r.m_Region.AddTriangle({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
    // Clear does not bring back a newly built record: the kind becomes empty instead of
    // TBaseEmiter, and texture, area and region stay. Code that reuses a record has to set these
    // itself.
    r.Clear();
    EXPECT_TRUE(r.m_Kind.empty());
    EXPECT_TRUE(r.m_Name.empty());
    EXPECT_EQ(r.m_SettingG, 1);
    EXPECT_TRUE(r.m_PointsA.empty());
    EXPECT_TRUE(r.m_PointsB.empty());
    EXPECT_EQ(r.m_TextureName, L"t.tga");  // kept
    EXPECT_FLOAT_EQ(r.m_Area.Left, -3.0f); // kept
    EXPECT_FALSE(r.m_Region.IsEmpty());    // kept
}

// The flickering lamp: its phase cycle, ramps and fades, long frames, corrections and 2D drawing.
#include "LightFixtures.h"
#include "Objects/Lampa.h"

using namespace fxtest;

namespace {

class Lampa : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(env.ok && AddLightScene()); }
    // Loads a lamp with the given attributes on top of its model name. The XML is gone once this
    // returns, so the lamp has to work without it.
    std::unique_ptr<CLampa> Lamp(const std::string& attributes) {
        SXml xml("<Properties NameModel=\"Lamp\" " + attributes + "/>");
        auto l = std::make_unique<CLampa>(env.core.get());
        EXPECT_EQ(l->Load(xml.root, kLight, 0), 0);
        return l;
    }
    CEnv env;
};

TEST_F(Lampa, FixedCycleAndLongFrames) {
    // TVisible 1 starts the lamp lit. Without ramps the cycle is 0.5 s lit and 0.1 s dark, 0.6 s
    // in all.
    auto l = Lamp("TVisible=\"1\" TimeVis=\"0.5\" TimeUnVis=\"0.1\" MinAlpha=\"0.2\" MaxAlpha=\"0.9\"");
    struct SStep {
        float dt;
        int phase;
        float level;
    } steps[] = {
        {0.45f, CLampa::PHASE_LIT, 0.9f},  {0.1f, CLampa::PHASE_DARK, 0.2f}, {0.1f, CLampa::PHASE_LIT, 0.9f},
        {0.5f, CLampa::PHASE_DARK, 0.2f},  {0.1f, CLampa::PHASE_LIT, 0.9f},
    };
    // Time beyond the end of a phase is carried into the next. After 0.55 s the lamp is 0.05 s
    // into the dark, and after 1.25 s in total it is 0.05 s into a lit phase.
    for (const SStep& s : steps) {
        l->Update(s.dt, nullptr);
        EXPECT_EQ(l->GetPhase(), s.phase);
        EXPECT_FLOAT_EQ(l->GetLevel(), s.level);
    }
    // A frame of 1.3 s: two whole cycles, four phase changes and 0.05 s into the lit phase... of the third.
    const int before = l->GetPhaseChanges();
    // The lit timer stands at 0.05 s. Two cycles use 1.2 s and bring four changes, and the
    // remaining 0.05 s moves the timer to 0.1.
    l->Update(1.25f, nullptr);
    EXPECT_EQ(l->GetPhaseChanges() - before, 4);
    EXPECT_EQ(l->GetPhase(), CLampa::PHASE_LIT);
    EXPECT_NEAR(l->GetTimer(), 0.1f, 1e-4f);
}

TEST_F(Lampa, RampsFadesAndCorrections) {
    // The brightening ramp blends from dark to lit over MinTimeVis.
    auto ramp = Lamp("TimeVis=\"1\" TimeUnVis=\"1\" MinAlpha=\"0\" MaxAlpha=\"1\" MinTimeVis=\"0.5\"");
    // The first second is dark, then 0.25 s of the 0.5 s ramp pass, so the level is halfway
    // between 0 and 1.
    ramp->Update(1.25f, nullptr);
    EXPECT_EQ(ramp->GetPhase(), CLampa::PHASE_BRIGHTENING);
    EXPECT_NEAR(ramp->GetLevel(), 0.5f, 1e-5f);
    // TimeAddAlpha longer than the lit phase: the fade-in takes the whole phase.
    auto fade = Lamp("TimeVis=\"1\" TimeUnVis=\"1\" MinAlpha=\"0\" MaxAlpha=\"1\" TimeAddAlpha=\"2\"");
    // A frame that ends exactly with the dark phase already counts as the change to lit.
    fade->Update(1.0f, nullptr);
    EXPECT_EQ(fade->GetPhase(), CLampa::PHASE_LIT);
    // The 2 s asked for are cut to the 1 s of the lit phase, so half a second later the level is
    // 0.5.
    EXPECT_FLOAT_EQ(fade->GetFadeIn(), 1.0f);
    fade->Update(0.5f, nullptr);
    EXPECT_NEAR(fade->GetLevel(), 0.5f, 1e-5f);
    // No times: the lamp keeps its starting level; TVisible 5 starts dark.
    auto still = Lamp("TVisible=\"5\" MinAlpha=\"0.3\" MaxAlpha=\"1\"");
    still->Update(10.0f, nullptr);
    EXPECT_EQ(still->GetPhase(), CLampa::PHASE_DARK);
    EXPECT_FLOAT_EQ(still->GetLevel(), 0.3f);
    // MaxTimeVis below MinTimeVis: a fixed ramp.
    auto fixed = Lamp("TimeVis=\"1\" TimeUnVis=\"1\" MinTimeVis=\"0.5\" MaxTimeVis=\"0.2\" MaxAlpha=\"1\"");
    // After the dark second the ramp is the current phase, and its length is MinTimeVis, 0.5 s, as
    // the smaller maximum is raised to it.
    fixed->Update(1.0f, nullptr);
    EXPECT_FLOAT_EQ(fixed->GetDuration(), 0.5f);
}

TEST_F(Lampa, PhaseLengthsThatNeverEndDoNotHang) {
    struct SCase {
        const char* attributes;
        bool warns;
    } cases[] = {
        {"TimeVis=\"1\" TimeUnVis=\"-1\"", true},
        {"TimeVis=\"1e-30\" TimeUnVis=\"1e-30\"", false},
        {"TimeVis=\"0.5\" TimeUnVis=\"0\" MinAlpha=\"0.1\" MaxAlpha=\"1\"", false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.attributes);
        // Created before the lamp, so a warning is caught whether it comes from Load or from
        // Update.
        kvrcore::CDebugCapture log;
        auto l = Lamp(c.attributes);
        l->Update(100.0f, nullptr);
        l->Update(0.01f, nullptr);
        // The bound is kMaxPhaseChanges for each of the two Updates. With lengths of 1e-30 s this
        // limit is what ends a frame, since subtracting such steps would never use up 100 s.
        EXPECT_LE(l->GetPhaseChanges(), 2 * CLampa::kMaxPhaseChanges);
        EXPECT_EQ(HasLogStart(log, L"Lampa: phase lengths", kvrcore::EDebugMark::Warning), c.warns);
    }
}

TEST_F(Lampa, DrawsIn2DWithTheFlagAndTheRenderName) {
    auto l = Lamp("TVisible=\"1\" MaxAlpha=\"1\" RenderName=\"MT_TEXTURE_ALPHA_CULL_NONE\"");
    EXPECT_EQ(l->GetMesh().GetSubMesh(0)->m_RenderSeting,
              env.Render()->GetRenderSetingID(L"MT_TEXTURE_ALPHA_CULL_NONE"));
    l->SetRender2D(1);
    EXPECT_EQ(l->GetRender2D(), 1);
    EXPECT_EQ(l->GetMesh().GetSubMesh(0)->m_Smooth, 1);
    l->SetAlpha(0.5f);
    // The lamp is lit at level 1, so its diffuse alpha is the object's 0.5, within one step of an
    // 8-bit value.
    EXPECT_NEAR(l->GetMesh().GetD3DMaterial(0).Diffuse.a, 0.5f, 1.0f / 255.0f);
    env.ClearDraws();
    l->Render();
    ASSERT_EQ(env.Draws().size(), 1u);
    // The 2D flag has to reach the draw call itself, where texture filtering is off.
    EXPECT_EQ(env.Draws()[0].call.stage[0].filter, 0) << "pixel-exact";

    kvrcore::CDebugCapture log;
    SXml bad("<Properties NameModel=\"Nope\"/>");
    CLampa missing(env.core.get());
    // A model that is not found is logged, yet Load returns 0; a missing NameModel attribute makes
    // it return E_FAIL. The same lamp is loaded both times, so a load must also work after an
    // earlier one that found no model.
    EXPECT_EQ(missing.Load(bad.root, kLight, 0), 0);
    EXPECT_TRUE(log.Has(L"Load lampa model.", kvrcore::EDebugMark::Error));
    SXml noName("<Properties/>");
    EXPECT_EQ(missing.Load(noName.root, kLight, 0), E_FAIL);
    EXPECT_TRUE(log.Has(L"No find attribute  NameModel", kvrcore::EDebugMark::Error));
}

} // namespace

// The ghost object: idle cross-fades at random intervals and the finishing sequence when it is taken.
#include <cmath>

#include "ObjectsEnv.h"
#include "Objects/Morfing.h"

using namespace fxtest;

namespace {

// The defaults T1=5 and T2=7 bound the random idle interval that the tests below rely on. Load is
// checked with EXPECT because gtest's ASSERT macros need a void function. The callers declare env
// first, so it is destroyed after the object.
std::unique_ptr<CMorfing> LoadVase(CEnv& env, const std::string& attrs = "T1=\"5\" T2=\"7\"") {
    SXml xml("<P NameModel=\"Vase\" NameModel2=\"Vase2\" " + attrs + "/>");
    auto m = std::make_unique<CMorfing>(env.core.get());
    EXPECT_EQ(m->Load(xml.root, kScene, 0), 0);
    return m;
}

} // namespace

TEST(Morfing, FinishingSequenceTimeline) {
    CEnv env;
    ASSERT_TRUE(env.ok && AddScene());
    auto m = LoadVase(env);
    m->SetAlpha(0.8f);
    m->StartMorph();
    struct SStep {
        // The marks are absolute times, so the loop below has to turn them into frame times.
        float at; // seconds after StartMorph
        float a0, a1; // as fractions of the object alpha
    };
    // The marks pin a cross-fade to model 1 by 0.5 s, model 0 back at full by 2 s, its fade-out by
    // 3 s, then nothing visible. With the object alpha at 0.8, the first mark expects 0.8 * 0.5 =
    // 0.4 on both models.
    const std::vector<SStep> steps = {{0.25f, 0.5f, 0.5f}, {0.5f, 0.0f, 1.0f}, {2.0f, 1.0f, 0.0f},
                                      {2.5f, 0.5f, 0.0f},  {3.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}};
    float now = 0;
    for (const SStep& s : steps) {
        // Small steps to the mark.
        while (now + 0.05f < s.at) {
            m->Update(0.05f, nullptr);
            now += 0.05f;
        }
        // The strict comparison above leaves a rest above 0 and at most 0.05 s, so this step lands
        // on the mark. Setting now to s.at afterwards keeps rounding errors from adding up over
        // the marks.
        m->Update(s.at - now, nullptr);
        now = s.at;
        EXPECT_NEAR(m->GetModel(0)->GetAlpha(), 0.8f * s.a0, 1e-3f) << s.at;
        EXPECT_NEAR(m->GetModel(1)->GetAlpha(), 0.8f * s.a1, 1e-3f) << s.at;
        // This also holds at 3 s and 5 s, where both alphas are 0, so zero alpha does not mean
        // that the sequence is over.
        EXPECT_TRUE(m->IsMorphing());
    }
    m->Update(0.55f, nullptr); // 5.55 s: the sequence is over
    EXPECT_FALSE(m->IsMorphing());
    // LoadTransformForMesh cancels a running sequence.
    m->StartMorph();
    m->Update(0.1f, nullptr);
    // Only 0.1 s has run, far from the natural end, so the flag can drop here through this call
    // alone.
    m->LoadTransformForMesh();
    EXPECT_FALSE(m->IsMorphing());
}

TEST(Morfing, IdleCycleChangesEveryIntervalAfterACrossFade) {
    CEnv env;
    ASSERT_TRUE(env.ok && AddScene());
    // Seeding has to come before LoadVase, since the first interval is already set when Load
    // returns.
    kvrcore::GameRandom().SeedRand(7);
    auto m = LoadVase(env);
    ASSERT_GE(m->GetInterval(), 5.0f);
    ASSERT_LE(m->GetInterval(), 7.0f);
    // The first interval: model 0 full until its last two seconds, then fading into model 1.
    const float first = m->GetInterval();
    float t = 0;
    int changes = 0;
    int shown = m->GetShown();
    float lastChange = 0;
    while (t < 40.0f) {
        m->Update(0.01f, nullptr);
        t += 0.01f;
        // Expected alpha of the shown model: the time left in the interval over the two fade
        // seconds, capped at 1. With interval 6 and timer 5, one second is left, so both models
        // stand at 0.5.
        const float x = std::min(1.0f, (m->GetInterval() - m->GetTimer()) / 2.0f);
        if (m->GetShown() != shown) {
            ++changes;
            const float gap = t - lastChange;
            // The limits are the 5 to 7 s of T1 and T2, widened because a change is seen only at
            // the end of a 0.01 s step.
            EXPECT_GE(gap, 4.99f);
            EXPECT_LE(gap, 7.02f);
            if (changes == 1) { EXPECT_NEAR(gap, first, 0.02f); }
            lastChange = t;
            shown = m->GetShown();
            // On the step of the change the roles swap at the end of the fade, so the new model is
            // already full and the old one gone.
            EXPECT_FLOAT_EQ(m->GetModel(shown)->GetAlpha(), 1.0f);
            EXPECT_FLOAT_EQ(m->GetModel(1 - shown)->GetAlpha(), 0.0f);
        } else {
            EXPECT_NEAR(m->GetModel(shown)->GetAlpha(), x, 1e-4f);
            EXPECT_NEAR(m->GetModel(1 - shown)->GetAlpha(), 1.0f - x, 1e-4f);
        }
    }
    // Even intervals of 7 s fit five times into 40 s.
    EXPECT_GE(changes, 5);
}

TEST(Morfing, AlphaModelNamesAndASingleModel) {
    CEnv env;
    ASSERT_TRUE(env.ok && AddScene());
    auto m = LoadVase(env);
    m->SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(m->GetModel(0)->GetAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(m->GetModel(1)->GetAlpha(), 0.0f);
    // The stale entry shows that GetModelNames replaces the list instead of adding to it.
    std::vector<std::wstring> names{L"stale"};
    m->GetModelNames(names);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Vase", L"Vase2"}));
    EXPECT_EQ(m->GetPosition3D(), (Vec3f{-200, 0, 0}));

    // The interval of 1 s is shorter than the two-second fade, and 300 steps of 0.01 s run through
    // several intervals, with no second model to fade to.
    SXml xml("<P NameModel=\"Vase\" T1=\"1\" T2=\"1\"/>");
    CMorfing single(env.core.get());
    EXPECT_EQ(single.Load(xml.root, kScene, 0), 0);
    for (int i = 0; i < 300; ++i) single.Update(0.01f, nullptr);
    EXPECT_EQ(single.GetModel(1), nullptr);
    single.Render();
    single.GetModelNames(names);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Vase"}));
    CMorfing none(env.core.get());
    SXml empty("<P/>");
    EXPECT_EQ(none.Load(empty.root, kScene, 0), 0);
    EXPECT_EQ(none.GetPosition3D(), (Vec3f{0, 0, 0}));
}

TEST(Morfing, BothModelsDrawnAtTheirPlaceAndAlpha) {
    CEnv env;
    ASSERT_TRUE(env.ok && AddScene());
    auto m = LoadVase(env);
    m->SetWorldMatrix3D(Mat4f::Translation(0, 0, 10));
    // A quarter of a second into the sequence both models are half visible, so two draws are
    // expected.
    m->StartMorph();
    m->Update(0.25f, nullptr);
    env.ClearDraws();
    m->Render();
    ASSERT_EQ(env.Draws().size(), 2u);
    // Vase and Vase2 share the placement (-200, 0, 0), and the world matrix adds 10 along z. The
    // product runs from model to view to projection.
    const Mat4f want = Mat4f::Translation(-200, 0, 10) * kvrcore::DesignViewMatrix() * kvrcore::DesignProjectionMatrix();
    for (const auto& d : env.Draws()) {
        EXPECT_NEAR(d.call.matColor.a, 0.5f, 0.01f);
        // These are x, y and w of the translation row; the depth in element 14 is not compared.
        for (int i : {12, 13, 15}) EXPECT_NEAR(d.call.mvp.m[i], want.m[i], 1e-3f);
    }
}

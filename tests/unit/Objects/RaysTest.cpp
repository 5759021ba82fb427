// Light rays: drifting brightness with dust layers, and keyed brightness glides with an overlay channel.
#include "LightFixtures.h"
#include "Objects/LuchiPil.h"
#include "Objects/ROLuchi.h"

using namespace fxtest;

namespace {

// Exercises two kinds of light ray by loading them from inline XML, stepping time and reading
// brightness, layer matrices and recorded draws. CLuchiPil wanders between random brightness
// targets and draws scrolling dust layers over the ray, while CROLuchi glides between timed keys
// on a normal and an overlay channel. Both take random values, so SetUp seeds the shared generator
// to make runs repeatable.
class Rays : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(env.ok && AddLightScene());
        kvrcore::GameRandom().SeedRand(5);
    }
    std::unique_ptr<CLuchiPil> Dust(const std::string& children, long result = 0) {
        SXml xml("<Properties NameModel=\"Ray\" TexturePil=\"Data\\Textures\\dust.png\">" + children + "</Properties>");
        auto l = std::make_unique<CLuchiPil>(env.core.get());
        EXPECT_EQ(l->Load(xml.root, kLight, 2), result);
        return l;
    }
    std::unique_ptr<CROLuchi> Keyed(const std::string& attributes) {
        SXml xml("<Properties NameModel=\"Ray\" FileModel=\"light.KVRM\" " + attributes + "/>");
        auto l = std::make_unique<CROLuchi>(env.core.get());
        EXPECT_EQ(l->Load(xml.root, kScene, 0), 0);
        return l;
    }
    CEnv env;
};

TEST_F(Rays, BrightnessDriftsOnlyWhenBothRangesAreRandom) {
    struct SCase {
        const char* luchi;
        bool drifts;
    } cases[] = {
        {"", false},
        {"<Luchi MinDTime=\"0.1\" MaxDTime=\"0.5\" MinAlpha=\"0.3\" MaxAlpha=\"0.3\"/>", false},
        {"<Luchi MinDTime=\"0.5\" MaxDTime=\"0.5\" MinAlpha=\"0\" MaxAlpha=\"1\"/>", false},
        {"<Luchi MinDTime=\"0.1\" MaxDTime=\"0.5\" MinAlpha=\"0\" MaxAlpha=\"1\" Speed=\"2\"/>", true},
    };
    // Each range needs a width. The second case has a single alpha and the third a single time, so
    // only the fourth may drift.
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.luchi);
        auto l = Dust(c.luchi);
        const float start = l->GetBrightness();
        EXPECT_NEAR(start, 0.5f, 1.0f / 255.0f) << "the material's alpha";
        bool changed = false;
        for (int i = 0; i < 50; ++i) {
            l->Update(0.05f, nullptr);
            // The flag stays set after the first visible change, so a later return to the start
            // value still counts as drifting.
            changed |= std::fabs(l->GetBrightness() - start) > 1e-4f;
            EXPECT_GE(l->GetBrightness(), 0.0f);
            EXPECT_LE(l->GetBrightness(), 1.0f);
        }
        EXPECT_EQ(changed, c.drifts);
    }
    // The first frame picks a target and moves towards it at Speed.
    kvrcore::GameRandom().SeedRand(9);
    auto l = Dust("<Luchi MinDTime=\"1\" MaxDTime=\"2\" MinAlpha=\"0\" MaxAlpha=\"1\" Speed=\"2\"/>");
    // Copying the generator after Load predicts the next draw without using it up. Taken before
    // Load, the copy could be out of step with what Update draws.
    kvrcore::CRandom15 copy = kvrcore::GameRandom();
    // The alpha range is 0 to 1, so the draw divided by 32767 is the target itself.
    const float target = static_cast<float>(copy.Rand()) / 32767.0f;
    const float start = l->GetBrightness();
    l->Update(0.01f, nullptr);
    EXPECT_FLOAT_EQ(l->GetTarget(), target);
    // Speed 2 over 0.01 seconds moves 0.02 towards the target.
    EXPECT_NEAR(l->GetBrightness(), start + (target > start ? 0.02f : -0.02f), 1e-5f);
    l->SetAlpha(0.5f);
    // The material receives the product of brightness and object alpha.
    EXPECT_NEAR(l->GetMesh().GetD3DMaterial(0).Diffuse.a, l->GetBrightness() * 0.5f, 1.0f / 255.0f);
}

TEST_F(Rays, DustLayersScrollAndDrawOncePerLayer) {
    auto l = Dust("<Pil du=\"0.25\" su=\"2\" Speed=\"0.1\"/><Pil sv=\"3\" Speed=\"-0.5\"/>");
    ASSERT_EQ(l->GetLayers().size(), 2u);
    // The scales su and sv land on the matrix diagonal, at m[0] and m[5].
    EXPECT_FLOAT_EQ(l->GetLayers()[0].matrix.m[0], 2.0f);
    EXPECT_FLOAT_EQ(l->GetLayers()[1].matrix.m[5], 3.0f);
    for (int i = 0; i < 5; ++i) l->Update(1.0f, nullptr);
    // Speed 0.1 over five seconds scrolls v by -0.5, as a positive speed moves it down.
    EXPECT_NEAR(l->GetLayers()[0].v, -0.5f, 1e-5f);
    // The offsets sit at m[8] and m[9]: du stays fixed and v carries the scroll.
    EXPECT_FLOAT_EQ(l->GetLayers()[0].matrix.m[8], 0.25f);
    EXPECT_NEAR(l->GetLayers()[0].matrix.m[9], -0.5f, 1e-5f);
    // Five seconds at -0.5 add up to 2.5; less two whole turns, that leaves 0.5.
    EXPECT_NEAR(l->GetLayers()[1].v, 0.5f, 1e-5f) << "a negative speed wraps at +1";
    for (int i = 0; i < 20; ++i) l->Update(1.0f, nullptr);
    EXPECT_LE(l->GetLayers()[1].v, 1.0f);
    env.ClearDraws();
    l->Render();
    // One draw for the ray mesh and one for each of the two layers.
    ASSERT_EQ(env.Draws().size(), 3u);
    EXPECT_EQ(env.Draws()[1].call.stage[1].texSource, 2) << "dust on camera-space coordinates";
    EXPECT_TRUE(env.Draws()[2].call.stage[1].transform);
    // Render must put stage 1 back, or the next mesh drawn would inherit the dust's coordinate
    // source and transform.
    EXPECT_EQ(env.Render()->GetTextureStageState(1, kvrcore::TSS_TEXCOORDINDEX), 1u);
    EXPECT_EQ(env.Render()->GetTextureStageState(1, kvrcore::TSS_TEXTURETRANSFORMFLAGS), 0u);
}

TEST_F(Rays, AMissingRayMeshDrawsNothing) {
    kvrcore::CDebugCapture log;
    SXml xml("<Properties NameModel=\"Nope\"/>");
    CLuchiPil l(env.core.get());
    // Load answers 0 here just as it does for a good ray, so the failure shows only in the log.
    EXPECT_EQ(l.Load(xml.root, kLight, 0), 0);
    EXPECT_TRUE(log.Has(L"Load luchi model.", kvrcore::EDebugMark::Error));
    l.Update(0.1f, nullptr);
    l.Render();
    EXPECT_TRUE(env.Draws().empty());
}

TEST_F(Rays, KeyedChannelsGlideAndTheOverlayPass) {
    // Equal alphas and equal times leave the keys no spread, so each glide is known exactly: 0 to
    // 0.5 in one second, hence 0.25 halfway.
    auto steady = Keyed("Alpha1=\"0.5\" Alpha2=\"0.5\" Time1=\"1\" Time2=\"1\"");
    steady->Update(0.5f, nullptr);
    EXPECT_NEAR(steady->GetBrightness(), 0.25f, 1e-5f) << "the first glide starts from 0";
    for (int i = 0; i < 10; ++i) steady->Update(0.3f, nullptr);
    EXPECT_FLOAT_EQ(steady->GetBrightness(), 0.5f);
    EXPECT_FLOAT_EQ(steady->GetOverlayBrightness(), 0.0f);
    env.ClearDraws();
    steady->Render();
    EXPECT_EQ(env.Draws().size(), 1u) << "no overlay pass at overlay 0";

    // Keys of no length: at most eleven start in one step, the rest of the step is dropped.
    auto zero = Keyed("Time1=\"0\" Time2=\"0\"");
    zero->Update(5.0f, nullptr);
    const auto* in = zero->GetTimeline(false).GetInstance(0);
    ASSERT_NE(in, nullptr);
    // Keys of zero length use up none of the 5 seconds, so the limit on starts is what ends the
    // step. Nothing is carried into the next frame.
    EXPECT_EQ(in->Step, 0.0f);

    // Time1/Time2 also set the overlay durations unless those are given.
    auto overlay = Keyed("Time1=\"2\" Time2=\"2\" Time2Overlay=\"4\" Alpha1Overlay=\"1\" Alpha2Overlay=\"1\" Overlay=\"1\"");
    overlay->Update(1.0f, nullptr);
    // The first glide lasts between 2 and 4 seconds, so after one second it stands between 0.25
    // and 0.5. The wide tolerance also admits 0, which the next check excludes.
    EXPECT_NEAR(overlay->GetOverlayBrightness(), 1.0f / 3.0f, 0.34f);
    EXPECT_GT(overlay->GetOverlayBrightness(), 0.01f);
    env.ClearDraws();
    overlay->Render();
    EXPECT_EQ(env.Draws().size(), 2u) << "the overlay pass and the normal channel as an overlay";
    overlay->SetAlpha(0.3f);
    EXPECT_FLOAT_EQ(overlay->GetModel()->GetAlpha(), 1.0f) << "with Overlay the model's alpha is not touched";

    SXml none("<Properties Time1=\"1\"/>");
    CROLuchi empty(env.core.get());
    // Without a model Load still answers 0, and Update and Render have to cope with the null
    // model.
    EXPECT_EQ(empty.Load(none.root, kScene, 0), 0);
    EXPECT_EQ(empty.GetModel(), nullptr);
    empty.Update(1.0f, nullptr);
    empty.Render();
}

} // namespace

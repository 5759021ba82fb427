// The scrolling texture: speeds and their priorities, wrapping, playing and stopping, and the texture matrix
// of its draw.
#include "LightFixtures.h"
#include "Objects/ROMoveTexture.h"

using namespace fxtest;

namespace {

// The attributes of a test are put after the fixed model names, so a test may set speeds and start
// offsets but must not repeat NameModel or FileModel.
std::unique_ptr<CROMoveTexture> LoadTexture(CEnv& env, const std::string& attributes) {
    SXml xml("<Properties NameModel=\"Water\" FileModel=\"light.KVRM\" " + attributes + "/>");
    auto t = std::make_unique<CROMoveTexture>(env.core.get());
    EXPECT_EQ(t->Load(xml.root, kScene, 0), 0);
    return t;
}

class MoveTexture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(env.ok && AddLightScene()); }
    CEnv env;
};

TEST_F(MoveTexture, SpeedsOffsetsAndWrapping) {
    struct SCase {
        const char* attributes;
        float dt;
        // The offset is the start value plus speed times dt, moved by 1 towards 0 when it passes 1
        // or -1. So 0.8 + 0.3 = 1.1 becomes 0.1, and -0.8 - 0.3 = -1.1 becomes -0.1. The shift
        // happens once per step: 5 gives 4, not 0.
        float u, v; // after one step
    } cases[] = {
        {"Vx=\"0.5\" Vu=\"0.2\"", 1.0f, 0.2f, 0.0f},               // Vu wins over Vx
        {"Vy=\"0.5\" Vv=\"-0.25\"", 1.0f, 0.0f, -0.25f},           // Vv wins over Vy
        {"Vu=\"0.3\" Dx=\"0.8\"", 1.0f, 0.1f, 0.0f},               // past 1: just above 0
        {"Vv=\"-0.3\" Dy=\"-0.8\"", 1.0f, 0.0f, -0.1f},            // past -1: just below 0
        {"Vu=\"5\" Vv=\"5\"", 1.0f, 4.0f, 4.0f},                   // one wrap per step
        {"Vu=\"1\" Play=\"0\" Dx=\"0.5\"", 1.0f, 0.5f, 0.0f},      // starts frozen
        {"Vu=\"1\" Infinity=\"0\" Dx=\"0.25\"", 1.0f, 0.25f, 0.0f}, // Infinity 0 freezes at load
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.attributes);
        // A new object per case, since the offsets build up from one Update to the next.
        auto t = LoadTexture(env, c.attributes);
        t->Update(c.dt, nullptr);
        EXPECT_NEAR(t->GetU(), c.u, 1e-5f);
        EXPECT_NEAR(t->GetV(), c.v, 1e-5f);
    }
}

TEST_F(MoveTexture, PlayResetsAndReversesStopFollowsInfinity) {
    auto t = LoadTexture(env, "Vu=\"0.25\" Vv=\"0.5\" Dx=\"0.5\" Dy=\"0.5\" Infinity=\"0\"");
    EXPECT_EQ(t->GetState(), CROMoveTexture::STATE_FROZEN);
    t->Update(1.0f, nullptr);
    // Still the start value Dx after a full second, because Infinity="0" left the texture frozen.
    EXPECT_FLOAT_EQ(t->GetU(), 0.5f);
    // Play(1) clears both offsets before it reverses the speeds. Without the reset, u would be 0.5
    // - 0.25 = 0.25 after the next second.
    EXPECT_EQ(t->Play(1), 1);
    t->Update(1.0f, nullptr);
    EXPECT_FLOAT_EQ(t->GetU(), -0.25f) << "backwards from 0, not from Dx";
    EXPECT_FLOAT_EQ(t->GetV(), -0.5f);
    t->Stop(0);
    EXPECT_EQ(t->GetState(), CROMoveTexture::STATE_FROZEN) << "any Stop freezes with Infinity 0";

    // No Infinity attribute means endless scrolling, so Stop(0) is ignored and Stop(1) is needed
    // to freeze it.
    auto endless = LoadTexture(env, "Vu=\"0.25\"");
    endless->Stop(0);
    EXPECT_EQ(endless->GetState(), CROMoveTexture::STATE_SCROLLING);
    endless->Stop(1);
    EXPECT_EQ(endless->GetState(), CROMoveTexture::STATE_FROZEN);
}

TEST_F(MoveTexture, DrawsWithTheOffsetsAsTextureMatrixAlsoWhenFrozen) {
    auto t = LoadTexture(env, "Vu=\"0.25\" Vv=\"0.5\" Material=\"MT_TEXTURE_ALPHA_CULL_NONE\"");
    EXPECT_EQ(t->GetModel()->GetLocationMatrix3D(), Mat4f::Identity()) << "the object took the placement";
    t->Update(1.0f, nullptr);
    // Stopping after the step shows that a frozen texture keeps its last offsets and is still
    // drawn with them.
    t->Stop(1);
    env.ClearDraws();
    t->Render();
    ASSERT_EQ(env.Draws().size(), 1u);
    // This refers into the journal itself, so nothing may be drawn or cleared while stage is in
    // use.
    const kvrcore::SDrawStage& stage = env.Draws()[0].call.stage[0];
    EXPECT_TRUE(stage.transform);
    // The offsets sit in the third row, not the fourth, because two-component texture coordinates
    // enter the matrix as (u, v, 1).
    EXPECT_FLOAT_EQ(stage.matrix.m[8], 0.25f);
    EXPECT_FLOAT_EQ(stage.matrix.m[9], 0.5f);
    // The transform and its stage flag are shared device state. Render has to put them back, or
    // later draws would scroll as well.
    EXPECT_EQ(env.Render()->GetTransform(kvrcore::TS_TEXTURE0), Mat4f::Identity());
    EXPECT_EQ(env.Render()->GetTextureStageState(0, kvrcore::TSS_TEXTURETRANSFORMFLAGS), 0u);
}

TEST_F(MoveTexture, WithoutNameModelNothingHappens) {
    SXml xml("<Properties Vu=\"1\"/>");
    CROMoveTexture t(env.core.get());
    EXPECT_EQ(t.Load(xml.root, kScene, 0), 0);
    // The suffix ul picks the overload that takes an unsigned long. It reports 1 even though there
    // is no model to load.
    EXPECT_EQ(t.Load(1ul), 1);
    t.Update(0.5f, nullptr);
    t.Render();
    // No ClearDraws is needed, since the fixture builds a new env for each test.
    EXPECT_TRUE(env.Draws().empty());
    EXPECT_EQ(t.UnLoad(1), 1);
}

} // namespace

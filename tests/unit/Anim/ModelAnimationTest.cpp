// Played model animations: end state, loop, queue, blend, stop and bad names.
#include <gtest/gtest.h>

#include "AnimTestUtil.h"
#include "KVRCore/DebugLog.h"
#include "KVRGame/ModelAnimation3D.h"
#include "KVRGame/ModelAnimationManager.h"

using kvrcore::CDebugCapture;
using kvrgame::CModelAnimation3D;
using kvrgame::SModelAnimationKey;

namespace {

// The tests drive one CModelAnimation3D through a core whose model manager was filled from the XML
// text below. Each test starts or queues animations by name, steps the clock with fixed Update
// calls, then reads the state and the pose of track 0. The expected numbers follow from the keys:
// slide moves x from 0 to 200 in 1 s and rise moves z from 0 to 100 in 2 s. The third animation
// names a model that its file lacks, which only matters once it is loaded into the player.
const char* kAnims = R"(<ModelAnimations>
  <Animation Name="slide" File="Data\Animation\Quad.kvrm">
    <Track Model="Quad"><Key T="0"/><Key T="1" X="200" Alpha="0.5"/></Track>
  </Animation>
  <Animation Name="rise" File="Data\Animation\Quad.kvrm" Length="2">
    <Track Model="Quad"><Key T="0" Z="0"/><Key T="2" Z="100"/></Track>
  </Animation>
  <Animation Name="no_model" File="Data\Animation\Quad.kvrm">
    <Track Model="Missing"><Key T="0"/></Track>
  </Animation>
</ModelAnimations>)";

class ModelAnimation : public ::testing::Test {
protected:
    // The order matters: the model file and the manager must be in place before LoadAnimation
    // looks up names and models. The two loaders also report success differently, LoadFromText
    // with 1 and LoadAnimation with 0.
    void SetUp() override {
        core = animtest::MakeCore();
        ASSERT_NE(core, nullptr);
        ASSERT_TRUE(animtest::AddQuadModelFile(L"Data\\Animation\\Quad.kvrm", L"Quad", -50, -50, 50, 50, 10,
                                               0xFFFF0000));
        ASSERT_EQ(manager.LoadFromText(kAnims, L"anims.xml"), 1);
        core->SetAnimModelManager(&manager);
        anim = std::make_unique<CModelAnimation3D>(core.get());
        ASSERT_EQ(anim->LoadAnimation(L"slide", 3, 0), 0);
        ASSERT_EQ(anim->LoadAnimation(L"rise", 3, 2), 0);
    }
    // The player was built on the raw core pointer and the core points at the manager, so they go
    // in that order while the manager member is still alive. Default member destruction would take
    // the manager before the core.
    void TearDown() override {
        anim.reset();
        core.reset();
    }
    float PoseX() {
        SModelAnimationKey k;
        EXPECT_TRUE(anim->GetTrackPose(0, k));
        return k.Position.x;
    }
    float PoseZ() {
        SModelAnimationKey k;
        EXPECT_TRUE(anim->GetTrackPose(0, k));
        return k.Position.z;
    }
    std::unique_ptr<kvrgame::CGameCore> core;
    kvrgame::CModelAnimationManager manager;
    std::unique_ptr<CModelAnimation3D> anim;
};

} // namespace

TEST_F(ModelAnimation, OncePlayedAnimationEndsInStateTwoHoldingItsLastPose) {
    EXPECT_EQ(anim->IsState(), CModelAnimation3D::STATE_IDLE);
    ASSERT_EQ(anim->Play(L"slide", true, false, 0.0f, nullptr), 0);
    ASSERT_EQ(anim->Play(L"", false, false, 0.0f, nullptr), 0); // stop after it
    EXPECT_EQ(anim->IsState(), CModelAnimation3D::STATE_PLAYING);
    anim->Update(0.5f, nullptr);
    // Half of the 1 s slide gives 200 * 0.5 = 100.
    EXPECT_FLOAT_EQ(PoseX(), 100.0f);
    EXPECT_EQ(anim->IsState(), 1);
    // The clock passes the end at 1.1 s; the pose is held at the last key and not extrapolated to
    // 220.
    anim->Update(0.6f, nullptr);
    EXPECT_EQ(anim->IsState(), CModelAnimation3D::STATE_ENDED);
    EXPECT_FLOAT_EQ(PoseX(), 200.0f);
    anim->Update(5.0f, nullptr);
    EXPECT_EQ(anim->IsState(), 2);
    EXPECT_FLOAT_EQ(PoseX(), 200.0f);
}

TEST_F(ModelAnimation, LoopNeverEndsAndWraps) {
    ASSERT_EQ(anim->PlayLoop(L"rise", 1, 0, 0.0f, nullptr, nullptr), 0);
    for (int i = 0; i < 30; ++i) anim->Update(0.3f, nullptr); // 9 s
    EXPECT_EQ(anim->IsState(), 1);
    // 9 s in a 2 s loop leaves 9 - 4 * 2 = 1 s, which is z = 50. The tolerances absorb the
    // rounding of thirty additions of 0.3.
    EXPECT_NEAR(anim->GetTime(), 1.0f, 1e-4f);
    EXPECT_NEAR(PoseZ(), 50.0f, 1e-3f);
    anim->Stop(0);
    EXPECT_EQ(anim->IsState(), 2);
}

TEST_F(ModelAnimation, QueuedPlaysFollowEachOther) {
    anim->Play(L"slide", true, false, 0.0f, nullptr);
    anim->Play(L"rise", false, false, 0.0f, nullptr);
    EXPECT_EQ(anim->GetCurrentName(), L"slide");
    anim->Update(1.5f, nullptr); // slide ends at 1 s; rise takes the remaining 0.5 s
    EXPECT_EQ(anim->GetCurrentName(), L"rise");
    EXPECT_EQ(anim->IsState(), 1);
    // The 0.5 s left over from slide is a quarter of rise, so z = 25. Dropping the overshoot at
    // the switch would give 0.
    EXPECT_NEAR(PoseZ(), 25.0f, 1e-3f);
    anim->Update(2.0f, nullptr);
    EXPECT_EQ(anim->IsState(), 2);
    // A play with `now` replaces the current one and the queue; a start time skips in.
    anim->Play(L"slide", true, false, 0.0f, nullptr);
    anim->Play(L"rise", false, false, 0.0f, nullptr);
    anim->Play(L"rise", true, false, 1.0f, nullptr);
    // Starting at 1 s of 2 gives z = 50 at once, with no Update in between.
    EXPECT_NEAR(PoseZ(), 50.0f, 1e-3f);
    anim->Update(1.0f, nullptr);
    // Reaching the length exactly, 1 + 1 = 2 s, already counts as ended. Had the queued rise
    // survived the immediate play, it would be running now.
    EXPECT_EQ(anim->IsState(), 2);
    EXPECT_EQ(anim->GetCurrentName(), L"rise");
}

TEST_F(ModelAnimation, BlendStartsFromTheCurrentPose) {
    anim->Play(L"slide", true, false, 0.0f, nullptr);
    anim->Update(0.5f, nullptr);
    ASSERT_FLOAT_EQ(PoseX(), 100.0f);
    anim->PlayBlend(L"rise", true, false, 0.0f, nullptr);
    EXPECT_FLOAT_EQ(PoseX(), 100.0f); // nothing moved yet
    anim->Update(CModelAnimation3D::kBlendTime * 0.5f, nullptr);
    EXPECT_NEAR(PoseX(), 50.0f, 1e-3f); // halfway back to the new animation's x of 0
    anim->Update(CModelAnimation3D::kBlendTime, nullptr);
    EXPECT_FLOAT_EQ(PoseX(), 0.0f);
    // The new animation's own clock runs during the blend: 1.5 blend times have passed since its
    // start, and z grows by 100 / 2 per second.
    EXPECT_NEAR(PoseZ(), 100.0f * 1.5f * CModelAnimation3D::kBlendTime / 2.0f, 1e-3f);
}

TEST_F(ModelAnimation, UnknownNamesFail) {
    CDebugCapture capture;
    EXPECT_LT(anim->LoadAnimation(L"dance", 3, 0), 0);
    EXPECT_TRUE(capture.Has(L"No find model animation dance"));
    // The manager knows this animation; the load fails on the model named by its track.
    EXPECT_LT(anim->LoadAnimation(L"no_model", 3, 0), 0);
    EXPECT_TRUE(capture.Has(L"Load model Missing of animation no_model"));
    EXPECT_LT(anim->Play(L"dance", true, false, 0.0f, nullptr), 0);
    EXPECT_EQ(anim->IsState(), 0);
    EXPECT_EQ(anim->Render(), 0);
}

TEST_F(ModelAnimation, BoxOfANamedAnimation) {
    kvrcore::SAABBox box = anim->GetAABBox(L"slide", 0);
    // The box stays at the quad's own -50 to 50 and does not cover the 200 units that slide
    // travels.
    EXPECT_FLOAT_EQ(box.Min.x, -50.0f);
    EXPECT_FLOAT_EQ(box.Max.x, 50.0f);
    anim->SetScale({2, 1, 1});
    box = anim->GetAABBox(L"slide", 1);
    // The quad is 100 wide, so an x scale of 2 gives 200.
    EXPECT_FLOAT_EQ(box.Max.x - box.Min.x, 200.0f);
    box = anim->GetAABBox(L"dance", 1);
    EXPECT_FLOAT_EQ(box.Max.x - box.Min.x, 0.0f);
}

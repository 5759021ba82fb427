// The bell's swing and the falling feathers with their candles, driven frame by frame.
#include <cmath>

#include "Levels/Level_40.h"
#include "Levels/Level_50.h"
#include "Profiles/PlayerProfile.h"
#include "unit/Levels/SceneClassUtil.h"

using sceneclass::TRec;
using Vec3f = kvrmath::Vec3<float>;

namespace {

class Bell : public backtest::CBackTest {
protected:
    void SetUp() override {
        CBackTest::SetUp();
        g_logicSave = SLogicSaveInfo();
        bell = level.AddPlain(L"A_Kolokol");
        tongue = level.AddPlain(L"A_YazikKolokola");
        rope = level.AddPlain(L"A_Verevka");
        bell->SetPosition3D({0, 0, 100});
        tongue->SetPosition3D({0, 0, 60});
        rope->SetPosition3D({0, 0, 30});
        level.Event(L"a_back_start");
    }
    TRec<CLevel_50> level{env.core.get()};
    kvrgame::CBaseGeometryObject* bell = nullptr;
    kvrgame::CBaseGeometryObject* tongue = nullptr;
    kvrgame::CBaseGeometryObject* rope = nullptr;
};

TEST_F(Bell, LengthsAreMeasuredOnStartAndStillBellFiresEveryStep) {
    EXPECT_FLOAT_EQ(level.tongueLength, 40.0f);
    EXPECT_FLOAT_EQ(level.ropeLength, 30.0f);
    for (int i = 0; i < 3; ++i) level.StepBell(0.02f);
    EXPECT_EQ(level.CountFired(L"a_KolokolOpen"), 3);
    // At rest the models hang straight below each other.
    EXPECT_NEAR(tongue->GetPosition3D().z, 100.0f - 40.0f, 1e-4f);
    EXPECT_NEAR(rope->GetPosition3D().z, 60.0f - 30.0f, 1e-4f);
}

TEST_F(Bell, RingStepUpdatesSpeedBeforeAngleAndStrikeClamps) {
    level.Event(L"del_mouse_B50Kolokol");
    EXPECT_EQ(level.CountFired(L"a_sound_kolokol"), 1);
    level.StepBell(0.01f);
    EXPECT_NEAR(level.tongueSpeed, -3.96f, 1e-5f);
    EXPECT_NEAR(level.tongueAngle, -0.0396f, 1e-6f);
    EXPECT_EQ(level.CountFired(L"a_KolokolOpen"), 0);
    // Until the tongue is 0.4 rad away from the bell; then it stops and passes a fifth of its speed.
    float before = 0.0f;
    for (int i = 0; i < 1000 && level.bellSpeed == 0.0f; ++i) {
        before = level.tongueSpeed + (-5.0f * level.tongueAngle - level.tongueSpeed) * 0.01f;
        level.StepBell(0.01f);
    }
    EXPECT_NEAR(level.bellSpeed, 0.2f * before, 1e-5f);
    EXPECT_EQ(level.tongueSpeed, 0.0f);
    EXPECT_NEAR(level.tongueAngle - level.bellAngle, -0.4f, 1e-5f);
    // The tongue hangs along the turned bell.
    const Vec3f dir = bell->GetDirection3D();
    EXPECT_NEAR(tongue->GetPosition3D().x, -40.0f * dir.x, 1e-3f);
}

// One step per frame whichever update path runs; at 0.05-s frames the bell settles and fires again.
TEST_F(Bell, SettlesAtLongFramesWithOneStepPerFrameInEveryPath) {
    level.Event(L"del_mouse_B50Kolokol");
    level.UpdateObjects(0.05f);
    EXPECT_NEAR(level.tongueSpeed, -4.0f + 4.0f * 0.05f, 1e-5f);
    for (kvrgame::CMouseCursor* cursor : {env.cursor.get(), static_cast<kvrgame::CMouseCursor*>(nullptr)}) {
        const float speed = level.tongueSpeed, angle = level.tongueAngle;
        level.UpdateLevelCursor(0.01f, cursor);
        EXPECT_FLOAT_EQ(level.tongueSpeed, speed + (-5.0f * angle - speed) * 0.01f);
    }
    level.fired.clear();
    int frames = 0;
    while (level.CountFired(L"a_KolokolOpen") == 0 && frames < 2000) {
        level.Update(0.05f, env.cursor.get());
        ++frames;
    }
    EXPECT_GT(frames, 5);
    EXPECT_LT(frames, 2000);
    EXPECT_LT(std::fabs(level.tongueSpeed) + std::fabs(level.bellSpeed), 0.25f);
}

TEST_F(Bell, MissingModelsAreSkippedAndLengthsKept) {
    TRec<CLevel_50> bare(env.core.get());
    bare.tongueLength = 7.0f;
    bare.AddPlain(L"A_Kolokol");
    bare.Event(L"a_back_start"); // no tongue: nothing measured
    EXPECT_EQ(bare.tongueLength, 7.0f);
    bare.Event(L"del_mouse_B50Kolokol");
    for (int i = 0; i < 50; ++i) bare.StepBell(0.05f);
    EXPECT_NE(bare.bellAngle, 0.0f);
}

TEST_F(Bell, CrowStopsForGoodOnceItsTaskIsDone) {
    kvrcore::GameRandom().SeedRand(3);
    level.UpdateLevel(0.01f, nullptr); // first interval 0
    EXPECT_EQ(level.CountFired(L"a_vorona_sidit"), 1);
    level.UpdateLevel(10.0f, nullptr); // one event however long the frame
    EXPECT_EQ(level.CountFired(L"a_vorona_sidit"), 2);
    g_logicSave.SetListItemState(L"mouse", L"B50Vorona", 3);
    for (int i = 0; i < 10; ++i) level.UpdateLevel(5.0f, nullptr);
    EXPECT_EQ(level.CountFired(L"a_vorona_sidit"), 2);
}

class Feathers : public backtest::CBackTest {
protected:
    TRec<CLevel_40> level{env.core.get()};
};

TEST_F(Feathers, RespawnDrawsTenValuesElevenWithRandomAge) {
    for (const bool randomAge : {false, true}) {
        kvrcore::GameRandom().SeedRand(12345);
        level.RespawnFeather(3, randomAge);
        EXPECT_EQ(sceneclass::DrawsBetween(12345, kvrcore::GameRandom().State()), randomAge ? 11 : 10);
        const SFeather& f = level.feathers[3];
        EXPECT_NEAR(f.life, 17.36f, 1e-4f);
        EXPECT_FLOAT_EQ(f.start.y, 300.6f);
        EXPECT_EQ(f.start.x, -50.0f);
        EXPECT_GE(f.scale, 1.0f);
        EXPECT_LE(f.scale, 1.3f);
        EXPECT_LE(std::fabs(f.frequency), 1.5f);
        EXPECT_EQ(randomAge, f.age > 0.0f);
    }
}

TEST_F(Feathers, AlphaFollowsHeightAndEveryFeatherGetsItsOwnOrientation) {
    for (int n = 1; n <= 5; ++n) level.AddPlain(L"A_pero_0" + std::to_wstring(n));
    level.Event(L"a_back_start");
    // Two feathers on the same model: the model keeps what the last one set.
    for (SFeather& f : level.feathers) f.life = 0.0f;
    struct SCase {
        float z, alpha;
    };
    for (const SCase c : {SCase{250.0f, 1.0f}, SCase{100.0f, 1.0f}, SCase{40.0f, 0.4f}, SCase{-5.0f, 0.0f}}) {
        SFeather& f = level.feathers[0];
        f = SFeather{};
        f.model = level.models[1];
        f.life = 17.36f;
        f.position = {1, 2, c.z};
        f.angle = 0.5f;
        f.scale = 1.2f;
        SFeather& g = level.feathers[1];
        g = f;
        level.RenderObjectCustom(level.Entry(L"A_pero_01"));
        EXPECT_FLOAT_EQ(f.model->GetAlpha(), c.alpha);
    }
    // The second feather drawn in the same call has the same matrix as the first: nothing accumulates.
    kvrgame::CBaseGeometryObject probe(env.core.get());
    probe.SetOrientationMatrix3D(CLevel_40::FeatherOrientation(0.5f));
    EXPECT_EQ(level.models[1]->GetDirection3D(), probe.GetDirection3D());
    EXPECT_EQ(level.models[1]->GetUp3D(), probe.GetUp3D());
    // A proper turn keeps lengths: the rows stay unit vectors.
    const kvrmath::Mat4<float> m = CLevel_40::FeatherOrientation(0.7f);
    for (int r = 0; r < 3; ++r)
        EXPECT_NEAR(m(r, 0) * m(r, 0) + m(r, 1) * m(r, 1) + m(r, 2) * m(r, 2), 1.0f, 1e-5f);
}

// Init makes the feathers before the scene's models are found; the start gives each the model it drew, so
// the first feathers are drawn from the first frame and not only after their first life.
TEST_F(Feathers, FeathersMadeBeforeTheStartTakeTheirModelsAtTheStart) {
    for (int n = 1; n <= 5; ++n) level.AddPlain(L"A_pero_0" + std::to_wstring(n));
    kvrcore::GameRandom().SeedRand(11);
    for (int i = 0; i < CLevel_40::kFeathers; ++i) level.RespawnFeather(i, true);
    for (const SFeather& f : level.feathers) ASSERT_EQ(f.model, nullptr);
    level.Event(L"a_back_start");
    for (const SFeather& f : level.feathers) {
        ASSERT_GE(f.slot, 0);
        ASSERT_LT(f.slot, CLevel_40::kModels);
        EXPECT_NE(f.model, nullptr);
        EXPECT_EQ(f.model, level.models[f.slot]);
    }
}

TEST_F(Feathers, FeathersFallAndStartAgainAfterTheirLife) {
    kvrcore::GameRandom().SeedRand(7);
    level.RespawnFeather(0, false);
    const SFeather start = level.feathers[0];
    level.UpdateFeathers(2.0f);
    EXPECT_NEAR(level.feathers[0].position.z, 400.0f - 100.0f + start.radius * (1 - std::cos(start.sway * std::sin(2.0f * start.frequency))), 1e-2f);
    for (int i = 0; i < 16; ++i) level.UpdateFeathers(1.0f);
    EXPECT_GT(level.feathers[0].age, 17.36f - 1e-3f);
    level.UpdateFeathers(0.01f); // past its life: starts again
    EXPECT_EQ(level.feathers[0].age, 0.0f);
}

TEST_F(Feathers, CandlesLightOnePerTwentiethFromOneSecond) {
    level.Event(L"a_back_start");
    float t = 0.0f;
    while (t < 1.06f) {
        level.UpdateLevel(0.01f, nullptr);
        t += 0.01f;
    }
    EXPECT_EQ(level.CountShown(L"A_svechka_"), 1);
    EXPECT_EQ(level.shown.front(), L"A_svechka_01 1 alpha+_0.3 1");
    for (int i = 0; i < 300; ++i) level.UpdateLevel(0.01f, nullptr);
    EXPECT_EQ(level.CountShown(L"A_svechka_"), 29);
    EXPECT_EQ(level.shown.back(), L"A_svechka_29 1 alpha+_0.3 1");
    // A new start shows them again; frames longer than a step skip candles.
    level.shown.clear();
    level.Event(L"a_back_start");
    for (int i = 0; i < 40; ++i) level.UpdateLevel(0.125f, nullptr);
    // Frames of 2.5 steps: candles 1, 3, 6, 8, 11, ... up to 28, twelve in all.
    EXPECT_EQ(level.CountShown(L"A_svechka_"), 12);
    EXPECT_EQ(level.shown[1], L"A_svechka_03 1 alpha+_0.3 1");
}

} // namespace

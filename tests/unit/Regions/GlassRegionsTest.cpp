// The breaking glass: the shards' random velocities, the fall and its end frame, the drawing in front of the
// mask only during the fall, "a_init" bringing the shards home; the mirror's flight, fade and homes that are
// taken at the first opening when the shards did not exist at the episode start.
#include <cmath>

#include "Regions/Region_26_1.h"
#include "Regions/Region_2_2_3.h"
#include "unit/Regions/PuzzleRegionEnv.h"

namespace puzzletest {
namespace {

std::wstring Numbered(const wchar_t* format, int n) {
    wchar_t name[30];
    std::swprintf(name, 30, format, n);
    return name;
}

// ---- falling shards

class FallingShardsTest : public CPuzzleRegionTest<CRegion_26_1> {
protected:
    void BuildShards() {
        std::vector<SShape> models = {{L"S_Alfa", 0, 0, 100}};
        for (int n = 1; n <= 22; ++n) models.push_back({Numbered(L"A_OskolkiStekla_%.2d", n), 10.0f * n, 20.0f});
        Build(L"Back_26_reg_1", models);
        Event(L"a_init");
        Event(L"a_back_start");
        for (int n = 1; n <= 22; ++n) Probe(Numbered(L"A_OskolkiStekla_%.2d", n).c_str());
        Event(L"a_init");
        Event(L"a_back_start");
    }
    std::vector<std::wstring> DrawAll() {
        draws.clear();
        for (SBackRenderObject& e : region->entries)
            if (e.customRender) region->RenderObjectCustom(e);
        std::vector<std::wstring> out;
        for (const auto& d : draws) out.push_back(d.first);
        return out;
    }
};

TEST_F(FallingShardsTest, VelocitiesComeFromTwoDrawsPerShard) {
    BuildShards();
    kvrcore::GameRandom().SeedRand(7);
    kvrcore::CRandom15 mirror(7);
    Event(L"a_back_start");
    for (const auto& shard : region->shards) {
        const float u1 = static_cast<float>(mirror.Rand()) / 32767.0f;
        const float u2 = static_cast<float>(mirror.Rand()) / 32767.0f;
        EXPECT_FLOAT_EQ(shard.velocity.x, (0.5f - u2) * 600.0f);
        EXPECT_FLOAT_EQ(shard.velocity.y, 0.0f);
        EXPECT_FLOAT_EQ(shard.velocity.z, (0.5f - u1) * 600.0f);
    }
}

TEST_F(FallingShardsTest, ShardsFallThreeSecondsDrawnInFrontOfTheMaskOnlyMeanwhile) {
    BuildShards();
    EXPECT_TRUE(DrawAll().empty()); // before the fall
    auto& s = region->shards[4];
    s.velocity = {0.0f, 0.0f, 300.0f};
    const Vec3f home = s.home;
    EXPECT_FLOAT_EQ(home.x, 50.0f);
    Event(L"startB26Parts");
    const float dt = 1.0f / 60.0f;
    int frames = 0, risingFrames = 0;
    float previousZ = s.current.z;
    while (!region->done && frames < 1000) {
        region->UpdateRegion(dt, nullptr);
        ++frames;
        if (s.current.z > previousZ) ++risingFrames;
        previousZ = s.current.z;
        if (!region->done) {
            const auto drawn = DrawAll();
            ASSERT_EQ(drawn.size(), 22u);
            EXPECT_FLOAT_EQ(region->GetObjectByName(L"S_Alfa")->GetPosition3D().y, 10.0f);
            EXPECT_FLOAT_EQ(region->GetObjectByName(L"A_OskolkiStekla_05")->GetPosition3D().y, 5.0f);
        }
    }
    // The frame in which the elapsed time first reaches 3 s ends the fall: the mask only from then on.
    float elapsed = 0.0f;
    int expected = 0;
    while (elapsed < 3.0f) elapsed += dt, ++expected;
    EXPECT_EQ(frames, expected);
    EXPECT_TRUE(DrawAll().empty());
    // Thrown up at 300 it rises for about 300 / 980 s.
    EXPECT_NEAR(risingFrames * dt, 300.0f / 980.0f, 2.0f * dt);
    EXPECT_LT(s.current.z, home.z - 1000.0f);

    // Again without "a_init": from where they fell; "a_init" brings them home and hides them.
    const Vec3f fallen = s.current;
    Event(L"startB26Parts");
    region->UpdateRegion(dt, nullptr);
    EXPECT_LT(s.current.z, fallen.z);
    Event(L"a_init");
    EXPECT_FLOAT_EQ(s.current.x, home.x);
    EXPECT_FLOAT_EQ(s.current.z, home.z);
    EXPECT_FLOAT_EQ(region->GetObjectByName(L"A_OskolkiStekla_05")->GetPosition3D().z, home.z);
    EXPECT_TRUE(DrawAll().empty());
}

// ---- the mirror

class MirrorShardsTest : public CPuzzleRegionTest<CRegion_2_2_3> {
protected:
    void BuildMirror() {
        std::vector<SShape> models;
        for (int n = 1; n <= 9; ++n) models.push_back({Numbered(L"A_Oskolki_%.2d", n), 20.0f * n, 10.0f});
        Build(L"Back_2_2_reg_3", models);
    }
};

TEST_F(MirrorShardsTest, ShardsFlyWithRandomVelocitiesFadeAfterATenthAndStopAt16Seconds) {
    BuildMirror();
    kvrcore::GameRandom().SeedRand(3);
    kvrcore::CRandom15 mirror(3);
    Event(L"a_back_start");
    for (const auto& shard : region->shards) {
        const float a = 2.0f * 3.1415927410125732f * (static_cast<float>(mirror.Rand()) / 32767.0f);
        const float speed = 200.0f + 300.0f * (static_cast<float>(mirror.Rand()) / 32767.0f);
        const float spin = 5.0f * (static_cast<float>(mirror.Rand()) / 32767.0f);
        EXPECT_FLOAT_EQ(shard.velocity.x, speed * std::sin(a));
        EXPECT_FLOAT_EQ(shard.velocity.z, speed * std::cos(a) + 100.0f);
        EXPECT_FLOAT_EQ(shard.spin, spin);
    }
    auto& s = region->shards[0];
    const Vec3f v0 = s.velocity, home = s.home;
    EXPECT_FLOAT_EQ(home.x, 20.0f);
    Event(L"a_start_mirror_break");
    const float dt = 0.0625f;
    region->UpdateRegion(dt, nullptr);
    EXPECT_TRUE(region->alphaFades.empty()); // not yet at 0.1 s
    region->UpdateRegion(dt, nullptr);
    // Past 0.1 s every shard fades out and is saved as hidden.
    EXPECT_EQ(region->alphaFades.size(), 9u);
    int32_t visible = 1;
    EXPECT_TRUE(region->GetSavedVisible(L"A_Oskolki_09", visible));
    EXPECT_EQ(visible, 0);
    EXPECT_EQ(region->hidePending, 0);
    // Semi-implicit steps under the pull (0, 0, -1000).
    Vec3f v = v0, p = home;
    for (int i = 0; i < 2; ++i) {
        v.z -= 1000.0f * dt;
        p = p + v * dt;
    }
    EXPECT_NEAR(s.current.x, p.x, 1e-3f);
    EXPECT_NEAR(s.current.z, p.z, 1e-3f);
    EXPECT_NEAR(region->GetObjectByName(L"A_Oskolki_01")->GetPosition3D().z, p.z, 1e-3f);
    int frames = 2;
    while (region->breaking && frames < 100) region->UpdateRegion(dt, nullptr), ++frames;
    EXPECT_EQ(frames, 26); // the first frame past 1.6 s
    const Vec3f stopped = s.current;
    region->UpdateRegion(dt, nullptr);
    EXPECT_FLOAT_EQ(s.current.z, stopped.z);
    // The next opening puts them home again.
    Event(L"a_back_start");
    EXPECT_FLOAT_EQ(s.current.z, home.z);
    EXPECT_EQ(region->breaking, 0);
}

TEST_F(MirrorShardsTest, HomesAreTakenAtTheFirstOpeningWhenTheEpisodeStartFoundNoShard) {
    BuildMirror();
    // The episode start before the shards exist.
    std::vector<kvrgame::CBaseGeometryObject*> kept;
    for (SBackRenderObject& e : region->entries) kept.push_back(std::exchange(e.object, nullptr));
    region->initialised = 0;
    for (auto& shard : region->shards) shard = CRegion_2_2_3::SShard();
    ASSERT_EQ(region->Init(&episode, &level), 1);
    EXPECT_EQ(region->initialised, 0);
    for (size_t i = 0; i < kept.size(); ++i) region->entries[i].object = kept[i];
    region->GetObjectByName(L"A_Oskolki_03")->SetPosition3D({-70.0f, 0.0f, 33.0f});
    Event(L"a_back_start");
    EXPECT_EQ(region->initialised, 1);
    EXPECT_FLOAT_EQ(region->shards[2].home.x, -70.0f);
    EXPECT_FLOAT_EQ(region->shards[2].current.z, 33.0f);
    // Read once: a later move of the shard is not its home.
    region->GetObjectByName(L"A_Oskolki_03")->SetPosition3D({5.0f, 0.0f, 5.0f});
    Event(L"a_back_start");
    EXPECT_FLOAT_EQ(region->shards[2].home.x, -70.0f);
}

} // namespace
} // namespace puzzletest

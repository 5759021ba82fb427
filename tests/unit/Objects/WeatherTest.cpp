// Rain, falling leaves and drifting clouds.
#include <cmath>

#include "Game.h"
#include "GameContext.h"
#include "ObjectsEnv.h"
#include "KVRCore/Helpers.h"
#include "Objects/Oblaka.h"
#include "Objects/ROListopad.h"
#include "Objects/RORain.h"

namespace fxtest {
namespace {

constexpr const wchar_t* kWeatherFile = L"Data\\Models\\Weather.KVRM";

// Prepares the models and textures for rain, leaves and clouds. Sky is the area the clouds cross:
// x from -100 to 100 and z from -50 to 50.
class WeatherTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(env.ok);
        // The renderer is also published through the global context, and it belongs to this test's
        // environment.
        g_gameContext.renderSystem = env.Render();
        ASSERT_TRUE(AddModels(kWeatherFile, {QuadModel(L"Leaf1", -2, -2, 2, 2), QuadModel(L"Leaf2", -3, -3, 3, 3),
                                             QuadModel(L"Sky", -100, -50, 100, 50, Mat4f::Translation(0, 10, 0))}));
        AddTexture(L"drop.tga", 0xFFFFFFFF);
        AddTexture(L"cloud.tga", 0xFFFFFFFF);
        kvrcore::GameRandom().SeedRand(11);
    }
    // TearDown runs before the fixture's members are destroyed, so the global pointer is cleared
    // while the renderer still exists and the next test never sees a stale one.
    void TearDown() override { g_gameContext.renderSystem = nullptr; }

    CEnv env;
};

TEST_F(WeatherTest, RainCapacityWindAndDrops) {
    // The capacity is T divided by dt, for example 2 / 0.25 = 8. A period of zero or below gives
    // no drops, and so does the last row, whose quotient of 1e60 is far beyond the range of a
    // float.
    const struct {
        const char* attributes;
        int capacity;
    } cases[] = {{"T=\"2\" dt=\"0.25\"", 8}, {"", 11}, {"dt=\"0\"", 0}, {"dt=\"-1\"", 0}, {"T=\"1e30\" dt=\"1e-30\"", 0}};
    for (const auto& c : cases) {
        SXml xml(std::string("<Properties Texture=\"drop.tga\" ") + c.attributes + "/>");
        CRORain rain(env.core.get());
        EXPECT_EQ(rain.Load(xml.root, kWeatherFile, 0), 0);
        EXPECT_EQ(rain.GetDesc().maxPoints, c.capacity) << c.attributes;
        EXPECT_EQ(rain.GetBuffer(), nullptr) << "the buffer comes with Load (flags) or flag 2";
        rain.Load(0ul);
        for (int i = 0; i < 3; ++i) rain.Update(0.5f, nullptr); // a period of 0 or less must not hang
    }

    // Xmin = Xmax = 650: every drop at x = 650 gets 84.5 less wind than the range gives.
    SXml xml("<Properties Texture=\"drop.tga\" dt=\"0.1\" Xmin=\"650\" Xmax=\"650\" VxMin=\"100\" VxMax=\"100\" "
             "Size=\"4\" Alpha=\"0.5\"/>");
    CRORain rain(env.core.get());
    ASSERT_EQ(rain.Load(xml.root, kWeatherFile, 2), 0);
    ASSERT_NE(rain.GetBuffer(), nullptr);
    rain.SetAlpha(0.5f);
    // With a period of 0.1 s, 0.15 s lets exactly one drop fall; the second would be due at 0.2 s.
    rain.Update(0.15f, nullptr);
    ASSERT_EQ(rain.GetBuffer()->GetCount(), 1);
    const PointsSystem::SPoint& p = rain.GetBuffer()->GetPoint(0);
    EXPECT_FLOAT_EQ(p.vel[0], 100.0f - 84.5f);
    EXPECT_FLOAT_EQ(p.width, 4.0f);
    // The height is twice the Size attribute, while the width equals it.
    EXPECT_FLOAT_EQ(p.height, 8.0f);
    // The alpha from the XML and the one from SetAlpha multiply to 0.25, and 0x40 is 64, about a
    // quarter of 255.
    EXPECT_EQ(p.color, 0x40000000u) << "black, alpha 0.5 x 0.5";
    // Only x and z count for the length, and dividing by it shows that the axis is a unit vector.
    const float len = std::hypot(p.vel[0], p.vel[2]);
    EXPECT_NEAR(p.axis[0], p.vel[0] / len, 1e-5f) << "stretched along the motion";
    EXPECT_FLOAT_EQ(rain.GetPhase(), 0.015f);
}

TEST_F(WeatherTest, LeavesLifeEntryAndFailures) {
    // With dAngle 0 all leaves drift the same way at 100 units a second, so they share one life:
    // 8.68 s for a path of 868 units.
    SXml xml("<Properties Num=\"5\" vx=\"0\" vy=\"-100\" dAngle=\"0\" M1=\"Leaf1\" M2=\"Leaf2\"/>");
    CROListopad leaves(env.core.get());
    ASSERT_EQ(leaves.Load(xml.root, kWeatherFile, 0), 0);
    EXPECT_EQ(leaves.GetModelCount(), 2);
    ASSERT_EQ(leaves.GetLeaves().size(), 5u);
    for (const auto& leaf : leaves.GetLeaves()) {
        EXPECT_NEAR(leaf.life, 8.68f, 1e-4f);
        EXPECT_NEAR(leaf.direction.z, -100.0f, 1e-3f);
        EXPECT_GE(leaf.t, 0.0f);
        EXPECT_LE(leaf.t, leaf.life) << "spread over their paths";
    }
    // Ten seconds exceed the life of 8.68 s, so every leaf reaches the end of its path at least
    // once. The drawing below shows that leaves remain after that.
    for (int i = 0; i < 20; ++i) leaves.Update(0.5f, nullptr);
    env.ClearDraws();
    leaves.Render();
    EXPECT_FALSE(env.Draws().empty());

    // Drifting right, leaves must start beyond the left side: -562 is the margin of 50 added to
    // -512.
    SXml right("<Properties Num=\"3\" vx=\"100\" vy=\"0\" dAngle=\"0\" Margin=\"50\" M1=\"Leaf1\"/>");
    CROListopad east(env.core.get());
    ASSERT_EQ(east.Load(right.root, kWeatherFile, 0), 0);
    for (const auto& leaf : east.GetLeaves()) EXPECT_FLOAT_EQ(leaf.start.x, -562.0f) << "enters on the left";

    // A missing model list or an unusable count is no error and just leaves nothing to show. One
    // model name that cannot be found fails the whole load, even when another was found.
    const struct {
        const char* text;
        long result;
        size_t leaves;
    } odd[] = {
        {"<Properties Num=\"4\"/>", 0, 0},                                 // no model: nothing to show
        {"<Properties Num=\"-4\" M1=\"Leaf1\"/>", 0, 0},                   // negative count
        {"<Properties Num=\"2000000000\" M1=\"Leaf1\"/>", 0, 0},           // absurd count
        {"<Properties Num=\"3\" vx=\"0\" vy=\"0\" M1=\"Leaf1\"/>", 0, 3},  // no drift
        {"<Properties M1=\"Leaf1\" M2=\"Nope\"/>", E_FAIL, 0},
    };
    for (const auto& c : odd) {
        SXml e(c.text);
        CROListopad l(env.core.get());
        EXPECT_EQ(l.Load(e.root, kWeatherFile, 0), c.result) << c.text;
        // After a failed load the number of leaves is left open.
        if (c.result == 0) {
            EXPECT_EQ(l.GetLeaves().size(), c.leaves) << c.text;
        }
        // The failed object is updated and drawn too, so it must stay usable. In the row without
        // drift the speed is 0, and a life computed as path over speed would spoil the positions.
        for (int i = 0; i < 3; ++i) l.Update(0.5f, nullptr);
        for (const auto& leaf : l.GetLeaves()) EXPECT_TRUE(std::isfinite(leaf.position.x)) << c.text;
        l.Render();
    }
    kvrcore::CDebugCapture log;
    SXml bad("<Properties M1=\"Nope\"/>");
    CROListopad l(env.core.get());
    EXPECT_EQ(l.Load(bad.root, kWeatherFile, 0), E_FAIL);
    EXPECT_TRUE(log.Has(L"ROListopad failed load model Nope", kvrcore::EDebugMark::Warning));
}

// The wind has equal bounds and blows along x only, so strength and direction are not random.
// Passing an empty string as particle leaves out that element.
std::string CloudXml(const std::string& props, const std::string& particle = "<Particle W=\"10\" H=\"10\" MinAlpha=\"1\" MaxAlpha=\"1\"/>") {
    return "<Properties NameModel=\"Sky\" Texture=\"cloud.tga\" Render=\"MT_PARTICLE\" " + props +
           "><Veter MinSila=\"10\" MaxSila=\"10\"><Dir x=\"1\" y=\"0\" z=\"0\"/></Veter>"
           "<Oblako W=\"20\" H=\"20\" MaxCountPart=\"10\"/>" +
           particle + "</Properties>";
}

TEST_F(WeatherTest, CloudCountsAndExits) {
    SXml xml(CloudXml("MaxCountOblaka=\"3\" BeginCountOblaka=\"5\""));
    COblaka clouds(env.core.get());
    ASSERT_EQ(clouds.Load(xml.root, kWeatherFile, 2), 0);
    ASSERT_EQ(clouds.GetClouds().size(), 3u) << "at most the maximum";
    // The number of quads in a cloud lies between half of MaxCountPart and all of it, here 5 to
    // 10, and the clouds start within the depth of the Sky quad.
    for (const auto& c : clouds.GetClouds()) {
        EXPECT_GE(c.particles.size(), 5u);
        EXPECT_LE(c.particles.size(), 10u);
        EXPECT_GE(c.position.z, -50.0f);
        EXPECT_LE(c.position.z, 50.0f);
    }
    // The height is kept with a negative sign for an area 100 deep, so code that uses the
    // rectangle must not assume a positive height.
    EXPECT_EQ(clouds.GetEmitterRect().height, -100.0f);
    env.ClearDraws();
    clouds.Render();
    EXPECT_EQ(env.Draws().size(), 3u);
    // A cloud leaves only once its whole box has passed the right edge (x 100); no new ones (interval 0).
    for (int i = 0; i < 40; ++i) clouds.Update(1.0f, nullptr);
    EXPECT_TRUE(clouds.GetClouds().empty());

    // A negative and an absurdly large maximum are treated alike: loading succeeds without clouds,
    // and updating and drawing must work on the empty list.
    const struct {
        const char* props;
        size_t count;
    } cases[] = {{"MaxCountOblaka=\"-2\" BeginCountOblaka=\"2\"", 0},
                 {"MaxCountOblaka=\"2000000000\" BeginCountOblaka=\"1\"", 0}};
    for (const auto& c : cases) {
        SXml e(CloudXml(c.props));
        COblaka o(env.core.get());
        EXPECT_EQ(o.Load(e.root, kWeatherFile, 0), 0);
        EXPECT_EQ(o.GetClouds().size(), c.count) << c.props;
        o.Update(1.0f, nullptr);
        o.Render();
    }
    SXml one("<Properties NameModel=\"Sky\" MaxCountOblaka=\"3\" BeginCountOblaka=\"3\">"
             "<Oblako W=\"20\" H=\"20\" MaxCountPart=\"1\"/></Properties>");
    COblaka none(env.core.get());
    EXPECT_EQ(none.Load(one.root, kWeatherFile, 0), 0);
    EXPECT_TRUE(none.GetClouds().empty()) << "one quad a cloud at most gives none";
}

TEST_F(WeatherTest, CloudRewritesAfterARemovalAndSpawnTimer) {
    SXml xml(CloudXml("MaxCountOblaka=\"2\" BeginCountOblaka=\"2\" MinDeltaTime=\"0.5\" MaxDeltaTime=\"0.5\""));
    COblaka clouds(env.core.get());
    ASSERT_EQ(clouds.Load(xml.root, kWeatherFile, 2), 0);
    ASSERT_EQ(clouds.GetClouds().size(), 2u);
    // This is half of the fixed 0.5 s interval, so no new cloud is due yet.
    clouds.Update(0.25f, nullptr);
    EXPECT_FLOAT_EQ(clouds.GetSpawnTimer(), 0.25f) << "the timer runs on while the list is full";
    EXPECT_EQ(clouds.GetClouds().size(), 2u);
    // The pointer is fetched once and read again after later updates, so the checks below depend
    // on the buffer keeping its storage when clouds are rewritten.
    const auto* v = reinterpret_cast<const PointsSystem::SVertex*>(clouds.GetVertexBuffer().GetData());
    const float x0 = v[0].x;
    // Each particle takes six vertices and the clouds lie one behind the other. If the first had 7
    // particles, the second would begin at vertex 42.
    const size_t secondFirst = clouds.GetClouds()[0].particles.size() * 6;
    // Saved now, because this is the value expected at vertex 0 once the first cloud is gone.
    const float xs = v[secondFirst].x;
    // Drifting changes only the matrices; vertices stay.
    clouds.Update(0.1f, nullptr);
    EXPECT_EQ(v[0].x, x0);
    EXPECT_EQ(clouds.GetClouds()[0].draw.m[12], clouds.GetClouds()[0].position.x);
    // Remove the first cloud by pushing it far to the right: the second is rewritten at vertex 0.
    auto& first = const_cast<COblaka::SCloud&>(clouds.GetClouds()[0]);
    // Far beyond the right edge at 100, so the cloud's whole box is outside. The reference must
    // not be used after the next Update, which removes this cloud from the list.
    first.position.x = 1000.0f;
    // A step of zero seconds triggers the removal without any drift.
    clouds.Update(0.0f, nullptr);
    ASSERT_GE(clouds.GetClouds().size(), 1u);
    EXPECT_EQ(v[0].x, xs);
    EXPECT_LE(clouds.GetClouds().size(), 2u);
}

TEST_F(WeatherTest, CloudParticlesWithoutAParticleElementFaceZ) {
    SXml xml(CloudXml("MaxCountOblaka=\"1\" BeginCountOblaka=\"1\"", ""));
    COblaka clouds(env.core.get());
    ASSERT_EQ(clouds.Load(xml.root, kWeatherFile, 0), 0);
    // This must be fatal, as the next line indexes the first cloud.
    ASSERT_EQ(clouds.GetClouds().size(), 1u);
    for (const auto& p : clouds.GetClouds()[0].particles) EXPECT_EQ(p.r, Vec3f(0, 0, 1));
}

} // namespace
} // namespace fxtest

// The particle quad buffer: its vertices, ageing modes, capacity, alpha and drawing.
#include <cmath>

#include "Game.h"
#include "GameContext.h"
#include "ObjectsEnv.h"
#include "Objects/Points.h"

namespace fxtest {
namespace {

// Drives PointsSystem through Init, AddPoint, UpdatePoints and Render, and checks both the
// particle records and the vertices written for them. The system takes no renderer as an argument,
// so SetUp publishes one in the global game context and adds the dust texture before any Init.
// Desc supplies a small description that tests alter, and Vertices copies the whole buffer out for
// comparison. Each particle owns six vertices, two triangles, in the order of its index.
class PointsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(env.ok);
        g_gameContext.renderSystem = env.Render();
        AddTexture(L"dust.tga", 0xFFFFFFFF);
    }
    // The context must not keep a pointer into env, which is destroyed with the fixture after
    // TearDown.
    void TearDown() override { g_gameContext.renderSystem = nullptr; }

    SPointsSystemDesc Desc(int maxPoints = 4, float lifeTime = 1.0f) const {
        SPointsSystemDesc d;
        std::wcscpy(d.texture, L"dust.tga");
        d.maxPoints = maxPoints;
        d.lifeTime = lifeTime;
        return d;
    }
    // The vertices of the buffer (read through a lock).
    std::vector<PointsSystem::SVertex> Vertices(PointsSystem& s) {
        auto& buffer = const_cast<kvrcore::CVertexBuffer&>(s.GetVertexBuffer());
        void* data = nullptr;
        std::vector<PointsSystem::SVertex> out;
        // A failed lock gives an empty vector, so a test that relies on the vertices should check
        // the size before indexing.
        if (buffer.Lock(0, 0, &data) < 0) return out;
        auto* v = static_cast<PointsSystem::SVertex*>(data);
        // The copy is made before Unlock, because the pointer belongs to the lock. It covers the
        // full capacity, including quads with no live particle.
        out.assign(v, v + s.GetCapacity() * PointsSystem::kVerticesPerPoint);
        buffer.Unlock();
        return out;
    }

    CEnv env;
};

TEST_F(PointsTest, InitFailuresAreLoggedAndAnswerZero) {
    PointsSystem s;
    SPointsSystemDesc d = Desc();
    std::wcscpy(d.texture, L"missing.tga");
    kvrcore::CDebugCapture log;
    EXPECT_EQ(s.Init(d), 0);
    EXPECT_TRUE(log.Has(L"No find texture for PointsSystem"));
    // The same description that works elsewhere fails here only because the context has no
    // renderer.
    g_gameContext.renderSystem = nullptr;
    EXPECT_EQ(s.Init(Desc()), 0);
}

TEST_F(PointsTest, InitWritesTheCornersAndAQuadIsTenUnitsByDefault) {
    PointsSystem s;
    ASSERT_EQ(s.Init(Desc()), 1);
    auto v = Vertices(s);
    // Capacity 4 times six vertices gives 24.
    ASSERT_EQ(v.size(), 24u);
    // The two triangles share the diagonal from (0, 0) to (1, 1), so those corners appear twice.
    const float uv[6][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int i = 0; i < 6; ++i) {
        // Index 6 + i is the second quad, which shows that Init fills slots beyond the first
        // before any particle exists.
        EXPECT_EQ(v[static_cast<size_t>(6 + i)].color, 0x88888888u);
        EXPECT_FLOAT_EQ(v[static_cast<size_t>(6 + i)].u, uv[i][0]);
        EXPECT_FLOAT_EQ(v[static_cast<size_t>(6 + i)].v, uv[i][1]);
    }
    s.AddPoint(100, 10, 50, 0, 0, 0, 0, 0);
    s.UpdatePoints(0.0f);
    v = Vertices(s);
    // Axis (0, 0, 1), across (-1, 0, 0): corner 0 is (+across, +axis).
    const float corners[6][2] = {{95, 55}, {95, 45}, {105, 45}, {105, 45}, {105, 55}, {95, 55}};
    for (int i = 0; i < 6; ++i) {
        // The half-size is 5, so corner 0 is x = 100 - 5 = 95 and z = 50 + 5 = 55. The quad lies
        // flat, with y fixed at 10.
        EXPECT_FLOAT_EQ(v[static_cast<size_t>(i)].x, corners[i][0]) << i;
        EXPECT_FLOAT_EQ(v[static_cast<size_t>(i)].y, 10.0f) << i;
        EXPECT_FLOAT_EQ(v[static_cast<size_t>(i)].z, corners[i][1]) << i;
        EXPECT_EQ(v[static_cast<size_t>(i)].color, 0x55FFFFFFu);
    }
}

TEST_F(PointsTest, ParticlesDieAndTheLastTakesTheirPlace) {
    PointsSystem s;
    ASSERT_EQ(s.Init(Desc(4, 1.0f)), 1);
    s.AddPoint(1, 0, 0, 0, 0, 0, 0.95f, 0);
    s.AddPoint(2, 0, 0, 0, 0, 0, 0.0f, 0);
    s.AddPoint(3, 0, 0, 0, 0, 0, 0.0f, 0);
    // The first particle reaches 0.95 + 0.1 = 1.05, past its lifetime of 1, and is removed.
    // Particle 3 moves into slot 0, so indexes do not stay with a particle.
    s.UpdatePoints(0.1f);
    ASSERT_EQ(s.GetCount(), 2);
    EXPECT_FLOAT_EQ(s.GetPoint(0).pos[0], 3.0f);
    EXPECT_FLOAT_EQ(s.GetPoint(1).pos[0], 2.0f);
    // The answer 2 is not the new count, which is 1 after the call.
    EXPECT_EQ(s.RemovePoint(0), 2);
    EXPECT_EQ(s.GetCount(), 1);
}

TEST_F(PointsTest, AgeLoopNeverRemovesAndStandingAgeStays) {
    PointsSystem loop;
    // A negative lifetime selects the looping mode: the age runs up to 1 and then restarts, and
    // the particle stays.
    ASSERT_EQ(loop.Init(Desc(2, -1.0f)), 1);
    loop.AddPoint(0, 0, 0, 0, 0, 0, 0, 0);
    std::vector<float> fractions;
    for (int i = 0; i < 12; ++i) {
        loop.UpdatePoints(0.25f);
        fractions.push_back(loop.GetPoint(0).age / loop.GetPoint(0).lifetime);
    }
    EXPECT_EQ(loop.GetCount(), 1);
    EXPECT_FLOAT_EQ(fractions[0], 0.25f);
    EXPECT_FLOAT_EQ(fractions[3], 1.0f);
    // The fifth step would reach 1.25. The age goes to 0, not to the excess of 0.25.
    EXPECT_FLOAT_EQ(fractions[4], 0.0f) << "past the lifetime the age starts again";

    PointsSystem still;
    // Lifetime 0 freezes the age, so even a step of 3 seconds leaves it at 0.5.
    ASSERT_EQ(still.Init(Desc(2, 0.0f)), 1);
    still.AddPoint(0, 0, 0, 0, 0, 0, 0.5f, 0);
    still.UpdatePoints(3.0f);
    EXPECT_FLOAT_EQ(still.GetPoint(0).age, 0.5f);
}

TEST_F(PointsTest, MotionGravityDragAndSpin) {
    PointsSystem s;
    SPointsSystemDesc d = Desc(2, 10.0f);
    d.gravity[2] = -50.0f;
    ASSERT_EQ(s.Init(d), 1);
    // The last argument is the spin in radians per second; a quarter turn in one second takes the
    // axis from (0, 0, 1) to (1, 0, 0).
    s.AddPoint(0, 0, 0, 10, 0, 0, 0, 1.5707964f);
    s.UpdatePoints(1.0f);
    const PointsSystem::SPoint& p = s.GetPoint(0);
    EXPECT_FLOAT_EQ(p.vel[2], -50.0f);
    EXPECT_FLOAT_EQ(p.pos[0], 10.0f);
    EXPECT_FLOAT_EQ(p.pos[2], -50.0f) << "the position moves with the new velocity";
    EXPECT_NEAR(p.axis[0], 1.0f, 1e-6f) << "a quarter turn about the vertical axis";
    EXPECT_NEAR(p.axis[2], 0.0f, 1e-6f);

    PointsSystem dragged;
    d.gravity[2] = 0.0f;
    d.drag = 0.1f;
    ASSERT_EQ(dragged.Init(d), 1);
    dragged.AddPoint(0, 0, 0, 10, 0, 0, 0, 0);
    dragged.UpdatePoints(0.5f);
    // The loss is 10 x 0.1 x 10 x 0.5 = 5, so half a second of drag halves the velocity.
    EXPECT_FLOAT_EQ(dragged.GetPoint(0).vel[0], 10.0f - 10.0f * 0.1f * 10.0f * 0.5f);
}

uint32_t Opaque(float) {
    return 0xFF102030;
}
float Size(float f) {
    return 20.0f * f + 5.0f;
}
int32_t Frame(float) {
    return 2;
}

TEST_F(PointsTest, CurvesAndObjectAlpha) {
    PointsSystem s;
    SPointsSystemDesc d = Desc(2, 1.0f);
    d.colorFunc = Opaque;
    d.sizeFunc = Size;
    d.frameFunc = Frame;
    d.frameCount = 4;
    ASSERT_EQ(s.Init(d), 1);
    s.SetAlpha(0.5f);
    s.AddPoint(0, 0, 0, 0, 0, 0, 0.5f, 0);
    s.UpdatePoints(0.0f);
    const auto v = Vertices(s);
    // Only the alpha byte is scaled by the object's alpha; the colour bytes 102030 pass through.
    EXPECT_EQ(v[0].color, 0x80102030u) << "0xFF at half alpha rounds up to 0x80";
    EXPECT_FLOAT_EQ(v[0].x, -15.0f) << "half-size 20 x 0.5 + 5";
    // Frame 2 of 4 covers u from 2 / 4 = 0.5 to 3 / 4 = 0.75.
    EXPECT_FLOAT_EQ(v[0].u, 0.5f);
    EXPECT_FLOAT_EQ(v[2].u, 0.75f);
    EXPECT_FLOAT_EQ(v[1].v, 1.0f) << "v keeps what Init wrote";
}

TEST_F(PointsTest, FullSystemIgnoresNewParticlesAndAnEmptyOneDrawsNothing) {
    PointsSystem s;
    ASSERT_EQ(s.Init(Desc(2, 1.0f)), 1);
    env.ClearDraws();
    s.UpdatePoints(0.1f);
    EXPECT_EQ(Vertices(s)[0].color, 0x88888888u) << "no fill without particles";
    EXPECT_EQ(s.Render(), 0);
    EXPECT_TRUE(env.Draws().empty());
    // The third call finds both slots taken and is dropped.
    for (int i = 0; i < 3; ++i) s.AddPoint(static_cast<float>(i), 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(s.GetCount(), 2);
    s.UpdatePoints(0.1f);
    EXPECT_EQ(s.Render(), 0);
    ASSERT_EQ(env.Draws().size(), 1u);
    // Both particles go out in one draw of 2 x 6 = 12 vertices.
    EXPECT_EQ(env.Draws()[0].call.vertexCount, 12u);
    EXPECT_EQ(s.Load(0), 1);
    EXPECT_EQ(s.UnLoad(0), 1);
}

float Fraction(float f) {
    return f * 100.0f + 1.0f;
}

TEST_F(PointsTest, OddDescriptionsNeitherDivideByZeroNorAllocateWithoutBound) {
    PointsSystem s;
    SPointsSystemDesc d = Desc(2, 0.0f);
    d.sizeFunc = Fraction;
    d.frameFunc = Frame;
    d.frameCount = 0;
    ASSERT_EQ(s.Init(d), 1);
    s.AddPoint(0, 0, 0, 0, 0, 0, 0.0f, 0);
    s.UpdatePoints(0.1f);
    const auto v = Vertices(s);
    EXPECT_FLOAT_EQ(v[0].x, -1.0f) << "lifetime 0: the curves see the fraction 0";
    // With the count taken as 1, the right edge of frame 2 is (2 + 1) / 1 = 3.
    EXPECT_FLOAT_EQ(v[2].u, 3.0f) << "a frame count below 1 counts as 1";

    // Negative, zero and huge capacities must all end in a failed Init. Six vertices for each of
    // 2000000000 points would not even fit a 32-bit count.
    for (int count : {-5, 0, 2000000000}) {
        PointsSystem odd;
        kvrcore::CDebugCapture log;
        EXPECT_EQ(odd.Init(Desc(count)), 0) << count;
        EXPECT_TRUE(log.Has(L"reate vertex buffer for particle.")) << count;
        // After a failed Init the system has no room, so adding a particle must leave the count at
        // 0.
        odd.AddPoint(0, 0, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(odd.GetCount(), 0);
    }
}

} // namespace
} // namespace fxtest

// Glints at the points of a point model (their phases, corrections and placement) and point-sprite glints
// drawn from one vertex buffer (pool, spawning, sizes and alpha).
#include <cstring>

#include "LightFixtures.h"
#include "Objects/Blesk.h"
#include "Objects/ROBliki.h"

using namespace fxtest;

namespace {

// Googletest builds a new fixture for every test, so each starts with its own environment and
// freshly added models.
class Glints : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(env.ok && AddLightScene());
        // The fixed seed makes the random draws repeat from run to run, whatever tests ran before.
        kvrcore::GameRandom().SeedRand(11);
    }
    // Builds the full XML with all four child elements, even when their attributes are empty,
    // because a load without one of them can fail, as the missing End does further down. The
    // expected load result is a parameter, and the load is checked here for every caller.
    std::unique_ptr<CBlesk> Blesk(const std::string& point, const std::string& begin = "",
                                  const std::string& center = "", const std::string& end = "",
                                  const std::string& points = "NameModelPoint=\"Four\"", long result = 0) {
        SXml xml("<Properties NameModel=\"Glint\" NamePoint=\"light.KVRP\" " + points + "><Point " + point +
                 "/><Begin " + begin + "/><Center " + center + "/><End " + end + "/></Properties>");
        auto b = std::make_unique<CBlesk>(env.core.get());
        EXPECT_EQ(b->Load(xml.root, kLight, 0), result);
        return b;
    }
    CEnv env;
};

TEST_F(Glints, CorrectionsOfTheRanges) {
    // Each row gives the attributes of Point and the ranges they must end up as. Values that make
    // no sense fall back to defaults, and a minimum below the base is lifted: BaseScale 2 with
    // MinScale 1 and MaxScale 3 gives 2 to 3. A maximum below the minimum is raised to it, so 3
    // and 2 become 3 and 3, and the scale is then no longer random.
    struct SCase {
        const char* point;
        float baseScale, minScale, maxScale;
        bool scaleRandom;
        float minAlpha, maxAlpha;
        float minDelay, maxDelay;
    } cases[] = {
        {"", 0.1f, 1, 1, false, 1, 1, 0, 0},
        {"BaseScale=\"-1\" MinScale=\"0\" MaxScale=\"-2\"", 0.1f, 1, 1, false, 1, 1, 0, 0},
        {"BaseScale=\"2\" MinScale=\"1\" MaxScale=\"3\"", 2, 2, 3, true, 1, 1, 0, 0},
        {"MinScale=\"3\" MaxScale=\"2\"", 0.1f, 3, 3, false, 1, 1, 0, 0},
        {"BaseAlpha=\"0.5\" MinAlpha=\"0.2\" MaxAlpha=\"-1\"", 0.1f, 1, 1, false, 0.5f, 0.5f, 0, 0},
        {"MinAlpha=\"2\"", 0.1f, 1, 1, false, 1, 1, 0, 0},
        {"MinDeltaTime=\"-1\" MaxDeltaTime=\"-1\"", 0.1f, 1, 1, false, 1, 1, 0, 1},
        {"MinDeltaTime=\"2\" MaxDeltaTime=\"1\"", 0.1f, 1, 1, false, 1, 1, 2, 2},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.point);
        auto b = Blesk(c.point);
        EXPECT_FLOAT_EQ(b->GetBaseScale(), c.baseScale);
        EXPECT_FLOAT_EQ(b->GetScaleRange().min, c.minScale);
        EXPECT_FLOAT_EQ(b->GetScaleRange().max, c.maxScale);
        EXPECT_EQ(b->GetScaleRange().random, c.scaleRandom);
        EXPECT_FLOAT_EQ(b->GetAlphaRange().min, c.minAlpha);
        EXPECT_FLOAT_EQ(b->GetAlphaRange().max, c.maxAlpha);
        EXPECT_FLOAT_EQ(b->GetDelayRange().min, c.minDelay);
        EXPECT_FLOAT_EQ(b->GetDelayRange().max, c.maxDelay);
    }
}

TEST_F(Glints, PlacedAtThePointsAtTheMeshHeightAndStartedOneAfterAnother) {
    // With both limits at 2 s the delay is the same for all glints, which makes the start times
    // predictable. The first waits are this delay spread over the four glints: 2 / 4 = 0.5 s
    // apart.
    auto b = Blesk("MinDeltaTime=\"2\" MaxDeltaTime=\"2\"");
    ASSERT_EQ(b->GetGlints().size(), 4u);
    // The expected points are (1, 7, 2), (3, 7, 4), (5, 7, 6) and (7, 7, 8): x and z change from
    // point to point while y is 7 for all.
    const float z[] = {2, 4, 6, 8};
    for (size_t i = 0; i < 4; ++i) {
        const CBlesk::SGlint& g = b->GetGlints()[i];
        EXPECT_EQ(Translation(g.placement), Vec3f(1.0f + 2.0f * static_cast<float>(i), 7, z[i])) << i;
        EXPECT_EQ(g.state, CBlesk::STATE_DELAY);
        EXPECT_FLOAT_EQ(g.duration, 0.5f * static_cast<float>(i));
    }
    // Starts at 0, 0.5, 1 and 1.5 s; after the first pass each waits its own 2 s delay.
    std::vector<float> begun(4, -1);
    float t = 0;
    // 200 frames of 0.01 s cover 2 s, enough for the last start at 1.5 s. The time recorded is
    // that of the frame's beginning, hence a tolerance of a little over one frame.
    for (int f = 0; f < 200; ++f, t += 0.01f) {
        b->Update(0.01f, nullptr);
        // The comparison with >= depends on the order of the state constants: the delay has to
        // come before STATE_BEGIN and the later phases after it.
        for (size_t i = 0; i < 4; ++i)
            if (begun[i] < 0 && b->GetGlints()[i].state >= CBlesk::STATE_BEGIN) begun[i] = t;
    }
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(begun[i], 0.5f * static_cast<float>(i), 0.011f) << i;
}

TEST_F(Glints, PhasesOfOneGlint) {
    // One point is reached by name "Level"'s first; fixed ranges so every draw is its minimum.
    auto b = Blesk("BaseScale=\"0.5\" MinScale=\"2\" MaxScale=\"2\" BaseAlpha=\"0\" MinAlpha=\"1\"",
                   "Scale=\"1\" MinTime=\"1\" MaxTime=\"1\" MinSpeed=\"1\" MaxSpeed=\"1\"",
                   "MinTime=\"1\" MaxTime=\"1\" MinSpeed=\"3\" MaxSpeed=\"3\"",
                   "Scale=\"-1\" MinTime=\"1\" MaxTime=\"1\" MinSpeed=\"0\" MaxSpeed=\"0\"");
    // The lambda returns a copy of the first glint, so it must be called again after each Update
    // to see the new state.
    auto glint = [&] { return b->GetGlints()[0]; };
    b->Update(0.0f, nullptr); // delay 0 passes: Begin
    EXPECT_EQ(glint().state, CBlesk::STATE_BEGIN);
    // Half of the one-second Begin is over: alpha is halfway from 0 to 1, and scale halfway from
    // 0.5 to 2, which is 1.25.
    b->Update(0.5f, nullptr);
    EXPECT_FLOAT_EQ(glint().alpha, 0.5f);
    EXPECT_FLOAT_EQ(glint().scale, 1.25f);
    b->Update(0.45f, nullptr); // 0.95: Begin's tail, the spin turning towards Center's
    EXPECT_EQ(glint().state, CBlesk::STATE_BEGIN_TAIL);
    // 2 is the middle between Begin's speed of 1 and Center's speed of 3.
    EXPECT_NEAR(glint().spin, 2.0f, 1e-4f);
    // Kept for later, since both Center and the shrinking in End start from this scale and not
    // from the full 2.
    const float heldScale = glint().scale;
    b->Update(0.1f, nullptr);
    EXPECT_EQ(glint().state, CBlesk::STATE_CENTER);
    EXPECT_FLOAT_EQ(glint().alpha, 1.0f);
    EXPECT_FLOAT_EQ(glint().scale, heldScale) << "the tail keeps the scale it had";
    b->Update(1.0f, nullptr);
    EXPECT_EQ(glint().state, CBlesk::STATE_END_START);
    // End counts its own second from zero, so half a second gives half the alpha, and the scale is
    // midway between the held one and BaseScale.
    b->Update(0.5f, nullptr);
    EXPECT_EQ(glint().state, CBlesk::STATE_END);
    EXPECT_FLOAT_EQ(glint().alpha, 0.5f);
    EXPECT_NEAR(glint().scale, (heldScale + 0.5f) / 2.0f, 1e-5f);
    // Every glint is drawn at its world matrix: turn x placement x the object's.
    env.ClearDraws();
    // All four glints have zero delay here and run in step, so each gives one draw.
    b->Render();
    ASSERT_EQ(env.Draws().size(), 4u);
    const Mat4f turn = b->GetGlints()[1].turn;
    // The object's matrix was never set in this test, so turn and placement alone make up the
    // world matrix.
    EXPECT_EQ(b->GetGlints()[1].world, turn * b->GetGlints()[1].placement);
    b->Update(0.5f, nullptr);
    EXPECT_EQ(glint().state, CBlesk::STATE_START);
    EXPECT_FLOAT_EQ(glint().scale, 0.5f);
    // The start state with BaseAlpha 0 is not drawn.
    env.ClearDraws();
    b->Render();
    EXPECT_TRUE(env.Draws().empty());
}

TEST_F(Glints, AJumpPastBeginHoldsTheFullScaleAndScalesZeroKeepBaseScale) {
    auto b = Blesk("BaseScale=\"0.5\" MinScale=\"2\" MaxScale=\"2\"", "Scale=\"1\" MinTime=\"1\" MaxTime=\"1\"",
                   "MinTime=\"5\" MaxTime=\"5\"");
    b->Update(0.0f, nullptr);
    // One frame of 2 s leaps over the whole one-second Begin, tail included. The scale must then
    // be the full 2 and not what the last frame happened to leave; Center's 5 s keep the glint
    // there for the check.
    b->Update(2.0f, nullptr);
    EXPECT_EQ(b->GetGlints()[0].state, CBlesk::STATE_CENTER);
    EXPECT_FLOAT_EQ(b->GetGlints()[0].scale, 2.0f);

    // Scale 0 in Begin and End turns growing and shrinking off, so the glint stays at BaseScale
    // 0.5 although its range is 2 to 3.
    auto still = Blesk("BaseScale=\"0.5\" MinScale=\"2\" MaxScale=\"3\"", "Scale=\"0\" MinTime=\"1\" MaxTime=\"1\"",
                       "MinTime=\"1\" MaxTime=\"1\"", "Scale=\"0\" MinTime=\"1\" MaxTime=\"1\"");
    // The 4 s in total are longer than the three phases of 1 s each, so every phase is passed.
    for (int i = 0; i < 40; ++i) {
        still->Update(0.1f, nullptr);
        if (still->GetGlints()[0].state >= CBlesk::STATE_BEGIN) {
            EXPECT_FLOAT_EQ(still->GetGlints()[0].scale, 0.5f) << i;
        }
    }
}

// Two kinds of failure are told apart. A missing attribute or element makes Load return E_FAIL; a
// model that cannot be found is logged as an error, but Load still returns 0. After either kind
// Update and Render must be callable and draw nothing.
TEST_F(Glints, FailuresOfTheGlintLoad) {
    struct SCase {
        const char* text;
        long result;
        const wchar_t* log;
    } cases[] = {
        {"<Properties NamePoint=\"light.KVRP\"/>", E_FAIL, L"No find attribute  NameModel"},
        {"<Properties NameModel=\"Nope\" NamePoint=\"light.KVRP\"/>", 0, L"Load blesk model."},
        {"<Properties NameModel=\"Glint\"/>", E_FAIL, L"No find attribute  NamePoint"},
        {"<Properties NameModel=\"Glint\" NamePoint=\"none.KVRP\"/>", 0, L"Load blesk point model."},
        {"<Properties NameModel=\"Glint\" NamePoint=\"light.KVRP\" NameModelPoint=\"Four\"><Point/><Begin/>"
         "<Center/></Properties>",
         E_FAIL, L"No find teg End"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        kvrcore::CDebugCapture log;
        SXml xml(c.text);
        CBlesk b(env.core.get());
        EXPECT_EQ(b.Load(xml.root, kLight, 0), c.result);
        EXPECT_TRUE(log.Has(c.log, kvrcore::EDebugMark::Error));
        b.Update(0.1f, nullptr);
        env.ClearDraws();
        b.Render();
        EXPECT_TRUE(env.Draws().empty());
    }
}

// ---- point-sprite glints

std::unique_ptr<CROBliki> Bliki(CEnv& env, const std::string& attributes) {
    // The XML load comes first, then the overload of Load that takes a number; the tests use the
    // object after both.
    SXml xml("<Properties NameModel=\"Bliki\" " + attributes + "/>");
    auto b = std::make_unique<CROBliki>(env.core.get());
    EXPECT_EQ(b->Load(xml.root, kLight, 0), 0);
    b->Load(2ul);
    return b;
}

TEST_F(Glints, PoolCapacityIntervalAndAFullPool) {
    auto b = Bliki(env, "");
    EXPECT_EQ(b->GetCapacity(), 7) << "15 points at 50 %";
    // The interval is about 0.0857 s, so the 0.25 s below make two glints due at 0.086 and 0.171
    // s; the third would come at 0.257 s.
    EXPECT_FLOAT_EQ(b->GetSpawnInterval(), 0.3f / 3.5f);
    EXPECT_FLOAT_EQ(b->GetHalfExtent(), 2.0f);
    // A long frame: the pool fills, due glints are skipped and the accumulator still counts down.
    b->Update(0.25f, nullptr);
    EXPECT_EQ(b->GetLiveCount(), 2);
    // Copied after the first Update, so the copy goes on to give the same numbers as the second
    // Update draws.
    kvrcore::CRandom15 copy = kvrcore::GameRandom();
    // About 0.079 s are left over, and with this second 12 glints fall due for 7 places. The other
    // five are dropped, yet their intervals are still taken off the accumulator, or they would
    // pile up for later frames.
    b->Update(1.0f, nullptr);
    EXPECT_EQ(b->GetLiveCount(), 7) << "the two old ones died, seven new";
    EXPECT_LT(b->GetAccumulator(), b->GetSpawnInterval());
    for (int i = 0; i < 7; ++i) {
        // A spawn takes one random number for its point, in pool order. An extra draw in between
        // would shift all glints after it. The y of a point in this model equals its index, which
        // tells which point was picked.
        const int index = copy.Rand() % 15;
        EXPECT_FLOAT_EQ(b->GetGlint(i).y, static_cast<float>(index)) << i;
    }

    // The rows are a missing point model, a named spline whose four points are all used, a
    // negative percentage that gives an empty pool, and a huge one that is held at kMaxCapacity.
    struct SCase {
        const char* attributes;
        int capacity;
    } cases[] = {
        {"FileModelP=\"none.KVRP\"", 10}, {"NameSpline=\"Level\" ProcentVisible=\"100\"", 4},
        {"ProcentVisible=\"-50\"", 0},    {"ProcentVisible=\"1e30\"", CROBliki::kMaxCapacity},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.attributes);
        auto o = Bliki(env, c.attributes);
        EXPECT_EQ(o->GetCapacity(), c.capacity);
        o->Update(0.5f, nullptr);
        // Capacity 10 occurs in a single row, the one without a point model, so it serves here to
        // recognise that row.
        if (c.capacity == 10) {
            EXPECT_EQ(o->GetLiveCount(), 0) << "no point model: nothing spawns";
        }
        o->Render();
    }
}

TEST_F(Glints, QuadsSizeAndAlphaOfTheVertices) {
    auto b = Bliki(env, "MinScale=\"1\" MaxScale=\"3\" T=\"1\" Alpha=\"0.25\"");
    b->SetWorldMatrix3D(Mat4f::Translation(100, 50, 200));
    kvrcore::GameRandom().SeedRand(3);
    // The copy foretells which of the 15 points the glint will take, and so its size.
    kvrcore::CRandom15 copy = kvrcore::GameRandom();
    // The extra 0.001 s keeps rounding from leaving the accumulator just short of one interval.
    b->Update(b->GetSpawnInterval() + 0.001f, nullptr); // one glint due
    ASSERT_EQ(b->GetLiveCount(), 1);
    const int index = copy.Rand() % 15;
    b->Update(0.2f, nullptr);
    ASSERT_EQ(b->GetLiveCount(), 1);
    const CROBliki::SGlint& g = b->GetGlint(0);
    // Size runs along the points from MinScale at the first to MaxScale at the last: index 7 gives
    // k 0.5 and scale 2, which with the half extent of 2 makes h 4.
    const float k = static_cast<float>(index) / 14.0f;
    const float h = ((1 - k) * 1 + k * 3) * 2.0f;
    // The age is 0.2 s and leaves out the first Update, so a glint does not age in the frame that
    // spawns it.
    EXPECT_FLOAT_EQ(g.age, 0.2f);
    // Alpha follows 4t(1 - t) over the lifetime, zero at both ends and full in the middle. With T
    // 1 and an age of 0.2 s this is 0.64, and times the Alpha of 0.25 it is 0.16.
    const float a = 4 * 0.2f * 0.8f * 0.25f;
    const uint8_t* v = b->GetBuffer().GetData();
    float xyz[3];
    uint32_t color;
    // A vertex begins with three floats of position, 12 bytes, followed by a 32-bit colour; memcpy
    // reads them without any demand on alignment.
    std::memcpy(xyz, v, 12);
    std::memcpy(&color, v + 12, 4);
    // The first vertex is the corner at plus h in x and z. The object's shift is added in these
    // two axes, but its 50 in y is not.
    EXPECT_FLOAT_EQ(xyz[0], g.x + h + 100);
    EXPECT_FLOAT_EQ(xyz[1], g.y) << "y is the glint's own";
    EXPECT_FLOAT_EQ(xyz[2], g.z + h + 200);
    // The alpha of 0.16 becomes 41 of 255 and sits in the top byte, while the colour bytes stay
    // zero.
    EXPECT_EQ(color, static_cast<uint32_t>(RoundToNearest(a * 255)) << 24);
    env.ClearDraws();
    b->Render();
    ASSERT_EQ(env.Draws().size(), 1u);
    EXPECT_EQ(env.Draws()[0].call.vertexCount, 6u);
}

TEST_F(Glints, NoLifetimeSpawnsNothingAndDoesNotHang) {
    for (const char* t : {"T=\"0\"", "T=\"-1\"", "T=\"1e-30\""}) {
        SCOPED_TRACE(t);
        kvrcore::CDebugCapture log;
        auto b = Bliki(env, t);
        b->Update(0.5f, nullptr);
        // Taking off intervals one at a time would never end here: with T 1e-30 the step is too
        // small to change a float of this size.
        b->Update(1000.0f, nullptr);
        b->Render();
        // The two lifetimes that are not positive must be reported; for the tiny positive one the
        // log is left open.
        if (std::string(t) != "T=\"1e-30\"") {
            EXPECT_TRUE(HasLogStart(log, L"ROBliki: the spawn interval", kvrcore::EDebugMark::Warning));
        }
    }
}

} // namespace

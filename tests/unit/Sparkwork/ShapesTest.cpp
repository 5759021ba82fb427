// Line and spline emitters: where new particles start.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "EmitterTestUtil.h"
#include "KVRCore/DebugLog.h"
#include "Sparkwork/source/SplinePointSource.h"

using namespace Sparkwork;
using namespace sparkwork_test;
using V3 = kvrmath::Vec3<float>;

namespace {

// Without speed variation a release makes no random draw for the speed, which the zero-length test
// counts on.
const char* kStill =
    R"(<ReleaseSpeed><Variation X="0" Z="0"/></ReleaseSpeed><ParticleLiveTime Value="100"/>)";

// Releases n particles (one tick of n) and returns them.
std::vector<CParticleTexture> Release(CEmitterCore& e, int n) {
    // The recorder is read after the frame, so the emitter must still hold it by then. The list is
    // returned by copy and outlives both.
    auto* rec = new Recorder();
    e.SetReleaseListener(rec);
    // The whole batch comes in a single tick, so the emitter's particle count must be at least n.
    e.m_particlesPerTick.value = n;
    Frame(e, 0, 0.001f);
    return rec->seen;
}

// Serves points from a map in place of files. A name that is not listed fails the read, while a
// listed name with no points succeeds with an empty list; the emitter treats the two differently.
// The starting text of lastModel tells a source that was not asked from one asked with an empty
// model name.
class TestPoints : public CSplinePointSource {
public:
    bool ReadSplinePoints(const std::wstring& file, const std::wstring& model,
                          std::vector<V3>& points) override {
        lastModel = model;
        auto it = files.find(file);
        if (it == files.end()) return false;
        points = it->second;
        return true;
    }
    std::map<std::wstring, std::vector<V3>> files;
    std::wstring lastModel = L"(none)";
};

} // namespace

TEST(SparkworkLineEmitter, SpanAndAngle) {
    // The line is centred on the emitter, so Length 50 reaches 25 to each side, and the default
    // length is 200. An angle of pi / 2 lays the line along z.
    struct Case {
        const char* settings;
        float span; // expected half span along the line
        bool alongZ;
    } cases[] = {{"", 100, false},
                 {R"(<Length Value="50"/>)", 25, false},
                 {R"(<Length Value="50"/><Angle Value="1.5707964"/>)", 25, true}};
    for (const Case& c : cases) {
        auto e = MakeEmitter(std::string(kStill) + c.settings + R"(<EmitterPosition X="1" Y="2" Z="3"/>)",
                             500, LineEmitterType);
        EXPECT_FLOAT_EQ(e->Length(), 2 * c.span);
        e->SetOwnerPosition({100, 0, 0});
        float lo = 1e9f, hi = -1e9f;
        for (const CParticleTexture& p : Release(*e, 400)) {
            // Owner and emitter positions add up: 100 + 1 = 101 on x and 0 + 3 on z. Taking them
            // off leaves the place on the line.
            const float along = c.alongZ ? p.position.z - 3 : p.position.x - 101;
            const float across = c.alongZ ? p.position.x - 101 : p.position.z - 3;
            lo = std::min(lo, along);
            hi = std::max(hi, along);
            EXPECT_NEAR(across, 0.0f, 1e-4);
            EXPECT_EQ(p.position.y, 2.0f);
        }
        EXPECT_GE(lo, -c.span);
        EXPECT_LE(hi, c.span);
        // Being inside the bounds would also hold if all particles started in the middle, so 400
        // starts must cover at least 90 percent of the line.
        EXPECT_GT(hi - lo, c.span * 1.8f) << c.settings;
    }
    auto e = MakeEmitter(R"(<Angle Value="-3"/>)", 10, LineEmitterType);
    EXPECT_FLOAT_EQ(e->Angle(), -3.0f);
}

TEST(SparkworkLineEmitter, ZeroLengthDrawsNothing) {
    auto e = MakeEmitter(std::string(kStill) + R"(<Length Value="0"/>)", 10, LineEmitterType);
    // A line without length has nothing to choose, so the shared generator must stand exactly
    // where it did; an extra draw would shift all later seeded results.
    const uint32_t before = SparkworkRandom().State();
    const auto ps = Release(*e, 3);
    ASSERT_EQ(ps.size(), 3u);
    for (const CParticleTexture& p : ps) EXPECT_EQ(p.position, V3(0, 0, 0));
    EXPECT_EQ(SparkworkRandom().State(), before);
}

TEST(SparkworkLineEmitter, RectilinearVelocity) {
    ScopedSeed seed(21);
    // Rectilinear release sends particles square to the line at the length of the release
    // velocity, here 30 toward -z. The variation of 7 must leave no trace.
    auto one = MakeEmitter(R"(<ReleaseSpeed><Value X="0" Y="0" Z="30"/><Variation X="7" Z="7"/></ReleaseSpeed>
                              <Rectilinear Value="true"/>)",
                           50, LineEmitterType);
    for (const CParticleTexture& p : Release(*one, 20)) {
        EXPECT_FLOAT_EQ(p.velocity.x, 0.0f);
        EXPECT_FLOAT_EQ(p.velocity.z, -30.0f);
    }
    auto both = MakeEmitter(R"(<ReleaseSpeed><Value X="0" Y="0" Z="30"/></ReleaseSpeed>
                               <Rectilinear Value="true"/><EmitBothWays Value="true"/>)",
                            400, LineEmitterType);
    int forward = 0;
    const auto ps = Release(*both, 400);
    for (const CParticleTexture& p : ps) {
        EXPECT_FLOAT_EQ(std::fabs(p.velocity.z), 30.0f);
        if (p.velocity.z > 0) ++forward;
    }
    // Each particle goes either way with equal chance, so about 200 of 400 are expected. The
    // margin of 60 is six standard deviations, and the seed makes the result repeatable.
    EXPECT_GT(forward, 140);
    EXPECT_LT(forward, 260);
}

TEST(SparkworkSplineEmitter, StartsAtPointsOrOnSegments) {
    TestPoints source;
    source.files[L"path.kvrp"] = {{0, 0, 0}, {10, 5, 0}, {10, 5, 10}};
    source.files[L"one.kvrp"] = {{4, 4, 4}};
    source.files[L"none.kvrp"] = {};
    // The default source is shared by the whole program and points to a local object, so it has to
    // be reset before this test ends. It stays set until then because the clone below reads its
    // points again.
    SetDefaultSplinePointSource(&source);

    auto points =
        MakeEmitter(std::string(kStill) + R"(<SplineFileName Value="path.kvrp"/><EmitterPosition Y="7"/>)",
                    300, SplineEmitterType);
    EXPECT_EQ(source.lastModel, L""); // empty name: the file's first model
    // Starts are grouped by x and z. Three groups, each at a known corner, mean that all points
    // were used and nothing in between.
    std::map<std::pair<float, float>, int> at;
    for (const CParticleTexture& p : Release(*points, 300)) {
        ++at[{p.position.x, p.position.z}];
        EXPECT_EQ(p.position.y, 7.0f); // the point's height is not added
    }
    EXPECT_EQ(at.size(), 3u);
    EXPECT_EQ(at.count({0.0f, 0.0f}) + at.count({10.0f, 0.0f}) + at.count({10.0f, 10.0f}), 3u);

    struct Case {
        bool closed;
        int segments;
    } cases[] = {{false, 2}, {true, 3}};
    for (const Case& c : cases) {
        auto e =
            MakeEmitter(std::string(kStill) + R"(<SplineFileName Value="path.kvrp"/><SplineName Value="P"/>
            <FromPoints Value="false"/><ClosedSpline Value=")" +
                            (c.closed ? "true" : "false") + "\"/>",
                        600, SplineEmitterType);
        EXPECT_EQ(source.lastModel, L"P");
        int onSegment[3] = {0, 0, 0};
        for (const CParticleTexture& p : Release(*e, 600)) {
            // The first segment has z 0 and y = x / 2, the second stays at x 10 and y 5, and the
            // closing one returns with x = z. Here the height of the spline does count, unlike the
            // starts at points. A corner belongs to two segments and is counted for the first that
            // matches.
            const V3 q = p.position;
            if (q.z == 0.0f && std::fabs(q.y - q.x * 0.5f) < 1e-4f)
                ++onSegment[0];
            else if (q.x == 10.0f && q.y == 5.0f)
                ++onSegment[1];
            else if (std::fabs(q.x - q.z) < 1e-4f && std::fabs(q.y - q.x * 0.5f) < 1e-4f)
                ++onSegment[2];
            else
                ADD_FAILURE() << q.x << "," << q.y << "," << q.z;
        }
        for (int s = 0; s < 3; ++s) {
            if (s < c.segments) {
                // With two segments about 300 starts fall on each, with three about 200. No seed
                // is set here, so the allowance of 80 is wide enough for chance.
                EXPECT_GT(onSegment[s], 600 / c.segments - 80) << s;
            } else {
                EXPECT_EQ(onSegment[s], 0);
            }
        }
    }

    // A single point makes no segment to choose from, so the starts fall on the point itself, its
    // height included.
    auto single =
        MakeEmitter(std::string(kStill) + R"(<SplineFileName Value="one.kvrp"/><FromPoints Value="0"/>)", 10,
                    SplineEmitterType);
    for (const CParticleTexture& p : Release(*single, 5)) EXPECT_EQ(p.position, V3(4, 4, 4));

    // A spline that was read but has no points is not an error: the load succeeds and the
    // particles start at the emitter.
    auto none =
        MakeEmitter(std::string(kStill) + R"(<SplineFileName Value="none.kvrp"/>)", 10, SplineEmitterType);
    for (const CParticleTexture& p : Release(*none, 5)) EXPECT_EQ(p.position, V3(0, 0, 0)); // not placed

    // A clone reads the spline again and keeps its shape.
    std::unique_ptr<CEmitterCore> clone(single->Clone());
    EXPECT_EQ(clone->GetEmitterType(), SplineEmitterType);
    EXPECT_EQ(clone->SplinePoints().size(), 1u);
    EXPECT_FALSE(clone->m_fromPoints);
    SetDefaultSplinePointSource(nullptr);
}

TEST(SparkworkSplineEmitter, MissingPointModelFailsTheEmitter) {
    TestPoints source;
    kvrcore::CDebugCapture log;
    // Built by hand because MakeEmitter expects the load to succeed. The source is given to this
    // emitter directly, so the shared default is not touched.
    CEmitterCore e(nullptr, 10, SplineEmitterType);
    e.SetSplinePointSource(&source);
    XmlDoc doc(R"(<Emitter><ParticleType Value="Texture"/><FileName Value="a.tga"/>
                  <SplineFileName Value="gone.kvrp"/><SplineName Value="Path"/></Emitter>)");
    EXPECT_EQ(e.LoadContent(doc.Root(), 11), 0);
    EXPECT_TRUE(
        log.Has(L"SplineEmitter->InitializeSplineBuffer(), Error loading File: gone.kvrp, Model: Path",
                kvrcore::EDebugMark::Error));
    EXPECT_EQ(e.Pool().Held(), 0); // the basic buffers are not built
}

TEST(SparkworkLineEmitter, SeededStartsFollowTheDrawOrder) {
    ScopedSeed seed(31);
    auto e = MakeEmitter(R"(<Length Value="40"/><Angle Value="0.5"/>
        <OffsetStartPosition X="2" Y="9" Z="3"/><EmitterPosition X="1" Y="2" Z="3"/><ParticleLiveTime Value="100"/>
        <ReleaseSpeed><Value X="3" Y="0" Z="4"/><Variation X="0" Z="0"/></ReleaseSpeed>
        <Rectilinear Value="1"/><EmitBothWays Value="1"/>)",
                         10, LineEmitterType);
    e->SetOwnerPosition({10, 20, 30});
    // Replay starts from the state saved here and repeats the draws in the order the emitter must
    // make them. Equal states at the end prove that there was no draw more or less.
    const uint32_t before = SparkworkRandom().State();
    const auto ps = Release(*e, 1);
    ASSERT_EQ(ps.size(), 1u);
    Replay r(before);
    const float t = r.Offset(20.0f); // the line's draw comes first
    const float c = std::cos(0.5f), s = std::sin(0.5f);
    // The sums are grouped as they are because the comparison is exact and float addition depends
    // on order. The bases are 10 + 1 = 11 and 30 + 3 = 33; the height is 20 + 2, with no part of
    // the Y offset of 9.
    const float x = (11 + t * c) + r.Offset(2), z = (33 + t * s) + r.Offset(3);
    EXPECT_EQ(ps[0].position, V3(x, 22, z));
    // The draw for the way comes after the position. The speed is the length of (3, 0, 4), which
    // is 5, and (5 * s, -5 * c) is square to the line's own direction (c, s).
    const bool flip = r.Rand() % 2 == 1;
    EXPECT_EQ(ps[0].velocity.x, flip ? -(5 * s) : 5 * s);
    EXPECT_EQ(ps[0].velocity.z, flip ? 5 * c : -(5 * c));
    EXPECT_EQ(r.r.State(), SparkworkRandom().State());
}

TEST(SparkworkSplineEmitter, SeededStartsFollowTheDrawOrder) {
    TestPoints source;
    source.files[L"p"] = {{0, 0, 0}, {10, 5, 0}, {10, 5, 10}};
    ScopedSeed seed(41);
    SetDefaultSplinePointSource(&source);
    auto e = MakeEmitter(std::string(kStill) + R"(<SplineFileName Value="p"/><FromPoints Value="false"/>
        <OffsetStartPosition X="1" Z="1"/>)",
                         10, SplineEmitterType);
    // The points were read during the load, so the release below must work without a source.
    SetDefaultSplinePointSource(nullptr);
    const uint32_t before = SparkworkRandom().State();
    const auto ps = Release(*e, 1);
    ASSERT_EQ(ps.size(), 1u);
    Replay r(before);
    const float ox = r.Offset(1), oz = r.Offset(1); // the offset first, then the segment and the place on it
    // The open spline has three points and thus two segments, so the draw picks 0 or 1, and i + 1
    // stays within the list.
    const int i = r.Rand() % 2;
    const float k = static_cast<float>(r.Rand() / 32767.0);
    const V3& a = source.files[L"p"][static_cast<size_t>(i)];
    const V3& b = source.files[L"p"][static_cast<size_t>(i + 1)];
    const V3 point = a + (b - a) * k;
    EXPECT_EQ(ps[0].position, V3(ox, 0, oz) + point);
    EXPECT_EQ(r.r.State(), SparkworkRandom().State());
}

TEST(SparkworkLineEmitter, BuildsItsParticlesOnce) {
    // The line emitter reads all its settings before the one build: the build's messages come once.
    kvrcore::CDebugCapture log;
    CEmitterCore e(nullptr, 10, LineEmitterType);
    XmlDoc doc(R"(<Emitter><ParticleType Value="Texture"/><Length Value="10"/></Emitter>)");
    // No file name is given, yet the load succeeds and all ten particles are built; the gap shows
    // as a logged error. A second build would log it twice.
    EXPECT_EQ(e.LoadContent(doc.Root(), 11), 1);
    ASSERT_EQ(log.Records().size(), 1u);
    EXPECT_TRUE(log.Has(
        L"BasicEmitter->InitializeParticlesBuffer(), File name or model name is not correct! , Model: ",
        kvrcore::EDebugMark::Error));
    EXPECT_EQ(e.Pool().Held(), 10);
    EXPECT_EQ(e.Length(), 10.0f);
}

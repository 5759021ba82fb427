// Orthographic picking along y through transformed trigger triangles, and emission regions.
#include <gtest/gtest.h>

#include <cmath>

#include "GameLayerEnv.h"
#include "KVRCore/Random.h"
#include "KVRGame/TriangleObject3D.h"

using kvrgame::CTriangleObject3D;
using Vec3f = kvrmath::Vec3<float>;
using Mat4f = kvrmath::Mat4<float>;

namespace {

// A square of two triangles in x-z from (x0, z0) to (x1, z1) at height y.
std::vector<Vec3f> Square(float x0, float z0, float x1, float z1, float y) {
    return {{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z0}, {x1, y, z1}, {x0, y, z1}};
}

// The scene's rule over a list of triggers: the strictly greatest depth above -10000 wins, earlier entries
// win ties.
int PickIndex(std::vector<CTriangleObject3D*>& objects, const Vec3f& p) {
    int best = -1;
    float bestDepth = -10000.0f;
    for (size_t i = 0; i < objects.size(); ++i) {
        float d = -20000.0f;
        if (objects[i]->PickOrthoPointY(p, d) && d > bestDepth) {
            bestDepth = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

} // namespace

TEST(Picking, OverlappingSetsDepthAndEdges) {
    CTriangleObject3D low(nullptr), high(nullptr), tie(nullptr), slope(nullptr);
    low.SetTriangles(Square(0, 0, 100, 100, 10), Mat4f::Identity());
    high.SetTriangles(Square(50, 50, 150, 150, 20), Mat4f::Identity());
    tie.SetTriangles(Square(0, 0, 100, 100, 10), Mat4f::Identity()); // same depth as low
    // A sloped triangle: y grows with x from 0 to 100.
    slope.SetTriangles({{200, 0, 0}, {300, 100, 0}, {200, 0, 100}}, Mat4f::Identity());
    std::vector<CTriangleObject3D*> scene = {&low, &high, &tie};

    struct SCase {
        Vec3f p;
        int index;   // picked entry, -1 none
        float depth; // depth reported by the picked entry
    } cases[] = {
        {{25, 0, 25}, 0, 10},     // only low (and its tie: the earlier stays)
        {{75, 0, 75}, 1, 20},     // overlap: the nearer (larger y) wins
        {{125, 0, 125}, 1, 20},   // only high
        {{100, 0, 40}, 0, 10},    // on the right edge of low
        {{0, 0, 0}, 0, 10},       // on a corner
        {{50, 0, 50}, 1, 20},     // shared corner of both sets
        {{60, 0, 60}, 1, 20},     // on the diagonal shared by high's two triangles
        {{-0.01f, 0, 50}, -1, 0}, // just outside
        {{160, 0, 160}, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "point " << c.p.x << ", " << c.p.z);
        EXPECT_EQ(PickIndex(scene, c.p), c.index);
        if (c.index >= 0) {
            float d = 0;
            ASSERT_NE(scene[c.index]->PickOrthoPointY(c.p, d), 0);
            EXPECT_FLOAT_EQ(d, c.depth);
        }
    }
    // The pick point's own y does not matter; depth on a slope is the triangle's y at the point.
    float d = 0;
    ASSERT_NE(slope.PickOrthoPointY({250, 999, 10}, d), 0);
    EXPECT_NEAR(d, 50.0f, 1e-4f);
    // A miss leaves the depth alone.
    d = -5.0f;
    EXPECT_EQ(slope.PickOrthoPointY({350, 0, 10}, d), 0);
    EXPECT_EQ(d, -5.0f);
}

TEST(Picking, HonoursPositionAngleScaleAndWorldMatrix) {
    CTriangleObject3D t(nullptr);
    t.SetTriangles(Square(-10, -10, 10, 10, 0), Mat4f::Translation(100, 5, 0));
    EXPECT_NE(t.PickOrthoPointY({105, 0, 5}), 0); // the stored placement
    EXPECT_EQ(t.PickOrthoPointY({5, 0, 5}), 0);

    t.SetPosition3D({0, 0, 0});
    t.SetScaleX(-1.0f); // mirrored: the square is symmetric, so test with a shifted point set
    EXPECT_NE(t.PickOrthoPointY({-9, 0, 0}), 0);

    CTriangleObject3D r(nullptr);
    r.SetTriangles({{0, 0, 0}, {20, 0, 0}, {0, 0, 5}}, Mat4f::Identity());
    EXPECT_NE(r.PickOrthoPointY({15, 0, 1}), 0);
    r.SetScaleX(-1.0f);
    EXPECT_EQ(r.PickOrthoPointY({15, 0, 1}), 0);
    EXPECT_NE(r.PickOrthoPointY({-15, 0, 1}), 0);
    r.SetScaleX(1.0f);
    r.SetAngleAxisY(static_cast<float>(M_PI / 2)); // x axis turns to +z
    EXPECT_NE(r.PickOrthoPointY({-1, 0, 15}), 0);
    EXPECT_EQ(r.PickOrthoPointY({1, 0, -15}), 0);
    EXPECT_EQ(r.PickOrthoPointY({15, 0, 1}), 0);
    r.SetAngleAxisY(0.0f);
    r.SetScale({2, 1, 2});
    EXPECT_NE(r.PickOrthoPointY({35, 0, 1}), 0);
    r.SetScale({1, 1, 1});
    r.SetWorldMatrix3D(Mat4f::Translation(-500, 30, 0)); // the scene's camera transform
    float d = 0;
    EXPECT_NE(r.PickOrthoPointY({-485, 0, 1}, d), 0);
    EXPECT_FLOAT_EQ(d, 30.0f);
    EXPECT_EQ(r.PickOrthoPointY({15, 0, 1}), 0);
}

TEST(Picking, LoadedSetsAndWholeFile) {
    gltest::CEnv env;
    ASSERT_TRUE(env.Init());
    ASSERT_TRUE(gltest::AddModelFile(
        L"Data\\Test\\Pick.kvrt",
        {gltest::Model(L"T_a", Mat4f::Translation(100, 0, 0), {gltest::Triangles(Square(-5, -5, 5, 5, 1))}),
         gltest::Model(L"T_b", Mat4f::Translation(-100, 0, 0), {gltest::Triangles(Square(-5, -5, 5, 5, 2))}),
         gltest::Model(L"Object_place_T", Mat4f::Translation(1, 2, 3), {})}));
    CTriangleObject3D a(env.core.get()), all(env.core.get()), place(env.core.get());
    ASSERT_EQ(a.LoadModel(L"Data\\Test\\Pick.kvrt", L"t_A", 8, 0), 0); // the name ignores case
    EXPECT_NE(a.PickOrthoPointY({102, 0, 3}), 0);
    EXPECT_EQ(a.PickOrthoPointY({-100, 0, 0}), 0);
    ASSERT_EQ(all.LoadModel(L"Data\\Test\\Pick.kvrt", nullptr, 0xFFFFFFF, 0), 0);
    float d = 0;
    EXPECT_NE(all.PickOrthoPointY({-100, 0, 0}, d), 0);
    EXPECT_FLOAT_EQ(d, 2.0f);
    EXPECT_NE(all.PickOrthoPointY({100, 0, 0}), 0);
    // A transform-only entry loads with a position and picks nothing.
    ASSERT_EQ(place.LoadModel(L"Data\\Test\\Pick.kvrt", L"Object_place_T", 8, 0), 0);
    EXPECT_EQ(place.GetTriangleCount(), 0);
    EXPECT_EQ(place.GetPosition3D(), Vec3f(1, 2, 3));
    EXPECT_EQ(place.PickOrthoPointY({1, 0, 3}), 0);
}

TEST(Picking, RegionIsBuiltOnceFromThePlacedTriangles) {
    CTriangleObject3D t(nullptr);
    t.SetTriangles(Square(0, 0, 10, 10, 0), Mat4f::Translation(100, 0, 0));
    EXPECT_TRUE(t.GetRegion().IsEmpty());
    t.CreateRegion();
    ASSERT_FALSE(t.GetRegion().IsEmpty());
    EXPECT_EQ(t.GetRegion().GetTriangleCount(), 2);
    EXPECT_FLOAT_EQ(t.GetRegion().GetArea(), 100.0f);
    kvrgame::CGeometryRegion3D copy = t.GetRegion(); // copyable into emitter records
    kvrcore::CRandom15 random(7);
    for (int i = 0; i < 200; ++i) {
        Vec3f p = copy.GetRandomPoint(random);
        ASSERT_GE(p.x, 100.0f);
        ASSERT_LE(p.x, 110.0f);
        ASSERT_GE(p.z, 0.0f);
        ASSERT_LE(p.z, 10.0f);
    }
    EXPECT_TRUE(copy.ContainsXZ(105, 5));
    EXPECT_FALSE(copy.ContainsXZ(5, 5));
}

// The box test in front of the triangles changes no answer: each point against the triangle-by-triangle
// test over the placed corners, for inner points, corners, edge midpoints, points a hair beside them and
// far points; the box follows the placement; points that are not numbers miss.
TEST(Picking, BoxTestKeepsEveryAnswer) {
    kvrcore::CRandom15 rng(7);
    auto uniform = [&](float lo, float hi) {
        return lo + (hi - lo) * static_cast<float>(rng.Rand()) / kvrcore::CRandom15::kMax;
    };
    std::vector<Vec3f> corners;
    for (int i = 0; i < 60; ++i) {
        Vec3f c{uniform(-300, 300), uniform(0, 40), uniform(-200, 200)};
        for (int k = 0; k < 3; ++k) corners.push_back(c + Vec3f{uniform(-30, 30), uniform(0, 5), uniform(-30, 30)});
    }
    CTriangleObject3D t(nullptr);
    t.SetTriangles(corners, Mat4f::Translation(40, 0, -10));
    t.SetAngleAxisY(0.7f);
    t.SetScale({1.5f, 1, 0.75f});
    t.SetWorldMatrix3D(Mat4f::Translation(-500, 30, 0));

    const Mat4f& m = t.GetTempMatrix3D();
    auto reference = [&](const Vec3f& p, float& depth) {
        bool hit = false;
        for (size_t i = 0; i + 2 < corners.size(); i += 3) {
            float d;
            if (!kvrgame::PointInTriangleXZ(m.TransformCoord(corners[i]), m.TransformCoord(corners[i + 1]),
                                            m.TransformCoord(corners[i + 2]), p.x, p.z, d))
                continue;
            if (!hit || d > depth) depth = d;
            hit = true;
        }
        return hit;
    };
    std::vector<Vec3f> points;
    for (size_t i = 0; i + 2 < corners.size(); i += 3) {
        Vec3f a = m.TransformCoord(corners[i]), b = m.TransformCoord(corners[i + 1]),
              c = m.TransformCoord(corners[i + 2]);
        for (const Vec3f& p : {a, b, c, (a + b) * 0.5f, (b + c) * 0.5f, (a + c) * 0.5f, (a + b + c) / 3.0f})
            for (float dx : {-1e-3f, 0.0f, 1e-3f})
                for (float dz : {-1e-3f, 0.0f, 1e-3f}) points.push_back(p + Vec3f{dx, 0, dz});
    }
    for (int i = 0; i < 2000; ++i) points.push_back({uniform(-1100, 100), 0, uniform(-500, 500)});
    int hits = 0, misses = 0;
    for (const Vec3f& p : points) {
        float want = -1.0f, got = -1.0f;
        const bool expect = reference(p, want);
        ASSERT_EQ(t.PickOrthoPointY(p, got) != 0, expect) << p.x << ", " << p.z;
        EXPECT_EQ(got, expect ? want : -1.0f);
        (expect ? hits : misses)++;
    }
    EXPECT_GT(hits, 500);
    EXPECT_GT(misses, 500);

    // Moved away, the old point misses and the moved one hits.
    const Vec3f inside = m.TransformCoord((corners[0] + corners[1] + corners[2]) / 3.0f);
    ASSERT_NE(t.PickOrthoPointY(inside), 0);
    t.SetWorldMatrix3D(Mat4f::Translation(1500, 30, 0));
    EXPECT_EQ(t.PickOrthoPointY(inside), 0);
    EXPECT_NE(t.PickOrthoPointY(inside + Vec3f{2000, 0, 0}), 0);

    const float nan = std::nanf(""), inf = INFINITY;
    for (const Vec3f& p : {Vec3f{nan, 0, 0}, Vec3f{0, 0, nan}, Vec3f{inf, 0, 0}, Vec3f{-inf, 0, -inf}})
        EXPECT_EQ(t.PickOrthoPointY(p), 0) << p.x << ", " << p.z;
}

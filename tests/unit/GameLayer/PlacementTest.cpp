// Placement and matrices of geometry objects, and the placement that model loads give.
#include <gtest/gtest.h>

#include <cmath>

#include "GameLayerEnv.h"
#include "KVRCore/DebugLog.h"
#include "KVRGame/BaseGeometryObject.h"
#include "KVRGame/PointObject3D.h"
#include "KVRGame/StaticObject3D.h"
#include "KVRGame/TriangleObject3D.h"

using kvrgame::CBaseGeometryObject;
using Vec3f = kvrmath::Vec3<float>;
using Mat4f = kvrmath::Mat4<float>;

namespace {

// Compares the components one by one, so a failure names the axis that is off. The tolerance
// absorbs float rounding from sines, cosines and matrix products.
void ExpectVec(const Vec3f& a, const Vec3f& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Streams the element index into the failure text: 0 to 10 point at scale or rotation, 12 to 14 at
// the translation.
void ExpectMat(const Mat4f& a, const Mat4f& b, float eps = 1e-4f) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], eps) << "element " << i;
}

// A placement with rotation, translation and scale.
Mat4f Placement(float angle, const Vec3f& pos, const Vec3f& scale) {
    // Builds the expected matrix by hand from sine and cosine, so the tests don't check the
    // objects against their own rotation code.
    float c = std::cos(angle), s = std::sin(angle);
    Mat4f r = Mat4f::Identity();
    // rows: right, up, direction for direction (-sin a, 0, cos a)
    r.m[0] = c;
    r.m[2] = s;
    r.m[8] = -s;
    r.m[10] = c;
    // Scaling stands on the left, so each model axis is scaled before it is turned. With row
    // vectors (1, 0, 0) becomes scale.x * (c, 0, s).
    Mat4f m = Mat4f::Scaling(scale.x, scale.y, scale.z) * r;
    // The translation is written after the product, so neither scale nor rotation touches it.
    m.m[12] = pos.x;
    m.m[13] = pos.y;
    m.m[14] = pos.z;
    return m;
}

} // namespace

TEST(Placement, TempMatrixIsScaleRotationTranslationLocationWorld) {
    // A null core is enough here, as the test only sets placement values and reads matrices.
    CBaseGeometryObject o(nullptr, 0);
    ExpectMat(o.GetTempMatrix3D(), Mat4f::Identity());

    o.SetScale({2, 3, 4});
    o.SetAngleAxisY(0.5f);
    o.SetPosition3D({10, 20, 30});
    Mat4f loc = Mat4f::Translation(1, 0, 0);
    Mat4f world = Mat4f::Scaling(0.5f, 0.5f, 0.5f);
    o.SetLocationMatrix3D(loc);
    o.SetWorldMatrix3D(world);
    // Row vectors apply the factors from left to right. The point (1, 0, 0) is scaled to (2, 0,
    // 0), turned to about (1.755, 0, 0.959), moved to (11.755, 20, 30.959), shifted by loc to x =
    // 12.755, then halved by world to about (6.378, 10, 15.479). Another order of factors would
    // give another point.
    Mat4f expect = Placement(0.5f, {10, 20, 30}, {2, 3, 4}) * loc * world;
    ExpectMat(o.GetTempMatrix3D(), expect);

    // A model-space point goes through the whole chain.
    Vec3f p = o.GetTempMatrix3D().TransformCoord({1, 0, 0});
    ExpectVec(p, expect.TransformCoord({1, 0, 0}));
}

TEST(Placement, AngleFormsAgreeAndRotateTurnsTheSameWay) {
    CBaseGeometryObject a(nullptr, 0), b(nullptr, 0), c(nullptr, 0);
    const float angle = 0.7f;
    a.SetAngleAxisY(angle);
    // The direction that belongs to an angle a is (-sin a, 0, cos a), for 0.7 about (-0.644, 0,
    // 0.765). Setting it must give the same matrix as setting the angle.
    b.SetDirection3D({-std::sin(angle), 0.0f, std::cos(angle)});
    ExpectMat(a.GetTempMatrix3D(), b.GetTempMatrix3D());
    ExpectVec(a.GetDirection3D(), {-std::sin(angle), 0, std::cos(angle)});
    EXPECT_NEAR(a.GetAngleAxisY(), angle, 1e-6f);

    // RotateAxisY is relative: 0.3 + 0.4 gives the 0.7 that object a was set to directly.
    c.SetAngleAxisY(0.3f);
    c.RotateAxisY(0.4f);
    ExpectVec(c.GetDirection3D(), a.GetDirection3D());
    ExpectVec(c.GetUp3D(), {0, 1, 0});

    // Turning about y with the default orientation: +x goes towards +z and direction (0, 0, 1) towards -x
    // for a positive angle; right = up x direction.
    CBaseGeometryObject d(nullptr, 0);
    d.SetAngleAxisY(static_cast<float>(M_PI / 2));
    ExpectVec(d.GetTempMatrix3D().TransformCoord({0, 0, 1}), {-1, 0, 0});
    ExpectVec(d.GetTempMatrix3D().TransformCoord({1, 0, 0}), {0, 0, 1});
}

TEST(Placement, NegativeScaleMirrorsAndSettersKeepOtherParts) {
    CBaseGeometryObject o(nullptr, 0);
    o.SetPosition3D({5, 6, 7});
    o.SetScaleX(-1.0f);
    // Mirroring happens before the move: x = 2 becomes -2, and -2 + 5 = 3.
    ExpectVec(o.GetTempMatrix3D().TransformCoord({2, 0, 0}), {3, 6, 7});
    o.SetPositionY3D(100.0f);
    o.AddPosition3D({1, 1, 1});
    // SetPositionY3D replaces only y, giving (5, 100, 7), and AddPosition3D then adds to all three
    // components.
    ExpectVec(o.GetPosition3D(), {6, 101, 8});
    ExpectVec(o.GetScale(), {-1, 1, 1});

    // A mirrored matrix read back keeps its mirror in the x scale.
    CBaseGeometryObject m(nullptr, 0);
    // The lengths of the matrix rows alone would give a scale of 1 and lose the mirror, so reading
    // the matrix back has to recover the sign as well.
    m.SetPlacementFromMatrix(o.GetPlacementMatrix());
    ExpectMat(m.GetPlacementMatrix(), o.GetPlacementMatrix());
}

// Puts one stored matrix into three kinds of model file, so the static, triangle and point loaders
// can be held to the same expected placement. Objects made in a test body are destroyed before the
// fixture, so env outlives everything that uses its core.
class ModelPlacement : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT in SetUp keeps the test body from running, so the tests can rely on env
        // and the files being there.
        ASSERT_TRUE(env.Init(1024, 768, false));
        stored = Placement(0.25f, {100, 50, -40}, {2, 1, 2});
        std::vector<Vec3f> tri = {{0, 0, 0}, {10, 0, 0}, {0, 0, 10}};
        ASSERT_TRUE(gltest::AddModelFile(L"Data\\Test\\Place.kvrm",
                                         {gltest::Model(L"S_obj", stored, {gltest::Triangles(tri)})}));
        ASSERT_TRUE(gltest::AddModelFile(L"Data\\Test\\Place.kvrt",
                                         {gltest::Model(L"T_obj", stored, {gltest::Triangles(tri)})}));
        // P_first comes before P_obj, so a load by name and a load by index 0 pick different
        // models.
        ASSERT_TRUE(gltest::AddModelFile(
            L"Data\\Test\\Place.kvrp",
            {gltest::Model(L"P_first", Mat4f::Identity(), {gltest::Points({{1, 2, 3}})}),
             gltest::Model(L"P_obj", stored, {gltest::Points({{0, 0, 0}, {1, 0, 0}})})}));
    }
    gltest::CEnv env;
    Mat4f stored;
};

TEST_F(ModelPlacement, LoadModelTakesTheStoredPlacement) {
    kvrgame::CStaticObject3D model(env.core.get());
    // No device: the mesh keeps its CPU copy and is created at first draw.
    ASSERT_EQ(model.LoadModel(L"data\\test\\PLACE.kvrm", L"S_obj", 8, 0), 1);
    ExpectVec(model.GetPosition3D(), {100, 50, -40});
    ExpectVec(model.GetScale(), {2, 1, 2});
    EXPECT_NEAR(model.GetAngleAxisY(), 0.25f, 1e-5f);
    ExpectMat(model.GetTempMatrix3D(), stored);
    // The stored matrix is split into position, angle and scale. The location matrix stays
    // identity, otherwise the placement would be applied twice.
    ExpectMat(model.GetLocationMatrix3D(), Mat4f::Identity());

    // Moved, then the stored placement read again.
    model.SetPosition3D({0, 0, 0});
    model.SetAngleAxisY(1.0f);
    model.LoadTransformForMesh();
    ExpectMat(model.GetTempMatrix3D(), stored);

    kvrgame::CTriangleObject3D trig(env.core.get());
    ASSERT_EQ(trig.LoadModel(L"Data\\Test\\Place.kvrt", L"T_obj", 8, 0), 0);
    ExpectVec(trig.GetPosition3D(), {100, 50, -40});
    ExpectMat(trig.GetTempMatrix3D(), stored);

    kvrgame::CPointObject3D points(env.core.get());
    ASSERT_EQ(points.LoadModel(L"Data\\Test\\Place.kvrp", L"P_obj", 9, 0), 0);
    ExpectVec(points.GetPosition3D(), {100, 50, -40});
    EXPECT_EQ(points.GetCountPoint(), 2);
    // With true the point comes back placed: (1, 0, 0) goes to about (101.938, 50, -39.505). With
    // false, as further down, the stored coordinates are expected.
    ExpectVec(points.GetPoint(1, true), stored.TransformCoord({1, 0, 0}));
    // The same object is loaded again, this time by index, and must then hold the first model of
    // the file.
    ASSERT_EQ(points.LoadModel(L"Data\\Test\\Place.kvrp", 0, 9, 0), 0);
    EXPECT_EQ(points.GetMeshPoint().GetNameModel(), L"P_first");
    ExpectVec(points.GetPoint(0, false), {1, 2, 3});
}

// The return conventions differ: 0 means failure for a static object but success for the triangle
// and point objects, which fail with a negative value. Callers can't share one check.
TEST_F(ModelPlacement, FailedLoadsAnswerTheirConventionAndLog) {
    kvrcore::CDebugCapture log;
    kvrgame::CStaticObject3D model(env.core.get());
    EXPECT_EQ(model.LoadModel(L"Data\\Test\\Missing.kvrm", L"S_obj", 8, 0), 0);
    // Here the file exists and only the model name is unknown, which must fail just like a missing
    // file.
    EXPECT_EQ(model.LoadModel(L"Data\\Test\\Place.kvrm", L"S_none", 8, 0), 0);
    EXPECT_FALSE(model.IsLoaded());
    kvrgame::CTriangleObject3D trig(env.core.get());
    EXPECT_LT(trig.LoadModel(L"Data\\Test\\Place.kvrt", L"T_none", 8, 0), 0);
    kvrgame::CPointObject3D points(env.core.get());
    EXPECT_LT(points.LoadModel(L"Data\\Test\\Place.kvrp", L"P_none", 9, 0), 0);
    // The file holds two models, so index 5 is out of range and must be refused.
    EXPECT_LT(points.LoadModel(L"Data\\Test\\Place.kvrp", 5, 9, 0), 0);
    EXPECT_FALSE(log.Records().empty());
    // Objects without a model answer an empty box.
    kvrcore::SAABBox box = trig.GetAABBox(1);
    ExpectVec(box.Min, {0, 0, 0});
    ExpectVec(box.Max, {0, 0, 0});
}

// Point paths frame by frame: segments of one duration, the frame that completes a segment stands still,
// one more update reaches the end; failed loads keep what was there, a path without points never moves.
#include "Levels/PointPath.h"
#include "unit/SceneClasses/SceneClassEnv.h"

using namespace scenetest;

namespace {

class PointPaths : public CSceneClassTest {
protected:
    void SetUp() override {
        CSceneClassTest::SetUp();
        std::vector<kvrcore::SModelData> models;
        models.push_back(gltest::Model(L"P_One", Mat(), {gltest::Points({{5, 0, 5}})}));
        models.push_back(gltest::Model(L"P_Two", Mat(), {gltest::Points({{0, 0, 0}, {10, 0, -20}})}));
        models.push_back(gltest::Model(
            L"P_Five", Mat(), {gltest::Points({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}, {0, 5, 0}})}));
        ASSERT_TRUE(gltest::AddModelFile(L"Paths.KVRP", models));
    }
    static kvrmath::Mat4<float> Mat() { return kvrmath::Mat4<float>::Identity(); }
};

Vec3f At(const CPointPath& p) {
    Vec3f v;
    p.GetPosition(v);
    return v;
}

TEST_F(PointPaths, UpdatesToTheEndForOneTwoAndFivePoints) {
    struct SCase {
        const wchar_t* model;
        int points;
        int updates; // 0.5-s updates at 1 s per segment until state 1
    } cases[] = {{L"P_One", 1, 1}, {L"P_Two", 2, 3}, {L"P_Five", 5, 9}};
    for (const SCase& c : cases) {
        CPointPath path;
        ASSERT_TRUE(path.Load(L"Paths.KVRP", c.model, env.core.get()));
        EXPECT_EQ(path.GetPointCount(), c.points);
        path.Reset();
        path.Start(1.0f);
        int n = 0;
        while (path.GetState() == CPointPath::kMoving && n < 100) {
            const Vec3f before = At(path);
            path.Update(0.5f);
            ++n;
            // Every second update of a segment completes it and does not move.
            if (n % 2 == 0 && path.GetState() == CPointPath::kMoving) {
                EXPECT_EQ(At(path), before) << n;
            }
        }
        EXPECT_EQ(n, c.updates) << kvrcore::WideToUtf8(c.model);
        EXPECT_EQ(path.GetState(), CPointPath::kAtEnd);
    }
}

TEST_F(PointPaths, MovesLinearlyAlongASegment) {
    CPointPath path;
    ASSERT_TRUE(path.Load(L"Paths.KVRP", L"P_Five", env.core.get()));
    path.Reset();
    path.Start(0.5f);
    // The third step completes the first segment exactly and stands still.
    const struct {
        float dt;
        Vec3f at;
    } steps[] = {{0.125f, {2.5f, 0, 0}}, {0.25f, {7.5f, 0, 0}}, {0.125f, {7.5f, 0, 0}}, {0.25f, {10, 0, 5}}};
    for (const auto& s : steps) {
        path.Update(s.dt);
        EXPECT_NEAR(At(path).x, s.at.x, 1e-4f);
        EXPECT_NEAR(At(path).z, s.at.z, 1e-4f);
    }
    path.JumpToEnd();
    EXPECT_EQ(path.GetState(), CPointPath::kAtEnd);
    EXPECT_EQ(At(path), (Vec3f{0, 5, 0}));
    path.Reset();
    EXPECT_EQ(path.GetState(), CPointPath::kReset);
    EXPECT_EQ(At(path), (Vec3f{0, 0, 0}));
}

TEST_F(PointPaths, ZeroOrNegativeDurationMeansOneSecond) {
    for (float duration : {0.0f, -2.0f}) {
        CPointPath path;
        ASSERT_TRUE(path.Load(L"Paths.KVRP", L"P_Two", env.core.get()));
        path.Reset();
        path.Start(duration);
        path.Update(0.25f);
        EXPECT_NEAR(At(path).x, 2.5f, 1e-4f) << duration;
        path.Update(0.5f);
        EXPECT_NEAR(At(path).x, 7.5f, 1e-4f) << duration;
    }
}

TEST_F(PointPaths, AFailedLoadKeepsTheOldPoints) {
    kvrcore::CDebugCapture log;
    CPointPath path;
    ASSERT_TRUE(path.Load(L"Paths.KVRP", L"P_Two", env.core.get()));
    EXPECT_FALSE(path.Load(L"Paths.KVRP", L"P_Missing", env.core.get()));
    EXPECT_FALSE(path.Load(L"NoSuchFile.KVRP", L"P_Two", env.core.get()));
    EXPECT_EQ(path.GetPointCount(), 2);
    path.Reset();
    path.Start(1.0f);
    path.Update(0.5f);
    EXPECT_NEAR(At(path).x, 5.0f, 1e-4f);
    // A long name is cut to 49 characters.
    const std::wstring longName(80, L'P');
    path.Load(L"Paths.KVRP", longName.c_str(), env.core.get());
    EXPECT_EQ(std::wstring(path.GetModelName()), std::wstring(49, L'P'));
}

// Run under the sanitizers too: nothing may read the missing first point.
TEST_F(PointPaths, APathWithoutPointsStaysResetAndNeverMoves) {
    kvrcore::CDebugCapture log;
    CPointPath path;
    EXPECT_FALSE(path.Load(L"Paths.KVRP", L"P_Missing", env.core.get()));
    EXPECT_FALSE(path.HasPoints());
    path.Reset();
    path.Start(0.1f);
    EXPECT_EQ(path.GetState(), CPointPath::kReset);
    for (int i = 0; i < 5; ++i) path.Update(0.5f);
    EXPECT_EQ(path.GetState(), CPointPath::kReset);
    path.JumpToEnd();
    EXPECT_EQ(path.GetState(), CPointPath::kAtEnd);
    path.Reset();
    EXPECT_EQ(At(path), (Vec3f{0, 0, 0}));
}

} // namespace

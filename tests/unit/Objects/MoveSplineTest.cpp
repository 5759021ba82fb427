// Frame models walking the points of a path: names, pauses, loops, scale, facing, stopping and restarting.
#include <cmath>

#include "KVRCore/Random.h"
#include "LightFixtures.h"
#include "Objects/ROMoveSpline.h"

using namespace fxtest;

namespace {

// Frame models S01..S03 and S, and point models: "S" along x (height rising), "Flat" level, "Loop" a square,
// "One" a single point.
void AddSpider() {
    // The numbered quads serve as frames when CountKadr is above 1, the plain S when it is 1.
    std::vector<kvrcore::SModelData> models;
    for (const wchar_t* name : {L"S01", L"S02", L"S03", L"S"}) models.push_back(QuadModel(name, -1, -1, 1, 1));
    ASSERT_TRUE(AddModels(L"spider.KVRM", std::move(models)));
    const auto path = PointModel;
    ASSERT_TRUE(AddModels(L"spider.KVRP",
                          {path(L"S", {{0, 0, 0}, {10, 10, 0}, {20, 20, 0}, {30, 30, 0}}),
                           path(L"Flat", {{0, 5, 0}, {10, 5, 0}, {20, 5, 0}}),
                           path(L"Loop", {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}),
                           path(L"One", {{5, 6, 7}})}));
}

// Without a Spline attribute the path takes the name of the model, so Model="S" walks the rising
// path S. Load may return different non-negative values, so just a negative one counts as failure.
std::unique_ptr<CROMoveSpline> LoadSpider(CEnv& env, const std::string& model, const std::string& move) {
    SXml xml("<Properties><Model FileModel=\"spider.KVRM\" " + model + "/><Move " + move + "/></Properties>");
    auto s = std::make_unique<CROMoveSpline>(env.core.get());
    EXPECT_GE(s->Load(xml.root, kScene, 0), 0);
    return s;
}

class MoveSpline : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(env.ok);
        AddSpider();
        // The generator is shared, so it is seeded again before each test and no test depends on
        // the draws of another.
        kvrcore::GameRandom().SeedRand(1);
    }
    CEnv env;
};

TEST_F(MoveSpline, FrameModelsAreNamedByTheirCount) {
    std::vector<std::wstring> names;
    // The temporary object lives until the end of the statement, long enough to fill names. The
    // same vector is used again below, so the exact comparison also shows that old names are
    // dropped.
    LoadSpider(env, "Model=\"S\" CountKadr=\"1\"", "")->GetModelNames(names);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"S"}));
    LoadSpider(env, "Model=\"S\" CountKadr=\"3\"", "")->GetModelNames(names);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"S01", L"S02", L"S03"}));
    // The path file defaults to the model file with "P" for its last letter; a missing path is no failure.
    SXml xml("<Properties><Model FileModel=\"spider.KVRM\" Model=\"S\" Spline=\"Nope\"/></Properties>");
    // The default path file exists but holds no path called Nope. Load still reports 1, and Update
    // has to cope with the null path.
    CROMoveSpline noPath(env.core.get());
    EXPECT_EQ(noPath.Load(xml.root, kScene, 0), 1);
    EXPECT_EQ(noPath.GetPath(), nullptr);
    EXPECT_EQ(noPath.Update(0.5f, nullptr), 0);
}

TEST_F(MoveSpline, ScaleFollowsTheHeightOrTheMeanOnAFlatPath) {
    // Rand="0" rules out a random direction, so the walk goes up from the lowest point, where the
    // scale is MinScale.
    auto s = LoadSpider(env, "Model=\"S\"", "Loop=\"1\" Rand=\"0\" MinScale=\"1\" MaxScale=\"3\" TimeMove=\"1\"");
    s->ResetToStart();
    EXPECT_FLOAT_EQ(s->GetFrameModel(0)->GetScale().x, 1.0f);
    // At 1 s a segment, 1.5 s ends in segment 1 at 0.5, so one Update has to cross a point. The
    // height is 10 + 0.5 * 10 = 15, half of the range, which gives a scale of 1 + 0.5 * (3 - 1) =
    // 2.
    s->Update(1.5f, nullptr); // half-way along the second segment: y 15 of 0..30
    EXPECT_NEAR(s->GetCurrentPosition().y, 15.0f, 1e-4f);
    EXPECT_NEAR(s->GetFrameModel(0)->GetScale().x, 2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(s->GetFrameModel(0)->GetScale().y, 1.0f);

    auto flat = LoadSpider(env, "Model=\"S\" Spline=\"Flat\"", "Loop=\"1\" MinScale=\"1\" MaxScale=\"3\"");
    flat->ResetToStart();
    // All heights are equal here, so there is no range to divide by; the scale is the mean (1 + 3)
    // / 2 = 2.
    EXPECT_FLOAT_EQ(flat->GetFrameModel(0)->GetScale().x, 2.0f);
}

TEST_F(MoveSpline, LoopWrapsWithoutPausesAndJoinsTheEnds) {
    auto s = LoadSpider(env, "Model=\"S\" Spline=\"Loop\"", "Loop=\"1\" Rand=\"0\" TimeMove=\"1\"");
    s->ResetToStart();
    EXPECT_FALSE(s->IsPausing());
    // A looped path of four points has four segments, one more than an open one. Three seconds use
    // up the first three, and the next half second lies on the closing segment from (0, 0, 10) to
    // (0, 0, 0).
    for (int i = 0; i < 3; ++i) s->Update(1.0f, nullptr);
    s->Update(0.5f, nullptr);
    EXPECT_EQ(s->GetIndex(), 3);
    EXPECT_NEAR(s->GetCurrentPosition().z, 5.0f, 1e-4f) << "the last segment runs back to the first point";
    EXPECT_NEAR(s->GetCurrentPosition().x, 0.0f, 1e-4f);
    // The walk was halfway along segment 3, so one more second wraps it to the middle of segment
    // 0.
    s->Update(1.0f, nullptr);
    EXPECT_EQ(s->GetIndex(), 0);
    // One run stops at the next wrap.
    s->StartMove();
    // A full round takes 4 s, so five seconds reach the next wrap from wherever the run begins.
    for (int i = 0; i < 5; ++i) s->Update(1.0f, nullptr);
    EXPECT_EQ(s->GetState(), CROMoveSpline::STATE_STOPPED);
}

TEST_F(MoveSpline, RunsPauseUnseenAndBackwardsTurnsTheUpVector) {
    // Without Loop the path has three segments of 1 s, and both pause limits are 2 s, so the
    // timing does not depend on chance.
    auto s = LoadSpider(env, "Model=\"S\"",
                        "Rand=\"0\" TimeMove=\"1\" TimeStop1=\"2\" TimeStop2=\"2\" UpKoef=\"1\" SmoothDir=\"1\"");
    s->ResetToStart();
    EXPECT_FALSE(s->IsPausing()) << "a restart runs without a pause first";
    int steps = 0;
    // About six half-second steps should reach the end. The limit of ten keeps a walk that never
    // pauses from hanging the test.
    while (!s->IsPausing() && steps < 10) {
        s->Update(0.5f, nullptr);
        ++steps;
    }
    EXPECT_TRUE(s->IsPausing()) << "the end of the path starts a new run with its pause";
    EXPECT_EQ(s->GetIndex(), 0);
    env.ClearDraws();
    s->Render();
    EXPECT_TRUE(env.Draws().empty());
    // This outlasts the 2 s pause. No ClearDraws is needed before the next Render, because the
    // paused one recorded nothing.
    s->Update(2.5f, nullptr);
    EXPECT_FALSE(s->IsPausing());
    s->Render();
    EXPECT_EQ(env.Draws().size(), 1u);
    EXPECT_FLOAT_EQ(s->GetFrameModel(0)->GetUp3D().y, 1.0f);

    // With random directions, a backward run has the up vector turned over.
    auto back = LoadSpider(env, "Model=\"S\"", "Loop=\"1\" Rand=\"1\" UpKoef=\"1\"");
    // The direction is drawn during Load, so each try seeds the generator and then loads a new
    // object. The loop ends at the first backward one, and the ASSERT after it catches the case
    // that no seed gave one.
    for (int seed = 1; seed < 50 && back->GetDirection() != -1; ++seed) {
        kvrcore::GameRandom().SeedRand(static_cast<uint32_t>(seed));
        back = LoadSpider(env, "Model=\"S\"", "Loop=\"1\" Rand=\"1\" UpKoef=\"1\"");
    }
    ASSERT_EQ(back->GetDirection(), -1);
    back->Update(0.01f, nullptr);
    EXPECT_FLOAT_EQ(back->GetFrameModel(0)->GetUp3D().y, -1.0f);
}

TEST_F(MoveSpline, StopFollowsInfinity) {
    auto endless = LoadSpider(env, "Model=\"S\"", "Loop=\"1\" Infinity=\"1\"");
    // Infinity="1" makes the object ignore Stop(0), while Stop(1) halts it regardless. With
    // Infinity="0" below, Stop(0) is enough.
    endless->Stop(0);
    EXPECT_EQ(endless->GetState(), CROMoveSpline::STATE_RUNNING);
    endless->Stop(1);
    EXPECT_EQ(endless->GetState(), CROMoveSpline::STATE_STOPPED);
    auto once = LoadSpider(env, "Model=\"S\"", "Loop=\"1\" Infinity=\"0\"");
    once->Stop(0);
    EXPECT_EQ(once->GetState(), CROMoveSpline::STATE_STOPPED);
    const Vec3f at = once->GetCurrentPosition();
    // A whole second would be a clear move on a running object, so an equal position proves the
    // stop.
    once->Update(1.0f, nullptr);
    EXPECT_EQ(once->GetCurrentPosition(), at);
    once->RestartMove();
    // RestartMove leads to a single run, not to STATE_RUNNING, and puts the object back on the
    // first point at once.
    EXPECT_EQ(once->GetState(), CROMoveSpline::STATE_ONE_RUN);
    EXPECT_EQ(once->GetCurrentPosition(), (Vec3f{0, 0, 0}));
}

TEST_F(MoveSpline, OddDataGivesAStillOrInertObject) {
    {
        // No time (or a negative one) per segment or cycle takes the defaults, with a warning each.
        kvrcore::CDebugCapture log;
        // The log has to exist before Load to catch its warnings: one for TimeAnim="0", one for
        // TimeMove="-1".
        auto s = LoadSpider(env, "Model=\"S\" TimeAnim=\"0\"", "TimeMove=\"-1\" Loop=\"1\" Rand=\"0\"");
        EXPECT_EQ(log.Records().size(), 2u);
        s->ResetToStart();
        s->Update(0.1f, nullptr);
        // The default segment time is 0.2 s, so a step of 0.1 s gives 0.1 / 0.2 = 0.5.
        EXPECT_NEAR(s->GetSegmentT(), 0.5f, 1e-5f) << "0.2 s a segment";
    }
    // A path of one point: the model stands on it.
    auto one = LoadSpider(env, "Model=\"S\" Spline=\"One\"", "");
    // One point makes no segment, so GetPath stays null although the point was read and sets the
    // position.
    EXPECT_EQ(one->GetPath(), nullptr);
    one->Update(1.0f, nullptr);
    EXPECT_EQ(one->GetCurrentPosition(), (Vec3f{5, 6, 7}));
    EXPECT_EQ(one->GetFrameModel(0)->GetPosition3D(), (Vec3f{5, 6, 7}));
    // Restarting without a path changes nothing.
    one->Stop(1);
    one->RestartMove();
    EXPECT_EQ(one->GetState(), CROMoveSpline::STATE_STOPPED);
    // Without a model name: nothing is loaded, nothing drawn.
    SXml xml("<Properties><Move TimeMove=\"1\"/></Properties>");
    // The file passed to Load does exist, so the missing model name alone leaves the object empty.
    // Update and Render must still accept the call.
    CROMoveSpline inert(env.core.get());
    EXPECT_GE(inert.Load(xml.root, L"spider.KVRM", 0), 0);
    EXPECT_EQ(inert.GetFrameModel(0), nullptr);
    EXPECT_EQ(inert.GetPath(), nullptr);
    inert.Update(0.5f, nullptr);
    env.ClearDraws();
    inert.Render();
    EXPECT_TRUE(env.Draws().empty());
}

TEST_F(MoveSpline, AlphaScalesEveryFrameModelWithoutTouchingTheObject) {
    auto s = LoadSpider(env, "Model=\"S\" CountKadr=\"3\" Alpha=\"0.5\"", "Loop=\"1\"");
    // The attribute and SetAlpha multiply to 0.5 * 0.5 = 0.25 on the frame models, while the alpha
    // of the object itself stays 1.
    s->SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(s->GetAlpha(), 1.0f);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(s->GetFrameModel(i), nullptr);
        const auto& sub = s->GetFrameModel(i)->GetMesh();
        // 0.25 * 255 is 63.75, which no byte can hold, hence the tolerance of one byte step.
        EXPECT_NEAR(sub.GetD3DMaterial(0).Diffuse.a, 0.25f, 1.0f / 255.0f); // kept as a byte
    }
}

} // namespace

// The ghost faces: launch attempts each time the timer passes 0.8 s with faces drawn by the seeded
// generator, busy and incomplete faces left alone, the pause and the freeze, and the faces' drawing.
#include "Levels/Level_27.h"
#include "Objects/MaxAnim.h"
#include "Sparkwork/source/ParticleEffect.h"
#include "unit/SceneClasses/SceneClassEnv.h"

using namespace scenetest;

namespace {

// Drives a CLevel_27 with script events and fixed time steps, then reads its faces and paths to
// see which face flies and where. The fixture registers the paths, initialises the level, swaps in
// recording smokes and adds recording faces, so the tests can see what the level asks of them.
// Each launch attempt uses up one draw of the generator even when the drawn face cannot start. The
// expected faces therefore depend on the seed, the frame length and the number of frames run
// before.
class CFace : public CMaxAnim {
public:
    explicit CFace(kvrgame::CGameCore* core) : CMaxAnim(core) {}
    long Render() override {
        ++renders;
        return CMaxAnim::Render();
    }
    int renders = 0;
};

// Notes what the level asks of a smoke. Stop still reaches the base class, but Render draws
// nothing and the position is kept here instead of being passed on.
class CSmoke : public Sparkwork::CParticleEffect {
public:
    explicit CSmoke(kvrgame::CGameCore* core) : Sparkwork::CParticleEffect(core) {}
    void Stop(int mode) override {
        stops.push_back(mode);
        Sparkwork::CParticleEffect::Stop(mode);
    }
    long Render() override {
        // Stores the position as it is at the moment of drawing, so a level that moved the smoke
        // only afterwards would be caught.
        renderedAt.push_back(position);
        return 0;
    }
    void SetPosition3D(const Vec3f& p) override { position = p; }
    std::vector<int> stops;
    std::vector<Vec3f> renderedAt;
    Vec3f position{0, 0, 0};
};

// The index is the face's number in the level and must agree with kPathNames. The order is not
// alphabetical: W_01 comes first and W_02 last.
const wchar_t* const kFaceNames[] = {L"O_MordaW_01", L"O_MordaT_01", L"O_MordaT_02", L"O_MordaE_01", L"O_MordaE_02",
                                     L"O_MordaE_03", L"O_MordaQ_01", L"O_MordaQ_02", L"O_MordaQ_03", L"O_MordaR_01",
                                     L"O_MordaR_02", L"O_MordaY_01", L"O_MordaW_02"};
const wchar_t* const kPathNames[] = {L"P_MordaW_01", L"P_MordaT_01", L"P_MordaT_02", L"P_MordaE_01", L"P_MordaE_02",
                                     L"P_MordaE_03", L"P_MordaQ_01", L"P_MordaQ_02", L"P_MordaQ_03", L"P_MordaR_01",
                                     L"P_MordaR_02", L"P_MordaY_01", L"P_MordaW_02"};

// Seed 1 draws the faces 0, 6, 2, 9, 7, ... Face 6 has no scene object and face 9 no path.
class GhostFaces : public CSceneClassTest {
protected:
    // The order matters: the path file must exist before Init, the smokes can be swapped only once
    // Init has made the faces, and a_back_start is sent when the objects are in place.
    void SetUp() override {
        CSceneClassTest::SetUp();
        std::vector<kvrcore::SModelData> models;
        for (int i = 0; i < CLevel_27::kFaces; ++i) {
            if (i == 9) continue;
            // Each path runs along its own x, for example 20 for face 2, so positions on different
            // paths cannot be confused.
            const float x = 10.0f * static_cast<float>(i);
            models.push_back(gltest::Model(kPathNames[i], kvrmath::Mat4<float>::Identity(),
                                           {gltest::Points({{x, 0, 0}, {x, 0, 10}, {x, 0, 20}})}));
        }
        ASSERT_TRUE(gltest::AddModelFile(L"Back_27.KVRP", models));
        level = std::make_unique<CLevel_27>(env.core.get());
        {
            kvrcore::CDebugCapture quiet;
            level->Init(nullptr, nullptr);
        }
        for (int i = 0; i < CLevel_27::kFaces; ++i) {
            // The level's own effect is deleted before its pointer is overwritten; smokes[i] is a
            // second pointer to the new one, kept for reading its records.
            delete level->faces[i].smoke;
            level->faces[i].smoke = smokes[i] = new CSmoke(env.core.get());
            if (i != 6) AddObject(*level, kFaceNames[i], faces[i] = new CFace(env.core.get()));
        }
        AddObject(*level, L"S_ogon_06", new kvrgame::CStaticObject3D(env.core.get()));
        level->OnActionEvent(L"a_back_start", 0);
    }
    // At the default 0.3 s the timer reads 0.3, 0.6 and 0.9, so it passes 0.8 in every third
    // frame.
    void Frames(int n, float dt = 0.3f) {
        for (int i = 0; i < n; ++i) level->UpdateLevel(dt, nullptr);
    }
    // Lists faces by rising index, not in the order they were launched.
    std::vector<int> Active() const {
        std::vector<int> out;
        for (int i = 0; i < CLevel_27::kFaces; ++i)
            if (level->faces[i].active) out.push_back(i);
        return out;
    }

    std::unique_ptr<CLevel_27> level;
    CFace* faces[CLevel_27::kFaces] = {};
    CSmoke* smokes[CLevel_27::kFaces] = {};
};

TEST_F(GhostFaces, InitLoadsEveryPathAndGivesEachFaceItsOwnSmoke) {
    for (int i = 0; i < CLevel_27::kFaces; ++i) EXPECT_EQ(level->paths[i].HasPoints(), i != 9) << i;
    EXPECT_NE(level->smokeTemplate, nullptr) << "an effect folder that does not load leaves an empty effect";
    EXPECT_EQ(level->faces[6].face, nullptr);
    EXPECT_EQ(level->faces[0].face, faces[0]);
}

TEST_F(GhostFaces, LaunchesEveryTimeTheTimerPassesAndSkipsBusyOrIncompleteFaces) {
    // These 1.5 s must use up neither a draw nor timer time, or the first launch after the start
    // event would not be face 0 in frame 3.
    Frames(5);
    EXPECT_TRUE(Active().empty()) << "nothing before the script starts the effect";
    level->OnActionEvent(L"a_start_ghost_effect", 0);
    // 0.3-s frames: attempts in frames 3, 6, 9 and 12 draw faces 0, 6 (no object), 2 and 9 (no path).
    const struct {
        int frame;
        std::vector<int> active;
    } timeline[] = {{2, {}}, {3, {0}}, {5, {0}}, {6, {}}, {8, {}}, {9, {2}}, {12, {}}};
    int frame = 0;
    for (const auto& t : timeline) {
        // Timeline frames count from the start event, so only the difference is run: from 3 to 5
        // means two more.
        Frames(t.frame - frame);
        frame = t.frame;
        EXPECT_EQ(Active(), t.active) << "frame " << frame;
    }
    // A landed face stops its smoke letting the particles run out; the start had cleared them.
    EXPECT_EQ(smokes[0]->stops, (std::vector<int>{0, 3}));
    EXPECT_EQ(smokes[2]->stops, (std::vector<int>{0, 3}));
    // Face 6 was drawn but never flew, so it has the clearing stop and no landing stop.
    EXPECT_EQ(smokes[6]->stops, (std::vector<int>{0}));
}

// A frame of 10 s covers the 0.8 s many times over, yet gives one launch, and the timer returns to
// 0 with no remainder carried over.
TEST_F(GhostFaces, OneAttemptPerFrameHoweverLongTheFrame) {
    level->OnActionEvent(L"a_start_ghost_effect", 0);
    level->UpdateLevel(10.0f, nullptr);
    EXPECT_EQ(Active(), (std::vector<int>{0}));
    EXPECT_FLOAT_EQ(level->launchTimer, 0.0f);
}

TEST_F(GhostFaces, PauseLetsFlyingFacesLandAndFreezeLeavesThemWhereTheyAre) {
    level->OnActionEvent(L"a_start_ghost_effect", 0);
    Frames(3);
    ASSERT_EQ(Active(), (std::vector<int>{0}));
    level->OnActionEvent(L"a_stop_ghost_effect", 0);
    // Twenty frames are 6 s, time for the face to land and for six attempts if the pause did not
    // hold them back.
    Frames(20);
    EXPECT_TRUE(Active().empty()) << "the flying face landed, no new one started";
    // A landed path is back in its reset state.
    EXPECT_EQ(level->paths[0].GetState(), CPointPath::kReset);

    // Started again: the attempt of frame 3 draws face 6 (no object), the one of frame 6 face 2.
    level->OnActionEvent(L"a_start_ghost_effect", 0);
    Frames(3);
    EXPECT_TRUE(Active().empty());
    Frames(3);
    ASSERT_EQ(Active(), (std::vector<int>{2}));
    const int32_t state = level->paths[2].GetState();
    level->OnActionEvent(L"a_ghost_effect_false", 0);
    // A face normally lands within three frames of its launch, so ten without change show that the
    // flight itself is halted, not just new launches.
    Frames(10);
    EXPECT_EQ(level->paths[2].GetState(), state) << "frozen";
    EXPECT_EQ(Active(), (std::vector<int>{2}));
}

TEST_F(GhostFaces, FacesAreDrawnWithTheirSmokeAtTheirPathPosition) {
    // The entry is looked up by object name, so RenderObjectCustom can be called directly for this
    // one face.
    SBackRenderObject& entry0 = level->entries[static_cast<size_t>(level->GetObjectIndex(kFaceNames[0]))];
    // The effect off: the base drawing.
    level->RenderObjectCustom(entry0);
    EXPECT_EQ(faces[0]->renders, 1);
    EXPECT_TRUE(smokes[0]->renderedAt.empty());
    level->OnActionEvent(L"a_start_ghost_effect", 0);
    Frames(3);
    Frames(1, 0.05f); // half way along the second segment
    Vec3f expected;
    // The expected point is asked of the path itself, so the test ties face, smoke and path
    // together without depending on the curve's formula.
    level->paths[0].GetPosition(expected);
    EXPECT_EQ(level->faces[0].position, expected);
    level->RenderObjectCustom(entry0);
    EXPECT_EQ(faces[0]->renders, 2);
    ASSERT_EQ(smokes[0]->renderedAt.size(), 1u);
    EXPECT_EQ(smokes[0]->renderedAt[0], expected);
    // A face without its smoke is not drawn by the class.
    delete level->faces[0].smoke;
    // Cleared so the level does not use the deleted effect; smokes[0] still holds the old address
    // and must not be read from here on.
    level->faces[0].smoke = nullptr;
    level->RenderObjectCustom(entry0);
    // The count stays at 2: without smoke the face itself is skipped too, unlike with the effect
    // off.
    EXPECT_EQ(faces[0]->renders, 2);
}

} // namespace

// The engine-animation object (plays, stops, placement) and the cycling texture (frame names, timing,
// drawing).
#include "ObjectsEnv.h"
#include "KVRCore/Helpers.h"
#include "Objects/AnimObject3D.h"
#include "Objects/AnimTexture3D.h"

using namespace fxtest;

namespace {

// Loads the "Bird" model with its "Fly" animation; `attrs` is pasted into the element and so must
// be written as XML attributes. The check is an EXPECT because ASSERT macros cannot be used in a
// function that returns a value.
std::unique_ptr<CAnimObject3D> LoadBird(CEnv& env, const std::string& attrs) {
    SXml xml("<Properties NameModel=\"Bird\" NameAnimXml=\"bird.xml\" NameAnim=\"Fly\" " + attrs + "/>");
    auto o = std::make_unique<CAnimObject3D>(env.core.get());
    EXPECT_EQ(o->Load(xml.root, kScene, 0), 0);
    return o;
}

} // namespace

TEST(AnimObject3D, LoadFailuresAndTheInertObject) {
    CEnv env;
    ASSERT_TRUE(env.ok && AddScene());
    struct SCase {
        const char* props;
        long result;
        bool hasAnimation;
    };
    // An animation file without an animation name still loads, giving an object with no animation,
    // while a name that the file does not contain is a failure. The model name and the animation
    // file are both required.
    const std::vector<SCase> cases = {
        {"<P NameAnimXml=\"bird.xml\" NameAnim=\"Fly\"/>", E_FAIL, false},
        {"<P NameModel=\"\" NameAnimXml=\"bird.xml\"/>", E_FAIL, false},
        {"<P NameModel=\"Bird\"/>", E_FAIL, false},
        {"<P NameModel=\"Bird\" NameAnimXml=\"missing.xml\"/>", E_FAIL, false},
        {"<P NameModel=\"Bird\" NameAnimXml=\"bird.xml\"/>", 0, false},
        {"<P NameModel=\"Bird\" NameAnimXml=\"bird.xml\" NameAnim=\"Swim\"/>", E_FAIL, false},
        {"<P NameModel=\"Bird\" NameAnimXml=\"bird.xml\" NameAnim=\"Fly\"/>", 0, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.props);
        SXml xml(c.props);
        CAnimObject3D o(env.core.get());
        EXPECT_EQ(o.Load(xml.root, kScene, 0), c.result);
        EXPECT_EQ(o.GetAnimation() != nullptr, c.hasAnimation);
        // Holds after failed loads as well, so the alpha query needs no successful Load before it.
        EXPECT_FLOAT_EQ(o.GetAlpha(), 1.0f);
        // An object without an animation reports state 0 instead of failing, so callers may ask
        // without checking GetAnimation first.
        EXPECT_EQ(o.IsState(), c.hasAnimation ? kvrgame::CModelAnimation3D::STATE_PLAYING : 0);
    }
    // Without a game core nothing can load.
    CAnimObject3D orphan(nullptr);
    SXml xml("<P NameModel=\"Bird\" NameAnimXml=\"bird.xml\" NameAnim=\"Fly\"/>");
    EXPECT_EQ(orphan.Load(xml.root, kScene, 0), E_FAIL);
}

TEST(AnimObject3D, PlaysAndStops) {
    CEnv env;
    ASSERT_TRUE(env.ok && AddScene());
    // Endless: Stop (0) keeps it playing, Stop (1) stops.
    auto loop = LoadBird(env, "");
    loop->Update(2.5f, nullptr);
    EXPECT_EQ(loop->IsState(), kvrgame::CModelAnimation3D::STATE_PLAYING);
    loop->Stop(0);
    EXPECT_EQ(loop->IsState(), kvrgame::CModelAnimation3D::STATE_PLAYING);
    // For an endless play the value 2 acts like 0: it goes on. Only the call with 1 ends it here.
    loop->Stop(2);
    EXPECT_EQ(loop->IsState(), kvrgame::CModelAnimation3D::STATE_PLAYING);
    loop->Stop(1);
    EXPECT_EQ(loop->IsState(), kvrgame::CModelAnimation3D::STATE_ENDED);

    // Played once (with the queued empty play) it ends by itself; Stop (0) stops a finite play.
    auto once = LoadBird(env, "Infinity=\"0\"");
    // The play is still running at 0.5 s and over by 1.1 s, the sum of the two updates, without
    // any call to Stop.
    once->Update(0.5f, nullptr);
    EXPECT_EQ(once->IsState(), kvrgame::CModelAnimation3D::STATE_PLAYING);
    once->Update(0.6f, nullptr);
    EXPECT_EQ(once->IsState(), kvrgame::CModelAnimation3D::STATE_ENDED);
    // Starts again from the ended state, so an object that has played out can be reused without
    // loading it anew.
    once->PlayBlendOnce();
    EXPECT_EQ(once->IsState(), kvrgame::CModelAnimation3D::STATE_PLAYING);
    EXPECT_EQ(once->GetAnimation()->GetRender2D(), 0) << "blended plays draw filtered";
    once->Stop(0);
    EXPECT_EQ(once->IsState(), kvrgame::CModelAnimation3D::STATE_ENDED);
    // Runs the remaining ways to start through member function pointers, which works because the
    // four methods share one signature.
    for (auto play : {&CAnimObject3D::PlayOnce, &CAnimObject3D::PlayLoop, &CAnimObject3D::PlayBlendLoop,
                      &CAnimObject3D::PlayDefault}) {
        // Stop (1) is used since it ends endless plays too. Without it the playing state could be
        // left over from the previous start and the check would prove nothing.
        once->Stop(1);
        (once.get()->*play)();
        EXPECT_EQ(once->IsState(), kvrgame::CModelAnimation3D::STATE_PLAYING);
        EXPECT_EQ(once->GetAnimation()->GetCurrentName(), L"Fly");
    }
}

TEST(AnimObject3D, DrawnAtItsFilePlacementOnceBeforeAndAfterLoadTransformForMesh) {
    CEnv env;
    ASSERT_TRUE(env.ok && AddScene());
    auto bird = LoadBird(env, "");
    // The world matrix is set once, before both passes, so the second pass also shows that
    // LoadTransformForMesh keeps it.
    bird->SetWorldMatrix3D(Mat4f::Translation(0, 0, 1));
    const Mat4f vp = kvrcore::DesignViewMatrix() * kvrcore::DesignProjectionMatrix();
    // The bird model stands at (50, 0, 200) in the file; the animation's first key adds nothing.
    const Mat4f want = Mat4f::Translation(50, 0, 201) * vp;
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        env.ClearDraws();
        bird->Render();
        ASSERT_EQ(env.Draws().size(), 1u);
        // These elements belong to the matrix row that carries the translation. Element 14, the
        // depth, is left out of the comparison.
        for (int i : {12, 13, 15}) EXPECT_NEAR(env.Draws()[0].call.mvp.m[i], want.m[i], 1e-3f);
        bird->LoadTransformForMesh();
    }
}

TEST(AnimObject3D, RenderSetingGoesToTheNamedMeshes) {
    CEnv env;
    ASSERT_TRUE(env.ok && AddScene());
    auto bird = LoadBird(env, "");
    const int id = env.Render()->GetRenderSetingID(L"MT_PARTICLE");
    // A negative number would mean that the setting's name is not known, and the loop below would
    // then test nothing useful.
    ASSERT_GE(id, 0);
    for (const wchar_t* name : {L"Bird", L""}) {
        auto b = LoadBird(env, "");
        // A new object is loaded for each name, so a setting applied in the first pass cannot make
        // the second one succeed.
        b->SetRenderSeting(name, id);
        env.ClearDraws();
        b->Render();
        ASSERT_EQ(env.Draws().size(), 1u);
        // The particle setting: alpha blending without depth test.
        EXPECT_TRUE(env.Draws()[0].call.blend);
        EXPECT_FALSE(env.Draws()[0].call.depthTest);
    }
}

TEST(AnimTexture3D, FrameNamesAndSeriesEnds) {
    // Numbers below ten are padded to two digits, and the extension is added as given with its
    // dot.
    EXPECT_EQ(CAnimTexture3D::FrameName(L"Fire", 1, L".tga"), L"Fire01.tga");
    EXPECT_EQ(CAnimTexture3D::FrameName(L"Fire", 9, L".tga"), L"Fire09.tga");
    EXPECT_EQ(CAnimTexture3D::FrameName(L"Fire", 10, L".png"), L"Fire10.png");
    CEnv env;
    ASSERT_TRUE(env.ok && AddScene());
    // Makes frames 01 to 05 and then 07, leaving a gap at 06. The loader must stop there with five
    // frames and not pick up the seventh file.
    for (int i = 1; i <= 5; ++i) AddTexture(L"Fire0" + std::to_wstring(i) + L".tga", 0xFFFFFFFF);
    AddTexture(L"Fire07.tga", 0xFFFFFFFF);
    SXml xml("<P NameModel=\"Torch\" BaseTexture=\"Fire\" DeltaTime=\"0.1\"/>");
    CAnimTexture3D t(env.core.get());
    // Opened before Load, because looking for frame 06 happens during loading and must leave no
    // record.
    kvrcore::CDebugCapture log;
    EXPECT_EQ(t.Load(xml.root, kScene, 0), 0);
    EXPECT_EQ(t.GetFrameCount(), 5) << "the series stops at the first gap";
    EXPECT_TRUE(log.Records().empty()) << "the end of a series is no error";
}

TEST(AnimTexture3D, LoadResultsAndAlphaClamp) {
    CEnv env;
    ASSERT_TRUE(env.ok && AddScene());
    struct SCase {
        const char* props;
        long result;
        const wchar_t* log;
        float alpha;
    };
    // A null log text skips the log check and an alpha of -1 skips the alpha check. Alpha is
    // limited to the range 0 to 1, so 1.7 becomes 1 and -0.2 becomes 0. A missing mesh is logged
    // yet Load still returns 0, whereas a missing BaseTexture is a failure.
    const std::vector<SCase> cases = {
        {"<P NameModel=\"Torch\" BaseTexture=\"Data\\Textures\\Flame\" Alpha=\"1.7\"/>", 0, nullptr, 1.0f},
        {"<P NameModel=\"Torch\" BaseTexture=\"Data\\Textures\\Flame\" Alpha=\"-0.2\"/>", 0, nullptr, 0.0f},
        {"<P NameModel=\"Torch\" BaseTexture=\"Data\\Textures\\Flame\" Alpha=\"0.5\"/>", 0, nullptr, 0.5f},
        {"<P NameModel=\"Torch\"/>", E_FAIL, L"No find attribute BaseTexture", -1},
        {"<P NameModel=\"NoSuchMesh\" BaseTexture=\"x\"/>", 0, L"Load animation texture mesh model.", -1},
        {"<P NameModel=\"Torch\" NameFile=\"none.KVRM\" BaseTexture=\"x\"/>", 0, L"Load animation texture mesh model.", -1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.props);
        kvrcore::CDebugCapture log;
        SXml xml(c.props);
        CAnimTexture3D t(env.core.get());
        EXPECT_EQ(t.Load(xml.root, kScene, 0), c.result);
        if (c.log) { EXPECT_TRUE(log.Has(c.log)); }
        if (c.alpha >= 0) {
            // Stops the test if there is no submesh, as the next line dereferences it.
            ASSERT_NE(t.GetMesh().GetSubMesh(0), nullptr);
            // Alpha is the top byte of the colour. 0.5 is stored as 127 or 128, that is 0.498 or
            // 0.502, and the tolerance covers this rounding.
            EXPECT_NEAR((t.GetMesh().GetSubMesh(0)->m_Color >> 24) / 255.0f, c.alpha, 0.01f);
        }
    }
    // With no game core there is no render system, and Load must report that and fail rather than
    // use the null pointer.
    CAnimTexture3D noRender(nullptr);
    kvrcore::CDebugCapture log;
    SXml xml("<P NameModel=\"Torch\" BaseTexture=\"x\"/>");
    EXPECT_EQ(noRender.Load(xml.root, kScene, 0), E_FAIL);
    EXPECT_TRUE(log.Has(L"Null render system"));
}

TEST(AnimTexture3D, FrameTimingAndTheDrawnTexture) {
    CEnv env;
    ASSERT_TRUE(env.ok && AddScene());
    // The frame number goes into the colour, so the twelve textures differ from one another.
    // Twelve frames of 0.1 s make a cycle of 1.2 s.
    for (int i = 1; i <= 12; ++i) AddTexture(CAnimTexture3D::FrameName(L"Tw", i, L".tga"), 0xFF000000u | static_cast<uint32_t>(i));
    SXml xml("<P NameModel=\"Torch\" BaseTexture=\"Tw\" DeltaTime=\"0.1\"/>");
    CAnimTexture3D t(env.core.get());
    ASSERT_EQ(t.Load(xml.root, kScene, 2), 0);
    ASSERT_EQ(t.GetFrameCount(), 12);
    struct SStep {
        float dt;
        int frame;
    };
    // 0.35 s: frame 3; 1.2 s: frame 0 again; one long update passes several frames; odd times are harmless.
    const std::vector<SStep> steps = {{0.35f, 3}, {0.86f, 0}, {0.55f, 5}, {-1.0f, 5}, {std::nanf(""), 5},
                                      {1e9f, -1}};
    for (const SStep& s : steps) {
        t.Update(s.dt, nullptr);
        if (s.frame >= 0) { EXPECT_EQ(t.GetCurrentFrame(), s.frame) << s.dt; }
        // The frame indexes the texture list when drawing, so it must stay within 0 to 11 after
        // every step, including the huge one.
        EXPECT_GE(t.GetCurrentFrame(), 0);
        EXPECT_LT(t.GetCurrentFrame(), 12);
    }
    t.SetWorldMatrix3D(Mat4f::Identity());
    env.ClearDraws();
    t.Render();
    ASSERT_EQ(env.Draws().size(), 1u);
    // Compares image pointers, so it holds for whichever frame the huge step ended on.
    EXPECT_EQ(env.Draws()[0].texture[0].image, t.GetTextures()[static_cast<size_t>(t.GetCurrentFrame())].Data()->image.get());
    // The mesh's file placement (0, 0, 100) counts once.
    const Mat4f want = Mat4f::Translation(0, 0, 100) * kvrcore::DesignViewMatrix() * kvrcore::DesignProjectionMatrix();
    for (int i : {12, 13, 15}) EXPECT_NEAR(env.Draws()[0].call.mvp.m[i], want.m[i], 1e-3f);
}

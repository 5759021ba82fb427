// The flip-book: reading the frame file, the frame pick, placement of all frames.
#include "ObjectsEnv.h"
#include "Objects/SimpleFrameAnim.h"

using namespace fxtest;

namespace {

// Builds the data the three tests share: flip.KVRM with five quads Fr1 to Fr5, flip.KVRT with one
// triangle named Hit, and the XML that refers to both. It returns false as soon as a model file
// cannot be added, which is why the tests assert on it before they load anything.
bool AddFlipBook() {
    std::vector<kvrcore::SModelData> models;
    for (int i = 1; i <= 5; ++i) models.push_back(QuadModel(L"Fr" + std::to_wstring(i), -1, -1, 1, 1));
    if (!AddModels(L"flip.KVRM", std::move(models))) return false;
    kvrcore::SModelData hit;
    hit.name = L"Hit";
    kvrcore::SModelPart tri;
    tri.vertices = {{0, 0, 0, 0, 0, 0}, {10, 0, 0, 0, 0, 0}, {0, 0, 10, 0, 0, 0}};
    hit.parts.push_back(tri);
    if (!AddModels(L"flip.KVRT", {hit})) return false;
    // Good and bad entries are mixed on purpose. Of the seven frame entries five survive, so
    // indices 0 to 4 hold Fr1 to Fr5 and index 1 is the mirrored one. The element name does not
    // matter (F, Frame and G all count), and an empty FlipX mirrors just as "1" does.
    AddText(L"flip.xml", "<Animation><Frames FileName=\"flip.KVRM\" Smooth=\"\">"
                         "<F ModelName=\"Fr1\"/><Frame ModelName=\"Fr2\" FlipX=\"\"/><F ModelName=\"Missing\"/>"
                         "<F ModelName=\"Fr3\"/><F modelname=\"Fr9\"/><G ModelName=\"Fr4\"/><F ModelName=\"Fr5\"/></Frames>"
                         "<hitFrames FileName=\"flip.KVRT\"><H ModelName=\"Hit\"/><H ModelName=\"Hit\" FlipX=\"1\"/>"
                         "<H ModelName=\"NoHit\"/></hitFrames></Animation>");
    return true;
}

} // namespace

TEST(SimpleFrameAnim, ReadsFramesSkipsFailuresAndMatchesNamesExactly) {
    CEnv env;
    ASSERT_TRUE(env.ok && AddFlipBook());
    CSimpleFrameAnim a(env.core.get());
    a.LoadFromXml(L"flip.xml");
    EXPECT_EQ(a.GetFrameCount(), 5) << "the missing model and the lower-case attribute give no frame";
    EXPECT_EQ(a.GetHitFrames().size(), 2u);
    EXPECT_EQ(a.GetFrame(1)->GetScale().x, -1.0f);
    EXPECT_EQ(a.GetHitFrames()[1]->GetScale().x, -1.0f);
    kvrcore::CDebugCapture log;
    // The second load goes into the same object, so it also shows that the five old frames are
    // dropped when the new file cannot be read.
    a.LoadFromXml(L"nothing.xml");
    EXPECT_TRUE(log.Has(L"Load nothing.xml"));
    EXPECT_EQ(a.GetFrameCount(), 0);
    a.Play();
    a.Update(0.3f, nullptr);
    EXPECT_EQ(a.Render(), 0);
    // With no frame left to ask, the getters must answer with neutral values instead of indexing
    // an empty list.
    EXPECT_EQ(a.GetPosition3D(), (Vec3f{0, 0, 0}));
    EXPECT_EQ(a.GetScale(), (Vec3f{1, 1, 1}));
}

TEST(SimpleFrameAnim, FramePickOverTime) {
    CEnv env;
    ASSERT_TRUE(env.ok && AddFlipBook());
    CSimpleFrameAnim a(env.core.get());
    a.LoadFromXml(L"flip.xml");
    a.SetSpeed(3.0f);
    a.Update(0.1f, nullptr);
    EXPECT_EQ(a.GetCurrentFrame(), 0) << "stopped after loading";
    a.Play();
    struct SStep {
        float dt;
        float phase;
        int frame;
    };
    // 0.1 s: phase 0.3, frame 1 (1.2); 0.125 s: frame 2 (1.5 rounds up); past 1 the pass starts again.
    const std::vector<SStep> steps = {{0.1f, 0.3f, 1}, {0.025f, 0.375f, 2}, {0.2f, 0.975f, 4}, {0.05f, 0.0f, 0}};
    // The steps build on one another, so their order matters. With speed 3 and five frames, 0.2 s
    // adds 0.6 to 0.375, and 0.975 x 4 = 3.9 rounds to the last frame. The final 0.15 would give
    // 1.125; the phase becomes 0 and not 0.125, as the excess is dropped.
    for (const SStep& s : steps) {
        a.Update(s.dt, nullptr);
        EXPECT_NEAR(a.GetPhase(), s.phase, 1e-5f);
        EXPECT_EQ(a.GetCurrentFrame(), s.frame);
    }
    a.Update(0.1f, nullptr);
    // The phase is 0.3 again here, which shows frame 1. A frame other than 0 is needed, otherwise
    // a Stop that rewinds would pass unnoticed.
    const int shown = a.GetCurrentFrame();
    a.Stop();
    a.Update(0.5f, nullptr);
    EXPECT_EQ(a.GetCurrentFrame(), shown) << "Stop keeps the frame on screen";
    env.ClearDraws();
    a.Render();
    EXPECT_EQ(env.Draws().size(), 1u);
}

TEST(SimpleFrameAnim, PlacementMovesEveryFrame) {
    CEnv env;
    ASSERT_TRUE(env.ok && AddFlipBook());
    CSimpleFrameAnim a(env.core.get());
    a.LoadFromXml(L"flip.xml");
    a.SetScale({2, 1, 2});
    EXPECT_EQ(a.GetFrame(1)->GetScale(), (Vec3f{-2, 1, 2})) << "a mirrored frame stays mirrored";
    EXPECT_EQ(a.GetFrame(0)->GetScale(), (Vec3f{2, 1, 2}));
    // Only frame 0 gets the new y, yet the animation reports 5 below, so GetScale takes its answer
    // from that first frame.
    a.GetFrame(0)->SetScaleY(5);
    a.SetUniformScale(3);
    EXPECT_EQ(a.GetScale(), (Vec3f{3, 5, 3})) << "y is never touched";
    a.SetPosition3D({7, 8, 9});
    for (int i = 0; i < a.GetFrameCount(); ++i) EXPECT_EQ(a.GetFrame(i)->GetPosition3D(), (Vec3f{7, 8, 9}));
    for (auto* h : a.GetHitFrames()) EXPECT_EQ(h->GetPosition3D(), (Vec3f{7, 8, 9}));
    a.SetPositionX3D(1);
    EXPECT_EQ(a.GetHitFrames()[0]->GetPosition3D(), (Vec3f{1, 8, 9}));
    a.SetDirection3D({1, 0, 0});
    EXPECT_EQ(a.GetFrame(3)->GetDirection3D(), (Vec3f{1, 0, 0}));
    EXPECT_EQ(a.GetHitFrames()[0]->GetDirection3D(), (Vec3f{0, 0, 1})) << "hit frames keep their turn";
    a.SetAlpha(0.25f);
    EXPECT_FLOAT_EQ(a.GetFrame(4)->GetAlpha(), 0.25f);
    EXPECT_EQ(a.Load(3ul), 1);
    EXPECT_EQ(a.UnLoad(3), 1);
}

// Frame loops of numbered models and numbered textures: timing, the hidden stretch, direction, stopping.
#include <cmath>

#include "ObjectsEnv.h"
#include "Objects/ROAnimModelLoop.h"
#include "Objects/ROAnimTextureLoop.h"

using namespace fxtest;

namespace {

// Ten numbered candle models F01..F10 (and F alone).
void AddFrames(int count) {
    // The ASSERT below ends just this helper, not the calling test, so a failed setup shows up
    // again as failures in the loads that follow.
    std::vector<kvrcore::SModelData> models;
    for (int i = 1; i <= count; ++i) {
        wchar_t name[16];
        // Numbers start at 1 and are padded to two digits, giving F01, F09, F10, so slot i of a
        // loop matches the model numbered i + 1.
        std::swprintf(name, 16, L"F%02d", i);
        models.push_back(QuadModel(name, -1, -1, 1, 1));
    }
    // The plain F serves a loop of one frame, which asks for the bare name without a number.
    models.push_back(QuadModel(L"F", -1, -1, 1, 1));
    ASSERT_TRUE(AddModels(L"frames.KVRM", std::move(models)));
}

// The attributes are pasted into a P element that already names the model and its file. The XML
// document dies on return while the loop lives on, so the loop may not lean on it after Load.
// EXPECT is used because ASSERT cannot return from a function with a result.
std::unique_ptr<CROAnimModelLoop> LoadLoop(CEnv& env, const std::string& attrs) {
    SXml xml("<P NameModel=\"F\" FileModel=\"frames.KVRM\" " + attrs + "/>");
    auto l = std::make_unique<CROAnimModelLoop>(env.core.get());
    EXPECT_EQ(l->Load(xml.root, kScene, 0), 0);
    return l;
}

} // namespace

// Rate and hidden stretch are counted in passes: 20 frames a second over 10 frames is 2 passes a
// second, and a stop of 1 s is then 2 passes long. The whole cycle is 3 passes, or 1.5 s.
TEST(ROAnimModelLoop, TimeStopHidesTheLoopBetweenPasses) {
    CEnv env;
    ASSERT_TRUE(env.ok);
    AddFrames(10);
    auto l = LoadLoop(env, "CountKadr=\"10\" CountKadrSek=\"20\" TimeStop=\"1\"");
    EXPECT_FLOAT_EQ(l->GetRate(), 2.0f);
    EXPECT_FLOAT_EQ(l->GetHiddenStretch(), 2.0f);
    // Each frame 0.05 s, then one second of nothing, then again.
    struct SStep {
        float at;
        int frame;
    };
    // Times here are absolute. At 0.26 s the phase is 0.52, so frame 5 shows; at 0.6 s it is 1.2,
    // past the pass, so nothing shows (-1). At 1.58 s the second cycle is 0.08 s old, its phase is
    // 0.16 and frame 1 shows.
    const std::vector<SStep> steps = {{0.01f, 0}, {0.06f, 1}, {0.26f, 5}, {0.49f, 9}, {0.6f, -1},
                                      {1.4f, -1}, {1.52f, 0}, {1.58f, 1}};
    float now = 0;
    for (const SStep& s : steps) {
        // Update takes the time since the last call, so the absolute times of the table are turned
        // into differences.
        l->Update(s.at - now, nullptr);
        now = s.at;
        EXPECT_EQ(l->GetShownFrame(), s.frame) << s.at;
    }
    env.ClearDraws();
    l->Render();
    EXPECT_EQ(env.Draws().size(), 1u);
    // From 1.58 s this goes to 2.08 s, which is 0.58 s into the second cycle and just beyond its
    // 0.5 s pass.
    l->Update(0.5f, nullptr); // 2.08 s: hidden
    env.ClearDraws();
    l->Render();
    EXPECT_TRUE(env.Draws().empty());
}

TEST(ROAnimModelLoop, CountsDirectionStopAndReverse) {
    CEnv env;
    ASSERT_TRUE(env.ok);
    AddFrames(60);
    // Of the 75 frames asked for, 60 remain, and the rate is 30 / 60 = 0.5; with the count as
    // written it would be 0.4.
    auto big = LoadLoop(env, "CountKadr=\"75\" CountKadrSek=\"30\"");
    EXPECT_EQ(big->GetFrameCount(), 60);
    EXPECT_FLOAT_EQ(big->GetRate(), 0.5f) << "the rate uses the cut count";
    std::vector<std::wstring> names;
    big->GetModelNames(names);
    ASSERT_EQ(names.size(), 60u);
    EXPECT_EQ(names[9], L"F10");
    // A negative count becomes zero frames. Update and Render still have to run on such a loop,
    // with no frame to pick or draw.
    auto none = LoadLoop(env, "CountKadr=\"-4\" CountKadrSek=\"30\"");
    EXPECT_EQ(none->GetFrameCount(), 0);
    none->Update(1.0f, nullptr);
    none->Render();
    auto one = LoadLoop(env, "CountKadr=\"1\"");
    // The vector still holds the 60 names from before, so the comparison also proves that
    // GetModelNames replaces the contents and does not append.
    one->GetModelNames(names);
    EXPECT_EQ(names, std::vector<std::wstring>{L"F"});

    auto back = LoadLoop(env, "CountKadr=\"10\" CountKadrSek=\"10\" Napr=\"-1\"");
    EXPECT_EQ(back->GetShownFrame(), 9) << "a backward loop starts on its last frame";
    // One pass takes 1 s, so the phase falls from 1 to 0.75 and frame 7 shows.
    back->Update(0.25f, nullptr);
    EXPECT_EQ(back->GetShownFrame(), 7);

    // Stop (0) restarts an endless loop, Stop (1) stops; Play (1) plays backward from the same phase.
    auto l = LoadLoop(env, "CountKadr=\"10\" CountKadrSek=\"10\" TimeStop=\"1\"");
    l->Update(0.4f, nullptr);
    l->Stop(0);
    EXPECT_EQ(l->GetPhase(), 0.0f);
    EXPECT_EQ(l->GetPlayState(), CROAnimModelLoop::STATE_PLAYING);
    l->Update(0.4f, nullptr);
    l->Stop(1);
    EXPECT_EQ(l->GetPlayState(), CROAnimModelLoop::STATE_STOPPED);
    // Time given to a stopped loop must not move its phase.
    l->Update(0.4f, nullptr);
    EXPECT_EQ(l->GetPhase(), 0.0f);
    l->Play(0);
    l->Update(0.4f, nullptr);
    EXPECT_FLOAT_EQ(l->GetPhase(), 0.4f);
    // Play (1) turns the direction but leaves the phase alone; the next 0.1 s at one pass a second
    // then takes 0.4 down to 0.3.
    EXPECT_EQ(l->Play(1), 1);
    EXPECT_FLOAT_EQ(l->GetPhase(), 0.4f);
    EXPECT_EQ(l->GetDirection(), -1);
    l->Update(0.1f, nullptr);
    EXPECT_NEAR(l->GetPhase(), 0.3f, 1e-5f) << "backward from where it stood, no jump";
    EXPECT_EQ(l->GetShownFrame(), 9);
    // The hidden stretch follows the direction: one second of nothing after the pass backward too.
    l->Update(1.5f, nullptr);
    EXPECT_EQ(l->GetShownFrame(), -1);
    l->Update(0.95f, nullptr);
    EXPECT_NE(l->GetShownFrame(), -1);

    // With Infinity 0 the load leaves the loop stopped and Play has to start it. Stop (0), which
    // merely rewinds an endless loop, ends this one.
    auto finite = LoadLoop(env, "CountKadr=\"10\" Infinity=\"0\"");
    EXPECT_EQ(finite->GetPlayState(), CROAnimModelLoop::STATE_STOPPED);
    finite->Play(0);
    finite->Update(0.2f, nullptr);
    finite->Stop(0);
    EXPECT_EQ(finite->GetPlayState(), CROAnimModelLoop::STATE_STOPPED);
}

TEST(ROAnimModelLoop, OverlayDrawsTwiceAndModelsFollowTheObject) {
    CEnv env;
    ASSERT_TRUE(env.ok && AddScene());
    SXml xml("<P NameModel=\"Candle\" CountKadr=\"3\" Overlay=\"1\" Alpha=\"0.5\"/>");
    CROAnimModelLoop l(env.core.get());
    ASSERT_EQ(l.Load(xml.root, kScene, 0), 0);
    l.SetWorldMatrix3D(Mat4f::Translation(0, 0, 5));
    env.ClearDraws();
    l.Render();
    ASSERT_EQ(env.Draws().size(), 2u);
    // The object is moved by z 5 alone, so the x of 10 has to come from the model's own placement.
    const Mat4f want = Mat4f::Translation(10, 0, 5) * kvrcore::DesignViewMatrix() * kvrcore::DesignProjectionMatrix();
    for (const auto& d : env.Draws()) {
        EXPECT_NEAR(d.call.matColor.a, 0.5f, 0.01f);
        EXPECT_EQ(d.call.destBlend, static_cast<uint32_t>(kvrcore::BLEND_ONE)) << "additive overlay";
        // Elements 12, 13 and 15 are the projected x, y and w of the model's origin; depth,
        // element 14, is not compared.
        for (int i : {12, 13, 15}) EXPECT_NEAR(d.call.mvp.m[i], want.m[i], 1e-3f);
    }
    // After this call the picture must stay where it was. A placement applied twice would put the
    // model at x 20 instead of 10.
    l.LoadTransformForMesh();
    env.ClearDraws();
    l.Render();
    ASSERT_EQ(env.Draws().size(), 2u);
    for (int i : {12, 13, 15}) EXPECT_NEAR(env.Draws()[0].call.mvp.m[i], want.m[i], 1e-3f) << "placement once";
}

TEST(ROAnimTextureLoop, SlotsTimingColourAndEmptyFrames) {
    CEnv env;
    ASSERT_TRUE(env.ok && AddScene());
    // Only numbers 01 and 03 exist, so slots 0 and 2 have a texture and slot 1 between them stays
    // empty.
    AddTexture(L"W01.png", 0xFF0000FF);
    AddTexture(L"W03.png", 0xFF00FF00);
    SXml xml("<P NameModel=\"Water\" CountKadr=\"40\" CountKadrSek=\"32\" TextreName=\"W\" TextreName2=\".png\" "
             "Color=\"0x80FFFFFF\"/>");
    CROAnimTextureLoop l(env.core.get());
    // The capture has to exist before Load, since that is when the missing textures are reported.
    kvrcore::CDebugCapture log;
    ASSERT_EQ(l.Load(xml.root, kScene, 0), 0);
    // The count of 40 is cut to 32, and the rate is 32 / 32 = 1, so each slot lasts 1/32 s, about
    // 0.031 s.
    EXPECT_EQ(l.GetFrameCount(), 32);
    EXPECT_FLOAT_EQ(l.GetRate(), 1.0f);
    EXPECT_FALSE(l.GetTexture(0).Empty());
    EXPECT_TRUE(l.GetTexture(1).Empty());
    EXPECT_FALSE(log.Records().empty()) << "missing textures are reported";
    EXPECT_EQ(l.GetModel()->GetMesh().GetSubMesh(0)->m_Color, 0x80FFFFFFu);
    EXPECT_EQ(l.GetCurrentSlot(), -1) << "the texture changes only in Update";

    struct SStep {
        float dt;
        int slot;
        bool draws;
    };
    // Here the times are frame lengths. After 0.04 s the phase is in slot 1, which is empty and
    // draws nothing; after 0.07 s it is in slot 2, and a whole second more returns to slot 2. A
    // slot of -1 means that any valid index will do, as 1e20 leaves no exact phase.
    const std::vector<SStep> steps = {{0.01f, 0, true}, {0.03f, 1, false}, {0.03f, 2, true}, {1.0f, 2, true},
                                      {1e20f, -1, true}};
    for (const SStep& s : steps) {
        l.Update(s.dt, nullptr);
        if (s.slot >= 0) { EXPECT_EQ(l.GetCurrentSlot(), s.slot) << s.dt; }
        EXPECT_GE(l.GetCurrentSlot(), 0);
        EXPECT_LT(l.GetCurrentSlot(), 32);
        if (s.slot < 0) continue;
        env.ClearDraws();
        l.Render();
        EXPECT_EQ(env.Draws().size(), s.draws ? 1u : 0u) << s.dt;
    }
    // The alpha multiplies the one from the XML and does not replace it: 0x80 is 128, and half of
    // that is 64, or 0x40.
    l.SetAlpha(0.5f);
    EXPECT_EQ(l.GetModel()->GetMesh().GetSubMesh(0)->m_Color, 0x40FFFFFFu);
    l.Stop(0);
    EXPECT_EQ(l.GetPhase(), 0.0f);
    EXPECT_EQ(l.GetPlayState(), CROAnimTextureLoop::STATE_PLAYING);
    l.Stop(1);
    EXPECT_EQ(l.GetPlayState(), CROAnimTextureLoop::STATE_STOPPED);
}

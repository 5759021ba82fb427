// The water stream: its life cycle, state changes and scrolling layers.
#include <cmath>

#include "ObjectsEnv.h"
#include "KVRCore/Helpers.h"
#include "Objects/Struya.h"

namespace fxtest {
namespace {

constexpr const wchar_t* kStreamFile = L"Data\\Models\\Stream.KVRM";

// Gives each test a fresh environment and one model, Water, placed at z = 10. That offset is what
// the draw matrix check in the last test looks for.
class StruyaTest : public ::testing::Test {
protected:
    // A fatal assertion in SetUp makes the framework skip the test body, so the tests can rely on
    // the environment and the model being there.
    void SetUp() override {
        ASSERT_TRUE(env.ok);
        ASSERT_TRUE(AddModels(kStreamFile, {QuadModel(L"Water", -5, 0, 5, 50, Mat4f::Translation(0, 0, 10))}));
    }
    // The caller's text must close the opening tag itself: it ends in ">" and may go on with child
    // layers, as in State="2"><Struya Speed="0.5"/>. The result code is checked with EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    std::unique_ptr<CStruya> Load(const std::string& props, long expect = 0) {
        SXml xml("<Properties NameModel=\"Water\" " + props + "</Properties>");
        auto s = std::make_unique<CStruya>(env.core.get());
        EXPECT_EQ(s->Load(xml.root, kStreamFile, 0), expect);
        return s;
    }
    CEnv env;
};

TEST_F(StruyaTest, GrowsInLengthAndWidthTogetherThenFlowsIntoFull) {
    // Growth starts at length 0.2 and width 0.5. The length has 0.8 to gain and the width 0.5,
    // which fits the 0.8 s and 0.5 s named below if both gain 1 a second.
    auto s = Load("TimeBegin=\"1\" TimeScale=\"0\" Time=\"1\" TimeEnd=\"1\" State=\"0\">");
    EXPECT_EQ(s->GetState(), CStruya::STATE_GROW);
    EXPECT_FLOAT_EQ(s->GetLength(), 0.2f);
    for (int i = 0; i < 5; ++i) s->Update(0.1f, nullptr);
    EXPECT_NEAR(s->GetWidth(), 1.0f, 1e-5f) << "the width reaches 1 after 0.5 s";
    EXPECT_LT(s->GetLength(), 1.0f);
    for (int i = 0; i < 2; ++i) s->Update(0.1f, nullptr);
    EXPECT_EQ(s->GetState(), CStruya::STATE_GROW);
    // The seven steps before add up to 0.7 s, just short of the 0.8 s needed. This one ends at
    // 0.85 s, and the length is held at exactly 1 despite the overshoot.
    s->Update(0.15f, nullptr);
    EXPECT_EQ(s->GetState(), CStruya::STATE_FLOW) << "the length reaches 1 after 0.8 s";
    EXPECT_FLOAT_EQ(s->GetLength(), 1.0f);
    s->Update(0.1f, nullptr);
    EXPECT_EQ(s->GetState(), CStruya::STATE_FULL);
    // Loaded with value 1: it stays full.
    for (int i = 0; i < 30; ++i) s->Update(0.1f, nullptr);
    EXPECT_EQ(s->GetState(), CStruya::STATE_FULL);
    // Drawn: stretched by the scales, alpha from the factor.
    env.ClearDraws();
    s->Render();
    EXPECT_EQ(env.Draws().size(), 0u) << "no layers, nothing drawn";
}

TEST_F(StruyaTest, SetStateTable) {
    // The columns value, state and immediate are the arguments of the SetState call under test,
    // and an expected state of -1 means off. Compare the two rows that end in state 0: from off,
    // growth begins at 0.2, 0.5 and alpha 0, while from shrinking it keeps the present 1, 1 and 1.
    const struct {
        int startState; // -1 off, else set immediately first
        int value, state, immediate;
        int expectState;
        float length, width, alpha;
    } cases[] = {
        {-1, 0, 3, 0, -1, 1.0f, 1.0f, 0.0f}, // shrink on an off stream: nothing
        {-1, 0, 3, 1, 3, 1.0f, 1.0f, 1.0f},  // immediate shrink from full size
        {-1, 0, 0, 0, 0, 0.2f, 0.5f, 0.0f},  // off: jumps in anyway
        {-1, 0, 1, 0, 1, 1.0f, 0.5f, 1.0f},
        {-1, 0, 2, 0, 2, 1.0f, 1.0f, 1.0f},
        {3, 0, 2, 0, 0, 1.0f, 1.0f, 1.0f},   // shrinking grows back from where it is
        {2, 0, 0, 0, 2, 1.0f, 1.0f, 1.0f},   // not shrinking, not immediate: stays
        {2, 0, 7, 1, 2, 1.0f, 1.0f, 1.0f},   // other states change nothing
    };
    for (const auto& c : cases) {
        // Each row gets its own stream. Without a State attribute it stays off after loading,
        // which the rows with start state -1 depend on.
        auto s = Load(">");
        if (c.startState != -1) s->SetState(0, c.startState, 1);
        s->SetState(c.value, c.state, c.immediate);
        SCOPED_TRACE(testing::Message() << c.startState << " -> " << c.state << " immediate " << c.immediate);
        EXPECT_EQ(s->GetState(), c.expectState);
        EXPECT_FLOAT_EQ(s->GetLength(), c.length);
        EXPECT_FLOAT_EQ(s->GetWidth(), c.width);
        EXPECT_FLOAT_EQ(s->GetAlphaFactor(), c.alpha);
    }
}

TEST_F(StruyaTest, ShrinksAfterItsHoldStopAndLoadStates) {
    auto s = Load("Time=\"0.5\" TimeEnd=\"1\">");
    s->SetState(0, 2, 1);
    // The hold is 0.5 s: after 0.3 s the stream is still full, after 0.6 s it has begun to shrink.
    s->Update(0.3f, nullptr);
    EXPECT_EQ(s->GetState(), CStruya::STATE_FULL);
    s->Update(0.3f, nullptr);
    EXPECT_EQ(s->GetState(), CStruya::STATE_SHRINK) << "value 0 shrinks after Time";
    // The cap of 20 steps, 2 s in all, turns a stream that never switches off into a failed check
    // instead of an endless loop.
    for (int i = 0; i < 20 && !s->IsOff(); ++i) s->Update(0.1f, nullptr);
    EXPECT_TRUE(s->IsOff());
    EXPECT_FLOAT_EQ(s->GetWidth(), 0.1f);

    // Value 1 would keep the stream full for good. Stop(1) only resets the value to 0, so the
    // stream runs on and can end by its normal shrinking, whereas Stop(0) switches it off at once.
    s->SetState(1, 2, 1);
    s->Stop(1);
    EXPECT_FALSE(s->IsOff()) << "Stop (1) keeps it running";
    EXPECT_EQ(s->GetValue(), 0);
    s->Stop(0);
    EXPECT_TRUE(s->IsOff());

    EXPECT_TRUE(Load("State=\"5\">")->IsOff());
    EXPECT_TRUE(Load("State=\"-3\">")->IsOff());
    kvrcore::CDebugCapture log;
    SXml missing("<Properties NameModel=\"Nope\" State=\"2\"/>");
    CStruya off(env.core.get());
    // A model that cannot be found is only logged and Load still returns 0, but a missing
    // NameModel attribute, tried further down, is an error.
    EXPECT_EQ(off.Load(missing.root, kStreamFile, 0), 0);
    EXPECT_TRUE(log.Has(L"Load struya model."));
    // Forcing the full state sends Update and Render down their active path although there is no
    // model to draw.
    off.SetState(0, 2, 1);
    off.Update(1.0f, nullptr);
    env.ClearDraws();
    off.Render();
    EXPECT_TRUE(env.Draws().empty());
    SXml noName("<Properties/>");
    EXPECT_EQ(off.Load(noName.root, kStreamFile, 0), E_FAIL);
    EXPECT_TRUE(log.Has(L"No find attribute  NameModel"));
}

TEST_F(StruyaTest, LayersScrollWithinRange) {
    // The speeds cover both directions, and 1e9 moves the offset by many whole turns in one step,
    // so taking off a single turn would not bring it back into range.
    auto s = Load("State=\"2\"><Struya Speed=\"0.5\"/><Struya Speed=\"1.0\"/><Struya Speed=\"-0.7\"/>"
                  "<Struya Speed=\"1e9\"/>");
    ASSERT_EQ(s->GetLayers().size(), 4u);
    for (int i = 0; i < 50; ++i) {
        s->Update(0.13f, nullptr);
        for (const auto& l : s->GetLayers()) {
            EXPECT_GT(l.offset, -1.0f);
            EXPECT_LE(l.offset, 0.0f);
            EXPECT_EQ(l.texture.m[9], l.offset);
        }
    }
    s->Update(0.0f, nullptr);
    const float a = s->GetLayers()[0].offset;
    s->Update(0.1f, nullptr);
    // Both sides are shifted by 1 and folded so that a wrap between the two readings does not
    // matter. From an offset of -0.25, speed 0.5 over 0.1 s leads to -0.30, and both sides give
    // 0.7.
    EXPECT_NEAR(std::fmod(a - 0.05f + 1.0f, 1.0f), std::fmod(s->GetLayers()[0].offset + 1.0f, 1.0f), 1e-4f);
    env.ClearDraws();
    s->Render();
    EXPECT_EQ(env.Draws().size(), 4u) << "one pass a layer";
    // Width scales the first row of the placement, length the third.
    s->SetState(0, 0, 1);
    // The scales act before the model's own placement. Applied after it, the length 0.2 would also
    // shrink the z offset from 10 to 2.
    EXPECT_FLOAT_EQ(s->GetDrawMatrix().m[0], 0.5f);
    EXPECT_FLOAT_EQ(s->GetDrawMatrix().m[10], 0.2f);
    EXPECT_FLOAT_EQ(s->GetDrawMatrix().m[14], 10.0f);
}

} // namespace
} // namespace fxtest

// Model-animation descriptions: reading, sampling and bad data.
#include <gtest/gtest.h>

#include "KVRCore/DebugLog.h"
#include "KVRFileSystem/FileSystem.h"
#include "KVRGame/ModelAnimationManager.h"

using kvrcore::CDebugCapture;
using kvrgame::CModelAnimationManager;

namespace {
// Two descriptions shared by the tests below. "arrow_bob" gives no Length, so it has to come from
// the keys, while "fly" states its own, and it also has one track without keys and one without a
// Model.
const char* kAnims = R"(<ModelAnimations>
  <Animation Name="arrow_bob" File="Arrow.kvrm">
    <Track Model="Arrow">
      <Key T="0" X="0" Z="0"/>
      <Key T="1" X="10" Z="-20" AngleY="1.5" Scale="2" Alpha="0.5"/>
    </Track>
  </Animation>
  <Animation Name="fly" File="Bird.kvrm" Length="4">
    <Track Model="Wing_L"/>
    <Track><Key T="0"/><Key T="2" Y="5"/></Track>
  </Animation>
</ModelAnimations>)";
}

TEST(ModelAnimations, ReadsAnimationsAndSamplesTracks) {
    CModelAnimationManager m;
    ASSERT_EQ(m.LoadFromText(kAnims, L"a.xml"), 1);
    EXPECT_EQ(m.GetCount(), 2);
    // The description spells the name arrow_bob; the lookup succeeds although the case differs.
    const kvrgame::SModelAnimationInfo* a = m.Find(L"Arrow_Bob");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->File, L"Arrow.kvrm");
    EXPECT_FLOAT_EQ(a->Length, 1.0f); // the last key
    // Half way between the keys at 0 and 1 every value is the mean: X (0 + 10) / 2 = 5, Z -10,
    // AngleY 0.75. Scale and Alpha are left out of the first key and count as 1 there, hence (1 +
    // 2) / 2 = 1.5 and (1 + 0.5) / 2 = 0.75.
    kvrgame::SModelAnimationKey k = kvrgame::SampleTrack(a->Tracks[0], 0.5f);
    EXPECT_FLOAT_EQ(k.Position.x, 5.0f);
    EXPECT_FLOAT_EQ(k.Position.z, -10.0f);
    EXPECT_FLOAT_EQ(k.AngleY, 0.75f);
    EXPECT_FLOAT_EQ(k.Scale.y, 1.5f);
    EXPECT_FLOAT_EQ(k.Alpha, 0.75f);
    EXPECT_FLOAT_EQ(kvrgame::SampleTrack(a->Tracks[0], 7.0f).Position.x, 10.0f); // held after the end
    EXPECT_FLOAT_EQ(kvrgame::SampleTrack(a->Tracks[0], -1.0f).Position.x, 0.0f); // and before the start
    const kvrgame::SModelAnimationInfo* f = m.Find(L"fly");
    ASSERT_NE(f, nullptr);
    // The Length attribute wins over the last key, which is at 2.
    EXPECT_FLOAT_EQ(f->Length, 4.0f);
    EXPECT_TRUE(f->Tracks[1].Model.empty());
    EXPECT_FLOAT_EQ(kvrgame::SampleTrack(f->Tracks[0], 1.0f).Scale.x, 1.0f); // a track at rest
    // Pose matrix: scale, turn, then translation (row vectors).
    kvrgame::SModelAnimationKey pose;
    pose.Position = {1, 2, 3};
    pose.Scale = {2, 2, 2};
    // The point doubles to (2, 0, 0) and then moves by (1, 2, 3) to (3, 2, 3). Moving before
    // scaling would give (4, 4, 6), so the numbers pin the order.
    kvrmath::Vec3<float> p = kvrgame::PoseMatrix(pose).TransformCoord({1, 0, 0});
    EXPECT_FLOAT_EQ(p.x, 3.0f);
    EXPECT_FLOAT_EQ(p.y, 2.0f);
    EXPECT_FLOAT_EQ(p.z, 3.0f);
}

// The second load names the same file with other slashes and case. It still reports success, but
// the count stays at two animations instead of four.
TEST(ModelAnimations, SameFileTwiceIsHarmless) {
    kvrfile::CFileSystem::Instance().AddMemoryFile(L"Data\\Animation\\Arrow.xml", std::string(kAnims));
    CModelAnimationManager m;
    EXPECT_EQ(m.LoadFile(L"Data\\Animation\\Arrow.xml"), 1);
    EXPECT_EQ(m.LoadFile(L"data/animation/ARROW.xml"), 1);
    EXPECT_EQ(m.GetCount(), 2);
    // The file system is one instance for the whole process, so a file left here would be visible
    // to later tests.
    kvrfile::CFileSystem::Instance().RemoveMemoryFile(L"Data\\Animation\\Arrow.xml");
}

TEST(ModelAnimations, BadFilesAreRefused) {
    struct Case {
        const char* text;
        const wchar_t* message;
    };
    const Case cases[] = {
        {"<ModelAnimations>", L"Load file xml a.xml for model animations."},
        {"<Animations/>", L"No find teg <ModelAnimations> in a.xml"},
        {"<ModelAnimations><Animation File='x.kvrm'><Track/></Animation></ModelAnimations>",
         L"Animation without Name or File in a.xml"},
        {"<ModelAnimations><Animation Name='n' File='x.kvrm'/></ModelAnimations>",
         L"No tracks in animation n"},
        {"<ModelAnimations><Animation Name='n' File='x.kvrm'><Track><Key T='2'/><Key T='1'/></Track>"
         "</Animation></ModelAnimations>",
         L"Bad key in animation n"},
    };
    // The log capture and the manager are new for each case, so neither a message nor an animation
    // from an earlier case can satisfy the checks.
    for (const Case& c : cases) {
        CDebugCapture capture;
        CModelAnimationManager m;
        EXPECT_EQ(m.LoadFromText(c.text, L"a.xml"), 0) << c.text;
        EXPECT_TRUE(capture.Has(c.message)) << c.text;
        EXPECT_EQ(m.GetCount(), 0);
    }
    CModelAnimationManager m;
    EXPECT_EQ(m.LoadFile(L"Data\\Animation\\None.xml"), 0);
}

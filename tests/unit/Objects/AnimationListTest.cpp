// The animation list: random animations after random pauses, the click animation, empty slots.
#include <set>

#include "ObjectsEnv.h"
#include "Objects/ROModelAnimatoinList.h"

using namespace fxtest;

namespace {

// Three animations of the cat; `click` on the second.
std::unique_ptr<CROModelAnimatoinList> LoadCat(CEnv& env, int click, const std::string& second = "Wash",
                                               const std::string& model = "<Model NameModel=\"Cat\" T1=\"3\" T2=\"3\"/>") {
    // The three slots share one file: "Sit" at index 0 and 2, `second` at index 1 with the Click
    // attribute. T1 and T2 are equal in the default model, which makes the random pause exactly 3
    // s.
    SXml xml("<P>" + model +
             "<Anim Name=\"Sit\" File=\"Data\\Animation\\bird.xml\"/>"
             "<Anim Name=\"" + second + "\" File=\"Data\\Animation\\bird.xml\" Click=\"" + std::to_string(click) + "\"/>"
             "<Anim Name=\"Sit\" File=\"Data\\Animation\\bird.xml\"/></P>");
    auto l = std::make_unique<CROModelAnimatoinList>(env.core.get());
    // Load returns 0 even when `second` names an animation the file lacks; that slot is then left
    // empty.
    EXPECT_EQ(l->Load(xml.root, kScene, 0), 0);
    return l;
}

// Runs until n random picks were made; the picked indices.
std::multiset<int> Picks(CROModelAnimatoinList& l, int n) {
    // Counts a pick when the current index changes to something other than -1. Steps of 0.25 s are
    // shorter than the 0.5 s animation and the 3 s pause, so the pause is seen between two picks
    // of the same index. The step limit ends a list that never picks, so callers check the size.
    std::multiset<int> picks;
    int last = l.GetCurrent();
    for (int step = 0; step < 100000 && static_cast<int>(picks.size()) < n; ++step) {
        l.Update(0.25f, nullptr);
        if (l.GetCurrent() != -1 && l.GetCurrent() != last) picks.insert(l.GetCurrent());
        last = l.GetCurrent();
    }
    return picks;
}

} // namespace

TEST(ROModelAnimatoinList, ClickTwoIsNeverPickedAtRandomClickOneIs) {
    CEnv env;
    ASSERT_TRUE(env.ok && AddScene());
    // Seeding the shared generator makes the picks the same in every run.
    kvrcore::GameRandom().SeedRand(11);
    auto l = LoadCat(env, 2);
    EXPECT_EQ(l->GetClickIndex(), 1);
    const auto picks = Picks(*l, 40);
    ASSERT_EQ(picks.size(), 40u);
    EXPECT_EQ(picks.count(1), 0u);
    EXPECT_GT(picks.count(0), 0u);
    EXPECT_GT(picks.count(2), 0u);
    l->PlayClick();
    EXPECT_EQ(l->GetCurrent(), 1) << "the click animation plays at once";
    EXPECT_EQ(l->GetAnimation(1)->GetCurrentName(), L"Wash");

    kvrcore::GameRandom().SeedRand(11);
    auto any = LoadCat(env, 1);
    // With Click at 1 the animation stays among the random picks, unlike with 2 above.
    EXPECT_GT(Picks(*any, 40).count(1), 0u);
}

TEST(ROModelAnimatoinList, PauseBetweenAnimations) {
    CEnv env;
    ASSERT_TRUE(env.ok && AddScene());
    kvrcore::GameRandom().SeedRand(3);
    auto l = LoadCat(env, 0);
    // The first pick comes at once (no pause yet); each animation lasts 0.5 s, then 3 s of the model.
    l->Update(0.01f, nullptr);
    ASSERT_NE(l->GetCurrent(), -1);
    float t = 0;
    // The limit of 5 s turns an animation that never ends into a failed check instead of a hang.
    while (l->GetCurrent() != -1 && t < 5) {
        l->Update(0.01f, nullptr);
        t += 0.01f;
    }
    // The tolerance is two steps of 0.01 s; one step was already spent on the update that made the
    // pick.
    EXPECT_NEAR(t, 0.5f, 0.02f);
    float pause = 0;
    while (l->GetCurrent() == -1 && pause < 10) {
        l->Update(0.01f, nullptr);
        pause += 0.01f;
    }
    EXPECT_NEAR(pause, 3.0f, 0.02f);
    // While an animation plays it is drawn, the model otherwise.
    env.ClearDraws();
    l->Render();
    // The loop above ended when the next animation began, so this single draw is the animation and
    // not the model as well.
    ASSERT_EQ(env.Draws().size(), 1u);
    l->SetAlpha(0.5f);
    // The alpha must reach all three animations, not just the one now playing.
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(l->GetAnimation(i)->GetAlpha(), 0.5f);
    std::vector<std::wstring> names;
    l->GetModelNames(names);
    EXPECT_EQ(names, std::vector<std::wstring>{L"Cat"});
}

TEST(ROModelAnimatoinList, AnAnimationThatFailedToLoadEndsItsPickAtOnce) {
    CEnv env;
    ASSERT_TRUE(env.ok && AddScene());
    kvrcore::GameRandom().SeedRand(5);
    auto l = LoadCat(env, 2, "NoSuchAnimation");
    // The failed animation keeps its place as a null slot, so the indices of the others and the
    // count of 3 do not shift.
    ASSERT_EQ(l->GetAnimation(1), nullptr);
    EXPECT_EQ(l->GetAnimationCount(), 3);
    // Playing the empty slot falls straight back to -1 and starts a pause, so there is no moment
    // in which a null animation would be updated or drawn.
    l->PlayClick();
    EXPECT_EQ(l->GetCurrent(), -1);
    EXPECT_GT(l->GetPauseTimer(), 0.0f);
    // The list goes on with the animations it has.
    const auto picks = Picks(*l, 5);
    EXPECT_EQ(picks.size(), 5u);
    env.ClearDraws();
    l->Render();
    EXPECT_EQ(env.Draws().size(), 1u);
}

TEST(ROModelAnimatoinList, PosPlacesTheListWithoutItTheFilePlacementStays) {
    CEnv env;
    ASSERT_TRUE(env.ok && AddScene());
    auto plain = LoadCat(env, 0);
    EXPECT_EQ(plain->GetModel()->GetPosition3D(), (Vec3f{300, 0, -100}));
    EXPECT_EQ(plain->GetModel()->GetRender2D(), 0);
    auto placed = LoadCat(env, 0, "Wash", "<Pos NameModel=\"Door\"/><Model NameModel=\"Cat\"/>");
    // The position is that of the mesh named by Pos, and it replaces the cat's own place at (300,
    // 0, -100). The animations receive it too, so nothing jumps when the list switches between
    // model and animation.
    EXPECT_EQ(placed->GetModel()->GetPosition3D(), (Vec3f{100, 0, 50}));
    EXPECT_EQ(placed->GetModel()->GetRender2D(), 1);
    EXPECT_EQ(placed->GetAnimation(0)->GetPosition3D(), (Vec3f{100, 0, 50}));
    // Without a model, Load (flags) draws a shortened first pause.
    SXml xml("<P><Anim Name=\"Sit\" File=\"Data\\Animation\\bird.xml\"/></P>");
    CROModelAnimatoinList bare(env.core.get());
    EXPECT_EQ(bare.Load(xml.root, kScene, 0), 0);
    // The suffix selects the overload that takes flags; this one returns 1 on success, unlike the
    // XML overload, which returns 0.
    EXPECT_EQ(bare.Load(1ul), 1);
    // The pause is random, so only its range is checked: from 0 to 2 s.
    EXPECT_GE(bare.GetPauseTimer(), 0.0f);
    EXPECT_LE(bare.GetPauseTimer(), 2.0f);
}

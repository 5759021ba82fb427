// The two-pictures puzzle and the frame animation of its marks, on a scene built in code.
#include "KVRGame/StaticObject3D.h"
#include "Levels/Level_11_MG03.h"
#include "Levels/PuzzleSteps.h"
#include "MiniGame/FramesAnim.h"
#include "unit/Puzzles/BoardSceneEnv.h"

using namespace boardtest;

namespace {

constexpr float kTwin = 507.0f;
// Item i (0-based) of the left picture; its right twin sits kTwin further right.
float ItemX(int i) {
    // Five columns, 70 apart. Item 7 is in column 2 and row 1, at (-260, -70), and its twin is at
    // (247, -70).
    return -400.0f + static_cast<float>(i % 5) * 70.0f;
}
float ItemZ(int i) {
    // The division is done on integers before the cast, which gives the row: items 0 to 4 at -140,
    // 5 to 9 at -70, 10 to 14 at 0.
    return -140.0f + static_cast<float>(i / 5) * 70.0f;
}

class Pictures : public CBoardTest {
protected:
    void SetUp() override {
        CBoardTest::SetUp();
        std::vector<SSquare> models = {{L"S_back", 0, -300, 5}, {L"S_kartina", 30, -300, 5}, {L"strelochka", 0, 300, 5}};
        // Each picture's trigger reaches 200 to either side of its centre: x from -460 to -60 on
        // the left and from 47 to 447 on the right. The item triggers lie inside, so a point can
        // be in a picture without being on an item.
        std::vector<SSquare> triggers = {{L"pole_l", -260, 0, 200}, {L"pole_r", -260 + kTwin, 0, 200}};
        for (int i = 0; i < 15; ++i) {
            const float x = ItemX(i), z = ItemZ(i);
            models.push_back({puzzle::Numbered(L"sel_L_", i + 1), x, z, 20});
            models.push_back({puzzle::Numbered(L"sel_R_", i + 1), x + kTwin, z, 20});
            // The two progress rows sit at z 330 and 360, beyond the pictures' edge at 200, so
            // they do not get in the way of clicks.
            models.push_back({puzzle::Numbered(L"S_prog1_", i + 1), -480.0f + 30.0f * static_cast<float>(i), 330, 5});
            models.push_back({puzzle::Numbered(L"S_prog2_", i + 1), -480.0f + 30.0f * static_cast<float>(i), 360, 5});
            triggers.push_back({puzzle::Numbered(L"L_", i + 1), x, z, 25});
            triggers.push_back({puzzle::Numbered(L"R_", i + 1), x + kTwin, z, 25});
        }
        Scene(L"Back_11_MG03", models, triggers);
        // Three frames of each mark: the animations are shorter than the 32 asked for.
        std::vector<kvrcore::SModelData> marks;
        // The two marks share one model file, with their frames numbered from 1. The file is added
        // before the scene is loaded so that it is there when the level asks for it.
        for (const wchar_t* base : {L"galka", L"krestik"})
            for (int f = 1; f <= 3; ++f) marks.push_back(Square({puzzle::Numbered((std::wstring(base) + L"_").c_str(), f), 0, 0, 5}));
        ASSERT_TRUE(gltest::AddModelFile(L"Gal_krest.KVRM", marks));
        ASSERT_TRUE(LoadScene(level, L"Back_11_MG03"));
        level.Init(nullptr, nullptr);
    }
    // This is the entry into the scene and may be fired again to model a return visit. The saved
    // values decide whether the board is already started.
    void Start() { level.FireEvent(L"a_back_start", 0, nullptr, -1); }
    void ClickItem(int i, bool rightSide = false) { Click(level, ItemX(i) + (rightSide ? kTwin : 0.0f), ItemZ(i)); }
    // The saved board of a visit: items found and the count.
    void SaveFound(int found, int started = 1) {
        // State 2 is a found pair that has landed; 1 would be a pair confirmed but still flying.
        // Call this before Start, which restores the board from these values. SaveFound(0) gives a
        // started board with nothing found.
        for (int i = 0; i < found; ++i) level.SaveObjectInt(puzzle::Numbered(L"sel_L_", i + 1).c_str(), 2);
        level.SaveObjectInt(L"S_kartina", found);
        level.SaveObjectInt(L"S_back", started);
    }
    TRecorded<CLevel_11_MG03> level{env.core.get()};
};

} // namespace

TEST_F(Pictures, FramesLoadRaisedAndStepOneFrameAtATime) {
    CFramesAnim anim(env.core.get());
    // The load fails as a whole, but the three frames read before the gap stay usable.
    EXPECT_EQ(anim.Load(5, L"galka", L"Gal_krest.KVRM"), 0) << "frame 4 is missing";
    ASSERT_EQ(anim.GetFrameCount(), 3);
    ASSERT_NE(anim.GetFrame(0), nullptr);
    EXPECT_FLOAT_EQ(anim.GetFrame(0)->GetPosition3D().y, 250.0f);
    EXPECT_EQ(anim.GetFrame(3), nullptr);
    anim.Play(1, 2, 3);
    anim.Update(5.0f);
    EXPECT_EQ(anim.GetCurrentFrame(), 1) << "one frame per call, however long the step";
    EXPECT_TRUE(anim.IsPlaying());
    // The five seconds of the previous call are not carried over, otherwise this short step would
    // already move to the next frame.
    anim.Update(0.005f);
    EXPECT_EQ(anim.GetCurrentFrame(), 1) << "the frame time is not yet passed";
    anim.Update(0.02f);
    EXPECT_EQ(anim.GetCurrentFrame(), 2);
    EXPECT_FALSE(anim.IsPlaying()) << "stopped at the last frame";
}

TEST_F(Pictures, InertUntilStartedAndPressesBeforeAreForgotten) {
    Start();
    Point(ItemX(0), ItemZ(0));
    // The button goes down before the start event and comes up after it. The release must not
    // complete a click whose press the inactive board ignored.
    Frame(level, 0, true);
    EXPECT_EQ(level.selectedLeft, -1);
    level.FireEvent(L"a_start_mg03", 0, nullptr, -1);
    EXPECT_EQ(SavedInt(level, L"S_back"), 1);
    Frame(level, 0, false);
    Run(level, 0.1f);
    EXPECT_EQ(level.left[0].state, 0);
    EXPECT_FALSE(level.firstMark->IsPlaying());
}

TEST_F(Pictures, ClicksFindPairsMissesShowTheCross) {
    SaveFound(0);
    Start();
    ASSERT_EQ(level.started, 1) << "a saved start";
    Click(level, 0, 300);
    EXPECT_FALSE(level.cross->IsPlaying()) << "outside both pictures";
    // Inside the left picture but below the last item row, whose triggers end at z 25. The press
    // alone is enough to show the cross.
    Point(-200, 150);
    Frame(level, 0, true);
    EXPECT_TRUE(level.cross->IsPlaying()) << "a picture without an item";
    Frame(level, 0, false);
    Run(level, 0.1f);

    // A click on the right twin confirms both sides. Index 2 is saved as "sel_L_03", because the
    // names count from 1.
    ClickItem(2, true);
    EXPECT_EQ(level.left[2].state, 1) << "the marks ended and the pair is confirmed";
    EXPECT_EQ(level.right[2].state, 1);
    EXPECT_EQ(SavedInt(level, L"sel_L_03"), 1);
    // The pair needs this time to land. Only then do the state become 2, the count rise and the
    // progress bars change.
    Run(level, 1.0f);
    EXPECT_EQ(level.left[2].state, 2);
    EXPECT_EQ(level.right[2].state, 2);
    EXPECT_EQ(level.foundCount, 1);
    EXPECT_EQ(SavedInt(level, L"S_kartina"), 1);
    EXPECT_EQ(SavedInt(level, L"sel_L_03"), 2);
    // Starts at 1 so that the 0 checked below has to come from the saved value.
    int32_t shown = 1;
    EXPECT_TRUE(level.GetSavedVisible(L"S_prog1_01", shown));
    EXPECT_EQ(shown, 0) << "the first find hides bar 1";
    EXPECT_TRUE(level.GetSavedVisible(L"S_prog2_01", shown));
    EXPECT_EQ(shown, 0);

    Point(ItemX(2), ItemZ(2));
    Frame(level, 0, true);
    EXPECT_TRUE(level.cross->IsPlaying()) << "a found item is a miss";
    EXPECT_EQ(level.selectedLeft, -1);
    EXPECT_EQ(level.Count(L"a_mg03_end"), 0);
}

TEST_F(Pictures, ArrowMirrorsTheCursorIntoTheOtherPicture) {
    SaveFound(0);
    Start();
    ASSERT_NE(level.arrow, nullptr);
    const float y = level.arrow->GetPosition3D().y;
    // The arrow is shifted by the distance between the pictures, towards the other one: -300
    // becomes 207 and 300 becomes -207. Height stays as it was and z follows the cursor.
    for (auto [x, expected] : {std::pair{-300.0f, -300.0f + kTwin}, std::pair{300.0f, 300.0f - kTwin}}) {
        Point(x, 50);
        Frame(level);
        EXPECT_EQ(level.overPicture, 1);
        EXPECT_FLOAT_EQ(level.arrow->GetPosition3D().x, expected);
        EXPECT_FLOAT_EQ(level.arrow->GetPosition3D().y, y);
        EXPECT_FLOAT_EQ(level.arrow->GetPosition3D().z, 50.0f);
    }
    Point(0, 300);
    Frame(level);
    EXPECT_EQ(level.overPicture, 0);
}

TEST_F(Pictures, LastPairWinsOnceAndLaterClicksChangeNothing) {
    SaveFound(14);
    Start();
    ClickItem(14);
    // With no other pair in flight, the win fires as soon as the last pair is confirmed, before it
    // lands and before the count reaches 15.
    EXPECT_EQ(level.Count(L"a_mg03_end"), 1);
    Run(level, 1.0f);
    EXPECT_EQ(level.foundCount, 15);
    // On a running board a found item counts as a miss and shows the cross; once the puzzle is won
    // the click has no effect.
    ClickItem(0);
    Run(level, 0.2f);
    EXPECT_FALSE(level.cross->IsPlaying());
    EXPECT_EQ(level.Count(L"a_mg03_end"), 1);
}

TEST_F(Pictures, LastPairConfirmedWhileAnotherFliesWinsWhenBothLand) {
    SaveFound(13);
    Start();
    ClickItem(13);
    ASSERT_EQ(level.left[13].state, 1);
    // The second click comes while pair 13 is still in the air. The win then waits until both have
    // landed and must still fire only once.
    ClickItem(14);
    ASSERT_EQ(level.left[13].state, 1) << "still flying when the last pair is confirmed";
    ASSERT_EQ(level.left[14].state, 1);
    EXPECT_EQ(level.Count(L"a_mg03_end"), 0);
    Run(level, 1.0f);
    EXPECT_EQ(level.Count(L"a_mg03_end"), 1);
    Run(level, 0.2f);
    EXPECT_EQ(level.Count(L"a_mg03_end"), 1);
}

TEST_F(Pictures, CompleteBoardAtStartIsDoneAndGameEndStopsTheCountAtTheLastPlace) {
    SaveFound(15);
    Start();
    // All 15 places are filled already, so the count must stay at 15 and not run past the last
    // item.
    level.FireEvent(L"a_game_end", 0, nullptr, -1);
    Run(level, 1.0f);
    EXPECT_EQ(level.foundCount, 15);
    EXPECT_EQ(SavedInt(level, L"S_kartina"), 15);
    EXPECT_EQ(level.Count(L"a_mg03_end"), 0) << "the board was complete when the visit began";
}

TEST_F(Pictures, ReEntryKeepsFoundItemsCountAndStart) {
    SaveFound(0);
    Start();
    ClickItem(4);
    Run(level, 1.0f);
    // Entered again at once, before pair 7 can land. The count of 1 covers the landed pair 4,
    // while pair 7 is restored from its saved state 1.
    ClickItem(7);
    Start();
    EXPECT_EQ(level.started, 1);
    EXPECT_EQ(level.foundCount, 1);
    EXPECT_EQ(level.left[4].state, 2);
    EXPECT_EQ(level.right[4].state, 2);
    EXPECT_EQ(level.left[7].state, 1) << "confirmed but not landed: it flies again";
    EXPECT_EQ(level.left[0].state, 0);
}

TEST_F(Pictures, MarksAreDrawnInTheHeldItemPass) {
    // The name is accepted in capitals although the mark's models are called "galka".
    EXPECT_TRUE(level.OnGameEvent(L"GALKA", Vec3f()));
    EXPECT_TRUE(level.OnGameEvent(L"krest", Vec3f()));
}

// The generator puzzle: taking parts, fitting them in the order their prerequisites allow, dropping them,
// the right-click shortcut, the completion time and the single win.
#include "Levels/Level_9_MG02.h"
#include "Levels/PuzzleKit.h"
#include "unit/Puzzles/PuzzleTestUtil.h"

using namespace puzzletest;

namespace {

// Part i lies loose at (LooseX(i), -200) and fits at (LooseX(i), 200).
float LooseX(int i) {
    return -400.0f + 80.0f * static_cast<float>(i);
}
constexpr float kLooseZ = -200.0f;
constexpr float kPlaceZ = 200.0f;

std::vector<SPiece> GeneratorPieces(bool withFittedObjects = true) {
    std::vector<SPiece> pieces{{L"S_Back_generator", L"", 0, 0, 500}};
    for (int i = 0; i < CLevel_9_MG02::kParts; ++i) {
        const float x = LooseX(i);
        pieces.push_back({puzzle::Numbered(L"K_B_", i + 1), puzzle::Numbered(L"TK_B_", i + 1), x, kLooseZ});
        pieces.push_back({withFittedObjects ? puzzle::Numbered(L"K_F_", i + 1) : L"", puzzle::Numbered(L"TK_F_", i + 1),
                          x, kPlaceZ});
        pieces.push_back({puzzle::Numbered(L"K_C_", i + 1), L"", x, 0});
        pieces.push_back({puzzle::Numbered(L"K_Sel_", i + 1), L"", x, kPlaceZ});
    }
    return pieces;
}

class GeneratorPuzzle : public CPuzzleTest {
protected:
    std::vector<std::string> SoundNames() const override {
        return {"Berem_detal", "Vstavlyaem_detal", "Detal_padaet"};
    }
    void SetUp() override {
        CPuzzleTest::SetUp();
        Build(puzzle, L"Back_9_MG02", GeneratorPieces());
        puzzle.OnActionEvent(L"a_back_start", 0);
    }
    void Take(int part) { Click(puzzle, LooseX(part), kLooseZ); }
    void Place(int part) { Click(puzzle, LooseX(part), kPlaceZ); }
    int Fitted() const {
        int n = 0;
        for (const auto& p : puzzle.parts) n += p.state == 1;
        return n;
    }
    TRecPuzzle<CLevel_9_MG02> puzzle{env.core.get()};
};

TEST_F(GeneratorPuzzle, StartFindsTheObjectsAndLeavesEveryPartLoose) {
    for (int i = 0; i < CLevel_9_MG02::kParts; ++i) {
        const auto& p = puzzle.parts[i];
        EXPECT_NE(p.loose, nullptr);
        EXPECT_NE(p.fitted, nullptr);
        EXPECT_NE(p.carried, nullptr);
        ASSERT_NE(p.glow, nullptr);
        EXPECT_EQ(p.glow->GetRender2D(), 0);
        EXPECT_NE(p.looseTriangle, nullptr);
        EXPECT_NE(p.placeTriangle, nullptr);
        EXPECT_EQ(p.state, 0);
    }
    EXPECT_EQ(puzzle.held, -1);
    EXPECT_EQ(puzzle.entries[static_cast<size_t>(puzzle.GetObjectIndex(L"S_Back_generator"))].customRender, 1);
}

TEST_F(GeneratorPuzzle, APartFitsOnlyOnItsPlaceWithItsPrerequisites) {
    struct SCase {
        int part;
        std::vector<int> fitted; // fitted before the try
        bool onPlace;            // the second click on the part's place, else on another place
        bool fits;
    } const cases[] = {
        {0, {}, true, true},
        {1, {}, true, true},
        {2, {}, true, false},
        {2, {0}, true, true},
        {3, {0, 1}, true, false},
        {3, {0, 1, 2}, true, true},
        {5, {0}, true, false},
        {5, {0, 4}, true, true},
        {9, {0, 4}, true, false},
        {9, {0, 4, 8}, true, true},
        {0, {}, false, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "part " << c.part << " after " << c.fitted.size());
        puzzle.ResetParts();
        for (int f : c.fitted) puzzle.parts[f].state = 1;
        Silence();
        Take(c.part);
        EXPECT_EQ(puzzle.held, c.part);
        EXPECT_TRUE(Played("Berem_detal"));
        Silence();
        Click(puzzle, c.onPlace ? LooseX(c.part) : LooseX(c.part) + 40.0f, kPlaceZ);
        EXPECT_EQ(puzzle.held, -1);
        EXPECT_EQ(puzzle.parts[c.part].state, c.fits ? 1 : 0);
        EXPECT_EQ(Played("Vstavlyaem_detal"), c.fits);
        EXPECT_EQ(Played("Detal_padaet"), !c.fits);
        if (!c.fits) {
            // The dropped part lies loose and can be taken again.
            Take(c.part);
            EXPECT_EQ(puzzle.held, c.part);
        }
    }
}

TEST_F(GeneratorPuzzle, OverlappingPartsTheHighestIndexEndsHeld) {
    puzzle.ResetParts();
    // Part 7's loose triangle moved onto part 2's.
    Build(puzzle, L"Back_9_MG02", [] {
        auto pieces = GeneratorPieces();
        for (auto& p : pieces)
            if (p.trigger == L"TK_B_08") p.x = LooseX(2);
        return pieces;
    }());
    puzzle.OnActionEvent(L"a_back_start", 0);
    PointAt(LooseX(2), kLooseZ);
    Step(puzzle);
    EXPECT_EQ(puzzle.parts[2].hovered, 1);
    EXPECT_EQ(puzzle.parts[7].hovered, 1);
    EXPECT_EQ(puzzle.held, -1) << "hovering takes nothing";
    Take(2);
    EXPECT_EQ(puzzle.held, 7);
}

TEST_F(GeneratorPuzzle, RightPressDropsOrWithTheLeftHeldFitsAtOnce) {
    // Nothing held: the drop sound anyway.
    PointAt(0, 0);
    Step(puzzle, {{kvrcore::MOUSE_RIGHT, true}});
    EXPECT_TRUE(Played("Detal_padaet"));
    Step(puzzle, {{kvrcore::MOUSE_RIGHT, false}});
    Silence();

    // Held, left button up: dropped.
    Take(3);
    Step(puzzle, {{kvrcore::MOUSE_RIGHT, true}});
    Step(puzzle, {{kvrcore::MOUSE_RIGHT, false}});
    EXPECT_EQ(puzzle.held, -1);
    EXPECT_EQ(puzzle.parts[3].state, 0);
    EXPECT_TRUE(Played("Detal_padaet"));

    // Taken with the left button kept down, then a right press: part 3 fits without its prerequisites,
    // wherever the cursor is.
    Silence();
    PointAt(LooseX(3), kLooseZ);
    Step(puzzle, {{kvrcore::MOUSE_LEFT, true}});
    ASSERT_EQ(puzzle.held, 3);
    PointAt(300, 0);
    Step(puzzle, {{kvrcore::MOUSE_RIGHT, true}});
    EXPECT_EQ(puzzle.parts[3].state, 1);
    EXPECT_EQ(puzzle.held, -1);
    EXPECT_TRUE(Played("Detal_padaet"));
    Step(puzzle, {{kvrcore::MOUSE_RIGHT, false}, {kvrcore::MOUSE_LEFT, false}});
}

TEST_F(GeneratorPuzzle, WithoutItsFittedObjectAHeldPartIgnoresTheClick) {
    TRecPuzzle<CLevel_9_MG02> bare(env.core.get());
    Build(bare, L"Back_9_MG02_bare", GeneratorPieces(false));
    bare.OnActionEvent(L"a_back_start", 0);
    ASSERT_EQ(bare.parts[0].fitted, nullptr);
    Click(bare, LooseX(0), kLooseZ);
    ASSERT_EQ(bare.held, 0);
    Silence();
    Click(bare, LooseX(0), kPlaceZ);
    EXPECT_EQ(bare.held, 0);
    EXPECT_EQ(bare.parts[0].state, 0);
    EXPECT_FALSE(Played("Detal_padaet"));
    EXPECT_FALSE(Played("Vstavlyaem_detal"));
}

TEST_F(GeneratorPuzzle, TheWinRunsOnceAfterTheBoardStayedCompleteFor1point5Seconds) {
    for (int part : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}) {
        Take(part);
        Place(part);
    }
    ASSERT_EQ(Fitted(), 10);
    // The frame of the last fit and its release frame counted.
    EXPECT_NEAR(puzzle.completionTimer, 2 * kDt, 1e-6f);
    int frames = 0;
    while (puzzle.Count(L"winMG02 0") == 0 && frames < 200) {
        Step(puzzle, {}, 0.1f);
        ++frames;
    }
    EXPECT_EQ(frames, 15) << "the first frame whose sum is above 1.5 s";
    EXPECT_EQ(puzzle.solved, 1);
    // Clicks change nothing any more, and the win does not run again.
    Take(4);
    Step(puzzle, {{kvrcore::MOUSE_RIGHT, true}});
    Step(puzzle, {{kvrcore::MOUSE_RIGHT, false}});
    for (int i = 0; i < 20; ++i) Step(puzzle, {}, 0.1f);
    EXPECT_EQ(puzzle.held, -1);
    EXPECT_EQ(Fitted(), 10);
    EXPECT_EQ(puzzle.Count(L"winMG02 0"), 1);

    // A query changes nothing; a new start makes every part loose again.
    EXPECT_EQ(puzzle.OnActionEvent(L"a_back_start", 1), 1);
    EXPECT_EQ(Fitted(), 10);
    puzzle.OnActionEvent(L"a_back_start", 0);
    EXPECT_EQ(Fitted(), 0);
    EXPECT_EQ(puzzle.solved, 0);
    EXPECT_EQ(puzzle.completionTimer, 0.0f);
}

TEST_F(GeneratorPuzzle, TheCompletionTimeIsSummedOverAllFittedFramesOnly) {
    for (int part : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}) puzzle.parts[part].state = 1;
    for (int i = 0; i < 4; ++i) Step(puzzle, {}, 0.25f);
    EXPECT_EQ(puzzle.completionTimer, 1.0f);
    // A part taken out again stops the timer without resetting it.
    puzzle.parts[5].state = 0;
    for (int i = 0; i < 4; ++i) Step(puzzle, {}, 0.25f);
    EXPECT_EQ(puzzle.completionTimer, 1.0f);
    puzzle.parts[5].state = 1;
    for (int i = 0; i < 2; ++i) Step(puzzle, {}, 0.25f);
    EXPECT_EQ(puzzle.Count(L"winMG02 0"), 0) << "1.5 s is not above 1.5 s";
    Step(puzzle, {}, 0.25f);
    EXPECT_EQ(puzzle.Count(L"winMG02 0"), 1);
}

} // namespace

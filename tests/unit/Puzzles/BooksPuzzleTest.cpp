// The books puzzle: the push order, pushes out of order, putting the books back, the start (script event or
// saved flag) and the pattern wipe.
#include "Levels/Level_11_MG04.h"
#include "Levels/PuzzleKit.h"
#include "unit/Puzzles/PuzzleTestUtil.h"

using namespace puzzletest;

namespace {

// Book n (1 to 8) stands at (BookX(n), 0).
float BookX(int n) {
    // Book 1 stands at -350 and book 8 at 350. A click at BookX(n) is aimed at that book's trigger
    // centre.
    return -350.0f + 100.0f * static_cast<float>(n - 1);
}

std::vector<SPiece> BookPieces() {
    // The pattern "alfa_yzor" and its back "S_back-2" share one spot; the wipe tests look both up
    // by name.
    std::vector<SPiece> pieces{{L"S_back", L"", 0, 300, 30}, {L"S_back-2", L"", 0, 250, 30},
                               {L"alfa_yzor", L"", 0, 250, 30}};
    for (int n = 1; n <= CLevel_11_MG04::kBooks; ++n) {
        // Each book is a pair of models at one point, and the "on_" model alone carries the
        // trigger. That trigger has to work while the book is standing, when "on_" is the hidden
        // model.
        pieces.push_back({puzzle::Numbered(L"on_", n), puzzle::Numbered(L"T_on_", n), BookX(n), 0});
        pieces.push_back({puzzle::Numbered(L"off_", n), L"", BookX(n), 0});
    }
    return pieces;
}

// Builds the shelf and enters the scene, but leaves the puzzle unstarted, so each test that wants
// pushes to count must first fire "a_mg04_start". Pushes are then mouse clicks, and results are
// read from the puzzle's fields, the enabled models, the sounds and the recorded events. Events
// are recorded with their phase, which is why the counts ask for names such as "a_win_elapsed 0".
class BooksPuzzle : public CPuzzleTest {
protected:
    std::vector<std::string> SoundNames() const override {
        return {"Utaplivaem_knigu", "Dver_v_biblioteku", "Knigi_nazad"};
    }
    void SetUp() override {
        CPuzzleTest::SetUp();
        Build(puzzle, L"Back_11_MG04", BookPieces());
        puzzle.OnActionEvent(L"a_back_start", 0);
    }
    void Push(int n) { Click(puzzle, BookX(n), 0); }
    bool ShownPushed(int n) {
        // Both halves matter: a pushed book shows its "on_" model and hides "off_", so a book with
        // both visible does not pass as pushed.
        return puzzle.IsObjectEnabled(puzzle::Numbered(L"on_", n).c_str()) &&
               !puzzle.IsObjectEnabled(puzzle::Numbered(L"off_", n).c_str());
    }
    TRecPuzzle<CLevel_11_MG04> puzzle{env.core.get()};
};

TEST_F(BooksPuzzle, NothingMovesBeforeTheStartEventAndTheStartIsSaved) {
    EXPECT_EQ(puzzle.started, 0);
    Push(5);
    EXPECT_EQ(puzzle.pushedCount, 0);
    EXPECT_FALSE(puzzle.books[4].pushed);
    puzzle.OnActionEvent(L"a_mg04_start", 0);
    EXPECT_EQ(puzzle.started, 1);
    int32_t saved = 0;
    ASSERT_TRUE(puzzle.GetSavedInt(L"S_back", saved));
    EXPECT_EQ(saved, 1);
    for (int n = 1; n <= 8; ++n) EXPECT_FALSE(ShownPushed(n));
    // Gives the re-entry below a pushed book and a count of 1 to undo; without it the reset would
    // go unnoticed.
    Push(5);
    EXPECT_EQ(puzzle.pushedCount, 1);

    // Entering again with the saved flag: started, every book standing, the count restarted.
    puzzle.OnActionEvent(L"a_back_start", 0);
    EXPECT_EQ(puzzle.started, 1);
    EXPECT_EQ(puzzle.pushedCount, 0);
    EXPECT_FALSE(ShownPushed(5));
    Push(5);
    EXPECT_EQ(puzzle.pushedCount, 1);
}

// A push is right when the book's rank equals the number of right pushes so far. Book 5 has rank 0
// and goes first, book 1 has rank 1, and so on to book 8 with rank 7.
TEST_F(BooksPuzzle, TheRankTableGivesTheWinningOrder) {
    puzzle.OnActionEvent(L"a_mg04_start", 0);
    const int order[] = {5, 1, 4, 2, 3, 7, 6, 8};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(order[i]);
        EXPECT_EQ(puzzle.books[order[i] - 1].rank, i);
        // Clears the earlier sounds, so the checks below can be met just by this push.
        Silence();
        Push(order[i]);
        EXPECT_TRUE(Played("Utaplivaem_knigu"));
        EXPECT_TRUE(ShownPushed(order[i]));
        EXPECT_EQ(puzzle.pushedCount, i + 1);
        // The door sound belongs to the eighth push and must stay silent for the seven before it.
        EXPECT_EQ(Played("Dver_v_biblioteku"), i == 7);
    }
    EXPECT_EQ(puzzle.Count(L"a_win_elapsed 0"), 1);
    EXPECT_EQ(puzzle.Count(L"a_reset_elapsed 0"), 0);
    // Pushed books cannot be pushed again.
    for (int n = 1; n <= 8; ++n) Push(n);
    EXPECT_EQ(puzzle.Count(L"a_win_elapsed 0"), 1);
    EXPECT_EQ(puzzle.pushedCount, 8);
}

TEST_F(BooksPuzzle, AWrongPushShowsTheBookInAndKeepsTheCountUntilTheReset) {
    puzzle.OnActionEvent(L"a_mg04_start", 0);
    struct SCase {
        int book;
        int count;  // after the push
        int resets; // "a_reset_elapsed" so far
    } const pushes[] = {{5, 1, 0}, {4, 1, 1}, {1, 2, 1}, {2, 2, 2}, {4, 2, 2}};
    // Traced: 5 is right (count 1). 4 has rank 2, not 1, so it asks for a reset. 1 is right (count
    // 2). 2 has rank 3, not 2, and asks again. The second push of 4 would now fit its rank, but
    // the book is already in, so nothing changes.
    for (const SCase& c : pushes) {
        SCOPED_TRACE(c.book);
        Push(c.book);
        EXPECT_TRUE(ShownPushed(c.book));
        EXPECT_EQ(puzzle.pushedCount, c.count);
        EXPECT_EQ(puzzle.Count(L"a_reset_elapsed 0"), c.resets);
    }
    Silence();
    // The puzzle only asked for the reset; the books stand up again when the script sends this
    // event, which the test plays here.
    puzzle.OnActionEvent(L"a_books_reset", 0);
    EXPECT_TRUE(Played("Knigi_nazad"));
    EXPECT_EQ(puzzle.pushedCount, 0);
    for (int n = 1; n <= 8; ++n) {
        EXPECT_FALSE(ShownPushed(n)) << n;
        EXPECT_FALSE(puzzle.books[n - 1].pushed);
    }
    // Book 5 counts again, so the reset cleared the pushed flags as well as the pictures.
    Push(5);
    EXPECT_EQ(puzzle.pushedCount, 1);
}

TEST_F(BooksPuzzle, OnlyAReleaseOverTheBookPushesIt) {
    puzzle.OnActionEvent(L"a_mg04_start", 0);
    PointAt(BookX(5), 0);
    Step(puzzle, {{kvrcore::MOUSE_LEFT, true}});
    // A further frame with the button held shows that holding does not push either.
    Step(puzzle);
    EXPECT_FALSE(puzzle.books[4].pushed) << "a press alone";
    Step(puzzle, {{kvrcore::MOUSE_LEFT, false}});
    EXPECT_TRUE(puzzle.books[4].pushed);
    // Pressed over a book and released beside the shelf.
    PointAt(BookX(1), 0);
    Step(puzzle, {{kvrcore::MOUSE_LEFT, true}});
    // The pointer leaves the trigger while the button is down, so the release finds no book under
    // it.
    PointAt(BookX(1), 200);
    Step(puzzle, {{kvrcore::MOUSE_LEFT, false}});
    EXPECT_FALSE(puzzle.books[0].pushed);
}

TEST_F(BooksPuzzle, ThePatternWipesInOverThreeSeconds) {
    EXPECT_EQ(puzzle.patternHeight, 294.0f);
    // Both entries must be marked for custom drawing, since the wipe draws them together in one
    // call.
    EXPECT_EQ(puzzle.entries[static_cast<size_t>(puzzle.GetObjectIndex(L"alfa_yzor"))].customRender, 1);
    EXPECT_EQ(puzzle.entries[static_cast<size_t>(puzzle.GetObjectIndex(L"S_back-2"))].customRender, 1);
    puzzle.OnActionEvent(L"a_alpha_effect_knigi_start", 0);
    struct SCase {
        float dt, height;
        int wipe;
    } const steps[] = {{0.75f, 252.75f, 1}, {1.5f, 170.25f, 1}, {0.6f, 137.25f, 1}, {0.3f, 137.25f, 0}};
    for (const SCase& c : steps) {
        Step(puzzle, {}, c.dt);
        EXPECT_NEAR(puzzle.patternHeight, c.height, 1e-3f);
        EXPECT_EQ(puzzle.wipe, c.wipe);
    }
    // The query form of every event changes nothing.
    for (const wchar_t* e : {L"a_alpha_effect_knigi_start", L"a_mg04_start", L"a_back_start", L"a_books_reset"})
        EXPECT_EQ(puzzle.OnActionEvent(e, 1), 1);
    EXPECT_EQ(puzzle.wipe, 0);
    EXPECT_EQ(puzzle.started, 0);
}

TEST_F(BooksPuzzle, WhileWipingThePatternIsDrawnWithItsBackOnly) {
    kvrgame::CStaticObject3D* pattern = puzzle.GetStaticObject(L"alfa_yzor");
    ASSERT_NE(pattern, nullptr);
    auto& patternEntry = puzzle.entries[static_cast<size_t>(puzzle.GetObjectIndex(L"alfa_yzor"))];
    auto& backEntry = puzzle.entries[static_cast<size_t>(puzzle.GetObjectIndex(L"S_back-2"))];
    // Not wiping: both entries draw as usual.
    TakeDraws();
    puzzle.RenderObjectCustom(patternEntry);
    puzzle.RenderObjectCustom(backEntry);
    EXPECT_EQ(TakeDraws().size(), 2u);
    puzzle.OnActionEvent(L"a_alpha_effect_knigi_start", 0);
    Step(puzzle, {}, 1.5f);
    // On its own the pattern entry must draw nothing during the wipe, otherwise the pattern would
    // appear twice in a frame.
    puzzle.RenderObjectCustom(patternEntry);
    EXPECT_TRUE(TakeDraws().empty()) << "the pattern is drawn only with its back";
    puzzle.RenderObjectCustom(backEntry);
    const auto draws = TakeDraws();
    // One call for the back entry yields both draws, each with the depth test on.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_TRUE(draws[0].call.depthTest);
    EXPECT_TRUE(draws[1].call.depthTest);
    // The wipe height is used as the pattern's y: 294 - 55 * 1.5 = 211.5.
    EXPECT_NEAR(pattern->GetPosition3D().y, 211.5f, 1e-3f);
}

} // namespace

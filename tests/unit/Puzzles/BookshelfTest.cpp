// The bookshelf board: the start's scramble, pulls and swaps per shelf, lit shelves that stop reacting,
// the completion once, the skip that only works while started and before completion, and a re-entry in
// the middle of a slide.
#include <gtest/gtest.h>

#include "KVRCore/Text.h"
#include "KVRGame/StaticObject3D.h"
#include "Levels/Level_47_MG18.h"
#include "unit/Puzzles/OwnSoundsBoard.h"

namespace {

using puzzletest::SPad;
using puzzletest::Vec3f;
using Shelf = CLevel_47_MG18;
using Sounds = std::set<std::wstring>;

// The column is the book's index in the puzzle and also its home place, so the order here has to
// match the puzzle's own. A swapped pair would put the homes in the wrong spots.
const wchar_t* const kBooks[2][6] = {
    {L"Oven", L"Telec", L"Bliznecu", L"Krab", L"Lion", L"Deva"},
    {L"Vesu", L"Skorp", L"Strelec", L"Kozerog", L"Vodoley", L"Rubu"}};

// Book i of a shelf stands at x = -250 + 100 i, the upper shelf at z = 100, the lower at z = -100.
Vec3f Home(int shelf, int i) {
    // The shelves lie 200 apart and the books 100, while a book's pad has a half size of 30, so a
    // click at a home meets one book at most.
    return {-250.0f + 100.0f * static_cast<float>(i), 0.0f, shelf == 0 ? 100.0f : -100.0f};
}

// Builds two shelves of six books and enters the scene, which scrambles them; the books ignore the
// mouse until Start. Tests name a book by shelf and index, click it wherever it stands now, let
// time pass with Wait and then ask PlaceOf where it ended up. Sounds are compared as exact sets,
// so an unexpected extra sound fails a test too.
class Bookshelf : public puzzletest::TOwnSoundsBoard<Shelf> {
protected:
    Bookshelf()
        : TOwnSoundsBoard({L"Vydvigaem_knigu", L"Zadvigaem_knigu", L"Obmenivaem_dve_knigi", L"Knigi_zasvetilis"}) {}
    void SetUp() override {
        TOwnSoundsBoard::SetUp();
        std::vector<SPad> pads{{L"S_Back", L"", 400.0f, 300.0f}};
        for (int s = 0; s < 2; ++s)
            for (int i = 0; i < 6; ++i) {
                const Vec3f h = Home(s, i);
                pads.push_back({std::wstring(L"S_Kniga") + kBooks[s][i], std::wstring(L"T_Kniga") + kBooks[s][i],
                                h.x, h.z, 30.0f});
                // The book's sign starts at the same point as the book and has no trigger of its
                // own.
                pads.push_back({std::wstring(L"S_") + kBooks[s][i], L"", h.x, h.z, 5.0f});
            }
        Build(L"Back_47_MG18", pads);
        Fire(L"a_back_start");
    }
    void Start() {
        Fire(L"a_start_minigame_b47mg18");
        // Reading the sounds also empties the set, so a test begins with silence.
        Played();
    }
    // A click on the book that now stands at the home of book i.
    void ClickPlace(int shelf, int i) { Click(Home(shelf, i).x, Home(shelf, i).z); }
    void ClickBook(int shelf, int i) {
        // The position is read before the click, as the click may already set the book moving.
        const Vec3f at = puzzle.books[shelf][i].Position();
        Click(at.x, at.z);
    }
    // The place (home index) at which book i stands, -1 between places.
    int PlaceOf(int shelf, int i) {
        // Compares with a small tolerance, since a slide ends on computed coordinates. A book
        // still sliding matches no home and gives -1.
        for (int k = 0; k < 6; ++k)
            if ((puzzle.books[shelf][i].Position() - Home(shelf, k)).Length() < 0.01f) return k;
        return -1;
    }
};

TEST_F(Bookshelf, StartScramblesThreeBooksOfEachShelf) {
    // Entry i is the place where book i stands. On the upper shelf book 0 is at place 5, book 3 at
    // 0 and book 5 at 3; on the lower one books 1, 2 and 5 have changed places.
    const int expected[2][6] = {{5, 1, 2, 0, 4, 3}, {0, 2, 5, 3, 4, 1}};
    for (int s = 0; s < 2; ++s)
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(PlaceOf(s, i), expected[s][i]) << "shelf " << s << " book " << i;
            EXPECT_EQ(puzzle.books[s][i].home, Home(s, i));
            const Vec3f sign = puzzle.books[s][i].sign->GetPosition3D();
            EXPECT_EQ(sign, puzzle.books[s][i].Position()) << "the sign moves with its book";
        }
    Click(Home(0, 0).x, Home(0, 0).z);
    EXPECT_EQ(puzzle.firstChoice[0], -1) << "nothing reacts before the start event";
    EXPECT_TRUE(Played().empty());
}

TEST_F(Bookshelf, ScriptedSwapsLightBothShelvesAndCompleteOnce) {
    Start();
    // Each row is shelf, first book, second book. On the upper shelf, book 0 at place 5 trades
    // with book 5 at place 3, which brings 5 home; book 0, now at 3, trades with book 3 at 0 and
    // both are home. The lower shelf is solved the same way through book 2.
    const int swaps[4][3] = {{0, 0, 5}, {0, 0, 3}, {1, 2, 5}, {1, 2, 1}};
    for (const auto& [s, a, b] : swaps) {
        ClickBook(s, a);
        EXPECT_EQ(Played(), Sounds{L"Vydvigaem_knigu"});
        // Time for the first book to come forward; a resting book has a pullOut of exactly 1.
        Wait(0.2f);
        EXPECT_GT(puzzle.books[s][a].pullOut, 1.0f);
        ClickBook(s, b);
        EXPECT_EQ(Played(), Sounds{L"Obmenivaem_dve_knigi"});
        EXPECT_GT(puzzle.books[s][a].slide, 0.0f) << "both slide at once";
        EXPECT_GT(puzzle.books[s][b].slide, 0.0f);
        Wait(0.3f);
    }
    Wait(0.1f);
    for (int s = 0; s < 2; ++s)
        for (int i = 0; i < 6; ++i) EXPECT_EQ(PlaceOf(s, i), i) << s << " " << i;
    EXPECT_EQ(puzzle.Count(L"a_b47mg18_show_effect_books_up"), 1);
    EXPECT_EQ(puzzle.Count(L"a_b47mg18_show_effect_books_dn"), 1);
    EXPECT_EQ(puzzle.Count(L"a_b47mg18_complete"), 1);
    // The exact sets inside the loop leave no room for this sound when the first shelf lights up,
    // so it is heard after the last swap alone.
    EXPECT_EQ(Played(), Sounds{L"Knigi_zasvetilis"});
    ClickPlace(0, 0);
    // A skip after the completion must neither move a book nor complete the board again.
    Fire(L"a_skip");
    Wait(0.5f);
    EXPECT_EQ(puzzle.firstChoice[0], -1) << "a lit shelf ignores the mouse";
    EXPECT_TRUE(Played().empty());
    EXPECT_EQ(puzzle.Count(L"a_b47mg18_complete"), 1);
}

TEST_F(Bookshelf, ChoicesArePerShelfAndUndoneByASecondClick) {
    Start();
    ClickBook(0, 1);
    // The same book clicked twice is a change of mind: it is pushed back in and the shelf has no
    // choice left.
    ClickBook(0, 1);
    EXPECT_EQ(Played(), Sounds({L"Vydvigaem_knigu", L"Zadvigaem_knigu"}));
    EXPECT_EQ(puzzle.firstChoice[0], -1);
    ClickBook(0, 1);
    ClickBook(1, 0);
    EXPECT_EQ(puzzle.firstChoice[0], 1);
    EXPECT_EQ(puzzle.firstChoice[1], 0) << "the other shelf's book is that shelf's first choice";
    EXPECT_EQ(puzzle.books[0][1].slide, 0.0f) << "and never pairs across shelves";
    Wait(0.5f);
    // 1.1 is the limit of the pull, still held after half a second.
    EXPECT_NEAR(puzzle.books[0][1].pullOut, 1.1f, 1e-5f);
    ClickBook(1, 0);
    Wait(0.5f);
    EXPECT_EQ(puzzle.books[1][0].pullOut, 1.0f) << "pushed back in";
    Fire(L"a_skip");
    EXPECT_EQ(puzzle.firstChoice[0], -1) << "the skip clears the choices";
}

TEST_F(Bookshelf, SlidingBooksAndLitShelvesIgnoreTheMouse) {
    Start();
    ClickBook(0, 0);
    ClickBook(0, 5);
    Played();
    // In flight: the clicked spot's book is sliding and takes no click.
    Frame(Home(0, 3).x, Home(0, 3).z, 1);
    // Pointing straight at the moving book must not even mark it as hovered.
    Frame(puzzle.books[0][0].Position().x, puzzle.books[0][0].Position().z, 4);
    EXPECT_EQ(puzzle.firstChoice[0], -1);
    EXPECT_EQ(puzzle.books[0][0].hovered, 0);
    Wait(0.3f);
    // The first swap left book 0 at place 3, so this second one finishes the upper shelf while the
    // lower stays scrambled.
    ClickBook(0, 0);
    ClickBook(0, 3);
    Wait(0.4f);
    EXPECT_EQ(puzzle.lit[0], 1);
    EXPECT_EQ(puzzle.lit[1], 0);
    Played();
    ClickBook(0, 2);
    EXPECT_EQ(puzzle.firstChoice[0], -1) << "the lit shelf";
    ClickBook(1, 2);
    EXPECT_EQ(puzzle.firstChoice[1], 2) << "the other shelf still plays";
    EXPECT_EQ(Played(), Sounds{L"Vydvigaem_knigu"});
}

TEST_F(Bookshelf, SkipSendsEveryBookHomeOnlyWhileStarted) {
    // Fired before the start: the skip sets up the slides home, but nothing moves or completes
    // yet.
    Fire(L"a_skip");
    Wait(0.5f);
    EXPECT_EQ(PlaceOf(0, 0), 5) << "slides wait for the start";
    EXPECT_EQ(puzzle.Count(L"a_b47mg18_complete"), 0);
    Start();
    // No second skip is sent. The slides left waiting by the first one now run and complete the
    // board.
    Wait(0.5f);
    for (int s = 0; s < 2; ++s)
        for (int i = 0; i < 6; ++i) EXPECT_EQ(PlaceOf(s, i), i);
    EXPECT_EQ(puzzle.Count(L"a_b47mg18_complete"), 1);
}

TEST_F(Bookshelf, BroughtBooksArePlacedByTheirEvents) {
    // The rows build on each other, as each event changes one flag and leaves the other. Two
    // events place each book and one takes it away, so in the fourth row the first flag is still 1
    // from the third.
    const struct {
        const wchar_t* event;
        int leo, scorpio;
    } cases[] = {{L"del_push_B47KnigaLev", 1, 0},
                 {L"a_b47mg18_book_lion_not_pushed", 0, 0},
                 {L"a_b47mg18_book_lion_pushed", 1, 0},
                 {L"del_push_B47KnigaScorp", 1, 1},
                 {L"a_b47mg18_book_scorpion_not_pushed", 1, 0},
                 {L"a_b47mg18_book_scorpion_pushed", 1, 1}};
    for (const auto& c : cases) {
        Fire(c.event);
        EXPECT_EQ(puzzle.leoPlaced, c.leo) << kvrcore::WideToUtf8(c.event);
        EXPECT_EQ(puzzle.scorpioPlaced, c.scorpio) << kvrcore::WideToUtf8(c.event);
        EXPECT_EQ(puzzle.started, 0);
    }
    // Leaving and entering again resets the board but not these two flags.
    puzzle.ResetObjects();
    Fire(L"a_back_start");
    EXPECT_EQ(puzzle.leoPlaced, 1) << "kept over a new start";
    EXPECT_EQ(puzzle.scorpioPlaced, 1);
}

TEST_F(Bookshelf, ReentryDuringASlideScramblesCleanly) {
    Start();
    ClickBook(0, 0);
    ClickBook(0, 5);
    // A single frame leaves the swap under way, which the assertion below makes sure of before the
    // scene is left.
    Frame(0.0f, 0.0f);
    ASSERT_GT(puzzle.books[0][0].slide, 0.0f);
    puzzle.ResetObjects();
    Fire(L"a_back_start");
    Start();
    // Longer than a slide lasts, so one that survived the re-entry would have landed and spoilt
    // the expected places.
    Wait(0.5f);
    const int expected[6] = {5, 1, 2, 0, 4, 3};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(PlaceOf(0, i), expected[i]) << "no old slide lands after the scramble";
    const int swaps[2][2] = {{0, 5}, {0, 3}};
    for (const auto& [a, b] : swaps) {
        ClickBook(0, a);
        ClickBook(0, b);
        Wait(0.4f);
    }
    EXPECT_EQ(puzzle.lit[0], 1) << "the visit stays solvable";
}

} // namespace

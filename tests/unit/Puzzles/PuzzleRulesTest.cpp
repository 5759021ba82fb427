// What every puzzle scene shares, as one table over the puzzle classes: the factory row, queries that
// change nothing, and a scene without the puzzle's objects that neither picks nor draws anything.
#include <functional>
#include <typeinfo>

#include "Levels/Level_11_MG04.h"
#include "Levels/Level_9_MG02.h"
#include "Logic/Factories.h"
#include "unit/Puzzles/PuzzleTestUtil.h"

using namespace puzzletest;

namespace {

// A table drives three tests over the puzzle classes. One creates levels by file name and compares
// their dynamic type with the row's. The other two build a tiny scene, send events or clicks, and
// compare the row's text snapshot of the board before and after. The tests see only CBaseLevel, so
// a further puzzle needs just a row and its own snapshot function.
struct SPuzzleRow {
    const wchar_t* file;
    const std::type_info& type;
    // The anchor entry the puzzle draws its board at.
    const wchar_t* anchor;
    // The events the class acts on besides "a_back_start".
    std::vector<const wchar_t*> events;
    // The pieces as text (no timers), to see whether anything changed.
    std::function<std::string(CBaseLevel&)> board;
};

std::string GeneratorBoard(CBaseLevel& level) {
    // The cast to a reference throws std::bad_cast if the factory made another class, so a row
    // paired with the wrong function fails loudly.
    auto& p = dynamic_cast<CLevel_9_MG02&>(level);
    std::string s = std::to_string(p.held) + "/" + std::to_string(p.solved) + "/";
    for (const auto& part : p.parts) s += std::to_string(part.state);
    return s;
}

std::string BooksBoard(CBaseLevel& level) {
    auto& p = dynamic_cast<CLevel_11_MG04&>(level);
    std::string s = std::to_string(p.started) + "/" + std::to_string(p.pushedCount) + "/";
    for (const auto& book : p.books) s += std::to_string(book.pushed);
    return s;
}

const SPuzzleRow kRows[] = {
    {L"Back_9_MG02.xml", typeid(CLevel_9_MG02), L"S_Back_generator", {}, GeneratorBoard},
    {L"Back_11_MG04.xml", typeid(CLevel_11_MG04), L"S_back-2",
     {L"a_mg04_start", L"a_alpha_effect_knigi_start", L"a_books_reset"}, BooksBoard},
};

class PuzzleRules : public CPuzzleTest {
protected:
    // SetUp builds the sound table from this list; no test here checks what was played.
    std::vector<std::string> SoundNames() const override { return {"Detal_padaet"}; }
};

TEST_F(PuzzleRules, EachSceneFileGetsItsClassInAnyCaseAndNothingElseDoes) {
    for (const SPuzzleRow& row : kRows) {
        std::wstring lower = row.file, upper = row.file;
        for (wchar_t& c : lower) c = static_cast<wchar_t>(towlower(c));
        // The extension changes case too, as in "BACK_9_MG02.XML".
        for (wchar_t& c : upper) c = static_cast<wchar_t>(towupper(c));
        for (const std::wstring& name : {std::wstring(row.file), lower, upper}) {
            std::unique_ptr<CBaseLevel> level(CreateLevelByXml(name.c_str()));
            ASSERT_NE(level, nullptr);
            EXPECT_EQ(typeid(*level), row.type) << kvrcore::WideToUtf8(name);
        }
        // Dropping four characters removes ".xml": "Back_9_MG02.xml" gives "Back_9_MG02". This
        // stem, a trailing space and a leading "x" must each yield the plain base level, so a
        // partial match is not enough.
        const std::wstring stem(row.file, std::wstring(row.file).size() - 4);
        for (const std::wstring& name : {stem, stem + L".xml ", L"x" + std::wstring(row.file)}) {
            std::unique_ptr<CBaseLevel> level(CreateLevelByXml(name.c_str()));
            EXPECT_EQ(typeid(*level), typeid(CBaseLevel)) << kvrcore::WideToUtf8(name);
        }
    }
}

TEST_F(PuzzleRules, QueriesAnswerOneAndChangeNothing) {
    for (const SPuzzleRow& row : kRows) {
        SCOPED_TRACE(kvrcore::WideToUtf8(row.file));
        std::unique_ptr<CBaseLevel> level(CreateLevelByXml(row.file));
        Build(*level, L"Rules_empty", {{L"S_Other", L"T_Other", 0, 0}});
        const std::string before = row.board(*level);
        std::vector<const wchar_t*> events = row.events;
        events.push_back(L"a_back_start");
        events.push_back(L"a_skip");
        for (const wchar_t* e : events) EXPECT_EQ(level->OnActionEvent(e, 1), 1) << kvrcore::WideToUtf8(e);
        EXPECT_EQ(row.board(*level), before);
        // An unknown event answers 1 outside the query phase as well.
        EXPECT_EQ(level->OnActionEvent(L"some_other_event", 0), 1);
    }
}

TEST_F(PuzzleRules, WithoutItsObjectsAPuzzlePicksAndDrawsNothing) {
    for (const SPuzzleRow& row : kRows) {
        SCOPED_TRACE(kvrcore::WideToUtf8(row.file));
        std::unique_ptr<CBaseLevel> level(CreateLevelByXml(row.file));
        // The anchor has no trigger name, so Build writes no trigger triangle and the clicks below
        // have nothing of the scene to hit.
        Build(*level, L"Rules_anchor_only", {{row.anchor, L"", 0, 0, 500}});
        level->OnActionEvent(L"a_back_start", 0);
        for (const wchar_t* e : row.events) level->OnActionEvent(e, 0);
        // The snapshot follows the start events because they run in phase 0 and may change state
        // themselves; only the clicks and the draw are under test.
        const std::string before = row.board(*level);
        for (float x : {-350.0f, 0.0f, 350.0f}) {
            Click(*level, x, 0.0f);
            Click(*level, x, -200.0f);
        }
        // Discards what was recorded so far, so the count below covers the single
        // RenderObjectCustom call.
        TakeDraws();
        SBackRenderObject& anchor = level->entries[static_cast<size_t>(level->GetObjectIndex(row.anchor))];
        level->RenderObjectCustom(anchor);
        EXPECT_LE(TakeDraws().size(), 1u) << "at most the anchor itself";
        EXPECT_EQ(row.board(*level), before);
    }
}

} // namespace

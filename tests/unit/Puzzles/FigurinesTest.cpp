// The figurines puzzle: inventory figurines placed on stands by the script's events, swaps between stands
// with their saved integers, and the win over the first five stands.
#include "Levels/Level_13_MG05.h"
#include "unit/Puzzles/BoardSceneEnv.h"

using namespace boardtest;

namespace {

// Figurines are numbered from 1 in this order, and 0 means none; stands are counted from 0.
// Figurine n is therefore entry n - 1 here.
const wchar_t* const kAnimals[6] = {L"Krokodil", L"Slon", L"Jaba", L"Drakon", L"Kenguru", L"Pingvin"};

// Takes a figurine number from 1 to 6. A 0 for an empty stand must not be passed, as it would read
// before the array.
std::wstring Standing(int figurine) {
    return std::wstring(L"S_") + kAnimals[figurine - 1] + L"Stoit";
}
// Stands lie 120 apart, from -300 for stand 0 to 300 for stand 5, so each test can tell from x
// alone where a figurine stands.
float StandX(int stand) {
    return -300.0f + 120.0f * static_cast<float>(stand);
}

class Figurines : public CBoardTest {
protected:
    void SetUp() override {
        CBoardTest::SetUp();
        std::vector<SSquare> models = {{L"Back_13_minigame", 0, -300, 5}}, triggers;
        for (int k = 0; k < 6; ++k) {
            models.push_back({Standing(k + 1), StandX(k), 0, 20});
            // The cursor pictures lie at z 250, away from the row of stands at z 0.
            models.push_back({std::wstring(L"S_") + kAnimals[k] + L"Kursor", StandX(k), 250, 20});
            triggers.push_back({std::wstring(L"TFP_B13") + kAnimals[k], StandX(k), 0, 40});
        }
        Scene(L"Back_13_MG05", models, triggers);
        // The scene has to be loaded before Init, and a failed load ends the setup here.
        ASSERT_TRUE(LoadScene(level, L"Back_13_MG05"));
        level.Init(nullptr, nullptr);
    }
    // Stand k holds figurine board[k] (0 empty) in the saved state; active as given; then the scene starts.
    void Start(std::array<int, 6> board, int active = 1) {
        // The name has two uses: it is the standing object of figurine k + 1 and also the key
        // under which stand k saves the number of whatever figurine is on it. With board {2, 1,
        // ...} the crocodile's name holds 2.
        for (int k = 0; k < 6; ++k) level.SaveObjectInt(Standing(k + 1).c_str(), board[static_cast<size_t>(k)]);
        level.SaveObjectInt(L"Back_13_minigame", active);
        // The entry event makes the level read the saved integers, so they must be written before
        // it.
        level.FireEvent(L"a_back_start", 0, nullptr, -1);
    }
    std::array<int, 6> Board() {
        std::array<int, 6> b{};
        for (int k = 0; k < 6; ++k) b[static_cast<size_t>(k)] = level.stands[k].figurine;
        return b;
    }
    // Reads the saved integers, where Board reads the level's own state. Tests compare both
    // because a change that reaches only one of them would be lost or undone on the next entry.
    std::array<int, 6> SavedBoard() {
        std::array<int, 6> b{};
        for (int k = 0; k < 6; ++k) b[static_cast<size_t>(k)] = SavedInt(level, Standing(k + 1).c_str());
        return b;
    }
    void ClickStand(int k) { Click(level, StandX(k), 0); }
    // The game panel draws an inventory figurine held at its cursor.
    void HoldItem(int figurine) {
        level.OnGameEvent((std::wstring(L"B13") + kAnimals[figurine - 1]).c_str(), Vec3f());
    }
    TRecorded<CLevel_13_MG05> level{env.core.get()};
};

} // namespace

TEST_F(Figurines, SetEventsPutTheHeldInventoryFigurineOnTheirStand) {
    // The event numbers don't follow the stand order: a_set_02 fills stand 2 and a_set_03 stand 1,
    // while 04, 05 and 06 go to stands 5, 3 and 4.
    struct SCase {
        const wchar_t* event;
        int stand;
    } cases[] = {{L"a_set_01", 0}, {L"a_set_02", 2}, {L"a_set_03", 1},
                 {L"a_set_04", 5}, {L"a_set_05", 3}, {L"a_set_06", 4}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.event);
        // Inactive on purpose: placing from the inventory happens before the game of swaps begins.
        Start({0, 0, 0, 0, 0, 0}, 0);
        level.events.clear();
        HoldItem(4);
        level.FireEvent(c.event, 0, nullptr, -1);
        std::array<int, 6> expected{};
        expected[static_cast<size_t>(c.stand)] = 4;
        EXPECT_EQ(Board(), expected);
        EXPECT_EQ(SavedBoard(), expected);
        EXPECT_EQ(level.heldFigurine, 0);
        // The two events name different things. a_del_B13 carries the animal of the stand,
        // a_delpredmet_B13 the figurine used up. For a_set_02 that is Jaba for stand 2 and Drakon
        // for figurine 4.
        EXPECT_EQ(level.Count(std::wstring(L"a_del_B13") + kAnimals[c.stand]), 1);
        EXPECT_EQ(level.Count(L"a_delpredmet_B13Drakon"), 1);
        EXPECT_EQ(level.figurines[3].position.x, StandX(c.stand));
    }
}

TEST_F(Figurines, SetEventWithoutFigurineOrOnAnOccupiedStandDoesNothing) {
    Start({0, 0, 0, 0, 0, 0}, 0);
    level.FireEvent(L"a_set_01", 0, nullptr, -1);
    EXPECT_EQ(Board(), (std::array<int, 6>{0, 0, 0, 0, 0, 0}));
    Start({3, 0, 0, 0, 0, 0}, 0);
    HoldItem(1);
    level.FireEvent(L"a_set_01", 0, nullptr, -1);
    EXPECT_EQ(Board(), (std::array<int, 6>{3, 0, 0, 0, 0, 0}));
    EXPECT_EQ(SavedBoard(), (std::array<int, 6>{3, 0, 0, 0, 0, 0}));
    // A refused placement must leave the figurine in hand; clearing it would lose the item without
    // putting it anywhere.
    EXPECT_EQ(level.heldFigurine, 1) << "still in hand";
}

// The first click takes a figurine, the second exchanges the contents of the two stands. From
// stand 3 with 5 to stand 4 with 4 gives 4 and 5; an empty target passes its 0 back to the first
// stand.
TEST_F(Figurines, CarriedFigurineSwapsWithTheClickedStand) {
    struct SCase {
        const char* what;
        int from;
        int to;
        std::array<int, 6> after;
    } cases[] = {
        {"own stand", 0, 0, {2, 1, 0, 5, 4, 6}},
        {"empty stand", 1, 2, {2, 0, 1, 5, 4, 6}},
        {"occupied stand", 3, 4, {2, 1, 0, 4, 5, 6}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        Start({2, 1, 0, 5, 4, 6});
        ClickStand(c.from);
        ASSERT_GT(level.heldFigurine, 0);
        ASSERT_NE(level.heldCursorObject, nullptr);
        // Since the board is not changed until the second click, dropping the figurine or entering
        // again needs no repair of the stands.
        EXPECT_EQ(level.stands[c.from].figurine, level.heldFigurine) << "the stand keeps it while carried";
        ClickStand(c.to);
        EXPECT_EQ(Board(), c.after);
        EXPECT_EQ(SavedBoard(), c.after);
        EXPECT_EQ(level.heldFigurine, 0);
        EXPECT_EQ(level.heldCursorObject, nullptr);
        for (int k = 0; k < 6; ++k)
            if (const int f = c.after[static_cast<size_t>(k)]) {
                EXPECT_EQ(level.figurines[f - 1].position.x, StandX(k));
            }
        // None of these boards has 1 to 5 on the first five stands, so a swap alone must not win.
        EXPECT_EQ(level.Count(L"a_end_anim"), 0);
    }
}

// heldFigurine serves both for an inventory item and for one taken from a stand. Only the latter
// may be swapped by a click; an inventory figurine goes onto a stand through the set events.
TEST_F(Figurines, InventoryFigurineInHandDoesNotSwapOnAStandClick) {
    Start({2, 1, 0, 5, 4, 6});
    HoldItem(3);
    ClickStand(0);
    ClickStand(2);
    EXPECT_EQ(Board(), (std::array<int, 6>{2, 1, 0, 5, 4, 6}));
    EXPECT_EQ(SavedBoard(), (std::array<int, 6>{2, 1, 0, 5, 4, 6}));
    // Dropped back to the panel, the stands react again.
    level.OnNamedEvent(L"B13Jaba");
    ClickStand(0);
    EXPECT_EQ(level.heldFigurine, 2);
}

TEST_F(Figurines, FirstFiveStandsWinOnceThenTheStandsRest) {
    Start({2, 1, 3, 4, 5, 0});
    ClickStand(0);
    ClickStand(1);
    // Stand k needs figurine k + 1. Swapping the 2 and the 1 completes the first five, and
    // figurine 6 may still be missing.
    EXPECT_EQ(Board(), (std::array<int, 6>{1, 2, 3, 4, 5, 0})) << "the sixth stand is not looked at";
    EXPECT_EQ(level.Count(L"a_end_anim"), 1);
    EXPECT_EQ(level.active, 0);
    ClickStand(0);
    ClickStand(5);
    EXPECT_EQ(level.heldFigurine, 0);
    EXPECT_EQ(Board(), (std::array<int, 6>{1, 2, 3, 4, 5, 0}));
    EXPECT_EQ(level.Count(L"a_end_anim"), 1);
}

TEST_F(Figurines, StartAnimTestsTheBoardAndActivates) {
    Start({1, 2, 3, 4, 5, 6}, 0);
    ClickStand(0);
    EXPECT_EQ(level.heldFigurine, 0) << "inactive";
    level.FireEvent(L"a_start_anim", 0, nullptr, -1);
    EXPECT_EQ(level.Count(L"a_end_anim"), 1);
    EXPECT_EQ(level.active, 0);
    // The start saves its flag as 1 even when the board is already solved and the win clears
    // active at once. The saved flag and active can therefore differ.
    EXPECT_EQ(SavedInt(level, L"Back_13_minigame"), 1);
    Start({2, 1, 3, 4, 5, 6}, 0);
    level.FireEvent(L"a_start_anim", 0, nullptr, -1);
    // The events were not cleared, so the count of 1 is still the win from above and the unsolved
    // board has added none.
    EXPECT_EQ(level.Count(L"a_end_anim"), 1);
    EXPECT_EQ(level.active, 1);
}

TEST_F(Figurines, ReEntryRestoresStandsAndDropsTheCarriedFigurine) {
    Start({2, 1, 0, 5, 4, 6});
    ClickStand(3);
    ASSERT_EQ(level.heldFigurine, 5);
    // A moved standing object does not move its stand: the positions are read once.
    level.GetObjectByName(Standing(1).c_str())->SetPosition3D(Vec3f(999, 0, 999));
    level.FireEvent(L"a_back_start", 0, nullptr, -1);
    EXPECT_EQ(level.heldFigurine, 0);
    EXPECT_EQ(level.heldCursorObject, nullptr);
    EXPECT_EQ(Board(), (std::array<int, 6>{2, 1, 0, 5, 4, 6}));
    EXPECT_EQ(level.stands[0].position.x, StandX(0));
    int32_t shown = 0;
    // Figurine 5 was carried at the time of the entry, so its standing object has to come back and
    // its cursor picture has to go.
    EXPECT_TRUE(level.GetSavedVisible(Standing(5).c_str(), shown));
    EXPECT_EQ(shown, 1) << "the figurine on a stand is shown again";
    EXPECT_TRUE(level.GetSavedVisible(L"S_KenguruKursor", shown));
    EXPECT_EQ(shown, 0);
}

TEST_F(Figurines, RightClickPutsTheCarriedFigurineBack) {
    Start({2, 1, 0, 5, 4, 6});
    ClickStand(1);
    ASSERT_EQ(level.heldFigurine, 1);
    level.OnNamedEvent(L"ANIMAL");
    EXPECT_EQ(level.heldFigurine, 1) << "only with the right button pressed in this frame";
    Input()->InjectMouseButton(1, true, 0, 0);
    // The event alone doesn't drop the figurine. The injected press counts as new only once Update
    // has begun the frame, so it must come before the event.
    Input()->Update();
    level.OnNamedEvent(L"ANIMAL");
    EXPECT_EQ(level.heldFigurine, 0);
    EXPECT_EQ(Board(), (std::array<int, 6>{2, 1, 0, 5, 4, 6}));
}

TEST_F(Figurines, ASolvedBoardAtEntryStaysDone) {
    // The win leaves the saved flag at 1: entering again must not let a swap and its way back win again.
    Start({1, 2, 3, 4, 5, 6}, 1);
    // The saved flag asks for an active game, but the solved board overrides it at entry.
    EXPECT_EQ(level.active, 0);
    ClickStand(0);
    ClickStand(1);
    ClickStand(1);
    ClickStand(0);
    EXPECT_EQ(level.heldFigurine, 0);
    EXPECT_EQ(Board(), (std::array<int, 6>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(level.Count(L"a_end_anim"), 0);
}

TEST_F(Figurines, ThePressThatStartsTheGameTakesNothing) {
    // The last figurine set from the panel fires the start in the frame of its press, before the stands look.
    Start({2, 1, 0, 5, 4, 6}, 0);
    Point(StandX(0), 0);
    Input()->InjectMouseButton(0, true, 0, 0);
    Input()->Update();
    level.FireEvent(L"a_start_anim", 0, nullptr, -1);
    // The level sees the same press that was down when the start event made it active. It must not
    // treat that press as a click on stand 0, where the cursor is.
    level.UpdateLevel(kDt, Cursor());
    Frame(level, 0, false);
    EXPECT_EQ(level.active, 1);
    EXPECT_EQ(level.heldFigurine, 0);
    ClickStand(0);
    EXPECT_EQ(level.heldFigurine, 2) << "the next press takes";
}

// The balance puzzle: pebbles between shelves and bowls, the beam's spring towards the heavier side and the
// win once the beam rests over equal sides.
#include "Levels/Level_16_MG06.h"
#include "Profiles/PlayerProfile.h"
#include "unit/Puzzles/BoardSceneEnv.h"

using namespace boardtest;

namespace {

// Both bowls hang 200 either side of x = 0, and the pebbles' bowl copies, their triggers and the
// beam formula in the last test all use these two values, so they must change together.
constexpr float kLeftBowlX = -200.0f;
constexpr float kRightBowlX = 200.0f;

// Record r's names: black "B1_6" ... "B1_1" for records 0-5, white "W1_6" ... for 6-11.
std::wstring PebbleName(int record, int place) {
    // The first digit is the place (1 shelf, 2 bowl) and the second counts down from 6 within a
    // colour. Record 2 in the bowl gives 6 - 2 = 4, so "B2_4"; record 7 on the shelf gives 6 - 1 =
    // 5, so "W1_5".
    return std::wstring(record < 6 ? L"B" : L"W") + std::to_wstring(place) + L"_" + std::to_wstring(6 - record % 6);
}
float ShelfX(int record) {
    // Records 0 to 11 run from x = -450 to 320. The step of 70 is wider than a trigger (2 * 15),
    // so a click on one shelf place cannot hit its neighbour.
    return -450.0f + 70.0f * static_cast<float>(record);
}

// Holds a balance scene with both a shelf and a bowl copy of each pebble. Tests call Start to put
// pebbles in play, click or fire events, run frames, then read the level's fields. In those reads
// state 0 is on the shelf, 1 on the way to the bowl, 2 in the bowl, 3 on the way back, 10 out of
// play, and -1 dropped by a push event until the next frame.
class Balance : public CBoardTest {
protected:
    void SetUp() override {
        CBoardTest::SetUp();
        // Every bowl pebble sits on its bowl's centre, so their triangles overlap; "mebel_4" is missing.
        std::vector<SSquare> models = {{L"S_back", 0, -350, 5},         {L"perekladina", 0, 100, 20},
                                       {L"centr", 0, 50, 5},            {L"chasha_left", kLeftBowlX, 0, 30},
                                       {L"chasha_right", kRightBowlX, 0, 30}, {L"mebel_1", kLeftBowlX, -60, 5},
                                       {L"mebel_2", kRightBowlX, -60, 5}, {L"mebel_3", kLeftBowlX, -80, 5}};
        std::vector<SSquare> triggers;
        for (int r = 0; r < 12; ++r) {
            const float bowlX = r < 6 ? kLeftBowlX : kRightBowlX;
            // Each place needs a plain model and a "sel_" twin at the same point.
            for (const std::wstring prefix : {L"", L"sel_"}) {
                models.push_back({prefix + PebbleName(r, 1), ShelfX(r), -250, 10});
                models.push_back({prefix + PebbleName(r, 2), bowlX, 0, 10});
            }
            triggers.push_back({L"T_" + PebbleName(r, 1), ShelfX(r), -250, 15});
            triggers.push_back({L"T_" + PebbleName(r, 2), bowlX, 0, 15});
        }
        Scene(L"Back_16_MG06", models, triggers);
        ASSERT_TRUE(LoadScene(level, L"Back_16_MG06"));
        level.Init(nullptr, nullptr);
    }
    void TearDown() override {
        // The save is global, so colours pushed in one test would otherwise still be in play in
        // the next.
        g_logicSave.Clear();
        CBoardTest::TearDown();
    }
    // Enters the board with the chosen colours pushed. A false argument does not take back an
    // earlier push: Start(true, false) followed by Start() ends with both colours in play.
    void Start(bool black = true, bool white = true) {
        if (black) g_logicSave.SetListItemState(L"push", L"B16KamniChernie", 3);
        if (white) g_logicSave.SetListItemState(L"push", L"B16KamniBelie", 3);
        level.FireEvent(L"a_back_start", 0, nullptr, -1);
    }
    std::vector<int> States() {
        std::vector<int> s;
        for (const auto& p : level.pebbles) s.push_back(p.state);
        return s;
    }
    void ClickShelf(int record) { Click(level, ShelfX(record), -250); }
    // Constructed with the fixture, before SetUp runs, so the core has to exist by then.
    TRecorded<CLevel_16_MG06> level{env.core.get()};
};

} // namespace

TEST_F(Balance, TargetFollowsTheHeavierSide) {
    // A difference of 0.05 still counts as level while 0.2 tips the beam, and the target has the
    // same size for a difference of 5 as for 25.
    struct SCase {
        float left, right, target;
    } cases[] = {{5, 0, -0.1f}, {5, 30, 0.1f}, {14, 14, 0.0f}, {14.05f, 14, 0.0f}, {14, 14.2f, 0.1f}, {14.2f, 14, -0.1f}};
    for (const SCase& c : cases) EXPECT_FLOAT_EQ(CLevel_16_MG06::TargetAngle(c.left, c.right), c.target) << c.left << " " << c.right;
}

TEST_F(Balance, OnlyPushedColoursStartOnTheirShelvesAndHeavyPebblesNeverPlay) {
    Start(true, false);
    EXPECT_EQ(States(), (std::vector<int>{0, 0, 0, 0, 10, 10, 10, 10, 10, 10, 10, 10}));
    Start();
    EXPECT_EQ(States(), (std::vector<int>{0, 0, 0, 0, 10, 10, 0, 0, 0, 0, 10, 10}));
    // Record 4 stays at 10 even though its colour was pushed, so the click must leave it there.
    ClickShelf(4);
    EXPECT_EQ(level.pebbles[4].state, 10);
}

TEST_F(Balance, EmptyBowlsSettleTowardsTheLeft) {
    Start();
    // Long enough for the swing to die down. The empty left bowl already weighs 5, so the beam
    // comes to rest tilted and no win may follow.
    Run(level, 20.0f);
    EXPECT_NEAR(level.angle, -0.1f, 0.005f);
    EXPECT_EQ(level.Count(L"a_and"), 0);
}

TEST_F(Balance, EqualSidesWinOnceAfterTheBeamRests) {
    Start();
    // Record 2 weighs 9 and brings the left side to 5 + 9 = 14, which records 6 and 7 match on the
    // right.
    for (int r : {2, 6, 7}) ClickShelf(r);
    EXPECT_EQ(level.pebbles[7].state, 1) << "moving for a quarter second";
    ClickShelf(7);
    EXPECT_EQ(level.pebbles[7].state, 1) << "a moving pebble cannot be clicked";
    Run(level, 0.3f);
    EXPECT_EQ(States(), (std::vector<int>{0, 0, 2, 0, 10, 10, 2, 2, 0, 0, 10, 10}));
    // Weights are summed at the next step after a pebble lands, hence one more frame before they
    // are read.
    Frame(level);
    EXPECT_FLOAT_EQ(level.leftWeight, 14.0f);
    EXPECT_FLOAT_EQ(level.rightWeight, 14.0f);
    EXPECT_EQ(level.target, 0.0f);
    Run(level, 1.0f);
    EXPECT_EQ(level.Count(L"a_and"), 0) << "the beam still swings";
    Run(level, 30.0f);
    EXPECT_EQ(level.Count(L"a_and"), 1);
    EXPECT_LT(level.settleTimer, -900.0f);
    ClickShelf(0);
    Run(level, 0.5f);
    EXPECT_EQ(level.pebbles[0].state, 0) << "after the win no click moves a pebble";
    EXPECT_EQ(level.Count(L"a_and"), 1);
}

TEST_F(Balance, PushEventsDropFourPebblesStraightIntoTheBowl) {
    Start();
    level.FireEvent(L"a_push_Black", 0, nullptr, -1);
    // The event itself moves the pebbles off the shelf, skipping the quarter-second flight of a
    // clicked one.
    EXPECT_EQ(States(), (std::vector<int>{-1, -1, -1, -1, 10, 10, 0, 0, 0, 0, 10, 10}));
    Frame(level);
    EXPECT_FLOAT_EQ(level.leftWeight, 5.0f) << "they count from the next frame";
    EXPECT_EQ(States(), (std::vector<int>{2, 2, 2, 2, 10, 10, 0, 0, 0, 0, 10, 10}));
    Frame(level);
    EXPECT_FLOAT_EQ(level.leftWeight, 5.0f + 5 + 7 + 9 + 11);
    Start();
    EXPECT_EQ(level.pebbles[0].state, 0) << "back on the shelf after re-entry";
}

TEST_F(Balance, BowlHoverTakesTheLowestRecordAndBringsItBack) {
    Start();
    level.FireEvent(L"a_push_Black", 0, nullptr, -1);
    Frame(level);
    // All four black pebbles lie at this one point, so the pointer is over each of them and the
    // board has to choose one.
    Point(kLeftBowlX, 0);
    Frame(level);
    EXPECT_EQ(level.pebbles[0].hover, 1);
    for (int r = 1; r < 4; ++r) EXPECT_EQ(level.pebbles[r].hover, 0);
    // The press alone sends the pebble back; the release that follows just completes the click.
    Frame(level, 0, true);
    EXPECT_EQ(level.pebbles[0].state, 3);
    Frame(level, 0, false);
    Run(level, 0.3f);
    EXPECT_EQ(level.pebbles[0].state, 0);
    EXPECT_EQ(level.pebbles[1].state, 2);
}

TEST_F(Balance, BowlsFollowTheBeamAndMissingHangingsAreLeftOut) {
    Start();
    ASSERT_NE(level.leftBowl, nullptr);
    ASSERT_EQ(level.hangings[3], nullptr);
    Run(level, 20.0f);
    const float a = level.angle;
    const Vec3f beam = level.beam->GetPosition3D();
    const Vec3f left = level.leftBowl->GetPosition3D();
    // The left bowl's offset from the beam is (-200, 0, -100), turned with the beam.
    ASSERT_LT(a, -0.05f);
    // At an angle of -0.1 the offset becomes about (-189.0, -119.5) in x and z, so the bowl ends
    // some 19.5 lower than with a level beam. The assertion above rules out an angle near zero,
    // where an unturned offset would pass as well.
    EXPECT_NEAR(left.x, beam.x + std::cos(a) * kLeftBowlX + std::sin(a) * -100.0f, 0.01f);
    EXPECT_NEAR(left.z, beam.z - std::sin(a) * kLeftBowlX + std::cos(a) * -100.0f, 0.01f);
    const Vec3f hanging = level.hangings[0]->GetPosition3D();
    // The hanging keeps its distance of 60 under the bowl without being turned itself.
    EXPECT_NEAR(hanging.z, left.z - 60.0f, 0.01f);
    // Draws with one hanging null, which the rendering has to cope with.
    level.RenderBalance();
}

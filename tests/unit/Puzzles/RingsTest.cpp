// The rings board: ring turns, chips parked and sent back, where a released drag settles, the scripted
// solution as real drags and clicks against a model of the rules, the exact drag that needs no settling,
// the win sequence and the events that start or skip it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "KVRCore/Text.h"
#include "Levels/Level_33_MG09.h"
#include "unit/Puzzles/StoneRingBoard.h"
#include "unit/Puzzles/StoneRingRules.h"

namespace {

using puzzletest::SPad;
using Rings = CLevel_33_MG09;
using Sounds = std::set<std::wstring>;
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kRing0 = 60.0f, kRing1 = 150.0f, kPlaceX = 230.0f;

using SModel = puzzletest::SRingsModel;

class RingsBoard : public puzzletest::TStoneRingTest<Rings> {
protected:
    void SetUp() override {
        TStoneRingTest::SetUp();
        std::vector<kvrcore::SModelData> models, triggers;
        std::vector<std::pair<std::wstring, std::wstring>> entries;
        auto add = [&](const std::wstring& model, const std::wstring& trigger, float x, float z, float h) {
            models.push_back(backtest::Pad(model, x, z, 0.0f, 6.0f));
            if (!trigger.empty()) triggers.push_back(backtest::Pad(trigger, x, z, 0.0f, h));
            entries.emplace_back(model, trigger);
        };
        // Chips at the centre; the ring areas: ring 0 a square inside ring 1's (ring 0 is tested first).
        for (int d : {2, 1})
            for (int s = 1; s <= 12; ++s) add(kvrcore::FormatW(L"kryg%i_%.2d", d, s), L"", 0.0f, 0.0f, 6.0f);
        add(L"S_back", L"T_pole_02", 0.0f, 0.0f, 100.0f);
        add(L"S_ring1", L"T_pole_01", 0.0f, 0.0f, 180.0f);
        // Place 0 on the left (slot 6), place 1 on the right (slot 0); chip triangles over the rings' slots.
        add(L"S_place1", L"T_sr_01", -kPlaceX, 0.0f, 20.0f);
        add(L"S_place2", L"T_sr_02", kPlaceX, 0.0f, 20.0f);
        add(L"S_chip2", L"T_st_02", -kRing0, 0.0f, 12.0f);
        add(L"S_chip1", L"T_st_01", -kRing1, 0.0f, 12.0f);
        add(L"S_chip3", L"T_st_03", kRing0, 0.0f, 12.0f);
        add(L"S_chip4", L"T_st_04", kRing1, 0.0f, 12.0f);
        add(L"zasov_left", L"", -300.0f, 200.0f, 6.0f);
        add(L"zasov_right", L"", 300.0f, 200.0f, 6.0f);
        add(L"A_SvechenieOverley", L"", 0.0f, 0.0f, 6.0f);
        add(L"A_Simvolu", L"", 0.0f, 0.0f, 6.0f);
        for (int k = 1; k <= 4; ++k) add(kvrcore::FormatW(L"A_KrygSvet_%d", k), L"", 0.0f, 0.0f, 6.0f);
        for (int i = 1; i <= 3; ++i)
            for (int n = 1; n <= 12; ++n) add(kvrcore::FormatW(L"sel_kryg%i_%.2d", i, n), L"", 0.0f, 300.0f, 6.0f);
        BuildModels(L"Back_33_MG09", models, triggers, entries);
        Fire(L"a_back_start");
    }
    SModel Board() const {
        SModel m;
        for (int r = 0; r < 2; ++r)
            for (int i = 0; i < 12; ++i) m.ring[r][i] = puzzle.rings[r].slots[i];
        for (int p = 0; p < 2; ++p)
            for (int j = 0; j < 2; ++j) m.spot[p][j] = puzzle.places[p].spots[j];
        return m;
    }
    // The cursor moves there first, then a click: a press after a jump would count as a pull.
    void Tap(float x, float z) {
        Frame(x, z);
        Click(x, z);
        Wait(0.3f);
    }
    // Drags ring r by n slots (counter-clockwise positive) from angle a0, in steps of at most 0.25 rad.
    void Turn(int r, int n, float a0 = 0.25f * kPi) {
        const float radius = r == 0 ? kRing0 : kRing1;
        const float delta = static_cast<float>(n <= 6 ? n : n - 12) * kPi / 6.0f;
        auto at = [&](float a) { Frame(std::round(radius * std::cos(a)), std::round(radius * std::sin(a))); };
        at(a0);
        const float x = std::round(radius * std::cos(a0)), z = std::round(radius * std::sin(a0));
        Frame(x, z, 1);
        const int steps = static_cast<int>(std::ceil(std::fabs(delta) / 0.25f));
        for (int i = 1; i <= steps; ++i) at(a0 + delta * static_cast<float>(i) / static_cast<float>(steps));
        const float a1 = a0 + delta;
        Frame(std::round(radius * std::cos(a1)), std::round(radius * std::sin(a1)), 4);
        Wait(0.3f);
    }
};

TEST_F(RingsBoard, RingTurnsShiftSlotsAndCountSteps) {
    struct SCase {
        int n;
        int first;  // the chip in slot 0 afterwards
        int step;   // every chip's step
    };
    for (const SCase& c : {SCase{0, 0, 0}, SCase{-1, 0, 0}, SCase{1, 1, 1}, SCase{5, 5, 5}, SCase{13, 1, 1}}) {
        SCOPED_TRACE(c.n);
        puzzle.SetSolvedLayout();
        puzzle.RotateRingSlots(0, c.n);
        EXPECT_EQ(puzzle.rings[0].slots[0], c.first);
        EXPECT_EQ(puzzle.rings[0].slots[11], (c.first + 11) % 12);
        for (int k = 0; k < 12; ++k) EXPECT_EQ(puzzle.chips[k].step, c.step);
        EXPECT_EQ(puzzle.chips[12].step, 0);
    }
    // An empty slot moves along without a step of its own.
    puzzle.SetSolvedLayout();
    puzzle.rings[1].slots[3] = -1;
    puzzle.RotateRingSlots(1, 2);
    EXPECT_EQ(puzzle.rings[1].slots[1], -1);
    EXPECT_EQ(puzzle.chips[15].step, 0);
    EXPECT_EQ(puzzle.chips[16].step, 2);
    // The start: a step is always the home slot minus the slot, mod 12.
    Fire(L"a_back_start");
    for (int r = 0; r < 2; ++r)
        for (int s = 0; s < 12; ++s) {
            const int chip = puzzle.rings[r].slots[s];
            EXPECT_EQ(puzzle.chips[chip].step, ((chip % 12 - s) % 12 + 12) % 12);
        }
}

TEST_F(RingsBoard, ChipsLeaveAndComeBackOnlyPastAnEmptyRing) {
    puzzle.SetSolvedLayout();
    EXPECT_FALSE(puzzle.MoveChipIn(1, false));            // nothing parked
    EXPECT_TRUE(puzzle.MoveChipOut(1, false));            // could leave: nothing changes
    EXPECT_EQ(puzzle.rings[1].slots[0], 12);
    EXPECT_TRUE(puzzle.MoveChipOut(1, true));             // the outer chip first
    EXPECT_TRUE(puzzle.MoveChipOut(1, true));             // then the inner one
    EXPECT_FALSE(puzzle.MoveChipOut(1, true));            // the place is full
    EXPECT_EQ(puzzle.places[1].spots[0], 12);
    EXPECT_EQ(puzzle.places[1].spots[1], 0);
    EXPECT_EQ(puzzle.rings[0].slots[0], -1);
    EXPECT_EQ(puzzle.Count(L"winMG09"), 0);
    // The inner chip (last parked) comes back first, and only while ring 1's slot is empty.
    puzzle.RotateRingSlots(1, 1);
    EXPECT_FALSE(puzzle.MoveChipIn(1, false));
    puzzle.RotateRingSlots(1, 11);
    EXPECT_TRUE(puzzle.MoveChipIn(1, true));              // starts the move only
    EXPECT_EQ(puzzle.places[1].spots[1], 0);
    EXPECT_TRUE(puzzle.MoveChipIn(1, false));
    EXPECT_EQ(puzzle.rings[0].slots[0], 0);
    EXPECT_EQ(puzzle.places[1].spots[1], -1);
    // A ring 0 chip cannot pass while ring 0's own slot is taken.
    puzzle.places[0].spots[0] = puzzle.rings[0].slots[6];
    puzzle.rings[1].slots[6] = -1;
    EXPECT_FALSE(puzzle.MoveChipIn(0, false));
}

TEST_F(RingsBoard, ReleasedDragSettlesOnTheNearestSlot) {
    struct SCase {
        float reference, e;
        int n;
        float from, to;
    };
    const float s = Rings::kStep;
    for (const SCase& c : {SCase{0.0f, 0.2f, 0, 0.2f, 0.0f}, SCase{0.0f, 0.3f, 1, 0.3f - s, 0.0f},
                           SCase{0.0f, -0.3f, 11, 2.0f * kPi - 0.3f - 11.0f * s, 0.0f},
                           SCase{1.0f, 1.0f + 2.0f * kPi, 0, 2.0f * kPi, 2.0f * kPi},
                           SCase{-3.0f, 3.0f, 11, 6.0f - 11.0f * s, 0.0f}}) {
        SCOPED_TRACE(c.e);
        float from = 0.0f, to = 0.0f;
        EXPECT_EQ(Rings::SettleSteps(c.reference, c.e, from, to), c.n);
        EXPECT_NEAR(from, c.from, 1e-4f);
        EXPECT_NEAR(to, c.to, 1e-4f);
    }
}

TEST_F(RingsBoard, ScriptedSolutionFollowsTheRulesAndWinsOnce) {
    Fire(L"B33MG09Start");
    SModel model = SModel::Start();
    ASSERT_EQ(Board(), model);
    struct SStep {
        char kind;  // 'r' turn, 'o' out, 'i' in
        int a, b;
    };
    const SStep steps[] = {{'r', 1, 3}, {'o', 1, 0}, {'r', 1, 1}, {'o', 1, 0}, {'r', 1, 11}, {'i', 1, 0},
                           {'r', 1, 1}, {'i', 1, 0}, {'r', 1, 8}, {'r', 0, 10}, {'o', 1, 0}, {'o', 0, 0},
                           {'o', 1, 0}, {'o', 0, 0}, {'r', 0, 6}, {'i', 0, 0}, {'i', 1, 0}, {'i', 0, 0},
                           {'i', 1, 0}, {'r', 0, 8}};
    for (const SStep& s : steps) {
        SCOPED_TRACE(testing::Message() << s.kind << s.a << " " << s.b);
        ASSERT_EQ(puzzle.won, 0);
        if (s.kind == 'r') {
            Turn(s.a, s.b);
            model.Turn(s.a, s.b);
        } else if (s.kind == 'o') {
            Tap(s.a == 0 ? -kRing1 : kRing1, 0.0f);
            model.Out(s.a);
        } else {
            Tap(s.a == 0 ? -kPlaceX : kPlaceX, 0.0f);
            model.In(s.a);
        }
        ASSERT_EQ(Board(), model);
    }
    EXPECT_EQ(puzzle.won, 1);
    EXPECT_TRUE(Played().count(L"Vse_sobrano_pravilno"));
    for (const auto& chip : puzzle.chips) EXPECT_EQ(chip.step, 0);
    Wait(6.5f);
    EXPECT_EQ(puzzle.Count(L"winMG09"), 0);
    Wait(0.6f);
    EXPECT_EQ(puzzle.Count(L"winMG09"), 1);
    EXPECT_NEAR(puzzle.leftBolt->GetPosition3D().x, -300.0f + 45.0f, 1e-3f);
    EXPECT_NEAR(puzzle.rightBolt->GetPosition3D().x, 300.0f - 45.0f, 1e-3f);
    Draw(L"kryg1_01");
    Draw(L"A_SvechenieOverley");
    // Nothing more is taken.
    Played();
    Turn(0, 2);
    Tap(kRing1, 0.0f);
    EXPECT_EQ(Board(), model);
    EXPECT_EQ(Played(), Sounds{});
    Wait(3.0f);
    EXPECT_EQ(puzzle.Count(L"winMG09"), 1);
}

TEST_F(RingsBoard, ExactDragOntoTheSolutionWinsWithoutSettling) {
    Fire(L"B33MG09Start");
    puzzle.SetSolvedLayout();
    puzzle.RotateRingSlots(1, 9);
    Played();
    // From straight up to straight left: three whole slots on whole pixels.
    Frame(0.0f, kRing1);
    Frame(0.0f, kRing1, 1);
    Frame(-100.0f, 110.0f);
    Frame(-kRing1, 0.0f, 4);
    EXPECT_EQ(puzzle.snapProgress, 1.0f);
    EXPECT_EQ(puzzle.won, 1);
    EXPECT_EQ(Played(), (Sounds{L"Beremsya_za_disk", L"Vse_sobrano_pravilno"}));
}

TEST_F(RingsBoard, PressesPullsAndEventsAroundTheBoard) {
    // Inactive until started: no sound for a press.
    Tap(kPlaceX, 0.0f);
    EXPECT_EQ(Played(), Sounds{});
    Fire(L"del_push_B33Disc");
    // A place with nothing parked still plays its sound.
    Tap(kPlaceX, 0.0f);
    EXPECT_EQ(Played(), Sounds{L"Vozvraschaem_fishku"});
    // An outward pull parks the chip at once.
    Frame(kRing1, 0.0f);
    Frame(kRing1, 0.0f, 1);
    Frame(kRing1 + 8.0f, 0.0f);
    EXPECT_EQ(puzzle.dragging, 0);
    EXPECT_EQ(puzzle.places[1].spots[0], 12);
    Frame(kRing1 + 8.0f, 0.0f, 4);
    Wait(0.3f);
    EXPECT_EQ(Played(), Sounds{L"Otodvigaem_fishku"});
    // With the place full, a click does nothing and a sideways pull turns the chip triangle's ring.
    puzzle.places[1].spots[1] = puzzle.rings[0].slots[0];
    puzzle.rings[0].slots[0] = -1;
    const SModel full = Board();
    Tap(kRing1, 0.0f);
    EXPECT_EQ(Board(), full);
    Frame(kRing0, 0.0f);
    Frame(kRing0, 0.0f, 1);
    Frame(kRing0, 10.0f);
    EXPECT_EQ(puzzle.turningRing, 0);
    Frame(kRing0, 10.0f, 4);
    Wait(0.3f);
    // A new entry: the fixed start, active since it was saved; the skip only plays its sound.
    Fire(L"a_back_start");
    EXPECT_EQ(Board(), SModel::Start());
    EXPECT_EQ(puzzle.active, 1);
    Played();
    Fire(L"a_skip");
    EXPECT_EQ(Played(), Sounds{L"Vse_sobrano_pravilno"});
    EXPECT_EQ(puzzle.won, 0);
    // The script's own win: the solved board and the sequence, without the check's sound.
    Fire(L"MG09WinAnim");
    EXPECT_EQ(puzzle.won, 1);
    EXPECT_EQ(Played(), Sounds{});
    Wait(7.1f);
    EXPECT_EQ(puzzle.Count(L"winMG09"), 1);
}

} // namespace

// The orrery board: the alignment test, the coupling rows as real clicks, planets carried round their orbit
// with the coupled planets and gears, the scripted solution, and the states in which nothing can be picked.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

#include "KVRCore/Text.h"
#include "Levels/Level_2_MG01.h"
#include "unit/Puzzles/StoneRingBoard.h"

namespace {

using Orrery = CLevel_2_MG01;
using Sounds = std::set<std::wstring>;
using backtest::Mat4f;
using backtest::Vec3f;
constexpr float kPi = std::numbers::pi_v<float>;
const Vec3f kC{-5.0f, 0.0f, 62.0f};

// A square of half size h centred on local point (0, y, -r).
kvrcore::SModelData Disc(const std::wstring& name, float r, float y, float h) {
    return gltest::Model(name, Mat4f::Translation(kC.x, 0.0f, kC.z),
                         {gltest::Triangles({{-h, y, -r - h}, {h, y, -r - h}, {h, y, -r + h},
                                             {-h, y, -r - h}, {h, y, -r + h}, {-h, y, -r + h}})});
}

class OrreryBoard : public puzzletest::TStoneRingTest<Orrery> {
protected:
    void SetUp() override {
        TStoneRingTest::SetUp();
        std::vector<kvrcore::SModelData> models, triggers;
        std::vector<std::pair<std::wstring, std::wstring>> entries;
        models.push_back(backtest::Pad(L"S_Back_2_minigame", 400.0f, 300.0f, 0.0f, 4.0f));
        entries.emplace_back(L"S_Back_2_minigame", L"");
        for (int k = 1; k <= 5; ++k) {
            const std::wstring planet = kvrcore::FormatW(L"S_Planeta%d", k), pick = kvrcore::FormatW(L"TFP_Planeta%d", k);
            models.push_back(Disc(planet, Orrery::kRadius[k - 1], 5.0f, 10.0f));
            triggers.push_back(Disc(pick, Orrery::kRadius[k - 1], 5.0f, 12.0f));
            entries.emplace_back(planet, pick);
        }
        for (int g = 1; g <= 4; ++g) {
            const std::wstring gear = kvrcore::FormatW(L"S_Shesternya_%.2d", g);
            models.push_back(backtest::Pad(gear, 300.0f + 20.0f * static_cast<float>(g), -300.0f, 0.0f, 6.0f));
            entries.emplace_back(gear, L"");
        }
        BuildModels(L"Back_2_MG01", models, triggers, entries);
        Fire(L"a_back_start");
    }
    void DrawAll() {
        for (int k = 1; k <= 5; ++k) Draw(kvrcore::FormatW(L"S_Planeta%d", k).c_str());
        for (int g = 1; g <= 4; ++g) Draw(kvrcore::FormatW(L"S_Shesternya_%.2d", g).c_str());
    }
    // Where planet k (0-based) is seen at its angle.
    Vec3f Seen(int k) const {
        const float a = puzzle.planets[k].angle, r = Orrery::kRadius[k];
        return {kC.x + r * std::sin(a), 0.0f, kC.z - r * std::cos(a)};
    }
    // A click on planet k where it is drawn, then a frame.
    void ClickPlanet(int k) {
        DrawAll();
        const Vec3f p = Seen(k);
        Click(std::round(p.x), std::round(p.z));
    }
    // Carries the held planet k round its orbit to its zero angle, the cursor moved in a few steps.
    void CarryToZero(int k) {
        const float r = Orrery::kRadius[k];
        const float from = std::atan2(Seen(k).z - kC.z, Seen(k).x - kC.x);
        float to = -0.5f * kPi;
        while (to - from > kPi) to -= 2.0f * kPi;
        while (to - from < -kPi) to += 2.0f * kPi;
        for (int i = 1; i <= 4; ++i) {
            const float a = from + (to - from) * static_cast<float>(i) / 4.0f;
            Frame(std::round(kC.x + r * std::cos(a)), std::round(kC.z + r * std::sin(a)));
        }
    }
    std::array<int, 5> Coupled() const {
        std::array<int, 5> c{};
        for (int k = 0; k < 5; ++k) c[static_cast<size_t>(k)] = puzzle.planets[k].coupled;
        return c;
    }
};

TEST_F(OrreryBoard, AlignedPlanetsSnapToZeroWithTheirGlint) {
    struct SCase {
        float angle;
        bool aligned;
    };
    for (const SCase& c : {SCase{2.0f * kPi, true}, SCase{-2.0f * kPi, true}, SCase{0.09f, true},
                           SCase{0.11f, false}, SCase{-0.11f, false}, SCase{kPi, false}}) {
        SCOPED_TRACE(c.angle);
        for (auto& p : puzzle.planets) p.angle = 0.0f;
        puzzle.planets[2].angle = c.angle;
        puzzle.events.clear();
        Played();
        EXPECT_EQ(puzzle.LockAlignedPlanets(), c.aligned);
        EXPECT_EQ(puzzle.planets[2].angle, c.aligned ? 0.0f : c.angle);
        // The others are aligned already: they snap and glint again.
        EXPECT_EQ(puzzle.Count(L"a_blick3_MG01"), c.aligned ? 1 : 0);
        EXPECT_EQ(puzzle.Count(L"a_blick1_MG01"), 1);
        EXPECT_EQ(Played(), Sounds{L"Planeta_fiksiruetsya"});
    }
}

TEST_F(OrreryBoard, ClickCouplesItsRowAndTheCoupledTurnTogether) {
    const std::array<std::array<int, 5>, 5> rows{{{1, 0, 0, 0, 1}, {1, 1, 1, 1, 1}, {1, 0, 1, 0, 1},
                                                  {1, 0, 1, 1, 1}, {0, 0, 0, 0, 1}}};
    Fire(L"del_push_B2Planeta");
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k + 1);
        Fire(L"a_back_start");
        std::array<float, 5> before{};
        for (int j = 0; j < 5; ++j) before[static_cast<size_t>(j)] = puzzle.planets[j].angle;
        Played();
        ClickPlanet(k);
        EXPECT_EQ(Coupled(), rows[static_cast<size_t>(k)]);
        EXPECT_EQ(puzzle.planets[k].held, 1);
        EXPECT_EQ(Played(), Sounds{L"Beremsya_za_planety"});
        // A quarter turn of the carried planet about the centre.
        const Vec3f p = Seen(k);
        const float a = std::atan2(p.z - kC.z, p.x - kC.x) + 0.5f * kPi, r = Orrery::kRadius[k];
        Frame(std::round(kC.x + r * std::cos(a)), std::round(kC.z + r * std::sin(a)));
        for (int j = 0; j < 5; ++j) {
            const float turned = puzzle.planets[j].angle - before[static_cast<size_t>(j)];
            const float expected = rows[static_cast<size_t>(k)][static_cast<size_t>(j)] ? 0.5f * kPi : 0.0f;
            EXPECT_NEAR(std::remainder(turned - expected, 2.0f * kPi), 0.0f, 0.02f);
            // Planet j turns gear j by the same angle.
            if (j < 4) {
                EXPECT_NEAR(puzzle.gears[j].angle, turned, 1e-4f);
            }
        }
        // The cursor is held on the orbit.
        const Vec3f at = env.cursor->GetPosition3D(1);
        EXPECT_NEAR(std::hypot(at.x - kC.x, at.z - kC.z), r, 1.0f);
        ClickPlanet(k);
        EXPECT_EQ(puzzle.planets[k].held, 0);
        EXPECT_EQ(Coupled(), (std::array<int, 5>{}));
        EXPECT_TRUE(Played().count(L"Otpuskaem_planetu"));
    }
}

TEST_F(OrreryBoard, ScriptedTurnsSolveAtTheLastPutDownOnly) {
    Fire(L"del_push_B2Planeta");
    int32_t saved = 0;
    EXPECT_TRUE(puzzle.GetSavedInt(L"S_Back_2_minigame", saved));
    EXPECT_EQ(saved, 1);
    for (int k : {1, 3, 2, 0, 4}) {
        SCOPED_TRACE(k + 1);
        EXPECT_EQ(puzzle.Count(L"a_end_mini_solnce"), 0);
        ClickPlanet(k);
        ASSERT_EQ(puzzle.planets[k].held, 1);
        CarryToZero(k);
        ClickPlanet(k);
        EXPECT_EQ(puzzle.planets[k].angle, 0.0f);
        EXPECT_EQ(puzzle.planets[k].held, 0);
    }
    EXPECT_EQ(puzzle.Count(L"a_end_mini_solnce"), 1);
    EXPECT_EQ(puzzle.solved, 1);
    EXPECT_EQ(puzzle.active, 0);
    EXPECT_TRUE(Played().count(L"Srabatyvaet_mehanizm"));
    // Inactive now: a click picks nothing up.
    ClickPlanet(2);
    EXPECT_EQ(puzzle.planets[2].held, 0);
    EXPECT_EQ(puzzle.Count(L"a_end_mini_solnce"), 1);
}

TEST_F(OrreryBoard, NothingIsPickedInactiveOrUndrawnAndTheSkipAlignsWithoutWinning) {
    // Inactive: no pick.
    ClickPlanet(0);
    EXPECT_EQ(puzzle.planets[0].held, 0);
    Fire(L"del_push_B2Planeta");
    // A new entry: undrawn planets cannot be picked, even where they are.
    Fire(L"a_back_start");
    EXPECT_EQ(puzzle.active, 1);
    const Vec3f p = Seen(0);
    Click(std::round(p.x), std::round(p.z));
    EXPECT_EQ(puzzle.planets[0].held, 0);
    EXPECT_EQ(Played(), Sounds{});
    // The skip aligns without the win; a pick and put-down without a turn then wins.
    Fire(L"a_skip_mg01");
    for (const auto& planet : puzzle.planets) EXPECT_EQ(planet.angle, 0.0f);
    EXPECT_EQ(puzzle.Count(L"a_end_mini_solnce"), 0);
    ClickPlanet(4);
    ClickPlanet(4);
    EXPECT_EQ(puzzle.Count(L"a_end_mini_solnce"), 1);
    EXPECT_EQ(puzzle.Count(L"a_blick5_MG01"), 1);
}

} // namespace

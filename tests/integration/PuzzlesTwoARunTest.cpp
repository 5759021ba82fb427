// The sliding stones, orrery and rings puzzles in the sample story, played in the running program on a
// fixed step clock: the console's scene keys, the scripted solutions as real clicks and drags (each step
// checked on a model of the rules), the win list once, no change after it, the panel's skip button after its
// recharge, and what a new entry keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "KVRCore/Random.h"
#include "KVRCore/Text.h"
#include "KVRGame/MouseCursor.h"
#include "KVRGame/StaticObject3D.h"
#include "Levels/Level_11_MG13.h"
#include "Levels/Level_2_MG01.h"
#include "Levels/Level_33_MG09.h"
#include "ScriptedRun.h"
#include "unit/Puzzles/StoneRingRules.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
using Point = std::array<int, 2>;

// Window points of the sample scenes (scene (x, z) is window (x + 512, 384 - z)).
Point StoneCell(int c, int r) { return {422 + 90 * c, 535 - 90 * r}; }
constexpr float kSunX = 507.0f, kSunY = 322.0f;
Point OnOrbit(float radius, float angle) {  // angle as atan2 of the scene point about the sun
    return {static_cast<int>(std::lround(kSunX + radius * std::cos(angle))),
            static_cast<int>(std::lround(kSunY - radius * std::sin(angle)))};
}
Point OnRing(float radius, float angle) {
    return {static_cast<int>(std::lround(512.0f + radius * std::cos(angle))),
            static_cast<int>(std::lround(384.0f - radius * std::sin(angle)))};
}
constexpr Point kSkipButton{966, 726};

class PuzzlesTwoARun : public runtest::CScriptedRun {
protected:
    // Starts the program on the fixed 1/30 s clock and waits for the first scene; every frame counts the
    // restarts of the panel's skip period (the win lists' Stop x MiniGame and the skip button).
    void Begin() {
        ASSERT_NO_FATAL_FAILURE(Launch(L"Step_002"));
        app->SetFrameClock([t = 0.0]() mutable { return t += 1.0 / 30.0; });
        auto inner = factory.onLogicUpdate;
        factory.onLogicUpdate = [this, inner](CLogic& l) {
            restarts += g_profile.skipTimer < lastSkip;
            lastSkip = g_profile.skipTimer;
            inner(l);
        };
        script.Until("a scene on screen", [this] {
            return Episode() && Episode()->GetState() == CBaseEpisod::STATE_SCENE;
        }, 2000);
    }
    void Enter(const wchar_t* key, const wchar_t* file) {
        Type(key);
        script.Until("on screen: " + kvrcore::WideToUtf8(file), [this, file] { return Scene(file) != nullptr; }, 1000);
        script.Wait(5);
        script.Do("count the restarts from the entry", [this] { restarts = 0; });
    }
    template <class T> T* As(const wchar_t* file) const { return dynamic_cast<T*>(Scene(file)); }
    // The steps run inside the logic's update, after the frame took the pointer: a move is taken at once, as
    // the start of the frame would take it, so that a cursor point the puzzle sets later in the frame (the
    // orrery's snap) comes after it and holds only until the next move.
    void MovePointer(const Point& p) {
        input->InjectMouseMove(p[0], p[1]);
        if (g_mouseCursor) g_mouseCursor->UpdatePosition();
    }
    // The cursor goes to a point found when the step runs and rests there.
    void MoveTo(const std::string& what, std::function<Point()> at, int rest = 2) {
        script.Do("move to " + what, [this, at] { MovePointer(at()); });
        script.Wait(rest);
    }
    void Button(const std::string& what, std::function<Point()> at, bool down) {
        script.Do((down ? "press " : "release ") + what, [this, at, down] {
            const Point p = at();
            input->InjectMouseButton(0, down, p[0], p[1]);
        });
    }
    void Tap(const std::string& what, std::function<Point()> at) {
        MoveTo(what, at);
        script.Do("click " + what, [this, at] {
            const Point p = at();
            MovePointer(p);
            input->InjectMouseButton(0, true, p[0], p[1]);
            input->InjectMouseButton(0, false, p[0], p[1]);
        });
    }
    // The skip button once its period has run.
    void Skip() {
        script.Do("recharge the skip", [] { g_profile.skipTimer = 1000.0f; });
        script.Wait(3);
        script.Do("count from here", [this] { restarts = 0; });
        Tap("the skip button", [] { return kSkipButton; });
    }
    void BackToFirstScene() {
        script.Until("back in the puzzle hall", [this] { return Scene(L"Back_S2.xml") != nullptr; }, 600);
    }

    int restarts = 0;
    float lastSkip = 0.0f;
};

// ---- sliding stones

using puzzletest::StoneGrid;
StoneGrid Grid(const CLevel_11_MG13* s) {
    StoneGrid g{};
    std::copy(std::begin(s->grid), std::end(s->grid), g.begin());
    return g;
}

TEST_F(PuzzlesTwoARun, SlidingStonesSolvedByClicksWinOnce) {
    Begin();
    Enter(L"back_11_mg13", L"Back_11_MG13.xml");
    auto stones = [this] { return As<CLevel_11_MG13>(L"Back_11_MG13.xml"); };
    auto model = std::make_shared<StoneGrid>();
    script.Do("the start grid", [=] {
        ASSERT_NE(stones(), nullptr);
        EXPECT_EQ(stones()->hasGeometry, 1);
        *model = Grid(stones());
    });
    const int clicks[][2] = {{1, 1}, {2, 1}, {2, 3}, {0, 3}, {0, 2}, {2, 2}, {2, 0}, {1, 0}, {1, 3},
                             {0, 3}, {0, 0}, {1, 0}, {1, 2}, {2, 2}, {2, 0}, {1, 0}, {1, 1}};
    for (const auto& c : clicks) {
        const int col = c[0], row = c[1];
        const std::string cell = "cell " + std::to_string(col) + "," + std::to_string(row);
        Tap(cell, [=] { return StoneCell(col, row); });
        script.Until("slid " + cell, [=] {
            const StoneGrid next = puzzletest::Slid(*model, col, row);
            if (stones()->slide < 1.0f || Grid(stones()) != next) return false;
            *model = next;
            return true;
        }, 30);
    }
    script.Do("solved", [=] { EXPECT_EQ(stones()->solved, 1); });
    // Within its second before the win list, a click changes nothing.
    Tap("a stone after the win", [] { return StoneCell(0, 1); });
    script.Wait(3);
    script.Do("unchanged", [=] { EXPECT_EQ(Grid(stones()), *model); });
    BackToFirstScene();
    script.Wait(30);
    script.Do("the win list ran once", [this] { EXPECT_EQ(restarts, 1); });
    // A new entry starts from the fixed grid; the panel's skip finishes it once.
    Enter(L"back_11_mg13", L"Back_11_MG13.xml");
    script.Do("the start again", [=] {
        EXPECT_EQ(stones()->solved, 0);
        EXPECT_EQ(Grid(stones())[7], -1);
    });
    Skip();
    BackToFirstScene();
    script.Wait(30);
    script.Do("the skip finished it once", [this] { EXPECT_EQ(restarts, 1); });
    Run();
}

// ---- orrery

TEST_F(PuzzlesTwoARun, OrreryPlanetsTurnedToZeroWinAndTheStartIsKept) {
    Begin();
    // The start angles come from the program's generator: seeded here, they do not depend on how many draws
    // the rest of the sample makes before (one planet may otherwise start aligned and be turned home early).
    script.Do("seed the start angles", [] { kvrcore::GameRandom().SeedRand(7); });
    Enter(L"back_2_mg01", L"Back_2_MG01.xml");
    // The logic keeps its scenes for the whole run: the puzzle is still there while the scene is left.
    auto found = std::make_shared<CLevel_2_MG01*>(nullptr);
    auto orrery = [this, found] {
        if (!*found) *found = As<CLevel_2_MG01>(L"Back_2_MG01.xml");
        return *found;
    };
    script.Do("active from the first visit", [=] {
        ASSERT_NE(orrery(), nullptr);
        EXPECT_EQ(orrery()->active, 1);
        // The corner gears stand whole above the game panel (its guide button, at the right, from row 612).
        for (const auto& g : orrery()->gears) {
            kvrgame::CStaticObject3D* gear = orrery()->GetStaticObject(g.name.c_str());
            ASSERT_NE(gear, nullptr) << kvrcore::WideToUtf8(g.name);
            const float bottom = 384.0f - (gear->GetPosition3D().z + gear->GetMesh().GetBox().Min.z);
            EXPECT_LT(bottom, 612.0f) << kvrcore::WideToUtf8(g.name);
        }
    });
    auto before = std::make_shared<std::array<float, 5>>();
    for (int k : {1, 3, 2, 0, 4}) {
        const std::string name = "planet " + std::to_string(k + 1);
        const float r = CLevel_2_MG01::kRadius[k];
        // Where the planet is drawn: the sun + R (sin a, -cos a) in the scene.
        auto seen = [=] {
            const float a = orrery()->planets[k].angle;
            return OnOrbit(r, std::atan2(-std::cos(a), std::sin(a)));
        };
        script.Do("angles before " + name, [=] {
            for (int j = 0; j < 5; ++j) (*before)[static_cast<size_t>(j)] = orrery()->planets[j].angle;
        });
        Tap(name, seen);
        script.Until(name + " held", [=] { return orrery()->planets[k].held == 1; }, 10);
        // Round its orbit to the bottom, in steps.
        for (int i = 1; i <= 6; ++i)
            MoveTo(name + " round", [=] {
                const float a0 = std::atan2(-std::cos((*before)[static_cast<size_t>(k)]), std::sin((*before)[static_cast<size_t>(k)]));
                float to = -0.5f * kPi;
                while (to - a0 > kPi) to -= 2.0f * kPi;
                while (to - a0 < -kPi) to += 2.0f * kPi;
                return OnOrbit(r, a0 + (to - a0) * static_cast<float>(i) / 6.0f);
            }, 1);
        Tap(name + " down", seen);
        script.Until(name + " put down", [=] { return orrery()->planets[k].held == 0; }, 10);
        script.Do(name + " and its row turned", [=] {
            const CLevel_2_MG01* o = orrery();
            const float turn = -(*before)[static_cast<size_t>(k)];
            for (int j = 0; j < 5; ++j) {
                const float was = (*before)[static_cast<size_t>(j)], now = o->planets[j].angle;
                if (!CLevel_2_MG01::kCoupling[k][j]) {
                    EXPECT_TRUE(now == was || now == 0.0f) << j;
                    continue;
                }
                // A coupled planet turned with it (or snapped to 0 when it came out aligned).
                EXPECT_TRUE(now == 0.0f || std::fabs(std::remainder(now - was - turn, 2.0f * kPi)) < 0.05f) << j;
            }
            EXPECT_EQ(o->planets[k].angle, 0.0f);
        });
    }
    script.Do("solved", [=] {
        EXPECT_EQ(orrery()->solved, 1);
        EXPECT_EQ(orrery()->active, 0);
    });
    Tap("a planet after the win", [] { return OnOrbit(71.0f, -0.5f * kPi); });
    script.Do("nothing picked", [=] { EXPECT_EQ(orrery()->planets[0].held, 0); });
    BackToFirstScene();
    script.Wait(30);
    script.Do("the win list ran once", [this] { EXPECT_EQ(restarts, 1); });
    // A new entry scatters the planets and keeps the saved start; the skip aligns them and wins once.
    Enter(L"back_2_mg01", L"Back_2_MG01.xml");
    // (Only the episode's start clears the solved flag, which freezes the gears.)
    script.Do("kept", [=] { EXPECT_EQ(orrery()->active, 1); });
    Skip();
    BackToFirstScene();
    script.Wait(30);
    script.Do("the skip finished it once", [this] { EXPECT_EQ(restarts, 1); });
    Run();
}

// ---- rings

using puzzletest::SRingsModel;
SRingsModel Of(const CLevel_33_MG09* g) {
    SRingsModel m;
    for (int r = 0; r < 2; ++r)
        for (int i = 0; i < 12; ++i) m.ring[r][i] = g->rings[r].slots[i];
    for (int p = 0; p < 2; ++p)
        for (int j = 0; j < 2; ++j) m.spot[p][j] = g->places[p].spots[j];
    return m;
}

TEST_F(PuzzlesTwoARun, RingsSolvedByDragsAndClicksWinSevenSecondsLater) {
    Begin();
    Enter(L"back_33_mg09", L"Back_33_MG09.xml");
    auto rings = [this] { return As<CLevel_33_MG09>(L"Back_33_MG09.xml"); };
    auto idle = [=] {
        const CLevel_33_MG09* g = rings();
        return g && !g->dragging && g->snapProgress >= 1.0f && g->moveOut >= 1.0f && g->moveIn >= 1.0f;
    };
    auto model = std::make_shared<SRingsModel>();
    script.Do("the fixed start, active", [=] {
        ASSERT_NE(rings(), nullptr);
        EXPECT_EQ(rings()->active, 1);
        *model = Of(rings());
    });
    struct SStep {
        char kind;  // 'r' turn by n, 'o' out at place, 'i' in at place
        int a, n;
    };
    const SStep steps[] = {{'r', 1, 3}, {'o', 1, 0}, {'r', 1, 1}, {'o', 1, 0}, {'r', 1, 11}, {'i', 1, 0},
                           {'r', 1, 1}, {'i', 1, 0}, {'r', 1, 8}, {'r', 0, 10}, {'o', 1, 0}, {'o', 0, 0},
                           {'o', 1, 0}, {'o', 0, 0}, {'r', 0, 6}, {'i', 0, 0}, {'i', 1, 0}, {'i', 0, 0},
                           {'i', 1, 0}, {'r', 0, 8}};
    int index = 0;
    for (const SStep& s : steps) {
        const std::string what = std::string(1, s.kind) + std::to_string(s.a) + " step " + std::to_string(index++);
        if (s.kind == 'r') {
            // Press on the ring a quarter turn up from the right, circle by n slots, release there.
            const float radius = s.a == 0 ? 60.0f : 150.0f, a0 = 0.25f * kPi;
            const float delta = static_cast<float>(s.n <= 6 ? s.n : s.n - 12) * kPi / 6.0f;
            MoveTo(what, [=] { return OnRing(radius, a0); });
            Button(what, [=] { return OnRing(radius, a0); }, true);
            const int moves = static_cast<int>(std::ceil(std::fabs(delta) / 0.2f));
            for (int i = 1; i <= moves; ++i)
                MoveTo(what, [=] { return OnRing(radius, a0 + delta * static_cast<float>(i) / static_cast<float>(moves)); }, 1);
            Button(what, [=] { return OnRing(radius, a0 + delta); }, false);
            script.Do("model " + what, [=] { model->Turn(s.a, s.n); });
        } else {
            const int sign = s.a == 0 ? -1 : 1;
            Tap(what, [=] { return Point{512 + sign * (s.kind == 'o' ? 150 : 250), 384}; });
            script.Do("model " + what, [=] { s.kind == 'o' ? model->Out(s.a) : model->In(s.a); });
        }
        script.Until("settled " + what, [=] { return idle() && Of(rings()) == *model; }, 60);
    }
    script.Do("won", [=] {
        EXPECT_EQ(rings()->won, 1);
        for (const auto& chip : rings()->chips) EXPECT_EQ(chip.step, 0);
    });
    // Pressed after the win: nothing moves.
    Tap("a chip after the win", [] { return Point{662, 384}; });
    script.Wait(5);
    script.Do("unchanged", [=] { EXPECT_EQ(Of(rings()), *model); });
    script.Wait(30 * 6);
    script.Do("not yet", [this] { EXPECT_NE(Scene(L"Back_33_MG09.xml"), nullptr); });
    BackToFirstScene();
    script.Wait(30);
    script.Do("the win list ran once", [this] { EXPECT_EQ(restarts, 1); });
    // A new entry: the fixed start, active from the saved value; the skip's win sequence ends it once.
    Enter(L"back_33_mg09", L"Back_33_MG09.xml");
    script.Do("kept", [=] {
        EXPECT_EQ(rings()->active, 1);
        EXPECT_EQ(rings()->won, 0);
    });
    Skip();
    script.Until("the win sequence", [=] { return rings() && rings()->won == 1; }, 10);
    BackToFirstScene();
    script.Wait(30);
    // The skip button's own restart, then the win list's 7 s later.
    script.Do("the skip finished it once", [this] { EXPECT_EQ(restarts, 2); });
    Run();
}

} // namespace

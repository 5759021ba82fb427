// The battery-driven digit lock: presses by battery state, the solution firing once, the plain battery's
// flicker and its one-time low-battery event, what the lock draws at which alpha, a missing button form
// and the program-wide pointer after the lock is gone.
#include "Objects/FirePart.h"
#include "Regions/Region_45_6.h"
#include "unit/Regions/PuzzleRegionEnv.h"

namespace puzzletest {
namespace {

// Button k of the form stands at design x 100k, y 600 (40 x 40).
std::string ButtonForm() {
    std::string xml = "<Form Name=\"Lock\"><GUI>";
    for (int k = 1; k <= 8; ++k)
        xml += "<Button Name=\"B_" + std::to_string(k) + "\" X=\"" + std::to_string(100 * k) +
               "\" Y=\"600\" W=\"40\" H=\"40\"/>";
    return xml + "</GUI></Form>";
}
// The plane point of button k's centre.
float ButtonX(int k) {
    return 100.0f * static_cast<float>(k) + 20.0f - 512.0f;
}
constexpr float kButtonZ = 384.0f - 620.0f;

class DigitLockTest : public CPuzzleRegionTest<CRegion_45_6> {
protected:
    void SetUp() override {
        CPuzzleRegionTest::SetUp();
        g_digitLockSolved = g_digitLockBattery = g_digitLockChargedBattery = g_digitLockLowBatteryFired = 0;
        g_digitLockBatteryTime = g_digitLockDigitAlpha = 0.0f;
        g_regionDrift = CRandomDrift();
    }
    void BuildLock(bool withForm = true) {
        if (withForm) files.Add(L"Data\\Regions\\Back_45_reg_6_GUI.xml", ButtonForm());
        std::vector<SShape> digits;
        for (int w = 1; w <= 4; ++w)
            for (int k = 1; k <= 10; ++k)
                digits.push_back({L"S_Cufra" + std::to_wstring(w) + L"_" + (k < 10 ? L"0" : L"") + std::to_wstring(k),
                                  static_cast<float>(w * 30), static_cast<float>(k * 20), 5.0f});
        Build(L"Back_45_reg_6", digits);
        Event(L"a_back_start");
    }
    // Presses of the wheel's increment (up) or decrement button.
    void Press(int wheel, bool up, int times = 1) {
        for (int i = 0; i < times; ++i) {
            Step(ButtonX(up ? wheel + 4 : wheel), kButtonZ, true);
            Step(0.0f, 0.0f);
        }
    }
    std::vector<int> Indices() const {
        std::vector<int> out;
        for (const SDigitWheel& w : region->wheels) out.push_back(w.index);
        return out;
    }
    // What the lock's entry draws in one pass.
    std::vector<std::pair<std::wstring, float>> Draw() {
        draws.clear();
        region->RenderObjectCustom(region->entries[static_cast<size_t>(region->GetObjectIndex(L"S_Cufra4_01"))]);
        return draws;
    }
    void ProbeDigits() {
        for (int w = 1; w <= 4; ++w)
            for (int k = 1; k <= 10; ++k) {
                wchar_t name[20];
                std::swprintf(name, 20, L"S_Cufra%d_%.2d", w, k);
                Probe(name);
            }
        Event(L"a_back_start"); // the wheels take the probes
    }
};

TEST_F(DigitLockTest, PressesTurnTheWheelsOnlyWithAChargedBattery) {
    BuildLock();
    EXPECT_EQ(Indices(), (std::vector<int>{9, 9, 9, 9}));
    struct SCase {
        const char* what;
        std::vector<const wchar_t*> batteryEvents;
        int wheel;
        bool up;
        int presses;
        std::vector<int> indices;
        int noBatteryEvents;
    } cases[] = {
        {"no battery", {}, 1, true, 2, {9, 9, 9, 9}, 2},
        {"plain battery only", {L"a_b45r6_battery_set"}, 2, true, 1, {9, 9, 9, 9}, 1},
        {"charged: digit 10 to 1", {L"a_b45r6_charged_battery_set"}, 1, true, 1, {0, 9, 9, 9}, 0},
        {"charged: back from 1 to 10", {L"a_b45r6_charged_battery_set"}, 3, false, 1, {9, 9, 8, 9}, 0},
        {"plain and charged: still turns", {L"a_b45r6_battery_set", L"a_b45r6_charged_battery_set"}, 4, true, 3,
         {9, 9, 9, 2}, 0},
        {"charged taken out", {L"a_b45r6_charged_battery_set", L"a_b45r6_charged_battery_not_set"}, 1, true, 1,
         {9, 9, 9, 9}, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        g_digitLockBattery = g_digitLockChargedBattery = 0;
        Event(L"a_back_start");
        for (const wchar_t* e : c.batteryEvents) Event(e);
        region->events.clear();
        Press(c.wheel, c.up, c.presses);
        EXPECT_EQ(Indices(), c.indices);
        EXPECT_EQ(region->Count(L"a_b45_mess_about_no_battery"), c.noBatteryEvents);
        EXPECT_EQ(region->Count(L"a_b45r6_complete"), 0);
    }
}

TEST_F(DigitLockTest, TheSolutionCompletesOnceAndLaterPressesDoNothingUntilReopened) {
    BuildLock();
    Event(L"a_b45r6_charged_battery_set");
    const int ups[4] = {5, 8, 4, 7};
    for (int w = 1; w <= 4; ++w) Press(w, true, ups[w - 1]);
    EXPECT_EQ(Indices(), (std::vector<int>{4, 7, 3, 6}));
    EXPECT_EQ(region->Count(L"a_b45r6_complete"), 1);
    EXPECT_TRUE(region->IsSolved());

    // Solved: presses neither turn nor ask for a battery, with or without one.
    Press(1, true);
    Event(L"a_b45r6_charged_battery_not_set");
    Press(2, false);
    EXPECT_EQ(Indices(), (std::vector<int>{4, 7, 3, 6}));
    EXPECT_EQ(region->Count(L"a_b45r6_complete"), 1);
    EXPECT_EQ(region->Count(L"a_b45_mess_about_no_battery"), 0);

    // Reopening resets the wheels and the solved flag; the decrement way solves as well.
    Event(L"a_back_start");
    EXPECT_EQ(Indices(), (std::vector<int>{9, 9, 9, 9}));
    EXPECT_EQ(g_digitLockSolved, 0);
    Event(L"a_b45r6_charged_battery_set");
    const int downs[4] = {5, 2, 6, 3};
    for (int w = 1; w <= 4; ++w) Press(w, false, downs[w - 1]);
    EXPECT_EQ(region->Count(L"a_b45r6_complete"), 2);
}

TEST_F(DigitLockTest, APlainBatteryFlickersFor175SecondsThenReportsLowOnce) {
    BuildLock();
    const auto run = [&](float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.05f) region->UpdateRegion(0.05f, nullptr);
    };
    Event(L"a_b45r6_battery_set");
    run(1.7f);
    EXPECT_EQ(region->Count(L"a_b45_low_battery"), 0);
    run(0.1f);
    EXPECT_EQ(region->Count(L"a_b45_low_battery"), 1);
    run(2.0f);
    EXPECT_EQ(region->Count(L"a_b45_low_battery"), 1);
    // A second plain battery starts the flicker and the one-time event again.
    Event(L"a_b45r6_battery_set");
    EXPECT_FLOAT_EQ(g_digitLockBatteryTime, 1.75f);
    run(1.8f);
    EXPECT_EQ(region->Count(L"a_b45_low_battery"), 2);
    // Taken out during the flicker: the time runs down, no event.
    Event(L"a_b45r6_battery_set");
    Event(L"a_b45r6_battery_not_set");
    run(2.0f);
    EXPECT_LE(g_digitLockBatteryTime, 0.0f);
    EXPECT_EQ(region->Count(L"a_b45_low_battery"), 2);
}

TEST_F(DigitLockTest, TheLockDrawsTheCurrentDigitsAtTheWindowAlphaAndAPlainBatteryWins) {
    BuildLock();
    ProbeDigits();
    region->windowAlpha = 0.4f;
    EXPECT_TRUE(Draw().empty()); // no battery: dark

    Event(L"a_b45r6_charged_battery_set");
    Press(1, true, 5);
    auto drawn = Draw();
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[0].first, L"S_Cufra1_05");
    for (int w = 2; w <= 4; ++w) EXPECT_EQ(drawn[static_cast<size_t>(w - 1)].first, L"S_Cufra" + std::to_wstring(w) + L"_10");
    for (const auto& d : drawn) EXPECT_FLOAT_EQ(d.second, 0.4f);

    // A plain battery: digit 10 of every wheel at the drift's value while the flicker runs, then dark.
    Event(L"a_b45r6_battery_set");
    region->UpdateRegion(0.3f, nullptr);
    drawn = Draw();
    ASSERT_EQ(drawn.size(), 4u);
    for (const auto& d : drawn) {
        EXPECT_EQ(d.first.substr(d.first.size() - 3), L"_10");
        EXPECT_FLOAT_EQ(d.second, g_regionDrift.GetValue());
    }
    region->UpdateRegion(1.5f, nullptr);
    EXPECT_TRUE(Draw().empty());
}

TEST_F(DigitLockTest, DigitsFollowTheWindowAlphaWhileItOpens) {
    BuildLock();
    ASSERT_EQ(region->Start(1), 1);
    ProbeDigits();
    // As in the sample data, only the lock's own entry is shown; it draws every wheel.
    for (SBackRenderObject& e : region->entries)
        if (e.nameModel != L"S_Cufra4_01") e.enabled = 0;
    Event(L"a_b45r6_charged_battery_set");
    float last = -1.0f;
    int frames = 0;
    for (; frames < 60 && region->windowState != CBaseRegion::kOpen; ++frames) {
        region->Update(1.0f / 60.0f, env.cursor.get());
        draws.clear();
        region->Render();
        ASSERT_EQ(draws.size(), 4u);
        for (const auto& d : draws) EXPECT_FLOAT_EQ(d.second, region->windowAlpha);
        EXPECT_GT(draws[0].second, last);
        last = draws[0].second;
    }
    EXPECT_GT(frames, 5);
    EXPECT_FLOAT_EQ(last, 1.0f);
}

TEST_F(DigitLockTest, AMissingButtonFormIsLoggedAndTheLockStillOpens) {
    kvrcore::CDebugCapture capture;
    BuildLock(false);
    EXPECT_TRUE(capture.Has(L"Load Data\\Regions\\Back_45_reg_6_GUI.xml"));
    for (const SDigitWheel& w : region->wheels) {
        EXPECT_EQ(w.increment, nullptr);
        EXPECT_EQ(w.decrement, nullptr);
    }
    Event(L"a_b45r6_charged_battery_set");
    Press(1, true);
    EXPECT_EQ(Indices(), (std::vector<int>{9, 9, 9, 9}));
    region->windowAlpha = 0.5f;
    Draw();
    EXPECT_FLOAT_EQ(g_digitLockDigitAlpha, 0.5f);
}

TEST_F(DigitLockTest, TheProgramWidePointerIsClearedWithTheLock) {
    BuildLock();
    EXPECT_EQ(g_digitLockRegion, region.get());
    region.reset();
    EXPECT_EQ(g_digitLockRegion, nullptr);
}

} // namespace
} // namespace puzzletest

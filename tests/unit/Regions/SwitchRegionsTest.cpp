// The switch puzzles: button sequences judged on every fourth press with the pencil task, the glow under the
// cursor; finger clicks from the start and after reopening, a click per finger, the win stopping the
// puzzle and the marker's pulse.
#include <cmath>

#include "Regions/Region_42_1.h"
#include "Regions/Region_46_6.h"
#include "unit/Regions/PuzzleRegionEnv.h"

namespace puzzletest {
namespace {

// ---- buttons

class ButtonsRegionTest : public CPuzzleRegionTest<CRegion_42_1> {
protected:
    // Button i: "S_B42K<i>_Normal" with the trigger "TM_B42K<i>" at (60 i, 0), and its "S_B42K<i>_Sel".
    void BuildButtons() {
        std::vector<SShape> models, triggers;
        for (int i = 1; i <= 4; ++i) {
            models.push_back({L"S_B42K" + std::to_wstring(i) + L"_Normal", 60.0f * i, 0});
            triggers.push_back({L"TM_B42K" + std::to_wstring(i), 60.0f * i, 0});
        }
        for (int i = 1; i <= 4; ++i) models.push_back({L"S_B42K" + std::to_wstring(i) + L"_Sel", 60.0f * i, 0});
        Build(L"Back_42_reg_1", models, triggers);
        Event(L"a_back_start");
        for (int i = 1; i <= 4; ++i) Probe((L"S_B42K" + std::to_wstring(i) + L"_Sel").c_str());
        Event(L"a_back_start"); // the selection objects are now the probes
    }
    void PencilDone() { g_logicSave.SetListItemState(L"push", L"B42Karandash", 3); }
    void Press(int button) { Event((L"del_mouse_B42K" + std::to_wstring(button)).c_str()); }
    std::vector<std::wstring> Results() {
        std::vector<std::wstring> out;
        for (const auto& e : region->events)
            if (e.find(L"combination") != std::wstring::npos) out.push_back(e);
        return out;
    }
    std::vector<std::pair<std::wstring, float>> DrawSelections() {
        draws.clear();
        for (int i = 1; i <= 4; ++i)
            region->RenderObjectCustom(region->entries[static_cast<size_t>(
                region->GetObjectIndex((L"S_B42K" + std::to_wstring(i) + L"_Sel").c_str()))]);
        return draws;
    }
};

TEST_F(ButtonsRegionTest, EveryFourthPressIsJudgedAndTheRightOrderNeedsThePencil) {
    const std::wstring right = L"a_right_combination_buttons", wrong = L"a_wrong_combination_buttons";
    struct SCase {
        const char* what;
        bool pencil;
        std::vector<int> presses;
        std::vector<std::wstring> results;
    } cases[] = {
        {"right order", true, {1, 2, 3, 4}, {right}},
        {"two swapped", true, {2, 1, 3, 4}, {wrong}},
        {"three presses decide nothing", true, {1, 2, 3}, {}},
        {"judged afresh after a wrong one", true, {4, 3, 2, 1, 1, 2, 3, 4}, {wrong, right}},
        {"right order before the pencil", false, {1, 2, 3, 4}, {wrong}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        g_logicSave = SLogicSaveInfo();
        BuildButtons();
        if (c.pencil) PencilDone();
        region->events.clear();
        for (size_t i = 0; i < c.presses.size(); ++i) {
            Press(c.presses[i]);
            // Only the fourth press of a round says anything.
            EXPECT_EQ(Results().size(), (i + 1) / 4) << "press " << i + 1;
        }
        EXPECT_EQ(Results(), c.results);
    }
    // An opening in the middle of a sequence starts it again.
    BuildButtons();
    PencilDone();
    region->events.clear();
    Press(3);
    Press(1);
    Event(L"a_back_start");
    for (int b : {1, 2, 3, 4}) Press(b);
    EXPECT_EQ(Results(), std::vector<std::wstring>{right});
}

TEST_F(ButtonsRegionTest, AButtonGlowsOnlyUnderTheCursorWhileItIsEnabledAtItsAlpha) {
    BuildButtons();
    region->GetObjectByName(L"S_B42K2_Normal")->SetAlpha(0.6f);
    Step(0.0f, 200.0f);
    EXPECT_TRUE(DrawSelections().empty());
    Step(120.0f, 0.0f); // over button 2
    EXPECT_EQ(DrawSelections(), (std::vector<std::pair<std::wstring, float>>{{L"S_B42K2_Sel", 0.6f}}));
    region->SetObjectEnabled(L"S_B42K2_Normal", 0);
    EXPECT_TRUE(DrawSelections().empty());
    region->SetObjectEnabled(L"S_B42K2_Normal", 1);
    region->UpdateRegion(0.1f, nullptr); // no cursor: nothing under it
    EXPECT_TRUE(DrawSelections().empty());
}

// ---- fingers

class FingersRegionTest : public CPuzzleRegionTest<CRegion_46_6> {
protected:
    static std::wstring Name(const wchar_t* kind, int f, int p) {
        wchar_t name[30];
        std::swprintf(name, 30, L"S_%ls%d_%.2d", kind, f, p);
        return name;
    }
    // Trigger of finger f at position p at (60 f, 40 p); finger 1's positions 2 and 3 share one place, so a
    // click there must still move it only once.
    static Vec3f TriggerAt(int f, int p) {
        if (f == 1 && p == 3) p = 2;
        return {60.0f * static_cast<float>(f), 0.0f, 40.0f * static_cast<float>(p)};
    }
    void BuildFingers() {
        std::vector<SShape> models, triggers;
        for (int f = 1; f <= 5; ++f)
            for (int p = 1; p <= 3; ++p) {
                const Vec3f at = TriggerAt(f, p);
                models.push_back({Name(L"marker", f, p), at.x, at.z});
                triggers.push_back({Name(L"marker", f, p) + L"_T", at.x, at.z});
            }
        for (int f = 1; f <= 5; ++f)
            for (int p = 1; p <= 3; ++p) models.push_back({Name(L"palec", f, p), 60.0f * f, -100.0f});
        Build(L"Back_46_reg_6", models, triggers);
        // The data shows every finger and marker at position 2.
        for (int f = 1; f <= 5; ++f)
            for (int p = 1; p <= 3; ++p) {
                region->SetObjectEnabled(Name(L"palec", f, p).c_str(), p == 2);
                region->SetObjectEnabled(Name(L"marker", f, p).c_str(), p == 2);
            }
        Event(L"a_back_start");
        region->events.clear();
    }
    void Click(int f) {
        const Vec3f at = TriggerAt(f, region->fingers[f - 1].position);
        Step(at.x, at.z, true);
        Step(-400.0f, -300.0f);
    }
    std::vector<int> Positions() const {
        std::vector<int> out;
        for (const auto& finger : region->fingers) out.push_back(finger.position);
        return out;
    }
    // The position whose finger and marker are shown, 0 when not exactly one pair is.
    int Shown(int f) {
        int shown = 0;
        for (int p = 1; p <= 3; ++p)
            if (region->IsObjectEnabled(Name(L"palec", f, p).c_str())) {
                if (shown || !region->IsObjectEnabled(Name(L"marker", f, p).c_str())) return 0;
                shown = p;
            }
        return shown;
    }
};

TEST_F(FingersRegionTest, OneClickOnFingers1245AndThreeOnFinger3WinInAnyOrder) {
    const std::vector<std::vector<int>> orders = {{1, 2, 3, 3, 3, 4, 5}, {3, 5, 3, 4, 2, 3, 1}, {5, 4, 3, 3, 2, 1, 3}};
    for (const auto& order : orders) {
        SCOPED_TRACE(::testing::PrintToString(order));
        BuildFingers();
        for (size_t i = 0; i < order.size(); ++i) {
            Click(order[i]);
            EXPECT_EQ(region->Count(L"a_finger_win"), i + 1 == order.size() ? 1 : 0) << "click " << i + 1;
        }
        EXPECT_EQ(Positions(), (std::vector<int>{3, 3, 1, 3, 3}));
        for (int f = 1; f <= 5; ++f) EXPECT_EQ(Shown(f), region->fingers[f - 1].position);
        EXPECT_TRUE(Sounding(L"Pereklyuchaem_palec"));
        // Won: nothing reacts any more, until the next episode start.
        Click(1);
        EXPECT_EQ(Positions(), (std::vector<int>{3, 3, 1, 3, 3}));
        EXPECT_EQ(region->Count(L"a_finger_win"), 1);
        region->Init(&episode, &level);
        EXPECT_EQ(region->won, 0);
    }
}

TEST_F(FingersRegionTest, AFingerWalksOneStepPerClickOnlyOnItsPresentTrigger) {
    BuildFingers();
    // Finger 3 walks 2, 3, 2, 1, 2, 3; finger 1's shared trigger moves it once per click.
    const int walk[] = {3, 2, 1, 2, 3};
    for (int expected : walk) {
        Click(3);
        EXPECT_EQ(region->fingers[2].position, expected);
        EXPECT_EQ(Shown(3), expected);
    }
    Click(1);
    EXPECT_EQ(region->fingers[0].position, 3);
    Click(1);
    EXPECT_EQ(region->fingers[0].position, 2);
    // Clicks on the triggers of the other two positions do nothing.
    for (int p : {1, 3}) {
        const Vec3f at = TriggerAt(2, p);
        Step(at.x, at.z, true);
    }
    EXPECT_EQ(region->fingers[1].position, 2);
    EXPECT_EQ(Shown(2), 2);
}

TEST_F(FingersRegionTest, ReopeningTakesThePositionsOfTheShownFingers) {
    BuildFingers();
    for (int i = 0; i < 3; ++i) Click(3); // finger 3 at 1
    Click(2);                            // finger 2 at 3
    Event(L"a_back_start");
    EXPECT_EQ(Positions(), (std::vector<int>{2, 3, 1, 2, 2}));
    // From 1 the next click goes to 2 (not below 1), and exactly one pair stays shown.
    Click(3);
    EXPECT_EQ(region->fingers[2].position, 2);
    EXPECT_EQ(Shown(3), 2);
    // Walking up from 2 first, finger 3 is back at 1 after three more clicks; the rest need one each.
    for (int i = 0; i < 3; ++i) Click(3);
    for (int f : {1, 4, 5}) Click(f);
    EXPECT_EQ(Positions(), (std::vector<int>{3, 3, 1, 3, 3}));
    EXPECT_EQ(region->Count(L"a_finger_win"), 1);
    // No finger shown at all counts as position 2.
    BuildFingers();
    for (int p = 1; p <= 3; ++p) region->SetObjectEnabled(Name(L"palec", 4, p).c_str(), 0);
    Event(L"a_back_start");
    EXPECT_EQ(region->fingers[3].position, 2);
}

TEST_F(FingersRegionTest, TheNewMarkerPulsesForOneSecondThenKeepsItsLastAlpha) {
    BuildFingers();
    Click(4);
    kvrgame::CBaseGeometryObject* marker = region->GetObjectByName(Name(L"marker", 4, 3).c_str());
    // The click's second frame (1/60 s) already pulsed once.
    float t = 1.0f / 60.0f, last = 0.0f;
    for (int frame = 0; frame < 8; ++frame) {
        region->UpdateRegion(0.125f, nullptr);
        t += 0.125f;
        last = 0.5f + 0.5f * std::sin(15.0f * t);
        EXPECT_NEAR(marker->GetAlpha(), last, 1e-5f) << frame;
    }
    region->UpdateRegion(0.125f, nullptr);
    EXPECT_NEAR(marker->GetAlpha(), last, 1e-5f);
}

} // namespace
} // namespace puzzletest

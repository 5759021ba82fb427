// The tutorial bubbles: where each is shown, which events its gate lets through, what ends it and what
// follows; tutorial hints off; the red bubble's click; items put back while a bubble waits for them.
#include <functional>
#include <memory>

#include "Interface/HintMenu.h"
#include "Levels/Hog_01.h"
#include "Levels/Level_1.h"
#include "Levels/Level_2.h"
#include "Levels/Level_6_1.h"
#include "unit/Interface/HintMapEnv.h"
#include "unit/Levels/PanelDouble.h"
#include "unit/SceneClasses/SceneClassEnv.h"

using namespace scenetest;

namespace {

// Feeds string events to scene classes and checks the bubble state they leave behind. The fixture
// builds one hint menu from in-memory files and lends it to each level; an event such as
// a_HintDver makes the level set hintObjectName, enter hint mode and queue an entry in that menu.
// From then on OnActionEvent answers 1 for an event let through and 0 for a refused one. The table
// test takes its rows through show, gate, end and follow-up, and the other tests cover what a row
// cannot express. Panel, profile and core are globals, so they are set and cleared around each
// test.
const char* const kBubbleNames[] = {"HintHogSpisok", "HintRed",     "HintSpichka",    "HintSvecha",
                                    "HintHint",      "HintDver",    "HintPlakat",     "HintPodDver",
                                    "HintFindShpric", "HintHog",    "HintMorph",      "HintRuna",
                                    "HintRunaVKrug", "SomeOtherHint"};

// A panel whose item slots stand at a known point; it records the page flag it was asked with.
class CSlotPanel : public backtest::CPanelDouble {
public:
    kvrgame::Vec3f GetItemPosition(const std::wstring& name, int pageToIt) override {
        asked = name;
        pageFlag = pageToIt;
        // The HintRuna rows expect x 120 and z -300, so a match there shows that the point came
        // from the panel and not from a constant in the level.
        return {120.0f, 0.0f, -300.0f};
    }
    std::wstring asked;
    // Starts at -1 so that a panel that was never asked cannot pass for one asked with 0 or 1.
    int pageFlag = -1;
};

// The box is declared after env and so is destroyed first, while the core it was built with still
// exists. Levels are locals of the tests and are gone before TearDown clears the globals.
class TutorialBubbles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(env.ok);
        // The menu description below names this file and its model Strelka, so both are registered
        // before the menu is loaded.
        ASSERT_TRUE(fxtest::AddModels(L"Data\\Interface\\BubbleTest.kvrm",
                                      {fxtest::QuadModel(L"Strelka", -25, -3, 25, 3)}));
        std::string xml = R"(<HintMenu><MessageBox FileModel="Data\Interface\BubbleTest.kvrm"/>)"
                          R"(<DefaultProperty MaxLenghtText="350" ButtonOk="OK"/>)";
        // SomeOtherHint gets a text like the rest. When a later test finds the queue empty for it,
        // a missing text cannot be the reason.
        for (const char* name : kBubbleNames) xml += std::string("<Text Name=\"") + name + "\" Value=\"text\"/>";
        xml += R"(<Arrow><Object3D NameModel="Strelka"/></Arrow></HintMenu>)";
        fxtest::AddText(L"Data\\Interface\\BubbleMenu.xml", xml);
        box = std::make_unique<CHintMenu>(env.core.get());
        ASSERT_TRUE(box->Load(L"Data\\Interface\\BubbleMenu.xml"));
        g_gameCore = env.core.get();
        g_inputSystem = env.core->GetInput();
        // One test switches tutorial hints off in this global. A default profile here and in
        // TearDown keeps that from reaching the next test.
        g_profile = CPlayerProfile();
        panel = new CSlotPanel();
        // The global becomes the owner. The fixture's pointer is only for reading the recorded
        // values and must not be used after TearDown has reset the global.
        g_gamePanel.reset(panel);
    }
    void TearDown() override {
        g_gamePanel.reset();
        g_profile = CPlayerProfile();
        g_gameCore = nullptr;
        g_inputSystem = nullptr;
    }
    // Builds a scene class inside a spy that logs the events it fires, and lends it the fixture's
    // box as a raw pointer, so the level must not outlive the fixture.
    template <class T> std::unique_ptr<TSpy<T>> Make() {
        auto level = std::make_unique<TSpy<T>>(env.core.get());
        level->hintBox = box.get();
        return level;
    }

    hinttest::CEnv env;
    std::unique_ptr<CHintMenu> box;
    CSlotPanel* panel = nullptr;
};

struct SBubbleRow {
    const char* scene;
    // Sent in order, and the last one must leave this row's bubble up. HintSvecha is reached
    // through another bubble: a_HintSpichka shows HintSpichka, and del_sfind_H1Spichki ends that
    // one and brings HintSvecha.
    std::vector<const wchar_t*> before; // events that lead to the bubble
    const wchar_t* bubble;
    // Only x and z are compared with the queued entry; y is not checked.
    Vec3f point;
    // Compared with the entry's anchorH, anchorV and autoPlace, in that order.
    int h, v, keepOnScreen;
    std::vector<const wchar_t*> allowed; // let through, the bubble stays
    std::vector<const wchar_t*> refused;
    // Null for HintRed, which goes away on a click and not on an event. Its row stops after the
    // refused events.
    const wchar_t* end;
    const wchar_t* nextBubble; // up after the end, or null
    const wchar_t* nextEvent;  // fired after the end, or null
};

// Some events are spelled in capitals on purpose: DEL_SFIND_H1Spichki must end HintSpichka and
// bring HintSvecha just as del_sfind_H1Spichki does in the row above it. Keep a row that brings up
// HintRuna last, because the panel checks after the loop read the last slot asked for.
const SBubbleRow kRows[] = {
    {"Hog_0_1", {L"a_HintHogSpisok"}, L"HintHogSpisok", {-23, 0, 308}, 0, 0, 0,
     {L"mm_THK_Kamen_01", L"mc_hog_Kamen", L"DEL_hog_Kamen_kus", L"mc_complex"},
     {L"del_hog_NameObject_kus", L"mc_sfind_H1Spichki", L"a_whatever"}, L"del_THK_Kamen_01",
     nullptr, nullptr},
    {"Hog_0_1", {L"a_HintRed"}, L"HintRed", {213, 0, -336}, 2, 8, 0, {},
     {L"mm_THK_Kamen_01", L"del_sfind_H1Spichki", L"mc_red"}, nullptr, nullptr, nullptr},
    {"Hog_0_1", {L"a_HintSpichka"}, L"HintSpichka", {243, 0, -185}, 2, 8, 0,
     {L"mm_TSF_H1Spichki", L"mc_sfind_H1Spichki"}, {L"del_spush_H1Spichki", L"mc_hog_Kamen"},
     L"del_sfind_H1Spichki", L"HintSvecha", nullptr},
    {"Hog_0_1", {L"a_rehint_panel_H1Spichki"}, L"HintSpichka", {243, 0, -185}, 2, 8, 0, {}, {L"mc_hog_Kamen"},
     L"DEL_SFIND_H1Spichki", L"HintSvecha", nullptr},
    {"Hog_0_1", {L"a_HintSpichka", L"del_sfind_H1Spichki"}, L"HintSvecha", {-152, 0, 226}, 0, 0, 0,
     {L"mm_TSP_H1Spichki"}, {L"del_sfind_H1Spichki"}, L"del_spush_H1Spichki", nullptr, nullptr},
    {"Hog_0_1", {L"a_HintSpichka", L"del_sfind_H1Spichki"}, L"HintSvecha", {-152, 0, 226}, 0, 0, 0, {}, {},
     L"a_rehint_panel_H1Spichki", L"HintSpichka", nullptr},
    {"Hog_0_1", {L"a_HintHint"}, L"HintHint", {433, 0, -295}, 2, 8, 0, {}, {L"mc_hog_Kamen", L"a_HintRedX"},
     L"a_end_HintHint", nullptr, nullptr},
    {"Back_1", {L"a_HintDver"}, L"HintDver", {-88, 0, 47}, 0, 8, 0, {L"mm_TM_Dver", L"mc_mouse_Dver"},
     {L"mc_find_B01Plakat", L"mc_region_B01R2", L"beg_camera_to_portal_B01Back02"}, L"del_mouse_Dver", nullptr,
     nullptr},
    {"Back_1", {L"a_HintPlakat"}, L"HintPlakat", {-186, 0, 95}, 0, 0, 0, {L"mc_find_B01Plakat"}, {L"mc_mouse_Dver"},
     L"del_find_B01Plakat", nullptr, nullptr},
    {"Back_1", {L"a_HintPodDver"}, L"HintPodDver", {-36, 0, -127}, 0, 8, 0, {L"mm_TR_B01R2"}, {L"mc_region_B01R3"},
     L"mc_region_B01R2", nullptr, nullptr},
    {"Back_1", {L"a_HintFindShpric"}, L"HintFindShpric", {239, 0, -16}, 2, 8, 0, {L"mm_region_B01R3"},
     {L"mc_region_B01R2"}, L"mc_region_B01R3", nullptr, nullptr},
    {"Back_2", {L"a_HintHog"}, L"HintHog", {76, 0, -80}, 2, 8, 0, {L"mm_TH_Kreslo"}, {L"mc_morph_B0-2"},
     L"mc_hog_Kreslo", nullptr, L"a_end_HintHog"},
    {"Back_2", {L"a_HintMorph"}, L"HintMorph", {349, 0, -117}, 2, 8, 0, {L"mm_TMO_B0-2"}, {L"mc_hog_Kreslo"},
     L"mc_morph_B0-2", nullptr, nullptr},
    {"Back_6_1", {L"a_HintRuna"}, L"HintRuna", {120, 0, -300}, 1, 4, 1, {},
     {L"mc_push_B6Runa2", L"del_push_B6Runa2", L"a_back_startX"}, L"a_HintRunaVKrug", L"HintRunaVKrug", nullptr},
    {"Back_6_1", {L"a_rehint_panel_B6Runa2"}, L"HintRuna", {120, 0, -300}, 1, 4, 1, {}, {L"mc_push_B6Runa2"},
     L"a_HintRunaVKrug", L"HintRunaVKrug", nullptr},
    // The rune taken from its slot moves the bubble to its place; taken again (after a drop) it stays there.
    {"Back_6_1", {L"a_HintRuna"}, L"HintRuna", {120, 0, -300}, 1, 4, 1, {L"gpanel_mc_ring"},
     {L"gpanel_in_cursor_H1Lupa", L"mc_push_B6Runa2"}, L"gpanel_in_cursor_B6Runa2", L"HintRunaVKrug", nullptr},
    {"Back_6_1", {L"a_HintRunaVKrug"}, L"HintRunaVKrug", {-35, 0, 115}, 2, 0, 0,
     {L"mm_TFP_B6Runa2", L"gpanel_mc_ring", L"gpanel_in_cursor_B6Runa2"},
     {L"mc_find_Other", L"gpanel_in_cursor_H1Lupa"}, L"del_push_B6Runa2", nullptr, nullptr},
    {"Back_6_1", {L"a_HintRunaVKrug"}, L"HintRunaVKrug", {-35, 0, 115}, 2, 0, 0, {}, {}, L"a_rehint_panel_B6Runa2",
     L"HintRuna", nullptr},
};

TEST_F(TutorialBubbles, EachBubbleShowsGatesAndEndsAsItsRowSays) {
    for (const SBubbleRow& row : kRows) {
        SCOPED_TRACE(testing::Message() << row.scene << " " << kvrcore::WideToUtf8(row.bubble) << " ends on "
                                        << (row.end ? kvrcore::WideToUtf8(row.end) : "-"));
        std::unique_ptr<CBaseLevel> level;
        const std::string scene = row.scene;
        if (scene == "Hog_0_1") level = Make<CHog_01>();
        if (scene == "Back_1") level = Make<CLevel_1>();
        if (scene == "Back_2") level = Make<CLevel_2>();
        if (scene == "Back_6_1") level = Make<CLevel_6_1>();
        // A scene name that matches none of the four branches stops the test here instead of
        // failing on a null pointer below.
        ASSERT_NE(level, nullptr);
        // The base class knows nothing of the spy, so the log is reached by a run-time cast across
        // to the other base of the same object.
        auto* log = dynamic_cast<SFiredLog*>(level.get());
        for (const wchar_t* e : row.before) level->OnActionEvent(e, 0);
        ASSERT_EQ(level->hintObjectName, row.bubble);
        ASSERT_TRUE(level->IsHintMode());
        ASSERT_FALSE(box->GetQueue().empty());
        // The box is shared by all rows and may still hold entries of earlier ones, so the newest
        // is taken. The reference points into the queue, so it is read in full before another
        // event can change the queue.
        const SHintQueueEntry& shown = box->GetQueue().back();
        EXPECT_EQ(shown.name, row.bubble);
        EXPECT_EQ(shown.point.x, row.point.x);
        EXPECT_EQ(shown.point.z, row.point.z);
        EXPECT_EQ(shown.withArrow, 1);
        EXPECT_EQ(shown.autoPlace, row.keepOnScreen);
        EXPECT_EQ(shown.anchorH, row.h);
        EXPECT_EQ(shown.anchorV, row.v);
        EXPECT_FLOAT_EQ(shown.fadeSpeed, 2.0f);
        EXPECT_FLOAT_EQ(shown.distance, 0.0f);
        // The name is checked again after each event, because a bubble that ended early would open
        // the gate and make the remaining answers meaningless.
        for (const wchar_t* e : row.allowed) {
            EXPECT_EQ(level->OnActionEvent(e, 0), 1) << kvrcore::WideToUtf8(e);
            EXPECT_EQ(level->hintObjectName, row.bubble) << kvrcore::WideToUtf8(e);
        }
        for (const wchar_t* e : row.refused) {
            EXPECT_EQ(level->OnActionEvent(e, 0), 0) << kvrcore::WideToUtf8(e);
            EXPECT_EQ(level->hintObjectName, row.bubble) << kvrcore::WideToUtf8(e);
        }
        if (!row.end) continue;
        // Drops what was fired while the bubble was shown and gated, so that the count below
        // covers the ending alone.
        log->fired.clear();
        // The event that shows the rune's second bubble is itself refused by that bubble's gate.
        EXPECT_EQ(level->OnActionEvent(row.end, 0), std::wstring(row.end) == L"a_HintRunaVKrug" ? 0 : 1);
        // Where another bubble follows, hint mode must still be on and the new entry must be the
        // newest. Otherwise the name is empty and the gate is open.
        if (row.nextBubble) {
            EXPECT_EQ(level->hintObjectName, row.nextBubble);
            EXPECT_TRUE(level->IsHintMode());
            EXPECT_EQ(box->GetQueue().back().name, row.nextBubble);
        } else {
            EXPECT_TRUE(level->hintObjectName.empty());
            EXPECT_FALSE(level->IsHintMode());
            EXPECT_EQ(level->OnActionEvent(L"mc_anything_else", 0), 1) << "nothing is gated after the end";
        }
        // The count also takes in the mc_anything_else probe above, which must fire nothing
        // itself. The HintHog row expects exactly one event, a_end_HintHog; the others expect
        // none.
        EXPECT_EQ(log->fired.size(), row.nextEvent ? 1u : 0u);
        if (row.nextEvent) {
            EXPECT_EQ(log->Count(row.nextEvent), 1);
        }
    }
    // The panel remembers only its last question. The final row ends with HintRuna up again, so
    // the name left here is the rune's.
    EXPECT_EQ(panel->asked, L"B6Runa2");
    EXPECT_EQ(panel->pageFlag, 1) << "the slot is paged to, so that the arrow points at a visible slot";
}

TEST_F(TutorialBubbles, WithTutorialHintsOffNothingIsShownOrGated) {
    g_profile.tutorialHintsOn = 0;
    auto level = Make<CLevel_1>();
    // A direct request answers 0, while the event a_HintDver below still passes with 1: the bubble
    // is dropped but the event is not swallowed.
    EXPECT_EQ(level->OnHint(L"HintDver"), 0);
    EXPECT_EQ(level->OnActionEvent(L"a_HintDver", 0), 1);
    EXPECT_TRUE(level->hintObjectName.empty());
    EXPECT_TRUE(level->modeQueue.empty());
    EXPECT_TRUE(box->GetQueue().empty());
    // The HintDver row lists this same event as refused, so the 1 shows that no gate was set up.
    EXPECT_EQ(level->OnActionEvent(L"mc_find_B01Plakat", 0), 1);
}

TEST_F(TutorialBubbles, ANameThatIsNoBubbleStillReachesTheScene) {
    auto level = Make<CHog_01>();
    EXPECT_EQ(level->OnHint(L"SomeOtherHint"), 1);
    EXPECT_EQ(level->hintObjectName, L"SomeOtherHint");
    // Hint mode is entered although nothing is shown, so the mode alone does not tell whether a
    // bubble is up or a gate is active.
    EXPECT_TRUE(level->IsHintMode());
    EXPECT_TRUE(box->GetQueue().empty()) << "the class shows only its own bubbles";
    // A gate belongs to the class's bubbles only.
    EXPECT_EQ(level->OnActionEvent(L"mc_find_Anything", 0), 1);
}

TEST_F(TutorialBubbles, WithoutAHintBoxTheGateStillHoldsUntilTheEnd) {
    auto level = Make<CLevel_1>();
    // Without a box nothing can be queued. The gate must therefore rest on the level's own state,
    // or the scene would run on while the tutorial step is still open.
    level->hintBox = nullptr;
    level->OnActionEvent(L"a_HintDver", 0);
    EXPECT_EQ(level->hintObjectName, L"HintDver");
    EXPECT_EQ(level->OnActionEvent(L"mc_find_B01Plakat", 0), 0);
    EXPECT_EQ(level->OnActionEvent(L"del_mouse_Dver", 0), 1);
    EXPECT_FALSE(level->IsHintMode());
}

TEST_F(TutorialBubbles, ABubbleWaitingBehindAnotherModeDoesNotGateYet) {
    auto level = Make<CLevel_1>();
    // Another mode stands at the front, so the bubble's own mode has to wait behind it. The name
    // is set at once, yet the event that HintDver would refuse still passes.
    level->modeQueue.push_back(3);
    level->OnActionEvent(L"a_HintDver", 0);
    EXPECT_EQ(level->hintObjectName, L"HintDver");
    EXPECT_EQ(level->OnActionEvent(L"mc_find_B01Plakat", 0), 1);
}

TEST_F(TutorialBubbles, RedBubbleEndsOnALeftClickAfterOneSecond) {
    auto level = Make<CHog_01>();
    level->OnActionEvent(L"a_HintRed", 0);
    // Input is prepared before the update, since UpdateLevel has to find the click in the same
    // frame.
    auto frame = [&](float dt, bool click) {
        if (click)
            env.ClickAt(512, 384);
        else
            env.Idle();
        level->UpdateLevel(dt, nullptr);
    };
    frame(0.5f, true);
    frame(0.5f, true); // exactly 1 s is not more than 1 s
    EXPECT_EQ(level->hintObjectName, L"HintRed");
    // The bubble's time is now 1.2 s. The two earlier clicks came at 0.5 and 1.0 s and were not
    // remembered, or the bubble would end here without a new one.
    frame(0.2f, false);
    EXPECT_EQ(level->hintObjectName, L"HintRed") << "no click, no end";
    EXPECT_EQ(level->Count(L"a_end_HintRed"), 0);
    // At 1.21 s the wait is over, so this click ends the bubble and fires a_end_HintRed once.
    frame(0.01f, true);
    EXPECT_TRUE(level->hintObjectName.empty());
    EXPECT_EQ(level->Count(L"a_end_HintRed"), 1);
    // A new red bubble waits its second again.
    level->OnActionEvent(L"a_HintRed", 0);
    // Had the old 1.21 s been kept, this click at 0.3 s would end the new bubble at once.
    frame(0.3f, true);
    EXPECT_EQ(level->hintObjectName, L"HintRed");
}

TEST_F(TutorialBubbles, AnItemPutBackWhileItsBubbleWaitsRemovesIt) {
    // The item fires its removal event only while the bubble that waits for it is up. In the first
    // case HintSvecha waits for H1Spichki; in the third it has already ended, and in the last
    // HintRuna is up instead of HintRunaVKrug. The lower-case h1spichki fires nothing, so the item
    // name is compared exactly, unlike the event names in the table.
    struct SCase {
        const char* scene;
        const wchar_t* item;
        std::vector<const wchar_t*> before;
        const wchar_t* fired; // null: nothing
    } cases[] = {
        {"Hog_0_1", L"H1Spichki", {L"a_HintSpichka", L"del_sfind_H1Spichki"}, L"a_del_H1Spichki"},
        {"Hog_0_1", L"h1spichki", {L"a_HintSpichka", L"del_sfind_H1Spichki"}, nullptr},
        {"Hog_0_1", L"H1Spichki", {L"a_HintSpichka", L"del_sfind_H1Spichki", L"del_spush_H1Spichki"}, nullptr},
        {"Back_6_1", L"B6Runa2", {L"a_HintRunaVKrug"}, L"a_del_Runa"},
        {"Back_6_1", L"B6Runa2", {L"a_HintRuna"}, nullptr},
    };
    for (const SCase& c : cases) {
        std::unique_ptr<CBaseLevel> level;
        if (std::string(c.scene) == "Hog_0_1")
            level = Make<CHog_01>();
        else
            level = Make<CLevel_6_1>();
        auto* log = dynamic_cast<SFiredLog*>(level.get());
        for (const wchar_t* e : c.before) level->OnActionEvent(e, 0);
        log->fired.clear();
        level->OnNamedEvent(c.item);
        EXPECT_EQ(log->fired.size(), c.fired ? 1u : 0u) << c.scene << " " << kvrcore::WideToUtf8(c.item);
        if (c.fired) {
            EXPECT_EQ(log->Count(c.fired), 1) << c.scene;
        }
    }
}

TEST_F(TutorialBubbles, HiddenStoneGlowsWhileTheListBubbleIsUp) {
    auto level = Make<CHog_01>();
    level->OnActionEvent(L"a_HintHogSpisok", 0);
    // The envelope grows by the frame time and is held at 1: 0.25, then 0.5, then 1.5 cut to 1,
    // then 1 again.
    const struct {
        float dt;
        float envelope;
    } steps[] = {{0.25f, 0.25f}, {0.25f, 0.5f}, {1.0f, 1.0f}, {0.5f, 1.0f}};
    // The phase runs at 6 per second and is not held back by the envelope: 1.5, 3, 9 and 12 after
    // the four steps. The strength swings between 0 and 0.4 times the envelope.
    float phase = 0.0f;
    for (const auto& s : steps) {
        level->UpdateLevel(s.dt, nullptr);
        phase += 6.0f * s.dt;
        EXPECT_FLOAT_EQ(level->glowEnvelope, s.envelope);
        EXPECT_NEAR(level->glowStrength, (0.2f * std::sin(phase) + 0.2f) * s.envelope, 1e-5f);
    }
    // Finding the stone ends the bubble, and the envelope then falls at the same rate: 1 less 0.4
    // leaves 0.6.
    level->OnActionEvent(L"del_THK_Kamen_01", 0);
    level->UpdateLevel(0.4f, nullptr);
    EXPECT_FLOAT_EQ(level->glowEnvelope, 0.6f);
    // Five seconds would carry it to -4.4; it must stop at 0, or the strength would turn negative.
    level->UpdateLevel(5.0f, nullptr);
    EXPECT_FLOAT_EQ(level->glowEnvelope, 0.0f);
}

} // namespace

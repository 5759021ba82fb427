// What every scene class keeps: phase 1 answers 1 and changes nothing, names it does not know answer 1,
// and an event that a list entry of the scene answers never reaches the class.
#include <functional>
#include <memory>

#include "Levels/Hog_01.h"
#include "Levels/Hog_0_2.h"
#include "Levels/Level_1.h"
#include "Levels/Level_12_1.h"
#include "Levels/Level_15.h"
#include "Levels/Level_2.h"
#include "Levels/Level_22.h"
#include "Levels/Level_27.h"
#include "Levels/Level_34.h"
#include "Levels/Level_4.h"
#include "Levels/Level_44.h"
#include "Levels/Level_6_1.h"
#include "Logic/Factories.h"
#include "unit/Levels/BackListUtil.h"
#include "unit/SceneClasses/SceneClassEnv.h"

using namespace scenetest;

namespace {

using SceneContract = CSceneClassTest;

// The members of a class as numbers, for comparing before and after.
using Probe = std::function<std::vector<double>(CBaseLevel&)>;

// The reference form of dynamic_cast throws std::bad_cast when the factory made some other class,
// so a row whose file and probe disagree fails its test instead of reading members that are not
// there.
template <class T> T& As(CBaseLevel& level) {
    return dynamic_cast<T&>(level);
}

// One scene class under test. The probe runs twice on the same level and the two vectors are
// compared exactly, so a member the probe leaves out can change unnoticed: extend the probe when a
// class gains state that events alter. An empty vector leaves only the checks on the mode queue
// and, in the phase-1 test, the hint name.
struct SContractRow {
    const wchar_t* file;
    std::vector<const wchar_t*> events; // the events the class acts on
    Probe probe;
};

// The two flags become 1.0 or 0.0 so that the flicker's whole visible state fits into one vector
// of numbers, for example {0, 1, 0} for invisible, flickering and off.
std::vector<double> Flicker(const CTwoLevelFlicker& f) {
    return {f.GetAlpha(), f.IsFlickering() ? 1.0 : 0.0, f.IsOn() ? 1.0 : 0.0};
}

const std::vector<const wchar_t*> kHogEvents = {L"a_back_start",    L"a_HintHogSpisok", L"a_HintRed",
                                                L"a_HintSpichka",   L"a_HintHint",      L"a_rehint_panel_H1Spichki",
                                                L"a_end_HintHint"};

// Each probe casts to the class the factory makes for the file in the same row, so the two must be
// changed together. Rows with an empty event list skip the phase-1 event loop; their answers are
// checked by the unknown-event test only.
std::vector<SContractRow> Rows() {
    return {
        {L"Hog_0_1.xml", kHogEvents,
         [](CBaseLevel& l) {
             auto& c = As<CHog_01>(l);
             return std::vector<double>{c.glowStrength, c.glowEnvelope, c.glowPhase, c.redTimer};
         }},
        {L"Hog_0_2.xml", {L"a_back_start"}, [](CBaseLevel& l) { return Flicker(As<CHog_0_2>(l).eyelid); }},
        {L"Back_1.xml",
         {L"a_back_start", L"a_HintDver", L"a_HintPlakat", L"a_HintPodDver", L"a_HintFindShpric",
          L"beg_camera_to_portal_B01Back02"},
         [](CBaseLevel& l) { return std::vector<double>{As<CLevel_1>(l).startTimer}; }},
        {L"Back_2.xml", {L"a_back_start", L"a_HintHog", L"a_HintMorph"},
         [](CBaseLevel& l) { return Flicker(As<CLevel_2>(l).light); }},
        {L"Back_4.xml", {L"a_back_start"},
         [](CBaseLevel& l) {
             auto& c = As<CLevel_4>(l);
             return std::vector<double>{c.glintTimer, c.glintInterval, c.flyTimer, c.flyInterval};
         }},
        {L"Back_6_1.xml", {L"a_HintRuna", L"a_HintRunaVKrug", L"a_rehint_panel_B6Runa2"},
         [](CBaseLevel&) { return std::vector<double>{}; }},
        {L"Back_12_1.xml", {L"a_back_start", L"a_is_show_shadow"},
         [](CBaseLevel& l) { return std::vector<double>{static_cast<double>(As<CLevel_12_1>(l).shadowFlag)}; }},
        {L"Back_15.xml", {}, [](CBaseLevel&) { return std::vector<double>{}; }},
        {L"Back_22.xml", {}, [](CBaseLevel&) { return std::vector<double>{}; }},
        {L"Back_27.xml",
         {L"a_back_start", L"a_back_beg", L"a_start_ghost_effect", L"a_stop_ghost_effect", L"a_ghost_effect_false"},
         [](CBaseLevel& l) {
             auto& c = As<CLevel_27>(l);
             // A braced list of doubles refuses an integer variable without a cast, because that
             // counts as narrowing; the push_back in the loop below has no such limit.
             std::vector<double> v{static_cast<double>(c.ghostOn), static_cast<double>(c.paused), c.launchTimer};
             for (const SGhostFace& f : c.faces) v.push_back(f.active);
             return v;
         }},
        {L"Back_34.xml", {L"a_back_start"}, [](CBaseLevel& l) { return std::vector<double>{As<CLevel_34>(l).time}; }},
        {L"Back_44.xml", {L"a_back_start"},
         [](CBaseLevel& l) {
             auto& c = As<CLevel_44>(l);
             return std::vector<double>{c.timer, c.interval};
         }},
    };
}

// Phase 0 calls bring the level into a state that differs from a new one, the probe records it,
// and then each known event is sent with phase 1. Nothing but those phase-1 calls may stand
// between the two probes, since an update would move the timers by itself.
TEST_F(SceneContract, PhaseOneAnswersOneAndChangesNothing) {
    for (const SContractRow& row : Rows()) {
        std::unique_ptr<CBaseLevel> level(CreateLevelByXml(row.file));
        ASSERT_NE(level, nullptr);
        // Members away from their start values first, so that a reset shows.
        level->OnActionEvent(L"a_back_start", 0);
        // Sent to every row, though it matters only to the scene that lists it; to the others it
        // is one more unknown name.
        level->OnActionEvent(L"a_start_ghost_effect", 0);
        // The step is not zero, so running timers leave 0 and a phase-1 call that restarted them
        // would show in the second probe.
        level->UpdateLevel(0.37f, nullptr);
        const std::vector<double> before = row.probe(*level);
        // A copy, because the queue is compared with what the phase-0 calls left there and need
        // not be empty here.
        const std::vector<int32_t> modes = level->modeQueue;
        for (const wchar_t* event : row.events) {
            EXPECT_EQ(level->OnActionEvent(event, 1), 1) << row.file << " " << event;
            // Other letter cases too: a phase-1 pass must not act on them either.
            std::wstring upper = event;
            // Turns "a_back_start" into "A_BACK_START", a spelling the classes also act on in
            // phase 0, so ignoring it here has to come from the phase and not from the case.
            for (wchar_t& ch : upper) ch = static_cast<wchar_t>(std::towupper(ch));
            EXPECT_EQ(level->OnActionEvent(upper.c_str(), 1), 1) << row.file << " " << upper;
        }
        EXPECT_EQ(row.probe(*level), before) << row.file;
        EXPECT_EQ(level->modeQueue, modes) << row.file;
        // Checked against empty and not against an earlier value, so the phase-0 calls above must
        // not set a hint name either.
        EXPECT_TRUE(level->hintObjectName.empty()) << row.file;
    }
}

TEST_F(SceneContract, UnknownEventsAnswerOneAndChangeNothing) {
    for (const SContractRow& row : Rows()) {
        std::unique_ptr<CBaseLevel> level(CreateLevelByXml(row.file));
        ASSERT_NE(level, nullptr);
        level->OnActionEvent(L"a_back_start", 0);
        level->UpdateLevel(0.25f, nullptr);
        const std::vector<double> before = row.probe(*level);
        // "a_back_start_" differs from a real event by one trailing character and would be taken
        // for it by a comparison of the beginning only. That would restart the timers the update
        // has just moved.
        for (const wchar_t* event : {L"a_no_such_event", L"mc_find_Nothing", L"del_mouse_Nothing", L"", L"a_back_start_"})
            EXPECT_EQ(level->OnActionEvent(event, 0), 1) << row.file << " " << event;
        // A null name has to be answered like an unknown one, so it must be caught before any text
        // comparison.
        EXPECT_EQ(level->OnActionEvent(nullptr, 0), 1) << row.file;
        EXPECT_EQ(row.probe(*level), before) << row.file;
        // Stricter than the phase-1 test: the real start and the update before the unknown names
        // must leave the queue empty as well.
        EXPECT_TRUE(level->modeQueue.empty()) << row.file;
    }
}

// A list for "a_back_start" whose entry applies answers the event; one whose entries do not apply (or that
// has only plain actions) leaves it to the class.
TEST_F(SceneContract, AnApplyingListEntryKeepsTheClassHookFromRunning) {
    using CListed = backtest::TMemoryLists<CLevel_44>;
    // With plainOnly set, entryApplies has no effect, because the list then gets no entry at all.
    struct SCase {
        const char* what;
        bool entryApplies;
        bool plainOnly;
        bool hookRuns;
    } cases[] = {
        {"entry applies", true, false, false},
        {"entry does not apply", false, false, true},
        {"plain actions only", false, true, true},
    };
    for (const SCase& c : cases) {
        CListed level(env.core.get());
        // Neither value can be left by the start hook, which sets the timer to 0 and draws an
        // interval of at least 1. If both are still here after the event, the class did not run.
        level.timer = 0.75f;
        level.interval = -1.0f;
        SNamedActionList& list = level.List(L"a_back_start");
        if (!c.plainOnly) {
            SActionListEntry entry;
            // An entry without conditions applies, which is the first case; the second case adds
            // one condition that fails.
            if (!c.entryApplies) {
                // The list's use counter is never -7.
                SConditionInfo never;
                never.condition = 12;
                never.kind = 0;
                never.par_i1 = -7;
                entry.conditions.push_back(never);
            }
            // Equal to the answer expected in all three cases, so the return value cannot tell who
            // answered and the timer check below has to.
            entry.Ret = 1;
            list.ifBlocks.push_back(entry);
        }
        EXPECT_EQ(level.FireEvent(L"a_back_start", 0, nullptr, -1), 1) << c.what;
        // Both members must have changed for the hook to count as run. In the first case the timer
        // stays 0.75, the expression is false and matches hookRuns; in the other two it is 0 with
        // a freshly drawn interval.
        EXPECT_EQ(level.timer == 0.0f && level.interval >= 1.0f, c.hookRuns) << c.what;
    }
}

} // namespace

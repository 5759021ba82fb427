// The episode's events, conditions, action interpreter, deferred actions, tasks and hidden-object lines.
#include <memory>

#include "Logic/Logic.h"
#include "ShellInterfaces.h"
#include "Game.h"
#include "unit/Episode/EpisodeEnv.h"
#include "unit/Logic/LogicTestUtil.h"

using namespace episodetest;
using namespace episodetest::code;

namespace {

// The episode in these tests is initialised but not started, so no level is current unless a test
// sets one by hand.
class EpisodeEvents : public CEpisodeTest {
protected:
    // The journal is cleared after Init, so tests can compare the whole of it with exact lists. If
    // the assertion fails, the framework skips the test body, which would otherwise work on a
    // broken episode.
    void SetUp() override {
        CEpisodeTest::SetUp();
        ASSERT_TRUE(InitRecorded());
        Journal().Clear();
        a.events.clear();
    }
    // Builds one if-block: its actions belong to it and run when its conditions hold, and ret is
    // the answer it then gives. The block still has to be added to a list.
    SActionListEntry Block(std::vector<SConditionInfo> conditions, std::vector<SActionInfo> actions,
                           int ret = 1) {
        SActionListEntry e;
        e.conditions = std::move(conditions);
        e.actions = std::move(actions);
        e.Ret = ret;
        return e;
    }
};

// The story logic, for the item tables; the story lists are emptied first, so that it deletes none of ours.
class EpisodeTasks : public EpisodeEvents {
protected:
    void SetUp() override {
        EpisodeEvents::SetUp();
        // The plain pointer is taken before ownership moves to the global, so the tests can fill
        // the item tables directly.
        auto logic = std::make_unique<CLogic>();
        this->logic = logic.get();
        g_logic = std::move(logic);
    }
    void TearDown() override {
        // The level list is emptied before the logic goes, since the logic deletes the levels it
        // finds there and these are fixture members. The episode is released even earlier, while
        // the logic it uses still exists. The base TearDown then repeats some of this harmlessly
        // on empty lists.
        episode.reset();
        g_levelList.clear();
        g_logic.reset();
        EpisodeEvents::TearDown();
    }
    CLogic* logic = nullptr;
};

} // namespace

// No list named "e" exists, so the answer comes from the levels alone: 1 passes the event on, 0
// consumes it and ends the round.
TEST_F(EpisodeEvents, AnEventWithoutAListGoesToEveryBackUntilOneConsumesIt) {
    EXPECT_EQ(episode->FireEvent(L"e", 0, nullptr, -1), 1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Back_A.xml.FireEvent(e)", "Back_B.xml.FireEvent(e)"}));
    Journal().Clear();
    a.eventAnswer = 0;
    EXPECT_EQ(episode->FireEvent(L"e", 0, nullptr, -1), 0);
    EXPECT_EQ(Calls(), std::vector<std::string>{"Back_A.xml.FireEvent(e)"});

    // A probe query answers after the first back.
    a.eventAnswer = 1;
    Journal().Clear();
    // Phase 1 with a probe asks whether the event would run this action. Back_A answers 1, which
    // would normally pass the event on, yet Back_B is not asked.
    SActionInfo probe = Act(kRun, kSound, L"x");
    EXPECT_EQ(episode->FireEvent(L"e", 1, &probe, -1), 1);
    EXPECT_EQ(Calls(), std::vector<std::string>{"Back_A.xml.FireEvent(e)"});
}

// Counts down from three. The first call sees 3 and runs the block for 3, the second sees 2 and
// runs the block for 2. The third sees 1, where no block holds, so the plain action runs and the
// levels are asked too.
TEST_F(EpisodeEvents, ACountingListSkipsTheBacksAndItsPlainActionsUntilItsLastUse) {
    SNamedActionList& list = List(L"count", {Act(kRun, kSound, L"plain")}, 3);
    list.ifBlocks.push_back(Block({Cond(cRefQual, kObj, L"", L"", 3)}, {Act(kRun, kSound, L"three")}));
    list.ifBlocks.push_back(Block({Cond(cRefQual, kObj, L"", L"", 2)}, {Act(kRun, kSound, L"two")}));
    // "Key" was never opened in this test, so this block stays silent in all three rounds. It
    // shows that a block which doesn't hold neither runs nor stops the plain actions of the last
    // use.
    list.ifBlocks.push_back(Block({Cond(cOpen, kSimple, L"find", L"Key")}, {Act(kRun, kSound, L"open")}));
    const char* const expected[] = {"sound.1(three,100,0)", "sound.1(two,100,0)", "sound.1(plain,100,0)"};
    for (int i = 0; i < 3; ++i) {
        Journal().Clear();
        EXPECT_EQ(episode->FireEvent(L"count", 0, nullptr, -1), 1);
        EXPECT_EQ(Calls("sound."), std::vector<std::string>{expected[i]});
        // The levels hear of the event only in the last round, at index 2.
        EXPECT_EQ(Journal().Has("Back_A.xml.FireEvent(count)"), i == 2);
    }
    // The count stops at 1 instead of reaching 0, so the list stays at its last use.
    EXPECT_EQ(g_logicSave.actionTable.lists[L"count"].Ref, 1);
}

// In phase 0 a block that holds gives its own ret and hides the one of the list: block 1 with list
// 0 answers 1, block 0 with list 1 answers 0. Without such a block the ret of the list counts. In
// the phase 1 rows both rets are 1, and the answer follows whether the probe matches an action
// that would run.
TEST_F(EpisodeEvents, BlocksAndTheListsRetDecideTheAnswer) {
    struct SCase {
        int blockRet; // -1: no block holds
        int listRet;
        int phase;
        bool probeMatches; // only in phase 1
        int answer;
    };
    const SCase cases[] = {
        {1, 0, 0, false, 1}, {0, 1, 0, false, 0}, {-1, 1, 0, false, 1}, {-1, 0, 0, false, 0},
        {1, 1, 1, true, 1},  {1, 1, 1, false, 0}, {-1, 1, 1, true, 1},  {-1, 1, 1, false, 0},
    };
    // Without backs: a query with a probe would be answered by the first back.
    episode->backs.clear();
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.blockRet << " " << c.listRet << " " << c.phase << " " << c.probeMatches);
        // The same list is reused for each row; its blocks are assigned anew below, as the helper
        // doesn't clear them.
        SNamedActionList& list = List(L"l", {Act(kRun, kSound, L"plain")}, 1, c.listRet);
        // A row with -1 still gets a block, but one that asks for an item the inventory lacks. Its
        // ret is then 1, so in the row {-1, 0, 0} an answer of 0 proves that a block which doesn't
        // hold has no say.
        const bool holds = c.blockRet >= 0;
        list.ifBlocks = {Block({Cond(cExist, kItem, holds ? L"" : L"Missing")}, {Act(kRun, kSound, L"block")},
                               c.blockRet < 0 ? 1 : c.blockRet)};
        g_profile.inventory = {{L"", 1}};
        // A matching probe names the action that would run: "block" when the block holds,
        // otherwise "plain". For a row that must not match, the next line replaces the name with
        // one that is in neither.
        SActionInfo probe = Act(kRun, kSound, c.probeMatches == holds ? L"block" : L"plain");
        if (!c.probeMatches) probe.par1 = L"other";
        Journal().Clear();
        EXPECT_EQ(episode->FireEvent(L"l", c.phase, c.phase == 1 ? &probe : nullptr, -1), c.answer);
        // Phase 1 is a pure question: neither sound may play, whatever the answer. In phase 0
        // exactly one of the two plays.
        EXPECT_EQ(Journal().Has("sound.1(block,100,0)"), c.phase == 0 && holds);
        EXPECT_EQ(Journal().Has("sound.1(plain,100,0)"), c.phase == 0 && !holds);
    }
}

TEST_F(EpisodeEvents, ActionELists) {
    // Runs only when a query of it answers nonzero; asks no back.
    List(L"quiet", {Act(kRun, kSound, L"q")}, 1, 0);
    // Differs from "quiet" only in its ret of 1, so the ret alone decides that this list runs.
    List(L"loud", {Act(kRun, kSound, L"l")}, 1, 1);
    SNamedActionList& blocked = List(L"blocked", {Act(kRun, kSound, L"b")});
    // A block without conditions holds. Its ret of 0 then blocks the whole run, though the list
    // itself has 1: neither its own sound nor the plain one is heard.
    blocked.ifBlocks.push_back(Block({}, {Act(kRun, kSound, L"block")}, 0));
    EXPECT_EQ(episode->FireEventE(L"quiet", 0, nullptr, -1), 0);
    EXPECT_EQ(episode->FireEventE(L"loud", 0, nullptr, -1), 1);
    EXPECT_EQ(episode->FireEventE(L"blocked", 0, nullptr, -1), 0);
    // A missing list answers 1, the same as one that ran, so the answer alone doesn't tell whether
    // the list exists.
    EXPECT_EQ(episode->FireEventE(L"missing", 0, nullptr, -1), 1);
    // The unfiltered journal holds a single sound, which also shows that no level was asked.
    EXPECT_EQ(Calls(), std::vector<std::string>{"sound.1(l,100,0)"});
    EXPECT_TRUE(episode->HasEvent(L"loud"));
    // No list of the episode has this name; it is found because the level doubles claim it.
    EXPECT_TRUE(episode->HasEvent(L"scene_list"));
    EXPECT_FALSE(episode->HasEvent(L"missing"));
}

// The two lists call each other through different kinds, kAction and kActionE, so both routes must
// count towards the same limit. Without it the calls would recurse until the stack is used up.
TEST_F(EpisodeEvents, ListsRunningEachOtherStopAtTheNestingLimit) {
    List(L"ping", {Act(kRun, kAction, L"pong")});
    List(L"pong", {Act(kRun, kActionE, L"ping")});
    kvrcore::CDebugCapture log;
    EXPECT_EQ(episode->FireEvent(L"ping", 0, nullptr, -1), 1);
    // One message in total, not one per level of the unwinding calls.
    EXPECT_EQ(logictest::Messages(log).size(), 1u);
    // Fired again after the first chain has unwound, the event still gives its normal answer.
    EXPECT_EQ(episode->FireEvent(L"ping", 0, nullptr, -1), 1);
}

// Checks the answer of a condition and also which level was asked for it. A right answer from the
// wrong level would fail.
TEST_F(EpisodeEvents, ConditionTable) {
    // The states used here are 1 for open, 2 for shown and 3 for done. They exclude each other in
    // the conditions: a shown task is not open, and a done one is not visible.
    g_logicSave.SetListItemState(L"find", L"Open", 1);
    g_logicSave.SetListItemState(L"find", L"Shown", 2);
    g_logicSave.SetListItemState(L"find", L"Done", 3);
    SComplexItemState vase;
    vase.name = L"Vase";
    vase.state = 2;
    // The second number is the active flag, so one piece of the vase is left to find. The count
    // condition therefore holds for 1 and fails for 2.
    vase.pieces = {SComplexPiece{1, 1, 0, {}}, SComplexPiece{2, 0, 0, {}}};
    g_logicSave.SetPieceList(L"hog", vase);
    g_profile.inventory = {{L"Key", 1}};
    // Adds the region, which Cond has no parameter for, and overwrites the number.
    auto with = [](SConditionInfo c, const wchar_t* p3, int i1) {
        c.par3 = p3;
        c.par_i1 = i1;
        return c;
    };
    struct SCase {
        SConditionInfo condition;
        bool holds;
        const char* asked; // the back query, or ""
    };
    // Level names match without regard to case ("back_b.xml" reaches Back_B), while item names
    // don't: "key" is not "Key". With no level, or one outside the episode, nobody is asked; a
    // positive condition then fails and a negative one such as cNoUpdate holds. Pairs without a
    // rule, such as cDelete on an item, count as true, so they don't keep a block from running.
    const SCase cases[] = {
        {Cond(cVisible, kObjTri, L"T", L"Back_B.xml"), true, "Back_B.xml.IsTriangleVisibleIn(,T)"},
        {with(Cond(cVisible, kObj, L"O", L"back_b.xml"), L"R", 0), true, "Back_B.xml.IsObjectEnabledIn(R,O)"},
        {Cond(cNoVisible, kObj, L"O", L"Back_B.xml"), false, "Back_B.xml.IsObjectEnabledIn(,O)"},
        {Cond(cVisible, kObj, L"O", L""), false, ""},
        {Cond(cVisible, kObj, L"O", L"Back_X.xml"), false, ""},
        {Cond(cNoUpdate, kObj, L"O", L"Back_X.xml"), true, ""},
        {Cond(cUpdate, kObj, L"O", L"Back_A.xml"), true, "Back_A.xml.IsObjectUpdatingIn(,O)"},
        {Cond(cVisible, kSimple, L"find", L"Shown"), true, ""},
        {Cond(cVisible, kSimple, L"find", L"Done"), false, ""},
        {Cond(cOpen, kSimple, L"find", L"Shown"), false, ""},
        {Cond(cOpen, kSimple, L"find", L"Open"), true, ""},
        {Cond(cDelete, kSimple, L"find", L"Done"), true, ""},
        {Cond(cNoVisible, kComplex, L"hog", L"Vase"), false, ""},
        {with(Cond(cCountRestKus, kComplex, L"hog", L"Vase"), L"", 1), true, ""},
        {with(Cond(cCountRestKus, kComplex, L"hog", L"Vase"), L"", 2), false, ""},
        {Cond(cExist, kItem, L"Key"), true, ""},
        {Cond(cExist, kItem, L"key"), false, ""},
        {Cond(cCursor, kItem, L"Key"), true, ""}, // no game panel
        {Cond(cVisible, 4 /* BeginAction */, L"x"), true, ""},
        {Cond(cDelete, kItem, L"x"), true, ""},
        {with(Cond(cRefQual, kObj), L"", 1), true, ""},
        {with(Cond(cRefNoQual, kObj), L"", 1), false, ""},
    };
    // Only the two conditions on the use count read this list. Its default count is 1, so cRefQual
    // with 1 holds and cRefNoQual with 1 doesn't.
    SNamedActionList list;
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.condition.condition << "/" << c.condition.kind << " "
                                        << U8(c.condition.par1) << " " << U8(c.condition.par2));
        Journal().Clear();
        EXPECT_EQ(episode->CheckCondition(c.condition, list), c.holds);
        // An empty string stands for "no level asked", so the journal must then have no line that
        // begins with "Back_".
        EXPECT_EQ(Calls("Back_"), std::string(c.asked).empty() ? std::vector<std::string>{}
                                                               : std::vector<std::string>{c.asked});
    }
}

// Guards the mapping from action fields to call arguments, which changes with verb and kind.
TEST_F(EpisodeEvents, VerbByKindReachesTheRightBackWithTheRightFields) {
    // Sets the four number fields, which Act leaves at their defaults.
    auto full = [](SActionInfo a, int i1, int i2, int i3, int i4) {
        a.par_i1 = i1, a.par_i2 = i2, a.par_i3 = i3, a.par_i4 = i4;
        return a;
    };
    struct SCase {
        SActionInfo action;
        int phase;
        std::vector<std::string> calls;
    };
    // The level is in the third text for an object but in the second for a triangle, and in the
    // first for kEnd and kBeg. A mask range is in numbers 3 and 4 for objects, yet 2 and 3 for
    // triangles. A volume of 50 plays at 50, while 0 and -5 become 100. In phase 2 the sound and
    // music rows do nothing, though a list in a level is still run with that phase; in phase 3 the
    // sound plays again.
    const SCase cases[] = {
        {full(Act(kVisible, kObj, L"O", L"alpha+", L"Back_B.xml", L"R"), 1, 1, 0, 0),
         0,
         {"Back_B.xml.SetObjectVisibleIn(R,O,1,alpha+,1)"}},
        {full(Act(kVisible, kObjTri, L"T", L"Back_B.xml", L"R"), 0, 0, 0, 0),
         0,
         {"Back_B.xml.SetTriangleVisibleIn(R,T,0)"}},
        {full(Act(kVisibleMask, kObj, L"S_", L"", L"Back_A.xml"), 1, 0, 2, 4),
         0,
         {"Back_A.xml.SetObjectsVisibleByMaskIn(,S_,1,,0,2,4)"}},
        {full(Act(kVisibleMask, kObjTri, L"T_", L"Back_A.xml"), 1, 2, 3, 0),
         0,
         {"Back_A.xml.SetTrianglesVisibleByMaskIn(,T_,1,2,3)"}},
        {full(Act(kUpdate, kObj, L"O", L"Back_A.xml"), 1, 0, 0, 0),
         0,
         {"Back_A.xml.SetObjectUpdateIn(,O,1)"}},
        {full(Act(kVisible, kObj, L"O", L"", L"Back_X.xml"), 1, 0, 0, 0), 0, {}},
        {Act(kRun, kAction, L"l", L"Back_B.xml", L"R"), 2, {"Back_B.xml.FireEventIn(R,l,2)"}},
        {Act(kRun, kActionE, L"l", L"Back_B.xml"), 0, {"Back_B.xml.RunActionListIn(,l,0)"}},
        {Act(kRun, kEnd, L"Back_B.xml", L"R"), 0, {"Back_B.xml.MarkBackEnded(R)"}},
        {Act(kRun, kBeg, L"Back_B.xml"), 0, {"Back_B.xml.MarkBackBegun()"}},
        {Act(kRun, kBeg), 0, {}},
        {full(Act(kRun, kSound, L"S"), 50, 1, 0, 0), 0, {"sound.1(S,50,1)"}},
        {full(Act(kRun, kSound, L"S"), -5, 0, 0, 0), 0, {"sound.1(S,100,0)"}},
        {full(Act(kRun, kSound, L"S"), 50, 1, 0, 0), 2, {}},
        {full(Act(kRun, kSound, L"S"), 50, 1, 0, 0), 3, {"sound.1(S,50,1)"}},
        {full(Act(kRun, kAmbientSound, L"A"), 60, 1, 0, 0), 0, {"ambient.1(A,60)"}},
        {full(Act(kRun, kAmbientSound, L"A"), 60, 1, 0, 0), 2, {}},
        {full(Act(kRun, kMusik, L"M"), 0, 1, 0, 0), 0, {"music.1(M,100)"}},
        {Act(kStop, kAmbientSound, L"A"), 0, {"ambient.3(A)"}},
        {Act(kStop, kAmbientSound, L"A"), 2, {}},
        {Act(kStop, kMusik, L"M"), 0, {"music.3(M)"}},
        {Act(kStop, kMusik, L"M"), 2, {}},
        {Act(9 /* Close */, kObj, L"O", L"Back_A.xml"), 0, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.action.verb << "/" << c.action.kind << " phase " << c.phase);
        Journal().Clear();
        // The answer is 1 in each row, including those that reach no level, so an action with an
        // unknown target doesn't stop the list around it.
        EXPECT_EQ(episode->RunAction(c.action, c.phase), 1);
        EXPECT_EQ(Calls(), c.calls);
    }
}

TEST_F(EpisodeEvents, RandomMusicActionsAndTheEpisodeCounter) {
    // Makes T1 the only track, which is why its index is 0 further down.
    episode->RunAction(Act(kAdd, kRandomMusic, L"T1"), 0);
    // The stop counts even in phase 2, where the play actions for sounds are left out.
    episode->RunAction(Act(kStop, kRandomMusic), 2);
    EXPECT_EQ(episode->musicStopped, 1);
    // The episode's own play respects the stop; phase 2 leaves it out anyway.
    episode->RunAction(Act(kRun, kRandomMusic, L"T1"), 0);
    EXPECT_EQ(episode->musicStopped, 1);
    // Calling PlayMusic directly lifts the stop, which the play action just above did not.
    episode->PlayMusic(L"T1", 0);
    EXPECT_EQ(episode->musicStopped, 0);
    EXPECT_EQ(episode->musicIndex, 0);

    // Both forms of the end action, with the name "episode" and with no name, close one task: 2
    // goes to 1 and then to 0.
    g_logicSave.openTaskCount = 2;
    episode->RunAction(Act(kRun, kEnd, L"episode"), 0);
    episode->RunAction(Act(kRun, kEnd), 0);
    EXPECT_EQ(g_logicSave.openTaskCount, 0);
}

// Ten steps of 0.25 make exactly 2.5. Both numbers have an exact binary form, so no rounding can
// move the moment to the ninth or eleventh step.
TEST_F(EpisodeEvents, ADelayedActionRunsInTheUpdateThatReachesItsTime) {
    SActionInfo later = Act(kRun, kSound, L"S");
    later.time = 2.5f;
    episode->RunAction(later, 0);
    for (int i = 1; i <= 10; ++i) {
        episode->UpdateDeferredActions(0.25f);
        EXPECT_EQ(Journal().Has("sound.1(S,100,0)"), i == 10) << i;
    }
    EXPECT_TRUE(episode->deferredActions.empty());
    Journal().Clear();
    // Phase 3 ignores the delay: the sound plays at once, without an update in between.
    episode->RunAction(later, 3);
    EXPECT_TRUE(Journal().Has("sound.1(S,100,0)"));
}

// Guards against trouble when the queue grows while it is being worked through. The first action
// runs a list whose own action is delayed and so joins the queue in the middle of the update.
TEST_F(EpisodeEvents, AnActionRunFromTheQueueMayQueueMore) {
    SActionInfo first = Act(kRun, kAction, L"again");
    first.time = 0.1f;
    SActionInfo second = Act(kRun, kSound, L"S");
    second.time = 0.1f;
    List(L"again", {second});
    episode->RunAction(first, 0);
    episode->UpdateDeferredActions(0.2f);
    // The new entry waits although its 0.1 is shorter than the 0.2 of this step: time starts to
    // count for it with the next update.
    EXPECT_EQ(episode->deferredActions.size(), 1u);
    EXPECT_FALSE(Journal().Has("sound.1(S,100,0)"));
    episode->UpdateDeferredActions(0.2f);
    EXPECT_TRUE(Journal().Has("sound.1(S,100,0)"));
}

TEST_F(EpisodeEvents, TheFlushRunsShortestFirstAndDropsTheVeryLong) {
    for (float t : {3.0f, 1.0f, 2.0f, 10000.0f}) {
        // The delay is also written into the region field, so the journal shows the order in which
        // the actions ran. They are queued as 3, 1, 2 and must come out as 1, 2, 3.
        SActionInfo a = Act(kRun, kAction, L"l", L"Back_B.xml", std::to_wstring(static_cast<int>(t)).c_str());
        a.time = t;
        episode->RunAction(a, 0);
    }
    // The trailing 2 in the expected calls is the phase: a flush runs what is left in phase 2, in
    // which plain sounds stay silent. The action with 10000 leaves the queue without running.
    episode->FlushDeferredActions();
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"Back_B.xml.FireEventIn(1,l,2)", "Back_B.xml.FireEventIn(2,l,2)",
                                        "Back_B.xml.FireEventIn(3,l,2)"}));
    EXPECT_TRUE(episode->deferredActions.empty());
}

TEST_F(EpisodeTasks, SimpleTasksOpenEveryBackWithTheCameraRule) {
    Journal().Clear();
    // The state is stored once in the save, while the object is opened in both levels.
    episode->AddSimpleTask(L"find", L"Key", L"t_key", L"camera", 1);
    EXPECT_EQ(g_logicSave.GetListItemState(L"find", L"Key"), 1);
    // Not playing: every back gets "camera".
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Back_A.xml.OpenSimpleObject(find,Key,camera,1)",
                                                 "Back_B.xml.OpenSimpleObject(find,Key,camera,1)"}));
    // State 1 and a current level are set by hand to stand for a game in progress, without running
    // Start and the fade.
    episode->state = 1;
    episode->currentBack = &b;
    Journal().Clear();
    // Now only the current level, Back_B, gets the camera word and Back_A gets an empty region.
    // The word is given as "Camera" and still recognised. The visible flag is 0 because the action
    // leaves its number fields at their defaults.
    episode->RunAction(Act(kVisible, kSimple, L"find", L"Key", L"Camera"), 0);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Back_A.xml.SetSimpleTaskVisible(find,Key,0,,0)",
                                                 "Back_B.xml.SetSimpleTaskVisible(find,Key,0,camera,0)"}));
    // A deleted task isn't removed from the list; it stays with state 3, which marks it as done.
    episode->DeleteSimpleTask(L"find", L"Key");
    EXPECT_EQ(g_logicSave.GetListItemState(L"find", L"Key"), 3);
    // Takes back the state set by hand before the episode is destroyed.
    episode->currentBack = nullptr;
    episode->state = 0;
}

TEST_F(EpisodeTasks, AFailedComplexTaskKeepsTheOldEntry) {
    SComplexItemState old;
    // The old entry has two pieces with only one active, so it can be told from a newly stored
    // one, whose pieces are all active.
    old.name = L"Vase";
    old.state = 1;
    old.pieces = {SComplexPiece{1, 0, 0, {}}, SComplexPiece{2, 1, 0, {}}};
    g_logicSave.SetPieceList(L"hog", old);
    // A lambda that is called on the spot builds the entry inside the argument. State 2 makes it
    // visible later whether the failed add reset it.
    g_logicSave.SetPieceList(L"find", [] {
        SComplexItemState s;
        s.name = L"Ring";
        s.state = 2;
        return s;
    }());
    kvrcore::CDebugCapture log;
    // Both adds fail for different reasons: no level reports pieces of "Vase", and the item table
    // of the logic has no "Ring". The messages show that the two lists take their pieces from
    // different sources.
    episode->AddComplexObject(L"hog", L"Vase", L"", L"", 0);
    episode->AddComplexObject(L"find", L"Ring", L"", L"", 0);
    EXPECT_EQ(logictest::Messages(log),
              (std::vector<std::wstring>{L"AddComplexObject. No find kuski sadanie hog Vase",
                                         L"No find complex predmet Ring"}));
    SComplexItemState* kept = nullptr;
    ASSERT_TRUE(g_logicSave.FindPieceList(L"hog", L"Vase", kept));
    EXPECT_EQ(kept->pieces.size(), 2u);
    EXPECT_EQ(g_logicSave.GetPieceListState(L"find", L"Ring"), 2);
    // A task that failed must not be announced to the levels.
    EXPECT_FALSE(Journal().Has("Back_A.xml.UseObjectRouted(hog,Vase,,0)"));

    // Found pieces: stored anew with every back told.
    b.pieces[L"Vase"] = {1, 2, 3};
    // For the "find" list the number of pieces comes from the count in the item table, so no level
    // has to report them: 4 gives four active pieces.
    SComplexPredmetInfo ring;
    ring.Count = 4;
    logic->findItems[L"Ring"] = ring;
    episode->AddComplexObject(L"hog", L"Vase", L"", L"", 1);
    episode->AddComplexObject(L"find", L"Ring", L"", L"", 0);
    // Three pieces replace the old two. Had the new ones been merged into the old entry, the count
    // could still look plausible, which is why the sizes differ.
    EXPECT_EQ(g_logicSave.CountActivePieces(L"hog", L"Vase"), 3);
    EXPECT_EQ(g_logicSave.CountActivePieces(L"find", L"Ring"), 4);
    EXPECT_TRUE(Journal().Has("Back_A.xml.UseObjectRouted(hog,Vase,,1)"));
    episode->DeleteComplexTask(L"hog", L"Vase");
    // Deleting keeps the entry with state 3 and switches its pieces off, so nothing is left to
    // find.
    EXPECT_EQ(g_logicSave.GetPieceListState(L"hog", L"Vase"), 3);
    EXPECT_EQ(g_logicSave.CountActivePieces(L"hog", L"Vase"), 0);
}

TEST_F(EpisodeTasks, PiecesOfHogItemsNeedThePanelOthersCountDown) {
    // The pieces are reported by Back_B although no level is current: the search isn't tied to the
    // level in play.
    b.pieces[L"Ring"] = {1, 2};
    episode->AddComplexObject(L"push", L"Ring", L"", L"", 0);
    // Of two pieces the first leaves the task open with state 1, and the second, being the last,
    // turns it to 3 without a separate call.
    EXPECT_TRUE(episode->FindPiece(L"push", L"Ring", 1, nullptr));
    EXPECT_EQ(g_logicSave.GetPieceListState(L"push", L"Ring"), 1);
    EXPECT_TRUE(episode->FindPiece(L"push", L"Ring", 2, nullptr));
    EXPECT_EQ(g_logicSave.GetPieceListState(L"push", L"Ring"), 3);
    // No game panel: a hidden-object piece is refused.
    b.pieces[L"Vase"] = {1};
    episode->AddComplexObject(L"hog", L"Vase", L"", L"", 0);
    // The list name is given in capitals, so the hidden-object rule must ignore case. The refusal
    // also leaves the piece active, otherwise it could no longer be found once the panel is there.
    EXPECT_FALSE(episode->FindPiece(L"HOG", L"Vase", 1, nullptr));
    EXPECT_EQ(g_logicSave.CountActivePieces(L"hog", L"Vase"), 1);
}

TEST_F(EpisodeTasks, ItemsGetTheirCountAndTheItemWindowOnlyThroughTheScene) {
    // The count comes from the item table: one call adds a single inventory entry with 3, not
    // three entries.
    SPredmetInfo key;
    key.Count = 3;
    logic->pushItems[L"Key"] = key;
    episode->AddPredmet(L"Key", L"predmet_menu");
    EXPECT_EQ(g_profile.inventory, (std::vector<SInventoryEntry>{{L"Key", 3}}));
    // The window is asked for, but with no level in play there is none to queue it in, and neither
    // level gets it.
    EXPECT_TRUE(a.itemWindowQueue.empty() && b.itemWindowQueue.empty());
}

TEST_F(EpisodeTasks, NineTextsShowEightLinesAndTheNinthWaits) {
    SComplexItemState vase;
    vase.name = L"Vase";
    vase.state = 1;
    // Ten active pieces, of which two share a text, give nine lines: one more than can be shown.
    for (int id = 1; id <= 10; ++id) vase.pieces.push_back(SComplexPiece{id, 1, 0, {}});
    g_logicSave.SetPieceList(L"hog", vase);
    // Pieces 1 and 2 share a text; the others have one each (10 has none of its own: its key).
    for (int id = 1; id <= 9; ++id)
        logic->hogItemTexts[L"hk_Vase_0" + std::to_wstring(id)] = L"text" + std::to_wstring(id == 2 ? 1 : id);
    std::vector<SHogLine> lines;
    // Needed because the triangle of a line that moves up is shown in the current level.
    episode->currentBack = &a;
    // The return value counts the waiting line too, so it is 9 and not 8.
    EXPECT_EQ(episode->BuildComplexHogList(lines, L"Vase"), 9);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0].text, L"text1");
    // Pieces with the same text are joined in one line, which stays until both are found.
    EXPECT_EQ(lines[0].toFind, (std::vector<int>{1, 2}));
    // Without a text of its own the piece shows its key, so the gap in the table is visible
    // instead of giving an empty line.
    EXPECT_EQ(lines[8].text, L"hk_Vase_10");
    // Number 0 means that the line has no place yet; shown lines count from 1, so index 7 has
    // number 8.
    EXPECT_EQ(lines[8].lineNumber, 0);
    EXPECT_EQ(lines[7].lineNumber, 8);
    SComplexItemState* entry = nullptr;
    ASSERT_TRUE(g_logicSave.FindPieceList(L"hog", L"Vase", entry));
    EXPECT_EQ(entry->pieces[9].active, 0); // waits for a free line

    // The first line found: the waiting line moves into its place.
    g_logicSave.DeactivatePiece(L"hog", L"Vase", 1);
    // Both pieces have to go before the line is free, as they share it.
    g_logicSave.DeactivatePiece(L"hog", L"Vase", 2);
    Journal().Clear();
    // The same vector is handed in again, so the build can compare with the lines from before. The
    // result is still 9, as the line that was found isn't removed.
    EXPECT_EQ(episode->BuildComplexHogList(lines, L"Vase"), 9);
    // The waiting line takes the freed number 1 but keeps its index 8, so the number and not the
    // index gives its place on the panel.
    EXPECT_EQ(lines[8].lineNumber, 1);
    EXPECT_EQ(lines[8].fade, -1.0f);
    EXPECT_EQ(lines[8].toFind, std::vector<int>{10});
    // The pointer from the first lookup still refers to the stored entry, and the piece that had
    // been held back is active again. The call below shows its triangle, whose name is the key
    // with a "T" and capitals in front.
    EXPECT_EQ(entry->pieces[9].active, 1);
    EXPECT_EQ(Calls(), std::vector<std::string>{"Back_A.xml.SetTriangleVisible(THK_Vase_10,1)"});
    episode->currentBack = nullptr;
}

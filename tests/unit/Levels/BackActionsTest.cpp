// Named action lists: block choice, use counter, probes, conditions and the fall-back to the scene's code;
// the interpreter's phases, routing and delay queue.
#include <map>

#include "Game.h"
#include "Logic/BaseEpisod.h"
#include "unit/Levels/BackListUtil.h"

using namespace backtest;

namespace {

// The recording double logs an action as "act", par1 and the phase, so par1 doubles as the label
// by which a test recognises what ran. The defaults, verb 0 and kind 1, do not show up in that
// log.
SActionInfo Act(const wchar_t* par1, int verb = 0, int kind = 1) {
    SActionInfo a;
    a.verb = verb;
    a.kind = kind;
    a.par1 = par1;
    return a;
}

// par_i1 carries the number a condition compares: the list's use counter for kRefQual and
// kRefNoQual, the count of remaining pieces for kCountRestKus. The other conditions used here
// leave it at 0.
SConditionInfo Cond(int condition, int kind, const wchar_t* par1 = L"", const wchar_t* par2 = L"", int par_i1 = 0) {
    SConditionInfo c;
    c.condition = condition;
    c.kind = kind;
    c.par1 = par1;
    c.par2 = par2;
    c.par_i1 = par_i1;
    return c;
}

// An empty condition vector makes a block that holds unconditionally. Both vectors are taken by
// value and moved in, so callers can pass brace lists.
SActionListEntry Block(std::vector<SConditionInfo> conditions, std::vector<SActionInfo> actions, int ret) {
    SActionListEntry e;
    e.conditions = std::move(conditions);
    e.actions = std::move(actions);
    e.Ret = ret;
    return e;
}

// These are the raw values stored in SConditionInfo::condition, repeated here by hand. A
// renumbering in the interpreter has to be mirrored here, or the tests would silently check
// another condition.
constexpr int kRefQual = 12, kRefNoQual = 13, kVisible = 0, kNoVisible = 4, kOpen = 1, kDelete = 2, kExist = 3,
              kNoExist = 7, kCountRestKus = 8, kCursor = 9, kUpdate = 10, kNoUpdate = 11;
// Values of the kind field. They say how the names are read: kSimple and kComplex take a list in
// par1 and an item in par2, while the object kinds and kPredmet take the name in par1. The first
// two also serve as kinds of visibility actions further down.
constexpr int kObjTri = 0, kObj = 1, kSimple = 2, kComplex = 3, kBeginAction = 4, kPredmet = 5;
// A condition that never holds.
const SConditionInfo kFalse = Cond(kRefQual, 0, L"", L"", -7);

// recordActions is left as it is here, so RunActionList logs the actions it chose and does not
// execute them. BackScript switches that off to test the effects.
class BackActions : public CBackTest {
protected:
    CListBack back{env.core.get()};
};

} // namespace

TEST_F(BackActions, OnlyTheFirstHoldingBlockRuns) {
    SNamedActionList& l = back.List(L"L");
    // The third block would hold as well, but the search stops at the second. Its Ret of 2 comes
    // back as 1, so callers learn only zero or non-zero.
    l.ifBlocks = {Block({kFalse}, {Act(L"a")}, 1), Block({}, {Act(L"b")}, 2), Block({}, {Act(L"c")}, 0)};
    l.actions = {Act(L"plain")};
    EXPECT_EQ(back.RunActionList(L"L", 0, nullptr, -1), 1);
    // Neither "act plain 0" nor "event L 0" appears: a block that holds replaces both the plain
    // actions and the event.
    EXPECT_EQ(back.calls, (std::vector<std::wstring>{L"act b 0"}));

    l.ifBlocks[1].Ret = 0;
    EXPECT_EQ(back.RunActionList(L"L", 0, nullptr, -1), 0);
}

TEST_F(BackActions, NoBlockRunsThePlainActionsThenTheEvent) {
    // The second argument of List is the use counter and the third is Ret. A counter of 1 means
    // the list runs normally.
    SNamedActionList& l = back.List(L"L", 1, 1);
    l.ifBlocks = {Block({kFalse}, {Act(L"a")}, 1)};
    l.actions = {Act(L"p1"), Act(L"p2")};
    back.eventAnswer = 0;
    // Ret is 1 here and the event answers 0, which gives 0. Further down Ret is 0 and the event
    // answers 1, which again gives 0. Both have to be non-zero for the plain path to answer 1.
    EXPECT_EQ(back.RunActionList(L"L", 0, nullptr, -1), 0);
    EXPECT_EQ(back.calls, (std::vector<std::wstring>{L"act p1 0", L"act p2 0", L"event L 0"}));

    back.calls.clear();
    back.eventAnswer = 1;
    // Phase 4 answers by Ret alone, without the event.
    EXPECT_EQ(back.RunActionList(L"L", 4, nullptr, -1), 1);
    EXPECT_EQ(back.calls, (std::vector<std::wstring>{L"act p1 4", L"act p2 4"}));
    l.Ret = 0;
    EXPECT_EQ(back.RunActionList(L"L", 0, nullptr, -1), 0);
}

// A missing list does not fail. Without a probe the answer comes from the event, or is a plain 1
// in phase 4. A probe in phase 1 gets 0 at once, since a list that is not there cannot hold the
// action; in phase 2 the probe makes no difference and the event fires.
TEST_F(BackActions, MissingListByPhase) {
    struct SCase {
        int phase;
        bool probe;
        int answer;
        bool event;
    } cases[] = {{0, false, 1, true}, {4, false, 1, false}, {1, true, 0, false}, {1, false, 1, true}, {2, true, 1, true}};
    const SActionInfo probe = Act(L"x");
    for (const SCase& c : cases) {
        back.calls.clear();
        EXPECT_EQ(back.RunActionList(L"none", c.phase, c.probe ? &probe : nullptr, -1), c.answer) << c.phase;
        // With no list there are no actions to log, so a non-empty log can only be the event.
        EXPECT_EQ(!back.calls.empty(), c.event) << c.phase;
    }
    // Running an unknown name five times must not have created an entry for it, or later runs
    // would take the path of an existing list.
    EXPECT_FALSE(back.HasActionList(L"none"));
}

// A counter above 1 puts the list into counting mode. Each firing then lowers Ref by one and
// answers 0, whatever the block's Ret says, and only blocks picked by the counter run. At 1 the
// list behaves normally and the counter stays put.
TEST_F(BackActions, UseCounterCountsDownThenRunsNormally) {
    SNamedActionList& l = back.List(L"L", 3);
    l.ifBlocks = {Block({Cond(kRefQual, 0, L"", L"", 3)}, {Act(L"three")}, 1),
                  Block({Cond(kVisible, kBeginAction)}, {Act(L"normal")}, 1)};
    l.actions = {Act(L"plain")};
    EXPECT_EQ(back.RunActionList(L"L", 0, nullptr, -1), 0);
    EXPECT_EQ(l.Ref, 2);
    // At Ref 2 no block asks for that number, so nothing runs: not the second block, although its
    // condition holds, and not the plain actions. Only the counter moves, from 2 to 1.
    EXPECT_EQ(back.RunActionList(L"L", 0, nullptr, -1), 0);
    EXPECT_EQ(l.Ref, 1);
    // Now Ref is 1. The first block wants 3 and fails, the second holds, and its Ret of 1 is
    // passed on for the first time.
    EXPECT_EQ(back.RunActionList(L"L", 0, nullptr, -1), 1);
    EXPECT_EQ(l.Ref, 1);
    EXPECT_EQ(back.calls, (std::vector<std::wstring>{L"act three 0", L"act normal 0"}));

    // Queries leave the counter alone; phase 4 counts too.
    l.Ref = 2;
    back.RunActionList(L"L", 1, nullptr, -1);
    EXPECT_EQ(l.Ref, 2);
    back.RunActionList(L"L", 4, nullptr, -1);
    EXPECT_EQ(l.Ref, 1);
}

// The condition must see the counter before it is lowered. If Ref dropped from 2 to 1 first, "not
// 2" would hold and "no" would run in place of "tip".
TEST_F(BackActions, RefQualOnTheFirstFiringOfACounterOfTwo) {
    SNamedActionList& l = back.List(L"L", 2);
    l.ifBlocks = {Block({Cond(kRefNoQual, 0, L"", L"", 2)}, {Act(L"no")}, 1),
                  Block({Cond(kRefQual, 0, L"", L"", 2)}, {Act(L"tip")}, 0)};
    back.RunActionList(L"L", 0, nullptr, -1);
    EXPECT_EQ(back.calls, (std::vector<std::wstring>{L"act tip 0"}));
}

TEST_F(BackActions, ProbesAnswerWhetherTheListHoldsTheAction) {
    SNamedActionList& l = back.List(L"L");
    l.ifBlocks = {Block({}, {Act(L"a"), Act(L"b")}, 0)};
    l.actions = {Act(L"plain")};
    const SActionInfo b = Act(L"b"), plain = Act(L"plain");
    // The chosen block holds the probe although its Ret is 0.
    EXPECT_EQ(back.RunActionList(L"L", 1, &b, -1), 1);
    // Once a block is chosen, a probe looks only into that block, so a plain action counts as
    // absent even though the list contains it.
    EXPECT_EQ(back.RunActionList(L"L", 1, &plain, -1), 0);
    // A probe is a pure question: it runs no action and fires no event, hence the empty log.
    EXPECT_TRUE(back.calls.empty());
    // With the block ruled out the search moves to the plain actions, and the two answers swap.
    l.ifBlocks[0].conditions = {kFalse};
    EXPECT_EQ(back.RunActionList(L"L", 1, &plain, -1), 1);
    EXPECT_EQ(back.RunActionList(L"L", 1, &b, -1), 0);
    // Without a probe: the event's answer and Ret.
    EXPECT_EQ(back.RunActionList(L"L", 1, nullptr, -1), 1);
    back.eventAnswer = 0;
    EXPECT_EQ(back.RunActionList(L"L", 1, nullptr, -1), 0);
    // Counting mode: a probe found in the Ref-chosen block.
    l.Ref = 2;
    l.ifBlocks = {Block({Cond(kRefQual, 0, L"", L"", 2)}, {Act(L"b")}, 0)};
    EXPECT_EQ(back.RunActionList(L"L", 1, &b, -1), 1);
    // In counting mode the plain actions stay out of reach, just as they do when such a list
    // fires.
    EXPECT_EQ(back.RunActionList(L"L", 1, &plain, -1), 0);
}

// Each mask bit selects a field to compare, and fields whose bit is clear may differ. A mask of -1
// compares everything, and 0 makes any two actions equal.
TEST(ActionInfo, IsEqualByMask) {
    SActionInfo a = Act(L"x"), b = Act(L"x");
    b.key_tips = L"k";
    EXPECT_FALSE(a.IsEqual(b, -1));
    // The actions differ in key_tips alone at this point, so clearing the single bit 0x4000 is
    // enough to make them equal.
    EXPECT_TRUE(a.IsEqual(b, ~0x4000));
    // From here on verb, kind, par1, par_f3 and time differ as well. The five bits expected to be
    // false each hit one of these; 0x8 and 0x40 select fields that are still alike.
    b = Act(L"y", 3, 7);
    b.par_f3 = 1.5f;
    b.time = 2;
    EXPECT_TRUE(a.IsEqual(b, 0));
    struct SBit {
        int bit;
        bool equal;
    } bits[] = {{0x1, false}, {0x2, false}, {0x4, false}, {0x8, true}, {0x1000, false}, {0x2000, false}, {0x40, true}};
    for (const SBit& c : bits) EXPECT_EQ(a.IsEqual(b, c.bit), c.equal) << c.bit;
}

TEST_F(BackActions, ConditionsWithoutScenesEpisodesOrPanel) {
    SNamedActionList l;
    l.Ref = 1;
    g_profile.inventory = {{L"Key", 1}};
    g_gamePanel = nullptr;
    // Item names are compared with their case, so "key" is not the "Key" in the inventory. Without
    // a panel the cursor counts as holding "EMPTY". The piece count fails even for 0, since there
    // is no owner to ask. The unknown number 99 holds, so it does not keep a block from running.
    struct SCase {
        SConditionInfo c;
        bool holds;
    } cases[] = {
        {Cond(kVisible, kBeginAction), true},
        {Cond(kExist, kPredmet, L"Key"), true},
        {Cond(kExist, kPredmet, L"key"), false},
        {Cond(kNoExist, kPredmet, L"key"), true},
        {Cond(kCursor, kPredmet, L"EMPTY"), true},
        // No owner: the positive task forms fail, their negations hold.
        {Cond(kOpen, kSimple, L"find", L"Key"), false},
        {Cond(kNoVisible, kComplex, L"hog", L"Vase"), true},
        {Cond(kCountRestKus, kComplex, L"hog", L"Vase", 0), false},
        // Unknown objects are not shown.
        {Cond(kVisible, kObj, L"nothing"), false},
        {Cond(kNoVisible, kObjTri, L"nothing"), true},
        {Cond(kNoUpdate, kObj, L"nothing"), true},
        {Cond(kUpdate, kObjTri, L"nothing"), true},
        {Cond(99, kObj), true},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(back.CheckCondition(c.c, l), c.holds) << c.c.condition << " " << c.c.kind << " "
                                                         << kvrcore::WideToUtf8(c.c.par1);
}

TEST_F(BackActions, TaskConditionsReadTheStoryState) {
    CBaseEpisod episode;
    back.owner = &episode;
    // The story state is global and outlives a test, so it is emptied before and after use.
    g_logicSave.Clear();
    g_logicSave.SetListItemState(L"find", L"Key", 1);
    g_logicSave.SetListItemState(L"find", L"Coins", 3);
    SComplexItemState vase;
    vase.name = L"Vase";
    vase.state = 2;
    vase.pieces.resize(2);
    vase.pieces[0].active = 1;
    g_logicSave.SetPieceList(L"hog", vase);
    SNamedActionList l;
    // Item state 1 is open and also visible, 3 is deleted and no longer visible, and the vase's
    // state 2 is visible without being open. One of its two pieces is active, so a rest of 1 holds
    // and a rest of 2 does not.
    struct SCase {
        SConditionInfo c;
        bool holds;
    } cases[] = {
        {Cond(kOpen, kSimple, L"find", L"Key"), true},     {Cond(kVisible, kSimple, L"find", L"Key"), true},
        {Cond(kDelete, kSimple, L"find", L"Key"), false},  {Cond(kDelete, kSimple, L"find", L"Coins"), true},
        {Cond(kVisible, kSimple, L"find", L"Coins"), false}, {Cond(kVisible, kComplex, L"hog", L"Vase"), true},
        {Cond(kOpen, kComplex, L"hog", L"Vase"), false},   {Cond(kCountRestKus, kComplex, L"hog", L"Vase", 1), true},
        {Cond(kCountRestKus, kComplex, L"hog", L"Vase", 2), false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(back.CheckCondition(c.c, l), c.holds)
            << c.c.condition << " " << kvrcore::WideToUtf8(c.c.par2) << " " << c.c.par_i1;
    g_logicSave.Clear();
}

TEST_F(BackActions, ListsFiringThemselvesStop) {
    // The action has to be really executed for the list to fire itself again; recording would end
    // the chain after one level.
    back.recordActions = false;
    SActionInfo again = Act(L"L", 4, 14);
    back.List(L"L").actions = {again};
    kvrcore::CDebugCapture log;
    back.RunActionList(L"L", 0, nullptr, -1);
    // The depth must be back at 0 after the stop, or later lists would start with part of the
    // allowed nesting used up.
    EXPECT_EQ(back.listDepth, 0);
    // A list fires its event after its actions, so each of the 32 nested runs logs one event on
    // the way back out. The run beyond that depth is refused and leaves a message in the debug
    // log.
    EXPECT_EQ(back.calls.size(), 32u);
    EXPECT_FALSE(logictest::Messages(log).empty());
}

// ---- the interpreter

class BackScript : public CBackTest {
protected:
    void SetUp() override {
        CBackTest::SetUp();
        Models(L"A1", {L"S_A", L"S_B"}, {L"T_A"});
        Logic(L"A1", R"(<Object NameModel="S_A" TriangleModel="T_A"/><Object NameModel="S_B"/>)");
        ASSERT_TRUE(LoadScene(back, L"A1"));
        back.recordActions = false;
    }
    // par_i1 is the wanted state, 0 for hidden and 1 for shown. A time of 0 applies at once; a
    // positive one is a delay in seconds, which phase 0 puts into the queue.
    SActionInfo Show(const wchar_t* name, int value, float time = 0) {
        SActionInfo a = Act(name, 0, kObj);
        a.par_i1 = value;
        a.time = time;
        return a;
    }
    bool Enabled(const wchar_t* name) { return back.IsObjectEnabled(name); }
    CListBack back{env.core.get()};
};

TEST_F(BackScript, DelayedVisibleByPhase) {
    back.SetObjectEnabled(L"S_A", 1);
    // In phases 1 and 4 a delayed action is neither applied nor queued.
    for (int phase : {1, 4}) {
        back.RunAction(Show(L"S_A", 0, 1.5f), phase);
        EXPECT_TRUE(back.IsDelayQueueEmpty());
        EXPECT_TRUE(Enabled(L"S_A"));
    }
    // Phase 2 ignores the delay of 1.5 seconds and hides the object at once.
    back.RunAction(Show(L"S_A", 0, 1.5f), 2);
    EXPECT_FALSE(Enabled(L"S_A"));
    back.RunAction(Show(L"S_A", 1, 1.5f), 0);
    EXPECT_FALSE(Enabled(L"S_A"));
    back.UpdateDelayedActions(1.0f);
    EXPECT_FALSE(Enabled(L"S_A"));
    // 1.0 + 0.5 reaches the delay of 1.5 exactly, so an action is due when its time has run down
    // to zero, not only once it has passed it.
    back.UpdateDelayedActions(0.5f);
    EXPECT_TRUE(Enabled(L"S_A"));
    EXPECT_TRUE(back.IsDelayQueueEmpty());
}

TEST_F(BackScript, DueActionsRunMostOverdueFirst) {
    // Each run records itself through a list of its name.
    for (const wchar_t* n : {L"A", L"B", L"C"}) back.List(n);
    auto run = [](const wchar_t* n, float t) {
        SActionInfo a = Act(n, 4, 14);
        a.time = t;
        return a;
    };
    back.RunAction(run(L"A", 0.5f), 0);
    back.RunAction(run(L"B", 0.2f), 0);
    back.RunAction(run(L"C", 0.2f), 0);
    // After 0.6 seconds B and C are 0.4 overdue and A is 0.1. The larger overrun goes first, and
    // the tie between B and C keeps the order in which they were queued.
    back.UpdateDelayedActions(0.6f);
    EXPECT_EQ(back.calls, (std::vector<std::wstring>{L"event B 0", L"event C 0", L"event A 0"}));
}

TEST_F(BackScript, FlushRunsShortestFirstAndDropsTheFarOnes) {
    for (const wchar_t* n : {L"A", L"B", L"C"}) back.List(n);
    const std::pair<const wchar_t*, float> queued[] = {{L"A", 3}, {L"B", 1}, {L"C", 20000}};
    for (auto [n, t] : queued) {
        SActionInfo a = Act(n, 4, 14);
        a.time = t;
        back.RunAction(a, 0);
    }
    // Queued in the order 3, 1, 20000 seconds, the actions run as B, then A. They run in phase 2,
    // where delays no longer apply. C is discarded without running, which the empty queue and the
    // missing event show.
    back.FlushDelayedActions();
    EXPECT_EQ(back.calls, (std::vector<std::wstring>{L"event B 2", L"event A 2"}));
    EXPECT_TRUE(back.IsDelayQueueEmpty());
}

TEST_F(BackScript, ActionsQueuedByDueActionsWaitForALaterFrame) {
    SActionInfo later = Show(L"S_B", 0, 0.1f);
    back.List(L"A").actions = {later};
    back.SetObjectEnabled(L"S_B", 1);
    SActionInfo a = Act(L"A", 4, 14);
    a.time = 0.1f;
    back.RunAction(a, 0);
    // This step of 1.0 would cover A's 0.1 and the 0.1 of the action A queues, yet the new one has
    // to wait. This keeps the queue stable while the due actions run.
    back.UpdateDelayedActions(1.0f);
    EXPECT_TRUE(Enabled(L"S_B"));
    EXPECT_FALSE(back.IsDelayQueueEmpty());
    back.UpdateDelayedActions(0.2f);
    EXPECT_FALSE(Enabled(L"S_B"));
}

TEST_F(BackScript, RoutingByBackAndRegion) {
    kvrcore::CDebugCapture log;
    back.SetObjectEnabled(L"S_A", 1);
    SActionInfo a = Show(L"S_A", 0);
    a.par4 = L"reg";
    back.RunAction(a, 0);
    // The region form goes to the parent scene, and this scene has none.
    EXPECT_TRUE(Enabled(L"S_A"));
    // A <Visible Type="Obj"> action names its back in par3: without an owner nothing happens.
    a = Show(L"S_A", 0);
    a.par3 = L"Back_5.xml";
    back.RunAction(a, 0);
    EXPECT_TRUE(Enabled(L"S_A"));
    SNamedActionList l;
    EXPECT_TRUE(back.CheckCondition(Cond(kVisible, kObj, L"S_A"), l));
    // The same action without a back name acts on its own scene, which shows that the name alone
    // held it back before.
    a.par3.clear();
    back.RunAction(a, 0);
    EXPECT_FALSE(Enabled(L"S_A"));
    EXPECT_TRUE(back.CheckCondition(Cond(kNoVisible, kObj, L"S_A"), l));
    // A <Visible Type="ObjTri"> action: par2 names a back, which needs an owner.
    a = Act(L"T_A", 0, kObjTri);
    a.par2 = L"Back_5.xml";
    back.SetTriangleVisible(L"T_A", 1);
    back.RunAction(a, 0);
    EXPECT_TRUE(back.IsTriangleVisible(L"T_A"));
    a.par2.clear();
    back.RunAction(a, 0);
    EXPECT_FALSE(back.IsTriangleVisible(L"T_A"));
}

TEST_F(BackScript, ProfileCells) {
    CBaseEpisod episode;
    back.owner = &episode;
    SActionInfo item = Act(L"Key", 2, 9);
    item.par2 = L"after_hog";
    back.RunAction(item, 0);
    // There is one cell for the deferred item, so "Coins" replaces "Key".
    item.par1 = L"Coins";
    back.RunAction(item, 0);
    EXPECT_EQ(g_profile.deferredItem, L"Coins");

    SActionInfo page = Act(L"p1", 1, 34);
    back.RunAction(page, 0);
    back.RunAction(page, 0);
    page.par1 = L"p2";
    back.RunAction(page, 0);
    // "p1" is added twice but stored once, which leaves two pages after three actions.
    EXPECT_EQ(g_profile.diaryPages.size(), 2u);
    EXPECT_EQ(g_profile.diaryPage, 2);
    page.par1 = L"clear";
    back.RunAction(page, 0);
    EXPECT_TRUE(g_profile.diaryPages.empty());
    // Clearing empties the list of pages but keeps the current page number, so diaryPage can point
    // past the end of the list.
    EXPECT_EQ(g_profile.diaryPage, 2);

    SActionInfo map = Act(L"Level1", 1, 35);
    back.RunAction(map, 0);
    back.RunAction(map, 0);
    EXPECT_EQ(g_profile.mapLocations.size(), 1u);

    g_profile.skipTimer = 5;
    back.RunAction(Act(L"", 8, 4), 0);
    EXPECT_EQ(g_profile.skipTimer, 0.0f);
}

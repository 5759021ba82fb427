// By-name operations of a level: region forms, fan-out to every region, the open window's share, the
// level's events and the developer commands.
#include "unit/Levels/LevelTestUtil.h"

namespace {

using namespace backtest;
using namespace leveltest;

// A level that logs its own plain forms.
class CRouteLevel : public CListLevel {
public:
    using CListLevel::CListLevel;
    // Does not call the base, so no object named Obj has to exist; the "level" prefix tells the
    // level's own form from a region's, which logs its name instead.
    void SetObjectVisible(const wchar_t* name, int value, const wchar_t*, int) override {
        Log().push_back(std::wstring(L"level SetObjectVisible ") + name + L" " + std::to_wstring(value));
    }
    // Answers true for one name that no spy region is given, so a region form's answer shows who
    // was asked.
    bool IsTriangleVisible(const wchar_t* name) override { return std::wstring(name) == L"LevelThing"; }
};

class LevelRouting : public CBackTest {
protected:
    void SetUp() override {
        // B goes in before A, while the tests expect A to be called first, so a fan-out in order
        // of insertion would fail them. Z is a known name with a null pointer, which fan-outs must
        // step over and region forms must treat as nothing to call.
        CBackTest::SetUp();
        level.regions[L"B"] = &b;
        level.regions[L"A"] = &a;
        level.regions[L"Z"] = nullptr;
    }
    // Members are built in this order and destroyed in reverse, so the shared log and the global
    // logic are ready before the level exists and go away after it. The level and the regions take
    // env.core while they are constructed, before SetUp runs.
    SRegionList story;
    CRouteLevel level{env.core.get()};
    CSpyRegion a{env.core.get(), L"A"};
    CSpyRegion b{env.core.get(), L"B"};
};

TEST_F(LevelRouting, RegionFormsReachTheLevelTheNamedRegionOrNothing) {
    struct SCase {
        const wchar_t* region;
        const wchar_t* expected; // the log line, or null for nothing
    };
    // Null and empty names mean the level itself. "b" finds nothing because region names are
    // matched by case, and "Z" finds a null region; neither falls back to the level.
    const SCase cases[] = {
        {nullptr, L"level SetObjectVisible Obj 1"}, {L"", L"level SetObjectVisible Obj 1"},
        {L"B", L"B SetObjectVisible Obj 1"},        {L"b", nullptr},
        {L"Z", nullptr},
    };
    for (const SCase& c : cases) {
        // Cleared for each case, because an unexpected call can only be seen if the log holds
        // nothing from the case before.
        Log().clear();
        level.SetObjectVisibleIn(c.region, L"Obj", 1, nullptr, 0);
        if (c.expected) EXPECT_EQ(Log(), std::vector<std::wstring>{c.expected});
        else EXPECT_TRUE(Log().empty());
    }
    a.flagged = L"RegionThing";
    EXPECT_TRUE(level.IsTriangleVisibleIn(L"", L"LevelThing"));
    EXPECT_TRUE(level.IsTriangleVisibleIn(L"A", L"RegionThing"));
    // The level would say true for LevelThing, so false here proves that an unknown region is not
    // replaced by the level.
    EXPECT_FALSE(level.IsTriangleVisibleIn(L"X", L"LevelThing"));
    // An unknown region gives 0, unlike a spy region, whose fireAnswer starts at 1.
    EXPECT_EQ(level.FireEventIn(L"X", L"ev", 0, nullptr, -1), 0);
    Log().clear();
    level.FireEventIn(L"A", L"ev", 0, nullptr, -1);
    EXPECT_EQ(Log(), std::vector<std::wstring>{L"A Fire ev 0"});
}

TEST_F(LevelRouting, FanOutOrdersAndCombinedAnswers) {
    Log().clear();
    level.EndEpisode(L"Episod_01");
    EXPECT_EQ(Log(), (std::vector<std::wstring>{L"A EndEpisode", L"B EndEpisode"}));

    Log().clear();
    // The alpha text must arrive at the regions unparsed, since the spy logs the string just as it
    // gets it.
    level.SetSimpleTaskVisible(L"find", L"Coin", 1, L"alpha+_0.5", 0);
    EXPECT_EQ(Log(), (std::vector<std::wstring>{L"A SetSimpleTaskVisible Coin alpha+_0.5",
                                                L"B SetSimpleTaskVisible Coin alpha+_0.5"}));

    Log().clear();
    // A zero from A ends the round: B is not asked and the level passes the zero on. B would have
    // answered 1.
    a.refreshAnswer = 0;
    EXPECT_EQ(level.RefreshObjects(1), 0);
    EXPECT_EQ(Log(), std::vector<std::wstring>{L"A RefreshObjects"});

    Log().clear();
    // A answers false and B true, so one true is enough for the level. Once both are false the
    // level is false too.
    b.gameEventAnswer = true;
    EXPECT_TRUE(level.OnGameEvent(L"Key", Vec3f(0, 0, 0)));
    b.gameEventAnswer = false;
    EXPECT_FALSE(level.OnGameEvent(L"Key", Vec3f(0, 0, 0)));
    EXPECT_EQ(CountOf(L"A OnGameEvent"), 2);

    a.counts = 2;
    b.counts = 3;
    // The qualified call skips the level's override and gives the count without regions. The
    // override must then add 2 from A and 3 from B, which is the 5 below.
    const int own = level.CBaseBack::CountPushObjects();
    EXPECT_EQ(level.CountPushObjects(), own + 5);
    // Regions take no part in this count: it equals the base's own even though both spies have
    // counts set.
    EXPECT_EQ(level.CountHogObjects(), level.CBaseBack::CountHogObjects());

    // The match is put in B, so the search has to go on past A, whose flagged and list are empty.
    b.flagged = L"Lever";
    b.list = L"mc_lever";
    EXPECT_TRUE(level.IsObjectFlagAnywhere(L"Lever"));
    EXPECT_FALSE(level.IsObjectFlagAnywhere(L"Nothing"));
    EXPECT_TRUE(level.HasActionList(L"mc_lever"));
    EXPECT_FALSE(level.HasActionList(L"mc_other"));
}

TEST_F(LevelRouting, TheOpenWindowAnswersWhileItIsUp) {
    EXPECT_TRUE(level.IsIdle());
    EXPECT_TRUE(level.CanOpenMenu());
    // A queued mode with no open region makes the level busy and keeps the menu shut.
    level.modeQueue = {4};
    EXPECT_FALSE(level.IsIdle()); // no region open
    EXPECT_FALSE(level.CanOpenMenu());
    level.openRegion = &a;
    // The two answers are set apart to show that each comes from the region: idle is true while
    // the menu is refused.
    a.idle = true;
    a.canOpenMenu = false;
    EXPECT_TRUE(level.IsIdle());
    EXPECT_FALSE(level.CanOpenMenu());
    // In mode 5 the level is busy although the region still says it is idle, but the menu question
    // still goes to the region.
    level.modeQueue = {5};
    EXPECT_FALSE(level.IsIdle());
    a.canOpenMenu = true;
    EXPECT_TRUE(level.CanOpenMenu());

    // Console: "win" stays with the level, "add" gives the push items and goes on, the rest goes to the window.
    level.modeQueue = {4};
    Log().clear();
    // Capitals are accepted: if case counted, the word would have reached the window as "A Console
    // WIN". No mini-game is running, so the queue keeps its 4.
    level.OnConsoleCommand({L"WIN"});
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(level.modeQueue, std::vector<int32_t>{4});
    level.OnConsoleCommand({L"add"});
    EXPECT_EQ(Log(), (std::vector<std::wstring>{L"A GivePushItems", L"B GivePushItems", L"A Console add"}));
    Log().clear();
    level.OnConsoleCommand({L"hide"});
    EXPECT_EQ(Log(), std::vector<std::wstring>{L"A Console hide"});
}

// ---- the level's events

TEST_F(LevelRouting, FireEventCases) {
    // No list: the regions, then the level's own event code.
    Log().clear();
    EXPECT_EQ(level.FireEvent(L"ev", 0, nullptr, -1), 1);
    EXPECT_EQ(Log(), (std::vector<std::wstring>{L"A Fire ev 0", L"B Fire ev 0", L"level event ev 0"}));

    // A region refusing ends the event.
    SNamedActionList& list = level.List(L"ev");
    list.actions.push_back(Action(code::kVisible, code::kObj, L"Obj"));
    // With A answering 0, neither B nor the level's own event code may show in the log.
    a.fireAnswer = 0;
    Log().clear();
    EXPECT_EQ(level.FireEvent(L"ev", 0, nullptr, -1), 0);
    EXPECT_EQ(Log(), std::vector<std::wstring>{L"A Fire ev 0"});
    a.fireAnswer = 1;

    // The region's list runs before the level's actions, and the level's event code also in phase 4.
    Log().clear();
    EXPECT_EQ(level.FireEvent(L"ev", 4, nullptr, -1), 1);
    EXPECT_EQ(Log(), (std::vector<std::wstring>{L"A Fire ev 4", L"B Fire ev 4", L"level event ev 4"}));

    // A use counter above 1: the level's entries only, the counter goes down.
    list.Ref = 3;
    Log().clear();
    // The empty log shows that neither the regions nor the event code took part, and the counter
    // goes from 3 to 2.
    EXPECT_EQ(level.FireEvent(L"ev", 0, nullptr, -1), 0);
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(list.Ref, 2);

    // Phase 1 with a record: a region answering stops there; without, the list's actions are compared.
    list.Ref = 1;
    // Built with the same code, kind and name as the action added above, so that a comparison
    // finds it.
    const SActionInfo probe = Action(code::kVisible, code::kObj, L"Obj");
    EXPECT_EQ(level.FireEvent(L"ev", 1, &probe, 3), 1);
    EXPECT_EQ(CountOf(L"B Fire ev 1"), 0);
    // Without regions the answer can come only from the list: 1 for the matching probe, 0 for the
    // different action below.
    level.regions.clear();
    EXPECT_EQ(level.FireEvent(L"ev", 1, &probe, 3), 1);
    const SActionInfo other = Action(code::kRun, code::kMiniGame, L"MG");
    EXPECT_EQ(level.FireEvent(L"ev", 1, &other, 3), 0);
}

// A list of a region that runs the same list of its sibling, which runs the first again.
class CListRegion : public CBaseRegion {
public:
    using CBaseRegion::CBaseRegion;
    // Only "ping" has a list here; for other names out is set to null and the answer is false.
    bool GetActionList(const wchar_t* name, SNamedActionList*& out) override {
        out = std::wstring(name) == L"ping" ? &list : nullptr;
        return out != nullptr;
    }
    SNamedActionList list;
};

// The level's "ping" runs the one in R1, that one runs R2's, and R2's runs R1's again. Only a
// depth limit can end this circle, so without one the test would overflow the stack.
TEST_F(LevelRouting, ListsFiringEachOtherThroughRegionFormsEnd) {
    CListRegion r1(env.core.get()), r2(env.core.get());
    level.regions.clear();
    level.regions[L"R1"] = &r1;
    level.regions[L"R2"] = &r2;
    for (auto [region, sibling] : {std::pair{&r1, L"R2"}, std::pair{&r2, L"R1"}}) {
        region->parent = &level;
        region->list.Name = L"ping";
        region->list.Ref = 1;
        SActionInfo again = Action(code::kRun, code::kActionE, L"ping");
        // par3 names the region whose list is to run, and the parent set above links the region to
        // the level that knows its sibling.
        again.par3 = sibling;
        region->list.actions.push_back(again);
    }
    SActionInfo toRegion = Action(code::kRun, code::kActionE, L"ping");
    toRegion.par3 = L"R1";
    level.List(L"ping").actions.push_back(toRegion);
    // Has to exist before the event is fired, or the message about the depth would not be
    // captured.
    kvrcore::CDebugCapture log;
    level.FireEvent(L"ping", 0, nullptr, -1);
    // Every nested run must take back its own step of depth, also when it is cut off; a leftover
    // would bring later events closer to the limit.
    EXPECT_EQ(r1.listDepth, 0);
    EXPECT_EQ(r2.listDepth, 0);
    EXPECT_EQ(level.listDepth, 0);
    bool cut = false;
    for (const kvrcore::SDebugRecord& r : log.Records()) cut = cut || r.text.find(L"runs too deep") != std::wstring::npos;
    EXPECT_TRUE(cut);
}

TEST_F(LevelRouting, WinFinishesTheMiniGameModeOnly) {
    // The frame lives on the stack, so the level must unload it and drop its pointer but not
    // delete it.
    CRecFrame frame(env.core.get(), L"MG", true);
    level.miniGame = &frame;
    level.modeQueue = {1};
    EXPECT_EQ(level.OnDebugCommand(L"Win"), 1);
    EXPECT_TRUE(frame.finished);
    EXPECT_EQ(frame.unloads, std::vector<int>{3});
    EXPECT_EQ(level.miniGame, nullptr);
    EXPECT_TRUE(level.modeQueue.empty());
    // The end event's name is "end_mini_" plus the frame's name. Either log line will do, since
    // the event may show as a list run or as a call of the event code.
    EXPECT_TRUE(Has(L"level List end_mini_MG 0") || Has(L"level event end_mini_MG 0"));
}

} // namespace

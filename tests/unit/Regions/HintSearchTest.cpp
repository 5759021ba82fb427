// The hint button's search on one small scene and its region: each stage of the level and of the region,
// the seeded pick, the region paths, the map's way out, HasHintTarget against UseHint and the region probe.
#include <functional>

#include "Interface/FormMenuHolder.h"
#include "Interface/Map.h"
#include "KVRCore/Random.h"
#include "KVRGame/TriangleObject3D.h"
#include "Levels/HintSearch.h"
#include "Logic/Logic.h"
#include "unit/Regions/ProbeLevel.h"
#include "unit/Regions/RegionEnv.h"

namespace regiontest {
namespace {

using backtest::CallList;

// The level under test writes the hint effects and tips it shows.
class CHintLevel : public CProbeLevel {
public:
    // The log is a reference, not a copy, so it has to outlive the level. The fixture hands the
    // same list to the level, the region and the item panel; that is why one comparison can check
    // the order of their calls as well as the calls themselves.
    CHintLevel(kvrgame::CGameCore* core, CallList& log) : CProbeLevel(core), log(log) {}
    // Only writes a line and starts no effect. The suffix " object" is added when a model comes
    // with the call, which tells a portal with a model ("hint 15 0 object") from one that is only
    // a trigger ("hint 16 0").
    void StartHintEffectAt(int index, kvrgame::CBaseGeometryObject* object, int channel) override {
        log.push_back(L"hint " + std::to_wstring(index) + L" " + std::to_wstring(channel) + (object ? L" object" : L""));
    }
    void ShowTip(const wchar_t* key, const wchar_t* group) override {
        log.push_back(std::wstring(L"tip ") + key + L" " + group);
    }
    // Logs phase 0 only and then passes the call on, so the list still gives its usual answer.
    // Because the tests compare the whole log, a hint that ran a list in phase 0 would show up as
    // an extra "list" line and fail them.
    int RunActionList(const wchar_t* name, int phase, const SActionInfo* probe, int mask) override {
        if (phase == 0) log.push_back(std::wstring(L"list ") + name);
        return CProbeLevel::RunActionList(name, phase, probe, mask);
    }
    CallList& log;
};

// Writes to the same list as the level, with the prefix "region", so a test can see which of the
// two answered. The object and the tip's group are dropped, and action lists run by the region
// itself leave no line.
class CHintRegion : public CBaseRegion {
public:
    CHintRegion(kvrgame::CGameCore* core, CallList& log) : CBaseRegion(core), log(log) {}
    void StartHintEffectAt(int index, kvrgame::CBaseGeometryObject*, int channel) override {
        log.push_back(L"region hint " + std::to_wstring(index) + L" " + std::to_wstring(channel));
    }
    void ShowTip(const wchar_t* key, const wchar_t*) override { log.push_back(std::wstring(L"region tip ") + key); }
    void FadeAmbient() override { log.push_back(L"region fade ambient"); }
    void FadeMusic() override { log.push_back(L"region fade music"); }
    CallList& log;
};

// A scene of the episode with work left.
class CWorkBack : public CBaseLevel {
public:
    using CBaseLevel::CBaseLevel;
    // A fixed 1 makes this scene a goal for the map's way without any tasks of its own.
    int HasHintTarget() override { return 1; }
};

class CItemPanel : public backtest::CPanelDouble {
public:
    explicit CItemPanel(CallList& log) : log(log) {}
    void HintPanelItem(const std::wstring& name) override { log.push_back(L"item " + name); }
    CallList& log;
};

// A seed whose first Rand() gives the value.
uint32_t SeedFor(int value) {
    // A new generator for each seed keeps the test on the first draw. The loop has no limit, so a
    // value that no seed gives first would never return; the tests ask for 0, 16384, 32766 and
    // 32767.
    for (uint32_t seed = 0;; ++seed) {
        kvrcore::CRandom15 r(seed);
        if (r.Rand() == value) return seed;
    }
}

// Ret is the answer of the whole list. The default 1 lets a click through; the refusal cases pass
// 0, with or without actions.
SNamedActionList ListOf(std::vector<SActionInfo> actions, int ret = 1) {
    SNamedActionList list;
    list.actions = std::move(actions);
    list.Ret = ret;
    return list;
}

// Fields other than these three keep the defaults of SActionInfo. The tests use verb 4 with kind
// 15 and a region's file name to open that region, and verb 4 with kind 4 to start a mini-game.
SActionInfo Action(int verb, int kind, const wchar_t* par1 = L"") {
    SActionInfo a;
    a.verb = verb;
    a.kind = kind;
    a.par1 = par1;
    return a;
}

// Level "H1": entries 0 F1, 1 F2 (find), 2 Fr (free), 3 Hg (hog), 4 Ring (sfind), 5 and 6 Ring (spush),
// 7 Cab (region), 8 Key (push), 9 Bell (mouse), 10-12 Vase pieces 1-3 (complex find), 13-14 Box pieces 1-2
// (complex push), 15 the door portal with its trigger. Region "R1.xml": 0 Key, 1 Coin (find).
class HintSearch : public RegionTest {
protected:
    void SetUp() override {
        RegionTest::SetUp();
        std::vector<std::wstring> models = {L"S_F1",   L"S_F2",    L"S_Fr",    L"S_Hg",    L"S_Ring",  L"S_SP1",
                                            L"S_SP2",  L"S_Cab",   L"S_Key",   L"S_Bell",  L"S_Vase1", L"S_Vase2",
                                            L"S_Vase3", L"S_Box1", L"S_Box2",  L"LR_Door"};
        std::vector<std::wstring> triggers;
        std::string objects;
        // Model i gets trigger T_i, so an entry's number is its place in the model list. The "ind"
        // values in the logic, list names such as "mc_T_8" and the expected "hint 8 0" all count
        // on that: a model put in the middle shifts everything after it.
        for (size_t i = 0; i < models.size(); ++i) {
            const std::wstring t = L"T_" + std::to_wstring(i);
            triggers.push_back(t);
            objects += "<Object NameModel=\"" + kvrcore::WideToUtf8(models[i]) + "\" TriangleModel=\"" +
                       kvrcore::WideToUtf8(t) + "\"/>";
        }
        triggers.push_back(L"T_Arch"); // a portal that is only a trigger
        objects += "<Object NameModel=\"\" TriangleModel=\"T_Arch\"/>";
        Models(L"H1", models, triggers);
        Logic(L"H1", objects, R"(
            <find><Object Name="F1" ind="0"/><Object Name="F2" ind="1"/>
              <Object Name="Vase"><Kusok num="1" ind="10"/><Kusok num="2" ind="11"/><Kusok num="3" ind="12"/></Object></find>
            <free><Object Name="Fr" ind="2"/></free>
            <hog><Object Name="Hg" ind="3"/></hog>
            <sfind><Object Name="Ring" ind="4"/></sfind>
            <spush><Object Name="Ring" ind="5"/><Object Name="Ring" ind="6"/></spush>
            <region><Object Name="Cab" ind="7"/></region>
            <push><Object Name="Key" ind="8"/><Object Name="Box"><Kusok num="1" ind="13"/><Kusok num="2" ind="14"/></Object></push>
            <mouse><Object Name="Bell" ind="9"/></mouse>)");
        ASSERT_TRUE(LoadScene(hl, L"H1"));
        hl.owner = &episode;
        // Entries start out able to take a click, so a case that needs a refusal has to switch one
        // off itself and the next case has to switch it back on.
        for (SBackRenderObject& e : hl.entries) {
            e.interactive = 1;
            e.pickState = 1;
        }
        // Makes the Vase and the Box ask for all their pieces. It has to follow the loading of the
        // scene, which fills the piece lists copied here; each is the only complex object of its
        // kind, hence index 0.
        hl.complexObjects[L"find"][0].taskPieces = hl.complexObjects[L"find"][0].pieces;
        hl.complexObjects[L"push"][0].taskPieces = hl.complexObjects[L"push"][0].pieces;
        // The cabinet's click opens the region.
        hl.lists[L"mc_region_Cab"] = ListOf({Action(4, 15, L"R1.xml")});
        // The key must match the name in the action above letter for letter, since the region is
        // looked up by exact name. The map gets a plain pointer to a member of the fixture.
        hl.regions[L"R1.xml"] = &hr;

        ASSERT_TRUE(hr.LoadBack(L"Data\\Level\\R1.xml"));
        hr.SetName(L"R1.xml");
        ASSERT_EQ(hr.Init(&episode, &hl), 1);
        for (SBackRenderObject& e : hr.entries) {
            e.interactive = 1;
            e.pickState = 1;
        }

        // Filled through the plain pointer first, then owned by g_logic, so it must not be deleted
        // here. Naming the Box without setting anything creates an item with no tips text, which
        // the region's refused push without tips depends on.
        auto* logic = new CLogic();
        logic->pushItems[L"Key"].KeyTextTips = L"tt_key";
        logic->pushItems[L"Box"];
        g_logic.reset(logic);
        g_gamePanel = std::make_unique<CItemPanel>(log);
        // A first draw of 0 picks the first candidate of a stage, so tests that do not seed again
        // start from a known choice.
        kvrcore::GameRandom().SeedRand(SeedFor(0));
    }
    void TearDown() override {
        g_map.reset();
        // Cleared before the logic is destroyed, so the logic cannot reach the test's frame on its
        // way out.
        g_regionForm = nullptr; // the test's frame, not the logic's
        g_logic.reset();
        RegionTest::TearDown();
    }
    // Writes the saved state only: 1 is open, and the tests write 3 for done. The scene's own
    // objects are not touched, so a test that needs the opening to last through a refresh also
    // calls OpenSimpleObject. Without tips the saved text is set to empty.
    void Open(const wchar_t* kind, const wchar_t* name, const wchar_t* tips = L"") {
        g_logicSave.SetListItemState(kind, name, 1);
        g_logicSave.SetListItemText(kind, name, tips);
    }
    // The ids are piece numbers from the logic, not entry numbers: piece 3 of the Vase is entry
    // 12. Their order is kept in the save and matters, as the Box case with {2, 1} shows.
    void OpenPieces(const wchar_t* kind, const wchar_t* name, std::vector<int> ids) {
        SComplexItemState item;
        item.name = name;
        item.state = 1;
        for (int id : ids) {
            SComplexPiece p;
            p.id = id;
            p.active = 1;
            item.pieces.push_back(p);
        }
        g_logicSave.SetPieceList(kind, item);
    }
    // A map whose only way from H1 leads through the portal to a scene with work.
    void MapWay(const std::wstring& portal) {
        files.Add(L"Data\\Interface\\Map.xml",
                  "<Form Name=\"Map\"><GUI/><Level Name=\"H1\"><Sosed Name=\"W\" Portal=\"" +
                      kvrcore::WideToUtf8(portal) + "\"/></Level><Level Name=\"W\"/></Form>");
        auto holder = std::make_unique<TFormMenuHolder<CMap>>(env.core.get());
        // A failed ASSERT leaves only MapWay, not the test that called it; g_map would then keep
        // its former value and the test would go on with it.
        ASSERT_EQ(holder->LoadFromFile(L"Data\\Interface\\Map.xml"), 1);
        g_map = std::move(holder);
        // Both scenes are put among the profile's map locations, and their names and logic files
        // below use the map's level names H1 and W, so that the map's levels can be matched to the
        // scenes of the episode.
        g_profile.mapLocations = {L"H1", L"W"};
        work.SetName(L"W.xml");
        work.logicFile = L"Data\\Level\\W.xml";
        hl.logicFile = L"Data\\Level\\H1.xml";
        episode.backs = {&hl, &work};
        episode.currentBack = &hl;
    }
    // Clearing the log first means an expected list covers just this one press. The answer is 1
    // for a hint shown, 0 for none and -1 when the map's way is shown instead.
    int Hint() {
        log.clear();
        return hl.UseHint(0);
    }

    // These initialisers run before SetUp, so the base fixture's constructor must already have
    // made the core. The level and the region are therefore joined only in SetUp.
    CHintLevel hl{env.core.get(), log};
    CHintRegion hr{env.core.get(), log};
    CWorkBack work{env.core.get()};
};

// Each case opens just enough for one stage, so that the earlier stages find nothing and the
// search has to reach it. The number in a label is the stage.
TEST_F(HintSearch, EachLevelStageShowsItsCandidateInTurn) {
    struct SCase {
        const char* stage;
        std::function<void()> open;
        CallList shown;
    } cases[] = {
        {"1 simple find", [&] { Open(L"find", L"F2"); }, {L"hint 1 0"}},
        {"1 complex find piece", [&] { OpenPieces(L"find", L"Vase", {3}); }, {L"hint 12 0"}},
        {"2 hog without a click test", [&] {
             // With its entry refusing clicks the object is still hinted, which shows that this
             // stage does not try the click.
             Open(L"hog", L"Hg");
             hl.entries[3].interactive = 0;
         }, {L"hint 3 0"}},
        {"3 sfind with the later spush of its name", [&] {
             // Ring is entry 4 as sfind and entries 5 and 6 as spush. The later one is taken, on
             // channel 1 beside the first effect on channel 0.
             Open(L"sfind", L"Ring");
             Open(L"spush", L"Ring");
         }, {L"hint 4 0", L"hint 6 1"}},
        {"3 spush alone gives nothing", [&] { Open(L"spush", L"Ring"); }, {}},
        {"4 region with find work and its tips", [&] {
             // The level has no find task called Key but the region has, so stage 1 stays empty
             // and the open Key counts as work inside the cabinet.
             Open(L"region", L"Cab", L"tt_cab");
             Open(L"find", L"Key");
         }, {L"hint 7 0", L"tip tt_cab k_game_text"}},
        {"5 held push item", [&] {
             // A counter of 1 means the player holds the item. Besides the place in the scene,
             // entry 8, the item in the panel is pointed out as well.
             Open(L"push", L"Key");
             g_profile.SetCounter(L"Key", 1);
         }, {L"hint 8 0", L"item Key"}},
        {"5 complex push: the first accepted piece", [&] {
             // Piece 2 is saved first and is entry 14, so 14 is shown rather than 13: the saved
             // order decides, not the piece number.
             OpenPieces(L"push", L"Box", {2, 1});
             g_profile.SetCounter(L"Box", 1);
         }, {L"hint 14 0", L"item Box"}},
        {"6 push whose click starts a mini-game", [&] {
             Open(L"push", L"Key");
             g_profile.SetCounter(L"Key", 1);
             // T_8 is the Key's trigger. The same refusing list goes under each of these names,
             // from the most particular to the general, so whichever one the click falls back to
             // gives 0 and only the mini-game action can make the Key a candidate.
             for (const wchar_t* list : {L"mc_T_8", L"mc_push_Key", L"mc_push", L"mc_simple"})
                 hl.lists[list] = ListOf({Action(4, 4, L"MG")}, 0);
         }, {L"hint 8 0", L"item Key"}},
        {"8 region by its tips only", [&] { Open(L"region", L"Cab", L"tt_cab"); }, {L"hint 7 0", L"tip tt_cab k_game_text"}},
        {"9 mouse with tips", [&] { Open(L"mouse", L"Bell", L"tt_bell"); }, {L"hint 9 0", L"tip tt_bell k_game_text"}},
        {"10 mouse by its click", [&] { Open(L"mouse", L"Bell"); }, {L"hint 9 0"}},
        {"10 a refused click", [&] {
             // T_9 is the Bell's trigger. The Bell is the only open task and has no tips, so a
             // click answered with 0 leaves nothing to show.
             Open(L"mouse", L"Bell");
             hl.lists[L"mc_T_9"] = ListOf({}, 0);
         }, {}},
        {"a done task", [&] { g_logicSave.SetListItemState(L"find", L"F1", 3); }, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.stage);
        // The save, the profile, the added lists and the hog entry are put back before each case;
        // a leftover open task or held item would answer at an earlier stage. The cabinet's own
        // list stays, as the region cases need it.
        g_logicSave = SLogicSaveInfo();
        g_profile = CPlayerProfile();
        for (const wchar_t* list : {L"mc_T_8", L"mc_push_Key", L"mc_push", L"mc_simple", L"mc_T_9"})
            hl.lists.erase(list);
        hl.entries[3].interactive = 1;
        c.open();
        const int answer = Hint();
        EXPECT_EQ(log, c.shown);
        // No map is set in this test, so the answer can only be 1 with something shown or 0 with
        // an empty log.
        EXPECT_EQ(answer, c.shown.empty() ? 0 : 1);
    }
}

TEST_F(HintSearch, RegionStagesGoThroughTheRegionThatTheObjectOpens) {
    // 7: the region has a held push item left; 11: only a mouse task.
    Open(L"region", L"Cab", L"tt_cab");
    Open(L"push", L"Key");
    g_profile.SetCounter(L"Key", 1);
    hr.simpleObjects[L"push"].push_back({L"Key", 0, -1});
    // The level's own push tasks have to go: its Key is open and held too, and would be shown at
    // stage 5 before the region is asked.
    hl.simpleObjects.erase(L"push");
    hl.complexObjects.erase(L"push");
    EXPECT_EQ(Hint(), 1);
    EXPECT_EQ(log, (CallList{L"hint 7 0", L"tip tt_cab k_game_text"}));
    EXPECT_TRUE(hr.HasPendingTask(L"push"));
    EXPECT_FALSE(hr.HasPendingTask(L"mouse"));
    // Key is also a find object of this region, but it was opened as "push" only; the state is
    // kept for each kind separately.
    EXPECT_FALSE(hr.HasPendingTask(L"find"));

    // A region not in the map, or lists that open none, give no region candidate.
    std::vector<int> list;
    hl.regions.clear();
    EXPECT_FALSE(hl.AddHintCandidate(L"region", L"Cab", list, 7, L"push"));
    hl.regions[L"R1.xml"] = &hr;
    EXPECT_FALSE(hl.AddHintCandidate(L"region", L"Nothing", list, 7, L"push"));
    // For a kind other than "region" the sub-kind plays no part and the name need not be a known
    // task. The list then holding only 3 also proves that the two refusals above added nothing.
    EXPECT_TRUE(hl.AddHintCandidate(L"find", L"Any", list, 3, L"push"));
    EXPECT_EQ(list, (std::vector<int>{3}));
}

TEST_F(HintSearch, RegionProbeTakesTheLastRegionOfTheClickListElseTheRemovalList) {
    // A name that is in the map but has no region behind it, unlike a name that is not there at
    // all.
    hl.regions[L"R2.xml"] = nullptr;
    Open(L"find", L"Key"); // work in R1 only
    hr.entries[0].pickState = 1;
    // With R2 then R1 in the list the probe ends on R1, where Key is open as find, and answers
    // true. In the reverse order it ends on the null region and answers false, although R1 was
    // named earlier.
    struct SCase {
        const char* name;
        std::vector<std::pair<std::wstring, SNamedActionList>> lists;
        const wchar_t* subKind;
        bool candidate;
    } cases[] = {
        {"click list, last wins", {{L"mc_region_Cab", ListOf({Action(4, 15, L"R2.xml"), Action(4, 15, L"R1.xml")})}},
         L"find", true},
        {"last names a null region", {{L"mc_region_Cab", ListOf({Action(4, 15, L"R1.xml"), Action(4, 15, L"R2.xml")})}},
         L"find", false},
        {"removal list", {{L"del_region_Cab", ListOf({Action(4, 15, L"R1.xml")})}}, L"find", true},
        {"exact names only", {{L"mc_region_Cab", ListOf({Action(4, 15, L"r1.xml")})}}, L"find", false},
        {"no sub-kind counts all work", {{L"mc_region_Cab", ListOf({Action(4, 15, L"R1.xml")})}}, L"", true},
        {"mouse work", {{L"mc_region_Cab", ListOf({Action(4, 15, L"R1.xml")})}}, L"mouse", false},
        {"an unknown sub-kind", {{L"mc_region_Cab", ListOf({Action(4, 15, L"R1.xml")})}}, L"hog", false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Also drops the cabinet's list from SetUp, which would otherwise hide the removal list.
        hl.lists.clear();
        for (const auto& [name, list] : c.lists) hl.lists[name] = list;
        std::vector<int> list;
        EXPECT_EQ(hl.AddHintCandidate(L"region", L"Cab", list, 7, c.subKind), c.candidate);
        EXPECT_EQ(list.size(), c.candidate ? 1u : 0u);
    }
}

TEST_F(HintSearch, SeededPicksAmongAllCandidatesOfTheStage) {
    // Stage 1: the Vase's three pieces, then F1, F2 and Fr: six candidates.
    OpenPieces(L"find", L"Vase", {1, 2, 3});
    for (const wchar_t* n : {L"F1", L"F2"}) Open(L"find", n);
    Open(L"free", L"Fr");
    // The candidates stand in the order 10, 11, 12, 0, 1, 2. A draw of 0 takes index 0, entry 10;
    // 16384 is half the range and takes index 3, entry 0; 32766 takes index 5, entry 2. The top
    // draw 32767 must stay on index 5 too and not run past the end.
    struct SCase {
        int rand;
        const wchar_t* shown;
    } cases[] = {{0, L"hint 10 0"}, {16384, L"hint 0 0"}, {32766, L"hint 2 0"}, {32767, L"hint 2 0"}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.rand);
        // Seeded again for each press, because a pick uses up a draw.
        kvrcore::GameRandom().SeedRand(SeedFor(c.rand));
        EXPECT_EQ(Hint(), 1);
        EXPECT_EQ(log, (CallList{c.shown}));
    }
    EXPECT_EQ(CHintSearch::Pick(1), 0);
}

TEST_F(HintSearch, HasHintTargetAsksForTipsOfHeldItemsAndNeverShows) {
    // Opened as the story opens it, so that the refresh of the saved state keeps it open.
    Open(L"push", L"Key");
    hl.OpenSimpleObject(L"push", L"Key", nullptr, 0);
    g_profile.SetCounter(L"Key", 1);
    CLogic* logic = GetLogic();
    logic->pushItems[L"Key"].KeyTextTips.clear();
    log.clear();
    // The two questions differ here: without a tips text a held item is no target for
    // HasHintTarget, while UseHint(1) still answers 1 because a real press would show it.
    EXPECT_EQ(hl.HasHintTarget(), 0);
    EXPECT_EQ(hl.UseHint(1), 1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(Hint(), 1);
    EXPECT_EQ(log, (CallList{L"hint 8 0", L"item Key"}));

    logic->pushItems[L"Key"].KeyTextTips = L"tt_key";
    log.clear();
    EXPECT_EQ(hl.HasHintTarget(), 1);
    EXPECT_TRUE(log.empty());
}

TEST_F(HintSearch, WithoutCandidatesTheMapsWayIsShown) {
    // The portal is matched by model name (entry 15) or by trigger name (entry 16). A name that
    // fits neither leaves the press without a result, answer 0.
    struct SCase {
        const wchar_t* portal;
        int answer;
        CallList shown;
    } cases[] = {
        {L"LR_Door", -1, {L"hint 15 0 object"}},
        {L"T_Arch", -1, {L"hint 16 0"}},
        {L"Nowhere", 0, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.portal)));
        MapWay(c.portal);
        EXPECT_EQ(Hint(), c.answer);
        EXPECT_EQ(log, c.shown);
        // Asking without showing does not count the map's way, even where the press just before
        // answered -1.
        EXPECT_EQ(hl.UseHint(1), 0);
    }
    // The way's object stands at its trigger.
    EXPECT_EQ(hl.GetObjectByName(L"LR_Door")->GetPosition3D().x, hl.entries[15].triangle->GetPosition3D().x);
    g_map.reset();
    EXPECT_EQ(Hint(), 0);
    EXPECT_TRUE(log.empty());
}

TEST_F(HintSearch, TheOpenRegionAnswersFirstThenClosesForTheLevelsHint) {
    Open(L"find", L"F1"); // a hint in the level
    hl.openRegion = &hr;
    // Mode 4 stands at the front while the region is open; the closing below is expected to turn
    // it into 5.
    hl.modeQueue = {4};
    // Forty frames of 1/60 s, about 0.67 s, have to be enough for the window to open fully. As the
    // ASSERT is inside the lambda, a failure ends only the lambda.
    auto openRegion = [&] {
        hr.Start(1);
        for (int i = 0; i < 40; ++i) hr.Update(1.0f / 60.0f, env.cursor.get());
        ASSERT_EQ(hr.windowState, CBaseRegion::kOpen);
    };
    openRegion();

    Open(L"find", L"Coin");
    hr.OpenSimpleObject(L"find", L"Coin", nullptr, 0);
    EXPECT_EQ(Hint(), 1);
    EXPECT_EQ(log, (CallList{L"region hint 1 0"}));
    // Marks the region's only open find as done, so what follows cannot be answered by a task of
    // the region.
    g_logicSave.SetListItemState(L"find", L"Coin", 3);

    // An action still waiting in the region holds the press back: nothing is shown and the window
    // is not closed, though F1 is open in the level.
    SActionInfo wait;
    wait.time = 3.0f;
    hr.delayQueue.push_back(wait);
    EXPECT_EQ(Hint(), 0);
    EXPECT_TRUE(log.empty());
    hr.delayQueue.clear();

    // Still opening: the tips text, the last active "tips" item or the general one.
    hr.Start(1);
    // A tenth of a second leaves the window still on its way to open. The tip is then shown by the
    // level, not by the region.
    hr.Update(0.1f, env.cursor.get());
    EXPECT_EQ(Hint(), 0);
    EXPECT_EQ(log, (CallList{L"tip t_d_tips k_game_text"}));
    Open(L"tips", L"a", L"tt_first");
    Open(L"tips", L"b", L"tt_last");
    EXPECT_EQ(Hint(), 0);
    EXPECT_EQ(log, (CallList{L"tip tt_last k_game_text"}));

    // Open and idle: closed as Esc closes it, and the level's hint in the same press.
    for (int i = 0; i < 40; ++i) hr.Update(1.0f / 60.0f, env.cursor.get());
    // The order matters: the level runs the closing list, the region fades its ambient sound and
    // music, and only then comes the level's hint for F1, entry 0. The window is still closing at
    // that point.
    EXPECT_EQ(Hint(), 1);
    EXPECT_EQ(log, (CallList{L"list close_region_R1.xml", L"region fade ambient", L"region fade music", L"hint 0 0"}));
    EXPECT_EQ(hl.modeQueue, (std::vector<int32_t>{5}));
    EXPECT_EQ(hr.windowState, CBaseRegion::kClosing);

    // With another mode waiting behind the window, the press ends with the closing.
    openRegion();
    // Only the front mode changes, 4 to 5; the 3 behind it stays, and F1 is not hinted in this
    // press.
    hl.modeQueue = {4, 3};
    EXPECT_EQ(Hint(), 0);
    EXPECT_EQ(hl.modeQueue, (std::vector<int32_t>{5, 3}));
}

TEST_F(HintSearch, RegionStagesAndItsGate) {
    struct SCase {
        const char* stage;
        std::function<void()> open;
        int answer;
        CallList shown;
    } cases[] = {
        {"1 find", [&] { Open(L"find", L"Coin"); }, 1, {L"region hint 1 0"}},
        {"gate: only hog work left", [&] {
             // Hog is not among the kinds of work that the region's search accepts, so it answers
             // -1 before any stage.
             hr.simpleObjects[L"hog"].push_back({L"Coin", 1, -1});
             Open(L"hog", L"Coin");
         }, -1, {}},
        {"3 held push", [&] {
             hr.simpleObjects[L"push"].push_back({L"Key", 0, -1});
             Open(L"push", L"Key");
             g_profile.SetCounter(L"Key", 1);
         }, 1, {L"region hint 0 0", L"item Key"}},
        {"5 mouse tips", [&] {
             // The Bell is laid on entry 1, the Coin's, so the expected number is 1. The Coin
             // itself is not open here and cannot be the reason for the hint.
             hr.simpleObjects[L"mouse"].push_back({L"Bell", 1, -1});
             Open(L"mouse", L"Bell", L"tt_bell");
         }, 1, {L"region hint 1 0", L"region tip tt_bell"}},
        {"7 refused push with tips", [&] {
             hr.simpleObjects[L"push"].push_back({L"Key", 0, -1});
             Open(L"push", L"Key");
             g_profile.SetCounter(L"Key", 1);
             // The click is refused, but the Key has a tips text from SetUp and is still shown.
             // The next case differs only in using the Box, whose text is empty, and gets -1.
             hr.entries[0].interactive = 0;
         }, 1, {L"region hint 0 0", L"item Key"}},
        {"7 refused push without tips", [&] {
             hr.simpleObjects[L"push"].push_back({L"Box", 0, -1});
             Open(L"push", L"Box");
             g_profile.SetCounter(L"Box", 1);
             hr.entries[0].interactive = 0;
         }, -1, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.stage);
        g_logicSave = SLogicSaveInfo();
        g_profile = CPlayerProfile();
        // Removes the kinds that the cases add to the region; its own find tasks from the file
        // stay.
        hr.simpleObjects.erase(L"hog");
        hr.simpleObjects.erase(L"push");
        hr.simpleObjects.erase(L"mouse");
        for (SBackRenderObject& e : hr.entries) e.interactive = 1;
        c.open();
        log.clear();
        // Asked first and shown second from the same state: the question must give the same
        // answer, write nothing and leave the state as it was for the real search.
        EXPECT_EQ(hr.FindHint(1), c.answer);
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(hr.FindHint(0), c.answer);
        EXPECT_EQ(log, c.shown);
    }
}

} // namespace
} // namespace regiontest

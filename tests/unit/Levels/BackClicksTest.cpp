// Hover and click on simple and complex objects: the lists from the most specific name to the most general,
// the standard outcome of each prefix with and without a panel, a held item or the episode's veto, complex
// pieces taken one by one, the hint search's queries and the story's opening of complex objects.
#include <algorithm>

#include "KVRCore/DebugLog.h"
#include "unit/Levels/BackClickUtil.h"

using namespace backtest;

namespace {

class BackClicks : public CClickTest {
protected:
    void SetUp() override {
        CClickTest::SetUp();
        // Each row pairs an object with its trigger, and the ind values in the XML are row
        // numbers. A row inserted in the middle would shift the XML and the indices in the tests,
        // so a new one belongs at the end. S_Door_sel has no trigger because it serves only as the
        // ind_sel of S_Door.
        Build(L"C1",
              {{L"S_Key", L"TK_Key"},     {L"S_Lamp", L"TK_Lamp"},   {L"S_Candle", L"TK_Candle"},
               {L"S_Mouse", L"T_Mouse"},  {L"S_Hat", L"TK_Hat"},     {L"S_Pic", L"TS_Pic"},
               {L"S_Morph", L"T_Morph"},  {L"S_Lens", L"T_Lens"},    {L"S_Door", L"T_Door"},
               {L"S_Door_sel", L""},      {L"S_Box", L"T_Box"},      {L"S_Odd", L"T_Odd"},
               {L"S_V1", L"THK_Vase_01"}, {L"S_V2", L"THK_Vase_02"}, {L"S_G1", L"T_G1"},
               {L"S_G2", L"T_G2"},        {L"S_G3", L"T_G3"},        {L"S_Ring", L"TK_Ring_01"}},
              R"(<find><Object Name="Key" ind="0"/></find>
                 <sfind><Object Name="Lamp" ind="1"/></sfind>
                 <free><Object Name="Candle" ind="2"/></free>
                 <mouse><Object Name="Mouse" ind="3"/></mouse>
                 <hog><Object Name="Hat" ind="4"/>
                   <Object Name="Vase"><Kusok num="1" ind="12"/><Kusok num="2" ind="13"/></Object></hog>
                 <click><Object Name="Picture" ind="5"/></click>
                 <morph><Object Name="Morph" ind="6"/></morph>
                 <lupa><Object Name="Lens" ind="7"/></lupa>
                 <push><Object Name="Key" ind="8" ind_sel="9"/>
                   <Object Name="Gate"><Kusok num="1" ind="14"/><Kusok num="2" ind="15"/><Kusok num="3" ind="16"/></Object></push>
                 <spush><Object Name="Lamp" ind="10"/></spush>
                 <Find><Object Name="Odd" ind="11"/></Find>
                 <find><Object Name="Ring"><Kusok num="1" ind="17"/></Object></find>)");
        // The "episode del_..." answers come from the owner, so it must be set before anything is
        // clicked. Without an owner QueryObjectClick answers 0, as the end of QueriesChangeNothing
        // shows.
        back.owner = &episode;
        for (auto [kind, name, pieces] : {std::tuple{L"hog", L"Vase", 2}, std::tuple{L"push", L"Gate", 3},
                                          std::tuple{L"find", L"Ring", 1}}) {
            SComplexItemState item;
            item.name = name;
            item.state = 1;
            // The pieces are collected from the scene by kind and name, then stored in
            // g_logicSave, and only then is the object opened. The order matters: an object with
            // no stored piece list stays closed.
            back.FindComplexList(kind, item);
            EXPECT_EQ(static_cast<int>(item.pieces.size()), pieces);
            g_logicSave.SetPieceList(kind, item);
            back.UseObjectRouted(kind, name, L"", 0);
        }
        // Opening Gate writes highlight and glint lines of its own. They are dropped here so that
        // a test sees only what it caused.
        log.clear();
    }
    // What followed the last click list: the standard outcome.
    CallList Outcome(const wchar_t* lastList) {
        // The search runs backwards, so after several clicks the latest one counts. For a reverse
        // iterator, base() is the element after the one found, which leaves the list line itself
        // out of the result. If the list was never asked, base() is the start and the whole log
        // comes back, so a comparison with an empty outcome still fails when anything was logged.
        auto it = std::find(log.rbegin(), log.rend(), std::wstring(L"list ") + lastList);
        return CallList(it.base(), log.end());
    }
    // The second argument is 1 for a click and 0 for a hover; a click goes through the hover lists
    // first. The result is 3 when a list or event refused, and 1 when the click ran its course,
    // even if nothing was taken.
    int Click(int index) { return back.HitTestObject(index, 1, env.cursor.get()); }
    // In these tests 0 is a closed object, 1 one that can be picked and 3 one already taken. at()
    // throws on a wrong index instead of reading past the entries.
    int Pick(int index) { return back.entries.at(static_cast<size_t>(index)).pickState; }
};

TEST_F(BackClicks, ListsFromTheMostSpecificNameToTheMostGeneral) {
    UsePanel();
    EXPECT_EQ(Click(0), 1);
    // The four "mm_" lists run from trigger name through prefix with name and bare prefix to the
    // kind, then the "mc_" lists repeat that order. The panel cursor is set between the two
    // rounds. The episode is asked before the object is completed or counted, so a refusal leaves
    // nothing to undo.
    EXPECT_EQ(log, (CallList{L"list mm_TK_Key", L"list mm_find_Key", L"list mm_find", L"list mm_simple",
                             L"panel mode 2", L"list mc_TK_Key", L"list mc_find_Key", L"list mc_find",
                             L"list mc_simple", L"episode del_find_Key 0", L"complete find Key", L"count Key",
                             L"glints off 0", L"sound I_Click"}));

    // The first list that answers 0 consumes the event: nothing more is asked and nothing is taken.
    struct {
        const wchar_t* consumer;
        // The number of log lines up to and including the consumer. For mc_hog_Vase these are the
        // four "mm_" lists, then mc_THK_Vase_01, then the list itself, which makes 6. The count
        // works because hovering this piece with the panel up logs no cursor change.
        size_t asked;
    } cases[] = {{L"mm_THK_Vase_01", 1}, {L"mm_hog", 3}, {L"mm_complex", 4},
                 {L"mc_THK_Vase_01", 5}, {L"mc_hog_Vase", 6}, {L"mc_complex", 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(kvrcore::WideToUtf8(c.consumer));
        back.answers = {{c.consumer, 0}};
        log.clear();
        // Only the two lowest bits are compared, and both must be set; higher bits may vary.
        EXPECT_EQ(Click(12) & 3, 3);
        EXPECT_EQ(log.size(), c.asked);
        EXPECT_EQ(log.back(), std::wstring(L"list ") + c.consumer);
        // The piece must stay pickable, also because the next row clicks the same one.
        EXPECT_EQ(Pick(12), 1);
    }
}

// A veto gives 3, while a click that merely takes nothing, such as a find without a panel, gives
// 1. In both cases the object keeps pickState 1. An item in hand blocks find but not hog, and push
// needs exactly its own item.
TEST_F(BackClicks, SimpleOutcomeByPrefix) {
    struct SCase {
        const char* what;
        int index;
        bool panel;
        const wchar_t* held;
        const wchar_t* veto; // the episode event that answers 0
        int result;
        int pickState;
        CallList outcome; // after the "mc_simple" list
    } cases[] = {
        {"find", 0, true, L"", nullptr, 1, 3,
         {L"episode del_find_Key 0", L"complete find Key", L"count Key", L"glints off 0", L"sound I_Click"}},
        {"find with an item in hand", 0, true, L"Lamp", nullptr, 1, 1, {}},
        {"find without a panel", 0, false, L"", nullptr, 1, 1, {}},
        {"find vetoed", 0, true, L"", L"del_find_Key", 3, 1, {L"episode del_find_Key 0"}},
        {"sfind", 1, true, L"", nullptr, 1, 1, {L"episode del_sfind_Lamp 0", L"sound I_Click", L"panel take Lamp model"}},
        {"free", 2, true, L"", nullptr, 1, 3, {L"episode del_free_Candle 0", L"complete free Candle", L"sound I_Click"}},
        {"mouse", 3, true, L"", nullptr, 1, 3, {L"episode del_mouse_Mouse 0", L"complete mouse Mouse", L"glints off 3"}},
        {"hog with an item in hand", 4, true, L"Lamp", nullptr, 1, 3,
         {L"episode del_hog_Hat 0", L"complete hog Hat", L"glints off 4"}},
        {"hog without a panel", 4, false, L"", nullptr, 1, 1, {}},
        {"click (an \"S_\" trigger)", 5, true, L"", nullptr, 1, 3,
         {L"episode del_click_Picture 0", L"complete click Picture", L"list mc_empty"}},
        {"morph", 6, true, L"", nullptr, 1, 3, {L"episode del_morph_Morph 0", L"complete morph Morph"}},
        {"lupa", 7, true, L"", nullptr, 1, 3, {L"episode del_lupa_Lens 0", L"complete lupa Lens"}},
        {"push with its item", 8, true, L"Key", nullptr, 1, 3,
         {L"episode del_push_Key 0", L"complete push Key", L"panel release 2", L"highlight off 8", L"glints off 8"}},
        {"push with another item", 8, true, L"Lamp", nullptr, 1, 1, {}},
        {"push with nothing held", 8, true, L"", nullptr, 1, 1, {L"tip Key"}},
        {"push without a panel", 8, false, L"", nullptr, 1, 1, {L"tip Key"}},
        {"push vetoed", 8, true, L"Key", L"del_push_Key", 3, 1, {L"episode del_push_Key 0"}},
        {"spush", 10, true, L"Lamp", nullptr, 1, 3,
         {L"episode del_spush_Lamp 0", L"episode del_sfind_Lamp 0", L"complete sfind Lamp", L"complete spush Lamp",
          L"panel release 2", L"highlight off 10", L"glints off 10"}},
        {"spush vetoed by its sfind event", 10, true, L"Lamp", L"del_sfind_Lamp", 3, 1,
         {L"episode del_spush_Lamp 0", L"episode del_sfind_Lamp 0"}},
        {"prefixes are exact: Find", 11, true, L"", nullptr, 1, 1, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows reuse the same objects, so what an earlier row took is made clickable again. Only
        // the live entries are reset; the saved states are left alone, and the checks after the
        // loop rely on that.
        for (SBackRenderObject& e : back.entries) {
            e.enabled = 1;
            e.interactive = 1;
            e.pickState = 1;
        }
        // The previous row's panel has to go first, or a row with panel set to false would still
        // run with one.
        g_gamePanel.reset();
        CClickPanel* panel = c.panel ? UsePanel() : nullptr;
        if (panel) panel->held = c.held;
        episode.answers.clear();
        if (c.veto) episode.answers[c.veto] = 0;
        back.wrongItemFlag = 0;
        log.clear();
        EXPECT_EQ(Click(c.index), c.result);
        // Comparing from "mc_simple" on leaves the hover part out, so the rows need not list
        // cursor modes or push lights.
        EXPECT_EQ(Outcome(L"mc_simple"), c.outcome);
        EXPECT_EQ(Pick(c.index), c.pickState);
        if (c.pickState == 3) {
            // A used "push" object stays shown but cannot be clicked; anything else taken is hidden.
            const bool push = c.index == 8 || c.index == 10;
            EXPECT_EQ(back.entries.at(static_cast<size_t>(c.index)).enabled, push ? 1 : 0);
            EXPECT_EQ(back.entries.at(static_cast<size_t>(c.index)).interactive, 0);
        }
        // The row is recognised by its label, so renaming it in the table breaks this check.
        // Holding nothing shows a tip at once and leaves the flag at 0; only a wrong item raises
        // it.
        const bool wrongItem = std::string(c.what) == "push with another item";
        EXPECT_EQ(back.wrongItemFlag, wrongItem ? 1 : 0);
        if (panel && c.veto) {
            EXPECT_EQ(panel->held, c.held) << "a veto leaves the item in hand";
        }
    }
    // Taken objects are saved as found; a used "push" object as shown with its trigger off.
    uint32_t state = 0;
    // Entry 0 was taken by the first row and then reset in the live entries, and its last row
    // ended in a veto. The saved 3 therefore shows that the save outlives those resets.
    EXPECT_TRUE(back.GetSavedState(0, state));
    EXPECT_EQ(state, 3u);
    int32_t visible = 0, trigger = 1;
    EXPECT_TRUE(back.GetSavedVisible(8, visible));
    EXPECT_TRUE(back.GetSavedTriangleVisible(8, trigger));
    EXPECT_EQ(visible, 1);
    EXPECT_EQ(trigger, 0);
}

// An item in hand suppresses the cursor for find and mouse objects but not for hog, where "Lamp"
// still gives mode 4. Push and spush objects light up before the cursor is set, whatever is held.
TEST_F(BackClicks, HoverSetsThePanelCursorAndLightsPushObjects) {
    CClickPanel* panel = UsePanel();
    struct {
        int index;
        const wchar_t* held;
        CallList extra; // between the hover lists and the end
    } cases[] = {{0, L"", {L"panel mode 2"}},  {0, L"Lamp", {}},     {3, L"", {L"panel mode 3"}},
                 {3, L"Lamp", {}},             {4, L"Lamp", {L"panel mode 4"}}, {7, L"", {}},
                 {8, L"Lamp", {L"light 8", L"panel mode 1"}}, {10, L"", {L"light 10", L"panel mode 1"}},
                 {11, L"", {}},                {12, L"", {}},    {14, L"Gate", {L"light 14", L"panel mode 1"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        panel->held = c.held;
        log.clear();
        back.HitTestObject(c.index, 0, env.cursor.get());
        // Entries from 12 on are pieces of complex objects, so their last hover list is
        // "mm_complex" instead of "mm_simple".
        EXPECT_EQ(Outcome(c.index >= 12 ? L"mm_complex" : L"mm_simple"), c.extra);
    }
    // A consumed hover neither lights nor sets the cursor.
    back.answers[L"mm_push"] = 0;
    log.clear();
    // This is a click, yet the refusal at "mm_push" ends it during the hover round: "mm_simple"
    // and the "mc_" lists are never asked.
    EXPECT_EQ(back.HitTestObject(8, 1, env.cursor.get()), 3);
    EXPECT_EQ(log, (CallList{L"list mm_T_Door", L"list mm_push_Key", L"list mm_push"}));
}

// Each piece asks its own "del_" list and the "_kus" event. The event of the whole object,
// del_hog_Vase, comes only with the last open piece, here the second of two.
TEST_F(BackClicks, AHogObjectIsTakenPieceByPiece) {
    UsePanel();
    EXPECT_EQ(Click(12), 1);
    EXPECT_EQ(Outcome(L"mc_complex"), (CallList{L"list del_THK_Vase_01", L"episode del_hog_Vase_kus 0",
                                               L"piece hog Vase 1 model", L"particles 12", L"sound I_Click"}));
    EXPECT_EQ(Pick(12), 3);
    // The taken piece leaves the open object at once, while the object itself stays open until no
    // piece is left.
    EXPECT_FALSE(back.HasComplexObjectKeyA(12));
    EXPECT_TRUE(back.HasComplexObject(L"hog", L"Vase"));
    log.clear();
    Click(13);
    EXPECT_EQ(Outcome(L"mc_complex"),
              (CallList{L"list del_THK_Vase_02", L"episode del_hog_Vase_kus 0", L"episode del_hog_Vase 0",
                        L"piece hog Vase 2 model", L"particles 13", L"sound I_Click"}));
    EXPECT_FALSE(back.HasComplexObject(L"hog", L"Vase"));
    // A later click on a taken piece reaches no outcome.
    back.entries.at(12).pickState = 1;
    log.clear();
    EXPECT_EQ(Click(12), 0);
    EXPECT_EQ(log, (CallList{L"list mm_THK_Vase_01", L"list mc_THK_Vase_01"}));
}

// The checks run from the earliest refusal to the latest: the scene's "del_" list, the episode's
// "_kus" event, then the conditions on the held item and the prefix. None of them takes the piece,
// so entry 12 can be clicked again each time.
TEST_F(BackClicks, PieceVetoesAndRefusals) {
    CClickPanel* panel = UsePanel();
    back.answers[L"del_THK_Vase_01"] = 0;
    EXPECT_EQ(Click(12), 3);
    EXPECT_EQ(Outcome(L"mc_complex"), CallList{L"list del_THK_Vase_01"}) << "the scene's list stops it first";
    back.answers.clear();
    episode.answers[L"del_hog_Vase_kus"] = 0;
    log.clear();
    EXPECT_EQ(Click(12), 3);
    EXPECT_EQ(Outcome(L"mc_complex"), (CallList{L"list del_THK_Vase_01", L"episode del_hog_Vase_kus 0"}));
    EXPECT_EQ(Pick(12), 1);

    panel->held = L"Lamp";
    log.clear();
    Click(12);
    EXPECT_EQ(Outcome(L"mc_complex"), CallList{}) << "a hog piece is not taken with an item in hand";
    panel->held.clear();
    log.clear();
    Click(17);
    EXPECT_EQ(Outcome(L"mc_complex"), CallList{}) << "a find piece is never taken by a click";
    EXPECT_EQ(Pick(17), 1);

    kvrcore::CDebugCapture capture;
    // Entry 2 is the candle, which is no piece of Vase, so the call returns 0 and logs an error.
    // The text below has to match the logged wording as it stands.
    EXPECT_EQ(back.OnComplexObjectUsed(2, L"hog", L"Vase"), 0);
    EXPECT_TRUE(capture.Has(L"No find comlex kusok pref = hog name = Vase ind_obj = 2", kvrcore::EDebugMark::Error));
}

TEST_F(BackClicks, APushObjectOfThreePiecesUsesTheItemAtTheLast) {
    // The item stays in hand for the first two pieces and is released only with the third. For i =
    // 2 the order is del_T_G3, the "_kus" event, del_push_Gate, the release, then the piece line
    // and both switch-offs for entry 16. Glints go off before the highlight here, the reverse of a
    // simple push object.
    CClickPanel* panel = UsePanel();
    panel->held = L"Gate";
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const int index = 14 + i;
        const std::wstring n = std::to_wstring(i + 1);
        log.clear();
        EXPECT_EQ(Click(index), 1);
        CallList expected{L"list del_T_G" + n, L"episode del_push_Gate_kus 0"};
        if (i == 2) {
            expected.push_back(L"episode del_push_Gate 0");
            expected.push_back(L"panel release 2");
        }
        for (const std::wstring& s : {L"piece push Gate " + n + L" none", L"glints off " + std::to_wstring(index),
                                      L"highlight off " + std::to_wstring(index)})
            expected.push_back(s);
        EXPECT_EQ(Outcome(L"mc_complex"), expected);
        EXPECT_EQ(panel->held, i == 2 ? L"" : L"Gate");
        EXPECT_EQ(Pick(index), 3);
    }
}

TEST_F(BackClicks, APushPieceWithoutItsItem) {
    CClickPanel* panel = UsePanel();
    // Only the second piece, entry 15, gets a text of its own. Clicked with an empty hand it shows
    // that text, while entry 14 falls back to the tip with the item's name.
    g_logicSave.SetPieceText(L"push", L"Gate", 2, L"k_gate");
    struct {
        int index;
        const wchar_t* held;
        CallList outcome;
        int wrongItem;
    } cases[] = {{15, L"", {L"text k_gate"}, 0}, {14, L"", {L"tip Gate"}, 0}, {14, L"Key", {}, 1}};
    for (const auto& c : cases) {
        panel->held = c.held;
        back.wrongItemFlag = 0;
        log.clear();
        Click(c.index);
        EXPECT_EQ(Outcome(L"mc_complex"), c.outcome);
        EXPECT_EQ(back.wrongItemFlag, c.wrongItem);
        EXPECT_EQ(Pick(c.index), 1);
    }
    // After the frame's picking the wrong item shows the general tip.
    for (SBackRenderObject& e : back.entries) e.pickState = 0;
    back.entries.at(14).pickState = 1;
    panel->held = L"Key";
    log.clear();
    Frame(512, 384, true);
    EXPECT_EQ(log.back(), L"text ");
}

// A query asks the same names as a click but in phase 1, and must leave objects, panel and saves
// alone. It does not mirror the click exactly: a find piece answers 1 though a click never takes
// it, and hog pieces and simple push objects answer 1 even when their removal event would refuse.
TEST_F(BackClicks, QueriesChangeNothing) {
    struct SCase {
        const char* what;
        int index;
        const wchar_t* kind;
        const wchar_t* prefix;
        const wchar_t* name;
        const wchar_t* sceneNo;   // scene list answering 0
        const wchar_t* episodeNo; // episode event answering 0
        int result;
    } cases[] = {
        {"simple find", 0, L"simple", L"find", L"Key", nullptr, nullptr, 1},
        {"its removal refused", 0, L"simple", L"find", L"Key", nullptr, L"del_find_Key", 0},
        {"a click list refuses", 0, L"simple", L"find", L"Key", L"mc_find", nullptr, 0},
        {"push objects ask no removal", 8, L"simple", L"push", L"Key", nullptr, L"del_push_Key", 1},
        {"no kind", 11, nullptr, nullptr, nullptr, nullptr, nullptr, 1},
        {"a push piece's own event", 14, L"complex", L"push", L"Gate", L"del_T_G1", nullptr, 0},
        {"a push piece's episode event", 14, L"complex", L"push", L"Gate", nullptr, L"del_push_Gate_kus", 0},
        {"a find piece is reachable", 17, L"complex", L"find", L"Ring", nullptr, nullptr, 1},
        {"hog pieces ask nothing", 12, L"complex", L"hog", L"Vase", nullptr, L"del_hog_Vase_kus", 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        back.answers.clear();
        episode.answers.clear();
        if (c.sceneNo) back.answers[c.sceneNo] = 0;
        if (c.episodeNo) episode.answers[c.episodeNo] = 0;
        log.clear();
        EXPECT_EQ(back.QueryObjectClick(c.index, c.kind, c.prefix, c.name, nullptr, -1), c.result);
        for (const std::wstring& line : log)
            EXPECT_TRUE(line.starts_with(L"list ") || line.starts_with(L"episode ")) << kvrcore::WideToUtf8(line);
        // In a real click the list lines carry no phase and the episode lines end in 0, so the
        // ending tells the two apart.
        for (const std::wstring& line : log)
            EXPECT_TRUE(line.ends_with(L" 1")) << "asked in phase 1: " << kvrcore::WideToUtf8(line);
        EXPECT_EQ(Pick(c.index), 1);
    }
    // A taken object and one with its trigger switched off both answer 0, even with no list or
    // event refusing.
    back.entries.at(0).pickState = 3;
    EXPECT_EQ(back.QueryObjectClick(0, L"simple", L"find", L"Key", nullptr, -1), 0);
    back.entries.at(0).pickState = 1;
    back.entries.at(0).interactive = 0;
    EXPECT_EQ(back.QueryObjectClick(0, L"simple", L"find", L"Key", nullptr, -1), 0);
    back.owner = nullptr;
    // Entry 8 is used because entry 0 is still switched off. The same query gave 1 in the table
    // above, so the missing owner alone makes it 0.
    EXPECT_EQ(back.QueryObjectClick(8, L"simple", L"push", L"Key", nullptr, -1), 0);
}

// Names are compared without regard to case. The "_kus" ending counts only after "del_", so
// mm_hog_Kamen_kus is no match. A trigger form such as mc_THK_Kamen_01 matches only when the
// trigger name is passed in, and a bare "mc_" or an empty name matches nothing.
TEST_F(BackClicks, ObjectEventNames) {
    struct {
        const wchar_t* event;
        bool withTrigger;
        bool result;
    } cases[] = {
        {L"DEL_hog_Kamen_kus", true, true},  {L"del_hog_NameObject_kus", true, false},
        {L"MC_thk_KAMEN_01", true, true},    {L"mc_THK_Kamen_01", false, false},
        {L"mm_complex", true, true},         {L"del_hog", true, true},
        {L"mc_hog_kamen", true, true},       {L"mm_hog_Kamen_kus", true, false},
        {L"mc_", true, false},               {L"", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kvrcore::WideToUtf8(c.event));
        EXPECT_EQ(back.IsObjectEvent(c.event, L"complex", L"hog", L"Kamen", c.withTrigger ? L"THK_Kamen_01" : nullptr),
                  c.result);
    }
    EXPECT_FALSE(back.IsObjectEvent(L"mc_sfind_X", nullptr, nullptr, L"X", nullptr)) << "no prefix: no name forms";
}

TEST_F(BackClicks, TheStoryOpensComplexObjects) {
    // Opened in SetUp: hog pieces shown and pickable, push pieces hidden with a live trigger and a highlight.
    for (int i : {12, 13}) {
        EXPECT_EQ(back.entries.at(static_cast<size_t>(i)).enabled, 1);
        EXPECT_EQ(Pick(i), 1);
    }
    for (int i : {14, 15, 16}) {
        EXPECT_EQ(back.entries.at(static_cast<size_t>(i)).enabled, 0);
        EXPECT_EQ(back.entries.at(static_cast<size_t>(i)).interactive, 1);
        EXPECT_EQ(Pick(i), 1);
        int32_t tri = 0;
        EXPECT_TRUE(back.GetSavedTriangleVisible(i, tri));
        EXPECT_EQ(tri, 1);
    }
    // Opened again with a fade and the task flag: the earlier pieces close first, then open anew.
    back.UseObjectRouted(L"hog", L"Vase", L"alpha+_0.5", 1);
    back.UseObjectRouted(L"push", L"Gate", L"", 0);
    // Hog pieces get only the fade, push pieces a highlight and a glint each. The -1 is the
    // missing ind_sel, which the pieces of Gate do not have in the XML.
    EXPECT_EQ(log, (CallList{L"alpha 12 alpha+_0.5", L"alpha 13 alpha+_0.5", L"highlight 14 -1", L"glint 14 1",
                             L"highlight 15 -1", L"glint 15 1", L"highlight 16 -1", L"glint 16 1"}));
    EXPECT_EQ(back.entries.at(12).alwaysPick, 1);
    int32_t flag5 = 0;
    EXPECT_TRUE(back.GetSavedFlag5(12, flag5));
    EXPECT_EQ(flag5, 1);
    // "camera" fades nothing and lists the object for the camera instead.
    log.clear();
    back.UseObjectRouted(L"hog", L"Vase", L"CAMERA", 0);
    EXPECT_EQ(log, CallList{L"list alpha complex hog Vase"});
    // The object is listed once as a whole, not once for each of its two pieces.
    EXPECT_EQ(back.alphaList.size(), 1u);
    // Without a piece list in the story the object stays closed.
    log.clear();
    // Vase is still open from the call before, so this also shows that the old pieces are closed
    // even when nothing can be opened in their place.
    g_logicSave.RemovePieceList(L"hog", L"Vase");
    back.UseObjectRouted(L"hog", L"Vase", L"alpha+", 0);
    EXPECT_EQ(Pick(12), 0);
    EXPECT_FALSE(back.HasComplexObject(L"hog", L"Vase"));
    EXPECT_EQ(log, CallList{});
}

TEST_F(BackClicks, PushItemsGoToTheEpisodeAndThePanel) {
    UsePanel();
    back.GivePushItems();
    // The episode hears of each item before the panel gets it, in the order of the XML. Gate is
    // given once despite its three pieces, and Lamp, which belongs to a spush object, is not given
    // at all.
    EXPECT_EQ(log, (CallList{L"predmet Key", L"panel add Key", L"predmet Gate", L"panel add Gate"}));
}

} // namespace

// Task objects: the start that closes and reopens them from the story state, the story's actions on them
// and the counts.
#include "Game.h"
#include "Interface/GamePanel.h"
#include "Logic/BaseEpisod.h"
#include "unit/Levels/BackClickUtil.h"

using namespace backtest;

namespace {

// A game panel that records the hidden-object items handed to it.
class CRecPanel : public CPanelDouble {
public:
    void SetComplexHog(const wchar_t* name) override { hogs.push_back(name); }
    std::vector<std::wstring> hogs;
};

// An episode that records what the scene tells it.
class CRecEpisod : public CBaseEpisod {
public:
    void MarkTasksChanged() override { ++changes; }
    // The index passed in is that of a scene entry, as the last test shows with piece 12.
    void ReservedHook(int index) override { hooks.push_back(index); }
    int changes = 0;
    std::vector<int> hooks;
};

// The order of the model list fixes the entry indices that the logic text refers to. Some names
// are reused on purpose: Key is both a find and a push object, and Vaza is a simple object as well
// as a complex one with two pieces, so a lookup has to respect both prefix and kind.
class BackTasks : public CBackTest {
protected:
    void SetUp() override {
        CBackTest::SetUp();
        // 0 Key, 1 Coins, 2 Candle, 3 Door (push, sel 4), 4 Door_sel, 5 Picture (click), 6 Lens (lupa),
        // 7 Morph, 8 Reg (region, sel 9), 9 Reg_sel, 10/11 Vase pieces, 12/13 Vaza pieces, 14 Vaza simple.
        std::vector<std::wstring> models = {L"S_Key",   L"S_Coins", L"S_Candle", L"S_Door",   L"S_Door_sel",
                                            L"S_Pic",   L"S_Lens",  L"S_Morph",  L"S_Reg",    L"S_Reg_sel",
                                            L"S_Vase1", L"S_Vase2", L"S_Vaza1",  L"S_Vaza2",  L"S_VazaS"};
        std::vector<std::wstring> triggers = {L"TK_Key", L"T_Door", L"TK_Vaza_01", L"TK_Vaza_02"};
        Models(L"K1", models, triggers);
        std::string objects;
        // One entry is made per model, in the same order. Only four of them get a trigger; the
        // others carry an empty trigger name.
        for (const auto& m : models) {
            std::string t;
            if (m == L"S_Key") t = "TK_Key";
            if (m == L"S_Door") t = "T_Door";
            if (m == L"S_Vaza1") t = "TK_Vaza_01";
            if (m == L"S_Vaza2") t = "TK_Vaza_02";
            objects += "<Object NameModel=\"" + kvrcore::WideToUtf8(m) + "\" TriangleModel=\"" + t + "\"/>";
        }
        Logic(L"K1", objects, R"(
            <find><Object Name="Key" ind="0"/><Object Name="Coins" ind="1"/><Object Name="Vaza" ind="14"/>
              <Object Name="Vaza"><Kusok num="1" ind="12"/><Kusok num="2" ind="13"/></Object></find>
            <free><Object Name="Candle" ind="2"/></free>
            <push><Object Name="Key" ind="3" ind_sel="4"/></push>
            <click><Object Name="Picture" ind="5"/></click>
            <lupa><Object Name="Lens" ind="6"/></lupa>
            <morph><Object Name="Morph" ind="7"/></morph>
            <region><Object Name="Reg" ind="8" ind_sel="9"/></region>
            <hog><Object Name="Vase"><Kusok num="1" ind="10"/><Kusok num="2" ind="11"/></Object></hog>)");
        ASSERT_TRUE(LoadScene(back, L"K1"));
    }
    // State 1 means open in the story. This changes the story alone; the scene's entries follow
    // through OpenSimpleObject or Start.
    void OpenInStory(const wchar_t* kind, const wchar_t* name) { g_logicSave.SetListItemState(kind, name, 1); }
    // Each pair is a piece number and its active mark. The number is matched with num in the
    // scene's Kusok elements, not with an entry index.
    void OpenPiecesInStory(const wchar_t* kind, const wchar_t* name, std::vector<std::pair<int, int>> pieces) {
        SComplexItemState item;
        item.name = name;
        item.state = 1;
        for (auto [id, active] : pieces) {
            SComplexPiece p;
            p.id = id;
            p.active = active;
            item.pieces.push_back(p);
        }
        g_logicSave.SetPieceList(kind, item);
    }
    SBackRenderObject& E(int i) { return back.entries.at(static_cast<size_t>(i)); }
    uint32_t SavedNibble(int i) {
        // 99 is a value no test expects, so a missing record cannot pass for state 0, 1 or 3.
        uint32_t v = 99;
        back.GetSavedState(i, v);
        return v;
    }
    CRecBack back{env.core.get()};
};

TEST_F(BackTasks, OpenSimpleObjectByPrefix) {
    struct SCase {
        const wchar_t* prefix;
        const wchar_t* name;
        int index;
        int enabled;
        int alwaysPick; // after opening with alwaysPick 1
        std::vector<std::wstring> calls;
    } cases[] = {
        {L"find", L"Key", 0, 1, 1, {L"HighlightFound 0 1"}},
        {L"free", L"Candle", 2, 1, 1, {}},
        {L"push", L"Key", 3, 0, 1, {L"AddHighlight 3 4", L"HighlightFound 3 1"}},
        {L"click", L"Picture", 5, 1, 1, {}},
        {L"lupa", L"Lens", 6, 1, 1, {}},
        {L"morph", L"Morph", 7, 1, 0, {}},
        {L"region", L"Reg", 8, 0, 1, {L"HighlightFound 8 1"}},
    };
    // Opening makes an entry interactive and sets its pickState to 1, whatever the prefix. Push
    // and region objects stay hidden, because just their trigger is needed, and morph ignores the
    // alwaysPick argument. The prefix also selects the object: Key under push is entry 3, not
    // entry 0.
    for (const SCase& c : cases) {
        back.calls.clear();
        back.OpenSimpleObject(c.prefix, c.name, L"", 1);
        const SBackRenderObject& e = E(c.index);
        SCOPED_TRACE(kvrcore::WideToUtf8(c.prefix));
        EXPECT_EQ(e.enabled, c.enabled);
        EXPECT_EQ(e.interactive, 1);
        EXPECT_EQ(e.pickState, 1);
        EXPECT_EQ(e.alwaysPick, c.alwaysPick);
        EXPECT_EQ(back.calls, c.calls);
        int32_t v = 7;
        EXPECT_TRUE(back.GetSavedVisible(c.index, v));
        EXPECT_EQ(v, c.enabled);
        EXPECT_EQ(SavedNibble(c.index), 1u);
        v = 7;
        back.GetSavedFlag5(c.index, v);
        EXPECT_EQ(v, c.alwaysPick ? 1 : 7) << "saved only where the row sets it";
    }
    // The word in the third argument picks the way of appearing: "camera" puts the object on the
    // alpha list, while an alpha word starts its animation directly. An unknown name or prefix
    // does nothing, even when, as with Key, the name exists under other prefixes.
    back.calls.clear();
    back.OpenSimpleObject(L"find", L"Coins", L"camera", 0);
    back.OpenSimpleObject(L"free", L"Candle", L"alpha+_2", 0);
    back.OpenSimpleObject(L"find", L"Nothing", L"", 0);
    back.OpenSimpleObject(L"portal", L"Key", L"", 0);
    EXPECT_EQ(back.calls, (std::vector<std::wstring>{L"HighlightFound 1 1", L"SetListAlpha simple find Coins",
                                                     L"AnimateAlpha 2 alpha+_2"}));
}

TEST_F(BackTasks, DeleteLowersTheRegionCounterExceptForClickAndLupa) {
    CRecBack level(env.core.get());
    level.SetName(L"Level.xml");
    // With a parent the scene counts as a region, so its counter is regionEnd under K1.xml in the
    // level's entry.
    back.Init(nullptr, &level);
    SBackCounters c;
    c.regionEnd[L"K1.xml"] = 10;
    g_logicSave.backCounters[L"Level.xml"] = c;
    struct SCase {
        const wchar_t* prefix;
        const wchar_t* name;
        int index;
        int lowers;
    } cases[] = {{L"click", L"Picture", 5, 0}, {L"lupa", L"Lens", 6, 0}, {L"morph", L"Morph", 7, 1},
                 {L"find", L"Key", 0, 1}, {L"find", L"Key", 0, 0}};
    // The counter goes from 10 to 9 with the morph and to 8 with the key. Click and lupa leave it
    // alone, and so does the second delete of the key, since an object already in state 3 must not
    // be counted twice.
    for (const SCase& k : cases) {
        const int before = g_logicSave.backCounters.at(L"Level.xml").regionEnd.at(L"K1.xml");
        // The retired key is not reopened, so that the last case really deletes an object in state
        // 3.
        if (E(k.index).pickState != 3) back.OpenSimpleObject(k.prefix, k.name, L"", 0);
        back.calls.clear();
        back.DeleteSimpleObject(k.prefix, k.name);
        SCOPED_TRACE(kvrcore::WideToUtf8(k.prefix));
        EXPECT_EQ(before - g_logicSave.backCounters.at(L"Level.xml").regionEnd.at(L"K1.xml"), k.lowers);
        EXPECT_EQ(E(k.index).pickState, 3);
        EXPECT_EQ(E(k.index).enabled, 0);
        EXPECT_EQ(SavedNibble(k.index), 3u);
        // Glints and highlight are removed on every delete, including the repeated one.
        EXPECT_EQ(back.calls, (std::vector<std::wstring>{L"RemoveGlints " + std::to_wstring(k.index) + L" 0",
                                                         L"RemoveHighlight " + std::to_wstring(k.index) + L" 0"}));
    }
}

TEST_F(BackTasks, DeleteComplexRetiresOpenPiecesOnly) {
    OpenPiecesInStory(L"find", L"Vaza", {{1, 1}, {2, 1}});
    OpenInStory(L"find", L"Vaza");
    back.OpenSimpleObject(L"find", L"Vaza", L"", 0);
    // Start builds taskPieces from the story's piece list, so the story has to be filled in before
    // it. The episode is attached afterwards, which keeps anything Start might report out of the
    // count below.
    back.Start(0);
    ASSERT_EQ(back.FindComplexObject(L"find", L"Vaza")->taskPieces.size(), 2u);
    CRecEpisod episod;
    back.owner = &episod;
    back.DeleteComplexObject(L"find", L"Vaza");
    // The episode is told once per complex object, not once per piece.
    EXPECT_EQ(episod.changes, 1);
    EXPECT_TRUE(back.FindComplexObject(L"find", L"Vaza")->taskPieces.empty());
    for (int i : {12, 13}) {
        EXPECT_EQ(E(i).pickState, 3);
        EXPECT_EQ(SavedNibble(i), 3u);
    }
    EXPECT_EQ(E(14).pickState, 1) << "the simple object of the same name stays";
    EXPECT_EQ(E(14).enabled, 1);
}

TEST_F(BackTasks, StartClosesWhatTheStoryDoesNotHoldOpen) {
    // All three are opened in the scene, but the story then confirms just Coins and the push
    // object. Start trusts the story over the saved records, so the find key has to close again.
    back.OpenSimpleObject(L"find", L"Key", L"", 1);
    back.OpenSimpleObject(L"find", L"Coins", L"", 0);
    back.OpenSimpleObject(L"push", L"Key", L"", 0);
    OpenInStory(L"find", L"Coins");
    OpenInStory(L"push", L"Key");
    // Opening records highlight calls as well; they are dropped so that the list below holds those
    // of Start alone.
    back.calls.clear();
    back.Start(0);
    EXPECT_EQ(E(0).pickState, 0) << "not open in the story";
    EXPECT_EQ(E(0).enabled, 0);
    // Closing saves 0, not the 3 of a deleted object, so the key can still be opened later.
    EXPECT_EQ(SavedNibble(0), 0u);
    EXPECT_EQ(E(1).pickState, 1);
    EXPECT_EQ(E(1).enabled, 1);
    EXPECT_EQ(E(3).enabled, 0) << "a push object opens with its trigger only";
    EXPECT_EQ(E(3).interactive, 1);
    EXPECT_EQ(E(4).enabled, 0) << "the highlight model is hidden";
    EXPECT_EQ(E(5).enabled, 0) << "closed task objects are hidden";
    EXPECT_EQ(back.calls, (std::vector<std::wstring>{L"HighlightFound 1 1", L"AddHighlight 3 4", L"HighlightFound 3 1"}));
    EXPECT_EQ(back.CountFindObjects(1), 1);
}

TEST_F(BackTasks, OverriddenResetsHideTheSelectionModels) {
    // Start calls the virtual reset for each simple object. Replacing it with a recorder shows
    // which effects belong to the reset and which to Start itself.
    struct CKeepSel : CRecBack {
        using CRecBack::CRecBack;
        void ResetSimpleObject(const std::wstring& prefix, SSimpleObjectInfo& o) override {
            resets.push_back(prefix + L" " + o.name);
        }
        std::vector<std::wstring> resets;
    };
    CKeepSel scene(env.core.get());
    ASSERT_TRUE(LoadScene(scene, L"K1"));
    scene.Start(0);
    // Entry 4 is the push object's selection model. It stays enabled here, so hiding it is the
    // work of the base reset; an override that wants it hidden must do so itself.
    EXPECT_EQ(scene.entries[4].enabled, 1) << "the override decides";
    // Nine simple objects: three find, and one each of free, push, click, lupa, morph and region.
    // Complex objects do not pass through this method.
    EXPECT_EQ(scene.resets.size(), 9u);
}

TEST_F(BackTasks, RegionPrefixHighlightsItsSelectionModel) {
    OpenInStory(L"region", L"Reg");
    back.OpenSimpleObject(L"region", L"Reg", L"", 0);
    back.calls.clear();
    // Opening a region object records HighlightFound alone; it is Start that also links entry 8
    // with its selection model 9.
    back.Start(0);
    EXPECT_EQ(back.calls, (std::vector<std::wstring>{L"AddHighlight 8 9", L"HighlightFound 8 1"}));
}

TEST_F(BackTasks, HogItemWithoutActivePiecesShowsEveryPieceUnpickable) {
    g_gamePanel = std::make_unique<CRecPanel>();
    const CRecPanel& panel = dynamic_cast<const CRecPanel&>(*g_gamePanel);
    OpenPiecesInStory(L"hog", L"Vase", {{1, 0}, {2, 0}});
    back.Start(1);
    // The recorded names are copied out because the reset on the next line destroys the panel that
    // the reference points to.
    const std::vector<std::wstring> hogs = panel.hogs;
    g_gamePanel.reset();
    for (int i : {10, 11}) {
        EXPECT_EQ(E(i).enabled, 1);
        EXPECT_EQ(E(i).interactive, 0);
        EXPECT_EQ(E(i).spare, 0);
    }
    // Inactive pieces still become task pieces, and the panel receives the item's name once for
    // both of them.
    EXPECT_EQ(back.FindComplexObject(L"hog", L"Vase")->taskPieces.size(), 2u);
    EXPECT_EQ(hogs, std::vector<std::wstring>{L"Vase"});
    EXPECT_EQ(back.CountHogObjects(), 0);
    // Piece 3 comes first in the story, but the scene has only 1 and 2, so it is skipped. Piece 1
    // is the first match and is active, which makes the count 1; above, the first match was
    // inactive and the count 0.
    OpenPiecesInStory(L"hog", L"Vase", {{3, 1}, {1, 1}, {2, 0}});
    EXPECT_EQ(back.CountHogObjects(), 1) << "the first story piece the scene has decides";
}

TEST_F(BackTasks, FoundPieceOfAClosedComplexItemKeepsItsSavedState) {
    SComplexItemState item;
    item.name = L"Vaza";
    // State 3 is not 1, so the item counts as closed. Its pieces then depend on their own saved
    // state: 3 is kept, while 1 is lowered to 0.
    item.state = 3;
    g_logicSave.SetPieceList(L"find", item);
    back.SaveObjectState(12, 3);
    back.SaveObjectState(13, 1);
    back.Start(0);
    EXPECT_EQ(SavedNibble(12), 3u);
    EXPECT_EQ(SavedNibble(13), 0u) << "a shown piece of a closed item is hidden and saved closed";
    EXPECT_EQ(E(13).enabled, 0);
}

TEST_F(BackTasks, StartFlagsAreBits) {
    struct SCase {
        int flags;
        std::vector<std::wstring> runs;
        int renderKind;
    } cases[] = {
        {0, {}, 0},
        {1, {L"Run a_back_start", L"Run a_back_beg"}, 0},
        {9, {L"Run a_back_start", L"Run a_back_beg"}, 0},
        {5, {L"Run a_back_start", L"Run a_back_beg"}, 2},
        {4, {}, 2},
    };
    // Bit 1 runs the start script and then the begin script, and bit 4 sets the top render kind.
    // So 5 does both, and 9 acts like 1 because the added 8 changes neither result.
    for (const SCase& c : cases) {
        // A new scene is used for each case, as scripts and render kinds left by one start would
        // blur the next.
        CRecBack scene(env.core.get());
        ASSERT_TRUE(LoadScene(scene, L"K1"));
        scene.Start(c.flags);
        std::vector<std::wstring> runs;
        for (const auto& call : scene.calls)
            if (call.rfind(L"Run ", 0) == 0) runs.push_back(call);
        EXPECT_EQ(runs, c.runs) << c.flags;
        EXPECT_EQ(scene.entries[0].renderKind, c.renderKind) << c.flags;
    }
}

TEST_F(BackTasks, BeginScriptRunsWhileTheCounterLasts) {
    SBackCounters c;
    c.Beg = 1;
    g_logicSave.backCounters[L"K1.xml"] = c;
    back.Start(1);
    // The first start uses up the single begin and lowers Beg from 1 to 0; the second finds 0,
    // skips the script and does not go below it.
    back.Start(1);
    int begs = 0;
    for (const auto& call : back.calls) begs += call == L"Run a_back_beg";
    EXPECT_EQ(begs, 1);
    EXPECT_EQ(g_logicSave.backCounters.at(L"K1.xml").Beg, 0);
}

TEST_F(BackTasks, StartZeroesTheMissStateAndResetsTheRunState) {
    back.missCount = 3;
    back.missTimer = 2.0f;
    back.burning = 1;
    back.burnTime = 1.5f;
    back.modeQueue = {6};
    back.busyCount = 2;
    // This holds before the start, so the false checked afterwards proves that the queued mode was
    // reset.
    EXPECT_TRUE(back.IsPredmetMenuShown());
    back.Start(0);
    EXPECT_EQ(back.missCount, 0);
    EXPECT_EQ(back.missTimer, 0.0f);
    EXPECT_EQ(back.burning, 0);
    EXPECT_EQ(back.burnTime, 0.0f);
    EXPECT_FALSE(back.IsPredmetMenuShown());
    EXPECT_EQ(back.busyCount, 0);
}

TEST_F(BackTasks, CountsOfOpenObjects) {
    OpenInStory(L"find", L"Key");
    OpenInStory(L"find", L"Coins");
    back.OpenSimpleObject(L"find", L"Key", L"", 0);
    back.OpenSimpleObject(L"find", L"Coins", L"", 0);
    // The hog count includes open simple find objects, here Key and Coins, though no hog item is
    // open.
    EXPECT_EQ(back.CountHogObjects(), 2);
    EXPECT_EQ(back.CountFindObjects(0), 2);
    OpenPiecesInStory(L"find", L"Vaza", {{1, 1}, {2, 0}});
    // With 1 the result is two simple objects plus both numbered pieces, 4 in all. With 0 a piece
    // needs an active trigger as well, and after the switch below just TK_Vaza_02 has one, so the
    // count is 2 + 1 = 3.
    EXPECT_EQ(back.CountFindObjects(1), 4) << "every numbered piece match";
    back.SetTriangleVisibleNoSave(L"TK_Vaza_01", 0);
    back.SetTriangleVisibleNoSave(L"TK_Vaza_02", 1);
    EXPECT_EQ(back.CountFindObjects(0), 3) << "only those whose TK_ trigger is active";
    EXPECT_EQ(back.CountMouseObjects(), 0);
    OpenInStory(L"push", L"Key");
    // The push count needs both halves: the story holding the object open and the scene's entry
    // opened to match.
    back.OpenSimpleObject(L"push", L"Key", L"", 0);
    EXPECT_EQ(back.CountPushObjects(), 1);
}

TEST_F(BackTasks, TaskVisibilityShowsEveryPieceAndSaves) {
    // The complex form reaches entries 12 and 13 but not 14, the simple object of the same name.
    // The list call is made once per piece, which is why the same line is expected twice.
    back.SetComplexTaskVisible(L"find", L"Vaza", 0, L"camera", 1);
    EXPECT_EQ(E(12).enabled, 0);
    EXPECT_EQ(E(13).enabled, 0);
    EXPECT_EQ(back.calls, (std::vector<std::wstring>{L"SetListAlpha complex find Vaza",
                                                     L"SetListAlpha complex find Vaza"}));
    back.calls.clear();
    back.SetSimpleTaskVisible(L"find", L"Vaza", 1, L"alpha1-", 0);
    EXPECT_EQ(E(14).enabled, 1);
    EXPECT_EQ(back.calls, std::vector<std::wstring>{L"AnimateAlpha 14 alpha1-"});
    int32_t v = 0;
    EXPECT_TRUE(back.GetSavedVisible(13, v));
    EXPECT_EQ(v, 0);
}

TEST_F(BackTasks, ListedComplexObjectsReachTheOwnerAndTheListEmpties) {
    CRecEpisod episod;
    back.Init(&episod, nullptr);
    back.alphaList = {{L"complex", L"find", L"Vaza"}, {L"simple", L"find", L"Key"}, {L"complex", L"hog", L"No"}};
    // Only a piece in state 1 is reported, so 12 reaches the episode and 13 does not. The simple
    // item and the unknown hog name produce no hook, yet they are dropped with the rest of the
    // list.
    E(12).pickState = 1;
    back.UpdateComplexPieces();
    EXPECT_EQ(episod.hooks, std::vector<int>{12});
    EXPECT_TRUE(back.alphaList.empty());
}

} // namespace

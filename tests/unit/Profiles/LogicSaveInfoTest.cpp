// The story state: counters, tasks, pieces, the action table's lookups and merge, and the binary block.
#include <gtest/gtest.h>

#include "Profiles/LogicSaveInfo.h"
#include "ProfileTestUtil.h"

namespace {
// Sets just the name and the use count; the other fields keep their defaults, so tests that need
// actions or another Ret set them afterwards.
SNamedActionList List(const wchar_t* name, int32_t ref) {
    SNamedActionList l;
    l.Name = name;
    l.Ref = ref;
    return l;
}

SComplexPiece Piece(int32_t id, int32_t active) {
    SComplexPiece p;
    p.id = id;
    p.active = active;
    return p;
}
} // namespace

// A cleared state is not the same as a new one: openTaskCount is 0 in a new object and 1 after
// Clear. Clear also leaves resumeBackName and the two reserved fields as they were, so a caller
// who wants them reset must do that separately.
TEST(LogicSaveInfo, NewAndCleared) {
    SLogicSaveInfo s;
    EXPECT_EQ(s.openTaskCount, 0);
    s.resumeBackName = L"ep";
    s.returnBackName = L"back";
    s.reserved1 = 3;
    s.reserved2 = 4;
    s.hiddenObjectFlag = 1;
    s.backCounters[L"b"].End = 1;
    s.simpleTasks[L"find"];
    s.complexTasks[L"hog"];
    s.actionTable.lists[L"x"] = List(L"x", 2);
    s.Clear();
    EXPECT_EQ(s.resumeBackName, L"ep");
    EXPECT_EQ(s.reserved1, 3);
    EXPECT_EQ(s.reserved2, 4);
    EXPECT_TRUE(s.returnBackName.empty());
    EXPECT_EQ(s.hiddenObjectFlag, 0);
    EXPECT_EQ(s.openTaskCount, 1);
    EXPECT_TRUE(s.backCounters.empty() && s.simpleTasks.empty() && s.complexTasks.empty());
    EXPECT_TRUE(s.actionTable.lists.empty());

    // Cleared with empty names: 236 bytes.
    SLogicSaveInfo fresh;
    fresh.Clear();
    Bytes b = WriteToBytes([&](std::FILE* f) { return fresh.Write(f); });
    ByteBuilder want;
    // Two names of 50 two-byte units take 200 bytes and nine 32-bit numbers take 36, which makes
    // 236. The 1 is openTaskCount, and the zeros after it start at byte 216 with the count of
    // backCounters.
    want.Text(u"", 50).Text(u"", 50).I32(0).I32(0).I32(0).I32(1).I32(0).I32(0).I32(0).I32(0).I32(0);
    EXPECT_EQ(b.size(), 236u);
    EXPECT_EQ(b, want.b);
}

// A scene is done when End is 0 or less, and counts as begun while Beg is above 0. Region entries
// are tracked apart from the scene's own two numbers.
TEST(LogicSaveInfo, SceneCounters) {
    SLogicSaveInfo s;
    SBackCounters c;
    c.End = 0;
    c.Beg = 1;
    c.regionEnd[L"r"] = 2;
    c.regionBeg[L"r"] = 1;
    s.backCounters[L"scene"] = c;

    // Missing scenes and regions count as done (and as begun).
    EXPECT_TRUE(s.IsCounterDone(L"none"));
    EXPECT_TRUE(s.IsCounterBPositive(L"none"));
    EXPECT_TRUE(s.IsCounterItemDone(L"none", L"r"));
    EXPECT_TRUE(s.IsCounterItemDone(L"scene", L"missing"));
    SBackCounters* found = nullptr;
    // Scene names must match in letter case. On success the pointer leads to the stored entry, not
    // a copy, so the checks below see each later change through it.
    EXPECT_FALSE(s.FindCounter(L"Scene", found));
    ASSERT_TRUE(s.FindCounter(L"scene", found));

    EXPECT_TRUE(s.IsCounterDone(L"scene"));
    s.DecCounter(L"scene");
    EXPECT_EQ(found->End, -1) << "no lower bound";
    EXPECT_TRUE(s.IsCounterBPositive(L"scene"));
    s.DecCounterB(L"scene");
    EXPECT_FALSE(s.IsCounterBPositive(L"scene"));

    // The region still has 2 left although its scene is already done, so the two answers are
    // independent.
    EXPECT_FALSE(s.IsCounterItemDone(L"scene", L"r"));
    // SetCounterItem with -3 leaves 0, whereas DecCounter took the scene's End to -1. The
    // following 4 and one step down give 3.
    s.SetCounterItem(L"scene", L"r", -3);
    EXPECT_EQ(found->regionEnd[L"r"], 0);
    s.SetCounterItem(L"scene", L"r", 4);
    s.DecCounterItem(L"scene", L"r");
    EXPECT_EQ(found->regionEnd[L"r"], 3);
    s.DecCounterItemB(L"scene", L"r");
    EXPECT_EQ(found->regionBeg[L"r"], 0);
    // A region that has no entry must not gain one through these calls, which the two sizes below
    // confirm.
    s.SetCounterItem(L"scene", L"new", 5);
    s.DecCounterItem(L"scene", L"new");
    s.DecCounterItemB(L"scene", L"new");
    EXPECT_EQ(found->regionEnd.size(), 1u) << "only existing region entries change";
    EXPECT_EQ(found->regionBeg.size(), 1u);
    // Likewise a step down on an unknown scene must not create it.
    s.DecCounter(L"none");
    EXPECT_EQ(s.backCounters.size(), 1u);
}

TEST(LogicSaveInfo, SimpleTasks) {
    SLogicSaveInfo s;
    // The result tells whether the item was there already: the first call adds it and returns
    // false, the second changes it and returns true.
    EXPECT_FALSE(s.SetListItemState(L"find", L"key", 1));
    EXPECT_TRUE(s.SetListItemState(L"find", L"key", 2));
    EXPECT_EQ(s.GetListItemState(L"find", L"key"), 2);
    // Item names must match in letter case, and an unknown name or kind reads as state 0.
    EXPECT_EQ(s.GetListItemState(L"find", L"Key"), 0);
    EXPECT_EQ(s.GetListItemState(L"push", L"key"), 0);

    s.SetList(L"find", SNamedPair{L"a", 1, L"text a"});
    s.SetList(L"find", SNamedPair{L"b", 1, L""});
    s.SetList(L"find", SNamedPair{L"c", 3, L"text c"});
    std::wstring text = L"untouched";
    // The list is now key, a, b, c. Going back from the end, c has state 3 and b has no text, so a
    // is the answer; once b gets its text, b takes over.
    ASSERT_TRUE(s.GetLastActiveItem(L"find", text));
    EXPECT_EQ(text, L"text a") << "skips state 1 without text and other states";
    s.SetListItemText(L"find", L"b", L"text b");
    ASSERT_TRUE(s.GetLastActiveItem(L"find", text));
    EXPECT_EQ(text, L"text b");
    EXPECT_FALSE(s.GetLastActiveItem(L"none", text));

    // Setting an item whose name exists replaces it in place, so the list still has four entries.
    s.SetList(L"find", SNamedPair{L"a", 3, L"new"});
    SNamedPair* item = nullptr;
    ASSERT_TRUE(s.FindListItem(L"find", L"a", item));
    EXPECT_EQ(item->state, 3);
    EXPECT_EQ(item->text, L"new");
    EXPECT_EQ(s.simpleTasks[L"find"].size(), 4u);
    // Removal closes the gap and keeps the order, so b moves up behind key. The pointer in item
    // must not be used after this.
    EXPECT_TRUE(s.RemoveListItem(L"find", L"a"));
    EXPECT_FALSE(s.RemoveListItem(L"find", L"a"));
    EXPECT_EQ(s.simpleTasks[L"find"][0].name, L"key");
    EXPECT_EQ(s.simpleTasks[L"find"][1].name, L"b");
}

TEST(LogicSaveInfo, ComplexItemsAndPieces) {
    SLogicSaveInfo s;
    // Returns false because there is no such item, yet the kind is entered with an empty list.
    // SetListItemState differs: it adds the missing item.
    EXPECT_FALSE(s.SetPieceListState(L"hog", L"vase", 1));
    // Has to come before the next line, whose operator[] would itself create the entry.
    ASSERT_TRUE(s.complexTasks.count(L"hog"));
    EXPECT_TRUE(s.complexTasks[L"hog"].empty());
    Bytes b = WriteToBytes([&](std::FILE* f) { return s.Write(f); });
    // Its empty list is written: kind name field and count 0 after the complex count 1.
    EXPECT_EQ(b.size(), 236u + 100 + 4);

    SComplexItemState vase;
    vase.name = L"vase";
    vase.state = 1;
    vase.mark = 1;
    vase.pieces = {Piece(1, 1), Piece(2, 0), Piece(3, 1)};
    s.SetPieceList(L"hog", vase);
    EXPECT_TRUE(s.SetPieceListState(L"hog", L"vase", 2));
    EXPECT_EQ(s.GetPieceListState(L"hog", L"vase"), 2);
    // Pieces 1 and 3 are active, which makes 2. With both active, 1 is not the only one.
    EXPECT_EQ(s.CountActivePieces(L"hog", L"vase"), 2);
    EXPECT_FALSE(s.IsOnlyActivePiece(L"hog", L"vase", 1));
    // Returns whether a piece with that id exists; 9 does not.
    EXPECT_TRUE(s.DeactivatePiece(L"hog", L"vase", 3));
    EXPECT_FALSE(s.DeactivatePiece(L"hog", L"vase", 9));
    EXPECT_TRUE(s.IsOnlyActivePiece(L"hog", L"vase", 2))
        << "an inactive piece's id while one other is active";
    EXPECT_FALSE(s.IsOnlyActivePiece(L"hog", L"vase", 9));
    EXPECT_FALSE(s.IsPieceListDone(L"hog", L"vase"));
    // With 3 already off, this turns off the last active piece, and an item without active pieces
    // is done.
    s.DeactivatePiece(L"hog", L"vase", 1);
    EXPECT_TRUE(s.IsPieceListDone(L"hog", L"vase"));
    // A missing item is not done, unlike a missing scene, which counts as done.
    EXPECT_FALSE(s.IsPieceListDone(L"hog", L"none"));
    EXPECT_EQ(s.CountActivePieces(L"hog", L"none"), 0);

    // Piece text: cut to 49 units, zero-terminated, zero after.
    s.SetPieceText(L"hog", L"vase", 2, Repeat(L'x', 60).c_str());
    std::wstring text;
    ASSERT_TRUE(s.GetPieceText(L"hog", L"vase", 2, text));
    EXPECT_EQ(text, Repeat(L'x', 49));
    SComplexItemState* item = nullptr;
    // The pointer leads to the stored item, so the texts set below can be checked in the raw
    // field. Index 1 is the piece with id 2.
    ASSERT_TRUE(s.FindPieceList(L"hog", L"vase", item));
    EXPECT_EQ(item->pieces[1].text[48], u'x');
    EXPECT_EQ(item->pieces[1].text[49], 0);
    // The field is full of x from before, so units left over after the short text would show.
    s.SetPieceText(L"hog", L"vase", 2, L"ab");
    EXPECT_EQ(item->pieces[1].text[2], 0) << "the rest of the field is cleared";
    EXPECT_EQ(item->pieces[1].text[3], 0);
    // A surrogate pair at the cut is left out whole.
    std::wstring emoji = Repeat(L'y', 48) + L"\U0001F600";
    // 48 letters and a pair make 50 units, one more than fits. Cutting at 49 would keep half of
    // the pair, so the text ends at 48.
    s.SetPieceText(L"hog", L"vase", 2, emoji.c_str());
    s.GetPieceText(L"hog", L"vase", 2, text);
    EXPECT_EQ(text, Repeat(L'y', 48));
    EXPECT_FALSE(s.GetPieceText(L"hog", L"vase", 7, text));

    s.SetPieceListText(L"hog", L"vase", L"label");
    // The label belongs to the item, not to a piece. This is the last use of the pointer before
    // the item is removed.
    EXPECT_EQ(item->text, L"label");
    EXPECT_TRUE(s.RemovePieceList(L"hog", L"vase"));
    EXPECT_FALSE(s.RemovePieceList(L"hog", L"vase"));
}

// Entries live on three levels: the table itself, a scene, and a region of a scene. Every fresh
// entry starts with Ref 5, so a different number after the merge can come only from the saved
// table.
TEST(LogicKeyTable, LookupsAndMerge) {
    SLogicKeyTable t;
    t.lists[L"end_episod"] = List(L"end_episod", 5);
    t.backs[L"hall"].lists[L"mc_door"] = List(L"mc_door", 5);
    t.backs[L"hall"].regions[L"desk"][L"mc_drawer"] = List(L"mc_drawer", 5);
    t.backs[L"hall"].lists[L"only_fresh"] = List(L"only_fresh", 5);

    SNamedActionList* l = nullptr;
    EXPECT_TRUE(t.FindTableEntry(L"end_episod", l));
    EXPECT_FALSE(t.FindTableEntry(L"End_episod", l));
    EXPECT_TRUE(t.FindNestedTableEntry(L"hall", L"mc_door", l));
    // Each lookup stays on its own level: mc_drawer lies in the region desk, so the scene lookup
    // does not find it.
    EXPECT_FALSE(t.FindNestedTableEntry(L"hall", L"mc_drawer", l));
    EXPECT_TRUE(t.FindNestedTableEntry2(L"hall", L"desk", L"mc_drawer", l));
    EXPECT_FALSE(t.FindNestedTableEntry2(L"hall", L"nodesk", L"mc_drawer", l));
    EXPECT_FALSE(t.FindNestedTableEntry2(L"nohall", L"desk", L"mc_drawer", l));

    SLogicKeyTable saved;
    saved.lists[L"end_episod"] = List(L"end_episod", 2);
    saved.backs[L"hall"].lists[L"mc_door"] = List(L"mc_door", 1);
    saved.backs[L"hall"].regions[L"desk"][L"mc_drawer"] = List(L"mc_drawer", 3);
    // This list and the scene below it exist only in the saved table and must not enter the fresh
    // one.
    saved.backs[L"hall"].lists[L"only_saved"] = List(L"only_saved", 9);
    saved.backs[L"other"].lists[L"x"] = List(L"x", 9);
    SActionInfo action;
    action.verb = 4;
    // Gives the fresh entry something the saved one lacks, to show that the merge leaves it alone.
    t.lists[L"end_episod"].actions.push_back(action);

    t.MergeUseCounts(saved);
    EXPECT_EQ(t.lists[L"end_episod"].Ref, 2);
    EXPECT_EQ(t.lists[L"end_episod"].actions.size(), 1u) << "nothing but Ref is copied";
    EXPECT_EQ(t.backs[L"hall"].lists[L"mc_door"].Ref, 1);
    EXPECT_EQ(t.backs[L"hall"].regions[L"desk"][L"mc_drawer"].Ref, 3);
    EXPECT_EQ(t.backs[L"hall"].lists[L"only_fresh"].Ref, 5);
    // Checked with count, because operator[] would insert the missing key.
    EXPECT_FALSE(t.backs[L"hall"].lists.count(L"only_saved"));
    EXPECT_FALSE(t.backs.count(L"other"));
}

// After the prefix, a key is split at "_" into tags: gpanel_mc_key_box gives key and box, which
// are partners. The prefix ignores letter case, but a tag must match exactly and whole, so "ke"
// and "Key" fail. Entries of the top level and of regions are both searched.
TEST(LogicKeyTable, TaggedKeys) {
    SLogicKeyTable t;
    t.backs[L"hall"].regions[L"desk"][L"gpanel_mc_key_box"] = List(L"", 1);
    t.lists[L"gpanel_mc_lamp_oil_"] = List(L"", 1);
    t.lists[L"other_mc_a_b"] = List(L"", 1);

    struct Case {
        const wchar_t* prefix;
        const wchar_t* tag;
        bool has;
        const wchar_t* partner; // null: none
    };
    const Case cases[] = {
        {L"gpanel_mc", L"key", true, L"box"},   {L"gpanel_mc", L"box", true, L"key"},
        {L"GPANEL_MC", L"key", true, L"box"},   {L"gpanel_mc", L"ke", false, nullptr},
        {L"gpanel_mc", L"lamp", true, nullptr}, // trailing "_" gives three parts
        {L"gpanel_mc", L"oil", true, nullptr},  {L"gpanel_mc", L"Key", false, nullptr},
        {L"gpanel_mc", nullptr, true, nullptr}, {L"nothing", nullptr, false, nullptr},
        {L"other_mc", L"b", true, L"a"},
    };
    for (const auto& c : cases) {
        std::string label = std::string(c.prefix, c.prefix + wcslen(c.prefix)) + "/" +
                            (c.tag ? std::string(c.tag, c.tag + wcslen(c.tag)) : "null");
        EXPECT_EQ(t.HasTaggedKey(c.prefix, c.tag), c.has) << label;
        // A null tag asks whether the prefix occurs at all, which makes sense only for
        // HasTaggedKey.
        if (!c.tag) continue;
        // Starts with old text, so the last check proves that a failed search empties the result.
        std::wstring partner = L"stale";
        EXPECT_EQ(t.FindTaggedKey(c.prefix, c.tag, partner), c.partner != nullptr) << label;
        EXPECT_EQ(partner, c.partner ? c.partner : L"") << label;
    }
}

// Assign takes names, numbers, counters and tasks from the saved state but keeps the fresh action
// table, into which it merges just the use counts. So list a gets Ref 2 and keeps its two actions,
// new keeps 5, and gone is not added.
TEST(LogicSaveInfo, AssignKeepsFreshTableWithSavedCounters) {
    SLogicSaveInfo fresh;
    fresh.Clear();
    fresh.resumeBackName = L"episode";
    fresh.actionTable.lists[L"a"] = List(L"a", 5);
    fresh.actionTable.lists[L"new"] = List(L"new", 5);
    fresh.actionTable.lists[L"a"].actions.resize(2);

    SLogicSaveInfo saved;
    saved.resumeBackName = L"saved";
    saved.returnBackName = L"ret";
    saved.openTaskCount = 7;
    saved.reserved1 = 1;
    saved.backCounters[L"b"].End = 2;
    saved.SetListItemState(L"find", L"x", 3);
    saved.actionTable.lists[L"a"] = List(L"a", 2);
    saved.actionTable.lists[L"gone"] = List(L"gone", 2);

    fresh.Assign(saved);
    EXPECT_EQ(fresh.resumeBackName, L"saved");
    EXPECT_EQ(fresh.returnBackName, L"ret");
    EXPECT_EQ(fresh.openTaskCount, 7);
    EXPECT_EQ(fresh.reserved1, 1);
    EXPECT_EQ(fresh.backCounters, saved.backCounters);
    EXPECT_EQ(fresh.simpleTasks, saved.simpleTasks);
    EXPECT_EQ(fresh.actionTable.lists[L"a"].Ref, 2);
    EXPECT_EQ(fresh.actionTable.lists[L"a"].actions.size(), 2u);
    EXPECT_EQ(fresh.actionTable.lists[L"new"].Ref, 5);
    EXPECT_FALSE(fresh.actionTable.lists.count(L"gone"));

    SLogicSaveInfo copy;
    // Plain assignment copies the action table whole. With a mere merge the copy's table would
    // stay empty and the comparison would fail.
    copy = fresh;
    EXPECT_EQ(copy, fresh);
}

TEST(LogicSaveInfo, BinaryRoundTripAndDuplicateKeys) {
    SLogicSaveInfo s;
    s.Clear();
    s.resumeBackName = L"ep1";
    s.returnBackName = L"hall";
    s.hiddenObjectFlag = 1;
    s.reserved1 = -1;
    s.reserved2 = 2;
    s.openTaskCount = 3;
    SBackCounters c;
    c.End = 2;
    c.Beg = 1;
    c.regionEnd[L"desk"] = 1;
    c.regionBeg[L"desk"] = 0;
    s.backCounters[L"hall"] = c;
    s.SetList(L"find", SNamedPair{L"key", 1, L"a key"});
    SComplexItemState vase;
    vase.name = L"vase";
    vase.state = 1;
    vase.mark = 1;
    vase.pieces = {Piece(1, 1), Piece(2, 0)};
    vase.pieces[0].lineNumber = 4;
    s.SetPieceList(L"hog", vase);
    s.SetPieceText(L"hog", L"vase", 1, L"shard");
    s.actionTable.lists[L"end"] = List(L"end", 3);
    s.actionTable.backs[L"hall"].lists[L"mc_door"] = List(L"mc_door", 2);
    s.actionTable.backs[L"hall"].regions[L"desk"][L"mc_x"] = List(L"mc_x", 4);

    Bytes b = WriteToBytes([&](std::FILE* f) { return s.Write(f); });
    SLogicSaveInfo r;
    long consumed = 0;
    ASSERT_TRUE(ReadFromBytes(
        b, [&](std::FILE* f) { return r.Read(f); }, &consumed));
    // Reading must stop exactly at the end of the block, or whatever follows it in a file would be
    // read from the wrong place.
    EXPECT_EQ(consumed, static_cast<long>(b.size()));
    EXPECT_EQ(r, s);

    // Lists read from a file hold their key, Name and Ref, Ret 1, no actions.
    s.actionTable.lists[L"end"].Ret = 0;
    // These two changes exist only in memory and are not written, so reading brings back the
    // defaults.
    s.actionTable.lists[L"end"].actions.resize(3);
    b = WriteToBytes([&](std::FILE* f) { return s.Write(f); });
    ASSERT_TRUE(ReadFromBytes(b, [&](std::FILE* f) { return r.Read(f); }));
    EXPECT_EQ(r.actionTable.lists[L"end"].Ret, 1);
    EXPECT_TRUE(r.actionTable.lists[L"end"].actions.empty());

    // Two keys that agree in their first 50 units: the first stays.
    SLogicSaveInfo dup;
    std::wstring stem = Repeat(L'k', 50);
    // The names differ only in unit 51, which the 50-unit field cuts off, so the file holds the
    // same key twice.
    dup.SetListItemState((stem + L"A").c_str(), L"first", 1);
    dup.SetListItemState((stem + L"B").c_str(), L"second", 1);
    b = WriteToBytes([&](std::FILE* f) { return dup.Write(f); });
    ASSERT_TRUE(ReadFromBytes(b, [&](std::FILE* f) { return r.Read(f); }));
    // r still held the earlier find list, so a size of 1 also shows that Read replaces the old
    // contents.
    ASSERT_EQ(r.simpleTasks.size(), 1u);
    EXPECT_EQ(r.simpleTasks.begin()->second[0].name, L"first");

    // Every truncation fails, and a huge count inside does not allocate for it.
    b = WriteToBytes([&](std::FILE* f) { return s.Write(f); });
    // Starts with an empty file and stays below the full size, so every tested length is too
    // short.
    for (size_t cut = 0; cut < b.size(); cut += 7) {
        Bytes part(b.begin(), b.begin() + static_cast<long>(cut));
        EXPECT_FALSE(ReadFromBytes(part, [&](std::FILE* f) { return r.Read(f); })) << cut;
    }
    Bytes huge = b;
    // Offset 216 follows 200 bytes of names and four 32-bit numbers. The bytes FF FF FF 7F, lowest
    // first, make 2147483647, the largest positive count.
    huge[216] = huge[217] = huge[218] = 0xFF; // backCounters count
    huge[219] = 0x7F;
    EXPECT_FALSE(ReadFromBytes(huge, [&](std::FILE* f) { return r.Read(f); }));
    // 150 bytes end inside the second name field, so Write has to report the failed output.
    EXPECT_FALSE(WriteWithCapacity(150, [&](std::FILE* f) { return s.Write(f); }));
}

// The player profile: defaults, new-game reset, inventory, scene-state interface and the file, byte by byte.
#include <gtest/gtest.h>

#include "Profiles/PlayerProfile.h"
#include "ProfileTestUtil.h"

using Vec = kvrmath::Vec3<float>;

namespace {
// A small profile with every block filled.
CPlayerProfile FilledProfile() {
    // The three volumes differ from one another, so swapping two of them on write or read changes
    // the result. tutorialHintsOn is 0 and windowsCursor is 1, the opposite of their defaults, so
    // a field that is skipped shows up too.
    CPlayerProfile p;
    p.name = L"Ann";
    p.resumeStep = L"Step_002";
    p.episodeName = L"ep1";
    p.soundVolume = 0.5f;
    p.effectVolume = 0.25f;
    p.musicVolume = 0.75f;
    p.tutorialHintsOn = 0;
    p.windowsCursor = 1;
    p.videoWidth = 1024;
    p.videoHeight = 768;
    p.videoWide = 1;
    p.videoFullScreen = 1;
    p.deferredItem = L"ring";
    // Clear has to run before the block is filled, since it would wipe the counters, lists and
    // action table that are set below.
    p.logicSave.Clear();
    p.logicSave.resumeBackName = L"ep1";
    p.logicSave.returnBackName = L"hall";
    p.logicSave.openTaskCount = 2;
    SBackCounters c;
    c.End = 1;
    c.Beg = 1;
    // The two region maps share the key desk but hold 3 and 1, which pins their order in the file:
    // regionEnd first, then regionBeg.
    c.regionEnd[L"desk"] = 3;
    c.regionBeg[L"desk"] = 1;
    p.logicSave.backCounters[L"hall"] = c;
    p.logicSave.SetList(L"find", SNamedPair{L"key", 2, L"t"});
    SComplexItemState vase;
    vase.name = L"vase";
    vase.state = 1;
    vase.mark = 1;
    SComplexPiece piece;
    piece.id = 7;
    piece.active = 1;
    piece.lineNumber = 2;
    // One unit is enough to make the text "p": the remaining units of the piece's text are
    // expected as zeros in the file.
    piece.text[0] = u'p';
    vase.pieces.push_back(piece);
    vase.text = L"v";
    p.logicSave.SetPieceList(L"hog", vase);
    // Indexing creates the entry. The map key and the Name member are stored separately, which is
    // why "end" stands twice in the expected bytes, followed by Ref.
    p.logicSave.actionTable.lists[L"end"].Ref = 3;
    p.logicSave.actionTable.lists[L"end"].Name = L"end";
    p.logicSave.actionTable.backs[L"hall"].regions[L"desk"][L"mc_x"].Name = L"mc_x";
    // One value is set per record, so each record's presentMask has a single bit: 0x1 for the flag
    // of door and 0x10 for the integer of drawer.
    p.SetBackFlag0(L"hall", L"door", nullptr, 1);
    p.SetRegionInt(L"hall", L"desk", L"drawer", nullptr, 4);
    p.inventory = {{L"ring", 0}, {L"key", 2}};
    p.reservedCounters[L"r"] = 9;
    p.reservedValue = 5;
    p.diaryPages = {L"page1", L"page2"};
    p.diaryPage = 2;
    p.mapLocations = {L"hall"};
    p.mapLocation = L"hall.xml";
    p.runningCutScene = L"intro";
    p.difficulty = 2;
    p.ghostCount = 3;
    p.diaryHintShown = 1;
    p.mapHintShown = 1;
    p.hintTimer = 1.5f;
    p.hogHintTimer = 2.5f;
    p.skipTimer = 3.5f;
    p.bonusUnlocked = 1;
    p.playMode = 2;
    p.storyCompletions = 4;
    p.allGhostsFound = 1;
    p.seenCutScenes = {L"intro.xml"};
    return p;
}

// The expected file of FilledProfile, built field by field from the layout.
Bytes FilledProfileBytes() {
    // Text(s, n) is a field of n UTF-16 units, so 2n bytes with zeros behind the text, and a
    // number takes 4 bytes. The head is 4 + 520 + 100 + 100 + 36 + 60 = 820 bytes, which is where
    // the logic block starts. Other tests rely on that offset, so a new head field moves them all.
    ByteBuilder w;
    w.I32(2).Text(u"Ann", 260).Text(u"Step_002", 50).Text(u"ep1", 50);
    w.I32(0).I32(1).F32(0.5f).F32(0.25f).F32(0.75f).I32(1024).I32(768).I32(1).I32(1).Text(u"ring", 30);
    // logic block
    w.Text(u"ep1", 50).Text(u"hall", 50).I32(0).I32(0).I32(0).I32(2);
    // A map is written as a count and then its entries. For hall that is the key, End and Beg,
    // then count 1, desk, 3 for regionEnd and count 1, desk, 1 for regionBeg.
    w.I32(1).Text(u"hall", 50).I32(1).I32(1).I32(1).Text(u"desk", 50).I32(3).I32(1).Text(u"desk", 50).I32(1);
    w.I32(1).Text(u"find", 50).I32(1).Text(u"key", 50).I32(2).Text(u"t", 50);
    // The pieces of vase sit between its mark and its text: state 1, mark 1, piece count 1, then
    // the piece itself (7, 1, 2, "p") and last the text "v".
    w.I32(1).Text(u"hog", 50).I32(1).Text(u"vase", 50).I32(1).I32(1).I32(1);
    w.I32(7).I32(1).I32(2).Text(u"p", 50).Text(u"v", 50);
    w.I32(1).Text(u"end", 50).Text(u"end", 50).I32(3);
    // The closing 1 is the Ref of mc_x. FilledProfile leaves it alone, so this also fixes the
    // value a new entry starts with.
    w.I32(1)
        .Text(u"hall", 50)
        .I32(0)
        .I32(1)
        .Text(u"desk", 50)
        .I32(1)
        .Text(u"mc_x", 50)
        .Text(u"mc_x", 50)
        .I32(1);
    // scenes
    w.I32(1).Text(u"hall", 30);
    // A record takes 128 bytes: a 50-unit name, the presentMask, the flag bits, one integer and
    // four floats. Values that were not set are still written, as zeros, so the mask is what
    // separates "not set" from a stored zero.
    w.I32(1).Text(u"door", 50).U32(1).U32(1).I32(0).F32(0).F32(0).F32(0).F32(0);
    w.I32(1).Text(u"desk", 30).I32(1).Text(u"drawer", 50).U32(0x10).U32(0).I32(4).F32(0).F32(0).F32(0).F32(0);
    // inventory, reserved, diary, map
    w.I32(2).Text(u"ring", 40).I32(0).Text(u"key", 40).I32(2);
    // The 9 is the counter of r. The 5 behind it is reservedValue, which follows the whole map and
    // not each entry.
    w.I32(1).Text(u"r", 30).I32(9).I32(5);
    w.I32(2).Text(u"page1", 30).Text(u"page2", 30).I32(2);
    w.I32(1).Text(u"hall", 30).Text(u"hall.xml", 50).Text(u"intro", 50);
    // Eleven fields of 4 bytes, 44 in total, in the order difficulty, ghostCount, the two hint
    // flags, the three timers, bonusUnlocked, playMode, storyCompletions and allGhostsFound.
    w.I32(2).I32(3).I32(1).I32(1).F32(1.5f).F32(2.5f).F32(3.5f).I32(1).I32(2).I32(4).I32(1);
    w.I32(1).Text(u"intro.xml", 50);
    return w.b;
}

// The result of Write is not passed on here. Tests that care about it call WriteToBytes with its
// second argument or WriteWithCapacity.
Bytes WriteProfile(const CPlayerProfile& p) {
    return WriteToBytes([&](std::FILE* f) { return p.Write(f); });
}

// consumed receives how far the reader got in the bytes. The tests use it to prove that reading
// stops at the end of the record, or right after a version that is refused.
bool ReadProfile(const Bytes& b, CPlayerProfile& p, long* consumed = nullptr) {
    return ReadFromBytes(
        b, [&](std::FILE* f) { return p.Read(f); }, consumed);
}
} // namespace

// The expected profile starts from defaults and takes over just the members that survive a new
// game. A member that the reset forgets to clear therefore differs from its default and breaks the
// comparison, for example difficulty 2 or the two inventory entries.
TEST(PlayerProfile, DefaultsAndReset) {
    CPlayerProfile p;
    EXPECT_EQ(p.soundVolume, 1.0f);
    EXPECT_EQ(p.effectVolume, 1.0f);
    EXPECT_EQ(p.musicVolume, 1.0f);
    EXPECT_EQ(p.tutorialHintsOn, 1);
    EXPECT_EQ(p.windowsCursor, 0);
    EXPECT_TRUE(p.name.empty() && p.backSaves.empty() && p.inventory.empty());
    EXPECT_EQ(p.logicSave.openTaskCount, 0);

    CPlayerProfile filled = FilledProfile();
    CPlayerProfile r = filled;
    r.ResetForNewGame();
    CPlayerProfile want; // kept: player, settings, unlocks
    want.name = filled.name;
    want.soundVolume = filled.soundVolume;
    want.effectVolume = filled.effectVolume;
    want.musicVolume = filled.musicVolume;
    want.tutorialHintsOn = filled.tutorialHintsOn;
    want.windowsCursor = filled.windowsCursor;
    want.videoWidth = filled.videoWidth;
    want.videoHeight = filled.videoHeight;
    want.videoWide = filled.videoWide;
    want.videoFullScreen = filled.videoFullScreen;
    want.bonusUnlocked = filled.bonusUnlocked;
    want.storyCompletions = filled.storyCompletions;
    want.allGhostsFound = filled.allGhostsFound;
    want.seenCutScenes = filled.seenCutScenes;
    want.logicSave.resumeBackName = filled.logicSave.resumeBackName; // Clear keeps it
    // A fresh profile has 0 open tasks, but one that went through the reset has 1, so the two
    // states are not interchangeable.
    want.logicSave.openTaskCount = 1;
    EXPECT_EQ(r, want);
    // The reset must be repeatable: a second run on an already reset profile may not change
    // anything, the task count of 1 included.
    CPlayerProfile twice = r;
    twice.ResetForNewGame();
    EXPECT_EQ(twice, r);
}

TEST(PlayerProfile, CopiesAreIndependent) {
    CPlayerProfile a = FilledProfile();
    CPlayerProfile b = a;
    EXPECT_EQ(a, b);
    // The copy changes a scene that both profiles hold and adds one of its own. If the scene maps
    // were shared, the original would report 8 for door or know about cellar.
    b.SetBackInt(L"hall", L"door", nullptr, 8);
    b.SetBackInt(L"cellar", L"x", nullptr, 1);
    b.inventory.clear();
    int32_t v = 0;
    EXPECT_FALSE(a.GetBackInt(L"hall", L"door", nullptr, v) && v == 8);
    EXPECT_FALSE(a.HasBackSave(L"cellar"));
    EXPECT_EQ(a.inventory.size(), 2u);
    const CPlayerProfile& self = b;
    b = self; // self-assignment changes nothing
    EXPECT_TRUE(b.HasBackSave(L"cellar"));
}

TEST(PlayerProfile, Inventory) {
    CPlayerProfile p;
    // The list may hold the same name twice, and names are compared with their letter case, so key
    // and Key are different items and KEY matches neither.
    p.inventory = {{L"key", 1}, {L"Key", 2}, {L"key", 3}};
    EXPECT_EQ(p.FindCounter(L"key"), 1);
    EXPECT_EQ(p.FindCounter(L"KEY"), 0);
    EXPECT_EQ(p.SetCounter(L"key", 9), 1);
    EXPECT_EQ(p.inventory[0].count, 9);
    EXPECT_EQ(p.inventory[2].count, 3) << "only the first entry changes";
    // A name that is not in the list is appended, even with count 0. The result is 1 both for a
    // changed entry and for a new one, so it does not tell the two apart.
    EXPECT_EQ(p.SetCounter(L"ring", 0), 1);
    EXPECT_EQ(p.inventory.back().name, L"ring");
    // Removal takes out every entry of that name, unlike SetCounter, which stops at the first. The
    // list goes from key, Key, key, ring to Key, ring with the order kept, and a second removal
    // finds nothing and returns false.
    EXPECT_TRUE(p.RemoveCounter(L"key"));
    ASSERT_EQ(p.inventory.size(), 2u);
    EXPECT_EQ(p.inventory[0].name, L"Key");
    EXPECT_EQ(p.inventory[1].name, L"ring");
    EXPECT_FALSE(p.RemoveCounter(L"key"));
    EXPECT_EQ(p.inventory.size(), 2u);
}

TEST(PlayerProfile, SceneStateInterface) {
    CPlayerProfile p;
    // 55 is a marker: a getter that finds nothing must leave the caller's variable as it was, so
    // callers can preset a default.
    int32_t flag = 55;
    EXPECT_FALSE(p.GetBackFlag0(L"hall", L"door", nullptr, flag));
    EXPECT_EQ(flag, 55);
    EXPECT_FALSE(p.BackContains(L"hall", L"door", nullptr));
    EXPECT_FALSE(p.GetRegionFlag0(L"hall", L"desk", L"door", nullptr, flag));
    SObjectSaveState rec;
    rec.name = L"door";
    EXPECT_FALSE(p.GetBackRecord(L"hall", rec));
    p.ResetBackFlag0(L"hall", L"door", nullptr);
    p.ResetRegionInt(L"hall", L"desk", L"door", nullptr);
    EXPECT_FALSE(p.HasBackSave(L"hall")) << "getters and resets create nothing";

    EXPECT_FALSE(p.RemoveBackRecord(L"hall", L"door", nullptr));
    EXPECT_TRUE(p.HasBackSave(L"hall")) << "remove creates the scene entry";
    EXPECT_TRUE(p.backSaves[L"hall"].own.records.empty());

    // The setter creates the missing scene on its own. Scene names keep their letter case, so
    // Cellar is not found afterwards.
    EXPECT_TRUE(p.SetBackInt(L"cellar", L"box", nullptr, 3));
    EXPECT_TRUE(p.HasBackSave(L"cellar"));
    EXPECT_FALSE(p.HasBackSave(L"Cellar"));
    int32_t v = 0;
    // The record was stored with box as the first name and is looked up here with box as the
    // second. Either position may carry the name, and the other one may be null.
    EXPECT_TRUE(p.GetBackInt(L"cellar", nullptr, L"box", v));
    EXPECT_EQ(v, 3);

    // A region getter on an existing scene leaves an empty group.
    EXPECT_FALSE(p.HasRegionSave(L"cellar", L"shelf"));
    EXPECT_FALSE(p.GetRegionFlag1(L"cellar", L"shelf", L"x", nullptr, flag));
    EXPECT_TRUE(p.HasRegionSave(L"cellar", L"shelf"));

    EXPECT_TRUE(p.SetRegionPosition(L"cellar", L"desk", L"lamp", nullptr, Vec{1, 2, 3}));
    Vec pos;
    EXPECT_TRUE(p.GetRegionPosition(L"cellar", L"desk", L"lamp", nullptr, pos));
    EXPECT_EQ(pos, (Vec{1, 2, 3}));
    // rec.name is the search key, and a hit fills the rest of the record. Only the position was
    // set on lamp, so the mask is 0x4 alone.
    rec.name = L"lamp";
    EXPECT_TRUE(p.GetRegionRecord(L"cellar", L"desk", rec));
    EXPECT_EQ(rec.presentMask, 0x4u);
    rec.name = L"new";
    // The false result does not mean that nothing happened: both the scene cave and its group pool
    // exist after the call.
    EXPECT_FALSE(p.PutRegionRecord(L"cave", L"pool", rec));
    EXPECT_TRUE(p.HasRegionSave(L"cave", L"pool"));

    // Erasing one group leaves the scene's other groups and its own records in place. Erasing in a
    // scene that does not exist is allowed and does nothing visible.
    p.EraseRegionSave(L"cellar", L"desk");
    EXPECT_FALSE(p.HasRegionSave(L"cellar", L"desk"));
    EXPECT_TRUE(p.HasRegionSave(L"cellar", L"shelf"));
    EXPECT_TRUE(p.BackContains(L"cellar", L"box", nullptr));
    p.EraseRegionSave(L"none", L"desk");
    p.EraseBackSave(L"cellar");
    EXPECT_FALSE(p.HasBackSave(L"cellar"));

    // The returned reference is the live group inside the profile and not a copy, so a flag set
    // through it is seen by the normal getter.
    SBaseSaveInfo& group = p.GetOrCreateRegionSave(L"attic", L"chest");
    group.SetFlag2(L"lid", nullptr, 1);
    EXPECT_TRUE(p.GetRegionFlag2(L"attic", L"chest", L"lid", nullptr, flag));
    EXPECT_EQ(flag, 1);
    EXPECT_TRUE(&p.GetOrCreateBackSave(L"attic") == &p.backSaves[L"attic"]);

    // The shared names are the current profile's members.
    g_profile.difficulty = 0;
    // g_difficulty writes straight through to g_profile. Both outlive this test, so the value goes
    // back to 0 at the end.
    g_difficulty = 2;
    EXPECT_EQ(g_profile.difficulty, 2);
    EXPECT_EQ(&g_logicSave, &g_profile.logicSave);
    g_difficulty = 0;
}

TEST(ProfileFile, GoldenBytesOfFilledProfile) {
    const CPlayerProfile p = FilledProfile();
    const Bytes want = FilledProfileBytes();
    Bytes got = WriteProfile(p);
    // The sizes are compared first and stop the test on a mismatch, which keeps the index in range
    // for both arrays in the loop below.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) ASSERT_EQ(got[i], want[i]) << "first difference at byte " << i;

    CPlayerProfile r;
    long consumed = 0;
    ASSERT_TRUE(ReadProfile(want, r, &consumed));
    EXPECT_EQ(consumed, static_cast<long>(want.size()));
    // The action lists come back with their saved members only.
    CPlayerProfile expected = p;
    EXPECT_EQ(r, expected);

    // Bytes after the record are not read.
    Bytes longer = want;
    longer.insert(longer.end(), {1, 2, 3});
    ASSERT_TRUE(ReadProfile(longer, r, &consumed));
    EXPECT_EQ(consumed, static_cast<long>(want.size()));
}

// The smallest file of a named player: 820 bytes of head, 236 of empty logic block and 276 for the
// rest, which is mostly empty counts and blank text fields.
TEST(ProfileFile, DefaultProfileIs1332Bytes) {
    CPlayerProfile p;
    p.name = L"Bob";
    Bytes b = WriteProfile(p);
    ASSERT_EQ(b.size(), 1332u);
    ByteBuilder w;
    w.I32(2).Text(u"Bob", 260).Text(u"", 50).Text(u"", 50).I32(1).I32(0).F32(1).F32(1).F32(1);
    w.I32(0).I32(0).I32(0).I32(0).Text(u"", 30);
    // Two blank 50-unit names (200 bytes), four integers and five empty counts: 200 + 36 = 236.
    w.Zeros(200).I32(0).I32(0).I32(0).I32(0).I32(0).I32(0).I32(0).I32(0).I32(0); // logic block, 236 bytes
    // The seven zeros are the scene, inventory and reserved counts, reservedValue, the diary count
    // and page, and the map count. The 200 bytes are mapLocation and runningCutScene, the 44 are
    // the eleven plain fields, and the last zero is the count of seen cutscenes.
    w.I32(0).I32(0).I32(0).I32(0).I32(0).I32(0).I32(0).Zeros(200).Zeros(44).I32(0);
    EXPECT_EQ(b, w.b);

    // A profile without a name writes no bytes and still reports success, so a caller cannot read
    // success as "a file was written". This is also why the other tests set a short name first.
    CPlayerProfile nameless;
    bool ok = false;
    EXPECT_TRUE(WriteToBytes([&](std::FILE* f) { return nameless.Write(f); }, &ok).empty());
    EXPECT_TRUE(ok);
}

TEST(ProfileFile, TextFieldWidths) {
    struct Case {
        const char* field;
        std::wstring CPlayerProfile::*member;
        size_t width;
    };
    const Case cases[] = {
        {"name", &CPlayerProfile::name, 260},
        {"resumeStep", &CPlayerProfile::resumeStep, 50},
        {"episodeName", &CPlayerProfile::episodeName, 50},
        {"deferredItem", &CPlayerProfile::deferredItem, 30},
        {"mapLocation", &CPlayerProfile::mapLocation, 50},
        {"runningCutScene", &CPlayerProfile::runningCutScene, 50},
    };
    for (const auto& c : cases) {
        // One below the width, exactly the width, and well past it. At exactly the width there is
        // no room for a closing zero, so the reader has to stop by count: a 30-unit field gives
        // back 29, 30 and again 30 units for lengths 29, 30 and 70.
        for (size_t len : {c.width - 1, c.width, c.width + 40}) {
            CPlayerProfile p;
            p.name = L"P";
            p.*c.member = Repeat(L'a', len);
            CPlayerProfile r;
            ASSERT_TRUE(ReadProfile(WriteProfile(p), r)) << c.field << " " << len;
            EXPECT_EQ(r.*c.member, Repeat(L'a', std::min(len, c.width))) << c.field << " " << len;
        }
        // A surrogate pair that would straddle the width is left out whole; the field then ends in a zero.
        CPlayerProfile p;
        p.name = L"P";
        p.*c.member = Repeat(L'b', c.width - 1) + L"\U0001F600";
        CPlayerProfile r;
        ASSERT_TRUE(ReadProfile(WriteProfile(p), r));
        EXPECT_EQ(r.*c.member, Repeat(L'b', c.width - 1)) << c.field;
    }
    // List entries and keys at their widths.
    CPlayerProfile p;
    p.name = L"P";
    // Most of these are longer than their field and come back cut: 45 to 40, 31 to 30, 51 to 50,
    // 33 to 30 and 35 to 30. The map location fits its 30 units exactly.
    p.inventory = {{Repeat(L'i', 45), 1}};
    p.diaryPages = {Repeat(L'd', 31)};
    p.mapLocations = {Repeat(L'm', 30)};
    p.seenCutScenes = {Repeat(L's', 51)};
    p.reservedCounters[Repeat(L'r', 33)] = 1;
    p.SetBackFlag0(Repeat(L'c', 35).c_str(), L"o", nullptr, 1);
    CPlayerProfile r;
    ASSERT_TRUE(ReadProfile(WriteProfile(p), r));
    EXPECT_EQ(r.inventory[0].name, Repeat(L'i', 40));
    EXPECT_EQ(r.diaryPages[0], Repeat(L'd', 30));
    EXPECT_EQ(r.mapLocations[0], Repeat(L'm', 30));
    EXPECT_EQ(r.seenCutScenes[0], Repeat(L's', 50));
    EXPECT_TRUE(r.reservedCounters.count(Repeat(L'r', 30)));
    EXPECT_TRUE(r.HasBackSave(Repeat(L'c', 30).c_str()));

    // Non-BMP text survives as its surrogate pair; units after the zero are zero.
    p.name = L"\U0001F600x";
    Bytes b = WriteProfile(p);
    // U+1F600 is the pair D83D DE00, stored low byte first right after the 4-byte version. With x
    // and the closing zero that makes four units, so bytes 12 to 523 must be zero.
    EXPECT_EQ(b[4], 0x3D);
    EXPECT_EQ(b[5], 0xD8);
    EXPECT_EQ(b[6], 0x00);
    EXPECT_EQ(b[7], 0xDE);
    for (size_t i = 4 + 2 * 4; i < 524; ++i) ASSERT_EQ(b[i], 0) << i;
    ASSERT_TRUE(ReadProfile(b, r));
    EXPECT_EQ(r.name, p.name);
}

TEST(ProfileFile, DuplicateAndCollidingKeys) {
    // The same scene listed twice: the first entry loads.
    ByteBuilder w;
    CPlayerProfile base;
    base.name = L"P";
    Bytes head = WriteProfile(base);
    // head up to the scene count: 820 + 236 bytes.
    Bytes b(head.begin(), head.begin() + 1056);
    ByteBuilder scenes;
    scenes.I32(2);
    scenes.Text(u"hall", 30).I32(1).Text(u"first", 50).U32(1).U32(1).Zeros(20).I32(0);
    scenes.Text(u"hall", 30).I32(1).Text(u"second", 50).U32(1).U32(1).Zeros(20).I32(0);
    b.insert(b.end(), scenes.b.begin(), scenes.b.end());
    b.insert(b.end(), head.begin() + 1060, head.end());
    CPlayerProfile r;
    ASSERT_TRUE(ReadProfile(b, r));
    EXPECT_TRUE(r.BackContains(L"hall", L"first", nullptr));
    EXPECT_FALSE(r.BackContains(L"hall", L"second", nullptr));

    // Two scene names equal in their first 30 units: the first in map order keeps its state.
    CPlayerProfile p;
    p.name = L"P";
    std::wstring stem = Repeat(L's', 30);
    // B is 0x42 and a is 0x61, so B comes first when names are ordered by plain character value.
    // An ordering that ignores letter case would keep the other scene.
    p.SetBackInt((stem + L"B").c_str(), L"kept", nullptr, 1);
    p.SetBackInt((stem + L"a").c_str(), L"lost", nullptr, 1);
    ASSERT_TRUE(ReadProfile(WriteProfile(p), r));
    ASSERT_EQ(r.backSaves.size(), 1u);
    EXPECT_TRUE(r.BackContains(stem.c_str(), L"kept", nullptr));
}

TEST(ProfileFile, DamagedFilesAreRejected) {
    const Bytes good = FilledProfileBytes();
    auto withVersion = [&](int32_t v) {
        Bytes b = good;
        ByteBuilder x;
        x.I32(v);
        std::copy(x.b.begin(), x.b.end(), b.begin());
        return b;
    };
    auto withCountAt = [&](size_t offset, int32_t count) {
        Bytes b = good;
        ByteBuilder x;
        x.I32(count);
        std::copy(x.b.begin(), x.b.end(), b.begin() + static_cast<long>(offset));
        return b;
    };
    // Offset of the scene count in the filled profile: after the head and the logic block.
    CPlayerProfile p = FilledProfile();
    // The logic block of the filled profile is longer than the 236 bytes of an empty one, so its
    // size is measured instead of written down.
    const size_t logicSize = WriteToBytes([&](std::FILE* f) { return p.logicSave.Write(f); }).size();
    const size_t sceneCount = 820 + logicSize;
    struct Case {
        const char* what;
        Bytes bytes;
        long consumedAtMost;
    };
    // The third value limits how far the reader may go. A wrong version must be refused after its
    // 4 bytes, while a huge count has to end in a failed read once the data runs out. 820 + 216 is
    // the first count in the logic block, behind two names and four integers.
    const Case cases[] = {
        {"empty", {}, 0},
        {"three bytes", {2, 0, 0}, 3},
        {"version 1", withVersion(1), 4},
        {"version 3", withVersion(3), 4},
        {"version -1", withVersion(-1), 4},
        {"head only", Bytes(good.begin(), good.begin() + 820), 820},
        {"last byte missing", Bytes(good.begin(), good.end() - 1), static_cast<long>(good.size())},
        {"huge scene count", withCountAt(sceneCount, 0x7FFFFFFF), static_cast<long>(good.size())},
        {"huge backCounters count", withCountAt(820 + 216, 0x40000000), static_cast<long>(good.size())},
    };
    for (const auto& c : cases) {
        CPlayerProfile r;
        r.name = L"before";
        // 1 is neither the default nor the value in the filled file, so finding it afterwards
        // would mean that the failed read left the old state in place. A caller therefore loses
        // the previous contents even when the file is empty.
        r.difficulty = 1;
        long consumed = -1;
        EXPECT_FALSE(ReadProfile(c.bytes, r, &consumed)) << c.what;
        EXPECT_LE(consumed, c.consumedAtMost) << c.what;
        EXPECT_NE(r.difficulty, 1) << c.what << ": reset before reading";
    }
    // Every prefix of a good file fails.
    for (size_t cut = 0; cut < good.size(); cut += 13) {
        CPlayerProfile r;
        EXPECT_FALSE(ReadProfile(Bytes(good.begin(), good.begin() + static_cast<long>(cut)), r)) << cut;
    }
    // A negative list count reads as none.
    CPlayerProfile r;
    CPlayerProfile small;
    small.name = L"S";
    Bytes b = WriteProfile(small);
    ByteBuilder neg;
    neg.I32(-1);
    // This profile has an empty logic block, so its scene count is at 820 + 236 = 1056.
    std::copy(neg.b.begin(), neg.b.end(), b.begin() + 1056);
    EXPECT_TRUE(ReadProfile(b, r));
    EXPECT_TRUE(r.backSaves.empty());
}

TEST(ProfileFile, ShortWritesFail) {
    const CPlayerProfile p = FilledProfile();
    const size_t size = FilledProfileBytes().size();
    // The limits stop the write at the very start, after the version, one byte before the end of
    // the head, inside the logic block and one byte before the end of the file. Exactly the full
    // size must succeed.
    for (size_t capacity : {size_t(0), size_t(4), size_t(819), size_t(1000), size - 1})
        EXPECT_FALSE(WriteWithCapacity(capacity, [&](std::FILE* f) { return p.Write(f); })) << capacity;
    EXPECT_TRUE(WriteWithCapacity(size, [&](std::FILE* f) { return p.Write(f); }));
}

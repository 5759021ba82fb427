// Saved object states of a scene and its regions: field bits, list operations and their binary block.
#include <gtest/gtest.h>

#include "Profiles/BackSaveInfo.h"
#include "Profiles/BaseSaveInfo.h"
#include "ProfileTestUtil.h"

using Vec = kvrmath::Vec3<float>;

// A record keeps two words: presentMask says which fields have been set, valueBits holds the flag
// values and the nibble. The bit positions differ between the two: flag2 is 0x8 in the mask but
// 0x4 in the values, flag3 is 0x80 against 0x8. Code that uses one word's bit on the other reads a
// different field.
TEST(ObjectSaveState, FieldBitsAndValues) {
    struct Case {
        const char* what;
        void (*set)(SObjectSaveState&);
        uint32_t mask;
        uint32_t bits;
    };
    // Setting a flag to 0 still marks it present, so "flag0 off" expects mask 0x1 with value 0x0.
    // The nibble sits in the top four bits: 18 is 0x12, its low four bits are 2, and 2 << 28 gives
    // 0x20000000. Int, float and position have members of their own and leave valueBits at 0.
    const Case cases[] = {
        {"flag0", [](SObjectSaveState& r) { r.SetFlag0(7); }, 0x1, 0x1},
        {"flag1", [](SObjectSaveState& r) { r.SetFlag1(1); }, 0x2, 0x2},
        {"flag2", [](SObjectSaveState& r) { r.SetFlag2(1); }, 0x8, 0x4},
        {"flag3", [](SObjectSaveState& r) { r.SetFlag3(1); }, 0x80, 0x8},
        {"flag4", [](SObjectSaveState& r) { r.SetFlag4(1); }, 0x100, 0x10},
        {"flag5", [](SObjectSaveState& r) { r.SetFlag5(1); }, 0x200, 0x20},
        {"flag0 off", [](SObjectSaveState& r) { r.SetFlag0(0); }, 0x1, 0x0},
        {"nibble 18 keeps low bits", [](SObjectSaveState& r) { r.SetNibble(18); }, 0x20, 0x20000000},
        {"nibble 15", [](SObjectSaveState& r) { r.SetNibble(15); }, 0x20, 0xF0000000},
        {"int", [](SObjectSaveState& r) { r.SetInt(-5); }, 0x10, 0},
        {"float", [](SObjectSaveState& r) { r.SetFloat(2.5f); }, 0x40, 0},
        {"position",
         [](SObjectSaveState& r) {
             r.SetPosition({1, 2, 3});
         },
         0x4, 0},
    };
    for (const auto& c : cases) {
        // A fresh record for each case makes the exact comparisons also show that a setter
        // disturbs no other bit.
        SObjectSaveState r;
        c.set(r);
        EXPECT_EQ(r.presentMask, c.mask) << c.what;
        EXPECT_EQ(r.valueBits, c.bits) << c.what;
    }
    // Flag3 and the nibble share valueBits: 0x8 and 0x20000000 combine to 0x20000008. Resetting
    // the nibble has to clear its four value bits and its mask bit 0x20 while flag3 keeps both of
    // its own.
    SObjectSaveState r;
    r.SetFlag3(1);
    r.SetNibble(18);
    uint32_t nibble = 0;
    ASSERT_TRUE(r.GetNibble(nibble));
    EXPECT_EQ(nibble, 2u);
    EXPECT_EQ(r.valueBits, 0x20000008u);
    r.ResetNibble();
    EXPECT_EQ(r.valueBits, 0x8u);
    EXPECT_EQ(r.presentMask, 0x80u);
}

TEST(BaseSaveInfo, GettersWriteOnlyPresentFields) {
    SBaseSaveInfo list;
    ASSERT_TRUE(list.SetFlag3(L"door", nullptr, 1));
    ASSERT_EQ(list.records.size(), 1u);
    EXPECT_EQ(list.records[0].presentMask, 0x80u);
    EXPECT_EQ(list.records[0].valueBits, 0x8u);

    int32_t flag = 42;
    // The result of a getter says whether the record was found, not whether the field is present.
    // "door" has mask 0x80 alone, so asking for flag2 returns true without writing to flag.
    // Callers therefore put their default in the out value first.
    EXPECT_TRUE(list.GetFlag2(L"door", nullptr, flag));
    EXPECT_EQ(flag, 42) << "an absent field leaves the out value";
    EXPECT_TRUE(list.GetFlag3(L"door", nullptr, flag));
    EXPECT_EQ(flag, 1);
    Vec pos{9, 9, 9};
    EXPECT_TRUE(list.GetPosition(L"door", nullptr, pos));
    EXPECT_EQ(pos, (Vec{9, 9, 9}));
    // Here no record matches either name, which is the case a getter reports as false.
    EXPECT_FALSE(list.GetFlag3(L"window", nullptr, flag));

    // These setters find the existing "door" record and add fields to it, so flag3 stays set
    // beside them.
    ASSERT_TRUE(list.SetPosition(L"door", nullptr, Vec{1, -2, 3.5f}));
    ASSERT_TRUE(list.SetFloat(L"door", nullptr, 0.25f));
    ASSERT_TRUE(list.SetInt(L"door", nullptr, -7));
    float fl = 0;
    int32_t i = 0;
    // The name may be given as the alternative one with a null first name, and the same record is
    // found.
    EXPECT_TRUE(list.GetPosition(nullptr, L"door", pos));
    EXPECT_TRUE(list.GetFloat(L"door", nullptr, fl));
    EXPECT_TRUE(list.GetInt(L"door", nullptr, i));
    EXPECT_EQ(pos, (Vec{1, -2, 3.5f}));
    EXPECT_EQ(fl, 0.25f);
    EXPECT_EQ(i, -7);
}

TEST(BaseSaveInfo, NameMatching) {
    SBaseSaveInfo list;
    list.SetFlag0(L"B", nullptr, 1);
    list.SetFlag0(L"", L"", 1); // creates nothing
    EXPECT_EQ(list.records.size(), 1u);

    struct Case {
        const wchar_t* name;
        const wchar_t* alt;
        bool found;
    };
    // A record matches when its name equals either argument in full and in the same case, so "b"
    // and "BB" both miss "B". A null argument matches nothing, and an empty one misses here
    // because no stored record has an empty name yet.
    const Case cases[] = {
        {L"A", L"B", true},        {L"B", nullptr, true}, {nullptr, L"B", true},   {L"b", nullptr, false},
        {nullptr, nullptr, false}, {L"", nullptr, false}, {L"BB", nullptr, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(list.Contains(c.name, c.alt), c.found)
            << (c.name ? std::string(c.name, c.name + wcslen(c.name)) : "null");

    // A record with an empty name can only come from a file; an empty (present) name matches it.
    SObjectSaveState empty;
    // Put stores the record under whatever name it carries, whereas the setters refuse to create
    // one when both names are empty.
    list.Put(empty);
    EXPECT_TRUE(list.Contains(L"", nullptr));
    EXPECT_FALSE(list.Contains(nullptr, nullptr));

    // The first record in list order wins, whichever of the two names it matches.
    SBaseSaveInfo two;
    // The search walks the records and tests both names on each one. "second" was added first, so
    // it is met at index 0 and gives 2, although "first" is passed as the main name and has a
    // record too.
    two.SetInt(L"second", nullptr, 2);
    two.SetInt(L"first", nullptr, 1);
    int32_t v = 0;
    EXPECT_TRUE(two.GetInt(L"first", L"second", v));
    EXPECT_EQ(v, 2);
}

TEST(BaseSaveInfo, CreateUsesNameThenAltName) {
    struct Case {
        const wchar_t* name;
        const wchar_t* alt;
        bool ok;
        const wchar_t* created;
    };
    // A new record takes the first argument that is neither null nor empty. With no such argument
    // the setter returns false and the list stays empty.
    const Case cases[] = {
        {L"a", L"b", true, L"a"},       {nullptr, L"b", true, L"b"},    {L"", L"b", true, L"b"},
        {L"", nullptr, false, nullptr}, {nullptr, L"", false, nullptr}, {nullptr, nullptr, false, nullptr},
    };
    for (const auto& c : cases) {
        SBaseSaveInfo list;
        EXPECT_EQ(list.SetFlag0(c.name, c.alt, 1), c.ok);
        if (c.ok) {
            ASSERT_EQ(list.records.size(), 1u);
            EXPECT_EQ(list.records[0].name, c.created);
        } else {
            EXPECT_TRUE(list.records.empty());
        }
    }
    SBaseSaveInfo list;
    int pos = -1;
    // The last argument decides what happens on a miss: 0 searches and reports false, 1 appends a
    // record and stores its index in pos, which is 0 in this empty list.
    EXPECT_FALSE(list.FindOrCreate(L"x", nullptr, pos, 0));
    EXPECT_TRUE(list.FindOrCreate(L"x", nullptr, pos, 1));
    EXPECT_EQ(pos, 0);
}

TEST(BaseSaveInfo, ResetsRemoveEmptyRecords) {
    SBaseSaveInfo list;
    list.SetInt(L"a", nullptr, 5);
    // The int was the record's sole field, so clearing it brings the mask to 0 and the record is
    // dropped from the list.
    list.ResetInt(L"a", nullptr);
    EXPECT_TRUE(list.records.empty());

    list.SetInt(L"a", nullptr, 5);
    list.SetFlag0(L"a", nullptr, 1);
    // Flag0 is still present, so the record survives with mask 0x1. The reset also returns
    // intValue to 0, which keeps stale data out of record comparisons and of the written block.
    list.ResetInt(L"a", nullptr);
    ASSERT_EQ(list.records.size(), 1u);
    EXPECT_EQ(list.records[0].presentMask, 0x1u);
    EXPECT_EQ(list.records[0].intValue, 0);

    list.SetPosition(L"b", nullptr, Vec{1, 2, 3});
    list.SetFloat(L"b", nullptr, 1.5f);
    // After this reset "b" still has its float (mask 0x40) and stays; the next reset takes the
    // last field, leaving "a" as the one record.
    list.ResetPosition(L"b", nullptr);
    list.ResetFloat(L"b", nullptr);
    EXPECT_EQ(list.records.size(), 1u);

    // A record without any field (only a file or Put gives one) goes on any reset.
    SObjectSaveState bare;
    bare.name = L"bare";
    list.Put(bare);
    list.ResetFlag5(L"bare", nullptr);
    EXPECT_FALSE(list.Contains(L"bare", nullptr));

    list.ResetFlag0(L"missing", nullptr); // nothing happens
    EXPECT_EQ(list.records.size(), 1u);
    // Remove drops the record whatever fields it still has, here flag0, and its result says
    // whether there was one to drop.
    EXPECT_TRUE(list.Remove(L"a", nullptr));
    EXPECT_FALSE(list.Remove(L"a", nullptr));
}

TEST(BaseSaveInfo, PutAndGetRecord) {
    SBaseSaveInfo list;
    list.SetFlag0(L"x", nullptr, 1);
    list.SetInt(L"y", nullptr, 3);
    SObjectSaveState r;
    r.name = L"x";
    // The mask is written directly and valueBits stays 0, so the flag0 that "x" had in the list
    // must be gone after Put rather than merged with the new int.
    r.presentMask = 0x10;
    r.intValue = 9;
    EXPECT_TRUE(list.Put(r));
    EXPECT_EQ(list.records[0], r) << "every member, absent fields included, is overwritten";
    r.name = L"z";
    // False from Put means that no record had this name and the new one was appended at the end;
    // it is not a failure.
    EXPECT_FALSE(list.Put(r));
    EXPECT_EQ(list.records.size(), 3u);
    EXPECT_EQ(list.records[2].name, L"z");

    SObjectSaveState q;
    // The name in the argument is the search key, and the remaining members are filled from the
    // record found. On a miss the argument keeps its values, as the 77 below shows.
    q.name = L"y";
    EXPECT_TRUE(list.GetRecord(q));
    EXPECT_EQ(q.intValue, 3);
    SObjectSaveState missing;
    missing.name = L"none";
    missing.intValue = 77;
    EXPECT_FALSE(list.GetRecord(missing));
    EXPECT_EQ(missing.intValue, 77);
}

TEST(BaseSaveInfo, BinaryBlock) {
    SBaseSaveInfo empty;
    Bytes b = WriteToBytes([&](std::FILE* f) { return empty.Write(f); });
    EXPECT_EQ(b, ByteBuilder().I32(0).b);

    SBaseSaveInfo list;
    list.SetFlag3(L"obj", nullptr, 1);
    list.SetNibble(L"obj", nullptr, 3);
    list.SetPosition(L"obj", nullptr, Vec{1.5f, -2, 0.25f});
    // The name is 60 units long in memory, but its field in the block holds 50. The first 50 fill
    // the field completely, leaving no terminating zero, so reading must stop at the field's
    // width.
    list.SetInt(Repeat(L'n', 60).c_str(), nullptr, -4);
    list.SetFloat(L"a", nullptr, 0.5f);
    ByteBuilder want;
    // The block is a record count followed by fixed-size records: name, mask, value bits, int,
    // float and three position floats. For "obj" the mask is 0x80 + 0x20 + 0x4 = 0xA4, and the
    // values are 3 << 28 plus 0x8, or 0x30000008. Absent fields are still written, as zeros, so
    // the record size never varies.
    want.I32(3)
        .Text(u"obj", 50)
        .U32(0xA4)
        .U32(0x30000008)
        .I32(0)
        .F32(0)
        .F32(1.5f)
        .F32(-2)
        .F32(0.25f)
        .Text(std::u16string(50, u'n'), 50)
        .U32(0x10)
        .U32(0)
        .I32(-4)
        .F32(0)
        .F32(0)
        .F32(0)
        .F32(0)
        .Text(u"a", 50)
        .U32(0x40)
        .U32(0)
        .I32(0)
        .F32(0.5f)
        .F32(0)
        .F32(0)
        .F32(0);
    b = WriteToBytes([&](std::FILE* f) { return list.Write(f); });
    ASSERT_EQ(b, want.b);

    SBaseSaveInfo back;
    // Reading replaces the list, so this record must not be among the three found afterwards.
    back.SetFlag0(L"stale", nullptr, 1);
    ASSERT_TRUE(ReadFromBytes(b, [&](std::FILE* f) { return back.Read(f); }));
    ASSERT_EQ(back.records.size(), 3u);
    EXPECT_EQ(back.records[0], list.records[0]);
    // This record cannot equal its source, because the write cut its name from 60 units to 50.
    EXPECT_EQ(back.records[1].name, Repeat(L'n', 50));
    EXPECT_EQ(back.records[2], list.records[2]);

    // Text after the first zero of a name field is ignored.
    Bytes junk = ByteBuilder().I32(1).Text(u"ab\0zz", 50).U32(1).U32(1).Zeros(20).b;
    ASSERT_TRUE(ReadFromBytes(junk, [&](std::FILE* f) { return back.Read(f); }));
    EXPECT_EQ(back.records[0].name, L"ab");
}

TEST(BaseSaveInfo, ShortReadsAndWritesFail) {
    SBaseSaveInfo list;
    list.SetInt(L"one", nullptr, 1);
    list.SetInt(L"two", nullptr, 2);
    Bytes b = WriteToBytes([&](std::FILE* f) { return list.Write(f); });
    // One record takes 50 * 2 bytes of name, 4 each for mask, value bits, int and float, and 12
    // for the position: 128 in all, after the 4-byte count.
    ASSERT_EQ(b.size(), 4u + 2 * 128);

    // Cut after the first record: the first stays, the read fails.
    Bytes cut(b.begin(), b.begin() + 4 + 128 + 50);
    SBaseSaveInfo back;
    EXPECT_FALSE(ReadFromBytes(cut, [&](std::FILE* f) { return back.Read(f); }));
    // The cut falls halfway through the second record's name, and a record that was not read in
    // full is not added.
    ASSERT_EQ(back.records.size(), 1u);
    EXPECT_EQ(back.records[0].name, L"one");
    EXPECT_FALSE(ReadFromBytes(Bytes{1, 0}, [&](std::FILE* f) { return back.Read(f); }));

    // A huge count only reads what is there.
    Bytes huge = ByteBuilder().I32(0x7FFFFFFF).b;
    // The count claims 2147483647 records but two follow. The read must end at the first short
    // record, keep those two and report failure.
    huge.insert(huge.end(), b.begin() + 4, b.end());
    EXPECT_FALSE(ReadFromBytes(huge, [&](std::FILE* f) { return back.Read(f); }));
    EXPECT_EQ(back.records.size(), 2u);
    // A negative count is an empty list.
    EXPECT_TRUE(ReadFromBytes(ByteBuilder().I32(-3).b, [&](std::FILE* f) { return back.Read(f); }));
    EXPECT_TRUE(back.records.empty());

    // A capacity of 100 holds the count and 96 bytes of the first record; 2 does not even hold the
    // count. The exact size of 260 bytes must succeed, which shows that nothing is written beyond
    // the records.
    EXPECT_FALSE(WriteWithCapacity(100, [&](std::FILE* f) { return list.Write(f); }));
    EXPECT_FALSE(WriteWithCapacity(2, [&](std::FILE* f) { return list.Write(f); }));
    EXPECT_TRUE(WriteWithCapacity(b.size(), [&](std::FILE* f) { return list.Write(f); }));
}

TEST(BackSaveInfo, OwnAndRegionForms) {
    SBackSaveInfo back;
    EXPECT_TRUE(back.RegionSetInt(L"R", L"name", L"alt", 5));
    EXPECT_TRUE(back.regions.count(L"R"));
    EXPECT_TRUE(back.own.records.empty());
    EXPECT_TRUE(back.SetInt(L"name", L"alt", 6));
    int32_t v = 0;
    // The record was created under "name", the first usable argument, and is found here through
    // the alternative name. The value 5 rather than 6 shows that the region's list and the scene's
    // own list are separate even for equal names.
    EXPECT_TRUE(back.RegionGetInt(L"R", L"other", L"name", v));
    EXPECT_EQ(v, 5);
    EXPECT_TRUE(back.GetInt(L"name", nullptr, v));
    EXPECT_EQ(v, 6);

    // A query on an unknown region leaves an empty group, which is saved.
    int32_t flag = 0;
    EXPECT_FALSE(back.RegionGetFlag0(L"Q", L"name", nullptr, flag));
    ASSERT_TRUE(back.regions.count(L"Q"));
    EXPECT_TRUE(back.regions[L"Q"].records.empty());
    EXPECT_FALSE(back.RegionContains(L"P", L"x", nullptr));
    back.RegionResetFlag0(L"O", L"x", nullptr);
    // R came from a setter, while Q, P and O were created by a getter, a Contains and a reset. Any
    // of these calls on a new region name therefore changes what is written and how the whole
    // object compares.
    EXPECT_EQ(back.regions.size(), 4u);

    SObjectSaveState rec;
    rec.name = L"put";
    EXPECT_FALSE(back.RegionPut(L"R", rec));
    // The record passed in supplies the name to look for and receives the result, as with
    // GetRecord on a plain list.
    EXPECT_TRUE(back.RegionGetRecord(L"R", rec));
    EXPECT_TRUE(back.RegionRemove(L"R", L"put", nullptr));
    EXPECT_FALSE(back.Remove(L"put", nullptr));
}

TEST(BackSaveInfo, BinaryBlockAndOrder) {
    SBackSaveInfo empty;
    EXPECT_EQ(WriteToBytes([&](std::FILE* f) { return empty.Write(f); }), ByteBuilder().I32(0).I32(0).b);

    SBackSaveInfo back;
    // Created out of order; written in code-unit order (upper case before lower case).
    back.RegionSetFlag0(L"b", L"o1", nullptr, 1);
    back.RegionSetFlag0(L"B", L"o2", nullptr, 1);
    back.RegionSetFlag0(L"a", L"o3", nullptr, 1);
    back.SetInt(L"own", nullptr, 4);
    auto flagRecord = [](ByteBuilder& w, const char16_t* name) {
        w.Text(name, 50).U32(1).U32(1).I32(0).F32(0).F32(0).F32(0).F32(0);
    };
    ByteBuilder want;
    // The scene's own list comes first as a complete block, then the number of regions. Each
    // region follows as a 30-unit name and a list block of the same form, with its own record
    // count.
    want.I32(1).Text(u"own", 50).U32(0x10).U32(0).I32(4).F32(0).F32(0).F32(0).F32(0).I32(3);
    want.Text(u"B", 30).I32(1);
    flagRecord(want, u"o2");
    want.Text(u"a", 30).I32(1);
    flagRecord(want, u"o3");
    want.Text(u"b", 30).I32(1);
    flagRecord(want, u"o1");
    Bytes b = WriteToBytes([&](std::FILE* f) { return back.Write(f); });
    ASSERT_EQ(b, want.b);

    SBackSaveInfo read;
    // This region is not in the bytes, so the equality below holds only if Read drops what was
    // there before.
    read.RegionSetFlag0(L"old", L"x", nullptr, 1);
    ASSERT_TRUE(ReadFromBytes(b, [&](std::FILE* f) { return read.Read(f); }));
    EXPECT_EQ(read, back);

    // Region names that agree in their first 30 units become one group; the first in map order stays.
    SBackSaveInfo longNames;
    std::wstring stem = Repeat(L'r', 30);
    // Both names have 31 units and differ in the last. 'B' sorts before 'a', so "first" is written
    // first, and both names are cut to the same 30 units. On reading, the second group meets a
    // name already taken and is left out as a whole.
    longNames.RegionSetInt((stem + L"B").c_str(), L"first", nullptr, 1);
    longNames.RegionSetInt((stem + L"a").c_str(), L"second", nullptr, 2);
    b = WriteToBytes([&](std::FILE* f) { return longNames.Write(f); });
    ASSERT_TRUE(ReadFromBytes(b, [&](std::FILE* f) { return read.Read(f); }));
    ASSERT_EQ(read.regions.size(), 1u);
    EXPECT_TRUE(read.RegionContains(stem.c_str(), L"first", nullptr));
    EXPECT_FALSE(read.RegionContains(stem.c_str(), L"second", nullptr));

    // Truncated blocks fail.
    for (size_t cut : {size_t(0), size_t(3), size_t(6), b.size() - 1}) {
        // The cuts leave no data at all, part of the own list's count (3 of 4 bytes), part of the
        // region count (bytes 4 to 7), and a last record one byte short.
        Bytes part(b.begin(), b.begin() + static_cast<long>(cut));
        EXPECT_FALSE(ReadFromBytes(part, [&](std::FILE* f) { return read.Read(f); })) << cut;
    }
}

// A damaged or hand-made file may hold its groups out of order and repeated: they are read into order, the
// first of a name stays, and the block is written back in order.
TEST(BackSaveInfo, GroupsOutOfOrderInTheFile) {
    // Writes a whole list block with a single flag0 record, which is what follows a region name.
    auto record = [](ByteBuilder& w, const char16_t* name) {
        w.I32(1).Text(name, 50).U32(1).U32(1).I32(0).F32(0).F32(0).F32(0).F32(0);
    };
    ByteBuilder file;
    file.I32(0).I32(4);
    const char16_t* groups[][2] = {{u"c", u"o1"}, {u"a", u"o2"}, {u"c", u"o3"}, {u"b", u"o4"}};
    // Text returns the builder itself, so the group name is already in the file when record
    // appends its list.
    for (const auto& [group, name] : groups) record(file.Text(group, 30), name);

    SBackSaveInfo read;
    ASSERT_TRUE(ReadFromBytes(file.b, [&](std::FILE* f) { return read.Read(f); }));
    // Four groups hold three distinct names. The repeated "c" is discarded rather than merged, so
    // o3 is lost and o1 stays.
    ASSERT_EQ(read.regions.size(), 3u);
    EXPECT_TRUE(read.RegionContains(L"c", L"o1", nullptr));
    EXPECT_FALSE(read.RegionContains(L"c", L"o3", nullptr));
    ByteBuilder want;
    // The count is that of the groups kept, 3 and not the 4 in the file, so writing does not
    // reproduce the bytes that were read.
    want.I32(0).I32(3);
    record(want.Text(u"a", 30), u"o2");
    record(want.Text(u"b", 30), u"o4");
    record(want.Text(u"c", 30), u"o1");
    EXPECT_EQ(WriteToBytes([&](std::FILE* f) { return read.Write(f); }), want.b);
}

// A scene's own record kinds derive from the save records and are deleted through the base: the derived
// part is destroyed (and, under the sanitizers, freed with its real size).
namespace {
int g_destroyed = 0;
// The vector owns heap memory, so skipping the derived destructor would leak it as well as leave
// the counter short.
template <class Base> struct SCountedRecord : Base {
    std::vector<std::wstring> extra{L"kept by the derived record"};
    ~SCountedRecord() { ++g_destroyed; }
};
} // namespace

TEST(SaveRecords, DeletedThroughTheBaseDestroysTheDerivedRecord) {
    // The counter is global, so it is reset here to keep the result right when the test runs more
    // than once in a process.
    g_destroyed = 0;
    SBaseSaveInfo* base = new SCountedRecord<SBaseSaveInfo>();
    base->SetInt(L"S_back", nullptr, 1);
    // Deleting through a base pointer is defined only when the base has a virtual destructor. Both
    // save record types need one, and each delete must add 1 to the counter.
    delete base;
    SBackSaveInfo* back = new SCountedRecord<SBackSaveInfo>();
    back->RegionSetInt(L"reg_1", L"S_back", nullptr, 2);
    delete back;
    EXPECT_EQ(g_destroyed, 2);
}

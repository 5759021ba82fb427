/*
 * Keeps a list of save records found by object name and turns it into a block of fixed-size
 * records and back. FindOrCreate is the search behind the single-field methods, Contains and
 * Remove: setters reach it through SetField and add a missing record, the others only look.
 * ResetField also erases a record that has no field left. Put and GetRecord deal in whole records
 * and compare one exact name. Write and Read share one byte layout and must change together.
 */
#include "Profiles/BaseSaveInfo.h"

#include <algorithm>
#include <cwchar>

#include "Profiles/SaveIo.h"

namespace {
// A name of 50 two-byte units takes bytes 0 to 99, and seven 4-byte fields follow: 100 + 7 x 4 =
// 128. Changing either constant makes existing blocks unreadable.
constexpr size_t kRecordSize = 128;
constexpr size_t kNameUnits = 50;

// Null matches nothing, which lets callers leave out either name. An empty string is not null and
// does match a record whose name is empty.
bool Matches(const std::wstring& recordName, const wchar_t* name) {
    return name && recordName == std::wstring_view(name);
}
} // namespace

// The first record that bears either name wins, so list order counts more than the order of the
// arguments: with records "b", "a", name "a" and altName "b", `position` becomes 0. It is set only
// when the result is true.
bool SBaseSaveInfo::FindOrCreate(const wchar_t* name, const wchar_t* altName, int& position, int create) {
    for (size_t i = 0; i < records.size(); ++i) {
        if (Matches(records[i].name, name) || Matches(records[i].name, altName)) {
            position = static_cast<int>(i);
            return true;
        }
    }
    if (!create) return false;
    // The new record is named after `name`, or after `altName` when `name` is null or empty. With
    // neither usable nothing is added, so this path makes no nameless records.
    const wchar_t* key = (name && name[0]) ? name : altName;
    if (!key || !key[0]) return false;
    SObjectSaveState record;
    record.name = key;
    records.push_back(std::move(record));
    position = static_cast<int>(records.size() - 1);
    return true;
}

// The pointer leads into `records` and holds only until the list next grows or shrinks; the
// getters use it at once.
SObjectSaveState* SBaseSaveInfo::Find(const wchar_t* name, const wchar_t* altName) {
    int position = 0;
    return FindOrCreate(name, altName, position, 0) ? &records[position] : nullptr;
}

bool SBaseSaveInfo::Contains(const wchar_t* name, const wchar_t* altName) {
    return Find(name, altName) != nullptr;
}

// Compares `record.name` only. A replaced record keeps its place in the list, so the search order
// of the others doesn't change; a new one goes to the end.
bool SBaseSaveInfo::Put(const SObjectSaveState& record) {
    for (auto& r : records) {
        if (r.name == record.name) {
            r = record;
            return true;
        }
    }
    records.push_back(record);
    return false;
}

// Shared path of the setters: `op` gets the found or newly added record and changes one field. The
// record is fetched by index after the search, because adding one may move the list's storage.
template <class Op> bool SBaseSaveInfo::SetField(const wchar_t* name, const wchar_t* altName, Op op) {
    int position = 0;
    if (!FindOrCreate(name, altName, position, 1)) return false;
    op(records[position]);
    return true;
}

// The lambda captures `value` by reference, which works because SetField runs it before returning.
bool SBaseSaveInfo::SetFlag0(const wchar_t* name, const wchar_t* altName, int value) {
    return SetField(name, altName, [&](SObjectSaveState& r) { r.SetFlag0(value); });
}
bool SBaseSaveInfo::SetNibble(const wchar_t* name, const wchar_t* altName, int value) {
    return SetField(name, altName, [&](SObjectSaveState& r) { r.SetNibble(value); });
}
bool SBaseSaveInfo::SetFlag1(const wchar_t* name, const wchar_t* altName, int value) {
    return SetField(name, altName, [&](SObjectSaveState& r) { r.SetFlag1(value); });
}
bool SBaseSaveInfo::SetFlag2(const wchar_t* name, const wchar_t* altName, int value) {
    return SetField(name, altName, [&](SObjectSaveState& r) { r.SetFlag2(value); });
}
bool SBaseSaveInfo::SetFlag3(const wchar_t* name, const wchar_t* altName, int value) {
    return SetField(name, altName, [&](SObjectSaveState& r) { r.SetFlag3(value); });
}
bool SBaseSaveInfo::SetFlag4(const wchar_t* name, const wchar_t* altName, int value) {
    return SetField(name, altName, [&](SObjectSaveState& r) { r.SetFlag4(value); });
}
bool SBaseSaveInfo::SetFlag5(const wchar_t* name, const wchar_t* altName, int value) {
    return SetField(name, altName, [&](SObjectSaveState& r) { r.SetFlag5(value); });
}
bool SBaseSaveInfo::SetInt(const wchar_t* name, const wchar_t* altName, int32_t value) {
    return SetField(name, altName, [&](SObjectSaveState& r) { r.SetInt(value); });
}
bool SBaseSaveInfo::SetFloat(const wchar_t* name, const wchar_t* altName, float value) {
    return SetField(name, altName, [&](SObjectSaveState& r) { r.SetFloat(value); });
}
bool SBaseSaveInfo::SetPosition(const wchar_t* name, const wchar_t* altName,
                                const kvrmath::Vec3<float>& value) {
    return SetField(name, altName, [&](SObjectSaveState& r) { r.SetPosition(value); });
}

// The name is compared before the assignment overwrites `record`, so the caller's object serves as
// key first and as result after that. On a miss it is unchanged.
bool SBaseSaveInfo::GetRecord(SObjectSaveState& record) {
    for (const auto& r : records) {
        if (r.name == record.name) {
            record = r;
            return true;
        }
    }
    return false;
}

// The comma expression runs the record's getter for its effect on `value` and then yields true.
// The result thus reports that the record exists and says nothing about the field.
bool SBaseSaveInfo::GetFlag0(const wchar_t* name, const wchar_t* altName, int32_t& value) {
    const SObjectSaveState* r = Find(name, altName);
    return r ? (r->GetFlag0(value), true) : false;
}
bool SBaseSaveInfo::GetNibble(const wchar_t* name, const wchar_t* altName, uint32_t& value) {
    const SObjectSaveState* r = Find(name, altName);
    return r ? (r->GetNibble(value), true) : false;
}
bool SBaseSaveInfo::GetFlag1(const wchar_t* name, const wchar_t* altName, int32_t& value) {
    const SObjectSaveState* r = Find(name, altName);
    return r ? (r->GetFlag1(value), true) : false;
}
bool SBaseSaveInfo::GetFlag2(const wchar_t* name, const wchar_t* altName, int32_t& value) {
    const SObjectSaveState* r = Find(name, altName);
    return r ? (r->GetFlag2(value), true) : false;
}
bool SBaseSaveInfo::GetFlag3(const wchar_t* name, const wchar_t* altName, int32_t& value) {
    const SObjectSaveState* r = Find(name, altName);
    return r ? (r->GetFlag3(value), true) : false;
}
bool SBaseSaveInfo::GetFlag4(const wchar_t* name, const wchar_t* altName, int32_t& value) {
    const SObjectSaveState* r = Find(name, altName);
    return r ? (r->GetFlag4(value), true) : false;
}
bool SBaseSaveInfo::GetFlag5(const wchar_t* name, const wchar_t* altName, int32_t& value) {
    const SObjectSaveState* r = Find(name, altName);
    return r ? (r->GetFlag5(value), true) : false;
}
bool SBaseSaveInfo::GetInt(const wchar_t* name, const wchar_t* altName, int32_t& value) {
    const SObjectSaveState* r = Find(name, altName);
    return r ? (r->GetInt(value), true) : false;
}
bool SBaseSaveInfo::GetFloat(const wchar_t* name, const wchar_t* altName, float& value) {
    const SObjectSaveState* r = Find(name, altName);
    return r ? (r->GetFloat(value), true) : false;
}
// Searches with creation off, as all getters do, so asking for the position of an unknown object
// leaves no record behind.
bool SBaseSaveInfo::GetPosition(const wchar_t* name, const wchar_t* altName, kvrmath::Vec3<float>& value) {
    const SObjectSaveState* r = Find(name, altName);
    return r ? (r->GetPosition(value), true) : false;
}

// Later records move up by one, so positions obtained before this call no longer fit.
bool SBaseSaveInfo::Remove(const wchar_t* name, const wchar_t* altName) {
    int position = 0;
    if (!FindOrCreate(name, altName, position, 0)) return false;
    records.erase(records.begin() + position);
    return true;
}

// Shared path of the resets. With creation off, resetting an unknown object does nothing rather
// than adding an empty record.
template <class Op> void SBaseSaveInfo::ResetField(const wchar_t* name, const wchar_t* altName, Op op) {
    int position = 0;
    if (!FindOrCreate(name, altName, position, 0)) return;
    op(records[position]);
    // The test has to follow `op`, which may have cleared the last bit. A record whose mask was 0
    // already, such as one stored by Put without any field, is erased here too.
    if (records[position].presentMask == 0) records.erase(records.begin() + position);
}

void SBaseSaveInfo::ResetFlag0(const wchar_t* name, const wchar_t* altName) {
    ResetField(name, altName, [](SObjectSaveState& r) { r.ResetFlag0(); });
}
void SBaseSaveInfo::ResetFlag1(const wchar_t* name, const wchar_t* altName) {
    ResetField(name, altName, [](SObjectSaveState& r) { r.ResetFlag1(); });
}
void SBaseSaveInfo::ResetFlag2(const wchar_t* name, const wchar_t* altName) {
    ResetField(name, altName, [](SObjectSaveState& r) { r.ResetFlag2(); });
}
void SBaseSaveInfo::ResetFlag3(const wchar_t* name, const wchar_t* altName) {
    ResetField(name, altName, [](SObjectSaveState& r) { r.ResetFlag3(); });
}
void SBaseSaveInfo::ResetFlag4(const wchar_t* name, const wchar_t* altName) {
    ResetField(name, altName, [](SObjectSaveState& r) { r.ResetFlag4(); });
}
void SBaseSaveInfo::ResetFlag5(const wchar_t* name, const wchar_t* altName) {
    ResetField(name, altName, [](SObjectSaveState& r) { r.ResetFlag5(); });
}
// Goes through ResetField like the flags, so this field too can be the last one that keeps a
// record alive.
void SBaseSaveInfo::ResetNibble(const wchar_t* name, const wchar_t* altName) {
    ResetField(name, altName, [](SObjectSaveState& r) { r.ResetNibble(); });
}
void SBaseSaveInfo::ResetPosition(const wchar_t* name, const wchar_t* altName) {
    ResetField(name, altName, [](SObjectSaveState& r) { r.ResetPosition(); });
}
void SBaseSaveInfo::ResetInt(const wchar_t* name, const wchar_t* altName) {
    ResetField(name, altName, [](SObjectSaveState& r) { r.ResetInt(); });
}
void SBaseSaveInfo::ResetFloat(const wchar_t* name, const wchar_t* altName) {
    ResetField(name, altName, [](SObjectSaveState& r) { r.ResetFloat(); });
}

// The block is an int32 count followed by the records in list order, which keeps the search order
// after loading.
bool SBaseSaveInfo::Write(saveio::CSaveWriter& file) const {
    saveio::WriteInt32(file, static_cast<int32_t>(records.size()));
    const size_t count = records.size();
    // Room for all records is appended at once and then filled in place: 3 records take 384 bytes.
    // The loop has to fill exactly `count` records, as the size is fixed here.
    uint8_t* b = file.Append(kRecordSize * count);
    for (size_t i = 0; i < count; ++i, b += kRecordSize) {
        const SObjectSaveState& r = records[i];
        // The names live apart from the records: ask for the next ones while this one is written.
        if (i + 8 < count) __builtin_prefetch(records[i + 8].name.data());
        // These offsets are repeated in Read. Within the appended block record 2 starts at byte
        // 256, so its intValue lies at 256 + 108 = 364.
        saveio::PutText(b, r.name, kNameUnits);
        saveio::PutUInt32(b + 100, r.presentMask);
        saveio::PutUInt32(b + 104, r.valueBits);
        saveio::PutInt32(b + 108, r.intValue);
        saveio::PutFloat(b + 112, r.floatValue);
        saveio::PutFloat(b + 116, r.position.x);
        saveio::PutFloat(b + 120, r.position.y);
        saveio::PutFloat(b + 124, r.position.z);
    }
    return true;
}

// The old records go first, so even a failed read doesn't keep them. A count of 0 or less gives an
// empty list and true.
bool SBaseSaveInfo::Read(saveio::CSaveReader& file) {
    records.clear();
    int32_t count = 0;
    if (!saveio::ReadInt32(file, count)) return false;
    // A damaged count ends in a short read, never in a reservation beyond the bytes at hand.
    if (count > 0) records.reserve(std::min(static_cast<size_t>(count), file.Left() / kRecordSize));
    // With a count of 1000 and 256 bytes left, room is reserved for 256 / 128 = 2 records; both
    // are read and the third Take ends the loop with false.
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* b = file.Take(kRecordSize);
        if (!b) return false;
        // The record is added only after its bytes have been obtained, so a short read leaves no
        // half-filled record, just the complete ones before it. The reference is used only until
        // the next one is added.
        SObjectSaveState& r = records.emplace_back();
        saveio::GetText(b, kNameUnits, r.name);
        r.presentMask = saveio::GetUInt32(b + 100);
        r.valueBits = saveio::GetUInt32(b + 104);
        r.intValue = saveio::GetInt32(b + 108);
        r.floatValue = saveio::GetFloat(b + 112);
        r.position.x = saveio::GetFloat(b + 116);
        r.position.y = saveio::GetFloat(b + 120);
        r.position.z = saveio::GetFloat(b + 124);
    }
    return true;
}

// Leaves the FILE handling to saveio; a change to the record layout belongs in the stream forms
// above.
bool SBaseSaveInfo::Write(std::FILE* file) const {
    return saveio::WriteRecord(file, *this);
}

bool SBaseSaveInfo::Read(std::FILE* file) {
    return saveio::ReadRecord(file, *this);
}

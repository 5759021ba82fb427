/*
 * Routes every operation on saved objects to one list: the scene's own one or that of a named
 * region. A region form gets its list from FindOrCreateRegion and then makes the same call on it
 * that the own form makes on `own`. Finding records by name, adding them and dropping emptied ones
 * is left to SBaseSaveInfo, whose result comes back unchanged. The stream forms of Write and Read
 * chain the blocks of these lists, own list first, and the FILE forms hand the whole object to
 * saveio.
 */
#include "Profiles/BackSaveInfo.h"

#include "Profiles/SaveIo.h"

namespace {
// Width of a region name field in text units. Write and Read have to share it, or everything
// behind the first region name would be read from the wrong place.
constexpr size_t kRegionNameUnits = 30;
}

// Null becomes the empty string before the lookup, so a null region and an empty one share a
// group. The methods below use the returned reference within a single expression and keep none, so
// a later insertion can't leave them with a stale one.
SBaseSaveInfo& SBackSaveInfo::FindOrCreateRegion(const wchar_t* region) {
    std::wstring key = region ? region : L"";
    auto it = regions.find(key);
    // On a miss the key is moved into the new entry and must not be read afterwards. `first` is
    // the iterator to the inserted group, so the return below serves found and new groups alike.
    if (it == regions.end()) it = regions.emplace(std::move(key), SBaseSaveInfo()).first;
    return it->second;
}

// False can mean an unknown region or a group that holds neither name. The group exists afterwards
// in both cases and is counted by the next Write.
bool SBackSaveInfo::RegionContains(const wchar_t* region, const wchar_t* name, const wchar_t* altName) {
    return FindOrCreateRegion(region).Contains(name, altName);
}

// Searches the scene's own list only; an object saved under a region is not found here.
bool SBackSaveInfo::Contains(const wchar_t* name, const wchar_t* altName) {
    return own.Contains(name, altName);
}

// True means that a record of the same name was replaced, false that the record was appended, so
// false is no failure. For a region that was unknown the result is false, as its new list is
// empty.
bool SBackSaveInfo::RegionPut(const wchar_t* region, const SObjectSaveState& record) {
    return FindOrCreateRegion(region).Put(record);
}

// Replaces the whole record of that name, so values set earlier through the single setters are
// lost unless `record` carries them.
bool SBackSaveInfo::Put(const SObjectSaveState& record) {
    return own.Put(record);
}

// Can create two things in one call: with region "r" unknown and name "a", it inserts group "r",
// appends record "a" to it and then sets the flag. It returns false only when no record matches
// and both names are null or empty, and by then the group has already been inserted.
bool SBackSaveInfo::RegionSetFlag0(const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                                   int value) {
    return FindOrCreateRegion(region).SetFlag0(name, altName, value);
}

// A record that has to be added is named `name`; `altName` is taken only when `name` is null or
// empty.
bool SBackSaveInfo::SetFlag0(const wchar_t* name, const wchar_t* altName, int value) {
    return own.SetFlag0(name, altName, value);
}

// The value goes down to the record's own setter as given; neither this class nor SBaseSaveInfo
// checks its range.
bool SBackSaveInfo::RegionSetNibble(const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                                    int value) {
    return FindOrCreateRegion(region).SetNibble(name, altName, value);
}

bool SBackSaveInfo::SetNibble(const wchar_t* name, const wchar_t* altName, int value) {
    return own.SetNibble(name, altName, value);
}

bool SBackSaveInfo::RegionSetFlag1(const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                                   int value) {
    return FindOrCreateRegion(region).SetFlag1(name, altName, value);
}

// Takes the same way as SetFlag0 and differs only in the record method that runs at the end. A
// change to searching or adding belongs in SBaseSaveInfo::SetField, where it reaches all
// single-field setters of both forms.
bool SBackSaveInfo::SetFlag1(const wchar_t* name, const wchar_t* altName, int value) {
    return own.SetFlag1(name, altName, value);
}

bool SBackSaveInfo::RegionSetFlag2(const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                                   int value) {
    return FindOrCreateRegion(region).SetFlag2(name, altName, value);
}

bool SBackSaveInfo::SetFlag2(const wchar_t* name, const wchar_t* altName, int value) {
    return own.SetFlag2(name, altName, value);
}

bool SBackSaveInfo::RegionSetFlag3(const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                                   int value) {
    return FindOrCreateRegion(region).SetFlag3(name, altName, value);
}

bool SBackSaveInfo::SetFlag3(const wchar_t* name, const wchar_t* altName, int value) {
    return own.SetFlag3(name, altName, value);
}

bool SBackSaveInfo::RegionSetFlag4(const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                                   int value) {
    return FindOrCreateRegion(region).SetFlag4(name, altName, value);
}

bool SBackSaveInfo::SetFlag4(const wchar_t* name, const wchar_t* altName, int value) {
    return own.SetFlag4(name, altName, value);
}

bool SBackSaveInfo::RegionSetFlag5(const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                                   int value) {
    return FindOrCreateRegion(region).SetFlag5(name, altName, value);
}

bool SBackSaveInfo::SetFlag5(const wchar_t* name, const wchar_t* altName, int value) {
    return own.SetFlag5(name, altName, value);
}

// The integer belongs to the record in this group alone. An object "a" in region "r" and an object
// "a" in the own list are two records with separate values.
bool SBackSaveInfo::RegionSetInt(const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                                 int32_t value) {
    return FindOrCreateRegion(region).SetInt(name, altName, value);
}

bool SBackSaveInfo::SetInt(const wchar_t* name, const wchar_t* altName, int32_t value) {
    return own.SetInt(name, altName, value);
}

bool SBackSaveInfo::RegionSetFloat(const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                                   float value) {
    return FindOrCreateRegion(region).SetFloat(name, altName, value);
}

bool SBackSaveInfo::SetFloat(const wchar_t* name, const wchar_t* altName, float value) {
    return own.SetFloat(name, altName, value);
}

// The position is set on one record, the first in the group that bears either name, even if a
// later record bears the other name.
bool SBackSaveInfo::RegionSetPosition(const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                                      const kvrmath::Vec3<float>& value) {
    return FindOrCreateRegion(region).SetPosition(name, altName, value);
}

bool SBackSaveInfo::SetPosition(const wchar_t* name, const wchar_t* altName,
                                const kvrmath::Vec3<float>& value) {
    return own.SetPosition(name, altName, value);
}

// `record.name` is the search key on entry, and no alternative name is tried. A hit overwrites the
// whole record, a miss leaves it as it was.
bool SBackSaveInfo::RegionGetRecord(const wchar_t* region, SObjectSaveState& record) {
    return FindOrCreateRegion(region).GetRecord(record);
}

// Fetches all fields with one search, whereas each single getter walks the list again.
bool SBackSaveInfo::GetRecord(SObjectSaveState& record) {
    return own.GetRecord(record);
}

// True says that the record was found, not that this flag was ever set in it. On false `value`
// keeps what the caller put there, so a default can be stored before the call.
bool SBackSaveInfo::RegionGetFlag0(const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                                   int32_t& value) {
    return FindOrCreateRegion(region).GetFlag0(name, altName, value);
}

bool SBackSaveInfo::GetFlag0(const wchar_t* name, const wchar_t* altName, int32_t& value) {
    return own.GetFlag0(name, altName, value);
}

// Delivers an unsigned value, although the matching setter takes a signed int.
bool SBackSaveInfo::RegionGetNibble(const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                                    uint32_t& value) {
    return FindOrCreateRegion(region).GetNibble(name, altName, value);
}

bool SBackSaveInfo::GetNibble(const wchar_t* name, const wchar_t* altName, uint32_t& value) {
    return own.GetNibble(name, altName, value);
}

bool SBackSaveInfo::RegionGetFlag1(const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                                   int32_t& value) {
    return FindOrCreateRegion(region).GetFlag1(name, altName, value);
}

// Like the other own getters it adds nothing: a missing record gives false and leaves the list as
// it was.
bool SBackSaveInfo::GetFlag1(const wchar_t* name, const wchar_t* altName, int32_t& value) {
    return own.GetFlag1(name, altName, value);
}

bool SBackSaveInfo::RegionGetFlag2(const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                                   int32_t& value) {
    return FindOrCreateRegion(region).GetFlag2(name, altName, value);
}

bool SBackSaveInfo::GetFlag2(const wchar_t* name, const wchar_t* altName, int32_t& value) {
    return own.GetFlag2(name, altName, value);
}

bool SBackSaveInfo::RegionGetFlag3(const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                                   int32_t& value) {
    return FindOrCreateRegion(region).GetFlag3(name, altName, value);
}

bool SBackSaveInfo::GetFlag3(const wchar_t* name, const wchar_t* altName, int32_t& value) {
    return own.GetFlag3(name, altName, value);
}

bool SBackSaveInfo::RegionGetFlag4(const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                                   int32_t& value) {
    return FindOrCreateRegion(region).GetFlag4(name, altName, value);
}

bool SBackSaveInfo::GetFlag4(const wchar_t* name, const wchar_t* altName, int32_t& value) {
    return own.GetFlag4(name, altName, value);
}

bool SBackSaveInfo::RegionGetFlag5(const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                                   int32_t& value) {
    return FindOrCreateRegion(region).GetFlag5(name, altName, value);
}

bool SBackSaveInfo::GetFlag5(const wchar_t* name, const wchar_t* altName, int32_t& value) {
    return own.GetFlag5(name, altName, value);
}

// A false result still leaves a group for an unknown region, so polling with changing region names
// makes the map and the saved file grow.
bool SBackSaveInfo::RegionGetInt(const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                                 int32_t& value) {
    return FindOrCreateRegion(region).GetInt(name, altName, value);
}

bool SBackSaveInfo::GetInt(const wchar_t* name, const wchar_t* altName, int32_t& value) {
    return own.GetInt(name, altName, value);
}

bool SBackSaveInfo::RegionGetFloat(const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                                   float& value) {
    return FindOrCreateRegion(region).GetFloat(name, altName, value);
}

bool SBackSaveInfo::GetFloat(const wchar_t* name, const wchar_t* altName, float& value) {
    return own.GetFloat(name, altName, value);
}

// Even this read can move the other groups, because an unknown region is inserted first. A
// reference into `regions` taken before the call may no longer hold after it.
bool SBackSaveInfo::RegionGetPosition(const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                                      kvrmath::Vec3<float>& value) {
    return FindOrCreateRegion(region).GetPosition(name, altName, value);
}

bool SBackSaveInfo::GetPosition(const wchar_t* name, const wchar_t* altName, kvrmath::Vec3<float>& value) {
    return own.GetPosition(name, altName, value);
}

// Takes out one record, the first that bears either name. The group stays in the map even when its
// list becomes empty.
bool SBackSaveInfo::RegionRemove(const wchar_t* region, const wchar_t* name, const wchar_t* altName) {
    return FindOrCreateRegion(region).Remove(name, altName);
}

// Drops the record with all its fields at once, while the Reset methods work on one field and keep
// the record as long as its presentMask is not 0.
bool SBackSaveInfo::Remove(const wchar_t* name, const wchar_t* altName) {
    return own.Remove(name, altName);
}

// Adds no record, but still inserts the group of an unknown region. If the record's presentMask is
// 0 after the reset, the record goes too and a later RegionContains no longer finds it.
void SBackSaveInfo::RegionResetFlag0(const wchar_t* region, const wchar_t* name, const wchar_t* altName) {
    FindOrCreateRegion(region).ResetFlag0(name, altName);
}

// Gives no result: a missing record is passed over, and the caller can't tell that from a reset
// that was done.
void SBackSaveInfo::ResetFlag0(const wchar_t* name, const wchar_t* altName) {
    own.ResetFlag0(name, altName);
}

void SBackSaveInfo::RegionResetFlag1(const wchar_t* region, const wchar_t* name, const wchar_t* altName) {
    FindOrCreateRegion(region).ResetFlag1(name, altName);
}

void SBackSaveInfo::ResetFlag1(const wchar_t* name, const wchar_t* altName) {
    own.ResetFlag1(name, altName);
}

void SBackSaveInfo::RegionResetFlag2(const wchar_t* region, const wchar_t* name, const wchar_t* altName) {
    FindOrCreateRegion(region).ResetFlag2(name, altName);
}

void SBackSaveInfo::ResetFlag2(const wchar_t* name, const wchar_t* altName) {
    own.ResetFlag2(name, altName);
}

void SBackSaveInfo::RegionResetFlag3(const wchar_t* region, const wchar_t* name, const wchar_t* altName) {
    FindOrCreateRegion(region).ResetFlag3(name, altName);
}

void SBackSaveInfo::ResetFlag3(const wchar_t* name, const wchar_t* altName) {
    own.ResetFlag3(name, altName);
}

void SBackSaveInfo::RegionResetFlag4(const wchar_t* region, const wchar_t* name, const wchar_t* altName) {
    FindOrCreateRegion(region).ResetFlag4(name, altName);
}

void SBackSaveInfo::ResetFlag4(const wchar_t* name, const wchar_t* altName) {
    own.ResetFlag4(name, altName);
}

void SBackSaveInfo::RegionResetFlag5(const wchar_t* region, const wchar_t* name, const wchar_t* altName) {
    FindOrCreateRegion(region).ResetFlag5(name, altName);
}

void SBackSaveInfo::ResetFlag5(const wchar_t* name, const wchar_t* altName) {
    own.ResetFlag5(name, altName);
}

// The group survives even if this reset erases its last record; the map is not tidied here.
void SBackSaveInfo::RegionResetNibble(const wchar_t* region, const wchar_t* name, const wchar_t* altName) {
    FindOrCreateRegion(region).ResetNibble(name, altName);
}

void SBackSaveInfo::ResetNibble(const wchar_t* name, const wchar_t* altName) {
    own.ResetNibble(name, altName);
}

void SBackSaveInfo::RegionResetPosition(const wchar_t* region, const wchar_t* name, const wchar_t* altName) {
    FindOrCreateRegion(region).ResetPosition(name, altName);
}

void SBackSaveInfo::ResetPosition(const wchar_t* name, const wchar_t* altName) {
    own.ResetPosition(name, altName);
}

void SBackSaveInfo::RegionResetInt(const wchar_t* region, const wchar_t* name, const wchar_t* altName) {
    FindOrCreateRegion(region).ResetInt(name, altName);
}

void SBackSaveInfo::ResetInt(const wchar_t* name, const wchar_t* altName) {
    own.ResetInt(name, altName);
}

void SBackSaveInfo::RegionResetFloat(const wchar_t* region, const wchar_t* name, const wchar_t* altName) {
    FindOrCreateRegion(region).ResetFloat(name, altName);
}

// Whether the record outlives this call depends on its other fields: any bit left in presentMask
// keeps it in the list.
void SBackSaveInfo::ResetFloat(const wchar_t* name, const wchar_t* altName) {
    own.ResetFloat(name, altName);
}

// Stops at the first step that reports failure. A state without objects and regions takes 8 bytes:
// the own list's count of 0 and the region count of 0.
bool SBackSaveInfo::Write(saveio::CSaveWriter& file) const {
    if (!own.Write(file)) return false;
    if (!saveio::WriteInt32(file, static_cast<int32_t>(regions.size()))) return false;
    // The groups come in the map's sort order, so the order in which regions were first used
    // doesn't change the bytes. Empty groups are written as well, each as its name field and a
    // count of 0.
    for (const auto& [name, list] : regions) {
        if (!saveio::WriteText(file, name, kRegionNameUnits)) return false;
        if (!list.Write(file)) return false;
    }
    return true;
}

// The groups are cleared before anything can fail, and own.Read clears its own records, so nothing
// of the former state mixes with the loaded one. After a failed read the object may hold part of
// the data and should not be taken for a complete state.
bool SBackSaveInfo::Read(saveio::CSaveReader& file) {
    regions.clear();
    if (!own.Read(file)) return false;
    // The first group of a name stays.
    return saveio::ReadKeyedEntries(file, regions, kRegionNameUnits,
                                    [](saveio::CSaveReader& r, SBaseSaveInfo& list) { return list.Read(r); });
}

// Passes the object to the helper that SBaseSaveInfo uses too, so both classes reach a FILE in the
// same way.
bool SBackSaveInfo::Write(std::FILE* file) const {
    return saveio::WriteRecord(file, *this);
}

// A false result calls for the same care as with the stream form: the former content can't be
// counted on.
bool SBackSaveInfo::Read(std::FILE* file) {
    return saveio::ReadRecord(file, *this);
}

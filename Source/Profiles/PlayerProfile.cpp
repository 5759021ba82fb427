/*
 * Keeps one player's profile in memory and moves it to and from a binary save stream. Write and
 * Read pass through the same sequence: a fixed head, the story state, saved scenes, inventory,
 * counters and text lists, a fixed progress block and the seen cut scenes. No marks separate these
 * sections here, so both methods must change together. Read first empties the story state through
 * ResetForNewGame. The scene methods find one entry of backSaves by name and pass the work on to
 * it: setters create a missing entry, getters and resets do not.
 */
#include "Profiles/PlayerProfile.h"

#include <algorithm>

#include "Profiles/SaveIo.h"

CPlayerProfile g_profile;
// These references are bound to members of g_profile for the whole run. A Read into g_profile
// therefore shows through them at once, with nothing to copy or rebind.
SLogicSaveInfo& g_logicSave = g_profile.logicSave;
int32_t& g_tutorialHintsOn = g_profile.tutorialHintsOn;
int32_t& g_difficulty = g_profile.difficulty;
int32_t& g_ghostCount = g_profile.ghostCount;
int32_t& g_diaryHintShown = g_profile.diaryHintShown;
int32_t& g_mapHintShown = g_profile.mapHintShown;
float& g_hintTimer = g_profile.hintTimer;
float& g_hogHintTimer = g_profile.hogHintTimer;
float& g_skipTimer = g_profile.skipTimer;
int32_t& g_bonusUnlocked = g_profile.bonusUnlocked;
int32_t& g_playMode = g_profile.playMode;
int32_t& g_storyCompletions = g_profile.storyCompletions;
int32_t& g_allGhostsFound = g_profile.allGhostsFound;

namespace {
// Text widths of the file, in UTF-16 units.
constexpr size_t kPlayerNameUnits = 260;
// A unit takes two bytes, so 50 units fill 100 bytes: resumeStep starts at 524 and episodeName
// follows at 624.
constexpr size_t kStepUnits = 50;
constexpr size_t kShortUnits = 30;
constexpr size_t kItemUnits = 40;
constexpr size_t kLongUnits = 50;
// Version 4 bytes, player name 520, two step texts of 100 each, nine 4-byte values and 60 bytes of
// deferredItem: 4 + 520 + 200 + 36 + 60 = 820.
constexpr size_t kHeadSize = 820;
// Eleven 4-byte values. A new one needs this size raised along with an offset in both Write and
// Read.
constexpr size_t kProgressSize = 44;

// Building a std::wstring from a null pointer is undefined, so null becomes an empty name here.
// Null and an empty string therefore address the same inventory or scene entry.
std::wstring Str(const wchar_t* s) {
    return s ? std::wstring(s) : std::wstring();
}

// The count goes first because ReadTextList needs it to know how many texts follow. The first
// failed write ends the list, so a false result can leave part of it in the stream.
bool WriteTextList(saveio::CSaveWriter& f, const std::vector<std::wstring>& list, size_t units) {
    if (!saveio::WriteInt32(f, static_cast<int32_t>(list.size()))) return false;
    for (const auto& text : list)
        if (!saveio::WriteText(f, text, units)) return false;
    return true;
}

// Empties the list first, so no old texts remain even when the count cannot be read. A count of
// zero or below gives an empty list and success. When a text fails, the ones read before it stay
// in the list. The width must be the one WriteTextList was given.
bool ReadTextList(saveio::CSaveReader& f, std::vector<std::wstring>& list, size_t units) {
    list.clear();
    int32_t count = 0;
    if (!saveio::ReadInt32(f, count)) return false;
    for (int32_t i = 0; i < count; ++i) {
        std::wstring text;
        if (!saveio::ReadText(f, text, units)) return false;
        list.push_back(std::move(text));
    }
    return true;
}
} // namespace

// Clears what belongs to one playthrough. The player name, the settings stored from
// tutorialHintsOn to videoFullScreen, bonusUnlocked, storyCompletions, allGhostsFound and
// seenCutScenes are left alone and so carry over into the next game. Read also calls this and
// relies on the emptied containers.
void CPlayerProfile::ResetForNewGame() {
    resumeStep.clear();
    episodeName.clear();
    logicSave.Clear();
    backSaves.clear();
    inventory.clear();
    reservedCounters.clear();
    reservedValue = 0;
    deferredItem.clear();
    diaryPages.clear();
    diaryPage = 0;
    mapLocations.clear();
    mapLocation.clear();
    runningCutScene.clear();
    hintTimer = hogHintTimer = skipTimer = 0.0f;
    difficulty = ghostCount = diaryHintShown = mapHintShown = playMode = 0;
}

// Answers whether an entry exists, not how many are held: an item stored with count 0 still gives
// 1. The comparison is exact, including case.
int CPlayerProfile::FindCounter(const wchar_t* itemName) const {
    const std::wstring n = Str(itemName);
    for (const auto& e : inventory)
        if (e.name == n) return 1;
    return 0;
}

// Replaces the count of the first entry with this name and does not add to it: with 3 stored, a
// call with 2 leaves 2. A count of 0 keeps the entry; RemoveCounter is the way to drop it. An
// unknown name is appended, so entries stay in the order they were added. The result is 1 on both
// paths.
int CPlayerProfile::SetCounter(const wchar_t* itemName, int32_t count) {
    const std::wstring n = Str(itemName);
    for (auto& e : inventory) {
        if (e.name == n) {
            e.count = count;
            return 1;
        }
    }
    inventory.push_back({n, count});
    return 1;
}

bool CPlayerProfile::RemoveCounter(const wchar_t* itemName) {
    const std::wstring n = Str(itemName);
    // remove_if moves the kept entries to the front in their old order and returns the new end.
    // All entries of the name go, including duplicates that came in through Read.
    auto end = std::remove_if(inventory.begin(), inventory.end(),
                              [&](const SInventoryEntry& e) { return e.name == n; });
    // Has to be decided before the erase, which shortens the vector and makes the iterator
    // invalid.
    bool removed = end != inventory.end();
    inventory.erase(end, inventory.end());
    return removed;
}

// Returns false at the first failed write. What was written before stays in the stream, so a false
// result can mean an incomplete record.
bool CPlayerProfile::Write(saveio::CSaveWriter& f) const {
    // A profile without a player name writes nothing and still counts as success, so true does not
    // prove that a record exists.
    if (name.empty()) return true;
    uint8_t head[kHeadSize];
    // The version is the first field so that Read can check it before it interprets anything else.
    saveio::PutInt32(head, kFileVersion);
    // Offsets are counted by hand: the name fills bytes 4 to 523 and the numbers from 724 on take
    // 4 bytes each. Widening a text moves every offset behind it, here and in Read.
    saveio::PutText(head + 4, name, kPlayerNameUnits);
    saveio::PutText(head + 524, resumeStep, kStepUnits);
    saveio::PutText(head + 624, episodeName, kStepUnits);
    saveio::PutInt32(head + 724, tutorialHintsOn);
    saveio::PutInt32(head + 728, windowsCursor);
    saveio::PutFloat(head + 732, soundVolume);
    saveio::PutFloat(head + 736, effectVolume);
    saveio::PutFloat(head + 740, musicVolume);
    saveio::PutInt32(head + 744, videoWidth);
    saveio::PutInt32(head + 748, videoHeight);
    saveio::PutInt32(head + 752, videoWide);
    saveio::PutInt32(head + 756, videoFullScreen);
    saveio::PutText(head + 760, deferredItem, kShortUnits);
    if (!saveio::WriteBytes(f, head, sizeof head)) return false;
    // The story state writes itself between the head and the scenes; Read calls its counterpart at
    // the same point.
    if (!logicSave.Write(f)) return false;

    if (!saveio::WriteInt32(f, static_cast<int32_t>(backSaves.size()))) return false;
    // The key comes first, then the scene's own data, matching the entry reader that Read hands to
    // ReadKeyedEntries.
    for (const auto& [scene, back] : backSaves) {
        if (!saveio::WriteText(f, scene, kShortUnits)) return false;
        if (!back.Write(f)) return false;
    }
    if (!saveio::WriteInt32(f, static_cast<int32_t>(inventory.size()))) return false;
    // The name is written before the count, and || stops after a failed name, so no count follows
    // a broken entry.
    for (const auto& e : inventory)
        if (!saveio::WriteText(f, e.name, kItemUnits) || !saveio::WriteInt32(f, e.count)) return false;
    if (!saveio::WriteInt32(f, static_cast<int32_t>(reservedCounters.size()))) return false;
    for (const auto& [key, value] : reservedCounters)
        if (!saveio::WriteText(f, key, kShortUnits) || !saveio::WriteInt32(f, value)) return false;
    if (!saveio::WriteInt32(f, reservedValue)) return false;
    if (!WriteTextList(f, diaryPages, kShortUnits)) return false;
    if (!saveio::WriteInt32(f, diaryPage)) return false;
    if (!WriteTextList(f, mapLocations, kShortUnits)) return false;
    if (!saveio::WriteText(f, mapLocation, kLongUnits) || !saveio::WriteText(f, runningCutScene, kLongUnits))
        return false;

    // The values are gathered in a buffer and written with one call. hintTimer is the fifth of
    // them, hence offset 16; the last starts at 40 and ends at 44, the size of the block.
    uint8_t progress[kProgressSize];
    saveio::PutInt32(progress, difficulty);
    saveio::PutInt32(progress + 4, ghostCount);
    saveio::PutInt32(progress + 8, diaryHintShown);
    saveio::PutInt32(progress + 12, mapHintShown);
    saveio::PutFloat(progress + 16, hintTimer);
    saveio::PutFloat(progress + 20, hogHintTimer);
    saveio::PutFloat(progress + 24, skipTimer);
    saveio::PutInt32(progress + 28, bonusUnlocked);
    saveio::PutInt32(progress + 32, playMode);
    saveio::PutInt32(progress + 36, storyCompletions);
    saveio::PutInt32(progress + 40, allGhostsFound);
    if (!saveio::WriteBytes(f, progress, sizeof progress)) return false;
    // As the last section, its result is the result of the whole write.
    return WriteTextList(f, seenCutScenes, kLongUnits);
}

// Loads a record in the exact order of Write. Nothing is rolled back here: after a false result
// the profile holds whatever was read up to that point, so it should not be played on as if it
// were complete.
bool CPlayerProfile::Read(saveio::CSaveReader& f) {
    // Needed before anything is read, because the inventory loop below appends and entries of the
    // previous profile would otherwise remain. A record with the wrong version thus still empties
    // the story state, while name and settings keep their old values.
    ResetForNewGame();
    int32_t version = 0;
    // Only the exact current version is accepted. Another version or an empty stream ends here,
    // before the rest is parsed.
    if (!saveio::ReadInt32(f, version) || version != kFileVersion) return false;
    uint8_t head[kHeadSize];
    // The version is already consumed, so the remaining 816 bytes go to head + 4. This keeps the
    // offsets below equal to those in Write; the first four bytes of the buffer stay unset and are
    // not used.
    if (!saveio::ReadBytes(f, head + 4, kHeadSize - 4)) return false;
    name = saveio::GetText(head + 4, kPlayerNameUnits);
    resumeStep = saveio::GetText(head + 524, kStepUnits);
    episodeName = saveio::GetText(head + 624, kStepUnits);
    tutorialHintsOn = saveio::GetInt32(head + 724);
    windowsCursor = saveio::GetInt32(head + 728);
    soundVolume = saveio::GetFloat(head + 732);
    effectVolume = saveio::GetFloat(head + 736);
    musicVolume = saveio::GetFloat(head + 740);
    videoWidth = saveio::GetInt32(head + 744);
    videoHeight = saveio::GetInt32(head + 748);
    videoWide = saveio::GetInt32(head + 752);
    videoFullScreen = saveio::GetInt32(head + 756);
    deferredItem = saveio::GetText(head + 760, kShortUnits);
    if (!logicSave.Read(f)) return false;

    // Lists and maps are read entry by entry: a damaged count ends in a short read, never in a large
    // reservation. Of two entries with the same key the first stays.
    if (!saveio::ReadKeyedEntries(f, backSaves, kShortUnits,
                                  [](saveio::CSaveReader& r, SBackSaveInfo& back) { return back.Read(r); }))
        return false;
    int32_t count = 0;
    if (!saveio::ReadInt32(f, count)) return false;
    // No keys are matched here: items with the same name all stay, in file order. SetCounter then
    // changes the first of them and RemoveCounter drops them all. A count of zero or below adds
    // nothing.
    for (int32_t i = 0; i < count; ++i) {
        SInventoryEntry e;
        if (!saveio::ReadText(f, e.name, kItemUnits) || !saveio::ReadInt32(f, e.count)) return false;
        inventory.push_back(std::move(e));
    }
    // The lambda reads just the number, since the key is taken by ReadKeyedEntries with the width
    // given here.
    if (!saveio::ReadKeyedEntries(f, reservedCounters, kShortUnits,
                                  [](saveio::CSaveReader& r, int32_t& v) { return saveio::ReadInt32(r, v); }))
        return false;
    if (!saveio::ReadInt32(f, reservedValue)) return false;
    // The width must be the one Write used for this list; another value would shift everything
    // that follows.
    if (!ReadTextList(f, diaryPages, kShortUnits)) return false;
    if (!saveio::ReadInt32(f, diaryPage)) return false;
    if (!ReadTextList(f, mapLocations, kShortUnits)) return false;
    if (!saveio::ReadText(f, mapLocation, kLongUnits) || !saveio::ReadText(f, runningCutScene, kLongUnits))
        return false;

    uint8_t progress[kProgressSize];
    // When the record ends inside this block, none of the eleven fields is assigned: those cleared
    // by ResetForNewGame stay 0, while bonusUnlocked, storyCompletions and allGhostsFound keep
    // what they held before the call.
    if (!saveio::ReadBytes(f, progress, sizeof progress)) return false;
    difficulty = saveio::GetInt32(progress);
    ghostCount = saveio::GetInt32(progress + 4);
    diaryHintShown = saveio::GetInt32(progress + 8);
    mapHintShown = saveio::GetInt32(progress + 12);
    hintTimer = saveio::GetFloat(progress + 16);
    hogHintTimer = saveio::GetFloat(progress + 20);
    skipTimer = saveio::GetFloat(progress + 24);
    bonusUnlocked = saveio::GetInt32(progress + 28);
    playMode = saveio::GetInt32(progress + 32);
    storyCompletions = saveio::GetInt32(progress + 36);
    allGhostsFound = saveio::GetInt32(progress + 40);
    // ReadTextList empties seenCutScenes itself, which matters because ResetForNewGame leaves that
    // list alone.
    return ReadTextList(f, seenCutScenes, kLongUnits);
}

// --- saved scene state ---------------------------------------------------------------------------------

SBackSaveInfo* CPlayerProfile::FindBackSave(const wchar_t* scene) {
    // find is used because operator[] would add an empty scene. The pointer leads into backSaves,
    // so it must not be kept past the removal of its entry, for example by EraseBackSave or
    // ResetForNewGame.
    auto it = backSaves.find(Str(scene));
    return it == backSaves.end() ? nullptr : &it->second;
}

// True as soon as the scene has an entry, even an empty one that GetOrCreateBackSave added. It
// does its own lookup because FindBackSave is not const.
bool CPlayerProfile::HasBackSave(const wchar_t* scene) const {
    return backSaves.count(Str(scene)) != 0;
}

// The scene is checked first, since the iterator may be followed only when it is not end(). An
// unknown scene gives false and is not created.
bool CPlayerProfile::HasRegionSave(const wchar_t* scene, const wchar_t* region) const {
    auto it = backSaves.find(Str(scene));
    return it != backSaves.end() && it->second.regions.count(Str(region)) != 0;
}

// Drops the scene's own records together with its regions, which live inside the entry. An unknown
// scene is ignored.
void CPlayerProfile::EraseBackSave(const wchar_t* scene) {
    backSaves.erase(Str(scene));
}

// The scene's entry stays even when its last region goes, so HasBackSave still returns true.
void CPlayerProfile::EraseRegionSave(const wchar_t* scene, const wchar_t* region) {
    if (SBackSaveInfo* back = FindBackSave(scene)) back->regions.erase(Str(region));
}

// operator[] adds a default entry for an unknown scene, so the call alone makes HasBackSave true.
// The setters below share this path and need no separate set-up of a scene.
SBackSaveInfo& CPlayerProfile::GetOrCreateBackSave(const wchar_t* scene) {
    return backSaves[Str(scene)];
}

// Can create on two levels: the scene here, then the region inside it. The region name is passed
// on as given, without going through Str.
SBaseSaveInfo& CPlayerProfile::GetOrCreateRegionSave(const wchar_t* scene, const wchar_t* region) {
    return GetOrCreateBackSave(scene).FindOrCreateRegion(region);
}

// A question must leave no trace, so this uses FindBackSave: an unknown scene gives false and adds
// nothing. Both names are handed on, and how they are tried is up to the scene entry.
bool CPlayerProfile::BackContains(const wchar_t* scene, const wchar_t* name, const wchar_t* altName) {
    SBackSaveInfo* back = FindBackSave(scene);
    return back ? back->Contains(name, altName) : false;
}

bool CPlayerProfile::RegionContains(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                                    const wchar_t* altName) {
    SBackSaveInfo* back = FindBackSave(scene);
    return back ? back->RegionContains(region, name, altName) : false;
}

// The record carries its own name, so none is passed. The scene is created before Put runs and
// stays whatever Put returns.
bool CPlayerProfile::PutBackRecord(const wchar_t* scene, const SObjectSaveState& record) {
    return GetOrCreateBackSave(scene).Put(record);
}

bool CPlayerProfile::PutRegionRecord(const wchar_t* scene, const wchar_t* region,
                                     const SObjectSaveState& record) {
    return GetOrCreateBackSave(scene).RegionPut(region, record);
}

// The setters down to SetRegionPosition share this pattern: fetch or create the scene entry,
// forward names and value, and return what the entry reports. The Back form addresses objects of
// the scene itself, the Region form those of one of its regions.
bool CPlayerProfile::SetBackFlag0(const wchar_t* scene, const wchar_t* name, const wchar_t* altName,
                                  int value) {
    return GetOrCreateBackSave(scene).SetFlag0(name, altName, value);
}

bool CPlayerProfile::SetRegionFlag0(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                                    const wchar_t* altName, int value) {
    return GetOrCreateBackSave(scene).RegionSetFlag0(region, name, altName, value);
}

// Takes a signed value while GetBackNibble gives an unsigned one, the same pair of types as in
// SObjectSaveState.
bool CPlayerProfile::SetBackNibble(const wchar_t* scene, const wchar_t* name, const wchar_t* altName,
                                   int value) {
    return GetOrCreateBackSave(scene).SetNibble(name, altName, value);
}

bool CPlayerProfile::SetRegionNibble(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                                     const wchar_t* altName, int value) {
    return GetOrCreateBackSave(scene).RegionSetNibble(region, name, altName, value);
}

bool CPlayerProfile::SetBackFlag1(const wchar_t* scene, const wchar_t* name, const wchar_t* altName,
                                  int value) {
    return GetOrCreateBackSave(scene).SetFlag1(name, altName, value);
}

bool CPlayerProfile::SetRegionFlag1(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                                    const wchar_t* altName, int value) {
    return GetOrCreateBackSave(scene).RegionSetFlag1(region, name, altName, value);
}

bool CPlayerProfile::SetBackFlag2(const wchar_t* scene, const wchar_t* name, const wchar_t* altName,
                                  int value) {
    return GetOrCreateBackSave(scene).SetFlag2(name, altName, value);
}

bool CPlayerProfile::SetRegionFlag2(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                                    const wchar_t* altName, int value) {
    return GetOrCreateBackSave(scene).RegionSetFlag2(region, name, altName, value);
}

bool CPlayerProfile::SetBackFlag3(const wchar_t* scene, const wchar_t* name, const wchar_t* altName,
                                  int value) {
    return GetOrCreateBackSave(scene).SetFlag3(name, altName, value);
}

bool CPlayerProfile::SetRegionFlag3(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                                    const wchar_t* altName, int value) {
    return GetOrCreateBackSave(scene).RegionSetFlag3(region, name, altName, value);
}

bool CPlayerProfile::SetBackFlag4(const wchar_t* scene, const wchar_t* name, const wchar_t* altName,
                                  int value) {
    return GetOrCreateBackSave(scene).SetFlag4(name, altName, value);
}

bool CPlayerProfile::SetRegionFlag4(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                                    const wchar_t* altName, int value) {
    return GetOrCreateBackSave(scene).RegionSetFlag4(region, name, altName, value);
}

bool CPlayerProfile::SetBackFlag5(const wchar_t* scene, const wchar_t* name, const wchar_t* altName,
                                  int value) {
    return GetOrCreateBackSave(scene).SetFlag5(name, altName, value);
}

bool CPlayerProfile::SetRegionFlag5(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                                    const wchar_t* altName, int value) {
    return GetOrCreateBackSave(scene).RegionSetFlag5(region, name, altName, value);
}

// Setting 0 is not the same as resetting: in SObjectSaveState, SetInt(0) marks the field as
// present, while ResetInt removes the mark.
bool CPlayerProfile::SetBackInt(const wchar_t* scene, const wchar_t* name, const wchar_t* altName,
                                int32_t value) {
    return GetOrCreateBackSave(scene).SetInt(name, altName, value);
}

bool CPlayerProfile::SetRegionInt(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                                  const wchar_t* altName, int32_t value) {
    return GetOrCreateBackSave(scene).RegionSetInt(region, name, altName, value);
}

// The value is forwarded unchanged; no range is enforced at this level.
bool CPlayerProfile::SetBackFloat(const wchar_t* scene, const wchar_t* name, const wchar_t* altName,
                                  float value) {
    return GetOrCreateBackSave(scene).SetFloat(name, altName, value);
}

bool CPlayerProfile::SetRegionFloat(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                                    const wchar_t* altName, float value) {
    return GetOrCreateBackSave(scene).RegionSetFloat(region, name, altName, value);
}

bool CPlayerProfile::SetBackPosition(const wchar_t* scene, const wchar_t* name, const wchar_t* altName,
                                     const kvrmath::Vec3<float>& value) {
    return GetOrCreateBackSave(scene).SetPosition(name, altName, value);
}

bool CPlayerProfile::SetRegionPosition(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                                       const wchar_t* altName, const kvrmath::Vec3<float>& value) {
    return GetOrCreateBackSave(scene).RegionSetPosition(region, name, altName, value);
}

// There is no name parameter, so the record passed in is the only input that can tell which object
// is wanted, and it is the output as well. It stays as passed when the scene has no entry.
bool CPlayerProfile::GetBackRecord(const wchar_t* scene, SObjectSaveState& record) {
    SBackSaveInfo* back = FindBackSave(scene);
    return back ? back->GetRecord(record) : false;
}

bool CPlayerProfile::GetRegionRecord(const wchar_t* scene, const wchar_t* region, SObjectSaveState& record) {
    SBackSaveInfo* back = FindBackSave(scene);
    return back ? back->RegionGetRecord(region, record) : false;
}

// The getters down to GetRegionPosition share this pattern: a missing scene gives false, creates
// nothing and leaves the output untouched, so a default set by the caller survives in that case.
// Otherwise the entry's own result is returned.
bool CPlayerProfile::GetBackFlag0(const wchar_t* scene, const wchar_t* name, const wchar_t* altName,
                                  int32_t& value) {
    SBackSaveInfo* back = FindBackSave(scene);
    return back ? back->GetFlag0(name, altName, value) : false;
}

// Only a missing scene is answered here; a missing region is for RegionGetFlag0 to handle.
bool CPlayerProfile::GetRegionFlag0(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                                    const wchar_t* altName, int32_t& value) {
    SBackSaveInfo* back = FindBackSave(scene);
    return back ? back->RegionGetFlag0(region, name, altName, value) : false;
}

bool CPlayerProfile::GetBackNibble(const wchar_t* scene, const wchar_t* name, const wchar_t* altName,
                                   uint32_t& value) {
    SBackSaveInfo* back = FindBackSave(scene);
    return back ? back->GetNibble(name, altName, value) : false;
}

bool CPlayerProfile::GetRegionNibble(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                                     const wchar_t* altName, uint32_t& value) {
    SBackSaveInfo* back = FindBackSave(scene);
    return back ? back->RegionGetNibble(region, name, altName, value) : false;
}

bool CPlayerProfile::GetBackFlag1(const wchar_t* scene, const wchar_t* name, const wchar_t* altName,
                                  int32_t& value) {
    SBackSaveInfo* back = FindBackSave(scene);
    return back ? back->GetFlag1(name, altName, value) : false;
}

bool CPlayerProfile::GetRegionFlag1(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                                    const wchar_t* altName, int32_t& value) {
    SBackSaveInfo* back = FindBackSave(scene);
    return back ? back->RegionGetFlag1(region, name, altName, value) : false;
}

bool CPlayerProfile::GetBackFlag2(const wchar_t* scene, const wchar_t* name, const wchar_t* altName,
                                  int32_t& value) {
    SBackSaveInfo* back = FindBackSave(scene);
    return back ? back->GetFlag2(name, altName, value) : false;
}

bool CPlayerProfile::GetRegionFlag2(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                                    const wchar_t* altName, int32_t& value) {
    SBackSaveInfo* back = FindBackSave(scene);
    return back ? back->RegionGetFlag2(region, name, altName, value) : false;
}

bool CPlayerProfile::GetBackFlag3(const wchar_t* scene, const wchar_t* name, const wchar_t* altName,
                                  int32_t& value) {
    SBackSaveInfo* back = FindBackSave(scene);
    return back ? back->GetFlag3(name, altName, value) : false;
}

bool CPlayerProfile::GetRegionFlag3(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                                    const wchar_t* altName, int32_t& value) {
    SBackSaveInfo* back = FindBackSave(scene);
    return back ? back->RegionGetFlag3(region, name, altName, value) : false;
}

bool CPlayerProfile::GetBackFlag4(const wchar_t* scene, const wchar_t* name, const wchar_t* altName,
                                  int32_t& value) {
    SBackSaveInfo* back = FindBackSave(scene);
    return back ? back->GetFlag4(name, altName, value) : false;
}

bool CPlayerProfile::GetRegionFlag4(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                                    const wchar_t* altName, int32_t& value) {
    SBackSaveInfo* back = FindBackSave(scene);
    return back ? back->RegionGetFlag4(region, name, altName, value) : false;
}

bool CPlayerProfile::GetBackFlag5(const wchar_t* scene, const wchar_t* name, const wchar_t* altName,
                                  int32_t& value) {
    SBackSaveInfo* back = FindBackSave(scene);
    return back ? back->GetFlag5(name, altName, value) : false;
}

bool CPlayerProfile::GetRegionFlag5(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                                    const wchar_t* altName, int32_t& value) {
    SBackSaveInfo* back = FindBackSave(scene);
    return back ? back->RegionGetFlag5(region, name, altName, value) : false;
}

// The result has to be checked before the value is used, since 0 is also a number that can have
// been stored.
bool CPlayerProfile::GetBackInt(const wchar_t* scene, const wchar_t* name, const wchar_t* altName,
                                int32_t& value) {
    SBackSaveInfo* back = FindBackSave(scene);
    return back ? back->GetInt(name, altName, value) : false;
}

bool CPlayerProfile::GetRegionInt(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                                  const wchar_t* altName, int32_t& value) {
    SBackSaveInfo* back = FindBackSave(scene);
    return back ? back->RegionGetInt(region, name, altName, value) : false;
}

bool CPlayerProfile::GetBackFloat(const wchar_t* scene, const wchar_t* name, const wchar_t* altName,
                                  float& value) {
    SBackSaveInfo* back = FindBackSave(scene);
    return back ? back->GetFloat(name, altName, value) : false;
}

bool CPlayerProfile::GetRegionFloat(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                                    const wchar_t* altName, float& value) {
    SBackSaveInfo* back = FindBackSave(scene);
    return back ? back->RegionGetFloat(region, name, altName, value) : false;
}

// When the scene is missing, all components stay as the caller passed them, so false must not be
// read as a position at the origin.
bool CPlayerProfile::GetBackPosition(const wchar_t* scene, const wchar_t* name, const wchar_t* altName,
                                     kvrmath::Vec3<float>& value) {
    SBackSaveInfo* back = FindBackSave(scene);
    return back ? back->GetPosition(name, altName, value) : false;
}

bool CPlayerProfile::GetRegionPosition(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                                       const wchar_t* altName, kvrmath::Vec3<float>& value) {
    SBackSaveInfo* back = FindBackSave(scene);
    return back ? back->RegionGetPosition(region, name, altName, value) : false;
}

// Goes through GetOrCreateBackSave, unlike the getters and resets, so a call for an unknown scene
// leaves an entry behind and HasBackSave is true afterwards. It is meant for a whole record, where
// the resets below deal with one field.
bool CPlayerProfile::RemoveBackRecord(const wchar_t* scene, const wchar_t* name, const wchar_t* altName) {
    return GetOrCreateBackSave(scene).Remove(name, altName);
}

// Creates a missing scene just as RemoveBackRecord does; the region name is left to RegionRemove.
bool CPlayerProfile::RemoveRegionRecord(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                                        const wchar_t* altName) {
    return GetOrCreateBackSave(scene).RegionRemove(region, name, altName);
}

// The resets from here on share this pattern: an unknown scene has nothing to reset, so it is
// looked up but not created. Nothing is returned, so the caller cannot tell whether a field
// changed.
void CPlayerProfile::ResetBackFlag0(const wchar_t* scene, const wchar_t* name, const wchar_t* altName) {
    if (SBackSaveInfo* back = FindBackSave(scene)) back->ResetFlag0(name, altName);
}

void CPlayerProfile::ResetRegionFlag0(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                                      const wchar_t* altName) {
    if (SBackSaveInfo* back = FindBackSave(scene)) back->RegionResetFlag0(region, name, altName);
}

void CPlayerProfile::ResetBackFlag1(const wchar_t* scene, const wchar_t* name, const wchar_t* altName) {
    if (SBackSaveInfo* back = FindBackSave(scene)) back->ResetFlag1(name, altName);
}

void CPlayerProfile::ResetRegionFlag1(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                                      const wchar_t* altName) {
    if (SBackSaveInfo* back = FindBackSave(scene)) back->RegionResetFlag1(region, name, altName);
}

void CPlayerProfile::ResetBackFlag2(const wchar_t* scene, const wchar_t* name, const wchar_t* altName) {
    if (SBackSaveInfo* back = FindBackSave(scene)) back->ResetFlag2(name, altName);
}

void CPlayerProfile::ResetRegionFlag2(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                                      const wchar_t* altName) {
    if (SBackSaveInfo* back = FindBackSave(scene)) back->RegionResetFlag2(region, name, altName);
}

void CPlayerProfile::ResetBackFlag3(const wchar_t* scene, const wchar_t* name, const wchar_t* altName) {
    if (SBackSaveInfo* back = FindBackSave(scene)) back->ResetFlag3(name, altName);
}

void CPlayerProfile::ResetRegionFlag3(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                                      const wchar_t* altName) {
    if (SBackSaveInfo* back = FindBackSave(scene)) back->RegionResetFlag3(region, name, altName);
}

void CPlayerProfile::ResetBackFlag4(const wchar_t* scene, const wchar_t* name, const wchar_t* altName) {
    if (SBackSaveInfo* back = FindBackSave(scene)) back->ResetFlag4(name, altName);
}

void CPlayerProfile::ResetRegionFlag4(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                                      const wchar_t* altName) {
    if (SBackSaveInfo* back = FindBackSave(scene)) back->RegionResetFlag4(region, name, altName);
}

void CPlayerProfile::ResetBackFlag5(const wchar_t* scene, const wchar_t* name, const wchar_t* altName) {
    if (SBackSaveInfo* back = FindBackSave(scene)) back->ResetFlag5(name, altName);
}

void CPlayerProfile::ResetRegionFlag5(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                                      const wchar_t* altName) {
    if (SBackSaveInfo* back = FindBackSave(scene)) back->RegionResetFlag5(region, name, altName);
}

// In SObjectSaveState the nibble shares a word with the flags, and its reset clears just the top
// four bits, so the flags survive.
void CPlayerProfile::ResetBackNibble(const wchar_t* scene, const wchar_t* name, const wchar_t* altName) {
    if (SBackSaveInfo* back = FindBackSave(scene)) back->ResetNibble(name, altName);
}

void CPlayerProfile::ResetRegionNibble(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                                       const wchar_t* altName) {
    if (SBackSaveInfo* back = FindBackSave(scene)) back->RegionResetNibble(region, name, altName);
}

// In SObjectSaveState a reset position loses its mark as well as its value, so a later get returns
// false instead of giving a default vector.
void CPlayerProfile::ResetBackPosition(const wchar_t* scene, const wchar_t* name, const wchar_t* altName) {
    if (SBackSaveInfo* back = FindBackSave(scene)) back->ResetPosition(name, altName);
}

void CPlayerProfile::ResetRegionPosition(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                                         const wchar_t* altName) {
    if (SBackSaveInfo* back = FindBackSave(scene)) back->RegionResetPosition(region, name, altName);
}

void CPlayerProfile::ResetBackInt(const wchar_t* scene, const wchar_t* name, const wchar_t* altName) {
    if (SBackSaveInfo* back = FindBackSave(scene)) back->ResetInt(name, altName);
}

void CPlayerProfile::ResetRegionInt(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                                    const wchar_t* altName) {
    if (SBackSaveInfo* back = FindBackSave(scene)) back->RegionResetInt(region, name, altName);
}

void CPlayerProfile::ResetBackFloat(const wchar_t* scene, const wchar_t* name, const wchar_t* altName) {
    if (SBackSaveInfo* back = FindBackSave(scene)) back->ResetFloat(name, altName);
}

void CPlayerProfile::ResetRegionFloat(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                                      const wchar_t* altName) {
    if (SBackSaveInfo* back = FindBackSave(scene)) back->RegionResetFloat(region, name, altName);
}

// Entry point for a plain C file. The layout is defined by the CSaveWriter overload, so format
// changes belong there and not here.
bool CPlayerProfile::Write(std::FILE* file) const {
    return saveio::WriteRecord(file, *this);
}

// Passes this object itself, so loading replaces the current profile in place and does not build a
// second one. A false result should be treated as in the CSaveReader overload.
bool CPlayerProfile::Read(std::FILE* file) {
    return saveio::ReadRecord(file, *this);
}

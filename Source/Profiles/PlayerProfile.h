/*
 * Holds one player's state as a plain value that can be copied, compared and written to a file.
 * CProfileManager keeps a list of such values, copies one out through FindUser or SelectUser and
 * takes a changed one back through SaveUser, so edits to a copy do not reach the list until it is
 * handed back. Scene state sits in backSaves and is reached by scene, region where there is one,
 * and object name, while the global references give direct access to members of g_profile alone.
 */
#pragma once
// One player's profile: name, settings and the whole saved game, with its binary file form.
#include <cstdint>
#include <cstdio>
#include "KVRCore/FlatMap.h"
#include <string>
#include <vector>

#include "KVRCore/Text.h"
#include "Profiles/BackSaveInfo.h"
#include "Profiles/LogicSaveInfo.h"

struct SInventoryEntry {
    std::wstring name;
    int32_t count = 0;
    // The defaulted comparison of CPlayerProfile compares the inventory element by element and
    // would not compile to a usable operator without this one.
    bool operator==(const SInventoryEntry&) const = default;
};

class CPlayerProfile {
public:
    // Format version of the profile file.
    static constexpr int32_t kFileVersion = 2;

    // Doubles as the player's key: CProfileManager cuts names to the form the file stores and
    // compares them without regard to letter case, so "Ann" and "ANN" are one player. SaveUser
    // ignores a profile whose stored name is empty.
    std::wstring name;
    std::wstring resumeStep;
    std::wstring episodeName;
    SLogicSaveInfo logicSave;
    // Flat: creating a scene entry moves the others (a reference to one lives until the next is created).
    kvrcore::FlatMap<std::wstring, SBackSaveInfo, kvrcore::Utf16Less> backSaves;
    // Nothing in the type keeps names unique, and equality depends on order: {key 1, lamp 2}
    // differs from {lamp 2, key 1}.
    std::vector<SInventoryEntry> inventory;
    kvrcore::FlatMap<std::wstring, int32_t, kvrcore::Utf16Less> reservedCounters;
    float soundVolume = 1.0f;
    float effectVolume = 1.0f;
    float musicVolume = 1.0f;
    // Members that have a g_ reference below must keep their exact type: an int32_t& cannot bind
    // to a bool, so turning such a switch into a bool breaks its reference.
    int32_t tutorialHintsOn = 1;
    int32_t windowsCursor = 0;
    int32_t videoWidth = 0;
    int32_t videoHeight = 0;
    int32_t videoWide = 0;
    int32_t videoFullScreen = 0;
    std::wstring deferredItem;
    int32_t reservedValue = 0;
    std::vector<std::wstring> diaryPages;
    int32_t diaryPage = 0;
    std::vector<std::wstring> mapLocations;
    std::wstring mapLocation;
    std::wstring runningCutScene;
    int32_t difficulty = 0;
    int32_t ghostCount = 0;
    int32_t diaryHintShown = 0;
    int32_t mapHintShown = 0;
    float hintTimer = 0.0f;
    float hogHintTimer = 0.0f;
    float skipTimer = 0.0f;
    int32_t bonusUnlocked = 0;
    int32_t playMode = 0;
    int32_t storyCompletions = 0;
    int32_t allGhostsFound = 0;
    std::vector<std::wstring> seenCutScenes;

    CPlayerProfile() = default;
    // Declaring the copy operations stops the language from adding move operations, so std::move
    // on a profile still copies its strings and containers, as when CProfileManager::LoadAll adds
    // a loaded profile to its list.
    CPlayerProfile(const CPlayerProfile&) = default;
    CPlayerProfile& operator=(const CPlayerProfile&) = default;
    ~CPlayerProfile() = default;

    // Clears the game progress; keeps the player, the settings and what finishing the story unlocked.
    void ResetForNewGame();

    // Inventory, by exact item name.
    int FindCounter(const wchar_t* itemName) const;
    int SetCounter(const wchar_t* itemName, int32_t count);
    bool RemoveCounter(const wchar_t* itemName);

    // The profile file's record at the file's position. A nameless profile writes nothing. Read resets the
    // profile for a new game first; false on another version or any short read.
    // Written with one call / parsed from the rest of the file read with one call.
    bool Write(std::FILE* file) const;
    // By the time this fails the old progress is already cleared, so read into a spare object and
    // drop it on false, as CProfileManager::LoadAll does with a local.
    bool Read(std::FILE* file);
    // CProfileManager clears its per-thread writer, calls this and sends the bytes to disk only on
    // true, so a field that does not fit leaves the previous file as it was.
    bool Write(saveio::CSaveWriter& out) const;
    // A change to the record's fields or their order has to go into Write and Read together. After
    // kFileVersion is raised, LoadAll leaves files that Read refuses out of its list but keeps
    // them on disk.
    bool Read(saveio::CSaveReader& in);

    // Saved scene state, by exact scene name. Setters, puts and removes create a missing scene entry;
    // getters and queries answer false and resets do nothing without one.
    bool BackContains(const wchar_t* scene, const wchar_t* name, const wchar_t* altName);
    // The Region calls mirror the Back calls with one more key after the scene. The keys all have
    // the same pointer type, so a swapped pair compiles without complaint.
    bool RegionContains(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                        const wchar_t* altName);
    bool PutBackRecord(const wchar_t* scene, const SObjectSaveState& record);
    bool PutRegionRecord(const wchar_t* scene, const wchar_t* region, const SObjectSaveState& record);
    // Setting even 0 for a scene without an entry creates one, so the profile no longer equals its
    // earlier copy; ResetBackFlag0 would leave it unchanged.
    bool SetBackFlag0(const wchar_t* scene, const wchar_t* name, const wchar_t* altName, int value);
    bool SetRegionFlag0(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                        const wchar_t* altName, int value);
    bool SetBackNibble(const wchar_t* scene, const wchar_t* name, const wchar_t* altName, int value);
    bool SetRegionNibble(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                         const wchar_t* altName, int value);
    bool SetBackFlag1(const wchar_t* scene, const wchar_t* name, const wchar_t* altName, int value);
    bool SetRegionFlag1(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                        const wchar_t* altName, int value);
    bool SetBackFlag2(const wchar_t* scene, const wchar_t* name, const wchar_t* altName, int value);
    bool SetRegionFlag2(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                        const wchar_t* altName, int value);
    bool SetBackFlag3(const wchar_t* scene, const wchar_t* name, const wchar_t* altName, int value);
    bool SetRegionFlag3(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                        const wchar_t* altName, int value);
    bool SetBackFlag4(const wchar_t* scene, const wchar_t* name, const wchar_t* altName, int value);
    bool SetRegionFlag4(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                        const wchar_t* altName, int value);
    bool SetBackFlag5(const wchar_t* scene, const wchar_t* name, const wchar_t* altName, int value);
    bool SetRegionFlag5(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                        const wchar_t* altName, int value);
    bool SetBackInt(const wchar_t* scene, const wchar_t* name, const wchar_t* altName, int32_t value);
    bool SetRegionInt(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                      const wchar_t* altName, int32_t value);
    bool SetBackFloat(const wchar_t* scene, const wchar_t* name, const wchar_t* altName, float value);
    bool SetRegionFloat(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                        const wchar_t* altName, float value);
    bool SetBackPosition(const wchar_t* scene, const wchar_t* name, const wchar_t* altName,
                         const kvrmath::Vec3<float>& value);
    bool SetRegionPosition(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                           const wchar_t* altName, const kvrmath::Vec3<float>& value);
    // No object name is passed, so the record is the only argument that can say which object is
    // wanted: it is input as well as output.
    bool GetBackRecord(const wchar_t* scene, SObjectSaveState& record);
    bool GetRegionRecord(const wchar_t* scene, const wchar_t* region, SObjectSaveState& record);
    // The result tells whether a value was found and the reference carries it, so a saved 0 stays
    // distinct from no saved value. The getters are not const and cannot be called on a const
    // profile.
    bool GetBackFlag0(const wchar_t* scene, const wchar_t* name, const wchar_t* altName, int32_t& value);
    bool GetRegionFlag0(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                        const wchar_t* altName, int32_t& value);
    bool GetBackNibble(const wchar_t* scene, const wchar_t* name, const wchar_t* altName, uint32_t& value);
    bool GetRegionNibble(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                         const wchar_t* altName, uint32_t& value);
    bool GetBackFlag1(const wchar_t* scene, const wchar_t* name, const wchar_t* altName, int32_t& value);
    bool GetRegionFlag1(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                        const wchar_t* altName, int32_t& value);
    bool GetBackFlag2(const wchar_t* scene, const wchar_t* name, const wchar_t* altName, int32_t& value);
    bool GetRegionFlag2(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                        const wchar_t* altName, int32_t& value);
    bool GetBackFlag3(const wchar_t* scene, const wchar_t* name, const wchar_t* altName, int32_t& value);
    bool GetRegionFlag3(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                        const wchar_t* altName, int32_t& value);
    bool GetBackFlag4(const wchar_t* scene, const wchar_t* name, const wchar_t* altName, int32_t& value);
    bool GetRegionFlag4(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                        const wchar_t* altName, int32_t& value);
    bool GetBackFlag5(const wchar_t* scene, const wchar_t* name, const wchar_t* altName, int32_t& value);
    bool GetRegionFlag5(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                        const wchar_t* altName, int32_t& value);
    bool GetBackInt(const wchar_t* scene, const wchar_t* name, const wchar_t* altName, int32_t& value);
    bool GetRegionInt(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                      const wchar_t* altName, int32_t& value);
    bool GetBackFloat(const wchar_t* scene, const wchar_t* name, const wchar_t* altName, float& value);
    bool GetRegionFloat(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                        const wchar_t* altName, float& value);
    bool GetBackPosition(const wchar_t* scene, const wchar_t* name, const wchar_t* altName,
                         kvrmath::Vec3<float>& value);
    bool GetRegionPosition(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                           const wchar_t* altName, kvrmath::Vec3<float>& value);
    // A remove can also add: the entry it creates for a missing scene moves the others, so hold no
    // reference from GetOrCreateBackSave across it.
    bool RemoveBackRecord(const wchar_t* scene, const wchar_t* name, const wchar_t* altName);
    bool RemoveRegionRecord(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                            const wchar_t* altName);
    void ResetBackFlag0(const wchar_t* scene, const wchar_t* name, const wchar_t* altName);
    void ResetRegionFlag0(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                          const wchar_t* altName);
    void ResetBackFlag1(const wchar_t* scene, const wchar_t* name, const wchar_t* altName);
    void ResetRegionFlag1(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                          const wchar_t* altName);
    void ResetBackFlag2(const wchar_t* scene, const wchar_t* name, const wchar_t* altName);
    void ResetRegionFlag2(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                          const wchar_t* altName);
    void ResetBackFlag3(const wchar_t* scene, const wchar_t* name, const wchar_t* altName);
    void ResetRegionFlag3(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                          const wchar_t* altName);
    void ResetBackFlag4(const wchar_t* scene, const wchar_t* name, const wchar_t* altName);
    void ResetRegionFlag4(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                          const wchar_t* altName);
    void ResetBackFlag5(const wchar_t* scene, const wchar_t* name, const wchar_t* altName);
    void ResetRegionFlag5(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                          const wchar_t* altName);
    void ResetBackNibble(const wchar_t* scene, const wchar_t* name, const wchar_t* altName);
    void ResetRegionNibble(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                           const wchar_t* altName);
    void ResetBackPosition(const wchar_t* scene, const wchar_t* name, const wchar_t* altName);
    void ResetRegionPosition(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                             const wchar_t* altName);
    void ResetBackInt(const wchar_t* scene, const wchar_t* name, const wchar_t* altName);
    void ResetRegionInt(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                        const wchar_t* altName);
    void ResetBackFloat(const wchar_t* scene, const wchar_t* name, const wchar_t* altName);
    void ResetRegionFloat(const wchar_t* scene, const wchar_t* region, const wchar_t* name,
                          const wchar_t* altName);

    bool HasBackSave(const wchar_t* scene) const;
    bool HasRegionSave(const wchar_t* scene, const wchar_t* region) const;
    // The profile has no separate store for regions; they are reached through the scene's entry,
    // so dropping the entry drops them too.
    void EraseBackSave(const wchar_t* scene);
    void EraseRegionSave(const wchar_t* scene, const wchar_t* region);
    // The reference points into backSaves. Hold the one for scene A, call SetBackInt for a scene B
    // that has no entry, and B's creation can move A and leave the reference dangling; ask for it
    // again after such a call.
    SBackSaveInfo& GetOrCreateBackSave(const wchar_t* scene);
    SBaseSaveInfo& GetOrCreateRegionSave(const wchar_t* scene, const wchar_t* region);

    // Compares settings and timers too, with floats compared exactly: a hintTimer of 1.5 against
    // 1.6 makes two profiles differ. A new member joins this comparison by itself if its type has
    // operator==, but reaches the file only when Write and Read handle it.
    bool operator==(const CPlayerProfile&) const = default;

private:
    SBackSaveInfo* FindBackSave(const wchar_t* scene);
};

// The current player's profile; an empty name means no player is selected.
extern CPlayerProfile g_profile;
// Shared names of the current profile's members.
extern SLogicSaveInfo& g_logicSave;
// These stay bound to g_profile when its whole value is replaced: after a successful SelectUser(2,
// g_profile), g_difficulty reads the difficulty of the third player in the list. Writing through
// them does not change the manager's own copy.
extern int32_t& g_tutorialHintsOn;
extern int32_t& g_difficulty;
extern int32_t& g_ghostCount;
extern int32_t& g_diaryHintShown;
extern int32_t& g_mapHintShown;
extern float& g_hintTimer;
extern float& g_hogHintTimer;
extern float& g_skipTimer;
extern int32_t& g_bonusUnlocked;
extern int32_t& g_playMode;
extern int32_t& g_storyCompletions;
extern int32_t& g_allGhostsFound;

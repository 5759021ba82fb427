#pragma once
// The story part of a saved game: the running episode's names and counters, each scene's progress
// counters, the simple and complex tasks per object kind and the episode's named action lists.
// Maps are keyed exactly (case-sensitive) and ordered by UTF-16 code units, the order of the file. They are
// flat: adding or removing an entry moves the others, so a pointer into a map lives until its next change.
#include <cstdint>
#include <cstdio>
#include "KVRCore/FlatMap.h"
#include <string>
#include <vector>

#include "KVRCore/Text.h"
#include "Profiles/LogicKeyTable.h"

// Progress counters of one scene and of each of its regions.
struct SBackCounters {
    int32_t End = 0;
    int32_t Beg = 0;
    kvrcore::FlatMap<std::wstring, int32_t, kvrcore::Utf16Less> regionEnd;
    kvrcore::FlatMap<std::wstring, int32_t, kvrcore::Utf16Less> regionBeg;
    bool operator==(const SBackCounters&) const = default;
};

// One simple task.
struct SNamedPair {
    std::wstring name;
    int32_t state = 0;
    std::wstring text;
    bool operator==(const SNamedPair&) const = default;
};

// One piece of a complex item; 112 bytes, stored in the file as laid out here.
struct SComplexPiece {
    int32_t id = 0;
    int32_t active = 0;
    int32_t lineNumber = 0;
    // Zero-terminated, at most 49 units of text, zero after the terminator.
    char16_t text[50] = {};
    bool operator==(const SComplexPiece&) const = default;
};
static_assert(sizeof(SComplexPiece) == 112, "a piece is stored byte for byte");

// One complex (multi-piece) item.
struct SComplexItemState {
    std::wstring name;
    int32_t state = 0;
    int32_t mark = 0;
    std::vector<SComplexPiece> pieces;
    std::wstring text;
    bool operator==(const SComplexItemState&) const = default;
};

using STaskKindMap = kvrcore::FlatMap<std::wstring, std::vector<SNamedPair>, kvrcore::Utf16Less>;
using SComplexKindMap = kvrcore::FlatMap<std::wstring, std::vector<SComplexItemState>, kvrcore::Utf16Less>;

struct SLogicSaveInfo {
    std::wstring resumeBackName;
    std::wstring returnBackName;
    int32_t hiddenObjectFlag = 0;
    int32_t reserved1 = 0;
    int32_t reserved2 = 0;
    SLogicKeyTable actionTable;
    kvrcore::FlatMap<std::wstring, SBackCounters, kvrcore::Utf16Less> backCounters;
    STaskKindMap simpleTasks;
    SComplexKindMap complexTasks;
    int32_t openTaskCount = 0;

    // Empties the tables, the counters, the tasks and the return-back name; one open task.
    void Clear();
    // Every member but the action table, into which the source's use counters are merged.
    void Assign(const SLogicSaveInfo& source);

    // Scene counters. Decrements have no lower bound; a missing scene counts as done.
    bool FindCounter(const wchar_t* scene, SBackCounters*& out);
    void DecCounter(const wchar_t* scene);
    bool IsCounterDone(const wchar_t* scene);
    void DecCounterB(const wchar_t* scene);
    bool IsCounterBPositive(const wchar_t* scene);
    // Region counters: only existing region entries change.
    void SetCounterItem(const wchar_t* scene, const wchar_t* region, int32_t value);
    void DecCounterItem(const wchar_t* scene, const wchar_t* region);
    bool IsCounterItemDone(const wchar_t* scene, const wchar_t* region);
    void DecCounterItemB(const wchar_t* scene, const wchar_t* region);

    // Simple tasks per object kind; the first item of a name is used.
    bool FindListItem(const wchar_t* kind, const wchar_t* name, SNamedPair*& out);
    int32_t GetListItemState(const wchar_t* kind, const wchar_t* name);
    void SetListItemText(const wchar_t* kind, const wchar_t* name, const wchar_t* text);
    // From the back: the text of the last item in state 1 with a text.
    bool GetLastActiveItem(const wchar_t* kind, std::wstring& text);
    bool RemoveListItem(const wchar_t* kind, const wchar_t* name);
    void SetList(const wchar_t* kind, const SNamedPair& item);
    // True when the item existed; otherwise it is appended and the result is false.
    bool SetListItemState(const wchar_t* kind, const wchar_t* name, int32_t state);

    // Complex items per object kind and their pieces (by id; the first piece of an id is used).
    bool FindPieceList(const wchar_t* kind, const wchar_t* name, SComplexItemState*& out);
    int32_t GetPieceListState(const wchar_t* kind, const wchar_t* name);
    void SetPieceListText(const wchar_t* kind, const wchar_t* name, const wchar_t* text);
    bool GetPieceText(const wchar_t* kind, const wchar_t* name, int32_t id, std::wstring& text);
    // Cut to 49 units.
    void SetPieceText(const wchar_t* kind, const wchar_t* name, int32_t id, const wchar_t* text);
    bool DeactivatePiece(const wchar_t* kind, const wchar_t* name, int32_t id);
    int CountActivePieces(const wchar_t* kind, const wchar_t* name);
    bool IsPieceListDone(const wchar_t* kind, const wchar_t* name);
    bool IsOnlyActivePiece(const wchar_t* kind, const wchar_t* name, int32_t id);
    bool RemovePieceList(const wchar_t* kind, const wchar_t* name);
    void SetPieceList(const wchar_t* kind, const SComplexItemState& item);
    // Creates the kind's (empty) list when missing; never adds an item.
    bool SetPieceListState(const wchar_t* kind, const wchar_t* name, int32_t state);

    // Written with one call / parsed from the rest of the file read with one call.
    bool Write(std::FILE* file) const;
    bool Read(std::FILE* file);
    bool Write(saveio::CSaveWriter& out) const;
    bool Read(saveio::CSaveReader& in);

    bool operator==(const SLogicSaveInfo&) const = default;
};

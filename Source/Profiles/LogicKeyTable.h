#pragma once
// The named action lists of a running episode, of each of its scenes and of each scene's regions.
// Maps are keyed exactly (case-sensitive) and ordered by UTF-16 code units, the order of the file. They are
// flat: adding or removing an entry moves the others, so a pointer into a map lives until its next change.
#include <cstdio>
#include "KVRCore/FlatMap.h"
#include <string>

#include "KVRCore/Text.h"
#include "Profiles/ActionRecords.h"

namespace saveio {
class CSaveReader;
class CSaveWriter;
} // namespace saveio

using SActionListMap = kvrcore::FlatMap<std::wstring, SNamedActionList, kvrcore::Utf16Less>;

// The lists of one scene and of each of its regions.
struct SActionTable {
    SActionListMap lists;
    kvrcore::FlatMap<std::wstring, SActionListMap, kvrcore::Utf16Less> regions;
    bool operator==(const SActionTable&) const = default;
};

struct SLogicKeyTable {
    SActionListMap lists;
    kvrcore::FlatMap<std::wstring, SActionTable, kvrcore::Utf16Less> backs;

    // The episode's own list of that name.
    bool FindTableEntry(const wchar_t* listName, SNamedActionList*& out);
    // The list of that name of a scene, or of one region of a scene.
    bool FindNestedTableEntry(const wchar_t* scene, const wchar_t* listName, SNamedActionList*& out);
    bool FindNestedTableEntry2(const wchar_t* scene, const wchar_t* region, const wchar_t* listName,
                               SNamedActionList*& out);
    // Is there a list named prefix (any letter case) ... "_" tag ("_" ...)? A null tag matches any name
    // with the prefix. Searched: the episode's lists, then each scene's lists and its regions' lists.
    bool HasTaggedKey(const wchar_t* prefix, const wchar_t* tag) const;
    // For a list named prefix ... "_" A "_" B: the partner of the tag (B for A, A for B); the first name
    // that gives one wins. partner is emptied first.
    bool FindTaggedKey(const wchar_t* prefix, const wchar_t* tag, std::wstring& partner) const;
    void Clear();
    // Copies the use counters (Ref) of the lists that both tables hold; nothing else changes.
    void MergeUseCounts(const SLogicKeyTable& source);

    // Binary block: the lists' keys, names and use counters only.
    // Written with one call / parsed from the rest of the file read with one call.
    bool Write(std::FILE* file) const;
    bool Read(std::FILE* file);
    bool Write(saveio::CSaveWriter& out) const;
    bool Read(saveio::CSaveReader& in);

    bool operator==(const SLogicKeyTable&) const = default;
};

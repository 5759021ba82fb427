/*
 * Looks up, counts and stores action lists held at three levels: the episode, its scenes and the
 * scenes' regions. Exact lookups go down one map per level and end in FindIn, while the prefix and
 * tag searches walk the names of all levels through AnyName and stop at the first hit. Saving
 * nests the same way: a list map is a count and fixed 204-byte records, a scene adds its keyed
 * regions, and the table adds its keyed scenes. Reading must take the blocks in exactly the order
 * in which writing put them.
 */
#include "Profiles/LogicKeyTable.h"

#include <algorithm>
#include <vector>

#include "KVRCore/Helpers.h"
#include "Profiles/SaveIo.h"

namespace {
// Width of a stored name in UTF-16 units. At two bytes each that is 100 bytes, which the record
// offsets 100 and 200 below rely on, so changing it changes the file format.
constexpr size_t kNameUnits = 50;

// A null name is looked up as the empty string, since std::wstring must not be built from a null
// pointer.
std::wstring Str(const wchar_t* s) {
    return s ? std::wstring(s) : std::wstring();
}

// out is set only on success; on a miss the caller's pointer keeps its old value.
bool FindIn(SActionListMap& lists, const wchar_t* listName, SNamedActionList*& out) {
    auto it = lists.find(Str(listName));
    if (it == lists.end()) return false;
    out = &it->second;
    return true;
}

// Walks the target, so a list that only the source holds is not added, and one that only the
// target holds keeps its Ref.
void MergeLists(SActionListMap& target, const SActionListMap& source) {
    for (auto& [key, list] : target) {
        auto it = source.find(key);
        if (it != source.end()) list.Ref = it->second.Ref;
    }
}

// Every list name of the table in search order: the episode's, then per scene its own and its regions'.
template <class Fn> bool AnyName(const SLogicKeyTable& table, Fn fn) {
    for (const auto& entry : table.lists)
        if (fn(entry.first)) return true;
    for (const auto& back : table.backs) {
        for (const auto& entry : back.second.lists)
            if (fn(entry.first)) return true;
        for (const auto& region : back.second.regions)
            for (const auto& entry : region.second)
                if (fn(entry.first)) return true;
    }
    return false;
}

bool HasPrefixNoCase(const std::wstring& name, const std::wstring& prefix) {
    // Without this length check the loop would index past the end of a shorter name.
    if (name.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (kvrcore::FoldCase(name[i]) != kvrcore::FoldCase(prefix[i])) return false;
    return true;
}

bool WriteListMap(saveio::CSaveWriter& f, const SActionListMap& lists) {
    if (!saveio::WriteInt32(f, static_cast<int32_t>(lists.size()))) return false;
    const size_t count = lists.size();
    // An empty map has no first entry, so the address taken on the next line would be invalid.
    if (count == 0) return true;
    const auto* entries = &*lists.begin();
    // One record is 100 bytes of key, 100 bytes of list name and 4 bytes of Ref, 204 in all; the
    // room for the whole map is taken at once and filled in place.
    uint8_t* b = f.Append(204 * count);
    for (size_t i = 0; i < count; ++i, b += 204) {
        // The names live apart from the entries: ask for the ones a few entries ahead.
        if (i + 4 < count) {
            __builtin_prefetch(entries[i + 4].first.data());
            __builtin_prefetch(entries[i + 4].second.Name.data());
        }
        const auto& [key, list] = entries[i];
        saveio::PutText(b, key, kNameUnits);
        saveio::PutText(b + 100, list.Name, kNameUnits);
        saveio::PutInt32(b + 200, list.Ref);
    }
    return true;
}

bool ReadListMap(saveio::CSaveReader& f, SActionListMap& lists) {
    lists.clear();
    int32_t count = 0;
    if (!saveio::ReadInt32(f, count)) return false;
    // The count comes from the file, so the reservation is capped by what the remaining bytes can
    // hold: a count of 1000 with 408 bytes left reserves 2 entries. A negative count reads as an
    // empty map.
    if (count > 0) lists.reserve(std::min(static_cast<size_t>(count), f.Left() / 204));
    bool ok = true;
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* b = f.Take(204);
        if (!b) {
            // Leaves the loop instead of returning, so that Settle still orders the entries
            // already appended.
            ok = false;
            break;
        }
        // Keys come in map order: appended here, put in order once at the end; the first of a key stays.
        auto& [key, list] = lists.AppendUnsorted(std::wstring());
        saveio::GetText(b, kNameUnits, key);
        saveio::GetText(b + 100, kNameUnits, list.Name);
        list.Ref = saveio::GetInt32(b + 200);
        // Ret is not part of the record, so a list that was read starts with 1.
        list.Ret = 1;
    }
    lists.Settle();
    return ok;
}

bool WriteActionTable(saveio::CSaveWriter& f, const SActionTable& table) {
    if (!WriteListMap(f, table.lists)) return false;
    if (!saveio::WriteInt32(f, static_cast<int32_t>(table.regions.size()))) return false;
    for (const auto& [name, lists] : table.regions)
        if (!saveio::WriteText(f, name, kNameUnits) || !WriteListMap(f, lists)) return false;
    return true;
}

bool ReadActionTable(saveio::CSaveReader& f, SActionTable& table) {
    // Emptied before the lists are read, so a failure there leaves no regions from the earlier
    // contents.
    table.regions.clear();
    return ReadListMap(f, table.lists) && saveio::ReadKeyedEntries(f, table.regions, kNameUnits, ReadListMap);
}
} // namespace

bool SLogicKeyTable::FindTableEntry(const wchar_t* listName, SNamedActionList*& out) {
    return FindIn(lists, listName, out);
}

bool SLogicKeyTable::FindNestedTableEntry(const wchar_t* scene, const wchar_t* listName,
                                          SNamedActionList*& out) {
    auto it = backs.find(Str(scene));
    return it != backs.end() && FindIn(it->second.lists, listName, out);
}

bool SLogicKeyTable::FindNestedTableEntry2(const wchar_t* scene, const wchar_t* region,
                                           const wchar_t* listName, SNamedActionList*& out) {
    auto it = backs.find(Str(scene));
    if (it == backs.end()) return false;
    auto r = it->second.regions.find(Str(region));
    return r != it->second.regions.end() && FindIn(r->second, listName, out);
}

bool SLogicKeyTable::HasTaggedKey(const wchar_t* prefix, const wchar_t* tag) const {
    const std::wstring p = Str(prefix);
    return AnyName(*this, [&](const std::wstring& name) {
        if (!HasPrefixNoCase(name, p)) return false;
        if (!tag) return true;
        const std::wstring t(tag);
        // The search starts behind the prefix. With prefix "ab" and tag "x", the name "ab_x_y" has
        // the tag at 3, an underscore at 2 and another at 4, so it matches.
        size_t at = name.find(t, p.size());
        // The test for 0 matters with an empty prefix, where the tag may open the name and there
        // is no character before it.
        if (at == std::wstring::npos || at == 0 || name[at - 1] != L'_') return false;
        size_t end = at + t.size();
        return end == name.size() || name[end] == L'_';
    });
}

bool SLogicKeyTable::FindTaggedKey(const wchar_t* prefix, const wchar_t* tag, std::wstring& partner) const {
    partner.clear();
    const std::wstring p = Str(prefix), t = Str(tag);
    std::vector<std::wstring> parts;
    return AnyName(*this, [&](const std::wstring& name) {
        if (!HasPrefixNoCase(name, p)) return false;
        // Takes the first underscore at or after the end of the prefix; letters between the two
        // are ignored. With prefix "ab", the name "abc_x_y" splits into "x" and "y", so tag "x"
        // gives "y" and tag "y" gives "x".
        size_t underscore = name.find(L'_', p.size());
        if (underscore == std::wstring::npos) return false;
        SplitString(name.substr(underscore + 1), L"_", parts);
        if (parts.size() != 2) return false;
        if (parts[0] == t)
            partner = parts[1];
        else if (parts[1] == t)
            partner = parts[0];
        else
            return false;
        return true;
    });
}

void SLogicKeyTable::Clear() {
    lists.clear();
    backs.clear();
}

void SLogicKeyTable::MergeUseCounts(const SLogicKeyTable& source) {
    MergeLists(lists, source.lists);
    // A scene or region missing from the source is skipped and keeps its counters.
    for (auto& [scene, table] : backs) {
        auto s = source.backs.find(scene);
        if (s == source.backs.end()) continue;
        MergeLists(table.lists, s->second.lists);
        for (auto& [region, regionLists] : table.regions) {
            auto r = s->second.regions.find(region);
            if (r != s->second.regions.end()) MergeLists(regionLists, r->second);
        }
    }
}

bool SLogicKeyTable::Write(saveio::CSaveWriter& file) const {
    if (!WriteListMap(file, lists)) return false;
    if (!saveio::WriteInt32(file, static_cast<int32_t>(backs.size()))) return false;
    for (const auto& [scene, table] : backs)
        if (!saveio::WriteText(file, scene, kNameUnits) || !WriteActionTable(file, table)) return false;
    return true;
}

bool SLogicKeyTable::Read(saveio::CSaveReader& file) {
    // Scenes go first, so that a failure while reading the episode's lists does not leave old
    // scenes beside new lists.
    backs.clear();
    return ReadListMap(file, lists) && saveio::ReadKeyedEntries(file, backs, kNameUnits, ReadActionTable);
}

bool SLogicKeyTable::Write(std::FILE* file) const {
    return saveio::WriteRecord(file, *this);
}

bool SLogicKeyTable::Read(std::FILE* file) {
    return saveio::ReadRecord(file, *this);
}

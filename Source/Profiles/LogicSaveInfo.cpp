/*
 * Keeps the progress of an episode: counters per scene and region, simple tasks and complex items
 * grouped by kind, a few scalar fields and the action table. Lookups go from a map key to a vector
 * and then to the first element with the wanted name, and the setters and queries build on these
 * finders. The pointers they hand out point into the containers, so they hold only until the
 * container next changes. Saving writes the scalars, the three keyed maps and the action table in
 * one fixed order, and reading clears the object and takes them back in that same order.
 */
#include "Profiles/LogicSaveInfo.h"

#include <algorithm>
#include <cstring>

#include "Profiles/SaveIo.h"

namespace {
// Width of a stored name or text in UTF-16 units, 100 bytes in the file. The offsets in the pair
// records depend on it.
constexpr size_t kNameUnits = 50;
// Number of units in a piece's text array, in memory as well as in the file. The 112-byte piece
// record is 12 bytes of integers plus these 50 units at two bytes each.
constexpr size_t kPieceTextUnits = 50;

// Null becomes the empty string, so a null key looks up the entry with an empty name and a null
// text clears a text.
std::wstring Str(const wchar_t* s) {
    return s ? std::wstring(s) : std::wstring();
}

// Gives null for a missing key and never adds an entry, so queries leave the map unchanged.
template <class Map> typename Map::mapped_type* FindKey(Map& map, const wchar_t* key) {
    auto it = map.find(Str(key));
    return it == map.end() ? nullptr : &it->second;
}

// The first element of a list with that name.
template <class T> T* FindNamed(std::vector<T>& list, const wchar_t* name) {
    // A view avoids copying the name for the comparison; null is treated as an empty name here
    // too.
    std::wstring_view n = name ? std::wstring_view(name) : std::wstring_view();
    for (auto& item : list)
        if (item.name == n) return &item;
    return nullptr;
}

// The first piece with the id wins; a later one with the same id cannot be reached through this
// function.
SComplexPiece* FindPiece(SComplexItemState& item, int32_t id) {
    for (auto& p : item.pieces)
        if (p.id == id) return &p;
    return nullptr;
}

// Stops at the first zero or after 50 units. The bound is needed because ReadPiece copies all 50
// units as stored, so a text from a file may have no closing zero.
std::wstring PieceText(const SComplexPiece& piece) {
    size_t n = 0;
    while (n < kPieceTextUnits && piece.text[n] != 0) ++n;
    return kvrcore::Utf16ToWide(std::u16string_view(piece.text, n));
}

// --- binary form ---------------------------------------------------------------------------------------

using IntMap = decltype(SBackCounters::regionEnd);

bool WriteIntMap(saveio::CSaveWriter& f, const IntMap& map) {
    if (!saveio::WriteInt32(f, static_cast<int32_t>(map.size()))) return false;
    for (const auto& [key, value] : map)
        if (!saveio::WriteText(f, key, kNameUnits) || !saveio::WriteInt32(f, value)) return false;
    return true;
}

// The lambda reads the value that belongs to each key, the counterpart of the WriteInt32 call in
// WriteIntMap.
bool ReadIntMap(saveio::CSaveReader& f, IntMap& map) {
    return saveio::ReadKeyedEntries(f, map, kNameUnits, [](saveio::CSaveReader& r, int32_t& v) {
        return saveio::ReadInt32(r, v);
    });
}

// End comes before Beg, and the region maps follow in the same order; ReadCounters must keep to
// it, as nothing in the data tells the two apart.
bool WriteCounters(saveio::CSaveWriter& f, const SBackCounters& c) {
    return saveio::WriteInt32(f, c.End) && saveio::WriteInt32(f, c.Beg) && WriteIntMap(f, c.regionEnd) &&
           WriteIntMap(f, c.regionBeg);
}

bool ReadCounters(saveio::CSaveReader& f, SBackCounters& c) {
    return saveio::ReadInt32(f, c.End) && saveio::ReadInt32(f, c.Beg) && ReadIntMap(f, c.regionEnd) &&
           ReadIntMap(f, c.regionBeg);
}

bool WritePairs(saveio::CSaveWriter& f, const std::vector<SNamedPair>& list) {
    if (!saveio::WriteInt32(f, static_cast<int32_t>(list.size()))) return false;
    // A pair record is 100 bytes of name, 4 bytes of state and 100 bytes of text. The state lies
    // between the two texts, unlike the list records of the action table, where the integer comes
    // last.
    uint8_t b[204];
    for (const auto& item : list) {
        saveio::PutText(b, item.name, kNameUnits);
        saveio::PutInt32(b + 100, item.state);
        saveio::PutText(b + 104, item.text, kNameUnits);
        if (!saveio::WriteBytes(f, b, sizeof b)) return false;
    }
    return true;
}

bool ReadPairs(saveio::CSaveReader& f, std::vector<SNamedPair>& list) {
    list.clear();
    int32_t count = 0;
    if (!saveio::ReadInt32(f, count)) return false;
    // Caps the reservation by the whole records that are left, so a wrong count cannot ask for a
    // huge allocation. The loop still runs to count and fails at the first record that is not
    // complete.
    if (count > 0) list.reserve(std::min(static_cast<size_t>(count), f.Left() / 204));
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* b = f.Take(204);
        // On failure the pairs read so far stay in the list; the caller has to go by the result.
        if (!b) return false;
        SNamedPair& item = list.emplace_back();
        saveio::GetText(b, kNameUnits, item.name);
        item.state = saveio::GetInt32(b + 100);
        saveio::GetText(b + 104, kNameUnits, item.text);
    }
    return true;
}

bool WritePiece(saveio::CSaveWriter& f, const SComplexPiece& p) {
    uint8_t b[112];
    saveio::PutInt32(b, p.id);
    saveio::PutInt32(b + 4, p.active);
    saveio::PutInt32(b + 8, p.lineNumber);
    // Units are stored low byte first whatever the machine's byte order: 0x0416 becomes the bytes
    // 0x16, 0x04, and ReadPiece joins them as 0x16 | (0x04 << 8).
    for (size_t i = 0; i < kPieceTextUnits; ++i) {
        b[12 + 2 * i] = static_cast<uint8_t>(p.text[i]);
        b[13 + 2 * i] = static_cast<uint8_t>(p.text[i] >> 8);
    }
    return saveio::WriteBytes(f, b, sizeof b);
}

bool ReadPiece(saveio::CSaveReader& f, SComplexPiece& p) {
    uint8_t b[112];
    if (!saveio::ReadBytes(f, b, sizeof b)) return false;
    p.id = saveio::GetInt32(b);
    p.active = saveio::GetInt32(b + 4);
    p.lineNumber = saveio::GetInt32(b + 8);
    for (size_t i = 0; i < kPieceTextUnits; ++i)
        p.text[i] = static_cast<char16_t>(b[12 + 2 * i] | (b[13 + 2 * i] << 8));
    return true;
}

// Items differ in length, as each holds its own number of pieces. The piece count therefore
// precedes the pieces, and the item's text comes only after the last one.
bool WriteItems(saveio::CSaveWriter& f, const std::vector<SComplexItemState>& list) {
    if (!saveio::WriteInt32(f, static_cast<int32_t>(list.size()))) return false;
    for (const auto& item : list) {
        if (!saveio::WriteText(f, item.name, kNameUnits) || !saveio::WriteInt32(f, item.state) ||
            !saveio::WriteInt32(f, item.mark) ||
            !saveio::WriteInt32(f, static_cast<int32_t>(item.pieces.size())))
            return false;
        for (const auto& piece : item.pieces)
            if (!WritePiece(f, piece)) return false;
        if (!saveio::WriteText(f, item.text, kNameUnits)) return false;
    }
    return true;
}

bool ReadItems(saveio::CSaveReader& f, std::vector<SComplexItemState>& list) {
    list.clear();
    int32_t count = 0;
    if (!saveio::ReadInt32(f, count)) return false;
    for (int32_t i = 0; i < count; ++i) {
        // The item is added before its fields are read, so a failure leaves a partly filled last
        // item in the list.
        SComplexItemState& item = list.emplace_back();
        int32_t pieces = 0;
        if (!saveio::ReadText(f, item.name, kNameUnits) || !saveio::ReadInt32(f, item.state) ||
            !saveio::ReadInt32(f, item.mark) || !saveio::ReadInt32(f, pieces))
            return false;
        // Only whole 112-byte pieces that still fit in the remaining data are reserved. A count of
        // zero or less skips both this and the loop, and the item has no pieces.
        if (pieces > 0) item.pieces.reserve(std::min(static_cast<size_t>(pieces), f.Left() / 112));
        for (int32_t p = 0; p < pieces; ++p)
            if (!ReadPiece(f, item.pieces.emplace_back())) return false;
        if (!saveio::ReadText(f, item.text, kNameUnits)) return false;
    }
    return true;
}

// Common frame of the three top-level maps: a count, then each key followed by whatever writeValue
// puts out for its value. The matching reader has to consume exactly the same bytes, or all that
// follows is shifted.
template <class Map, class WriteValue> bool WriteKeyed(saveio::CSaveWriter& f, const Map& map, WriteValue writeValue) {
    if (!saveio::WriteInt32(f, static_cast<int32_t>(map.size()))) return false;
    for (const auto& [key, value] : map)
        if (!saveio::WriteText(f, key, kNameUnits) || !writeValue(f, value)) return false;
    return true;
}

// The first entry of a key stays.
template <class Map, class ReadValue> bool ReadKeyed(saveio::CSaveReader& f, Map& map, ReadValue readValue) {
    return saveio::ReadKeyedEntries(f, map, kNameUnits, readValue);
}
} // namespace

// resumeBackName and the two reserved fields are left as they are, and openTaskCount goes back to
// 1, not 0.
void SLogicSaveInfo::Clear() {
    actionTable.Clear();
    backCounters.clear();
    simpleTasks.clear();
    complexTasks.clear();
    returnBackName.clear();
    hiddenObjectFlag = 0;
    openTaskCount = 1;
}

void SLogicSaveInfo::Assign(const SLogicSaveInfo& source) {
    // Assigning an object to itself would change nothing, so the copying is skipped.
    if (this == &source) return;
    resumeBackName = source.resumeBackName;
    returnBackName = source.returnBackName;
    hiddenObjectFlag = source.hiddenObjectFlag;
    reserved1 = source.reserved1;
    reserved2 = source.reserved2;
    backCounters = source.backCounters;
    simpleTasks = source.simpleTasks;
    complexTasks = source.complexTasks;
    openTaskCount = source.openTaskCount;
    // The action table is not replaced: this object keeps its own lists and takes over only the
    // Ref counters of those that the source holds too.
    actionTable.MergeUseCounts(source.actionTable);
}

// --- scene counters ------------------------------------------------------------------------------------

bool SLogicSaveInfo::FindCounter(const wchar_t* scene, SBackCounters*& out) {
    // The caller's pointer is written only when the scene exists, so the result must be checked
    // before it is used.
    SBackCounters* c = FindKey(backCounters, scene);
    if (!c) return false;
    out = c;
    return true;
}

void SLogicSaveInfo::DecCounter(const wchar_t* scene) {
    // Has no lower limit: End may fall below zero, which IsCounterDone accepts because it tests
    // for less than 1.
    if (SBackCounters* c = FindKey(backCounters, scene)) --c->End;
}

bool SLogicSaveInfo::IsCounterDone(const wchar_t* scene) {
    SBackCounters* c = FindKey(backCounters, scene);
    // A scene without counters counts as done. With End at 2, the first DecCounter leaves 1, not
    // done, and the second leaves 0, done.
    return !c || c->End < 1;
}

void SLogicSaveInfo::DecCounterB(const wchar_t* scene) {
    if (SBackCounters* c = FindKey(backCounters, scene)) --c->Beg;
}

bool SLogicSaveInfo::IsCounterBPositive(const wchar_t* scene) {
    SBackCounters* c = FindKey(backCounters, scene);
    // Here too an unknown scene gives true, though the test runs the other way: with Beg at 1, a
    // single DecCounterB makes the answer false.
    return !c || c->Beg > 0;
}

void SLogicSaveInfo::SetCounterItem(const wchar_t* scene, const wchar_t* region, int32_t value) {
    // Negative values are stored as 0. Only an existing region is changed; neither a scene nor a
    // region is added.
    if (SBackCounters* c = FindKey(backCounters, scene))
        if (int32_t* v = FindKey(c->regionEnd, region)) *v = value < 0 ? 0 : value;
}

void SLogicSaveInfo::DecCounterItem(const wchar_t* scene, const wchar_t* region) {
    // Unlike SetCounterItem, this does not stop at 0, so repeated calls can take the value below
    // it.
    if (SBackCounters* c = FindKey(backCounters, scene))
        if (int32_t* v = FindKey(c->regionEnd, region)) --*v;
}

// True when the scene or the region is unknown, in line with IsCounterDone; otherwise the region's
// End counter must be below 1.
bool SLogicSaveInfo::IsCounterItemDone(const wchar_t* scene, const wchar_t* region) {
    SBackCounters* c = FindKey(backCounters, scene);
    if (!c) return true;
    int32_t* v = FindKey(c->regionEnd, region);
    return !v || *v < 1;
}

void SLogicSaveInfo::DecCounterItemB(const wchar_t* scene, const wchar_t* region) {
    // Works on regionBeg, while the other region functions here use regionEnd.
    if (SBackCounters* c = FindKey(backCounters, scene))
        if (int32_t* v = FindKey(c->regionBeg, region)) --*v;
}

// --- simple tasks --------------------------------------------------------------------------------------

bool SLogicSaveInfo::FindListItem(const wchar_t* kind, const wchar_t* name, SNamedPair*& out) {
    auto* list = FindKey(simpleTasks, kind);
    // FindNamed takes a reference, so it may be called only after the kind's list has been found.
    SNamedPair* item = list ? FindNamed(*list, name) : nullptr;
    if (!item) return false;
    out = item;
    return true;
}

int32_t SLogicSaveInfo::GetListItemState(const wchar_t* kind, const wchar_t* name) {
    SNamedPair* item = nullptr;
    // The result 0 stands for a missing item as well as for a stored state of 0; FindListItem can
    // tell them apart.
    return FindListItem(kind, name, item) ? item->state : 0;
}

void SLogicSaveInfo::SetListItemText(const wchar_t* kind, const wchar_t* name, const wchar_t* text) {
    SNamedPair* item = nullptr;
    if (FindListItem(kind, name, item)) item->text = Str(text);
}

bool SLogicSaveInfo::GetLastActiveItem(const wchar_t* kind, std::wstring& text) {
    auto* list = FindKey(simpleTasks, kind);
    if (!list) return false;
    // Goes from the back, so the item added last wins. For the entries (1, "a"), (1, ""), (0, "c")
    // it passes over "c" for its state and the empty text, and returns "a".
    for (auto it = list->rbegin(); it != list->rend(); ++it) {
        if (it->state == 1 && !it->text.empty()) {
            text = it->text;
            return true;
        }
    }
    return false;
}

bool SLogicSaveInfo::RemoveListItem(const wchar_t* kind, const wchar_t* name) {
    auto* list = FindKey(simpleTasks, kind);
    SNamedPair* item = list ? FindNamed(*list, name) : nullptr;
    if (!item) return false;
    // The distance from data() is the item's index, which turns the pointer into the iterator that
    // erase needs. The later items move down by one, so pointers to them are no longer valid.
    list->erase(list->begin() + (item - list->data()));
    return true;
}

void SLogicSaveInfo::SetList(const wchar_t* kind, const SNamedPair& item) {
    // Indexing creates the list of a kind that is not there yet.
    auto& list = simpleTasks[Str(kind)];
    for (auto& existing : list) {
        // An item of the same name is updated where it stands. Its place in the list stays the
        // same, and GetLastActiveItem depends on that order.
        if (existing.name == item.name) {
            existing.state = item.state;
            existing.text = item.text;
            return;
        }
    }
    list.push_back(item);
}

// The result tells whether the item was there already: false means that a new one was appended
// with the state, not that the call failed. The new item has no text, so GetLastActiveItem passes
// over it until SetListItemText gives it one.
bool SLogicSaveInfo::SetListItemState(const wchar_t* kind, const wchar_t* name, int32_t state) {
    auto& list = simpleTasks[Str(kind)];
    if (SNamedPair* item = FindNamed(list, name)) {
        item->state = state;
        return true;
    }
    SNamedPair item;
    item.name = Str(name);
    item.state = state;
    list.push_back(std::move(item));
    return false;
}

// --- complex items -------------------------------------------------------------------------------------

bool SLogicSaveInfo::FindPieceList(const wchar_t* kind, const wchar_t* name, SComplexItemState*& out) {
    auto* list = FindKey(complexTasks, kind);
    // The same two steps as FindListItem, on complexTasks: the kind selects a vector and the name
    // its first matching item.
    SComplexItemState* item = list ? FindNamed(*list, name) : nullptr;
    if (!item) return false;
    out = item;
    return true;
}

int32_t SLogicSaveInfo::GetPieceListState(const wchar_t* kind, const wchar_t* name) {
    SComplexItemState* item = nullptr;
    // Returns 0 for an unknown item, which looks the same as a stored 0.
    return FindPieceList(kind, name, item) ? item->state : 0;
}

void SLogicSaveInfo::SetPieceListText(const wchar_t* kind, const wchar_t* name, const wchar_t* text) {
    SComplexItemState* item = nullptr;
    if (FindPieceList(kind, name, item)) item->text = Str(text);
}

bool SLogicSaveInfo::GetPieceText(const wchar_t* kind, const wchar_t* name, int32_t id, std::wstring& text) {
    SComplexItemState* item = nullptr;
    if (!FindPieceList(kind, name, item)) return false;
    SComplexPiece* piece = FindPiece(*item, id);
    if (!piece) return false;
    // text is written only when both the item and the piece exist; otherwise it keeps what the
    // caller had in it.
    text = PieceText(*piece);
    return true;
}

void SLogicSaveInfo::SetPieceText(const wchar_t* kind, const wchar_t* name, int32_t id, const wchar_t* text) {
    SComplexItemState* item = nullptr;
    if (!FindPieceList(kind, name, item)) return;
    SComplexPiece* piece = FindPiece(*item, id);
    if (!piece) return;
    // 49 units at most, so the zero always fits; a surrogate pair is never split.
    std::u16string u = kvrcore::WideToUtf16(saveio::FitText(Str(text), kPieceTextUnits - 1));
    // The whole array is zeroed first, because the copy brings no closing zero and a shorter text
    // would otherwise leave the tail of the old one behind it.
    std::memset(piece->text, 0, sizeof piece->text);
    std::memcpy(piece->text, u.data(), u.size() * sizeof(char16_t));
}

bool SLogicSaveInfo::DeactivatePiece(const wchar_t* kind, const wchar_t* name, int32_t id) {
    SComplexItemState* item = nullptr;
    if (!FindPieceList(kind, name, item)) return false;
    SComplexPiece* piece = FindPiece(*item, id);
    if (!piece) return false;
    // The piece stays in the list with its text and only stops being counted by CountActivePieces.
    // The result is true even when it was inactive before.
    piece->active = 0;
    return true;
}

// An unknown item gives 0, the same as an item with no active piece, so callers that need the
// difference look the item up themselves.
int SLogicSaveInfo::CountActivePieces(const wchar_t* kind, const wchar_t* name) {
    SComplexItemState* item = nullptr;
    if (!FindPieceList(kind, name, item)) return 0;
    int n = 0;
    for (const auto& p : item->pieces)
        if (p.active) ++n;
    return n;
}

bool SLogicSaveInfo::IsPieceListDone(const wchar_t* kind, const wchar_t* name) {
    SComplexItemState* item = nullptr;
    // The lookup comes first because a count of 0 alone would also report an unknown item as done.
    // An item that exists but has no pieces is done.
    return FindPieceList(kind, name, item) && CountActivePieces(kind, name) == 0;
}

bool SLogicSaveInfo::IsOnlyActivePiece(const wchar_t* kind, const wchar_t* name, int32_t id) {
    SComplexItemState* item = nullptr;
    if (!FindPieceList(kind, name, item) || !FindPiece(*item, id)) return false;
    return CountActivePieces(kind, name) == 1;
}

bool SLogicSaveInfo::RemovePieceList(const wchar_t* kind, const wchar_t* name) {
    auto* list = FindKey(complexTasks, kind);
    SComplexItemState* item = list ? FindNamed(*list, name) : nullptr;
    if (!item) return false;
    // Erases by index, as in RemoveListItem; the item's pieces go with it, and pointers to later
    // items of this kind become invalid.
    list->erase(list->begin() + (item - list->data()));
    return true;
}

void SLogicSaveInfo::SetPieceList(const wchar_t* kind, const SComplexItemState& item) {
    auto& list = complexTasks[Str(kind)];
    for (auto& existing : list) {
        if (existing.name == item.name) {
            // Replaces the whole item, pieces and mark included, but keeps its place in the list.
            // Pointers to its old pieces must not be used afterwards.
            existing = item;
            return;
        }
    }
    list.push_back(item);
}

bool SLogicSaveInfo::SetPieceListState(const wchar_t* kind, const wchar_t* name, int32_t state) {
    auto& list = complexTasks[Str(kind)];
    SComplexItemState* item = FindNamed(list, name);
    // Unlike SetListItemState, this adds no item for an unknown name; false means that no state
    // was stored.
    if (!item) return false;
    item->state = state;
    return true;
}

// --- binary form ---------------------------------------------------------------------------------------

bool SLogicSaveInfo::Write(saveio::CSaveWriter& file) const {
    // The chain stops at the first failed write. Its order is the file format, so a field added or
    // moved here needs the same change in Read.
    return saveio::WriteText(file, resumeBackName, kNameUnits) &&
           saveio::WriteText(file, returnBackName, kNameUnits) &&
           saveio::WriteInt32(file, hiddenObjectFlag) && saveio::WriteInt32(file, reserved1) &&
           saveio::WriteInt32(file, reserved2) && saveio::WriteInt32(file, openTaskCount) &&
           WriteKeyed(file, backCounters, WriteCounters) && WriteKeyed(file, simpleTasks, WritePairs) &&
           WriteKeyed(file, complexTasks, WriteItems) && actionTable.Write(file);
}

bool SLogicSaveInfo::Read(saveio::CSaveReader& file) {
    // Empties the tasks, counters and action table first, so if a read below fails, the parts not
    // reached are empty and do not hold data from before.
    Clear();
    return saveio::ReadText(file, resumeBackName, kNameUnits) &&
           saveio::ReadText(file, returnBackName, kNameUnits) && saveio::ReadInt32(file, hiddenObjectFlag) &&
           saveio::ReadInt32(file, reserved1) && saveio::ReadInt32(file, reserved2) &&
           saveio::ReadInt32(file, openTaskCount) && ReadKeyed(file, backCounters, ReadCounters) &&
           ReadKeyed(file, simpleTasks, ReadPairs) && ReadKeyed(file, complexTasks, ReadItems) &&
           actionTable.Read(file);
}

bool SLogicSaveInfo::Write(std::FILE* file) const {
    return saveio::WriteRecord(file, *this);
}

bool SLogicSaveInfo::Read(std::FILE* file) {
    return saveio::ReadRecord(file, *this);
}

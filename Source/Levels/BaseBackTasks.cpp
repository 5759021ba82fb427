// The scene's task objects: closed at every start and reopened from the story state, opened, shown and
// removed by the story's actions, and counted for the hint search and the regions.
#include <cwchar>
#include <initializer_list>

#include "Interface/GamePanel.h"
#include "KVRCore/Text.h"
#include "KVRGame/BaseGeometryObject.h"
#include "KVRGame/TriangleObject3D.h"
#include "Levels/BaseBack.h"
#include "Logic/BaseEpisod.h"
#include "Profiles/PlayerProfile.h"

namespace {

bool IsOneOf(const std::wstring& prefix, std::initializer_list<const wchar_t*> names) {
    for (const wchar_t* n : names)
        if (prefix == n) return true;
    return false;
}

// Builds the trigger's pick region once, before it is first needed.
void EnsureRegion(kvrgame::CTriangleObject3D* triangle) {
    if (triangle && triangle->GetRegion().IsEmpty()) triangle->CreateRegion();
}

// pickState is deliberately outside this reset: the state passes below look for a value of 1 to
// find entries that still count as open.
void CloseEntry(SBackRenderObject& e) {
    e.enabled = 0;
    e.interactive = 0;
    e.spare = 0;
}

} // namespace

namespace {

// The object of that prefix and name in an object table, or null.
template <class Map>
typename Map::mapped_type::value_type* FindNamed(Map& map, const wchar_t* prefix, const wchar_t* name) {
    // Looks up with find, so asking for an unknown prefix does not add an empty list to the map.
    // The result points into the map's own storage, and the first object with the name is
    // returned.
    if (!prefix || !name) return nullptr;
    auto it = map.find(prefix);
    if (it == map.end()) return nullptr;
    for (auto& o : it->second)
        if (o.name == name) return &o;
    return nullptr;
}

} // namespace

SSimpleObjectInfo* CBaseBack::FindSimpleObject(const wchar_t* prefix, const wchar_t* name) {
    return FindNamed(simpleObjects, prefix, name);
}

SComplexObjectInfo* CBaseBack::FindComplexObject(const wchar_t* prefix, const wchar_t* name) {
    return FindNamed(complexObjects, prefix, name);
}

// A listed item is not enough; its state must be 1. A record that is found in another state counts
// as closed.
bool CBaseBack::IsOpenInLogic(const std::wstring& prefix, const std::wstring& name) const {
    SNamedPair* item = nullptr;
    return g_logicSave.FindListItem(prefix.c_str(), name.c_str(), item) && item && item->state == 1;
}

// ---- start

void CBaseBack::ApplySimpleLists() {
    // Closes the entries of both tables without asking the story. ApplySimpleListsState then
    // compares them with the saved state, so it has to come after this.
    for (auto& node : simpleObjects) ApplyPrefixList(node);
    for (auto& node : complexObjects) ApplyComplexList(node);
}

void CBaseBack::ApplySimpleListsState(int effects) {
    for (auto& node : simpleObjects) ApplyPrefixListState(node, effects);
    for (auto& node : complexObjects) ApplyComplexListState(node, effects);
}

void CBaseBack::ShowListedObjects() {
    for (const SListedObject& l : listedObjects)
        if (IsValidIndex(l.index))
            if (kvrgame::CBaseGeometryObject* object = entries[static_cast<size_t>(l.index)].object)
                object->SetAlpha(1.0f);
    // The list is emptied once its objects are opaque again, so a second call has nothing left to
    // change.
    listedObjects.clear();
}

void CBaseBack::ResetSimpleObject(const std::wstring&, SSimpleObjectInfo& object) {
    // An object without a selection entry carries an invalid index and needs no reset.
    if (!IsValidIndex(object.ind_sel)) return;
    SBackRenderObject& sel = entries[static_cast<size_t>(object.ind_sel)];
    sel.enabled = 0;
    sel.renderKind = 0;
    sel.customRender = 0;
}

void CBaseBack::ResetComplexObject(const std::wstring&, SComplexObjectInfo&, SComplexPieceInfo& piece) {
    if (!IsValidIndex(piece.ind_sel)) return;
    SBackRenderObject& sel = entries[static_cast<size_t>(piece.ind_sel)];
    sel.enabled = 0;
    sel.renderKind = 0;
    sel.customRender = 0;
}

void CBaseBack::ApplyPrefixList(SSimpleObjectMap::value_type& node) {
    const std::wstring& prefix = node.first;
    // Objects of these prefixes get their pick region here, before anything tests the cursor
    // against them; the other prefixes are closed without one.
    const bool regionKind = IsOneOf(prefix, {L"find", L"click", L"morph", L"mouse", L"push", L"spush", L"hog"});
    for (SSimpleObjectInfo& o : node.second) {
        if (!IsValidIndex(o.ind)) continue;
        SBackRenderObject& e = entries[static_cast<size_t>(o.ind)];
        CloseEntry(e);
        if (regionKind) EnsureRegion(e.triangle);
        ResetSimpleObject(prefix, o);
    }
}

void CBaseBack::ApplyComplexList(SComplexObjectMap::value_type& node) {
    const std::wstring& prefix = node.first;
    for (SComplexObjectInfo& o : node.second) {
        // taskPieces holds the pieces now in play, not all the pieces the object has. It starts
        // empty and is filled again from the saved piece list in ApplyComplexListState.
        o.taskPieces.clear();
        for (SComplexPieceInfo& p : o.pieces) {
            if (!IsValidIndex(p.ind)) continue;
            SBackRenderObject& e = entries[static_cast<size_t>(p.ind)];
            if (prefix == L"push") EnsureRegion(e.triangle);
            CloseEntry(e);
            ResetComplexObject(prefix, o, p);
        }
    }
}

void CBaseBack::OnPrefixSelect(const std::wstring& prefix, SSimpleObjectInfo& object, int effects) {
    // With effects at 0 the state is applied quietly. Otherwise the prefix decides: push, spush
    // and region get a highlight on their selection entry as well as the found mark, find, mouse
    // and hog the found mark alone, and other prefixes nothing.
    if (!effects) return;
    if (IsOneOf(prefix, {L"push", L"spush", L"region"})) {
        AddHighlight(object.ind, object.ind_sel);
        HighlightFound(object.ind, 1);
    } else if (IsOneOf(prefix, {L"find", L"mouse"})) {
        HighlightFound(object.ind, 1);
    } else if (prefix == L"hog") {
        HighlightFound(object.ind, 0);
    }
}

void CBaseBack::OnPushSelect(const std::wstring& prefix, SComplexPieceInfo& piece) {
    if (prefix != L"push") return;
    AddHighlight(piece.ind, piece.ind_sel);
    HighlightFound(piece.ind, 1);
}

void CBaseBack::ApplyPrefixListState(SSimpleObjectMap::value_type& node, int effects) {
    const std::wstring& prefix = node.first;
    for (SSimpleObjectInfo& o : node.second) {
        if (!IsValidIndex(o.ind)) continue;
        SBackRenderObject& e = entries[static_cast<size_t>(o.ind)];
        // The story's list decides, not the entry. An object open there keeps its entry flags and
        // gets just the alpha and the highlights; the flags are not written in this branch.
        if (IsOpenInLogic(prefix, o.name)) {
            if (effects && e.object) e.object->SetAlpha(1.0f);
            OnPrefixSelect(prefix, o, effects);
        } else if (e.pickState == 1) {
            // The entry says open but the story does not, so the entry is closed and the profile
            // is brought into line with three saves. An entry in state 3, already removed, does
            // not match the test and stays removed.
            e.pickState = 0;
            CloseEntry(e);
            SaveObjectVisible(o.ind, 0);
            SaveTriangleVisible(o.ind, 0);
            SaveObjectState(o.ind, 0);
        }
    }
}

void CBaseBack::ApplyComplexListState(SComplexObjectMap::value_type& node, int show) {
    const std::wstring& prefix = node.first;
    const bool hog = prefix == L"hog";
    for (SComplexObjectInfo& o : node.second) {
        o.taskPieces.clear();
        SComplexItemState* saved = nullptr;
        // Both the record and its state 1 are required; an object whose list is absent or finished
        // falls through to the closing loop further down.
        if (g_logicSave.FindPieceList(prefix.c_str(), o.name.c_str(), saved) && saved && saved->state == 1) {
            for (SComplexPieceInfo& p : o.pieces) {
                if (!IsValidIndex(p.ind)) continue;
                SBackRenderObject& e = entries[static_cast<size_t>(p.ind)];
                bool active = false;
                // A piece is matched by its number against the saved ids. With saved pieces 1
                // active and 2 inactive, a push object gets piece 1 alone in taskPieces, while a
                // hog object gets both, the second one visible but not interactive.
                for (const SComplexPiece& s : saved->pieces)
                    if (s.id == p.num && s.active) active = true;
                if (active) {
                    o.taskPieces.push_back(p);
                    if (show) {
                        if (e.object) e.object->SetAlpha(1.0f);
                        OnPushSelect(prefix, p);
                    }
                } else if (hog) {
                    // Shown, but it cannot be clicked.
                    o.taskPieces.push_back(p);
                    // This runs whatever show is, unlike the active branch above, because an
                    // inactive hog piece still has to be seen in the scene.
                    if (e.object) e.object->SetAlpha(1.0f);
                    OnPushSelect(prefix, p);
                    e.enabled = 1;
                    e.interactive = 0;
                    e.spare = 0;
                }
            }
            // The panel is told about the hog object only when effects are wanted and at least one
            // of its pieces is in play.
            if (hog && show && !o.taskPieces.empty())
                if (CGamePanel* panel = GetGamePanel()) panel->SetComplexHog(o.name.c_str());
            // An open object must not reach the loop below, which would close the very pieces just
            // set up.
            continue;
        }
        for (SComplexPieceInfo& p : o.pieces) {
            if (!IsValidIndex(p.ind)) continue;
            SBackRenderObject& e = entries[static_cast<size_t>(p.ind)];
            // Entries that were never opened, or that were removed with state 3, are left out, so
            // their saved state is not overwritten with 0.
            if (e.pickState != 1) continue;
            CloseEntry(e);
            SaveObjectVisible(p.ind, 0);
            SaveTriangleVisible(p.ind, 0);
            SaveObjectState(p.ind, 0);
        }
    }
}

// ---- story actions

void CBaseBack::OpenSimpleObject(const wchar_t* prefix, const wchar_t* name, const wchar_t* source,
                                 int alwaysPick) {
    // The notice goes out before the lookup, so the owner hears of a change even when the object
    // is not in this scene. The two delete methods do the same.
    if (owner) owner->MarkTasksChanged();
    // source has three meanings: "camera" in any letter case goes to SetListAlpha, another
    // non-empty string is handed to AnimateAlpha, and null or empty leaves the alpha alone.
    const bool camera = source && kvrcore::EqualsNoCase(source, L"camera");
    const bool alphaSpec = source && *source && !camera;
    SSimpleObjectInfo* o = FindSimpleObject(prefix, name);
    if (!o || !IsValidIndex(o->ind)) return;
    // A null prefix cannot get this far, since FindNamed returns null for it; the lookup must stay
    // ahead of this line.
    const std::wstring p = prefix;
    struct SRow {
        const wchar_t* prefix;
        int enabled;
        bool alwaysPick;
    };
    // Each prefix has its own opening state. Push, spush and region begin with enabled at 0
    // although they are interactive and open. Morph leaves the alwaysPick value of the entry, and
    // its saved flag, untouched.
    static const SRow kRows[] = {
        {L"find", 1, true},  {L"sfind", 1, true}, {L"free", 1, true},  {L"push", 0, true},
        {L"spush", 0, true}, {L"mouse", 1, true}, {L"hog", 1, true},   {L"click", 1, true},
        {L"morph", 1, false}, {L"lupa", 1, true}, {L"region", 0, true},
    };
    const SRow* row = nullptr;
    for (const SRow& r : kRows)
        if (p == r.prefix) row = &r;
    // An object with a prefix outside the table is left exactly as it was, with no flags changed
    // and nothing saved.
    if (!row) return;
    SBackRenderObject& e = entries[static_cast<size_t>(o->ind)];
    e.enabled = row->enabled;
    e.interactive = 1;
    e.pickState = 1;
    if (row->alwaysPick) {
        e.alwaysPick = alwaysPick;
        SaveObjectFlag5(o->ind, alwaysPick);
    }
    PlaceEntry(e, 1);
    // The object's visibility and the triangle's are saved separately because they can differ: a
    // push object is saved as 0 for the object and 1 for the triangle.
    SaveObjectVisible(o->ind, row->enabled);
    SaveTriangleVisible(o->ind, 1);
    SaveObjectState(o->ind, 1);
    if (IsOneOf(p, {L"push", L"spush"})) AddHighlight(o->ind, o->ind_sel);
    // Prefixes missing from both tests, such as free, click, morph and lupa, open without a found
    // mark.
    if (IsOneOf(p, {L"find", L"sfind", L"push", L"spush", L"mouse", L"region"}))
        HighlightFound(o->ind, 1);
    else if (p == L"hog")
        HighlightFound(o->ind, 0);
    if (alphaSpec) AnimateAlpha(o->ind, source);
    if (camera) SetListAlpha(L"simple", prefix, name);
}

void CBaseBack::DeleteSimpleObject(const wchar_t* prefix, const wchar_t* name) {
    if (owner) owner->MarkTasksChanged();
    SSimpleObjectInfo* o = FindSimpleObject(prefix, name);
    if (!o || !IsValidIndex(o->ind)) return;
    const std::wstring p = prefix;
    SBackRenderObject& e = entries[static_cast<size_t>(o->ind)];
    // The counter drops only while the entry is open. State 3 is set just below, so deleting the
    // same object twice lowers it once. Click and lupa objects are left out of this count, and
    // without a parent there is no name to count under.
    if (p != L"click" && p != L"lupa" && e.pickState == 1 && parent)
        g_logicSave.DecCounterItem(parent->GetName().c_str(), GetName().c_str());
    e.enabled = 0;
    e.interactive = 0;
    // State 3 stands for removed, as opposed to 0 for closed and 1 for open. The state pass at the
    // next start acts on 1 alone, so it does not turn this entry back into a merely closed one.
    e.pickState = 3;
    SaveObjectVisible(o->ind, 0);
    SaveTriangleVisible(o->ind, 0);
    SaveObjectState(o->ind, 3);
    RemoveGlints(o->ind, 0);
    RemoveHighlight(o->ind);
}

void CBaseBack::DeleteComplexObject(const wchar_t* prefix, const wchar_t* name) {
    if (owner) owner->MarkTasksChanged();
    SComplexObjectInfo* o = FindComplexObject(prefix, name);
    if (!o) return;
    const bool push = std::wstring(prefix) == L"push";
    // Walks the pieces in play, not the object's full list, so a piece that was never put into
    // taskPieces keeps its entry and its saved state.
    for (const SComplexPieceInfo& piece : o->taskPieces) {
        if (!IsValidIndex(piece.ind)) continue;
        SBackRenderObject& e = entries[static_cast<size_t>(piece.ind)];
        // The counter falls once for each piece still open, so an object with three open pieces
        // lowers it by three. This has to be tested before pickState becomes 3 below.
        if (parent && e.pickState == 1) g_logicSave.DecCounterItem(parent->GetName().c_str(), GetName().c_str());
        e.enabled = 0;
        e.interactive = 0;
        e.pickState = 3;
        if (push) {
            RemoveHighlight(piece.ind);
            RemoveGlints(piece.ind, 0);
        }
        SaveObjectVisible(piece.ind, 0);
        SaveTriangleVisible(piece.ind, 0);
        SaveObjectState(piece.ind, 3);
    }
    // Cleared after the loop that reads it; from here on CountPushObjects finds no pieces for this
    // object.
    o->taskPieces.clear();
}

void CBaseBack::SetSimpleTaskVisible(const wchar_t* prefix, const wchar_t* name, int visible, const wchar_t* source,
                                     int reload) {
    SSimpleObjectInfo* o = FindSimpleObject(prefix, name);
    if (!o || !IsValidIndex(o->ind)) return;
    SBackRenderObject& e = entries[static_cast<size_t>(o->ind)];
    // Visibility alone changes. interactive and pickState keep their values, so a hidden object
    // still has an open task and can be shown again later.
    e.enabled = visible;
    PlaceEntry(e, reload);
    if (source && *source) {
        if (kvrcore::EqualsNoCase(source, L"camera"))
            SetListAlpha(L"simple", prefix, name);
        else
            AnimateAlpha(o->ind, source);
    }
    SaveObjectVisible(o->ind, visible);
}

void CBaseBack::SetComplexTaskVisible(const wchar_t* prefix, const wchar_t* name, int visible,
                                      const wchar_t* source, int reload) {
    SComplexObjectInfo* o = FindComplexObject(prefix, name);
    if (!o) return;
    // Covers all pieces of the object, including those not in taskPieces, where
    // DeleteComplexObject stops at the ones in play.
    for (const SComplexPieceInfo& piece : o->pieces) {
        if (!IsValidIndex(piece.ind)) continue;
        SBackRenderObject& e = entries[static_cast<size_t>(piece.ind)];
        e.enabled = visible;
        PlaceEntry(e, reload);
        if (source && *source) {
            if (kvrcore::EqualsNoCase(source, L"camera"))
                SetListAlpha(L"complex", prefix, name);
            else
                AnimateAlpha(piece.ind, source);
        }
        SaveObjectVisible(piece.ind, visible);
    }
}

// ---- counts

namespace {

// The story's open piece list of a complex object, or null.
SComplexItemState* OpenPieces(const std::wstring& prefix, const std::wstring& name) {
    // The pointer leads into the story's own record and is used by the counts below for reading.
    SComplexItemState* saved = nullptr;
    if (!g_logicSave.FindPieceList(prefix.c_str(), name.c_str(), saved) || !saved || saved->state != 1)
        return nullptr;
    return saved;
}

} // namespace

int CBaseBack::CountOpenSimple(std::initializer_list<const wchar_t*> prefixes) {
    int count = 0;
    for (auto& node : simpleObjects) {
        if (!IsOneOf(node.first, prefixes)) continue;
        // An object counts when the entry and the story agree: pickState must be 1 and the story's
        // item must be open. Either one alone is not enough, and an object without a valid index
        // is passed over.
        for (const SSimpleObjectInfo& o : node.second)
            if (IsValidIndex(o.ind) && entries[static_cast<size_t>(o.ind)].pickState == 1 &&
                IsOpenInLogic(node.first, o.name))
                ++count;
    }
    return count;
}

int CBaseBack::CountFindObjects(int any) {
    int count = CountOpenSimple({L"find", L"free"});
    auto it = complexObjects.find(L"find");
    if (it == complexObjects.end()) return count;
    for (const SComplexObjectInfo& o : it->second) {
        SComplexItemState* saved = OpenPieces(it->first, o.name);
        if (!saved) continue;
        // Pairs the story's pieces with the scene's by number, so a saved piece the scene does not
        // have adds nothing. The active flag of the saved piece is not consulted here.
        for (const SComplexPiece& s : saved->pieces)
            for (const SComplexPieceInfo& p : o.pieces) {
                if (s.id != p.num) continue;
                // A nonzero any accepts each matched pair. With 0 the piece's triangle must also
                // be visible.
                if (any) {
                    ++count;
                    continue;
                }
                wchar_t number[16];
                // The triangle's name is built from the object's name and the piece number in at
                // least two digits: object "box" with piece 3 is looked up as "TK_box_03".
                std::swprintf(number, 16, L"_%.2d", p.num);
                if (IsTriangleVisible((L"TK_" + o.name + number).c_str())) ++count;
            }
    }
    return count;
}

int CBaseBack::CountHogObjects() {
    int count = CountOpenSimple({L"find", L"free"});
    for (auto& node : complexObjects) {
        if (!IsOneOf(node.first, {L"find", L"hog"})) continue;
        for (const SComplexObjectInfo& o : node.second) {
            SComplexItemState* saved = OpenPieces(node.first, o.name);
            if (!saved) continue;
            // A complex object adds one at most. The first saved piece that the scene also has
            // settles it: one if that piece is active, nothing if not, and later pieces are not
            // looked at.
            for (const SComplexPiece& s : saved->pieces) {
                bool inScene = false;
                for (const SComplexPieceInfo& p : o.pieces) inScene = inScene || p.num == s.id;
                if (!inScene) continue;
                if (s.active) ++count;
                break;
            }
        }
    }
    return count;
}

int CBaseBack::CountPushObjects() {
    int count = CountOpenSimple({L"push", L"spush"});
    auto it = complexObjects.find(L"push");
    if (it == complexObjects.end()) return count;
    for (const SComplexObjectInfo& o : it->second) {
        SComplexItemState* saved = OpenPieces(it->first, o.name);
        if (!saved) continue;
        for (const SComplexPiece& s : saved->pieces)
            for (const SComplexPieceInfo& p : o.taskPieces)
                if (s.id == p.num) ++count;
    }
    return count;
}

int CBaseBack::CountMouseObjects() {
    return CountOpenSimple({L"mouse"});
}

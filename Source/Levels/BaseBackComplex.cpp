// Complex objects: task objects made of pieces, each with its own trigger. A click takes a hidden-object
// piece or uses the held item on a "push" piece; the story opens the pieces and the hint search asks
// whether a click would get through.
#include <algorithm>

#include "Interface/GamePanel.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/Text.h"
#include "Levels/BaseBack.h"
#include "Logic/BaseEpisod.h"
#include "Profiles/PlayerProfile.h"

namespace {

// The open piece of the object with that key, or null.
SComplexPieceInfo* OpenPiece(SComplexObjectInfo* object, int index) {
    // The result points into taskPieces, so it must not be used after a piece has been erased from
    // that list. Callers copy num out of it for that reason.
    if (!object) return nullptr;
    for (SComplexPieceInfo& p : object->taskPieces)
        if (p.ind == index) return &p;
    return nullptr;
}

void LogMissingPiece(const std::wstring& prefix, const std::wstring& name, int index) {
    KVR_LOG_ERROR(L"No find comlex kusok pref = %s name = %s ind_obj = %i", prefix.c_str(), name.c_str(), index);
}

} // namespace

// True if the piece is still open and the save reports it as the only active one. PassPieceVetoes
// relies on this to tell the last piece from the others.
bool CBaseBack::HasComplexObjectKey(const wchar_t* prefix, const wchar_t* name, int index) {
    const SComplexPieceInfo* piece = OpenPiece(FindComplexObject(prefix, name), index);
    return piece && g_logicSave.IsOnlyActivePiece(prefix, name, piece->num);
}

// Needs at least one open piece in state 1. HasComplexObjectA, by contrast, is content if the
// object is in the table, whatever has been taken from it.
bool CBaseBack::HasComplexObject(const wchar_t* prefix, const wchar_t* name) {
    const SComplexObjectInfo* object = FindComplexObject(prefix, name);
    if (!object) return false;
    for (const SComplexPieceInfo& p : object->taskPieces)
        if (IsValidIndex(p.ind) && entries[static_cast<size_t>(p.ind)].pickState == 1) return true;
    return false;
}

// Returns 1 if the piece may go and 0 if something objects. For trigger "t3", prefix "push" and
// name "cup" it asks the list del_t3, the event del_push_cup_kus and, for the last piece only,
// del_push_cup. Phase 0 is the real click and phase 1 the hint search's query.
int CBaseBack::PassPieceVetoes(int index, const std::wstring& trigger, const std::wstring& prefix,
                               const std::wstring& name, bool* lastPiece, int phase, const SActionInfo* probe,
                               int mask) {
    if (lastPiece) *lastPiece = false;
    if (RunActionList((L"del_" + trigger).c_str(), phase, probe, mask) == 0) return 0;
    const std::wstring object = L"del_" + prefix + L"_" + name;
    if (owner && owner->FireEvent((object + L"_kus").c_str(), phase, probe, mask) == 0) return 0;
    if (!HasComplexObjectKey(prefix.c_str(), name.c_str(), index)) return 1;
    if (owner && owner->FireEvent(object.c_str(), phase, probe, mask) == 0) return 0;
    // Set only after the whole object's event has passed, so a veto leaves the caller with false.
    if (lastPiece) *lastPiece = true;
    return 1;
}

// Answers 2 if a veto stops the click and 0 otherwise. The steps of a take are ordered: vetoes,
// then the owner's FindPiece, then the piece leaves the open list and its entry is retired.
int CBaseBack::OnComplexObjectUsed(int index, const wchar_t* prefix, const wchar_t* name) {
    if (!owner || !prefix || !name || !IsValidIndex(index)) return 0;
    const std::wstring p = prefix, n = name;
    const std::wstring trigger = entries[static_cast<size_t>(index)].nameTriangle;
    CGamePanel* panel = GetGamePanel();
    // Taken: out of the open pieces and out of the pick, one object fewer in a region.
    auto retireAndCount = [&] {
        // The object is looked up again by name, because the vetoes and FindPiece run before this
        // and may have changed the table.
        if (SComplexObjectInfo* object = FindComplexObject(p.c_str(), n.c_str()))
            std::erase_if(object->taskPieces, [index](const SComplexPieceInfo& piece) { return piece.ind == index; });
        RetireEntry(index);
    };
    auto count = [&] {
        if (parent) g_logicSave.DecCounterItem(parent->GetName().c_str(), GetName().c_str());
    };

    if (p == L"hog" || p == L"find") {
        // Both prefixes need a panel and an empty hand.
        if (!panel || !panel->GetCursorItemName().empty()) return 0;
        const SComplexPieceInfo* piece = OpenPiece(FindComplexObject(prefix, name), index);
        if (!piece) {
            LogMissingPiece(p, n, index);
            return 0;
        }
        // The number is copied now, since the vetoes may change the list the pointer leads into
        // and retireAndCount erases the piece from it.
        const int num = piece->num;
        if (p == L"find") {
            // Pieces of hidden items are taken through the story, never by a click here.
            owner->ReservedCheck(prefix, name, num);
            return 0;
        }
        if (!PassPieceVetoes(index, trigger, p, n, nullptr, 0, nullptr, -1)) return 2;
        // The index is checked again after the vetoes; if the entry is gone, the owner gets a null
        // object.
        kvrgame::CBaseGeometryObject* object = IsValidIndex(index) ? entries[static_cast<size_t>(index)].object : nullptr;
        owner->FindPiece(p.c_str(), n.c_str(), num, object);
        retireAndCount();
        AddOverlayParticles(static_cast<unsigned>(index), 0, 0);
        count();
        if (effectsManager) PlaySound(L"I_Click", 1.0f, 0.0f, 1);
        return 0;
    }
    if (p != L"push") return 0;

    const std::wstring held = panel ? panel->GetCursorItemName() : std::wstring();
    const SComplexPieceInfo* piece = OpenPiece(FindComplexObject(prefix, name), index);
    if (held.empty()) {
        std::wstring text;
        // The piece's own text from the save goes first. If there is no open piece or no text for
        // it, the general tip of the item is shown.
        if (piece) g_logicSave.GetPieceText(prefix, name, piece->num, text);
        if (!text.empty()) ShowGameText(text.c_str());
        else ShowTipText(name);
        return 0;
    }
    if (held != n) {
        wrongItemFlag = 1;
        return 0;
    }
    wrongItemFlag = 0;
    // The right item on a piece that is no longer open does nothing, though it has already lowered
    // wrongItemFlag.
    if (!piece) return 0;
    const int num = piece->num;
    bool lastPiece = false;
    // This has to come before retireAndCount: the test for the last piece needs the piece to be
    // still in taskPieces.
    if (!PassPieceVetoes(index, trigger, p, n, &lastPiece, 0, nullptr, -1)) return 2;
    // The item is used up by the last piece; before that it stays in hand.
    if (lastPiece)
        if (CGamePanel* p2 = GetGamePanel()) p2->ReleaseCursorItem(2);
    owner->FindPiece(p.c_str(), n.c_str(), num, nullptr);
    retireAndCount();
    // Takes away the sparkle and the selection model that UseObjectRouted gave the piece when it
    // was opened.
    RemoveGlints(index, 0);
    RemoveHighlight(index);
    count();
    return 0;
}

// Answers 1 if nothing stands in the way. Prefixes other than "find" and "push" are passed without
// asking, and so is a piece that is not open.
int CBaseBack::QueryPieceRemoval(int index, const wchar_t* prefix, const wchar_t* name, const SActionInfo* probe,
                                 int mask) {
    if (!prefix || !name) return 1;
    const std::wstring p = prefix;
    if (p != L"find" && p != L"push") return 1;
    const SComplexPieceInfo* piece = OpenPiece(FindComplexObject(prefix, name), index);
    if (!piece) return 1;
    // A nonzero ReservedCheck means that the piece is held back, so the hint search gets 0.
    if (p == L"find") return owner && owner->ReservedCheck(prefix, name, piece->num) ? 0 : 1;
    const std::wstring trigger = IsValidIndex(index) ? entries[static_cast<size_t>(index)].nameTriangle : L"";
    return PassPieceVetoes(index, trigger, p, name, nullptr, 1, probe, mask);
}

// Tells whether an event name belongs to this object, ignoring case. With prefix "push" and name
// "cup" it accepts mm_push, mc_push_cup and del_push_cup_kus, but not mm_push_cup_kus, because the
// "_kus" ending goes with "del_" alone. Null parts are skipped.
bool CBaseBack::IsObjectEvent(const wchar_t* event, const wchar_t* kind, const wchar_t* prefix, const wchar_t* name,
                              const wchar_t* trigger) {
    if (!event) return false;
    const std::wstring_view e = event;
    for (const wchar_t* head : {L"mm_", L"mc_", L"del_"}) {
        const std::wstring h = head;
        if (trigger && kvrcore::EqualsNoCase(e, h + trigger)) return true;
        if (kind && kvrcore::EqualsNoCase(e, h + kind)) return true;
        if (prefix && kvrcore::EqualsNoCase(e, h + prefix)) return true;
        if (prefix && name && kvrcore::EqualsNoCase(e, h + prefix + L"_" + name)) return true;
    }
    return prefix && name && kvrcore::EqualsNoCase(e, std::wstring(L"del_") + prefix + L"_" + name + L"_kus");
}

// ---- opened by the story

void CBaseBack::UseObjectRouted(const wchar_t* prefix, const wchar_t* name, const wchar_t* alphaSpec, int taskFlag) {
    // The value "camera" is a switch and not a fade: it leaves spec empty and leads to
    // SetListAlpha at the end. Another non-empty value is passed to AnimateAlpha for each shown
    // piece.
    const bool camera = alphaSpec && kvrcore::EqualsNoCase(alphaSpec, L"camera");
    const std::wstring spec = alphaSpec && !camera ? alphaSpec : L"";
    if (owner) owner->MarkTasksChanged();
    SComplexObjectInfo* object = FindComplexObject(prefix, name);
    if (!object) return;
    // The pieces shown so far close first.
    for (const SComplexPieceInfo& piece : object->taskPieces) {
        // Only pieces still in state 1 are closed. One that was taken has state 3 and keeps it,
        // along with its saved values.
        if (!IsValidIndex(piece.ind) || entries[static_cast<size_t>(piece.ind)].pickState != 1) continue;
        ClearSavedVisible(piece.ind);
        ClearSavedTriangleVisible(piece.ind);
        ClearSavedState(piece.ind);
        ClearSavedFlag5(piece.ind);
        SBackRenderObject& e = entries[static_cast<size_t>(piece.ind)];
        e.enabled = 0;
        e.interactive = 0;
        e.alwaysPick = 0;
        e.pickState = 0;
    }
    // The open list is rebuilt from the save, in the order of its records. With pieces 1, 2 and 3
    // in the table and records 1 and 3 in the save, taskPieces ends up with 1 and 3. Without a
    // saved list it stays empty.
    object->taskPieces.clear();

    SComplexItemState* saved = nullptr;
    if (g_logicSave.FindPieceList(prefix, name, saved) && saved) {
        for (const SComplexPiece& record : saved->pieces)
            for (const SComplexPieceInfo& piece : object->pieces)
                if (piece.num == record.id) object->taskPieces.push_back(piece);
        const std::wstring p = prefix;
        const bool shown = p == L"find" || p == L"hog";
        // For other prefixes the list is still filled, but the entries are left untouched.
        if (shown || p == L"push") {
            for (const SComplexPieceInfo& piece : object->taskPieces) {
                if (!IsValidIndex(piece.ind)) continue;
                SBackRenderObject& e = entries[static_cast<size_t>(piece.ind)];
                // A "push" piece is not drawn: its trigger works and its selection model lights.
                e.enabled = shown ? 1 : 0;
                e.interactive = 1;
                e.pickState = 1;
                e.alwaysPick = taskFlag;
                PlaceEntry(e, 1);
                SaveObjectVisible(piece.ind, shown ? 1 : 0);
                // The trigger is saved as visible for "push" pieces too, since it is what the
                // player clicks.
                SaveTriangleVisible(piece.ind, 1);
                SaveObjectState(piece.ind, 1);
                // Saved only when set; the closing loop above has cleared the old value, so a zero
                // needs no record.
                if (taskFlag) SaveObjectFlag5(piece.ind, 1);
                if (shown) {
                    if (!spec.empty()) AnimateAlpha(piece.ind, spec.c_str());
                } else {
                    // Both use the piece's entry as their key, which lets OnComplexObjectUsed
                    // remove them by index. A piece whose ind_sel is -1 gets the sparkle without a
                    // highlight.
                    AddHighlight(piece.ind, piece.ind_sel);
                    HighlightFound(piece.ind, 1);
                }
            }
        }
    }
    if (camera) SetListAlpha(L"complex", prefix, name);
}

// Appends an active record for each piece in the table, open or not. The list is not emptied
// first, so one that already holds pieces would end up with duplicates. An unknown name leaves it
// unchanged.
void CBaseBack::FindComplexList(const wchar_t* prefix, SComplexItemState& list) {
    const SComplexObjectInfo* object = FindComplexObject(prefix, list.name.c_str());
    if (!object) return;
    for (const SComplexPieceInfo& piece : object->pieces) {
        SComplexPiece record;
        record.id = piece.num;
        record.active = 1;
        list.pieces.push_back(record);
    }
}

// Hover and click on a picked entry: the "mm_" and "mc_" lists from the most specific name to the most
// general, then the standard outcome of a simple object's prefix, which the owner episode may veto; the
// searches of the object tables by entry index; the hint search's queries; the panel's cursor mode.
#include "Interface/GamePanel.h"
#include "KVRGame/TriangleObject3D.h"
#include "Levels/BaseBack.h"
#include "Logic/BaseEpisod.h"
#include "Logic/Logic.h"
#include "Profiles/PlayerProfile.h"

namespace {

// A null pointer must not reach the std::wstring constructor, so it becomes an empty string here.
std::wstring Str(const wchar_t* text) {
    return text ? std::wstring(text) : std::wstring();
}

// The item held at the game panel's cursor; empty without a panel or an item.
std::wstring HeldItem() {
    CGamePanel* panel = GetGamePanel();
    return panel ? panel->GetCursorItemName() : std::wstring();
}

// A game panel that holds no item.
bool PanelHandsFree() {
    // Not the same as HeldItem().empty(): without a panel this answers false, so the branches of
    // OnSimpleObjectUsed that take an object do nothing when there is no panel.
    CGamePanel* panel = GetGamePanel();
    return panel && panel->GetCursorItemName().empty();
}

} // namespace

// ---- object tables by key

bool CBaseBack::FindSimpleObjectByKey(int index, const std::wstring*& prefix, SSimpleObjectInfo*& object) {
    // Walks every prefix group until an entry index matches. On success both out parameters point
    // into the table itself, so use them before anything that may change it; on a miss they keep
    // the values the caller gave them.
    for (auto& node : simpleObjects)
        for (SSimpleObjectInfo& o : node.second)
            if (o.ind == index) {
                prefix = &node.first;
                object = &o;
                return true;
            }
    return false;
}

// Searches taskPieces, the open pieces, and not the full list in pieces. A piece that has been
// taken is erased from taskPieces, so its index is no longer found here.
bool CBaseBack::FindComplexObjectByKey(int index, const std::wstring*& prefix, SComplexObjectInfo*& object,
                                       SComplexPieceInfo*& piece) {
    for (auto& node : complexObjects)
        for (SComplexObjectInfo& o : node.second)
            for (SComplexPieceInfo& p : o.taskPieces)
                if (p.ind == index) {
                    prefix = &node.first;
                    object = &o;
                    piece = &p;
                    return true;
                }
    return false;
}

bool CBaseBack::HasSimpleObjectKeyA(int index) {
    const std::wstring* prefix = nullptr;
    SSimpleObjectInfo* object = nullptr;
    return FindSimpleObjectByKey(index, prefix, object);
}

bool CBaseBack::HasComplexObjectKeyA(int index) {
    const std::wstring* prefix = nullptr;
    SComplexObjectInfo* object = nullptr;
    SComplexPieceInfo* piece = nullptr;
    return FindComplexObjectByKey(index, prefix, object, piece);
}

bool CBaseBack::HasSimpleObjectA(const wchar_t* prefix, const wchar_t* name) {
    return FindSimpleObject(prefix, name) != nullptr;
}

bool CBaseBack::HasComplexObjectA(const wchar_t* prefix, const wchar_t* name) {
    return FindComplexObject(prefix, name) != nullptr;
}

// ---- hover and click

int CBaseBack::OnObjectHover(int index, const wchar_t* kind, const wchar_t* prefix, const wchar_t* name) {
    // A list that returns 0 ends the walk and the method answers 2; otherwise it answers 0. For
    // trigger "t1", kind "simple", prefix "find" and name "key" the order is mm_t1, mm_find_key,
    // mm_find, mm_simple.
    if (!IsValidIndex(index)) return 0;
    // Copied rather than referenced, because the lists run below may change the entries.
    const std::wstring trigger = entries[static_cast<size_t>(index)].nameTriangle;
    if (RunActionList((L"mm_" + trigger).c_str(), 0, nullptr, -1) == 0) return 2;
    if (!kind) return 0;
    if (prefix && name) {
        const std::wstring p = prefix;
        if (RunActionList((L"mm_" + p + L"_" + name).c_str(), 0, nullptr, -1) == 0) return 2;
        if (RunActionList((L"mm_" + p).c_str(), 0, nullptr, -1) == 0) return 2;
    }
    if (RunActionList((L"mm_" + Str(kind)).c_str(), 0, nullptr, -1) == 0) return 2;
    return 0;
}

// Runs the "mc_" lists in the hover's order and, if none of them returns 0, hands a named object
// to the outcome of its kind. The answer 2 means that a list, a veto or a changed entry ended the
// click early.
int CBaseBack::OnObjectClick(int index, const wchar_t* kind, const wchar_t* prefix, const wchar_t* name) {
    if (!owner || !IsValidIndex(index)) return 0;
    const std::wstring trigger = entries[static_cast<size_t>(index)].nameTriangle;
    // This sound comes before the lists, so it plays even if one of them then stops the click.
    // HeldItem is also empty when there is no panel.
    if (entries[static_cast<size_t>(index)].pickState == 1 && effectsManager && prefix &&
        std::wstring(prefix) == L"lupa" && HeldItem().empty())
        PlaySound(L"I_Info", 1.0f, 0.0f, 1);
    if (RunActionList((L"mc_" + trigger).c_str(), 0, nullptr, -1) == 0) return 2;
    // The list may have taken or closed the entry.
    if (!IsValidIndex(index) || entries[static_cast<size_t>(index)].pickState != 1) return 2;
    if (!kind) return 0;
    // Copies: the lists may change the tables the arguments point into.
    const std::wstring p = Str(prefix), n = Str(name), k = kind;
    const bool named = prefix && name;
    if (named) {
        if (RunActionList((L"mc_" + p + L"_" + n).c_str(), 0, nullptr, -1) == 0) return 2;
        if (RunActionList((L"mc_" + p).c_str(), 0, nullptr, -1) == 0) return 2;
    }
    if (RunActionList((L"mc_" + k).c_str(), 0, nullptr, -1) == 0) return 2;
    if (!named) return 0;
    if (k == L"simple") return OnSimpleObjectUsed(index, p.c_str(), n.c_str());
    if (k == L"complex") return OnComplexObjectUsed(index, p.c_str(), n.c_str());
    return 0;
}

// State 3 is what takes the entry out of the pick: OnObjectClick and QueryObjectClick go on only
// with state 1. With shown at 0 the object disappears, with 1 it stays drawn but no longer
// interactive.
void CBaseBack::CloseAsFound(int index, int shown) {
    if (IsValidIndex(index)) {
        SBackRenderObject& e = entries[static_cast<size_t>(index)];
        e.enabled = shown;
        e.interactive = 0;
        e.pickState = 3;
    }
    SaveObjectState(index, 3);
}

// The saved values are cleared before CloseAsFound saves state 3. In the opposite order the
// clearing would come after the new state had been written.
void CBaseBack::RetireEntry(int index) {
    ClearSavedVisible(index);
    ClearSavedTriangleVisible(index);
    ClearSavedState(index);
    CloseAsFound(index, 0);
}

// Each prefix has its own conditions and its own clean-up, but the veto event comes before any
// completion, so a vetoed click (answer 2) leaves the task, the save and the entry as the event
// left them.
int CBaseBack::OnSimpleObjectUsed(int index, const wchar_t* prefix, const wchar_t* name) {
    if (!owner || !prefix || !name || !IsValidIndex(index)) return 0;
    // The copies keep the names usable after events that may change the tables the arguments come
    // from.
    const std::wstring p = prefix, n = name;
    CGamePanel* panel = GetGamePanel();
    // The event runs with phase 0 here, while the hint search sends the same "del_" names with
    // phase 1. A result of 0 means veto.
    auto veto = [&](const std::wstring& event) { return owner->FireEvent(event.c_str(), 0, nullptr, -1) == 0; };
    auto mark = [&] { owner->CompleteSimpleTask(p.c_str(), n.c_str()); };
    auto count = [&] {
        if (parent) g_logicSave.DecCounterItem(parent->GetName().c_str(), GetName().c_str());
    };
    auto clickSound = [&] {
        if (effectsManager) PlaySound(L"I_Click", 1.0f, 0.0f, 1);
    };
    // For prefix "find" and name "key" this is "del_find_key".
    const std::wstring del = L"del_" + p + L"_" + n;

    if (p == L"find") {
        if (!PanelHandsFree()) return 0;
        if (veto(del)) return 2;
        mark();
        owner->SetInventoryCount(n.c_str());
        // Only an inventory item has a found window; a collected one (the coins) just fills its list row.
        if (CLogic* logic = GetLogic(); !logic || logic->pushItems.count(n)) QueuePredmetMenu(n.c_str());
        RetireEntry(index);
        RemoveGlints(index, 0);
        count();
        clickSound();
        return 0;
    }
    // The object goes to the cursor, but its task stays open: nothing is marked, counted or saved
    // here. The "spush" branch below completes the "sfind" task of the same name once the item is
    // used.
    if (p == L"sfind") {
        if (!PanelHandsFree()) return 0;
        if (veto(del)) return 2;
        // The event may have changed the entries, so the index is checked again before the
        // reference is taken.
        if (!IsValidIndex(index)) return 0;
        SBackRenderObject& e = entries[static_cast<size_t>(index)];
        e.enabled = 0;
        e.interactive = 0;
        clickSound();
        // An entry without a drawn object lends its trigger's geometry instead; the result may
        // still be null.
        kvrgame::CBaseGeometryObject* model = e.object;
        if (!model) model = e.triangle;
        if (CGamePanel* p2 = GetGamePanel()) p2->TakeItemToCursor(n.c_str(), model);
        return 0;
    }
    if (p == L"free" || p == L"mouse" || p == L"hog" || p == L"click" || p == L"morph" || p == L"lupa") {
        // A "hog" object needs a panel but may be clicked with an item in hand; the other five
        // need an empty hand.
        if (p == L"hog" ? !panel : !PanelHandsFree()) return 0;
        if (veto(del)) return 2;
        mark();
        // The clean-up differs by prefix: "free" counts and clicks but leaves the glints, "mouse"
        // and "hog" remove the glints and count without a sound, and "click", "morph" and "lupa"
        // just retire the entry.
        if (p == L"free") {
            count();
            RetireEntry(index);
            clickSound();
        } else if (p == L"mouse" || p == L"hog") {
            RetireEntry(index);
            RemoveGlints(index, 0);
            count();
        } else {
            RetireEntry(index);
        }
        return 0;
    }
    if (p != L"push" && p != L"spush") return 0;

    // Item use: the held item must be the object's own.
    const std::wstring held = HeldItem();
    // An empty hand is not a mistake: the player gets the object's tip and wrongItemFlag keeps its
    // value.
    if (held.empty()) {
        ShowTipText(n.c_str());
        return 0;
    }
    // A wrong item raises the flag and leaves the object as it was; the next use of a right item
    // lowers it again.
    if (held != n) {
        wrongItemFlag = 1;
        return 0;
    }
    wrongItemFlag = 0;
    if (veto(del)) return 2;
    // Both vetoes must pass before either task is completed. For name "key" the events are
    // del_spush_key and then del_sfind_key, so a refusal of the second leaves both tasks open.
    if (p == L"spush") {
        if (veto(L"del_sfind_" + n)) return 2;
        owner->CompleteSimpleTask(L"sfind", n.c_str());
    }
    mark();
    if (CGamePanel* p2 = GetGamePanel()) p2->ReleaseCursorItem(2);
    // Stays shown, but it cannot be clicked again.
    SaveObjectVisible(index, 1);
    // The object is saved as visible and its trigger as not visible. RetireEntry would not do
    // here, since it clears these values and hides the entry.
    SaveTriangleVisible(index, 0);
    CloseAsFound(index, 1);
    RemoveHighlight(index);
    RemoveGlints(index, 0);
    count();
    return 0;
}

// ---- queries of the hint search

int CBaseBack::QueryObjectClick(int index, const wchar_t* kind, const wchar_t* prefix, const wchar_t* name,
                                const SActionInfo* probe, int mask) {
    // A dry run of OnObjectClick: the same lists in the same order, with phase 1 and the caller's
    // probe and mask. The answers are reversed in sense, 1 for a click that gets through and 0 for
    // one that is stopped.
    if (!owner || !IsValidIndex(index)) return 0;
    const SBackRenderObject& e = entries[static_cast<size_t>(index)];
    if (RunActionList((L"mc_" + e.nameTriangle).c_str(), 1, probe, mask) == 0) return 0;
    // Unlike the real click, the query also asks for the interactive flag, so an entry that is
    // open but cannot be clicked answers 0.
    if (e.pickState != 1 || !e.interactive) return 0;
    if (!kind) return 1;
    const bool named = prefix && name;
    if (named) {
        const std::wstring p = prefix;
        if (RunActionList((L"mc_" + p + L"_" + name).c_str(), 1, probe, mask) == 0) return 0;
        if (RunActionList((L"mc_" + p).c_str(), 1, probe, mask) == 0) return 0;
    }
    if (RunActionList((L"mc_" + Str(kind)).c_str(), 1, probe, mask) == 0) return 0;
    if (!named) return 1;
    const std::wstring k = kind;
    if (k == L"simple") return QueryObjectRemoval(index, prefix, name, probe, mask);
    if (k == L"complex") return QueryPieceRemoval(index, prefix, name, probe, mask);
    return 1;
}

// Asks the owner's "del_" event for the six listed prefixes. Other prefixes, a null name and a
// missing owner answer 1, which counts as no objection.
int CBaseBack::QueryObjectRemoval(int, const wchar_t* prefix, const wchar_t* name, const SActionInfo* probe,
                                  int mask) {
    if (!prefix || !name) return 1;
    const std::wstring p = prefix;
    if (p != L"find" && p != L"free" && p != L"mouse" && p != L"click" && p != L"morph" && p != L"lupa") return 1;
    if (owner && owner->FireEvent((L"del_" + p + L"_" + name).c_str(), 1, probe, mask) == 0) return 0;
    return 1;
}

// ---- the panel's cursor

void CBaseBack::SetPanelModeForPrefix(const wchar_t* prefix, int) {
    CGamePanel* panel = GetGamePanel();
    if (!panel || !prefix) return;
    const std::wstring p = prefix;
    // Mode 0 stands for a prefix without a cursor of its own, such as "click" or "lupa"; the
    // panel's mode is then left alone.
    int mode = 0;
    if (p == L"push" || p == L"spush") mode = 1;
    else if (p == L"hog") mode = 4;
    else if (p == L"find" || p == L"sfind" || p == L"free" || p == L"morph") mode = 2;
    else if (p == L"mouse") mode = 3;
    if (mode == 0) return;
    // Modes 2 and 3 are not set while an item is held. Modes 1 and 4 are, so hovering a "push"
    // object with an item in hand still changes the cursor.
    if ((mode == 2 || mode == 3) && !panel->GetCursorItemName().empty()) return;
    panel->SetCursorMode(mode, nullptr, nullptr);
}

void CBaseBack::SetPanelModePush(const wchar_t* prefix) {
    CGamePanel* panel = GetGamePanel();
    if (panel && prefix && std::wstring(prefix) == L"push") panel->SetCursorMode(1, nullptr, nullptr);
}

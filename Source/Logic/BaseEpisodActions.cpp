// The episode's action interpreter, the operations on named backs, the task and item operations and the
// game panel's lines of complex hidden-object items.
#include <algorithm>
#include <string>

#include "Game.h"
#include "Interface/GamePanel.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/Text.h"
#include "Levels/BaseLevel.h"
#include "Logic/BaseEpisod.h"
#include "Logic/Logic.h"
#include "Profiles/PlayerProfile.h"

namespace {

// The position of a name is the number that RunAction compares with a.verb, so kOpen is 1 and kRun
// is 4. Inserting or moving an entry changes the meaning of the numbers after it.
enum EVerb {
    kVisible = 0,
    kOpen,
    kAdd,
    kDelete,
    kRun,
    kCursor,
    kUpdate,
    kVisibleMask,
    kStop,
    kClose,
    kRender2D,
    kTopRender,
    kSetTextTips,
    kOpenAlwaysPick
};
// These numbers are matched with a.kind. They agree with the condition kinds in
// BaseEpisodEvents.cpp for the first four entries and then part: kPredmet is 9 here and 5 there,
// so an action kind cannot be passed where a condition kind is expected. A kind that RunAction
// does not handle for a given verb has no effect.
enum EType {
    kObjTri = 0,
    kObj,
    kSimple,
    kComplex,
    kMiniGame,
    kDialog,
    kBeginAction,
    kEnd,
    kRunType,
    kPredmet,
    kPause,
    kCameraMove,
    kLevel,
    kAction,
    kActionE,
    kRegion,
    kBeg,
    kPath,
    kParticle,
    kMoveTexture,
    kAnimModelLoop,
    kRolik,
    kAnimation,
    kSetType,
    kSetPredmet,
    kTopText,
    kAmbientSound,
    kSound,
    kMusik,
    kVideoObj,
    kMaxAnim,
    kGamePanel,
    kParticleEffect,
    kAnimationList,
    kPage,
    kMapLevel,
    kRandomMusic,
    kMorf,
    kPiece
};

// Turns a null region into an empty string, so the scene methods called through it always get a
// real string for the region.
const wchar_t* In(const wchar_t* region) {
    return region ? region : L"";
}

// Pads one-digit values to match the keys and triangle names built below: 7 gives "07", 12 gives
// "12". Negative values and values of three digits pass through unpadded.
std::wstring TwoDigits(int value) {
    return (value >= 0 && value < 10 ? L"0" : L"") + std::to_wstring(value);
}

// Reads par_i1 as a percentage: 50 gives 0.5 and 150 gives 1.5, as there is no upper limit. Zero
// and negative values mean full volume, so an action cannot ask for silence this way.
float Volume(const SActionInfo& a) {
    return a.par_i1 > 0 ? static_cast<float>(a.par_i1) / 100.0f : 1.0f;
}

} // namespace

// Runs one action according to the phase: 0 is a normal run that respects the delay, 1 is a
// question that must change nothing, and 2 is the immediate run used by FlushDeferredActions. The
// result is 1 in every case, also when the verb and kind do not fit together or a name is not
// found.
int CBaseEpisod::RunAction(const SActionInfo& a, int phase) {
    if (phase == 1) return 1;
    // Only phase 0 queues. UpdateDeferredActions calls back with phase 0 once the time has dropped
    // to zero or below, so the action is not queued a second time. Phase 2 passes this test even
    // with time left, which is what lets a flush run it at once.
    if (phase == 0 && a.time > 0.0f) {
        deferredActions.push_back(a);
        return 1;
    }
    // Phase 2 leaves out what starts sounds and what stops ambient sounds and music.
    const bool sounds = phase != 2;
    const wchar_t* p1 = a.par1.c_str();
    const wchar_t* p2 = a.par2.c_str();
    const wchar_t* p3 = a.par3.c_str();
    const wchar_t* p4 = a.par4.c_str();
    CGamePanel* panel = GetGamePanel();

    switch (a.verb) {
    case kVisible:
        switch (a.kind) {
        case kObjTri:
            // The parameter layout differs between kinds. Triangles keep the scene in par2 and the
            // region in par3, while the object case below needs par2 for the alpha text and moves
            // scene and region to par3 and par4.
            SetBackTriangleVisible(p2, p3, p1, a.par_i1);
            break;
        case kObj:
            SetBackObjectVisible(p3, p4, p1, a.par_i1, p2, a.par_i2);
            break;
        case kSimple:
            SetSimpleTaskVisible(p1, p2, a.par_i1, p3, a.par_i2);
            break;
        case kComplex:
            SetComplexTaskVisible(p1, p2, a.par_i1, p3, a.par_i2);
            break;
        case kDialog:
            // A dialog needs a scene in play to hold its queue; at any other time the request is
            // dropped, not kept for later.
            if (IsPlaying() && currentBack) currentBack->QueueDialogRouted(p1, a.par_i1);
            break;
        default:
            break;
        }
        break;
    case kVisibleMask:
        // The number range is in par_i3 and par_i4 for objects, because par_i2 carries the reload
        // flag. Triangles have no such flag, so their range is in par_i2 and par_i3.
        if (a.kind == kObj)
            SetBackObjectsVisibleByMask(p3, p4, p1, a.par_i1, p2, a.par_i2, a.par_i3, a.par_i4);
        else if (a.kind == kObjTri)
            SetBackTrianglesVisibleByMask(p2, p3, p1, a.par_i1, a.par_i2, a.par_i3);
        break;
    case kUpdate:
        if (a.kind == kObj) SetBackObjectUpdate(p2, p3, p1, a.par_i1);
        break;
    case kRender2D:
        if (a.kind == kObj) SetBackObjectRender2D(p2, p3, p1, a.par_i1);
        break;
    case kTopRender:
        if (a.kind == kObj) SetBackObjectTopRender(p2, p3, p1, a.par_i1);
        break;
    case kSetTextTips:
        if (a.kind == kSimple)
            SetSimpleTaskText(p1, p2, a.key_tips.c_str());
        else if (a.kind == kComplex)
            SetComplexTaskText(p1, p2, a.key_tips.c_str());
        else if (a.kind == kPiece)
            SetPieceText(p1, p2, a.par_i1, a.key_tips.c_str());
        break;
    case kOpen:
    case kOpenAlwaysPick: {
        // Both verbs share the task code and differ in this flag alone. A scene can be opened with
        // kOpen only; the other verb ignores kLevel.
        const int alwaysPick = a.verb == kOpenAlwaysPick ? 1 : 0;
        if (a.kind == kLevel && a.verb == kOpen)
            OpenLevel(a);
        else if (a.kind == kSimple)
            AddSimpleTask(a.par1, a.par2, a.key_tips, a.par3, alwaysPick);
        else if (a.kind == kComplex)
            AddComplexObject(a.par1, a.par2, a.key_tips, a.par3, alwaysPick);
        break;
    }
    case kAdd:
        if (a.kind == kPredmet)
            AddPredmet(p1, p2);
        else if (a.kind == kRandomMusic)
            AddMusic(p1);
        break;
    case kDelete:
        if (a.kind == kPredmet) {
            if (panel) panel->RemoveItem(p1);
        } else if (a.kind == kSimple) {
            DeleteSimpleTask(p1, p2);
        } else if (a.kind == kComplex) {
            DeleteComplexTask(p1, p2);
        }
        break;
    case kCursor:
        if (!panel) break;
        // For an item the only accepted word is "Clear", in any letter case; other names do
        // nothing here. Taking an item to the cursor goes through kSetPredmet, where an empty name
        // releases the held one instead.
        if (a.kind == kPredmet && kvrcore::EqualsNoCase(a.par1, L"Clear"))
            panel->ReleaseCursorItem(a.par_i1);
        else if (a.kind == kSetType)
            panel->SetCursorByAction(p1, nullptr, nullptr);
        else if (a.kind == kSetPredmet && a.par1.empty())
            panel->ReleaseCursorItem(0);
        else if (a.kind == kSetPredmet)
            panel->TakeItemToCursor(p1, nullptr);
        break;
    case kRun:
        switch (a.kind) {
        case kMiniGame:
            if (!StartMiniGame(p1)) KVR_LOG_ERROR(L"Find mini game %s", p1);
            break;
        case kEnd:
            // An empty name or "Episode" lowers the count of open tasks in the save. Any other
            // name is taken as a scene whose ending is marked, with par2 as the region.
            if (a.par1.empty() || kvrcore::EqualsNoCase(a.par1, L"Episode"))
                --g_logicSave.openTaskCount;
            else
                MarkBackEnded(p1, p2);
            break;
        case kBeg:
            if (!a.par1.empty()) MarkBackBegun(p1, p2);
            break;
        case kAction:
            // The phase is handed on, so a list started from a flushed action also runs in phase
            // 2.
            RunBackAction(p2, p3, p1, phase, nullptr, -1);
            break;
        case kActionE:
            RunBackActionE(p2, p3, p1, phase, nullptr, -1);
            break;
        case kRolik:
            PlayRolik(p1, 0);
            break;
        case kAmbientSound:
            if (sounds) PlayAmbient(p1, Volume(a), a.par_f1, a.par_i2, a.par_f2, a.par_f3);
            break;
        case kSound:
            // The flag is narrowed to 0 or 1: any par_i2 other than exactly 1 counts as 0.
            if (sounds) PlaySound(p1, Volume(a), a.par_f1, a.par_i2 == 1 ? 1 : 0);
            break;
        case kMusik:
            if (sounds) PlayManagedMusic(p1, Volume(a), a.par_f1, a.par_i2, a.par_f2, a.par_f3);
            break;
        case kRandomMusic:
            // An empty name asks for a random track.
            if (sounds) PlayMusic(a.par1.empty() ? nullptr : p1, 1);
            break;
        default:
            break;
        }
        break;
    case kStop:
        switch (a.kind) {
        case kAmbientSound:
            if (sounds) StopAmbient(p1, a.par_f1);
            break;
        case kMusik:
            if (sounds) StopManagedMusic(p1, a.par_f1);
            break;
        case kRandomMusic:
            StopMusic(a.par_f1);
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return 1;
}

// Records the wish to change scene; it does not switch by itself. The target goes into nextBack
// and the step to take into requestedState, and the save gets the target's name and its
// hidden-object flag.
void CBaseEpisod::OpenLevel(const SActionInfo& a) {
    nextBack = FindBack(a.par1.c_str());
    // Cleared before the lookup, so a failed opening does not leave the flag of an earlier scene
    // set.
    hiddenObjectFlag = 0;
    if (!nextBack) {
        // The episode ends; the logic then drops every scene's saved state, so say why.
        KVR_LOG_ERROR(
            L"Open Level: the scene %s is not one of the scenes of the episode %s; the episode ends.",
            a.par1.c_str(), g_profile.episodeName.c_str());
        requestedState = STATE_IDLE;
        return;
    }
    returnState = STATE_ENTER;
    // With a scene on display it has to be left first, and returnState above names entering as the
    // step that follows. Without one, entering is requested directly.
    requestedState = currentBack ? STATE_LEAVE : STATE_ENTER;
    g_logicSave.returnBackName = nextBack->GetName();
    // This comparison is case-sensitive, unlike most name tests here: "hog" sets the flag, "HOG"
    // does not.
    hiddenObjectFlag = a.par2 == L"hog" ? 1 : 0;
    g_logicSave.hiddenObjectFlag = hiddenObjectFlag;
    // An item held on the cursor is let go when the scene changes. The failure path above returns
    // before this point and leaves the cursor alone.
    if (CGamePanel* panel = GetGamePanel()) panel->ReleaseCursorItem(0);
}

// ---- objects of a named back

void CBaseEpisod::SetBackObjectUpdate(const wchar_t* back, const wchar_t* region, const wchar_t* name,
                                      int value) {
    // A scene name that FindBack does not know makes the call do nothing, without a log entry. The
    // other setters for a named scene below behave the same way.
    if (CBaseLevel* found = FindBack(back)) found->SetObjectUpdateIn(In(region), name, value);
}

void CBaseEpisod::SetBackObjectRender2D(const wchar_t* back, const wchar_t* region, const wchar_t* name,
                                        int value) {
    if (CBaseLevel* found = FindBack(back)) found->SetObjectRender2DIn(In(region), name, value);
}

void CBaseEpisod::SetBackObjectTopRender(const wchar_t* back, const wchar_t* region, const wchar_t* name,
                                         int value) {
    if (CBaseLevel* found = FindBack(back)) found->SetObjectTopRenderIn(In(region), name, value);
}

// The alpha text and the reload flag are handed to the scene unread; only the region is adjusted,
// from null to empty.
void CBaseEpisod::SetBackObjectVisible(const wchar_t* back, const wchar_t* region, const wchar_t* name,
                                       int value, const wchar_t* alphaSpec, int reload) {
    if (CBaseLevel* found = FindBack(back))
        found->SetObjectVisibleIn(In(region), name, value, alphaSpec, reload);
}

void CBaseEpisod::SetBackTriangleVisible(const wchar_t* back, const wchar_t* region, const wchar_t* name,
                                         int value) {
    if (CBaseLevel* found = FindBack(back)) found->SetTriangleVisibleIn(In(region), name, value);
}

// The prefix and the bounds are passed on as they are. Nothing here checks that first is not above
// last.
void CBaseEpisod::SetBackObjectsVisibleByMask(const wchar_t* back, const wchar_t* region,
                                              const wchar_t* prefix, int value, const wchar_t* alphaSpec,
                                              int reload, int first, int last) {
    if (CBaseLevel* found = FindBack(back))
        found->SetObjectsVisibleByMaskIn(In(region), prefix, value, alphaSpec, reload, first, last);
}

void CBaseEpisod::SetBackTrianglesVisibleByMask(const wchar_t* back, const wchar_t* region,
                                                const wchar_t* prefix, int value, int first, int last) {
    if (CBaseLevel* found = FindBack(back))
        found->SetTrianglesVisibleByMaskIn(In(region), prefix, value, first, last);
}

void CBaseEpisod::MarkBackBegun(const wchar_t* back, const wchar_t* region) {
    if (CBaseLevel* found = FindBack(back)) found->MarkBackBegun(In(region));
}

void CBaseEpisod::MarkBackEnded(const wchar_t* back, const wchar_t* region) {
    if (CBaseLevel* found = FindBack(back)) found->MarkBackEnded(In(region));
}

// ---- tasks

const wchar_t* CBaseEpisod::RegionFor(CBaseLevel* back, const wchar_t* region) {
    // While playing, "camera" can only mean the scene on display, so that scene gets the word and
    // the others get an empty region. When not playing, "camera" goes unchanged to every scene.
    // Other regions pass as given, with null turned into empty.
    if (region && kvrcore::EqualsNoCase(region, L"camera") && IsPlaying())
        return back == currentBack ? L"camera" : L"";
    return region ? region : L"";
}

void CBaseEpisod::SetSimpleTaskVisible(const wchar_t* list, const wchar_t* item, int value,
                                       const wchar_t* region, int flag) {
    // The loop runs over a copy, because a change to backs made during a call would invalidate the
    // iterators of a loop over the member itself.
    const std::vector<CBaseLevel*> targets = backs;
    for (CBaseLevel* back : targets)
        if (back) back->SetSimpleTaskVisible(list, item, value, RegionFor(back, region), flag);
}

void CBaseEpisod::SetComplexTaskVisible(const wchar_t* list, const wchar_t* item, int value,
                                        const wchar_t* region, int flag) {
    const std::vector<CBaseLevel*> targets = backs;
    for (CBaseLevel* back : targets)
        if (back) back->SetComplexTaskVisible(list, item, value, RegionFor(back, region), flag);
}

// Changes the saved entry only; unlike the visibility setters, it does not tell the scenes.
void CBaseEpisod::SetSimpleTaskText(const wchar_t* list, const wchar_t* item, const wchar_t* text) {
    g_logicSave.SetListItemText(list, item, text);
}

void CBaseEpisod::SetComplexTaskText(const wchar_t* list, const wchar_t* item, const wchar_t* text) {
    g_logicSave.SetPieceListText(list, item, text);
}

void CBaseEpisod::SetPieceText(const wchar_t* list, const wchar_t* item, int piece, const wchar_t* text) {
    g_logicSave.SetPieceText(list, item, piece, text);
}

// Opens a task afresh: the old entry is dropped, a new one with state 1 is stored, and then the
// scenes are told. The save comes first, so a scene that reads the task while opening it finds the
// new state.
void CBaseEpisod::AddSimpleTask(const std::wstring& list, const std::wstring& item, const std::wstring& text,
                                const std::wstring& region, int alwaysPick) {
    g_logicSave.RemoveListItem(list.c_str(), item.c_str());
    SNamedPair pair;
    pair.name = item;
    // State 1 is what IsSimpleTaskOpen tests for; state 3 is the finished state set by
    // DeleteSimpleTask and CompleteSimpleTask.
    pair.state = 1;
    pair.text = text;
    g_logicSave.SetList(list.c_str(), pair);
    const std::vector<CBaseLevel*> targets = backs;
    for (CBaseLevel* back : targets)
        if (back)
            back->OpenSimpleObject(list.c_str(), item.c_str(), RegionFor(back, region.c_str()), alwaysPick);
}

// Opens a task made of pieces. The new entry is built completely before the save is touched, and
// where its pieces come from depends on the list: "find" takes them from the logic's table, "push"
// and "hog" from the scenes.
void CBaseEpisod::AddComplexObject(const std::wstring& list, const std::wstring& item,
                                   const std::wstring& text, const std::wstring& region, int alwaysPick) {
    CLogic* logic = GetLogic();
    if (!logic) return;
    SComplexItemState entry;
    entry.name = item;
    entry.state = 1;
    entry.mark = 1;
    entry.text = text;
    bool store = true;
    if (list == L"find") {
        auto found = logic->findItems.find(item);
        if (found == logic->findItems.end()) {
            // Checked before the old entry goes, so that a failure keeps the task and its progress.
            KVR_LOG_ERROR(L"No find complex predmet %s", item.c_str());
            return;
        }
        // A positive Count wins over the number of listed pieces. Count 5 with 3 pieces listed
        // gives ids 1 to 5; Count 0 with the same 3 gives ids 1 to 3.
        const int count =
            found->second.Count > 0 ? found->second.Count : static_cast<int>(found->second.pieces.size());
        for (int id = 1; id <= count; ++id) {
            SComplexPiece piece;
            piece.id = id;
            piece.active = 1;
            entry.pieces.push_back(piece);
        }
    } else if (list == L"push" || list == L"hog") {
        // Each scene is offered the same entry, so pieces spread over several scenes can end up in
        // one task.
        for (CBaseLevel* back : backs)
            if (back) back->FindComplexList(list.c_str(), entry);
        // No scene supplied a piece. Returning here keeps whatever entry the save already holds.
        if (entry.pieces.empty()) {
            KVR_LOG_ERROR(L"AddComplexObject. No find kuski sadanie %s %s", list.c_str(), item.c_str());
            return;
        }
    } else {
        // Other list names have no known source of pieces, so nothing is stored for them. An old
        // entry is still removed below, and the scenes are still told.
        store = false;
    }
    g_logicSave.RemovePieceList(list.c_str(), item.c_str());
    if (store) g_logicSave.SetPieceList(list.c_str(), entry);
    const std::vector<CBaseLevel*> targets = backs;
    for (CBaseLevel* back : targets)
        if (back)
            back->UseObjectRouted(list.c_str(), item.c_str(), RegionFor(back, region.c_str()), alwaysPick);
}

// The entry stays in the save with state 3 instead of being removed, so that the kDelete condition
// can recognise the task as done later.
void CBaseEpisod::DeleteSimpleTask(const wchar_t* list, const wchar_t* item) {
    MarkTasksChanged();
    g_logicSave.SetListItemState(list, item, 3);
    const std::vector<CBaseLevel*> targets = backs;
    for (CBaseLevel* back : targets)
        if (back) back->DeleteSimpleObject(list, item);
}

// The old entry is replaced by one that has a name and state 3 but no pieces, so the progress on
// single pieces is gone while the task still counts as done.
void CBaseEpisod::DeleteComplexTask(const wchar_t* list, const wchar_t* item) {
    MarkTasksChanged();
    g_logicSave.RemovePieceList(list, item);
    SComplexItemState entry;
    // Building a std::wstring from a null pointer is undefined, hence the empty name.
    entry.name = item ? item : L"";
    entry.state = 3;
    g_logicSave.SetPieceList(list, entry);
    const std::vector<CBaseLevel*> targets = backs;
    for (CBaseLevel* back : targets)
        if (back) back->DeleteComplexObject(list, item);
}

// Saves the same finished state as DeleteSimpleTask but does not make the scenes delete the
// object.
void CBaseEpisod::CompleteSimpleTask(const wchar_t* list, const wchar_t* item) {
    MarkTasksChanged();
    g_logicSave.SetListItemState(list, item, 3);
}

// Marks a piece as found. For "hog" the panel has to accept it first; a refusal or an absent panel
// returns false with the piece still active. Other lists need no panel and return true.
bool CBaseEpisod::FindPiece(const wchar_t* list, const wchar_t* item, int piece,
                            kvrgame::CBaseGeometryObject* object) {
    MarkTasksChanged();
    const bool hog = list && kvrcore::EqualsNoCase(list, L"hog");
    CGamePanel* panel = GetGamePanel();
    if (hog && (!panel || !panel->FindComplexHogPart(item, piece, object))) return false;
    g_logicSave.DeactivatePiece(list, item, piece);
    // Tested after the piece was deactivated, so finding the last piece finishes the whole task in
    // the same call.
    if (g_logicSave.IsPieceListDone(list, item)) g_logicSave.SetPieceListState(list, item, 3);
    // The panel cannot be null here, because the hog case has already returned without one. It is
    // told after the save is updated, so it can read the new piece states.
    if (hog) panel->SetComplexHog(item);
    return true;
}

// ---- items

void CBaseEpisod::AddPredmet(const wchar_t* item, const wchar_t* source) {
    if (!item) return;
    // The count is set before the two ways part, so the item is counted even if neither a scene
    // nor the panel is there to show it.
    SetInventoryCount(item);
    // This source sends the item to the current scene's queue instead of the panel. It returns
    // even when no scene could take it, so the panel is not used as a fallback.
    if (source && kvrcore::EqualsNoCase(source, L"predmet_menu")) {
        if ((state == STATE_ENTER || IsPlaying()) && currentBack) currentBack->QueuePredmetMenu(item);
        return;
    }
    if (CGamePanel* panel = GetGamePanel()) panel->AddSimpleObject(item, source, 0, 0);
}

// Sets the counter to the Count given in the item table; it does not add to it, so a second call
// leaves the same number. Items that are not in the table leave the profile as it was.
void CBaseEpisod::SetInventoryCount(const wchar_t* item) {
    CLogic* logic = GetLogic();
    if (!logic || !item) return;
    auto found = logic->pushItems.find(item);
    if (found != logic->pushItems.end()) g_profile.SetCounter(item, found->second.Count);
}

// ---- the panel's lines of a complex hidden-object item

int CBaseEpisod::BuildComplexHogList(std::vector<SHogLine>& lines, const std::wstring& item) {
    // Cleared first, so an item without a saved list gives no lines and the result 0. Besides
    // filling lines, this method writes line numbers and active flags back into the saved pieces.
    lines.clear();
    SComplexItemState* entry = nullptr;
    if (g_logicSave.FindPieceList(L"hog", item.c_str(), entry) && entry) {
        CLogic* logic = GetLogic();
        // Returns a pointer into the saved entry, so changes made through it go straight to the
        // save. It stays valid because no pieces are added or removed while the lines are built.
        auto findPiece = [&](int id) -> SComplexPiece* {
            for (SComplexPiece& p : entry->pieces)
                if (p.id == id) return &p;
            return nullptr;
        };
        const size_t count = entry->pieces.size();
        // Goes by id from 1 upward, not by the order in the vector. A gap ends the walk: with ids
        // 1, 2 and 4 the count is 3, id 3 is not found, and piece 4 gets no line.
        for (size_t i = 1; i <= count; ++i) {
            SComplexPiece* piece = findPiece(static_cast<int>(i));
            if (!piece) break;
            const std::wstring key = L"hk_" + item + L"_" + TwoDigits(static_cast<int>(i));
            // The key doubles as the visible text if the table has no entry or an empty one. For
            // item "lamp" and piece 3 that is "hk_lamp_03".
            std::wstring text = key;
            if (logic) {
                auto t = logic->hogItemTexts.find(key);
                if (t != logic->hogItemTexts.end() && !t->second.empty()) text = t->second;
            }
            const int id = piece->id;
            // Pieces with equal text share one line. An active piece joins toFind; an inactive one
            // joins waiting, which therefore holds both pieces already found and pieces not yet
            // offered.
            auto same =
                std::find_if(lines.begin(), lines.end(), [&](const SHogLine& l) { return l.text == text; });
            if (same != lines.end()) {
                (piece->active ? same->toFind : same->waiting).push_back(id);
                continue;
            }
            SHogLine line;
            line.text = text;
            line.fade = 1.0f;
            (piece->active ? line.toFind : line.waiting).push_back(id);
            // Zero means no place on the panel yet. The new number is one more than the lines
            // built so far: after 2 lines it is 3, or stays 0 if that exceeds kHogLineCount. As it
            // is kept in the piece, a line holds its place when the list is rebuilt.
            if (piece->lineNumber == 0) {
                const int next = static_cast<int>(lines.size()) + 1;
                piece->lineNumber = next > kHogLineCount ? 0 : next;
            }
            line.lineNumber = piece->lineNumber;
            lines.push_back(std::move(line));
        }
        // Hands places that have become free to lines still without one. A place is free when no
        // line with that number has a piece left to find, so a finished line does not block it
        // although it keeps its number.
        for (int n = 1; n <= kHogLineCount; ++n) {
            bool free = true;
            for (const SHogLine& l : lines)
                if (l.lineNumber == n && !l.toFind.empty()) free = false;
            if (!free) continue;
            // Takes the first line numbered 0. Finished lines are passed over because their number
            // is not zero, even though their pieces also sit in waiting.
            auto waiting =
                std::find_if(lines.begin(), lines.end(), [](const SHogLine& l) { return l.lineNumber == 0; });
            if (waiting == lines.end()) continue;
            waiting->lineNumber = n;
            // The negative value sets a line that has just moved up apart from the lines built
            // above, which start at 1.
            waiting->fade = -1.0f;
            // The pieces become active in the save and are given the new number, so the next build
            // puts them in toFind and on the same line.
            for (int id : waiting->waiting) {
                if (SComplexPiece* p = findPiece(id)) {
                    p->active = 1;
                    p->lineNumber = n;
                }
                waiting->toFind.push_back(id);
                // The matching triangle, such as "THK_lamp_04", is switched on in the current
                // scene together with the piece it belongs to.
                if (currentBack)
                    currentBack->SetTriangleVisible((L"THK_" + item + L"_" + TwoDigits(id)).c_str(), 1);
            }
            waiting->waiting.clear();
        }
    }
    // Has to come after places were handed out; otherwise pieces of lines about to move up would
    // be treated as having none.
    TrimComplexHogList(lines, item);
    return static_cast<int>(lines.size());
}

// Deactivates the saved pieces of lines that found no place. The lines come by value, so the
// caller's list is unchanged; the effect shows at the next build, where those pieces go to waiting
// until a place is free.
void CBaseEpisod::TrimComplexHogList(std::vector<SHogLine> lines, const std::wstring& item) {
    SComplexItemState* entry = nullptr;
    // If there are no more lines than places, there is nothing to hold back.
    if (static_cast<int>(lines.size()) <= kHogLineCount ||
        !g_logicSave.FindPieceList(L"hog", item.c_str(), entry) || !entry)
        return;
    for (const SHogLine& line : lines) {
        if (line.lineNumber != 0) continue;
        for (int id : line.toFind)
            for (SComplexPiece& p : entry->pieces)
                if (p.id == id && p.active) {
                    p.active = 0;
                    break;
                }
    }
}

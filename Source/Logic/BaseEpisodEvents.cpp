// Events of the episode: its named lists (after the scenes had theirs), if-blocks, use counters, conditions
// and the queue of deferred actions.
#include <algorithm>

#include "Game.h"
#include "Interface/GamePanel.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/Text.h"
#include "Levels/BaseLevel.h"
#include "Logic/BaseEpisod.h"
#include "Logic/IfBlockRun.h"
#include "Profiles/PlayerProfile.h"

namespace {

// Lists running lists deeper than this are refused.
constexpr int kMaxListDepth = 32;
// Deferred actions still waiting this long are never run by a flush.
constexpr float kFlushLimit = 10000.0f;

// Numbers matched with c.condition. They differ from the action verbs of the same name, for
// example kDelete is 2 here and 3 there; the unnamed namespaces keep the two sets from clashing.
enum ECondition {
    kVisible = 0,
    kOpen,
    kDelete,
    kExist,
    kNoVisible,
    kNoOpen,
    kNoDelete,
    kNoExist,
    kCountRestKus,
    kCursor,
    kUpdate,
    kNoUpdate,
    kRefQual,
    kRefNoQual
};
enum EConditionKind { kObjTri = 0, kObj, kSimple, kComplex, kBeginAction, kPredmet };

} // namespace

// Offers the event to the scenes in order. The result 0 means a scene returned 0 and the rest were
// not asked, 1 means a question with a probe was answered, and -1 leaves the event to the
// episode's own list.
int CBaseEpisod::AskBacks(const wchar_t* name, int phase, const SActionInfo* probe, int mask) {
    // A copy: an event may change the list of backs.
    const std::vector<CBaseLevel*> list = backs;
    for (CBaseLevel* back : list) {
        if (!back) continue;
        if (back->FireEvent(name, phase, probe, mask) == 0) return 0;
        // In a question with a probe, the first scene present settles the answer; later ones are
        // not asked.
        if (probe && phase == 1) return 1;
    }
    return -1;
}

int CBaseEpisod::FireEvent(const wchar_t* name, int phase, const SActionInfo* probe, int mask) {
    return RunEpisodeList(name, phase, probe, mask, true);
}

// Uses the episode's own list without the scenes. Unless the call is itself a question, the list
// is first asked in phase 1, and an answer of 0 stops the event before any of its actions run.
int CBaseEpisod::FireEventE(const wchar_t* name, int phase, const SActionInfo* probe, int mask) {
    if (!name) return 0;
    if (phase != 1 && RunEpisodeList(name, 1, nullptr, -1, false) == 0) return 0;
    return RunEpisodeList(name, phase, probe, mask, false);
}

// The common path of both event calls. A list with Ref above 1 only counts down and runs its
// counter blocks; otherwise the scenes may take the event first, then the if-blocks and actions
// run. Without a list, OnActionEvent decides.
int CBaseEpisod::RunEpisodeList(const wchar_t* name, int phase, const SActionInfo* probe, int mask,
                                bool askBacks) {
    if (!name) return 0;
    // Past the limit the rest of the outermost event is cut short too: lists that run several others would
    // otherwise multiply the runs below the limit.
    if (listDepth >= kMaxListDepth || listOverflow) {
        if (!listOverflow) KVR_LOG_ERROR(L"Event %s runs too deep inside other lists; not run.", name);
        listOverflow = true;
        // The refused event reports 1, so a caller does not take it for a scene or list that said
        // no.
        return 1;
    }
    // The destructor lowers the depth on every return path. The overflow mark is cleared only when
    // the outermost list ends, so until then all further lists are refused.
    struct SDepth {
        CBaseEpisod& episode;
        explicit SDepth(CBaseEpisod& e) : episode(e) { ++episode.listDepth; }
        ~SDepth() {
            if (--episode.listDepth == 0) episode.listOverflow = false;
        }
    } depthGuard(*this);

    SNamedActionList* list = nullptr;
    if (!g_logicSave.actionTable.FindTableEntry(name, list) || !list) {
        if (askBacks) {
            const int r = AskBacks(name, phase, probe, mask);
            if (r >= 0) return r;
        }
        return OnActionEvent(name, phase);
    }

    int result = -1;
    // Ref counts the uses still needed. With Ref 3, the first event runs the blocks for 3 and
    // leaves 2, the second leaves 1, and the third takes the normal path below.
    if (list->Ref > 1) {
        // Counting: the scenes are not asked and only Ref-guarded (or unconditioned) blocks can run.
        const SActionInfo* blockProbe = askBacks ? probe : nullptr;
        const int blockMask = askBacks ? mask : -1;
        for (SActionListEntry& block : list->ifBlocks)
            if (RunIfBlocksRef(block, *list, &result, phase, blockProbe, blockMask)) break;
        // A question must not use up a count, so it returns before the decrement. With a probe,
        // only a block result other than -1 and 1 gives 0.
        if (phase == 1) return !probe || result == -1 ? 1 : (result == 1 ? 1 : 0);
        // The table may have been changed by the actions: look the list up again.
        if (g_logicSave.actionTable.FindTableEntry(name, list) && list) --list->Ref;
        return 1;
    }

    if (askBacks) {
        const int r = AskBacks(name, phase, probe, mask);
        if (r >= 0) return r;
        // The scenes may have changed the table as well, so the old pointer cannot be kept. If the
        // list is gone, the event is treated as one that has no list.
        if (!g_logicSave.actionTable.FindTableEntry(name, list) || !list) return OnActionEvent(name, phase);
    }
    return logic::RunIfBlocksThenActions(
        *list, phase, probe, mask,
        [&](SActionListEntry& block, int* result) { return RunIfBlocks(block, *list, result, phase, probe, mask); },
        [&](const SActionInfo& a) { RunAction(a, phase); }, [&] { return OnActionEvent(name, phase); });
}

// Only looks for a list, in the episode first and then in the scenes; it runs nothing and ignores
// conditions.
bool CBaseEpisod::HasEvent(const wchar_t* name) {
    SNamedActionList* list = nullptr;
    if (g_logicSave.actionTable.FindTableEntry(name, list) && list) return true;
    for (CBaseLevel* back : backs)
        if (back && back->HasActionList(name)) return true;
    return false;
}

int CBaseEpisod::RunIfBlocks(SActionListEntry& block, SNamedActionList& list, int* result, int phase,
                             const SActionInfo* probe, int mask) {
    return logic::RunIfBlock(
        block, result, phase, probe, mask, [&](const SConditionInfo& c) { return CheckCondition(c, list); },
        [&](const SActionInfo& a) { RunAction(a, phase); });
}

// Differs from RunIfBlocks in the condition check alone: while a list is counting, conditions that
// are not about Ref fail.
int CBaseEpisod::RunIfBlocksRef(SActionListEntry& block, SNamedActionList& list, int* result, int phase,
                                const SActionInfo* probe, int mask) {
    return logic::RunIfBlock(
        block, result, phase, probe, mask, [&](const SConditionInfo& c) { return CheckRefCondition(c, list); },
        [&](const SActionInfo& a) { RunAction(a, phase); });
}

bool CBaseEpisod::CheckRefCondition(const SConditionInfo& c, SNamedActionList& list) {
    if (c.condition == kRefQual) return list.Ref == c.par_i1;
    if (c.condition == kRefNoQual) return list.Ref != c.par_i1;
    // False for every other condition is what keeps ordinary guarded blocks from running during
    // the countdown.
    return false;
}

// A condition that does not fit its kind, or is unknown, counts as true, so it does not hold back
// its block.
bool CBaseEpisod::CheckCondition(const SConditionInfo& c, SNamedActionList& list) {
    const wchar_t* p1 = c.par1.c_str();
    const wchar_t* p2 = c.par2.c_str();
    const wchar_t* p3 = c.par3.c_str();
    const bool simple = c.kind == kSimple;
    const bool complex = c.kind == kComplex;
    switch (c.condition) {
    case kVisible:
    case kNoVisible: {
        bool holds;
        if (c.kind == kObjTri)
            holds = CheckBackTriangleVisible(p2, p3, p1);
        else if (c.kind == kObj)
            holds = CheckBackObjectVisible(p2, p3, p1);
        else if (simple)
            holds = IsSimpleTaskShown(p1, p2);
        else if (complex)
            holds = IsComplexTaskShown(p1, p2);
        else
            return true;
        // The opposite is taken of the whole answer. An object in an unknown scene is therefore
        // not visible, and kNoVisible holds for it.
        return c.condition == kVisible ? holds : !holds;
    }
    case kOpen:
    case kNoOpen:
        if (!simple && !complex) return true;
        return (simple ? IsSimpleTaskOpen(p1, p2) : IsComplexTaskOpen(p1, p2)) == (c.condition == kOpen);
    case kDelete:
    case kNoDelete:
        if (!simple && !complex) return true;
        return (simple ? IsSimpleTaskDone(p1, p2) : IsComplexTaskDone(p1, p2)) == (c.condition == kDelete);
    case kExist:
    case kNoExist:
        if (c.kind != kPredmet) return true;
        return (g_profile.FindCounter(p1) != 0) == (c.condition == kExist);
    case kCountRestKus:
        return complex ? CheckRestPieces(p1, p2, c.par_i1) : true;
    case kCursor: {
        if (c.kind != kPredmet) return true;
        CGamePanel* panel = GetGamePanel();
        // Without a panel the cursor cannot be asked, and the condition is taken as met.
        if (!panel) return true;
        // An empty name and the word "Empty" both ask for a free cursor; any other name asks for
        // that item.
        if (!c.par1.empty() && !kvrcore::EqualsNoCase(c.par1, L"Empty")) return panel->IsCursorItem(p1);
        return panel->IsCursorEmpty();
    }
    case kUpdate:
    case kNoUpdate:
        if (c.kind != kObj) return true;
        return CheckBackObjectUpdate(p2, p3, p1) == (c.condition == kUpdate);
    case kRefQual:
    case kRefNoQual:
        return CheckRefCondition(c, list);
    default:
        return true;
    }
}

// ---- condition helpers

bool CBaseEpisod::CheckBackTriangleVisible(const wchar_t* back, const wchar_t* region, const wchar_t* name) {
    // An unknown scene gives false, not an error. The next two checks follow the same rule.
    CBaseLevel* found = FindBack(back);
    return found && found->IsTriangleVisibleIn(region ? region : L"", name);
}

bool CBaseEpisod::CheckBackObjectVisible(const wchar_t* back, const wchar_t* region, const wchar_t* name) {
    CBaseLevel* found = FindBack(back);
    return found && found->IsObjectEnabledIn(region ? region : L"", name);
}

bool CBaseEpisod::CheckBackObjectUpdate(const wchar_t* back, const wchar_t* region, const wchar_t* name) {
    CBaseLevel* found = FindBack(back);
    return found && found->IsObjectUpdatingIn(region ? region : L"", name);
}

// States 1 and 2 both count as shown, but only 1 counts as open; a task with state 3 is neither.
bool CBaseEpisod::IsSimpleTaskShown(const wchar_t* list, const wchar_t* item) {
    const int32_t s = g_logicSave.GetListItemState(list, item);
    return s == 1 || s == 2;
}

bool CBaseEpisod::IsComplexTaskShown(const wchar_t* list, const wchar_t* item) {
    const int32_t s = g_logicSave.GetPieceListState(list, item);
    return s == 1 || s == 2;
}

bool CBaseEpisod::IsSimpleTaskOpen(const wchar_t* list, const wchar_t* item) {
    return g_logicSave.GetListItemState(list, item) == 1;
}

bool CBaseEpisod::IsComplexTaskOpen(const wchar_t* list, const wchar_t* item) {
    return g_logicSave.GetPieceListState(list, item) == 1;
}

bool CBaseEpisod::IsSimpleTaskDone(const wchar_t* list, const wchar_t* item) {
    return g_logicSave.GetListItemState(list, item) == 3;
}

bool CBaseEpisod::IsComplexTaskDone(const wchar_t* list, const wchar_t* item) {
    return g_logicSave.GetPieceListState(list, item) == 3;
}

// The count must match exactly. A finished task has state 3 and is not shown, so asking for 0
// remaining pieces is false for it.
bool CBaseEpisod::CheckRestPieces(const wchar_t* list, const wchar_t* item, int count) {
    return IsComplexTaskShown(list, item) && g_logicSave.CountActivePieces(list, item) == count;
}

// ---- deferred actions

void CBaseEpisod::UpdateDeferredActions(float dt) {
    // By index: a run action may queue new ones, which wait for the next update.
    size_t end = deferredActions.size();
    // The second bound is needed because a run action may also shorten the queue. The first keeps
    // newly queued actions out of this pass.
    for (size_t i = 0; i < end && i < deferredActions.size();) {
        deferredActions[i].time -= dt;
        if (deferredActions[i].time > 0.0f) {
            ++i;
            continue;
        }
        // Copied before the erase destroys the entry. The index stays where it is, since the next
        // entry has moved into its place, and end drops by one to match.
        const SActionInfo action = deferredActions[i];
        deferredActions.erase(deferredActions.begin() + static_cast<std::ptrdiff_t>(i));
        --end;
        // The time is now zero or less, so phase 0 runs the action instead of queuing it. A delay
        // of 0.5 with steps of 0.2 runs on the third update.
        RunAction(action, 0);
    }
}

// Runs what is still waiting, shortest remaining time first, and equal times in the order they
// were queued. The search starts again after each action, because running one may change the
// queue.
void CBaseEpisod::FlushDeferredActions() {
    for (;;) {
        auto next = deferredActions.end();
        for (auto it = deferredActions.begin(); it != deferredActions.end(); ++it)
            if (it->time < kFlushLimit && (next == deferredActions.end() || it->time < next->time)) next = it;
        if (next == deferredActions.end()) break;
        const SActionInfo action = *next;
        deferredActions.erase(next);
        // Phase 2 ignores the remaining time, so the action is not put back in the queue.
        RunAction(action, 2);
    }
    // What is left has a time at or above the limit and is dropped without being run.
    deferredActions.clear();
}

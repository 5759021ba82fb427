// Named action lists of a scene: choosing the if-block, testing conditions, the use counter and the
// fall-back to the scene's own event code.
#include "Game.h"
#include "Interface/GamePanel.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/Text.h"
#include "Levels/BaseBack.h"
#include "Logic/BaseEpisod.h"
#include "Logic/IfBlockRun.h"
#include "Logic/NotBuilt.h"
#include "Profiles/PlayerProfile.h"

namespace {

// Lists firing lists deeper than this are refused.
constexpr int kMaxListDepth = 32;

// The numbers are compared with SConditionInfo::condition, so moving or inserting an entry changes
// what existing conditions test. The gap between a test and its negation is not constant (kVisible
// 0 and kNoVisible 4, but kUpdate 10 and kNoUpdate 11), so CheckCondition pairs them by name.
enum ECondition {
    kVisible = 0, kOpen, kDelete, kExist, kNoVisible, kNoOpen, kNoDelete, kNoExist,
    kCountRestKus, kCursor, kUpdate, kNoUpdate, kRefQual, kRefNoQual
};
enum EConditionKind { kObjTri = 0, kObj, kSimple, kComplex, kBeginAction, kPredmet };

// The object query of a condition: 0 triangle shown, 1 object enabled, 2 object updating.
bool AskScene(CBaseBack& back, int query, const wchar_t* name) {
    switch (query) {
    case 0: return back.IsTriangleVisible(name);
    case 1: return back.IsObjectEnabled(name);
    default: return back.IsObjectUpdating(name);
    }
}

// The same query of a scene of the episode, through the owner.
bool AskEpisode(CBaseEpisod& owner, int query, const wchar_t* back, const wchar_t* region, const wchar_t* name) {
    switch (query) {
    case 0: return owner.CheckBackTriangleVisible(back, region, name);
    case 1: return owner.CheckBackObjectVisible(back, region, name);
    default: return owner.CheckBackObjectUpdate(back, region, name);
    }
}

// Indexed by the query number of AskScene, so the order must stay triangle, enabled, updating.
const wchar_t* const kRegionQueries[] = {L"CBaseBack::IsTriangleVisibleIn", L"CBaseBack::IsObjectEnabledIn",
                                         L"CBaseBack::IsObjectUpdatingIn"};

} // namespace

int CBaseBack::FireEvent(const wchar_t* name, int phase, const SActionInfo* probe, int mask) {
    return RunActionList(name, phase, probe, mask);
}

bool CBaseBack::HasActionList(const wchar_t* name) {
    SNamedActionList* list = nullptr;
    return GetActionList(name, list) && list;
}

bool CBaseBack::IsDelayQueueEmpty() {
    return delayQueue.empty();
}

// Answers 1 or 0. A missing list is left to OnActionEvent, a list with Ref above 1 goes to
// RunCountedList, then the if-blocks may settle the answer, and the plain actions are used only if
// no block did.
int CBaseBack::RunActionList(const wchar_t* name, int phase, const SActionInfo* probe, int mask) {
    if (!name) return 0;
    SNamedActionList* list = nullptr;
    if (!GetActionList(name, list) || !list) {
        // With no list, phase 4 answers 1 without reaching OnActionEvent, and a phase 1 probe
        // answers 0 because there is no action it could match.
        if (phase == 4) return 1;
        if (phase == 1 && probe) return 0;
        return OnActionEvent(name, phase);
    }
    // Tested before the depth guard is created. A listDepth of 31 still runs and 32 is refused;
    // the guard lives to the end of the call, so lists fired from RunAction count as nested.
    if (IsListTooDeep(name)) return 0;
    const SListDepth depth(listDepth);
    // If nothing else changes Ref, a value of 3 takes this branch for two calls outside phase 1 (3
    // to 2, 2 to 1), and the next call uses the ordinary path below.
    if (list->Ref > 1) return RunCountedList(*list, phase, probe, mask);
    // -1 means that no block has set a result. Any other value ends the call here, so the plain
    // actions and OnActionEvent are passed over.
    int result = -1;
    for (SActionListEntry& entry : list->ifBlocks)
        if (RunActionEntry(entry, *list, &result, phase, probe, mask)) break;
    if (result != -1) return result != 0 ? 1 : 0;

    if (phase == 1) {
        // A probe only asks whether the list holds an equal action under the mask; the plain
        // actions are compared and not run.
        if (probe) {
            for (const SActionInfo& a : list->actions)
                if (a.IsEqual(*probe, mask)) return 1;
            return 0;
        }
        return OnActionEvent(name, 1) && list->Ret ? 1 : 0;
    }
    // Copies: an action may change the list's storage.
    const std::vector<SActionInfo> actions = list->actions;
    // Read before the loop for the same reason as the copy: once the actions have run, list is not
    // used again.
    const int32_t ret = list->Ret;
    for (const SActionInfo& a : actions) RunAction(a, phase);
    if (phase == 4) return ret ? 1 : 0;
    return OnActionEvent(name, phase) && ret ? 1 : 0;
}

bool CBaseBack::IsListTooDeep(const wchar_t* name) {
    if (listDepth < kMaxListDepth) return false;
    KVR_LOG_ERROR(L"Action list %s runs too deep inside other lists; not run. BackName = %s", name, GetName().c_str());
    return true;
}

// Runs only the if-blocks; the plain actions and OnActionEvent play no part while the list counts
// down. Phase 1 leaves Ref alone and answers 1 only for a probe whose block result is 1.
int CBaseBack::RunCountedList(SNamedActionList& list, int phase, const SActionInfo* probe, int mask) {
    int result = -1;
    for (SActionListEntry& entry : list.ifBlocks)
        if (RunActionEntryRef(entry, list, &result, phase, probe, mask)) break;
    if (phase == 1) return probe && result == 1 ? 1 : 0;
    // Lowered after the blocks, so their conditions see the old value: with Ref at 3, a kRefQual
    // condition with par_i1 of 3 matches in this call.
    --list.Ref;
    return 0;
}

int CBaseBack::RunActionEntry(SActionListEntry& entry, SNamedActionList& list, int* result, int phase,
                              const SActionInfo* probe, int mask) {
    return logic::RunIfBlock(
        entry, result, phase, probe, mask, [&](const SConditionInfo& c) { return CheckCondition(c, list); },
        [&](const SActionInfo& a) { RunAction(a, phase); });
}

// Differs from RunActionEntry only in the condition test: through CheckRefCondition, a condition
// other than kRefQual or kRefNoQual is false here.
int CBaseBack::RunActionEntryRef(SActionListEntry& entry, SNamedActionList& list, int* result, int phase,
                                 const SActionInfo* probe, int mask) {
    return logic::RunIfBlock(
        entry, result, phase, probe, mask, [&](const SConditionInfo& c) { return CheckRefCondition(c, list); },
        [&](const SActionInfo& a) { RunAction(a, phase); });
}

bool CBaseBack::CheckRefCondition(const SConditionInfo& c, SNamedActionList& list) {
    if (c.condition == kRefQual) return list.Ref == c.par_i1;
    if (c.condition == kRefNoQual) return list.Ref != c.par_i1;
    return false;
}

// Negated conditions are turned into their positive form, tested once and inverted at the end.
// Branches that return directly skip that inversion.
bool CBaseBack::CheckCondition(const SConditionInfo& c, SNamedActionList& list) {
    const int cond = c.condition;
    if (cond == kRefQual || cond == kRefNoQual) return CheckRefCondition(c, list);
    const bool negated = cond == kNoVisible || cond == kNoOpen || cond == kNoDelete || cond == kNoExist ||
                         cond == kNoUpdate;
    const int positive = cond == kNoVisible ? kVisible
                         : cond == kNoOpen   ? kOpen
                         : cond == kNoDelete ? kDelete
                         : cond == kNoExist  ? kExist
                         : cond == kNoUpdate ? kUpdate
                                             : cond;

    // The object query (-1 none) or the task state test of the pair.
    int query = -1;
    if (positive == kVisible && c.kind == kObjTri) query = 0;
    else if (positive == kVisible && c.kind == kObj) query = 1;
    else if (positive == kUpdate && c.kind == kObj) query = 2;

    bool holds;
    if (query >= 0) {
        if (!c.par2.empty()) {
            // par2 names the scene, par3 the region and par1 the object. Without an owner the test
            // is false, so its negated form counts as met.
            holds = owner && AskEpisode(*owner, query, c.par2.c_str(), c.par3.c_str(), c.par1.c_str());
        } else if (!c.par3.empty()) {
            LogNotBuilt(kRegionQueries[query]);
            holds = false;
        } else {
            holds = AskScene(*this, query, c.par1.c_str());
        }
    } else if ((c.kind == kSimple || c.kind == kComplex) &&
               (positive == kVisible || positive == kOpen || positive == kDelete)) {
        if (!owner) holds = false;
        else {
            const int32_t state = c.kind == kSimple ? g_logicSave.GetListItemState(c.par1.c_str(), c.par2.c_str())
                                                    : g_logicSave.GetPieceListState(c.par1.c_str(), c.par2.c_str());
            // State 1 is both visible and open, 2 is visible but not open, and 3 is deleted.
            holds = positive == kVisible ? (state == 1 || state == 2) : positive == kOpen ? state == 1 : state == 3;
        }
    } else if (positive == kExist && c.kind == kPredmet) {
        holds = false;
        for (const SInventoryEntry& item : g_profile.inventory)
            if (item.name == c.par1) holds = true;
    } else if (cond == kCountRestKus && c.kind == kComplex) {
        if (!owner) return false;
        const int32_t state = g_logicSave.GetPieceListState(c.par1.c_str(), c.par2.c_str());
        // The count matters only in states 1 and 2; in another state the condition fails even if
        // the numbers agree.
        return (state == 1 || state == 2) &&
               g_logicSave.CountActivePieces(c.par1.c_str(), c.par2.c_str()) == c.par_i1;
    } else if (cond == kCursor && c.kind == kPredmet) {
        CGamePanel* panel = GetGamePanel();
        if (!panel) return true;
        holds = c.par1.empty() || kvrcore::EqualsNoCase(c.par1, L"Empty") ? panel->IsCursorEmpty()
                                                                        : panel->IsCursorItem(c.par1.c_str());
    } else {
        // A pair of condition and kind not handled above counts as met, negated or not: kExist and
        // kNoExist with kObj are both true.
        return true;
    }
    return negated ? !holds : holds;
}

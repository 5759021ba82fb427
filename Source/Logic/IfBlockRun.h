// Running a named list's if-blocks and plain actions: the same steps for a scene and for an episode, which
// differ only in how a block is checked, how an action runs and what their event hook answers.
#pragma once

#include <vector>

#include "Profiles/ActionRecords.h"

namespace logic {

// One if-block: when every condition holds, its answer goes to *result and its actions run (phase 1 with a
// probe only matches them). Answers 1 when the block ran, 0 when a condition failed.
template <class Check, class Action>
int RunIfBlock(SActionListEntry& block, int* result, int phase, const SActionInfo* probe, int mask, Check check,
               Action runAction) {
    for (const SConditionInfo& c : block.conditions)
        if (!check(c)) return 0;
    if (result) *result = block.Ret;
    if (phase != 1) {
        // A copy: an action may change the table that holds the block.
        const std::vector<SActionInfo> actions = block.actions;
        for (const SActionInfo& a : actions) runAction(a);
    } else if (probe && result) {
        *result = 0;
        for (const SActionInfo& a : block.actions)
            if (a.IsEqual(*probe, mask)) {
                *result = 1;
                break;
            }
    }
    return 1;
}

// The list's if-blocks in order until one runs; that block answers for the list. Without one, the plain actions
// run (phase 1 with a probe matches them instead), then the event hook, and the list's Ret answer.
template <class Block, class Action, class Hook>
int RunIfBlocksThenActions(SNamedActionList& list, int phase, const SActionInfo* probe, int mask, Block runBlock,
                           Action runAction, Hook eventHook) {
    int result = -1;
    for (SActionListEntry& block : list.ifBlocks)
        if (runBlock(block, &result)) break;
    if (phase == 1 && probe && result != -1) return result == 1 ? 1 : 0;
    if (result == 0) return 0;
    if (result != -1) return 1;
    if (phase == 1 && probe) {
        for (const SActionInfo& a : list.actions)
            if (a.IsEqual(*probe, mask)) return 1;
        return 0;
    }
    const int32_t ret = list.Ret;
    if (phase != 1) {
        // Copies: an action may change the list's storage.
        const std::vector<SActionInfo> actions = list.actions;
        for (const SActionInfo& a : actions) runAction(a);
    }
    return eventHook() && ret ? 1 : 0;
}

} // namespace logic

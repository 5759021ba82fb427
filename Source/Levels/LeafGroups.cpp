/*
 * Replays groups of leaf animations, with the first leaf of each group as its clock. While that
 * leaf plays the group is left alone; once it stands still a timer runs up to the group's pause
 * and all its leaves start again.
 */
#include "Levels/LeafGroups.h"

#include "KVRCore/Helpers.h"
#include "KVRCore/Text.h"
#include "Levels/BaseLevel.h"
#include "Objects/MaxAnim.h"

namespace {
// How far each leaf of a group is advanced at once when the group starts: the first leads.
constexpr float kStartOffsets[CLeafGroups::kLeaves] = {0.015f, 0.010f, 0.005f, 0.0f};
} // namespace

void CLeafGroups::Start(CBaseLevel& level) {
    for (int g = 0; g < kGroups; ++g) {
        SLeafGroup& group = groups[g];
        for (int j = 0; j < kLeaves; ++j) {
            kvrcore::SwPrintf(group.name, 50, L"A_list%d_%d", g + 1, j + 1);
            group.leaves[j] = level.GetMaxAnim(group.name);
            // The alphas are 1.0, 0.8, 0.6 and 0.4 from the first leaf to the last.
            if (group.leaves[j]) group.leaves[j]->SetAlpha(1.0f - 0.2f * static_cast<float>(j));
        }
        group.pause = 2.0f + 3.0f * RandomFloat01();
        group.timer = 0.0f;
    }
}

void CLeafGroups::Update(float dt) {
    for (SLeafGroup& group : groups) {
        // A group whose first leaf was not found never starts, even if its others exist.
        if (!group.leaves[0] || group.leaves[0]->IsPlaying()) continue;
        group.timer += dt;
        if (group.timer > group.pause) {
            // Later pauses last 4 to 10 s, longer than the first ones drawn in Start.
            group.pause = 4.0f + 6.0f * RandomFloat01();
            group.speed = 0.1f + 0.4f * RandomFloat01();
            group.timer = 0.0f;
            for (int j = 0; j < kLeaves; ++j) {
                if (!group.leaves[j]) continue;
                group.leaves[j]->PlayOnceHoldEnd();
                group.leaves[j]->Update(kStartOffsets[j], nullptr);
            }
        } else {
            for (CMaxAnim* leaf : group.leaves)
                if (leaf) leaf->Update(dt * group.speed, nullptr);
        }
    }
}

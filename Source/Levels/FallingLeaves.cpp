/*
 * Plays up to kCount leaf animations one after another with random pauses; Start must bind them by
 * name before Update can run them.
 */
#include "Levels/FallingLeaves.h"

#include "KVRCore/Helpers.h"
#include "KVRCore/Text.h"
#include "Levels/BaseLevel.h"
#include "Objects/MaxAnim.h"

void CFallingLeaves::Start(CBaseLevel& level) {
    for (int i = 0; i < kCount; ++i) {
        SFallingLeaf& l = leaves[i];
        kvrcore::SwPrintf(l.name, 50, L"A_ListLetit_%.2d", i + 1);
        l.leaf = level.GetMaxAnim(l.name);
        l.pause = 2.0f + 3.0f * RandomFloat01();
        l.timer = 0.0f;
    }
}

void CFallingLeaves::Update(float dt) {
    for (SFallingLeaf& l : leaves) {
        // A leaf whose animation the level lacks is skipped.
        if (!l.leaf) continue;
        if (l.leaf->IsPlaying()) {
            l.leaf->Update(dt * l.speed, nullptr);
            continue;
        }
        l.timer += dt;
        // The timer runs only between plays, so the pause counts from the animation's end.
        if (l.timer > l.pause) {
            l.pause = restartMin + restartRange * RandomFloat01();
            l.speed = 0.4f * RandomFloat01();
            l.timer = 0.0f;
            l.leaf->PlayOnceHoldEnd();
        }
    }
}

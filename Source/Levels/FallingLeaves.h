#pragma once
// Ten single leaves "A_ListLetit_01".."_10" that fall once, rest at their end and fall again after a random
// pause, each fall at its own pace on top of the scene's own update of the leaf.
#include "KVRCore/KVRMath.h"

class CBaseLevel;
class CMaxAnim;

struct SFallingLeaf {
    float pause = 0.0f;
    float timer = 0.0f;
    float speed = 0.0f;
    CMaxAnim* leaf = nullptr;
    wchar_t name[50] = {};
};

class CFallingLeaves {
public:
    static constexpr int kCount = 10;
    // pauseMin, pauseRange: the pause drawn when a landed leaf starts again.
    CFallingLeaves(float pauseMin, float pauseRange) : restartMin(pauseMin), restartRange(pauseRange) {}

    // On every start: the leaves are looked up again and their first pauses (2 to 5 s) drawn.
    void Start(CBaseLevel& level);
    void Update(float dt);

    SFallingLeaf leaves[kCount];

private:
    float restartMin;
    float restartRange;
};

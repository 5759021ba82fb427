#pragma once
// Eight groups of four leaves "A_list<g>_<j>" that fall together: the first leaf leads, the others trail
// with lower alphas; a group starts again after a random pause once its first leaf has landed.
class CBaseLevel;
class CMaxAnim;

struct SLeafGroup {
    float pause = 0.0f;
    float timer = 0.0f;
    float speed = 0.0f;
    CMaxAnim* leaves[4] = {};
    wchar_t name[50] = {};
};

class CLeafGroups {
public:
    static constexpr int kGroups = 8;
    static constexpr int kLeaves = 4;

    // On every start: the leaves are looked up again, given their alphas, and the first pauses drawn.
    void Start(CBaseLevel& level);
    void Update(float dt);

    SLeafGroup groups[kGroups];
};

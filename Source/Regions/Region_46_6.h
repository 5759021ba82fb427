#pragma once
// Five fingers, each at one of three positions, walk one step per click on the trigger of their present
// position (2, 3, 2, 1, 2, ...); when all stand at their targets the puzzle is won.
#include "Regions/BaseRegion.h"

class CRegion_46_6 : public CBaseRegion {
public:
    static constexpr int kFingers = 5;
    static constexpr int kPositions = 3;

    struct SFinger {
        int32_t position = 2;
        int32_t step = 1;
        float glowTime = 0.0f;
        kvrgame::CTriangleObject3D* triggers[kPositions] = {};
    };

    explicit CRegion_46_6(kvrgame::CGameCore* core);
    ~CRegion_46_6() override;

    int Init(CBaseEpisod* owner, CBaseBack* parent) override;
    int OnActionEvent(const wchar_t* event, int phase) override;
    void UpdateRegion(float dt, kvrgame::CMouseCursor* cursor) override;

    void CheckFingers();
    // One step of finger f (0-based): hides the old pair, shows the new one, plays the sound, checks.
    void MoveFinger(int f);

    int32_t won = 0;
    int32_t targets[kFingers] = {3, 3, 1, 3, 3};
    SFinger fingers[kFingers];
};

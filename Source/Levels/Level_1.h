#pragma once
// The first scene "Back_1.xml": four tutorial bubbles, the door test between 3 and 5 s after the start
// (with the difficulty choice while none is made) and the camera move to the portal "TPO_B01Back02".
#include "Levels/BaseLevel.h"

class CLevel_1 : public CBaseLevel {
public:
    explicit CLevel_1(kvrgame::CGameCore* core) : CBaseLevel(core) {}
    int OnActionEvent(const wchar_t* event, int phase) override;
    int OnHint(const wchar_t* name) override;
    void UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) override;

    float startTimer = 0.0f;
};

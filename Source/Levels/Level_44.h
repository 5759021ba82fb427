#pragma once
// The scene "Back_44.xml": sparks on a wire at random intervals until the plug has been used.
#include "Levels/BaseLevel.h"

class CLevel_44 : public CBaseLevel {
public:
    explicit CLevel_44(kvrgame::CGameCore* core) : CBaseLevel(core) {}
    int OnActionEvent(const wchar_t* event, int phase) override;
    void UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) override;

    float timer = 0.0f;
    float interval = 0.0f;
};

/*
 * Ties a falling-leaf effect to a level's events and updates; held by value, the effect lives as
 * long as the level.
 */
#pragma once
// The scene "Back_7.xml" with ten falling leaves.
#include "Levels/BaseLevel.h"
#include "Levels/FallingLeaves.h"

class CLevel_7 : public CBaseLevel {
public:
    explicit CLevel_7(kvrgame::CGameCore* core);
    ~CLevel_7() override;

    int OnActionEvent(const wchar_t* event, int phase) override;
    void UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) override;

    CFallingLeaves leaves{4.0f, 6.0f};
};

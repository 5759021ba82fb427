#pragma once
// The scene "Back_12_1.xml": the first right click after the start (or after "a_is_show_shadow") hides
// the cup's shadow.
#include <cstdint>

#include "Levels/BaseLevel.h"

class CLevel_12_1 : public CBaseLevel {
public:
    explicit CLevel_12_1(kvrgame::CGameCore* core) : CBaseLevel(core) {}
    int OnActionEvent(const wchar_t* event, int phase) override;
    void UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) override;

    int32_t shadowFlag = 0;
};

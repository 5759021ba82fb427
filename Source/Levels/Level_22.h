#pragma once
// The scene "Back_22.xml": no behaviour of its own; every event reaching its hook is allowed.
#include "Levels/BaseLevel.h"

class CLevel_22 : public CBaseLevel {
public:
    explicit CLevel_22(kvrgame::CGameCore* core) : CBaseLevel(core) {}
    int OnActionEvent(const wchar_t* event, int phase) override;
};

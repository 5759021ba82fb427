#pragma once
// The scene "Back_15.xml": no behaviour of its own; every event reaching its hook is allowed.
#include "Levels/BaseLevel.h"

class CLevel_15 : public CBaseLevel {
public:
    explicit CLevel_15(kvrgame::CGameCore* core) : CBaseLevel(core) {}
    int OnActionEvent(const wchar_t* event, int phase) override;
};

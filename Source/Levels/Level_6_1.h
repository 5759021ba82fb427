#pragma once
// The scene "Back_6_1.xml": two rune bubbles tied to the item "B6Runa2" (its panel slot, then the place
// it goes).
#include "Levels/BaseLevel.h"

class CLevel_6_1 : public CBaseLevel {
public:
    explicit CLevel_6_1(kvrgame::CGameCore* core) : CBaseLevel(core) {}
    int OnActionEvent(const wchar_t* event, int phase) override;
    int OnHint(const wchar_t* name) override;
    int OnHintEnd(const wchar_t* name) override;
    bool OnNamedEvent(const wchar_t* item) override;
};

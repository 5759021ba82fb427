#pragma once
// The scene "Back_16.xml" with eight groups of falling leaves and a cloud marked for custom drawing.
#include "Levels/BaseLevel.h"
#include "Levels/LeafGroups.h"

class CLevel_16 : public CBaseLevel {
public:
    explicit CLevel_16(kvrgame::CGameCore* core);
    ~CLevel_16() override;

    int OnActionEvent(const wchar_t* event, int phase) override;
    void UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) override;

    CLeafGroups leaves;
};

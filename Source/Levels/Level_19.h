#pragma once
// The angel statue scene "Back_19.xml"; its head flag survives visits in the saved integer of "A_Golova".
#include "Levels/AngelStatue.h"
#include "Levels/BaseLevel.h"

class CLevel_19 : public CBaseLevel {
public:
    explicit CLevel_19(kvrgame::CGameCore* core);
    ~CLevel_19() override;

    int Init(CBaseEpisod* owner, CBaseBack* parent) override;
    int OnActionEvent(const wchar_t* event, int phase) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;
    void UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) override;

    CAngelStatue statue{L"B19", 52.0f, true};
};

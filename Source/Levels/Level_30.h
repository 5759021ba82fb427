#pragma once
// The angel statue scene "Back_30.xml": blinking head, feather with trailing particles.
#include "Levels/AngelStatue.h"
#include "Levels/BaseLevel.h"

class CLevel_30 : public CBaseLevel {
public:
    explicit CLevel_30(kvrgame::CGameCore* core);
    ~CLevel_30() override;

    int Init(CBaseEpisod* owner, CBaseBack* parent) override;
    int OnActionEvent(const wchar_t* event, int phase) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;
    void UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) override;

    CAngelStatue statue{L"B30", 52.0f, false};
};

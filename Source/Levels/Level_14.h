#pragma once
// The angel statue scene "Back_14.xml": blinking head, feather with trailing particles.
#include "Levels/AngelStatue.h"
#include "Levels/BaseLevel.h"

class CLevel_14 : public CBaseLevel {
public:
    explicit CLevel_14(kvrgame::CGameCore* core);
    ~CLevel_14() override;

    int Init(CBaseEpisod* owner, CBaseBack* parent) override;
    int OnActionEvent(const wchar_t* event, int phase) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;
    void UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) override;

    CAngelStatue statue{L"B14", 55.0f, false};
};

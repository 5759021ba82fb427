#pragma once
// The angel statue scene "Back_39.xml": blinking head, feather with trailing particles.
#include "Levels/AngelStatue.h"
#include "Levels/BaseLevel.h"

class CLevel_39 : public CBaseLevel {
public:
    explicit CLevel_39(kvrgame::CGameCore* core);
    ~CLevel_39() override;

    int Init(CBaseEpisod* owner, CBaseBack* parent) override;
    int OnActionEvent(const wchar_t* event, int phase) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;
    void UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) override;

    CAngelStatue statue{L"B39", 52.0f, false};
};

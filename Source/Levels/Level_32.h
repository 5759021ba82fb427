#pragma once
// The angel statue scene "Back_32.xml": blinking head, feather with trailing particles.
#include "Levels/AngelStatue.h"
#include "Levels/BaseLevel.h"

class CLevel_32 : public CBaseLevel {
public:
    explicit CLevel_32(kvrgame::CGameCore* core);
    ~CLevel_32() override;

    int Init(CBaseEpisod* owner, CBaseBack* parent) override;
    int OnActionEvent(const wchar_t* event, int phase) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;
    void UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) override;

    CAngelStatue statue{L"B32", 55.0f, false};
};

/*
 * Declares a level that owns its statue and leaves by value, so both live as long as the level;
 * the statue is also set up in Init and freed in the destructor.
 */
#pragma once
// The angel statue scene "Back_16-2.xml" with eight groups of falling leaves.
#include "Levels/AngelStatue.h"
#include "Levels/BaseLevel.h"
#include "Levels/LeafGroups.h"

class CLevel_16_2 : public CBaseLevel {
public:
    explicit CLevel_16_2(kvrgame::CGameCore* core);
    ~CLevel_16_2() override;

    int Init(CBaseEpisod* owner, CBaseBack* parent) override;
    int OnActionEvent(const wchar_t* event, int phase) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;
    void UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) override;

    CAngelStatue statue{L"B16_2", 55.0f, false};
    CLeafGroups leaves;
};

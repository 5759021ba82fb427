#pragma once
// The angel statue scene "Back_2_2.xml" with a crawling spider and the diary bubble that shows once per
// profile.
#include "Levels/AngelStatue.h"
#include "Levels/BaseLevel.h"

class CROMoveSpline;

class CLevel_2_2 : public CBaseLevel {
public:
    explicit CLevel_2_2(kvrgame::CGameCore* core);
    ~CLevel_2_2() override;

    int Init(CBaseEpisod* owner, CBaseBack* parent) override;
    int OnActionEvent(const wchar_t* event, int phase) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;
    void UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) override;
    int OnHint(const wchar_t* name) override;

    // The diary bubble is the front hint mode.
    bool IsDiaryHintUp() const;

    CAngelStatue statue{L"B2_2", 55.0f, false};
    CROMoveSpline* spider = nullptr;
};

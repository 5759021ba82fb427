#pragma once
// The scene "Back_4.xml": the noose drawn without texture smoothing, the orb's glint while it is shown and
// the hanged man's flight, both at random intervals.
#include <cstdint>

#include "Levels/BaseLevel.h"

class CLevel_4 : public CBaseLevel {
public:
    explicit CLevel_4(kvrgame::CGameCore* core) : CBaseLevel(core) {}
    int OnActionEvent(const wchar_t* event, int phase) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;
    void UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) override;

    float glintTimer = 0.0f;
    float glintInterval = 0.0f;
    float flyTimer = 0.0f;
    float flyInterval = 0.0f;
};

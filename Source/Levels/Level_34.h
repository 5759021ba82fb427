#pragma once
// The scene "Back_34.xml": a bottle floats; it is drawn displaced and put back after every drawing.
#include "Levels/BaseLevel.h"

class CLevel_34 : public CBaseLevel {
public:
    explicit CLevel_34(kvrgame::CGameCore* core) : CBaseLevel(core) {}
    int OnActionEvent(const wchar_t* event, int phase) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;
    void UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) override;

    // Seconds since the scene's start.
    float time = 0.0f;
};

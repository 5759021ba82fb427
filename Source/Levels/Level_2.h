#pragma once
// The scene "Back_2.xml": two tutorial bubbles (the hidden-object scene, the morph) and the lamp
// "A_svetNeGorit" that flickers.
#include "Levels/BaseLevel.h"
#include "Levels/TwoLevelFlicker.h"

class CLevel_2 : public CBaseLevel {
public:
    explicit CLevel_2(kvrgame::CGameCore* core);
    int OnActionEvent(const wchar_t* event, int phase) override;
    int OnHint(const wchar_t* name) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;
    void UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) override;
    void UpdateLightFlicker(float dt) { light.Update(dt); }

    CTwoLevelFlicker light;
};

#pragma once
// The hidden-object scene "Hog_0_2.xml": the doll's eyelid flickers; no other custom entry is drawn.
#include "Levels/BaseLevel.h"
#include "Levels/TwoLevelFlicker.h"

class CHog_0_2 : public CBaseLevel {
public:
    explicit CHog_0_2(kvrgame::CGameCore* core);
    int OnActionEvent(const wchar_t* event, int phase) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;
    void UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) override;
    void UpdateEyelidFlicker(float dt) { eyelid.Update(dt); }

    CTwoLevelFlicker eyelid;
};

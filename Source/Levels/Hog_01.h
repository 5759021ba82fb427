#pragma once
// The first hidden-object scene "Hog_0_1.xml": five tutorial bubbles, the hidden stone glowing while the
// list bubble points at it and the red bubble that a left click ends.
#include "Levels/BaseLevel.h"

class CHog_01 : public CBaseLevel {
public:
    explicit CHog_01(kvrgame::CGameCore* core) : CBaseLevel(core) {}
    int OnActionEvent(const wchar_t* event, int phase) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;
    void UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) override;
    int OnHint(const wchar_t* name) override;
    int OnHintEnd(const wchar_t* name) override;
    bool OnNamedEvent(const wchar_t* item) override;

    float glowStrength = 0.0f;
    // 0 to 1: rises while the list bubble is up, falls otherwise (1 per second).
    float glowEnvelope = 0.0f;
    float glowPhase = 0.0f;
    float redTimer = 0.0f;
};

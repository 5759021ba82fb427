#pragma once
// A saw drawn behind its mask while it moves, and a glint at random intervals while the statue part is to be found.
#include "Regions/BaseRegion.h"
#include "Regions/GlintTimer.h"

class CRegion_4_1 : public CBaseRegion {
public:
    using CBaseRegion::CBaseRegion;
    int OnActionEvent(const wchar_t* event, int phase) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;
    void UpdateRegion(float dt, kvrgame::CMouseCursor* cursor) override;

    CGlintTimer glint{
        CGlintTimer::SSpec{L"F_B5-1ChastStat2", L"a_blick_mech_r", 1.0f, 2.0f, 3.0f, 3.0f, nullptr}};
};

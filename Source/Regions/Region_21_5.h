#pragma once
// A glint at random intervals while the rose is to be found, and a rune drawn as an overlay.
#include "Regions/BaseRegion.h"
#include "Regions/GlintTimer.h"

class CRegion_21_5 : public CBaseRegion {
public:
    using CBaseRegion::CBaseRegion;
    int OnActionEvent(const wchar_t* event, int phase) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;
    void UpdateRegion(float dt, kvrgame::CMouseCursor* cursor) override;

    CGlintTimer glint{CGlintTimer::SSpec{L"F_B39Roza", L"a_blick1B21R5", 0.0f, 1.0f, 2.0f, 2.0f, nullptr}};
};

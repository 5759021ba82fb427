#pragma once
// A glint at random intervals while the guillotine is still to be found.
#include "Regions/BaseRegion.h"
#include "Regions/GlintTimer.h"

class CRegion_21_4 : public CBaseRegion {
public:
    using CBaseRegion::CBaseRegion;
    int OnActionEvent(const wchar_t* event, int phase) override;
    void UpdateRegion(float dt, kvrgame::CMouseCursor* cursor) override;

    CGlintTimer glint{
        CGlintTimer::SSpec{L"F_B18Gilyotina", L"a_blick1B21R4", 0.0f, 1.0f, 2.0f, 2.0f, nullptr}};
};

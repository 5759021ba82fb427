#pragma once
// Fifteen glints drawn with the glint material, and a glint at random intervals while the clock hand is to be found.
#include "Regions/BaseRegion.h"
#include "Regions/GlintTimer.h"

class CRegion_11_2 : public CBaseRegion {
public:
    using CBaseRegion::CBaseRegion;
    int OnActionEvent(const wchar_t* event, int phase) override;
    void UpdateRegion(float dt, kvrgame::CMouseCursor* cursor) override;

    CGlintTimer glint{
        CGlintTimer::SSpec{L"F_B10Strelka", L"a_blick_strelka", 3.0f, 3.0f, 3.0f, 3.0f, nullptr}};
};

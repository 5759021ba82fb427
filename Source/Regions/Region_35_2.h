#pragma once
// A glint at random intervals while the harp is still to be found and the lid is open.
#include "Regions/BaseRegion.h"
#include "Regions/GlintTimer.h"

class CRegion_35_2 : public CBaseRegion {
public:
    using CBaseRegion::CBaseRegion;
    int OnActionEvent(const wchar_t* event, int phase) override;
    void UpdateRegion(float dt, kvrgame::CMouseCursor* cursor) override;

    CGlintTimer glint{
        CGlintTimer::SSpec{L"F_B28Arfa", L"a_blick_arpha", 0.0f, 1.0f, 2.0f, 1.0f, L"S_KrishkaZakr"}};
};

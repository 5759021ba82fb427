#pragma once
// A glint at random intervals while the core is still to be found.
#include "Regions/BaseRegion.h"
#include "Regions/GlintTimer.h"

class CRegion_33_1 : public CBaseRegion {
public:
    using CBaseRegion::CBaseRegion;
    int OnActionEvent(const wchar_t* event, int phase) override;
    void UpdateRegion(float dt, kvrgame::CMouseCursor* cursor) override;

    CGlintTimer glint{CGlintTimer::SSpec{L"F_B3Yadro", L"a_blick1B33R1", 0.0f, 1.0f, 2.0f, 2.0f, nullptr}};
};

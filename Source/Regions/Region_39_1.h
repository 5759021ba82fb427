#pragma once
// Two tears behind a mask, and water that sweeps along the gutters before the plate shows.
#include "Regions/BaseRegion.h"
#include "Regions/MaskSweep.h"

class CRegion_39_1 : public CBaseRegion {
public:
    using CBaseRegion::CBaseRegion;
    int OnActionEvent(const wchar_t* event, int phase) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;
    void UpdateRegion(float dt, kvrgame::CMouseCursor* cursor) override;

    CMaskSweep sweep{CMaskSweep::SSpec{L"a_voda_jelobki", 0.25f, 377.0f, 202.0f, L"a_open_tablichka",
                                       L"Alpha_big", L"S_vodaJelobki", true}};
};

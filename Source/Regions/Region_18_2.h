#pragma once
// A mask sweeping over a pattern in 4 s, then rays drawn as an overlay.
#include "Regions/BaseRegion.h"
#include "Regions/MaskSweep.h"

class CRegion_18_2 : public CBaseRegion {
public:
    using CBaseRegion::CBaseRegion;
    int OnActionEvent(const wchar_t* event, int phase) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;
    void UpdateRegion(float dt, kvrgame::CMouseCursor* cursor) override;

    CMaskSweep sweep{CMaskSweep::SSpec{L"a_rastekanie_effectR2", 0.25f, 291.3f, 178.0f, L"a_start_luchiR2",
                                       L"Alpha_uzor", L"S_uzor", false}};
};

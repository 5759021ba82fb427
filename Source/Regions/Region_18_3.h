#pragma once
// A mask sweeping over a pattern in 6 s, then rays drawn as an overlay.
#include "Regions/BaseRegion.h"
#include "Regions/MaskSweep.h"

class CRegion_18_3 : public CBaseRegion {
public:
    using CBaseRegion::CBaseRegion;
    int OnActionEvent(const wchar_t* event, int phase) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;
    void UpdateRegion(float dt, kvrgame::CMouseCursor* cursor) override;

    CMaskSweep sweep{CMaskSweep::SSpec{L"a_rastekanie_effectR3", 1.0f / 6.0f, 282.0f, 151.0f,
                                       L"a_start_luchiR3", L"Alpha_bolwaya", L"S_uzor", false}};
};

#pragma once
// An umbrella drawn behind a mask.
#include "Regions/BaseRegion.h"

class CRegion_17_2 : public CBaseRegion {
public:
    using CBaseRegion::CBaseRegion;
    int OnActionEvent(const wchar_t* event, int phase) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;
};

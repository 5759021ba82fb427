#pragma once
// Steam that follows an animated model.
#include "Regions/BaseRegion.h"

class CRegion_13_1 : public CBaseRegion {
public:
    using CBaseRegion::CBaseRegion;
    int OnActionEvent(const wchar_t* event, int phase) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;
};

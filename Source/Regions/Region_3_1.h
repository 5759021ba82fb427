#pragma once
// A core drawn behind its cut-out mask.
#include "Regions/BaseRegion.h"

class CRegion_3_1 : public CBaseRegion {
public:
    using CBaseRegion::CBaseRegion;
    int OnActionEvent(const wchar_t* event, int phase) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;
};

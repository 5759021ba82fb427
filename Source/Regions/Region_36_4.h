#pragma once
// A painting drawn behind its mask while it moves.
#include "Regions/BaseRegion.h"

class CRegion_36_4 : public CBaseRegion {
public:
    using CBaseRegion::CBaseRegion;
    int OnActionEvent(const wchar_t* event, int phase) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;
};

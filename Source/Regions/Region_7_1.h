#pragma once
// A medallion glint with the glint material, and two pliers drawn behind a mask on the first one's turn.
#include "Regions/BaseRegion.h"

class CRegion_7_1 : public CBaseRegion {
public:
    using CBaseRegion::CBaseRegion;
    int OnActionEvent(const wchar_t* event, int phase) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;
};

#pragma once
// Five boards, each drawn behind the boards' mask while it moves.
#include "Regions/BaseRegion.h"

class CRegion_4_2 : public CBaseRegion {
public:
    using CBaseRegion::CBaseRegion;
    int OnActionEvent(const wchar_t* event, int phase) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;
};

#pragma once
// A door leaf drawn behind its mask while it moves.
#include "Regions/BaseRegion.h"

class CRegion_13_2 : public CBaseRegion {
public:
    using CBaseRegion::CBaseRegion;
    int OnActionEvent(const wchar_t* event, int phase) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;
};

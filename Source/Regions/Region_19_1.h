#pragma once
// Six silver objects drawn by the custom drawing in place of the scene's drawing with their masks.
#include "Regions/BaseRegion.h"

class CRegion_19_1 : public CBaseRegion {
public:
    using CBaseRegion::CBaseRegion;
    int OnActionEvent(const wchar_t* event, int phase) override;
};

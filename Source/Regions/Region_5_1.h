#pragma once
// A fishing-rod glint drawn with the glint material.
#include "Regions/BaseRegion.h"

class CRegion_5_1 : public CBaseRegion {
public:
    using CBaseRegion::CBaseRegion;
    int OnActionEvent(const wchar_t* event, int phase) override;
};

#pragma once
// A statuette glint drawn with the glint material.
#include "Regions/BaseRegion.h"

class CRegion_2_2_2 : public CBaseRegion {
public:
    using CBaseRegion::CBaseRegion;
    int OnActionEvent(const wchar_t* event, int phase) override;
};

#pragma once
// A region with no behaviour of its own (bound to "Back_12_reg_2.xml").
#include "Regions/BaseRegion.h"

class CRegion_12_1 : public CBaseRegion {
public:
    using CBaseRegion::CBaseRegion;
};

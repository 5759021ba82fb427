#pragma once
// A region with no behaviour of its own.
#include "Regions/BaseRegion.h"

class CRegion_38_1 : public CBaseRegion {
public:
    using CBaseRegion::CBaseRegion;
};

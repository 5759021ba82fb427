#include "Regions/BaseRegion.h"

CBaseRegion::CBaseRegion(kvrgame::CGameCore* core) : CBaseBack(core) {}

CBaseRegion::~CBaseRegion() = default;

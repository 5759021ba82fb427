#pragma once
// A close-up window over its level.
#include "Levels/BaseBack.h"

class CBaseRegion : public CBaseBack {
public:
    explicit CBaseRegion(kvrgame::CGameCore* core);
    ~CBaseRegion() override;
};

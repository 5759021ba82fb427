#pragma once
// A stone and a broken window pane drawn behind a mask, and the tutorial bubble that points at the game
// panel's hint button (the button is recharged so that it can be used at once).
#include "Regions/BaseRegion.h"

class CRegion_0_2_1 : public CBaseRegion {
public:
    using CBaseRegion::CBaseRegion;
    int OnActionEvent(const wchar_t* event, int phase) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;
    int OnHint(const wchar_t* name) override;
};

#pragma once
// Four blood drops started by events, and a syringe drawn behind a mask.
#include "Regions/BaseRegion.h"

class CRegion_1_3 : public CBaseRegion {
public:
    using CBaseRegion::CBaseRegion;
    int OnActionEvent(const wchar_t* event, int phase) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;
};

#pragma once
// A syringe and its shadow drawn behind a mask; the two keys go to the custom drawing too.
#include "Regions/BaseRegion.h"

class CRegion_1_1 : public CBaseRegion {
public:
    using CBaseRegion::CBaseRegion;
    int OnActionEvent(const wchar_t* event, int phase) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;
};

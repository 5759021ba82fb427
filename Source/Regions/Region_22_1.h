#pragma once
// Three glass-cutter animations drawn behind a mask; the fourth is drawn by the scene as usual.
#include "Regions/BaseRegion.h"

class CRegion_22_1 : public CBaseRegion {
public:
    using CBaseRegion::CBaseRegion;
    int OnActionEvent(const wchar_t* event, int phase) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;
};

#pragma once
// Two pattern animations drawn as shrunken overlays.
#include <map>
#include <string>

#include "Regions/BaseRegion.h"

class CRegion_2_2_4 : public CBaseRegion {
public:
    using CBaseRegion::CBaseRegion;
    int OnActionEvent(const wchar_t* event, int phase) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;

    // Model names drawn as overlays (exact names).
    std::map<std::wstring, int> overlays;
};

#pragma once
// The poster tutorial: bubbles lead from the inventory panel to the poster, to the gap under the door and to
// the window's close button; the poster is drawn behind a mask.
#include "Regions/BaseRegion.h"

class CRegion_1_2 : public CBaseRegion {
public:
    using CBaseRegion::CBaseRegion;
    int OnActionEvent(const wchar_t* event, int phase) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;
    int OnHint(const wchar_t* name) override;
    int OnHintEnd(const wchar_t* name) override;
    bool OnNamedEvent(const wchar_t* item) override;
};

#pragma once
// A name plate form that shows the player's name, scaled down to fit, moving and fading with the window.
#include "Regions/BaseRegion.h"

class CRegion_2_2_1 : public CBaseRegion {
public:
    using CBaseRegion::CBaseRegion;
    ~CRegion_2_2_1() override;
    int Init(CBaseEpisod* owner, CBaseBack* parent) override;
    void ReInitForm() override;
    int OnActionEvent(const wchar_t* event, int phase) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;

    // The label's scale for a measured text width: fits 185 units, full size when nearly fitting.
    static float LabelScale(float width);

    // Owned.
    kvrgame::CGUIForm* namePlate = nullptr;
};

#pragma once
// Two smokes that drift back and forth along two point paths, drawn at the window's alpha.
#include "Objects/MultiPointsInterpolator.h"
#include "Regions/BaseRegion.h"

class CRegion_48_6 : public CBaseRegion {
public:
    using CBaseRegion::CBaseRegion;
    ~CRegion_48_6() override;
    int Init(CBaseEpisod* owner, CBaseBack* parent) override;
    int OnActionEvent(const wchar_t* event, int phase) override;
    void UpdateRegion(float dt, kvrgame::CMouseCursor* cursor) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;

    MultiPointsInterpolator paths[2];
    // Owned; null when the effect folder did not load.
    Sparkwork::CParticleEffect* smokes[2] = {nullptr, nullptr};
};

#pragma once
// The angel scene "Back_5.xml": wing overlays drawn as additive passes, a feather with its particle
// effect, and a crown glint at random intervals.
#include <set>
#include <string>

#include "Levels/BaseLevel.h"

namespace Sparkwork {
class CParticleEffect;
}

class CLevel_5 : public CBaseLevel {
public:
    explicit CLevel_5(kvrgame::CGameCore* core);
    ~CLevel_5() override;

    int Init(CBaseEpisod* owner, CBaseBack* parent) override;
    int OnActionEvent(const wchar_t* event, int phase) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;
    void UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) override;

    Sparkwork::CParticleEffect* effect = nullptr;
    std::set<std::wstring> overlays;
    float glintTimer = 0.0f;
    float glintInterval = 0.0f;
};

#pragma once
// A mirror that breaks into nine shards on "a_start_mirror_break": they fly, spin and fade out within 1.6 s.
#include "Regions/BaseRegion.h"

class CRegion_2_2_3 : public CBaseRegion {
public:
    static constexpr int kShards = 9;
    static constexpr float kFlightTime = 1.6f;
    static constexpr float kHideAfter = 0.1f;

    struct SShard {
        kvrgame::CBaseGeometryObject* object = nullptr;
        Vec3f home{0.0f, 0.0f, 0.0f};
        Vec3f current{0.0f, 0.0f, 0.0f};
        Vec3f velocity{0.0f, 0.0f, 0.0f};
        float spin = 0.0f;
    };

    explicit CRegion_2_2_3(kvrgame::CGameCore* core);
    ~CRegion_2_2_3() override;

    int Init(CBaseEpisod* owner, CBaseBack* parent) override;
    int OnActionEvent(const wchar_t* event, int phase) override;
    void UpdateRegion(float dt, kvrgame::CMouseCursor* cursor) override;

    Vec3f pull{0.0f, 0.0f, -1000.0f};
    int32_t breaking = 0;
    int32_t hidePending = 0;
    int32_t initialised = 0;
    float timer = 0.0f;
    SShard shards[kShards];

private:
    // Takes the homes of the shards present; initialised once any was found.
    void TakeHomes();
};

#pragma once
// 22 glass shards flung with random velocities fall for 3 s under a constant pull after "startB26Parts",
// drawn only during the fall in front of the mask "S_Alfa"; "a_init" brings them back home.
#include "Regions/BaseRegion.h"

class CRegion_26_1 : public CBaseRegion {
public:
    static constexpr int kShards = 22;
    static constexpr float kFallTime = 3.0f;
    static constexpr float kPull = 980.0f;

    struct SShard {
        Vec3f home{0.0f, 0.0f, 0.0f};
        Vec3f current{0.0f, 0.0f, 0.0f};
        Vec3f velocity{0.0f, 0.0f, 0.0f};
        kvrgame::CBaseGeometryObject* object = nullptr;
        float age = 0.0f;
    };

    explicit CRegion_26_1(kvrgame::CGameCore* core);
    ~CRegion_26_1() override;

    int OnActionEvent(const wchar_t* event, int phase) override;
    void UpdateRegion(float dt, kvrgame::CMouseCursor* cursor) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;

    float elapsed = 0.0f;
    bool initialised = false;
    bool falling = false;
    bool done = false;
    SShard shards[kShards];
};

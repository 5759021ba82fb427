#pragma once
// The scene "Back_27.xml": thirteen ghost faces, launched one after another at random, fly along the
// paths of "Back_27.KVRP", each trailing its own copy of the smoke effect.
#include <cstdint>

#include "Levels/BaseLevel.h"
#include "Levels/PointPath.h"

class CMaxAnim;

struct SGhostFace {
    CMaxAnim* face = nullptr;                  // borrowed from the scene on every start
    Sparkwork::CParticleEffect* smoke = nullptr; // owned
    kvrmath::Vec3<float> position{0.0f, 0.0f, 0.0f};
    int32_t active = 0;
    wchar_t name[50] = {};
};

class CLevel_27 : public CBaseLevel {
public:
    static constexpr int kFaces = 13;

    explicit CLevel_27(kvrgame::CGameCore* core);
    ~CLevel_27() override;
    int OnActionEvent(const wchar_t* event, int phase) override;
    int Init(CBaseEpisod* owner, CBaseBack* parent) override;
    void UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;

    SGhostFace faces[kFaces];
    CPointPath paths[kFaces];
    // Only copied, never drawn.
    Sparkwork::CParticleEffect* smokeTemplate = nullptr;
    int32_t ghostOn = 0;
    int32_t paused = 0;
    float launchTimer = 0.0f;

private:
    void DeleteSmoke();
    void TryLaunch();
};

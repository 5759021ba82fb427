#pragma once
// The scene "Back_3.xml": ten falling leaves, a statue that turns away and fades, and a cannon fuse that
// burns down with a spark, a second spark and smoke following it.
#include <cstdint>

#include "KVRCore/KVRMath.h"
#include "Levels/BaseLevel.h"
#include "Levels/FallingLeaves.h"

class CROMoveSpline;

class CLevel_3 : public CBaseLevel {
public:
    explicit CLevel_3(kvrgame::CGameCore* core);
    ~CLevel_3() override;

    int OnActionEvent(const wchar_t* event, int phase) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;
    void UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) override;

    void UpdateStatue(float dt);
    void UpdateFuse(float dt);

    CFallingLeaves leaves{4.0f, 6.0f};
    float statueTime = 0.0f;
    float fuse = 0.0f;
    uint8_t sparks = 0;
    kvrmath::Vec3<float> sparkOrigin{0, 0, 0};
    kvrgame::CBaseGeometryObject* fuseAlpha = nullptr;
    kvrgame::CBaseGeometryObject* fuseModel = nullptr;
    kvrgame::CBaseGeometryObject* statue = nullptr;
    CROMoveSpline* spark1 = nullptr;
    kvrgame::CBaseGeometryObject* spark2 = nullptr;
    kvrgame::CBaseGeometryObject* smoke = nullptr;
};

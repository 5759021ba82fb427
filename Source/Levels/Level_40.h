#pragma once
// The scene "Back_40.xml": fifteen feathers simulated by the class drift down through the picture, drawn
// with five feather models in the drawing slot of "A_pero_01"; 29 candles light one after another shortly
// after the start.
#include "KVRCore/KVRMath.h"
#include "Levels/BaseLevel.h"

struct SFeather {
    kvrgame::CBaseGeometryObject* model = nullptr;
    int slot = 0; // which of the five models the feather drew
    kvrmath::Vec3<float> start{0, 0, 0};
    kvrmath::Vec3<float> velocity{0, 0, 0};
    kvrmath::Vec3<float> position{0, 0, 0};
    float radius = 0.0f;
    float sway = 0.0f;
    float turn = 0.0f;
    float frequency = 0.0f;
    float age = 0.0f;
    float angle = 0.0f;
    float life = 0.0f;
    float scale = 0.0f;
};

class CLevel_40 : public CBaseLevel {
public:
    static constexpr int kFeathers = 15;
    static constexpr int kModels = 5;
    static constexpr int kCandles = 29;

    explicit CLevel_40(kvrgame::CGameCore* core);
    ~CLevel_40() override;

    int Init(CBaseEpisod* owner, CBaseBack* parent) override;
    int OnActionEvent(const wchar_t* event, int phase) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;
    void UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) override;

    void RespawnFeather(int index, bool randomAge);
    void UpdateFeathers(float dt);
    void RenderFeathers();
    void UpdateCandles(float dt);
    // The feather's turn about the vertical axis with its tilt, built from the identity.
    static kvrmath::Mat4<float> FeatherOrientation(float angle);

    SFeather feathers[kFeathers];
    kvrgame::CBaseGeometryObject* models[kModels] = {};
    float candleTime = 0.0f;
};

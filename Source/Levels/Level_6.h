#pragma once
// The altar scene "Back_6.xml": placed artefacts and their light overlays float and pulse, a few
// decorations are drawn as overlays, a candle-lighting sequence runs on the first visits, and the ring
// bubble "HintKrug" keeps the player on the ring's region.
#include <cstdint>

#include "Levels/BaseLevel.h"

struct SAltarItem {
    wchar_t placed[50];
    wchar_t light[50];
};

class CLevel_6 : public CBaseLevel {
public:
    static constexpr int kItems = 13;
    static constexpr int kCandles = 54;

    explicit CLevel_6(kvrgame::CGameCore* core);
    ~CLevel_6() override;

    int Init(CBaseEpisod* owner, CBaseBack* parent) override;
    int OnActionEvent(const wchar_t* event, int phase) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;
    void UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) override;
    int OnHint(const wchar_t* name) override;
    int OnHintEnd(const wchar_t* name) override;

    void UpdateRitual(float dt);
    // Draws the object at its floating place and puts it back; light overlays pulse with a second pass.
    void RenderFloating(kvrgame::CBaseGeometryObject* object, bool light);
    bool IsRingHintUp() const;

    SAltarItem items[kItems];
    float sceneTime = 0.0f;
    int32_t ritual = 0;
    int32_t nextCandle = 0;
    float candleTimer = 0.0f;
    float candleInterval = 0.0f;
    float upperTimer = 0.0f;
    float lowerTimer = 0.0f;
    int32_t lowerShown = 0;
    wchar_t nameBuffer[50] = {};
};

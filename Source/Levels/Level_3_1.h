#pragma once
// The scene "Back_3_1.xml": ten falling leaves and a raven that changes its perch at random until it is
// shot; the shot is kept in the saved integer of "S_Back_3_1".
#include <cstdint>

#include "Levels/BaseLevel.h"
#include "Levels/FallingLeaves.h"

class CROMoveSpline;

class CLevel_3_1 : public CBaseLevel {
public:
    static constexpr int kPerches = 5;

    explicit CLevel_3_1(kvrgame::CGameCore* core);
    ~CLevel_3_1() override;

    int Init(CBaseEpisod* owner, CBaseBack* parent) override;
    int OnActionEvent(const wchar_t* event, int phase) override;
    void UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) override;

    void UpdateRaven(float dt);

    CFallingLeaves leaves{2.0f, 3.0f};
    float ravenTimer = 0.0f;
    float ravenInterval = 0.0f;
    int32_t perch = 0;
    int32_t shot = 0;
    CROMoveSpline* flight = nullptr;
};

#pragma once
// The bell scene "Back_50.xml": a damped swing of the bell, its tongue and the rope, simulated one step
// per frame in whichever update path runs; "a_KolokolOpen" is fired in every step in which the bell is
// nearly still. A crow event comes at random intervals until the crow's task is done.
#include "Levels/BaseLevel.h"

class CLevel_50 : public CBaseLevel {
public:
    explicit CLevel_50(kvrgame::CGameCore* core);
    ~CLevel_50() override;

    int OnActionEvent(const wchar_t* event, int phase) override;
    void UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) override;
    void UpdateObjects(float dt) override;
    void UpdateLevelCursor(float dt, kvrgame::CMouseCursor* cursor) override;

    // One step of the simulation with the frame time; places and turns the three models.
    void StepBell(float dt);

    float bellAngle = 0.0f;
    float bellSpeed = 0.0f;
    float tongueAngle = 0.0f;
    float tongueSpeed = 0.0f;
    float ropeAngle = 0.0f;
    float ropeSpeed = 0.0f;
    float tongueLength = 0.0f;
    float ropeLength = 0.0f;
    float crowTimer = 0.0f;
    float crowInterval = 0.0f;
};

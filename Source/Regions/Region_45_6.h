#pragma once
// The digit lock worked by a battery: four wheels turned by the buttons of the lock's own form; with a
// charged battery the wheels turn and the solution 5-8-4-7 completes the lock once; a plain battery makes
// the display flicker and then reports that it is low. The puzzle state is program-wide.
#include "Regions/BaseRegion.h"
#include "Regions/DigitWheel.h"

class CRegion_45_6 : public CBaseRegion {
public:
    static constexpr int kWheels = 4;
    // The digit each wheel must show (1 to 10).
    static constexpr int32_t kSolution[kWheels] = {5, 8, 4, 7};

    explicit CRegion_45_6(kvrgame::CGameCore* core);
    ~CRegion_45_6() override;

    int Init(CBaseEpisod* owner, CBaseBack* parent) override;
    int OnActionEvent(const wchar_t* event, int phase) override;
    void UpdateRegion(float dt, kvrgame::CMouseCursor* cursor) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;

    bool IsSolved() const;

    // Owned; null until Init.
    kvrgame::CGUIForm* buttonForm = nullptr;
    SDigitWheel wheels[kWheels];
};

// The program's one lock and its state (not saved: the scripts set the batteries again).
extern CRegion_45_6* g_digitLockRegion;
extern int32_t g_digitLockSolved;
extern int32_t g_digitLockBattery;
extern int32_t g_digitLockChargedBattery;
extern int32_t g_digitLockLowBatteryFired;
extern float g_digitLockDigitAlpha;
extern float g_digitLockBatteryTime;

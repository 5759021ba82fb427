#pragma once
// The clock: a click takes the minute hand, moving the mouse round the clock's middle turns it (the hour
// hand follows at a twelfth), and a second click lets go; the hour hand's place then fires a meal event
// or one of six remarks. The script allows turning; the permission is kept in the saved object state.
#include "Regions/BaseRegion.h"

class CRegion_10_2 : public CBaseRegion {
public:
    explicit CRegion_10_2(kvrgame::CGameCore* core);
    ~CRegion_10_2() override;

    int OnActionEvent(const wchar_t* event, int phase) override;
    void UpdateRegion(float dt, kvrgame::CMouseCursor* cursor) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;

    // "a_time_phraze_%.2d" with 1 + int(6u).
    void FireTimePhrase();
    // The event of the time test for an hour angle (already wrapped); null for a remark.
    static const wchar_t* MealEvent(float hourAngle);
    // An angle brought into (-pi, pi].
    static float WrapAngle(float angle);

    kvrgame::CTriangleObject3D* handTrigger = nullptr;
    int32_t held = 0;
    int32_t turningAllowed = 0;
    float minuteAngle = 0.0f;
    float hourAngle = 0.0f;
    float previousTurn = 0.0f;
    float turn = 0.0f;
    Vec3f currentPoint{0.0f, 0.0f, 0.0f};
    Vec3f lastPoint{0.0f, 0.0f, 0.0f};
    Vec3f grabPoint{0.0f, 0.0f, 0.0f};
    Vec3f direction{0.0f, 0.0f, 0.0f};

private:
    void TimeTest();
};

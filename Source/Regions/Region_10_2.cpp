/*
 * Lets the player drag a clock's minute hand and turns the hour hand a twelfth as far.
 * UpdateRegion adds each change of the cursor's angle to both hand angles, and RenderObjectCustom
 * draws the hands and shadows from them and turns the trigger with the minute hand. The angles are
 * never wrapped while they add up; TimeTest wraps the hour angle when the hand is let go and fires
 * a meal event or a random phrase. The start event resets the hands, restores the turning
 * permission and finds the trigger.
 */
#include "Regions/Region_10_2.h"

#include <cmath>

#include "KVRCore/Helpers.h"
#include "KVRCore/Text.h"
#include "Regions/RegionPuzzleUtil.h"

namespace {

// The clock's middle in the region's coordinates.
constexpr float kMiddleZ = 50.0f;
constexpr float kRadius = 140.0f;
constexpr float kMinMove = 2.0f;
constexpr float kHourStart = 0.06981317f;
constexpr float kTwoPi = 6.2831854820251465f;
constexpr float kPi = 3.1415927410125732f;
// A turn step beyond this is an atan2 jump across +-pi, not a real move of the hour hand.
constexpr double kJump = 5.969026133022481;
// The turning permission is saved under this object.
const wchar_t* const kSaveObject = L"S_back";

} // namespace

CRegion_10_2::CRegion_10_2(kvrgame::CGameCore* core) : CBaseRegion(core) {}

CRegion_10_2::~CRegion_10_2() {
    CBaseRegion::Release(0);
}

int CRegion_10_2::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1) return 1;
    const wchar_t* name = event ? event : L"";
    if (kvrcore::EqualsNoCase(name, L"a_back_start")) {
        for (const wchar_t* object : {L"A_min_strelka", L"A_chas_strelka", L"A_ten_min_strelka", L"A_ten_chas_strelka"})
            SetObjectCustomRender(object, 1);
        // The hands go back to their starting angles at each start; only the permission is
        // restored, and without a saved value it stays 0 until a_start_rotate.
        previousTurn = 0.0f;
        minuteAngle = 0.0f;
        hourAngle = kHourStart;
        held = 0;
        turningAllowed = 0;
        int32_t saved = 0;
        if (GetSavedInt(kSaveObject, saved)) turningAllowed = saved;
        handTrigger = regionpuzzle::TriangleOf(*this, L"T_min_strelka");
    } else if (kvrcore::EqualsNoCase(name, L"a_start_rotate")) {
        turningAllowed = 1;
        SaveObjectInt(kSaveObject, 1);
    } else if (kvrcore::EqualsNoCase(name, L"a_stop_rotate")) {
        turningAllowed = 0;
        SaveObjectInt(kSaveObject, 0);
    }
    return 1;
}

void CRegion_10_2::UpdateRegion(float dt, kvrgame::CMouseCursor* cursor) {
    int over = 0;
    if (cursor) {
        // Relative to the clock's middle, so that atan2 below gives angles about it.
        currentPoint = cursor->GetPosition3D(1) - Vec3f(0.0f, 0.0f, kMiddleZ);
        const bool moved = (currentPoint - lastPoint).Length() >= kMinMove;
        // Kept until a move counts, so slow steps of 1 add up until they reach the limit of 2.
        if (moved) lastPoint = currentPoint;
        if (held) {
            cursor->SetCursor(2, 0);
            if (moved) {
                direction = currentPoint;
                direction.Normalize();
                // Pins the cursor to a circle round the middle: the direction (1, 0, 0) puts it at
                // (140, 0, 50).
                cursor->SetPosition3D(Vec3f(RoundToNearest(kRadius * direction.x), RoundToNearest(kRadius * direction.y),
                                            RoundToNearest(kRadius * direction.z + kMiddleZ)),
                                      1);
            }
        }
        if (handTrigger && turningAllowed) {
            // Over is set only while nothing is held, so a press during a drag always takes the
            // release branch, wherever the cursor is.
            if (handTrigger->PickOrthoPointY(currentPoint) && !held) {
                cursor->SetCursor(2, 0);
                over = 1;
            }
            if (regionpuzzle::LeftPressed(m_core)) {
                if (over) {
                    held = 1;
                    regionpuzzle::PlaySound(m_core, L"Berem_strelku");
                } else {
                    held = 0;
                    regionpuzzle::PlaySound(m_core, L"Otpuskaem_strelku");
                    TimeTest();
                }
                // With direction equal to grabPoint the angle is 0, matching previousTurn, so
                // neither taking nor releasing the hand makes it jump.
                previousTurn = 0.0f;
                turn = 0.0f;
                grabPoint = currentPoint;
                direction = grabPoint;
            }
        }
    }
    // Runs every frame; while direction stays put, the angle repeats previousTurn, d is 0 and both
    // hands rest.
    const float a = std::atan2(direction.z, direction.x) - std::atan2(grabPoint.z, grabPoint.x);
    turn = a;
    const float d = previousTurn - a;
    float e = d;
    // A step from 3.1 to -3.1 gives d = 6.2, which is corrected to about -0.083, the real small
    // move.
    if (d > kJump)
        e = d - kTwoPi;
    else if (d < -kJump)
        e = d + kTwoPi;
    previousTurn = a;
    // The raw d will do here, as a whole turn too many looks the same. The hour hand needs e,
    // since a twelfth of a stray turn would show as 30 degrees.
    minuteAngle -= d;
    hourAngle -= e / 12.0f;
    CBaseRegion::UpdateRegion(dt, cursor);
}

// Gives an angle above -pi and up to pi. The remainder is within one turn either way, so one
// correction is enough: 4.0 becomes about -2.28.
float CRegion_10_2::WrapAngle(float angle) {
    float wrapped = std::fmod(angle, kTwoPi);
    if (wrapped > kPi) wrapped -= kTwoPi;
    if (wrapped <= -kPi) wrapped += kTwoPi;
    return wrapped;
}

// Expects a wrapped angle: 1.2 is breakfast, but the same place a turn later, 7.48, would match
// nothing. The limits themselves are outside, and the starting 0.07 gives null.
const wchar_t* CRegion_10_2::MealEvent(float h) {
    if (h > -1.04183f && h < -0.60815f) return L"a_is_lanch";
    if (h > 1.05104f && h < 1.487f) return L"a_is_breakfast";
    if (h > -3.1378f && h < -2.7014f) return L"a_is_supper";
    return nullptr;
}

void CRegion_10_2::TimeTest() {
    // The hands draw with the unwrapped angle; the windows are read on the wrapped one, so a full turn of
    // the hour hand still finds its meal times.
    if (const wchar_t* event = MealEvent(WrapAngle(hourAngle)))
        regionpuzzle::Fire(*this, event);
    else
        FireTimePhrase();
}

void CRegion_10_2::FireTimePhrase() {
    const float u = RandomFloat01();
    // For u from 0 to just below 1 this is 1 to 6; u = 0.5 gives 4 and the event a_time_phraze_04.
    const int n = 1 + static_cast<int>(u * 6.0f);
    regionpuzzle::Fire(*this, regionpuzzle::Format(L"a_time_phraze_%.2d", n).c_str());
}

void CRegion_10_2::RenderObjectCustom(SBackRenderObject& entry) {
    if (kvrcore::EqualsNoCase(entry.nameModel, L"A_min_strelka")) {
        kvrgame::CBaseGeometryObject* shadow = GetObjectByName(L"A_ten_min_strelka");
        if (shadow && handTrigger) {
            shadow->SetAngleAxisY(minuteAngle);
            // Shifted by the same middle as currentPoint and turned with the hand, so the pick in
            // UpdateRegion meets the hand where it was last drawn.
            handTrigger->SetPosition3D(Vec3f(0.0f, 0.0f, -kMiddleZ));
            handTrigger->SetAngleAxisY(minuteAngle);
            shadow->Render();
        }
        if (kvrgame::CBaseGeometryObject* hand = GetObjectByName(L"A_min_strelka")) {
            hand->SetAngleAxisY(minuteAngle);
            hand->Render();
        }
    } else if (kvrcore::EqualsNoCase(entry.nameModel, L"A_chas_strelka")) {
        // The shadow is drawn on its hand's turn and before it, so that the hand comes out on top.
        if (kvrgame::CBaseGeometryObject* shadow = GetObjectByName(L"A_ten_chas_strelka")) {
            shadow->SetAngleAxisY(hourAngle);
            shadow->Render();
        }
        if (kvrgame::CBaseGeometryObject* hand = GetObjectByName(L"A_chas_strelka")) {
            hand->SetAngleAxisY(hourAngle);
            hand->Render();
        }
    } else {
        CBaseRegion::RenderObjectCustom(entry);
    }
}

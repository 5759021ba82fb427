/*
 * Moves five fingers among three positions by clicks and fires a_finger_win when they match the
 * targets. The a_back_start event reads each finger's position from the pictures and looks up its
 * triggers. UpdateRegion finds a click on the current trigger and calls MoveFinger, which swaps
 * the pictures and calls CheckFingers. Once won is set, clicks and glow stop until Init clears it.
 */
#include "Regions/Region_46_6.h"

#include <cmath>

#include "KVRCore/Text.h"
#include "Regions/RegionPuzzleUtil.h"

namespace {

constexpr float kGlowTime = 1.0f;

regionpuzzle::SName FingerName(int f, int p) {
    return regionpuzzle::Format(L"S_palec%d_%.2d", f + 1, p);
}
regionpuzzle::SName MarkerName(int f, int p) {
    return regionpuzzle::Format(L"S_marker%d_%.2d", f + 1, p);
}

} // namespace

CRegion_46_6::CRegion_46_6(kvrgame::CGameCore* core) : CBaseRegion(core) {}

CRegion_46_6::~CRegion_46_6() {
    CBaseRegion::Release(0);
}

int CRegion_46_6::Init(CBaseEpisod* owner, CBaseBack* parentBack) {
    won = 0;
    return CBaseRegion::Init(owner, parentBack);
}

int CRegion_46_6::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1) return 1;
    if (!kvrcore::EqualsNoCase(event ? event : L"", L"a_back_start")) return 1;
    for (int f = 0; f < kFingers; ++f) {
        SFinger& finger = fingers[f];
        finger.glowTime = 0.0f;
        // The shown finger keeps its saved place across openings: start from it, so the class and the
        // picture agree (2 when none is shown). A finger at 1 walks on to 2 next.
        finger.position = 2;
        for (int p = 1; p <= kPositions; ++p)
            if (IsObjectEnabled(FingerName(f, p).c_str())) {
                finger.position = p;
                break;
            }
        // MoveFinger turns the step round at an end before moving, so the stored step must point
        // outwards there: -1 at position 1 becomes 1, and 1 at position 3 becomes -1.
        finger.step = finger.position == 1 ? -1 : 1;
        for (int p = 1; p <= kPositions; ++p)
            finger.triggers[p - 1] =
                regionpuzzle::TriangleOf(*this, regionpuzzle::Format(L"S_marker%d_%.2d_T", f + 1, p).c_str());
    }
    return 1;
}

void CRegion_46_6::UpdateRegion(float dt, kvrgame::CMouseCursor* cursor) {
    const Vec3f point = regionpuzzle::CursorPoint(cursor);
    if (!won) {
        for (int f = 0; f < kFingers && !won; ++f) {
            SFinger& finger = fingers[f];
            for (int p = 1; p <= kPositions; ++p) {
                kvrgame::CTriangleObject3D* trigger = finger.triggers[p - 1];
                if (finger.position == p && trigger && trigger->PickOrthoPointY(point)) {
                    if (cursor) cursor->SetCursor(2, 0);
                    if (regionpuzzle::LeftPressed(m_core)) {
                        MoveFinger(f);
                        // Leaving the loop keeps one click to one step: a finger moved from 2 to 3
                        // would otherwise be tested again at p = 3 in the same frame.
                        break;
                    }
                }
                const regionpuzzle::SName marker = MarkerName(f, p);
                if (IsObjectEnabled(marker.c_str()) && finger.glowTime < kGlowTime) {
                    finger.glowTime += dt;
                    // The alpha swings between 0 and 1; after one second the glow time stops
                    // growing and the alpha stays where it was.
                    if (kvrgame::CBaseGeometryObject* object = GetObjectByName(marker.c_str()))
                        object->SetAlpha(0.5f + 0.5f * std::sin(15.0f * finger.glowTime));
                }
            }
        }
    }
    CBaseRegion::UpdateRegion(dt, cursor);
}

void CRegion_46_6::MoveFinger(int f) {
    SFinger& finger = fingers[f];
    // A fresh glow time lets the new position's marker pulse for its own second.
    finger.glowTime = 0.0f;
    if (finger.position == 1 || finger.position == 3) finger.step = -finger.step;
    SetObjectVisible(FingerName(f, finger.position).c_str(), 0, L"", 0);
    SetObjectVisible(MarkerName(f, finger.position).c_str(), 0, L"", 0);
    finger.position += finger.step;
    SetObjectVisible(MarkerName(f, finger.position).c_str(), 1, L"", 1);
    SetObjectVisible(FingerName(f, finger.position).c_str(), 1, L"", 1);
    regionpuzzle::PlaySound(m_core, L"Pereklyuchaem_palec");
    CheckFingers();
}

void CRegion_46_6::CheckFingers() {
    // One finger off its target ends the check. From position 2, target 3 takes one click and
    // target 1 takes three, by way of 3 and 2.
    for (int f = 0; f < kFingers; ++f)
        if (fingers[f].position != targets[f]) return;
    won = 1;
    regionpuzzle::Fire(*this, L"a_finger_win");
}

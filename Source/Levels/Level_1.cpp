/*
 * Opens the scene's tutorial bubbles on their events, moves the camera towards a portal and runs a
 * one-time test shortly after the start. The start event sets the timer to zero, and UpdateLevel
 * counts it up until the test fires. Events pass through the bubble table's Gate, whose answer is
 * returned.
 */
#include "Levels/Level_1.h"

#include "Interface/SelectDifficulty.h"
#include "KVRCore/Text.h"
#include "KVRGame/TriangleObject3D.h"
#include "Levels/TutorialBubbles.h"
#include "Profiles/PlayerProfile.h"

namespace {

const STutorialBubble kBubbles[] = {
    {L"HintDver", {-88, 0, 47}, 0, 8, L"simple", L"mouse", L"Dver", L"TM_Dver", L"del_mouse_Dver", nullptr, nullptr,
     nullptr},
    {L"HintPlakat", {-186, 0, 95}, 0, 0, L"simple", L"find", L"B01Plakat", L"TF_B01Plakat", L"del_find_B01Plakat",
     nullptr, nullptr, nullptr},
    {L"HintPodDver", {-36, 0, -127}, 0, 8, L"simple", L"region", L"B01R2", L"TR_B01R2", L"mc_region_B01R2", nullptr,
     nullptr, nullptr},
    {L"HintFindShpric", {239, 0, -16}, 2, 8, L"simple", L"region", L"B01R3", L"TR_B01R3", L"mc_region_B01R3", nullptr,
     nullptr, nullptr},
};
const CTutorialBubbles kTutorial(kBubbles);

// The door test fires once per start, in the first frame whose timer lies in this window.
constexpr float kTestFrom = 3.0f;
constexpr float kTestTo = 5.0f;
constexpr float kTimerCap = 10.0f;

} // namespace

int CLevel_1::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1 || !event) return 1;
    if (kvrcore::EqualsNoCase(event, L"a_back_start")) {
        startTimer = 0.0f;
    } else if (kvrcore::EqualsNoCase(event, L"beg_camera_to_portal_B01Back02")) {
        const int i = GetTriangleIndex(L"TPO_B01Back02");
        // The lookup gives -1 for an unknown name, and an entry may have no triangle; in both
        // cases the camera stays where it is.
        if (i != -1 && entries[static_cast<size_t>(i)].triangle) {
            const Vec3f target = entries[static_cast<size_t>(i)].triangle->GetPosition3D();
            StartCameraMove(&target, 1.5f, 1.5f, 0.5f, 0);
        }
    } else {
        for (const STutorialBubble& b : kBubbles)
            if (kvrcore::EqualsNoCase(event, std::wstring(L"a_") + b.name)) OnHint(b.name);
    }
    return kTutorial.Gate(*this, event);
}

int CLevel_1::OnHint(const wchar_t* name) {
    return kTutorial.Show(*this, name);
}

void CLevel_1::UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) {
    startTimer += dt;
    if (startTimer > kTestFrom && startTimer < kTestTo) {
        // Jumping to 10 leaves the window between 3 and 5, so the test cannot fire again until the
        // start event resets the timer.
        startTimer = kTimerCap;
        FireEvent(L"a_test_HintDver", 0, nullptr, -1);
        if (g_profile.difficulty == 0)
            if (CSelectDifficultyMenu* menu = GetSelectDifficultyMenu()) menu->Show();
    }
    // Holds the timer at 10 however long the scene stays open, still outside the window.
    if (startTimer > kTimerCap) startTimer = kTimerCap;
    CBaseLevel::UpdateLevel(dt, cursor);
}

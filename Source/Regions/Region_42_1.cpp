/*
 * Collects button presses from the del_mouse_B42K1 to del_mouse_B42K4 events and judges them four
 * at a time, firing an event for a right or a wrong combination. The a_back_start event empties
 * the count and looks up the triggers and glow objects, so it has to come before hovering can
 * work. Each update tests the cursor against the triggers, and the custom renderer reads the
 * resulting hover flags to draw the glows.
 */
#include "Regions/Region_42_1.h"

#include "KVRCore/Text.h"
#include "Profiles/PlayerProfile.h"
#include "Regions/RegionPuzzleUtil.h"

namespace {
// The pencil task that must be done before the right order counts.
constexpr int32_t kTaskDone = 3;
} // namespace

CRegion_42_1::CRegion_42_1(kvrgame::CGameCore* core) : CBaseRegion(core) {}

CRegion_42_1::~CRegion_42_1() {
    CBaseRegion::Release(0);
}

int CRegion_42_1::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1) return 1;
    const wchar_t* name = event ? event : L"";
    if (kvrcore::EqualsNoCase(name, L"a_back_start")) {
        pressCount = 0;
        for (int i = 0; i < kButtons; ++i) {
            pressed[i] = 0;
            SButton& button = buttons[i];
            button.hovered = 0;
            button.trigger = regionpuzzle::TriangleOf(*this, regionpuzzle::Format(L"TM_B42K%d", i + 1).c_str());
            const regionpuzzle::SName selection = regionpuzzle::Format(L"S_B42K%d_Sel", i + 1);
            button.selection = GetObjectByName(selection.c_str());
            SetObjectCustomRender(selection.c_str(), 1);
        }
        return 1;
    }
    for (int i = 0; i < kButtons; ++i) {
        if (!kvrcore::EqualsNoCase(name, regionpuzzle::Format(L"del_mouse_B42K%d", i + 1).c_str())) continue;
        // The slot index stays within 0 to 3, because CheckCombination sets the count back to 0 as
        // soon as the fourth press is stored.
        pressed[pressCount] = i + 1;
        pressCount += 1;
        CheckCombination();
        break;
    }
    return 1;
}

int CRegion_42_1::CheckCombination() {
    if (pressCount < kButtons) return 0;
    pressCount = 0;
    // The task state and the order are judged together: with the task at 3, presses 1, 2, 4, 3
    // fail at the third slot, and with another state even 1, 2, 3, 4 is wrong.
    bool right = g_logicSave.GetListItemState(L"push", L"B42Karandash") == kTaskDone;
    for (int i = 0; i < kButtons && right; ++i) right = pressed[i] == rightOrder[i];
    if (right) {
        regionpuzzle::Fire(*this, L"a_right_combination_buttons");
        return 2;
    }
    for (int32_t& p : pressed) p = 0;
    regionpuzzle::Fire(*this, L"a_wrong_combination_buttons");
    return 1;
}

void CRegion_42_1::UpdateRegion(float dt, kvrgame::CMouseCursor* cursor) {
    const Vec3f point = regionpuzzle::CursorPoint(cursor);
    for (SButton& button : buttons) button.hovered = button.trigger && button.trigger->PickOrthoPointY(point) ? 1 : 0;
    CBaseRegion::UpdateRegion(dt, cursor);
}

void CRegion_42_1::RenderObjectCustom(SBackRenderObject& entry) {
    for (int i = 0; i < kButtons; ++i) {
        if (!kvrcore::EqualsNoCase(entry.nameModel, regionpuzzle::Format(L"S_B42K%d_Sel", i + 1).c_str())) continue;
        const regionpuzzle::SName normal = regionpuzzle::Format(L"S_B42K%d_Normal", i + 1);
        const SButton& button = buttons[i];
        if (button.hovered && button.selection && IsObjectEnabled(normal.c_str())) {
            kvrgame::CBaseGeometryObject* normalObject = GetObjectByName(normal.c_str());
            button.selection->SetAlpha(normalObject ? normalObject->GetAlpha() : 1.0f);
            button.selection->Render();
        }
        // A glow entry ends here even when nothing was drawn, so an idle button's glow does not
        // reach the base renderer.
        return;
    }
    CBaseRegion::RenderObjectCustom(entry);
}

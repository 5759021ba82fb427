/*
 * Arms a flag on two scene events and fires the hiding event on the next right click, clearing the
 * flag first so that further clicks do nothing until it is armed again.
 */
#include "Levels/Level_12_1.h"

#include "Game.h"
#include "KVRCore/InputSystem.h"
#include "KVRCore/Text.h"

int CLevel_12_1::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1 || !event) return 1;
    if (kvrcore::EqualsNoCase(event, L"a_back_start") || kvrcore::EqualsNoCase(event, L"a_is_show_shadow"))
        shadowFlag = 1;
    return 1;
}

void CLevel_12_1::UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) {
    if (shadowFlag && g_inputSystem && g_inputSystem->IsButton(1, 1)) {
        shadowFlag = 0;
        FireEvent(L"a_hide_shadow_cup", 0, nullptr, -1);
    }
    CBaseLevel::UpdateLevel(dt, cursor);
}

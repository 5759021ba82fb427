/*
 * Fires the spark event from a frame timer that draws a new random gap each time it runs out.
 */
#include "Levels/Level_44.h"

#include "KVRCore/Text.h"
#include "Levels/SceneRandom.h"
#include "Profiles/LogicSaveInfo.h"
#include "Profiles/PlayerProfile.h"

int CLevel_44::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1 || !event) return 1;
    if (kvrcore::EqualsNoCase(event, L"a_back_start")) {
        timer = 0.0f;
        interval = RandomBetween(1.0f, 2.0f);
    }
    return 1;
}

void CLevel_44::UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) {
    timer += dt;
    if (timer > interval) {
        timer = 0.0f;
        interval = RandomBetween(1.0f, 7.0f);
        // State 3 silences the event, while the timer keeps drawing new gaps.
        if (g_logicSave.GetListItemState(L"push", L"B44Shtik") != 3) FireEvent(L"a_iskra_provoda", 0, nullptr, -1);
    }
    CBaseLevel::UpdateLevel(dt, cursor);
}

/*
 * Starts the leaves on the scene's start event and moves them ahead of the base level's own
 * update.
 */
#include "Levels/Level_16.h"

#include "KVRCore/Text.h"

CLevel_16::CLevel_16(kvrgame::CGameCore* core) : CBaseLevel(core) {}

CLevel_16::~CLevel_16() { CBaseLevel::Release(0); }

int CLevel_16::OnActionEvent(const wchar_t* event, int phase) {
    // Phase 1 returns early, so it cannot start the leaves.
    if (phase == 1) return 1;
    if (kvrcore::EqualsNoCase(event, L"a_back_start")) {
        leaves.Start(*this);
        // The cloud is only marked: the base drawing draws it.
        SetObjectCustomRender(L"A_tycha_01", 1);
    }
    return 1;
}

void CLevel_16::UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) {
    leaves.Update(dt);
    CBaseLevel::UpdateLevel(dt, cursor);
}

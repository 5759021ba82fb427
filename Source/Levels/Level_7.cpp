/*
 * Starts the leaves when "a_back_start" arrives outside phase 1, then advances them each frame
 * before the base level's own update.
 */
#include "Levels/Level_7.h"

#include "KVRCore/Text.h"

CLevel_7::CLevel_7(kvrgame::CGameCore* core) : CBaseLevel(core) {}

CLevel_7::~CLevel_7() { CBaseLevel::Release(0); }

int CLevel_7::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1) return 1;
    if (kvrcore::EqualsNoCase(event, L"a_back_start")) leaves.Start(*this);
    return 1;
}

void CLevel_7::UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) {
    leaves.Update(dt);
    CBaseLevel::UpdateLevel(dt, cursor);
}

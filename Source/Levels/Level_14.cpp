/*
 * Gives drawing and updates to the statue before the base level, which draws just the entries the
 * statue turns down; events go to the statue alone.
 */
#include "Levels/Level_14.h"

CLevel_14::CLevel_14(kvrgame::CGameCore* core) : CBaseLevel(core) {}

CLevel_14::~CLevel_14() {
    statue.Free();
    CBaseLevel::Release(0);
}

int CLevel_14::Init(CBaseEpisod* owner, CBaseBack* parent) {
    statue.Init(m_core, CAngelStatue::kFeatherEffect);
    return CBaseLevel::Init(owner, parent);
}

int CLevel_14::OnActionEvent(const wchar_t* event, int phase) {
    // Phase 1 is answered with 1 before the statue hears of the event.
    if (phase == 1) return 1;
    statue.OnEvent(*this, event);
    return 1;
}

void CLevel_14::RenderObjectCustom(SBackRenderObject& entry) {
    if (!statue.Render(*this, entry)) CBaseLevel::RenderObjectCustom(entry);
}

void CLevel_14::UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) {
    statue.Update(*this, dt);
    CBaseLevel::UpdateLevel(dt, cursor);
}

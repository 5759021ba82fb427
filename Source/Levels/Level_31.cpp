/*
 * Hands start-up, events, drawing and updates to the statue member, with the base level drawing
 * the entries that the statue declines. The statue is freed before the base level is released and
 * initialised before the base Init runs.
 */
#include "Levels/Level_31.h"

CLevel_31::CLevel_31(kvrgame::CGameCore* core) : CBaseLevel(core) {}

CLevel_31::~CLevel_31() {
    statue.Free();
    CBaseLevel::Release(0);
}

int CLevel_31::Init(CBaseEpisod* owner, CBaseBack* parent) {
    statue.Init(m_core, CAngelStatue::kFeatherEffect);
    return CBaseLevel::Init(owner, parent);
}

int CLevel_31::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1) return 1;
    statue.OnEvent(*this, event);
    return 1;
}

void CLevel_31::RenderObjectCustom(SBackRenderObject& entry) {
    if (!statue.Render(*this, entry)) CBaseLevel::RenderObjectCustom(entry);
}

void CLevel_31::UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) {
    statue.Update(*this, dt);
    CBaseLevel::UpdateLevel(dt, cursor);
}

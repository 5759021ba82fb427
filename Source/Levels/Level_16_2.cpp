/*
 * Drives a statue and leaf groups side by side: the start event starts the leaves and still goes
 * on to the statue, which sees each event past phase 1.
 */
#include "Levels/Level_16_2.h"

#include "KVRCore/Text.h"

CLevel_16_2::CLevel_16_2(kvrgame::CGameCore* core) : CBaseLevel(core) {}

CLevel_16_2::~CLevel_16_2() {
    statue.Free();
    CBaseLevel::Release(0);
}

int CLevel_16_2::Init(CBaseEpisod* owner, CBaseBack* parent) {
    statue.Init(m_core, CAngelStatue::kFeatherEffect);
    return CBaseLevel::Init(owner, parent);
}

int CLevel_16_2::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1) return 1;
    if (kvrcore::EqualsNoCase(event, L"a_back_start")) leaves.Start(*this);
    statue.OnEvent(*this, event);
    return 1;
}

void CLevel_16_2::RenderObjectCustom(SBackRenderObject& entry) {
    // The base level draws an entry just when the statue reports that it did not.
    if (!statue.Render(*this, entry)) CBaseLevel::RenderObjectCustom(entry);
}

void CLevel_16_2::UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) {
    leaves.Update(dt);
    statue.Update(*this, dt);
    CBaseLevel::UpdateLevel(dt, cursor);
}

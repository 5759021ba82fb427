/*
 * Restarts its glint timer on a_back_start, ignoring phase 1, and steps that timer on each update
 * before the base region updates.
 */
#include "Regions/Region_34_2.h"

#include "Regions/RegionDraw.h"

using namespace regiondraw;

int CRegion_34_2::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1) return 1;
    if (IsEvent(event, L"a_back_start")) glint.Restart();
    return 1;
}

void CRegion_34_2::UpdateRegion(float dt, kvrgame::CMouseCursor* cursor) {
    glint.Step(*this, dt);
    CBaseRegion::UpdateRegion(dt, cursor);
}

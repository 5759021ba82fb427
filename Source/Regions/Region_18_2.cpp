/*
 * Resets the mask sweep at a_back_start, feeds it the other events and steps it in each update.
 */
#include "Regions/Region_18_2.h"

#include "Regions/RegionDraw.h"

using namespace regiondraw;

int CRegion_18_2::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1) return 1;
    if (IsEvent(event, L"a_back_start")) {
        MarkCustom(*this, {L"Alpha_uzor", L"S_uzor", L"A_luchiOverlay"});
        sweep.Clear();
    } else {
        sweep.OnEvent(event);
    }
    return 1;
}

void CRegion_18_2::RenderObjectCustom(SBackRenderObject& entry) {
    // The sweep is asked first and the ray overlay second; the base class gets only what both
    // declined.
    if (!sweep.Render(*this, entry) && !RenderPlayingOverlay(*this, entry, L"A_luchiOverlay"))
        CBaseRegion::RenderObjectCustom(entry);
}

void CRegion_18_2::UpdateRegion(float dt, kvrgame::CMouseCursor* cursor) {
    sweep.Step(*this, dt);
    CBaseRegion::UpdateRegion(dt, cursor);
}

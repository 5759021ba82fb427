/*
 * Draws a water sweep and two masked tears, both set up on a_back_start. Custom entries go to the
 * sweep first, then to RenderMaskedSelf, and last to the base class.
 */
#include "Regions/Region_39_1.h"

#include "Regions/RegionDraw.h"

using namespace regiondraw;

int CRegion_39_1::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1) return 1;
    if (IsEvent(event, L"a_back_start")) {
        MarkCustom(*this, {L"A_sleza_01", L"A_sleza_02", L"Alpha_slezi", L"Alpha_big", L"S_vodaJelobki"});
        sweep.Clear();
        // Returning here keeps the start event from the sweep, which has just been cleared.
        return 1;
    }
    sweep.OnEvent(event);
    return 1;
}

void CRegion_39_1::RenderObjectCustom(SBackRenderObject& entry) {
    if (sweep.Render(*this, entry)) return;
    if (!RenderMaskedSelf(*this, entry, L"Alpha_slezi", 150.0f, {L"A_sleza_01", L"A_sleza_02"}, -165.0f,
                          EPart::kPlain))
        CBaseRegion::RenderObjectCustom(entry);
}

void CRegion_39_1::UpdateRegion(float dt, kvrgame::CMouseCursor* cursor) {
    sweep.Step(*this, dt);
    CBaseRegion::UpdateRegion(dt, cursor);
}

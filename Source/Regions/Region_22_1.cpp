/*
 * Sends the mask and A_steklorez_01, 02 and 04 to the masked drawing. The marked names and those
 * handed to RenderMaskedSelf are the same set, so a change to one list needs the other.
 */
#include "Regions/Region_22_1.h"

#include "Regions/RegionDraw.h"

using namespace regiondraw;

int CRegion_22_1::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1) return 1;
    if (IsEvent(event, L"a_back_start"))
        MarkCustom(*this, {L"Alpha_steklorez", L"A_steklorez_01", L"A_steklorez_02", L"A_steklorez_04"});
    return 1;
}

void CRegion_22_1::RenderObjectCustom(SBackRenderObject& entry) {
    if (!RenderMaskedSelf(*this, entry, L"Alpha_steklorez", 10.0f,
                          {L"A_steklorez_01", L"A_steklorez_02", L"A_steklorez_04"}, 5.0f, EPart::kAnimated))
        CBaseRegion::RenderObjectCustom(entry);
}

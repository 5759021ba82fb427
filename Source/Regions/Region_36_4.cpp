/*
 * On a_back_start it marks the mask and the painting for custom drawing; RenderMaskedSelf is then
 * tried on each custom entry, and the base class draws what it declines.
 */
#include "Regions/Region_36_4.h"

#include "Regions/RegionDraw.h"

using namespace regiondraw;

int CRegion_36_4::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1) return 1;
    if (IsEvent(event, L"a_back_start")) MarkCustom(*this, {L"Alfa", L"A_Kartina"});
    return 1;
}

void CRegion_36_4::RenderObjectCustom(SBackRenderObject& entry) {
    if (!RenderMaskedSelf(*this, entry, L"Alfa", 10.0f, {L"A_Kartina"}, 5.0f, EPart::kAnimated))
        CBaseRegion::RenderObjectCustom(entry);
}

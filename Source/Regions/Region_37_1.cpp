/*
 * Marks S_Alfa and A_Kubok for custom drawing on a_back_start; each custom entry is offered to
 * RenderMaskedSelf and falls back to the base class when that returns false.
 */
#include "Regions/Region_37_1.h"

#include "Regions/RegionDraw.h"

using namespace regiondraw;

int CRegion_37_1::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1) return 1;
    if (IsEvent(event, L"a_back_start")) MarkCustom(*this, {L"S_Alfa", L"A_Kubok"});
    return 1;
}

void CRegion_37_1::RenderObjectCustom(SBackRenderObject& entry) {
    if (!RenderMaskedSelf(*this, entry, L"S_Alfa", 10.0f, {L"A_Kubok"}, 5.0f, EPart::kAnimated))
        CBaseRegion::RenderObjectCustom(entry);
}

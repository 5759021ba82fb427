/*
 * Marks S_Alfa and A_Yadro for custom drawing on a_back_start; RenderMaskedSelf is tried first on
 * each custom entry, and the base class draws those it does not take.
 */
#include "Regions/Region_3_1.h"

#include "Regions/RegionDraw.h"

using namespace regiondraw;

int CRegion_3_1::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1) return 1;
    if (IsEvent(event, L"a_back_start")) MarkCustom(*this, {L"S_Alfa", L"A_Yadro"});
    return 1;
}

void CRegion_3_1::RenderObjectCustom(SBackRenderObject& entry) {
    if (!RenderMaskedSelf(*this, entry, L"S_Alfa", 10.0f, {L"A_Yadro"}, 5.0f, EPart::kAnimated))
        CBaseRegion::RenderObjectCustom(entry);
}

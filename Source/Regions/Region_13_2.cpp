/*
 * Marks the door leaf and its mask at a_back_start, then offers each custom entry to the masked
 * drawing and passes on to the base class what that declines.
 */
#include "Regions/Region_13_2.h"

#include "Regions/RegionDraw.h"

using namespace regiondraw;

int CRegion_13_2::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1) return 1;
    if (IsEvent(event, L"a_back_start")) MarkCustom(*this, {L"Alpha_stvorkaRight", L"A_stvorkaRight"});
    return 1;
}

void CRegion_13_2::RenderObjectCustom(SBackRenderObject& entry) {
    if (!RenderMaskedSelf(*this, entry, L"Alpha_stvorkaRight", 10.0f, {L"A_stvorkaRight"}, 5.0f,
                          EPart::kAnimated))
        CBaseRegion::RenderObjectCustom(entry);
}

/*
 * Marks five boards and their shared mask on a_back_start and draws them through RenderMaskedSelf,
 * with the base class as fallback.
 */
#include "Regions/Region_4_2.h"

#include "Regions/RegionDraw.h"

using namespace regiondraw;

int CRegion_4_2::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1) return 1;
    if (IsEvent(event, L"a_back_start"))
        MarkCustom(*this, {L"Alpha_doski", L"A_doska1", L"A_doska2", L"A_doska3", L"A_doska4", L"A_doska5"});
    return 1;
}

void CRegion_4_2::RenderObjectCustom(SBackRenderObject& entry) {
    // The names here must match those marked on a_back_start, or a board would miss one of the two
    // steps.
    if (!RenderMaskedSelf(*this, entry, L"Alpha_doski", 10.0f,
                          {L"A_doska1", L"A_doska2", L"A_doska3", L"A_doska4", L"A_doska5"}, 5.0f,
                          EPart::kAnimated))
        CBaseRegion::RenderObjectCustom(entry);
}

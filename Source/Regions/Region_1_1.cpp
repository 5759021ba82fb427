/*
 * Draws the syringe and its shadow through the masked drawing, with 100 for the mask and 95 for
 * them; the keys are marked as well, but their names are not given to it.
 */
#include "Regions/Region_1_1.h"

#include "Regions/RegionDraw.h"

using namespace regiondraw;

int CRegion_1_1::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1) return 1;
    if (IsEvent(event, L"a_back_start"))
        MarkCustom(*this, {L"S_Alfa", L"A_Shpric", L"A_TenShprica", L"O_Kluch_01", L"O_Kluch_02"});
    return 1;
}

void CRegion_1_1::RenderObjectCustom(SBackRenderObject& entry) {
    if (!RenderMaskedSelf(*this, entry, L"S_Alfa", 100.0f, {L"A_Shpric", L"A_TenShprica"}, 95.0f,
                          EPart::kAnimated))
        CBaseRegion::RenderObjectCustom(entry);
}

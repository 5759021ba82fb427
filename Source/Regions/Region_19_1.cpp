/*
 * Marks A_serebro_01 to A_serebro_06 for custom drawing at a_back_start and leaves the drawing
 * itself to the base class.
 */
#include "Regions/Region_19_1.h"

#include "Regions/RegionDraw.h"

using namespace regiondraw;

int CRegion_19_1::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1) return 1;
    if (IsEvent(event, L"a_back_start"))
        MarkCustom(*this, {L"A_serebro_01", L"A_serebro_02", L"A_serebro_03", L"A_serebro_04",
                           L"A_serebro_05", L"A_serebro_06"});
    return 1;
}

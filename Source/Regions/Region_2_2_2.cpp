/*
 * Hands O_Blik_01 and O_BlikStatuetki to the glint material helper at a_back_start; other events
 * change nothing.
 */
#include "Regions/Region_2_2_2.h"

#include "Regions/RegionDraw.h"

using namespace regiondraw;

int CRegion_2_2_2::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1) return 1;
    if (IsEvent(event, L"a_back_start")) ApplyGlintMaterial(*this, L"O_Blik_01", L"O_BlikStatuetki");
    return 1;
}

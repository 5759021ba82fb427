/*
 * Applies the glint material to one named object on a_back_start, ignoring phase 1.
 */
#include "Regions/Region_5_1.h"

#include "Regions/RegionDraw.h"

using namespace regiondraw;

int CRegion_5_1::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1) return 1;
    if (IsEvent(event, L"a_back_start")) ApplyGlintMaterial(*this, L"O_blikUdochka_01", L"O_blikUdochka_B5");
    return 1;
}

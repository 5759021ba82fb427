/*
 * Sets up a medallion glint and two masked pliers on a_back_start, then draws both pliers in a
 * single masked pass.
 */
#include "Regions/Region_7_1.h"

#include "Regions/RegionDraw.h"

using namespace regiondraw;

int CRegion_7_1::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1) return 1;
    if (IsEvent(event, L"a_back_start")) {
        ApplyGlintMaterial(*this, L"O_BlikMedalyona_01", L"O_BlikMedalyona_B7");
        MarkCustom(*this, {L"O_Kusachki_01", L"O_Kusachki_02", L"S_Alfa"});
    }
    return 1;
}

void CRegion_7_1::RenderObjectCustom(SBackRenderObject& entry) {
    // The mask and the second pliers are skipped on their own turns, because the first pliers'
    // turn already uses both.
    if (IsEntry(entry, L"S_Alfa") || IsEntry(entry, L"O_Kusachki_02")) return;
    if (IsEntry(entry, L"O_Kusachki_01")) {
        RenderMasked(
            *this, L"S_Alfa", 10.0f, entry.nameModel,
            {{L"O_Kusachki_01", 5.0f, EPart::kAnimated}, {L"O_Kusachki_02", 6.0f, EPart::kAnimated}});
        return;
    }
    CBaseRegion::RenderObjectCustom(entry);
}

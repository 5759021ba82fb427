/*
 * Starts one spline-moved drop per a_kaplya event and gives the syringe and its mask, both marked
 * at a_back_start, to the masked drawing.
 */
#include "Regions/Region_1_3.h"

#include "Objects/ROMoveSpline.h"
#include "Regions/RegionDraw.h"

using namespace regiondraw;

int CRegion_1_3::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1) return 1;
    if (IsEvent(event, L"a_back_start")) {
        MarkCustom(*this, {L"S_Alfa", L"F_B01Shpric"});
        return 1;
    }
    // Each row pairs a start event with the object it moves, so a further drop needs only a row
    // here.
    static const wchar_t* const kDrops[][2] = {{L"a_kaplya1_start", L"A_KaplyaKrovi_01"},
                                               {L"a_kaplya2_start", L"A_KaplyaKrovi_02"},
                                               {L"a_kaplya3_start", L"A_KaplyaKrovi_03"},
                                               {L"a_kaplya4_start", L"A_KaplyaKrovi_04"}};
    for (const auto& drop : kDrops)
        if (IsEvent(event, drop[0])) {
            if (auto* spline = dynamic_cast<CROMoveSpline*>(GetObjectByName(drop[1]))) {
                // Restart comes before start on every such event, so sending it again runs the
                // drop anew.
                spline->RestartMove();
                spline->StartMove();
            }
        }
    return 1;
}

void CRegion_1_3::RenderObjectCustom(SBackRenderObject& entry) {
    if (!RenderMaskedSelf(*this, entry, L"S_Alfa", 10.0f, {L"F_B01Shpric"}, 5.0f, EPart::kPlain))
        CBaseRegion::RenderObjectCustom(entry);
}

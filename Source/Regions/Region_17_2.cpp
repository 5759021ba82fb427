/*
 * Draws the umbrella and its mask together on the umbrella's turn, the mask first with 2 and then
 * the umbrella at Y 1; entries other than these two go to the base class.
 */
#include "Regions/Region_17_2.h"

#include "KVRGame/StaticObject3D.h"
#include "Objects/MaxAnim.h"
#include "Regions/RegionDraw.h"

using namespace regiondraw;

int CRegion_17_2::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1) return 1;
    if (IsEvent(event, L"a_back_start")) MarkCustom(*this, {L"A_zontik", L"alfa"});
    return 1;
}

void CRegion_17_2::RenderObjectCustom(SBackRenderObject& entry) {
    if (IsEntry(entry, L"alfa")) return;
    if (!IsEntry(entry, L"A_zontik")) {
        CBaseRegion::RenderObjectCustom(entry);
        return;
    }
    SetDepth(1);
    RenderMaskAt(*this, L"alfa", 2.0f);
    // No rest test here: the animation's own drawing decides.
    CMaxAnim* umbrella = GetMaxAnim(L"A_zontik");
    if (umbrella && umbrella->GetModel()) {
        umbrella->GetModel()->SetPositionY3D(1.0f);
        umbrella->Render();
    }
    // Put back even when the umbrella is missing, so later entries do not meet the changed state.
    SetDepth(0);
}

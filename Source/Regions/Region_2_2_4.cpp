/*
 * Records two model names as overlays when a_back_start arrives, then draws those entries itself
 * and leaves the others to the base class.
 */
#include "Regions/Region_2_2_4.h"

#include "KVRGame/StaticObject3D.h"
#include "Objects/MaxAnim.h"
#include "Regions/RegionDraw.h"

using namespace regiondraw;

int CRegion_2_2_4::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1) return 1;
    if (IsEvent(event, L"a_back_start")) {
        overlays[L"A_Uzor_01"] = 1;
        overlays[L"A_Uzor_02"] = 1;
        MarkCustom(*this, {L"A_Uzor_01", L"A_Uzor_02"});
    }
    return 1;
}

void CRegion_2_2_4::RenderObjectCustom(SBackRenderObject& entry) {
    if (!overlays.count(entry.nameModel)) {
        CBaseRegion::RenderObjectCustom(entry);
        return;
    }
    CMaxAnim* anim = GetMaxAnim(entry.nameModel.c_str());
    // An overlay with no animation or no model draws nothing; the base class is not asked instead.
    if (!anim || !anim->GetModel()) return;
    anim->SetScale(anim->GetModel()->GetScale() * 0.35f);
    anim->RenderOverlay(anim->GetModel()->GetAlpha());
}

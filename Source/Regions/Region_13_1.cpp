/*
 * Marks A_par for custom drawing at a_back_start and, on its turn, moves it to where the model of
 * the animation A_par_T stands before rendering it.
 */
#include "Regions/Region_13_1.h"

#include "KVRGame/StaticObject3D.h"
#include "Objects/MaxAnim.h"
#include "Regions/RegionDraw.h"

using namespace regiondraw;

int CRegion_13_1::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1) return 1;
    if (IsEvent(event, L"a_back_start")) MarkCustom(*this, {L"A_par"});
    return 1;
}

void CRegion_13_1::RenderObjectCustom(SBackRenderObject& entry) {
    if (!IsEntry(entry, L"A_par")) {
        CBaseRegion::RenderObjectCustom(entry);
        return;
    }
    kvrgame::CBaseGeometryObject* steam = GetObjectByName(L"A_par");
    CMaxAnim* mover = steam ? GetMaxAnim(L"A_par_T") : nullptr;
    // mover is null without the steam object too, so this test covers both.
    if (!mover || !mover->GetModel()) return;
    steam->SetPosition3D(mover->GetModel()->GetPosition3D());
    steam->Render();
}

/*
 * Draws the eyelid itself with a flickering alpha: the start event restarts the flicker and
 * requests custom drawing, UpdateLevel advances it, and RenderObjectCustom applies the current
 * value.
 */
#include "Levels/Hog_0_2.h"

#include "KVRCore/Text.h"
#include "KVRGame/BaseGeometryObject.h"

namespace {
const wchar_t kEyelid[] = L"S_Veko_kukli";
} // namespace

CHog_0_2::CHog_0_2(kvrgame::CGameCore* core) : CBaseLevel(core), eyelid({3.0f, 2.0f, 1.0f, 0.6f, 0.3f}) {}

int CHog_0_2::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1 || !event) return 1;
    if (kvrcore::EqualsNoCase(event, L"a_back_start")) {
        eyelid.Start();
        SetObjectCustomRender(kEyelid, 1);
    }
    return 1;
}

void CHog_0_2::UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) {
    UpdateEyelidFlicker(dt);
    CBaseLevel::UpdateLevel(dt, cursor);
}

void CHog_0_2::RenderObjectCustom(SBackRenderObject& entry) {
    if (!kvrcore::EqualsNoCase(entry.nameModel, kEyelid)) return;
    kvrgame::CBaseGeometryObject* object = GetGeometryObject(kEyelid);
    if (!object) return;
    // The alpha is set just before the draw that uses it; without the object nothing is drawn.
    object->SetAlpha(eyelid.GetAlpha());
    object->Render();
}

/*
 * Restarts the glint timer and marks the rune at a_back_start; updates step the timer, while the
 * rune's turn renders its model as an overlay with the animation's current alpha.
 */
#include "Regions/Region_21_5.h"

#include "KVRGame/StaticObject3D.h"
#include "Objects/MaxAnim.h"
#include "Regions/RegionDraw.h"

using namespace regiondraw;

int CRegion_21_5::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1) return 1;
    if (IsEvent(event, L"a_back_start")) {
        glint.Restart();
        MarkCustom(*this, {L"A_overlayRuna"});
    }
    return 1;
}

void CRegion_21_5::RenderObjectCustom(SBackRenderObject& entry) {
    if (!IsEntry(entry, L"A_overlayRuna")) {
        CBaseRegion::RenderObjectCustom(entry);
        return;
    }
    // Drawn at rest or not, only as the overlay of its own model.
    CMaxAnim* rune = GetMaxAnim(L"A_overlayRuna");
    // Without the animation or its model the turn ends with nothing drawn; the base class is not
    // asked instead.
    if (rune && rune->GetModel()) rune->GetModel()->RenderAsOverlay(rune->GetAlpha());
}

void CRegion_21_5::UpdateRegion(float dt, kvrgame::CMouseCursor* cursor) {
    glint.Step(*this, dt);
    CBaseRegion::UpdateRegion(dt, cursor);
}

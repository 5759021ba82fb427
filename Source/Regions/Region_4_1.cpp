/*
 * On a_back_start it restarts the glint and marks the saw and its mask for custom drawing.
 * RenderMaskedSelf is tried on each custom entry before the base class, and the glint steps ahead
 * of the base update.
 */
#include "Regions/Region_4_1.h"

#include "Regions/RegionDraw.h"

using namespace regiondraw;

int CRegion_4_1::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1) return 1;
    if (IsEvent(event, L"a_back_start")) {
        glint.Restart();
        MarkCustom(*this, {L"A_pila", L"Alpha_pilka"});
    }
    return 1;
}

void CRegion_4_1::RenderObjectCustom(SBackRenderObject& entry) {
    if (!RenderMaskedSelf(*this, entry, L"Alpha_pilka", 10.0f, {L"A_pila"}, 5.0f, EPart::kAnimated))
        CBaseRegion::RenderObjectCustom(entry);
}

void CRegion_4_1::UpdateRegion(float dt, kvrgame::CMouseCursor* cursor) {
    glint.Step(*this, dt);
    CBaseRegion::UpdateRegion(dt, cursor);
}

/*
 * Restarts the glint timer at a_back_start and puts the glint setting into slot 0 of O_Blik_01 to
 * O_Blik_15; each update then steps the timer.
 */
#include "Regions/Region_11_2.h"

#include <cwchar>

#include "Objects/Blesk.h"
#include "Regions/RegionDraw.h"

using namespace regiondraw;

int CRegion_11_2::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1) return 1;
    if (IsEvent(event, L"a_back_start")) {
        glint.Restart();
        const int id = GlintSettingId();
        for (int i = 1; i <= 15; ++i) {
            wchar_t name[50];
            std::swprintf(name, 50, L"O_Blik_%.2d", i);
            // A missing object or one of another class gives null and is skipped.
            if (auto* blesk = dynamic_cast<CBlesk*>(GetObjectByName(name)))
                blesk->GetMesh().SetRenderSeting(0, id);
        }
    }
    return 1;
}

void CRegion_11_2::UpdateRegion(float dt, kvrgame::CMouseCursor* cursor) {
    glint.Step(*this, dt);
    CBaseRegion::UpdateRegion(dt, cursor);
}

/*
 * Animates leaves and a raven that hops between perches until the shot event. The start event
 * resets the timers, finds the flight spline and loads the saved shot flag; the shot event sets
 * and saves that flag, which ends the hopping. Leaves and raven are updated before the base class.
 */
#include "Levels/Level_3_1.h"

#include <algorithm>

#include "KVRCore/Helpers.h"
#include "KVRCore/Text.h"
#include "Objects/ROMoveSpline.h"

CLevel_3_1::CLevel_3_1(kvrgame::CGameCore* core) : CBaseLevel(core) {}

CLevel_3_1::~CLevel_3_1() { CBaseLevel::Release(0); }

int CLevel_3_1::Init(CBaseEpisod* owner, CBaseBack* parent) {
    perch = 1;
    return CBaseLevel::Init(owner, parent);
}

int CLevel_3_1::OnActionEvent(const wchar_t* event, int phase) {
    using kvrcore::EqualsNoCase;
    if (phase == 1) return 1;
    if (EqualsNoCase(event, L"a_back_start")) {
        ravenTimer = 0.0f;
        ravenInterval = RandomFloat01();
        flight = dynamic_cast<CROMoveSpline*>(GetObjectByName(L"A_VorLetit"));
        leaves.Start(*this);
        shot = 0;
        GetSavedInt(L"S_Back_3_1", shot);
    } else if (EqualsNoCase(event, L"a_voron_start")) {
        if (flight) {
            flight->RestartMove();
            flight->StartMove();
        }
    } else if (EqualsNoCase(event, L"a_vistrel")) {
        shot = 1;
        SaveObjectInt(L"S_Back_3_1", 1);
    }
    return 1;
}

void CLevel_3_1::UpdateRaven(float dt) {
    ravenTimer += dt;
    if (!(ravenTimer > ravenInterval) || shot) return;
    // A draw of 0.5 gives 1 + 2 = perch 3.
    ravenTimer = 0.0f;
    // A draw of exactly 32767 would give perch 6, which does not exist: the raven would vanish.
    const int k = std::min(1 + static_cast<int>(5.0f * RandomFloat01()), kPerches);
    ravenInterval = 2.0f * RandomFloat01();
    // The timer and the next wait, at most 2 s, are already renewed here, so drawing the current
    // perch just leaves the raven sitting for another wait.
    if (k == perch) return;
    wchar_t name[50];
    kvrcore::SwPrintf(name, 50, L"O_VoronSidit_%.2d", perch);
    SetObjectVisible(name, 0, L"", 0);
    kvrcore::SwPrintf(name, 50, L"O_VoronSidit_%.2d", k);
    SetObjectVisible(name, 1, L"", 1);
    perch = k;
}

void CLevel_3_1::UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) {
    leaves.Update(dt);
    UpdateRaven(dt);
    CBaseLevel::UpdateLevel(dt, cursor);
}

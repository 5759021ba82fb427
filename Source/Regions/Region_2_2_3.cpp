/*
 * Throws the mirror shards outward and turns them until the flight time is over. Init or the first
 * a_back_start stores their homes, a_back_start also resets places and rolls velocities and spins,
 * a_start_mirror_break starts the timer, and UpdateRegion moves the objects.
 */
#include "Regions/Region_2_2_3.h"

#include <cmath>

#include "KVRCore/Helpers.h"
#include "KVRCore/Text.h"
#include "Regions/RegionPuzzleUtil.h"

namespace {

constexpr float kTwoPi = 2.0f * 3.1415927410125732f;

regionpuzzle::SName ShardName(int n) {
    return regionpuzzle::Format(L"A_Oskolki_%.2d", n + 1);
}

} // namespace

CRegion_2_2_3::CRegion_2_2_3(kvrgame::CGameCore* core) : CBaseRegion(core) {}

CRegion_2_2_3::~CRegion_2_2_3() {
    CBaseRegion::Release(0);
}

void CRegion_2_2_3::TakeHomes() {
    for (int n = 0; n < kShards; ++n) {
        shards[n].object = GetObjectByName(ShardName(n).c_str());
        if (!shards[n].object) continue;
        shards[n].home = shards[n].object->GetPosition3D();
        // One shard found sets the flag, and homes are not read again after that, since a flight
        // moves the objects away from them.
        initialised = 1;
    }
}

int CRegion_2_2_3::Init(CBaseEpisod* owner, CBaseBack* parentBack) {
    if (!initialised) TakeHomes();
    return CBaseRegion::Init(owner, parentBack);
}

int CRegion_2_2_3::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1) return 1;
    const wchar_t* name = event ? event : L"";
    if (kvrcore::EqualsNoCase(name, L"a_back_start")) {
        // Shards that did not exist yet at the first Init get their homes at the first opening.
        if (!initialised) TakeHomes();
        for (int n = 0; n < kShards; ++n) {
            SShard& shard = shards[n];
            shard.object = GetObjectByName(ShardName(n).c_str());
            shard.current = shard.home;
            const float a = kTwoPi * RandomFloat01();
            const float speed = 200.0f + 300.0f * RandomFloat01();
            // Speed is 200 to 500 in a random direction of the XZ plane, with 100 added on Z: a =
            // 0 and speed 200 give Z 300, and half a turn gives Z -100.
            shard.velocity = Vec3f(speed * std::sin(a), 0.0f, speed * std::cos(a) + 100.0f);
            shard.spin = 5.0f * RandomFloat01();
        }
        breaking = 0;
    } else if (kvrcore::EqualsNoCase(name, L"a_start_mirror_break")) {
        // A second event during a flight restarts the timer and the hiding, while the shards fly
        // on from where they are.
        breaking = 1;
        timer = 0.0f;
        hidePending = 1;
    }
    return 1;
}

void CRegion_2_2_3::UpdateRegion(float dt, kvrgame::CMouseCursor* cursor) {
    if (breaking) {
        timer += dt;
        for (SShard& shard : shards) {
            shard.velocity = shard.velocity + pull * dt;
            shard.current = shard.current + shard.velocity * dt;
            if (!shard.object) continue;
            shard.object->SetPosition3D(shard.current);
            shard.object->RotateAxisY(dt * shard.spin);
        }
        // hidePending lets this run once per break. It stands before the end test so that a step
        // long enough to pass both times still hides the shards.
        if (timer > kHideAfter && hidePending) {
            hidePending = 0;
            for (int n = 0; n < kShards; ++n) SetObjectVisible(ShardName(n).c_str(), 0, L"alpha1-", 0);
        }
        if (timer > kFlightTime) {
            breaking = 0;
            timer = 0.0f;
        }
    }
    CBaseRegion::UpdateRegion(dt, cursor);
}

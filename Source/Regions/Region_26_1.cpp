/*
 * Moves the shards in UpdateRegion and draws them, with their mask, in the single turn of the
 * first shard. a_init stores or restores the home places, a_back_start rolls the velocities, and
 * startB26Parts resets the clock and starts the fall. The start event touches neither places nor
 * velocities, so repeating the fall from home needs a_init first.
 */
#include "Regions/Region_26_1.h"

#include "KVRCore/Helpers.h"
#include "KVRCore/RenderSystem.h"
#include "KVRCore/Text.h"
#include "KVRGame/StaticObject3D.h"
#include "Regions/RegionPuzzleUtil.h"

namespace {

const wchar_t* const kMask = L"S_Alfa";
const wchar_t* const kFirstShard = L"A_OskolkiStekla_01";
constexpr float kSpread = 600.0f;

// Indexes count from 0 and names from 1: n = 0 gives A_OskolkiStekla_01 and n = 21 gives
// A_OskolkiStekla_22.
regionpuzzle::SName ShardName(int n) {
    return regionpuzzle::Format(L"A_OskolkiStekla_%.2d", n + 1);
}

} // namespace

CRegion_26_1::CRegion_26_1(kvrgame::CGameCore* core) : CBaseRegion(core) {}

CRegion_26_1::~CRegion_26_1() {
    CBaseRegion::Release(0);
}

int CRegion_26_1::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1) return 1;
    const wchar_t* name = event ? event : L"";
    if (kvrcore::EqualsNoCase(name, L"a_init")) {
        falling = false;
        done = false;
        for (int n = 0; n < kShards; ++n) {
            const regionpuzzle::SName shardName = ShardName(n);
            SetObjectCustomRender(shardName.c_str(), 1);
            SShard& shard = shards[n];
            shard.object = GetObjectByName(shardName.c_str());
            // Homes are read only on the first a_init; after a fall the objects stand where
            // drawing last put them, and reading again would store those places.
            if (!initialised) {
                if (shard.object) shard.home = shard.object->GetPosition3D();
                shard.current = shard.home;
            } else {
                shard.current = shard.home;
                if (shard.object) shard.object->SetPosition3D(shard.home);
            }
        }
        initialised = true;
    } else if (kvrcore::EqualsNoCase(name, L"a_back_start")) {
        SetObjectCustomRender(kMask, 1);
        for (int n = 0; n < kShards; ++n) {
            const regionpuzzle::SName shardName = ShardName(n);
            SetObjectCustomRender(shardName.c_str(), 1);
            SShard& shard = shards[n];
            shard.object = GetObjectByName(shardName.c_str());
            shard.age = 0.0f;
            // Two statements fix the order of the random draws, which inside one argument list
            // would be unspecified. Each component lies within -300 to 300: u2 = 0.25 gives X 0.25
            // * 600 = 150.
            const float u1 = RandomFloat01();
            const float u2 = RandomFloat01();
            shard.velocity = Vec3f((0.5f - u2) * kSpread, 0.0f, (0.5f - u1) * kSpread);
        }
    } else if (kvrcore::EqualsNoCase(name, L"startB26Parts")) {
        falling = true;
        elapsed = 0.0f;
        done = false;
    }
    return 1;
}

void CRegion_26_1::UpdateRegion(float dt, kvrgame::CMouseCursor* cursor) {
    if (falling && !done) {
        elapsed += dt;
        for (SShard& shard : shards) {
            shard.age += dt;
            // The velocity changes before the move, so each step already carries its own pull;
            // over 3 s the pull takes 980 * 3 = 2940 off the Z velocity.
            shard.velocity.z -= kPull * dt;
            shard.current = shard.current + shard.velocity * dt;
        }
        if (elapsed >= kFallTime) done = true;
    }
    CBaseRegion::UpdateRegion(dt, cursor);
}

void CRegion_26_1::RenderObjectCustom(SBackRenderObject& entry) {
    // The prefix has 16 characters, and a name must be longer than that to count as a shard.
    const bool mine = kvrcore::EqualsNoCase(entry.nameModel, kMask) ||
                      (entry.nameModel.size() > 16 && kvrcore::EqualsNoCase(entry.nameModel.substr(0, 16), L"A_OskolkiStekla_"));
    if (!mine) {
        CBaseRegion::RenderObjectCustom(entry);
        return;
    }
    // The marked entries draw nothing on their own turns; the first shard's turn draws the whole fall.
    if (!falling || !kvrcore::EqualsNoCase(entry.nameModel, kFirstShard)) return;
    kvrcore::CRenderSystem* render = m_core ? m_core->GetRender() : nullptr;
    if (render) render->SetZEnable(1);
    if (kvrgame::CBaseGeometryObject* mask = GetObjectByName(kMask)) {
        mask->SetPositionY3D(10.0f);
        if (auto* model = dynamic_cast<kvrgame::CStaticObject3D*>(mask)) model->RenderTruncateTexture();
    }
    // falling stays set after the fall, so the mask is still drawn on this turn while the shards
    // are not.
    if (!done) {
        for (SShard& shard : shards) {
            shard.current.y = 5.0f;
            if (!shard.object) continue;
            shard.object->SetPosition3D(shard.current);
            shard.object->Render();
        }
    }
    if (render) render->SetZEnable(0);
}

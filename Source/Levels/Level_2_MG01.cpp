/*
 * Turns cursor movement round a centre into rotation of models, and tests for the solved pose when
 * a planet is put down. The start event looks up the objects, gives each planet a random angle and
 * reads the saved active flag. From then on UpdateLevel handles the clicks, steers the cursor
 * along the orbit and adds each frame's change of bearing to the coupled planets and their gears.
 * RenderObjectCustom applies the angles to the models and to the click triangles, so hit tests use
 * the pose last drawn.
 */
#include "Levels/Level_2_MG01.h"

#include <cmath>

#include "KVRCore/Helpers.h"
#include "KVRCore/Random.h"
#include "KVRCore/Text.h"
#include "KVRGame/MouseCursor.h"
#include "KVRGame/StaticObject3D.h"
#include "KVRGame/TriangleObject3D.h"
#include "Levels/PuzzleKit.h"

namespace {
constexpr float kFullTurn = 6.2831855f;
constexpr wchar_t kActiveObject[] = L"S_Back_2_minigame";

kvrmath::Vec3<float> Rounded(const kvrmath::Vec3<float>& v) {
    return {::RoundToNearest(v.x), ::RoundToNearest(v.y), ::RoundToNearest(v.z)};
}

// Moves the cursor to a point and reads back where it stands.
void MoveCursor(kvrgame::CMouseCursor* cursor, const kvrmath::Vec3<float>& to, kvrmath::Vec3<float>& p) {
    // The target is rounded to whole units, so the position is read back: grab must be measured
    // from where the cursor really stands.
    cursor->SetPosition3D(Rounded(to), 1);
    p = cursor->GetPosition3D(1);
}
} // namespace

CLevel_2_MG01::CLevel_2_MG01(kvrgame::CGameCore* core) : CBaseLevel(core) {
    for (int k = 0; k < kPlanets; ++k) planets[k].radius = kRadius[k];
}

CLevel_2_MG01::~CLevel_2_MG01() {
    CBaseLevel::Release(0);
}

void CLevel_2_MG01::FindTriangles() {
    for (int k = 0; k < kPlanets; ++k) {
        SPlanet& planet = planets[k];
        planet.name = kvrcore::FormatW(L"S_Planeta%d", k + 1);
        planet.triangle = puzzle::FindTriangle(*this, kvrcore::FormatW(L"TFP_Planeta%d", k + 1).c_str());
    }
}

int CLevel_2_MG01::Init(CBaseEpisod* owner, CBaseBack* parent) {
    FindTriangles();
    solved = 0;
    return CBaseLevel::Init(owner, parent);
}

int CLevel_2_MG01::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1 || !event) return 1;
    if (kvrcore::EqualsNoCase(event, L"a_back_start")) {
        // The scene's triangles are made again at every load: the pointers are taken afresh.
        FindTriangles();
        for (SPlanet& planet : planets) {
            SetObjectCustomRender(planet.name.c_str(), 1);
            planet.held = planet.coupled = planet.drawn = 0;
            planet.angle = static_cast<float>(kvrcore::GameRandom().Rand()) / 32767.0f * kFullTurn;
            planet.previousOffset = planet.currentOffset = 0.0f;
            if (kvrgame::CBaseGeometryObject* o = GetObjectByName(planet.name.c_str()))
                planet.direction = o->GetDirection3D();
        }
        int32_t saved = 0;
        // With nothing saved the board stays inactive until "del_push_B2Planeta" arrives.
        active = GetSavedInt(kActiveObject, saved) ? saved : 0;
        for (int g = 0; g < kGears; ++g) {
            gears[g].name = kvrcore::FormatW(L"S_Shesternya_%.2d", g + 1);
            SetObjectCustomRender(gears[g].name.c_str(), 1);
            gears[g].angle = 0.0f;
        }
    } else if (kvrcore::EqualsNoCase(event, L"a_skip_mg01")) {
        for (SPlanet& planet : planets) {
            planet.angle = 0.0f;
            // Clearing coupled keeps the zero angles in place, since UpdateLevel goes on turning a
            // planet for as long as it is coupled.
            planet.held = planet.coupled = planet.drawn = 0;
            planet.previousOffset = planet.currentOffset = 0.0f;
        }
    } else if (kvrcore::EqualsNoCase(event, L"del_push_B2Planeta")) {
        active = 1;
        SaveObjectInt(kActiveObject, 1);
    }
    return 1;
}

// A second click on the same planet flips the same row again, which is how putting it down
// uncouples its set. The previous offset is zeroed because ClickPlanet then takes a new reference
// bearing.
void CLevel_2_MG01::ToggleCoupling(int k) {
    for (int j = 0; j < kPlanets; ++j)
        if (kCoupling[k][j]) {
            planets[j].coupled ^= 1;
            planets[j].previousOffset = 0.0f;
        }
}

bool CLevel_2_MG01::LockAlignedPlanets() {
    int aligned = 0;
    for (int k = 0; k < kPlanets; ++k) {
        SPlanet& planet = planets[k];
        const float s = std::sin(planet.angle), c = std::cos(planet.angle);
        // The sine bound sets the tolerance, about 5.7 degrees either side; the cosine rules out
        // the half turn, where the sine is small as well. An angle of 6.25 passes with sine -0.03
        // and cosine above 0.99, although it lies near a full turn.
        if (!(s < 0.1f && s > -0.1f && c > 0.98f)) continue;
        planet.angle = 0.0f;
        puzzle::PlaySound(GetGameCore(), L"Planeta_fiksiruetsya");
        CBaseLevel::FireEvent(kvrcore::FormatW(L"a_blick%d_MG01", k + 1).c_str(), 0, nullptr, -1);
        ++aligned;
    }
    return aligned == kPlanets;
}

void CLevel_2_MG01::ClickPlanet(int k, Vec3f& p, kvrgame::CMouseCursor* cursor) {
    SPlanet& planet = planets[k];
    ToggleCoupling(k);
    // held still has its value from before the click, so alignment is tested only on putting down.
    // Planets within tolerance snap even when others are not aligned yet.
    if (planet.held && LockAlignedPlanets()) {
        CBaseLevel::FireEvent(L"a_end_mini_solnce", 0, nullptr, -1);
        puzzle::PlaySound(GetGameCore(), L"Srabatyvaet_mehanizm");
        solved = 1;
        active = 0;
    }
    planet.held ^= 1;
    if (cursor) {
        const Vec3f d = planet.triangle->GetDirection3D();
        Vec3f n = p - kCentre;
        n.Normalize();
        MoveCursor(cursor, p - (d + n) * planet.radius, p);
    }
    // Taken after the cursor has moved, so the first offset after a pick-up is about zero and the
    // coupled planets do not jump.
    grab = p - kCentre;
    puzzle::PlaySound(GetGameCore(), planet.held ? L"Beremsya_za_planety" : L"Otpuskaem_planetu");
}

void CLevel_2_MG01::UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) {
    Vec3f p = puzzle::CursorPoint(cursor);
    if (active) {
        for (int k = 0; k < kPlanets; ++k) {
            SPlanet& planet = planets[k];
            if (planet.drawn && puzzle::Hit(planet.triangle, p)) {
                if (cursor) cursor->SetCursor(2, 0);
                if (puzzle::Button(GetGameCore(), 0, 1)) ClickPlanet(k, p, cursor);
            }
            if (!planet.held) continue;
            planet.direction = p - kCentre;
            planet.direction.Normalize();
            // Pulls the cursor back onto the orbit; the bearing was taken before this, so rounding
            // does not disturb it.
            if (cursor) MoveCursor(cursor, kCentre + planet.direction * planet.radius, p);
            for (SPlanet& other : planets)
                if (other.coupled) other.direction = planet.direction;
        }
    }
    for (int k = 0; k < kPlanets; ++k) {
        SPlanet& planet = planets[k];
        if (!planet.coupled) continue;
        const float offset = std::atan2(planet.direction.z, planet.direction.x) - std::atan2(grab.z, grab.x);
        // With a previous offset of 0.2 and a new one of 0.5 the step is -0.3, and subtracting it
        // turns the planet by +0.3. Where atan2 wraps between pi and -pi the angle gains or loses
        // a full turn, which changes neither its sine nor its cosine.
        angleStep = planet.previousOffset - offset;
        planet.currentOffset = offset;
        planet.previousOffset = offset;
        planet.angle -= angleStep;
        // The last planet has no gear, so the test keeps the index inside the array.
        if (k < kGears) gears[k].angle -= angleStep;
    }
    CBaseLevel::UpdateLevel(dt, cursor);
}

void CLevel_2_MG01::DrawModel(kvrgame::CBaseGeometryObject* object) {
    object->SetRender2D(0);
    if (auto* model = dynamic_cast<kvrgame::CStaticObject3D*>(object)) model->GetMesh().SetAllSmooth(0);
    object->Render();
}

void CLevel_2_MG01::RenderObjectCustom(SBackRenderObject& entry) {
    for (SPlanet& planet : planets) {
        if (!kvrcore::EqualsNoCase(entry.nameModel, planet.name)) continue;
        // Lets UpdateLevel accept clicks on this planet; start and skip clear the flag until the
        // next draw.
        planet.drawn = 1;
        kvrgame::CBaseGeometryObject* o = GetObjectByName(planet.name.c_str());
        if (!o) return;
        if (planet.triangle) planet.triangle->SetAngleAxisY(planet.angle);
        o->SetAngleAxisY(planet.angle);
        DrawModel(o);
        return;
    }
    for (const SGear& gear : gears) {
        if (gear.name.empty() || !kvrcore::EqualsNoCase(entry.nameModel, gear.name)) continue;
        if (kvrgame::CBaseGeometryObject* o = GetObjectByName(gear.name.c_str())) {
            if (!solved) o->SetAngleAxisY(gear.angle);
            DrawModel(o);
        }
        break;
    }
    CBaseLevel::RenderObjectCustom(entry);
}

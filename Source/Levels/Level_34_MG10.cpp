/*
 * Turns three figures about a common centre and tests by sampling whether their rays meet the
 * right hearts. The start event finds the objects and measures them relative to the centre;
 * afterwards PlaceFigures rebuilds positions from those measurements and the current angles.
 * UpdateLevel handles the cursor angle, then grab and release, then placement, the win timer and a
 * fresh ray test. CheckRays probes the triangles that PlaceFigures moves and leaves the blocked
 * flags for the drawing.
 */
#include "Levels/Level_34_MG10.h"

#include <cmath>
#include <numbers>

#include "KVRCore/Text.h"
#include "KVRGame/StaticObject3D.h"
#include "KVRGame/TriangleObject3D.h"
#include "Levels/PuzzleKit.h"

namespace {
// The entry whose drawing draws the three figures.
const wchar_t* const kAnchor = L"lych_03";
} // namespace

CLevel_34_MG10::CLevel_34_MG10(kvrgame::CGameCore* core) : CBaseLevel(core) {
    ResetFigures();
}

CLevel_34_MG10::~CLevel_34_MG10() {
    CBaseLevel::Release(0);
}

void CLevel_34_MG10::ResetFigures() {
    for (int i = 0; i < kFigures; ++i) {
        figures[i].angle = 0.0f;
        hearts[i].offset = kHeartOffset[i];
    }
    dragged = -1;
    dragging = 0;
    solved = 0;
}

float CLevel_34_MG10::FigureAngle(int i) const {
    const SFigure& f = figures[i];
    // During a drag the stored angle stays untouched and the cursor's turn since the grab is added
    // with its sign reversed: stored 1.0, grabbed at 0.5, cursor now at 0.2 gives 1.3.
    return i == dragged ? f.angle + f.grabAngle - cursorAngle : f.angle;
}

int CLevel_34_MG10::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1 || !event) return 1;
    if (!kvrcore::EqualsNoCase(event, L"a_back_start")) return 1;
    SetObjectCustomRender(kAnchor, 1);
    active = 1;
    for (int i = 0; i < kFigures; ++i) {
        SFigure& f = figures[i];
        const int n = i + 1;
        f.angel = GetObjectByName(puzzle::Numbered(L"angel_", n).c_str());
        f.ray = GetStaticObject(puzzle::Numbered(L"lych_", n).c_str());
        f.angelTriangle = puzzle::FindTriangle(*this, puzzle::Numbered(L"T_angel_", n).c_str());
        SHeart& h = hearts[i];
        h.heart = GetObjectByName(puzzle::Numbered(L"serdce_", kHeartNumber[i]).c_str());
        h.triangle = puzzle::FindTriangle(*this, puzzle::Numbered(L"T_serdce_", kHeartNumber[i]).c_str());
        if (f.ray) f.ray->SetRender2D(0);
        if (f.ray && f.angel) {
            // The centre has to be set before the ray and heart distances below, which are
            // measured from it.
            centre = f.angel->GetPosition3D();
            const Vec3f d = f.ray->GetPosition3D() - centre;
            // The negated x matches PlaceFigures: at angle 0 its b is minus this value, and centre
            // - (cos b, sin b) * rayLength gives back the ray's starting offset (d.x, d.z).
            f.rayBaseAngle = std::atan2(d.z, -d.x);
            f.rayLength = Vec3f(d.x, 0.0f, d.z).Length();
        }
        if (h.heart) h.distance = (h.heart->GetPosition3D() - centre).Length();
    }
    ResetFigures();
    PlaceFigures();
    return 1;
}

void CLevel_34_MG10::PlaceFigures() {
    for (int i = 0; i < kFigures; ++i) {
        const SFigure& f = figures[i];
        const float a = FigureAngle(i);
        if (f.angel) f.angel->SetAngleAxisY(-a);
        if (f.angelTriangle) f.angelTriangle->SetAngleAxisY(-a);
        if (f.ray) {
            f.ray->SetAngleAxisY(-a);
            const float b = -a - f.rayBaseAngle;
            f.ray->SetPosition3D(centre - Vec3f(std::cos(b), 0.0f, std::sin(b)) * f.rayLength);
        }
        const SHeart& h = hearts[i];
        // Only a heart's distance comes from the scene; its direction comes from the fixed offset.
        // Record 0 at angle 0 has c = 2.3, so it stands at about (-0.67, 0.75) times its distance.
        const float c = -a - h.offset;
        const Vec3f at = centre + Vec3f(std::cos(c), 0.0f, std::sin(c)) * h.distance;
        if (h.heart) h.heart->SetPosition3D({at.x, centre.y, at.z});
        if (h.triangle) h.triangle->SetPosition3D({at.x, centre.y, at.z});
    }
}

void CLevel_34_MG10::CheckRays(bool commit) {
    bool ok = true;
    for (int i = 0; i < kFigures; ++i) {
        // A figure without a ray is left out of the test and does not hold back the win.
        if (!figures[i].ray) continue;
        const float a = FigureAngle(i);
        const Vec3f p = figures[i].ray->GetPosition3D();
        const Vec3f dir(std::cos(-a), 0.0f, std::sin(-a));
        blocked[i] = 0;
        bool reached = false;
        for (int j = 0; j < kFigures; ++j) {
            if (j == i) continue;
            // Sampling does not stop at a hit, so an obstacle beyond the target heart blocks as
            // well. With limit 210 the samples run 20, 26 and so on up to 206.
            for (float t = kFirstSample; t < kRayLimit[i]; t += kSampleStep) {
                const Vec3f q = p + dir * t;
                if (puzzle::Hit(figures[j].angelTriangle, q)) {
                    blocked[i] = 1;
                    ok = false;
                }
                if (puzzle::Hit(hearts[j].triangle, q)) {
                    if (j == kTarget[i]) {
                        reached = true;
                    } else {
                        blocked[i] = 1;
                        ok = false;
                    }
                }
            }
        }
        // A ray that merely misses its heart prevents the win but is not marked blocked, so it
        // keeps full opacity.
        if (!reached) ok = false;
    }
    if (ok && commit) {
        solved = 1;
        solvedTime = 0.0f;
        dragging = 0;
    }
}

void CLevel_34_MG10::UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) {
    kvrgame::CGameCore* core = GetGameCore();
    Vec3f p(0.0f, 0.0f, 0.0f);
    if (cursor) {
        p = puzzle::CursorPoint(cursor);
        p.y = 0.0f;
        cursorAngle = std::atan2(p.z - centre.z, p.x - centre.x);
    }
    if (active) {
        if (!solved && puzzle::Button(core, 0, 1)) {
            for (int i = 0; i < kFigures; ++i) {
                if (!puzzle::Hit(figures[i].angelTriangle, p) && !puzzle::Hit(hearts[i].triangle, p)) continue;
                puzzle::PlaySound(core, L"Klik_po_angelochku_ili_serdechku");
                dragged = i;
                dragging = 1;
                figures[i].grabAngle = std::atan2(p.z - centre.z, p.x - centre.x);
                // The first figure hit in index order takes the press, so one figure at most is
                // dragged.
                break;
            }
        }
        if (!solved && puzzle::Button(core, 0, 4) && dragged >= 0) {
            SFigure& f = figures[dragged];
            // The turn must be stored while dragged still names the figure; from then on
            // FigureAngle returns the stored angle alone, and the figure would jump back without
            // this.
            f.angle = puzzle::WrapAngle(f.angle + f.grabAngle - cursorAngle);
            dragged = -1;
            dragging = 0;
            CheckRays(true);
        }
        PlaceFigures();
        if (solved) {
            if (puzzle::ReachesMark(solvedTime, dt, kWinDelay)) CBaseLevel::FireEvent(L"winMG10", 0, nullptr, -1);
        }
        // Keeps the blocked flags current during a drag; without commit the board cannot become
        // solved before the release.
        CheckRays(false);
    }
    CBaseLevel::UpdateLevel(dt, cursor);
}

void CLevel_34_MG10::RenderObjectCustom(SBackRenderObject& entry) {
    if (!kvrcore::EqualsNoCase(entry.nameModel, kAnchor)) {
        CBaseLevel::RenderObjectCustom(entry);
        return;
    }
    for (int i = 0; i < kFigures; ++i) {
        if (figures[i].angel) figures[i].angel->Render();
        if (hearts[i].heart) hearts[i].heart->Render();
        kvrgame::CStaticObject3D* ray = figures[i].ray;
        if (!ray) continue;
        ray->SetAlpha(blocked[i] ? 0.5f : 1.0f);
        ray->Render();
        // The overlay value is 0 at the solving moment, 1 after half a second and 0 again at one
        // second, which is the win delay.
        if (solved) ray->RenderAsOverlay(std::sin(solvedTime * std::numbers::pi_v<float>));
    }
}

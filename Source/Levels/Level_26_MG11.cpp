/*
 * Keeps the puzzle as piece numbers in places and derives the drawing from them. OnActionEvent
 * finds the scene objects with SetUp, then ResetDiscs measures and scrambles the discs. While
 * active, UpdateLevel picks a disc, turns pointer movement into offset, lets TurnDisc move the
 * pieces when offset passes an eighth of a turn, and eases the rest back to zero once the drag
 * ends. CheckSolved runs at the end of that easing. RenderObjectCustom places the models from
 * layout plus offset, so the two must change together.
 */
#include "Levels/Level_26_MG11.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "KVRCore/Random.h"
#include "KVRCore/Text.h"
#include "KVRGame/StaticObject3D.h"
#include "KVRGame/TriangleObject3D.h"
#include "Levels/PuzzleKit.h"

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
}

CLevel_26_MG11::CLevel_26_MG11(kvrgame::CGameCore* core) : CBaseLevel(core) {
    SetSolvedLayout();
}

CLevel_26_MG11::~CLevel_26_MG11() {
    CBaseLevel::Release(0);
}

// Piece p belongs to outer disc p / 4 + 1 and starts in place p % 4. The centre repeats the place
// 0 pieces 0, 4, 8 and 12, so a shared piece is recorded twice and both records must agree.
void CLevel_26_MG11::SetSolvedLayout() {
    for (int k = 0; k < kPlaces; ++k) discs[0].piece[k] = 4 * k;
    for (int d = 1; d < kDiscs; ++d)
        for (int k = 0; k < kPlaces; ++k) discs[d].piece[k] = 4 * (d - 1) + k;
    for (SDisc& d : discs) d.turn = 0;
    for (int& o : orientation) o = 0;
}

void CLevel_26_MG11::SetUp() {
    overlay = GetStaticObject(L"A_OverlayZasvet");
    for (int p = 0; p < kPieces; ++p) {
        // Piece 9 is record 9 / 4 + 1 = 3, whose number is 4, and place 1, so its object is
        // S_M4_01.
        pieceObject[p] = GetObjectByName(kvrcore::FormatW(L"S_M%i_%.2d", kDiscNumber[p / 4 + 1], p % 4).c_str());
        if (pieceObject[p]) pieceObject[p]->SetRender2D(0);
    }
    for (int d = 1; d < kDiscs; ++d)
        for (int g = 0; g < kGears; ++g) {
            gear[d - 1][g] =
                GetObjectByName(kvrcore::FormatW(L"S_Shesternya%i_%.2d", kDiscNumber[d], g + 1).c_str());
            if (gear[d - 1][g]) gear[d - 1][g]->SetRender2D(0);
        }
    SetObjectCustomRender(L"S_ZasvetCentr_M2", 1);
    for (int d = 0; d < kDiscs; ++d) {
        SDisc& disc = discs[d];
        const int n = kDiscNumber[d];
        // Emptied first because SetUp can run more than once; otherwise the models would be listed
        // twice.
        disc.turning.clear();
        const std::wstring names[2] = {
            d == 0 ? std::wstring(L"S_TenCentr_M0") : kvrcore::FormatW(L"S_TenKrutit_M%i", n),
            d == 0 ? std::wstring(L"S_Centr_M0") : kvrcore::FormatW(L"S_M%i", n)};
        for (const std::wstring& name : names)
            if (auto* o = GetObjectByName(name.c_str())) disc.turning.push_back(o);
        disc.triangle = puzzle::FindTriangle(*this, kvrcore::FormatW(L"TM_M%d", n).c_str());
        disc.finalLight = d == 0 ? nullptr : GetObjectByName(kvrcore::FormatW(L"S_SvetFinal_M%i", n).c_str());
        if (disc.finalLight) disc.finalLight->SetAlpha(0.0f);
    }
}

// Needs SetUp first, because centres and radii are read from the objects it found. Clears active
// too, so a caller that wants the puzzle running sets it afterwards.
void CLevel_26_MG11::ResetDiscs() {
    solved = 0;
    snapping = 0;
    selected = -1;
    offset = 0.0f;
    winTimer = 0.0f;
    active = 0;
    SetSolvedLayout();
    for (int d = 0; d < kDiscs; ++d) {
        SDisc& disc = discs[d];
        disc.centre = disc.turning.empty() ? Vec3f{0.0f, 0.0f, 0.0f} : disc.turning.front()->GetPosition3D();
        disc.radius = 0.0f;
        // Measured before the scramble, while place 0 still holds its solved piece. The distance
        // ignores height, and a missing piece leaves radius 0.
        if (kvrgame::CBaseGeometryObject* first = pieceObject[disc.piece[0]]) {
            const Vec3f at = first->GetPosition3D();
            disc.radius = std::hypot(at.x - disc.centre.x, at.z - disc.centre.z);
        }
    }
    // Mixing by turns alone keeps the board solvable, since a turn by 1 is undone by a turn by 3.
    for (int i = 0; i < kScrambleTurns; ++i) {
        const float u = static_cast<float>(kvrcore::GameRandom().Rand()) / 32767.0f;
        // The top draw would name a sixth disc: it turns the last one.
        TurnDisc(std::min(static_cast<int>(u * kDiscs), kDiscs - 1), 1);
    }
}

// Moves each piece of the disc count places on, the last one to place 0, and takes its orientation
// back a quarter per step. A turn backwards is passed as count 3; the loop does nothing for a
// negative count.
void CLevel_26_MG11::TurnDisc(int disc, int count) {
    if (disc < 0 || disc >= kDiscs) return;
    SDisc& d = discs[disc];
    d.turn = ((d.turn + count) % 4 + 4) % 4;
    for (int step = 0; step < count; ++step) {
        for (int p : d.piece) orientation[p] = (orientation[p] + 3) % 4;
        const int last = d.piece[kPlaces - 1];
        for (int k = kPlaces - 1; k > 0; --k) d.piece[k] = d.piece[k - 1];
        d.piece[0] = last;
        // Place 0 of outer disc k is place k - 1 of the centre.
        if (disc == 0)
            for (int k = 1; k < kDiscs; ++k) discs[k].piece[0] = d.piece[k - 1];
        else
            discs[0].piece[disc - 1] = d.piece[0];
    }
}

// The centre must hold the pieces with p % 4 == 0, and places 1 to 3 of outer disc d must hold
// pieces of group d - 1. For disc 2 that means 5, 6 and 7 in any order; orientation is not
// compared.
void CLevel_26_MG11::CheckSolved() {
    for (int p : discs[0].piece)
        if (p % 4 != 0) return;
    for (int d = 1; d < kDiscs; ++d)
        for (int k = 1; k < kPlaces; ++k)
            if (discs[d].piece[k] / 4 != d - 1) return;
    solved = 1;
    // Ends the drag, or UpdateLevel would go on to pick a disc on the solved board.
    dragging = 0;
    winTimer = 0.0f;
}

int CLevel_26_MG11::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1 || !event) return 1;
    if (kvrcore::EqualsNoCase(event, L"del_push_B26Zvezda")) {
        active = 1;
    } else if (kvrcore::EqualsNoCase(event, L"B26MG11Start")) {
        active = 1;
        SaveObjectInt(L"S_MG11", 1);
        SetUp();
    } else if (kvrcore::EqualsNoCase(event, L"a_back_start")) {
        SetUp();
        ResetDiscs();
        int32_t begun = 0;
        // Read after ResetDiscs, which clears active. The save tells just whether the puzzle was
        // begun, so the discs are scrambled afresh on each start.
        active = GetSavedInt(L"S_MG11", begun) && begun == 1 ? 1 : 0;
    } else if (kvrcore::EqualsNoCase(event, L"a_skip")) {
        puzzle::PlaySound(GetGameCore(), L"Vse_sobranno_pravilno");
    }
    return 1;
}

// The angle in the x-z plane, from -pi to pi. It jumps where the two ends meet, so UpdateLevel
// passes differences through WrapAngle.
float CLevel_26_MG11::AngleAbout(int disc, const Vec3f& p) const {
    const Vec3f& c = discs[disc].centre;
    return std::atan2(p.z - c.z, p.x - c.x);
}

// The centre has no gears and gear is indexed from outer disc 1, hence the early return. Odd gears
// turn against even ones.
void CLevel_26_MG11::TurnGears(int disc, float amount) {
    if (disc < 1) return;
    for (int g = 0; g < kGears; ++g)
        if (kvrgame::CBaseGeometryObject* o = gear[disc - 1][g]) o->RotateAxisY(g % 2 ? -amount : amount);
}

// Leaves selected at -1 when nothing is hit, or when several discs are hit and the pointer has not
// moved; UpdateLevel then asks again on the next frame of the drag.
void CLevel_26_MG11::PickDisc(const Vec3f& p) {
    int hits = 0, first = -1, outer = -1;
    for (int d = 0; d < kDiscs; ++d) {
        if (!puzzle::Hit(discs[d].triangle, p)) continue;
        ++hits;
        if (first < 0) first = d;
        if (d > 0 && outer < 0) outer = d;
    }
    int pick = -1;
    if (hits == 1) {
        pick = first;
    } else if (hits > 1 && (p.x != lastPoint.x || p.y != lastPoint.y || p.z != lastPoint.z)) {
        // With the centre not hit, the first outer disc in record order wins. Otherwise a second
        // hit exists, so outer is a valid index below.
        if (first != 0) {
            pick = outer;
        } else {
            // Several hits: the centre wins when the movement points more towards its centre.
            const Vec3f w = p - lastPoint;
            const Vec3f u = discs[0].centre - p;
            const Vec3f v = discs[outer].centre - p;
            const float lu = u.Length(), lv = v.Length();
            // Short lengths are tested before the divisions: a movement of 0.6 has square 0.36 and
            // goes to the centre. Beyond that the projections count: movement (1, 0, 0), u (3, 0,
            // 4) and v (0, 0, 5) give 0.6 against 0, so the centre wins.
            const bool toCentre = w.LengthSq() < 0.5f || u.LengthSq() < 0.5f || v.LengthSq() < 0.5f ||
                                  (w.x * v.x + w.z * v.z) / lv < (w.x * u.x + w.z * u.z) / lu;
            pick = toCentre ? 0 : outer;
        }
    }
    if (pick < 0) return;
    selected = pick;
    snapping = 0;
    dragStartAngle = AngleAbout(pick, p);
}

void CLevel_26_MG11::UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) {
    kvrgame::CGameCore* core = GetGameCore();
    if (active) {
        const Vec3f p = puzzle::CursorPoint(cursor);
        if (puzzle::Button(core, 0, 1) && !solved) {
            dragging = 1;
            puzzle::PlaySound(core, L"Klikaem_po_disku");
            // A disc may still be easing back when the next press comes. A press beside it lets
            // that finish and frees the selection for another disc; a press on it takes the
            // present angle as the new start and keeps offset.
            if (selected >= 0 && !puzzle::Hit(discs[selected].triangle, p))
                snapping = 1;
            else if (selected >= 0)
                dragStartAngle = AngleAbout(selected, p);
        }
        if (dragging && selected < 0) PickDisc(p);
        if (selected >= 0) {
            // Easing gathers speed from zero, because each dragged frame clears snapSpeed.
            // Dragging keeps offset between -1 and 1, so zero is the nearest resting position.
            if (snapping || !dragging) {
                snapSpeed += 5.0f * dt;
                const float step = dt * snapSpeed;
                const float before = offset;
                offset = offset > 0.0f ? offset - step : offset + step;
                // Ends on reaching or crossing zero: 0.1 less a step of 0.15 gives -0.05, the sign
                // differs, and offset is set to exactly 0. An offset that was already 0 ends at
                // once.
                const bool done = before == 0.0f || (before > 0.0f) != (offset > 0.0f) || offset == 0.0f;
                TurnGears(selected, (done ? 0.0f : offset) - before);
                if (done) {
                    offset = 0.0f;
                    selected = -1;
                    puzzle::PlaySound(core, L"Disk_zafiksirovalsya");
                    CheckSolved();
                }
            } else {
                const float angle = AngleAbout(selected, p);
                const float diff = puzzle::WrapAngle(angle - dragStartAngle);
                offset += diff / (kPi / 4.0f);
                TurnGears(selected, diff);
                dragStartAngle = angle;
                // One unit is pi / 4, so a quarter turn is two. At 1.2 offset becomes -0.8 and the
                // pieces go three places on, which equals one back; the drawn angle is the same
                // before and after.
                while (offset >= 1.0f) {
                    offset -= 2.0f;
                    TurnDisc(selected, 3);
                }
                while (offset <= -1.0f) {
                    offset += 2.0f;
                    TurnDisc(selected, 1);
                }
                snapSpeed = 0.0f;
            }
        }
        if (puzzle::Button(core, 0, 4)) dragging = 0;
        // solved is tested first, so winTimer is not passed on until CheckSolved has set it to 0.
        if (solved && puzzle::ReachesMark(winTimer, dt, kWinDelay)) {
            CBaseLevel::FireEvent(L"winMG11", 0, nullptr, -1);
            puzzle::PlaySound(core, L"Vse_sobranno_pravilno");
        }
        // Stored last, since PickDisc compares with the pointer of the previous frame.
        lastPoint = p;
    }
    CBaseLevel::UpdateLevel(dt, cursor);
}

void CLevel_26_MG11::PlacePiece(int disc, int place, float turnOffset) {
    const SDisc& d = discs[disc];
    const int p = d.piece[place];
    kvrgame::CBaseGeometryObject* o = pieceObject[p];
    if (!o) return;
    // The angle falls by half a pi per place: disc 1, place 1 at rest gives (-0.25 - 0.5) * pi =
    // -0.75 pi. One step of orientation is the same half pi, so position and spin turn together.
    const float alpha = (kBaseAngle[disc] + turnOffset * 0.25f - static_cast<float>(place) * 0.5f) * kPi;
    o->SetPosition3D(d.centre + Vec3f{std::cos(alpha), 0.0f, std::sin(alpha)} * d.radius);
    o->SetAngleAxisY((static_cast<float>(orientation[p]) * 0.5f + turnOffset * 0.25f) * kPi);
    o->Render();
}

void CLevel_26_MG11::RenderObjectCustom(SBackRenderObject& entry) {
    if (!kvrcore::EqualsNoCase(entry.nameModel, L"S_ZasvetCentr_M2")) {
        CBaseLevel::RenderObjectCustom(entry);
        return;
    }
    for (int d = 0; d < kDiscs; ++d) {
        const float e = d == selected ? offset : 0.0f;
        const float angle = (e * 0.25f - static_cast<float>(discs[d].turn) * 0.5f) * kPi;
        for (kvrgame::CBaseGeometryObject* o : discs[d].turning) o->SetAngleAxisY(angle);
    }
    // Two discs list a shared piece. The selected disc draws its pieces first, with offset, and
    // the flags stop the other disc from drawing them again at rest.
    bool drawn[kPieces] = {};
    if (selected >= 0)
        for (int k = 0; k < kPlaces; ++k) {
            PlacePiece(selected, k, offset);
            drawn[discs[selected].piece[k]] = true;
        }
    for (int d = 1; d < kDiscs; ++d)
        for (int k = 0; k < kPlaces; ++k)
            if (!drawn[discs[d].piece[k]]) PlacePiece(d, k, 0.0f);
    if (!solved) return;
    const float t = winTimer;
    for (int d = 1; d < kDiscs; ++d) {
        kvrgame::CBaseGeometryObject* light = discs[d].finalLight;
        if (!light) continue;
        const float j = static_cast<float>(d - 1);
        // The pulses are 3 radians apart from disc to disc, and the last factor fades them in over
        // the first half second: at t = 0.25 it is 0.5.
        light->SetAlpha((0.5f - 0.5f * std::cos(2.0f * t + 3.0f * j)) * std::min(2.0f * t, 1.0f));
        light->Render();
    }
    if (overlay) overlay->RenderAsOverlay(0.5f - 0.5f * std::cos(t));
}

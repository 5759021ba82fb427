/*
 * Keeps two rings of numbered chips as index tables, lets the player turn a ring or slide a chip
 * aside and back, and plays a win sequence once every chip is home. UpdateLevel passes a press to
 * Press, movement to Drag and the release to LetGo; Advance then runs the snap or slide they began
 * and checks the result. New presses wait until these animations end. Drawing reads the same
 * tables and progress values, so tables and animation state must change together.
 */
#include "Levels/Level_33_MG09.h"

#include <algorithm>
#include <cmath>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Helpers.h"
#include "KVRCore/Text.h"
#include "KVRGame/StaticObject3D.h"
#include "KVRGame/TriangleObject3D.h"
#include "Levels/PuzzleKit.h"

namespace {
constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;
// Ring digits in the chip and pick names: ring 0 uses 2, ring 1 uses 1.
constexpr int kRingDigit[2] = {2, 1};
// Place digits: the place triangle, then its chip triangles 0 and 1.
constexpr int kPlaceDigit[2] = {1, 2};
constexpr int kChipDigit[2][2] = {{2, 1}, {3, 4}};
constexpr int kPlaceSlot[2] = {6, 0};
constexpr float kPlaceAngle[2] = {kPi, kTwoPi};
constexpr wchar_t kSaved[] = L"S_back";
} // namespace

CLevel_33_MG09::CLevel_33_MG09(kvrgame::CGameCore* core) : CBaseLevel(core) {
    ResetBoard();
}

CLevel_33_MG09::~CLevel_33_MG09() {
    CBaseLevel::Release(0);
}

// A chip's number encodes its home: k / kSlots is the ring and k % kSlots the slot. In slots and
// spots -1 means empty.
void CLevel_33_MG09::SetSolvedLayout() {
    for (int k = 0; k < kChips; ++k) {
        chips[k].ring = k / kSlots;
        chips[k].step = 0;
        rings[k / kSlots].slots[k % kSlots] = k;
    }
    for (SRing& r : rings) r.reference = 0.0f;
    for (int i = 0; i < 2; ++i) {
        SPlace& place = places[i];
        const Vec3f dir{std::cos(kPlaceAngle[i]), 0.0f, std::sin(kPlaceAngle[i])};
        place.a = dir * 67.0f;
        place.b = dir * 65.0f;
        place.spots[0] = place.spots[1] = -1;
        place.slot = kPlaceSlot[i];
    }
}

void CLevel_33_MG09::ResetBoard() {
    snapProgress = moveOut = moveIn = 1.0f;
    snapRing = grabIndex = turningRing = grabPlace = -1;
    won = active = dragging = 0;
    SetSolvedLayout();
    if (leftBolt) leftBolt->SetPosition3D(leftHome);
    if (rightBolt) rightBolt->SetPosition3D(rightHome);
    // The fixed scramble.
    int* r0 = rings[0].slots;
    // A chip's step is its home slot minus its present slot, modulo kSlots. Chip 10 now sits in
    // slot 4 and so gets step 6; on ring 1 the chip from slot 3 sits in slot 4 and gets 11, which
    // stands for -1. Drawing uses only the step, so a swap without it would not show.
    std::swap(r0[4], r0[10]);
    chips[r0[4]].step = (chips[r0[4]].step + 6) % kSlots;
    chips[r0[10]].step = (chips[r0[10]].step + 6) % kSlots;
    int* r1 = rings[1].slots;
    std::swap(r1[3], r1[4]);
    chips[r1[4]].step = (chips[r1[4]].step + 11) % kSlots;
    chips[r1[3]].step = (chips[r1[3]].step + 1) % kSlots;
}

// One step moves the chip in slot 1 to slot 0 and the one in slot 0 to the last slot, and adds 1
// to each step to match. Empty slots turn along; chips lying in a place are not touched.
void CLevel_33_MG09::RotateRingSlots(int ring, int n) {
    if (ring < 0 || ring > 1) return;
    int* s = rings[ring].slots;
    for (int k = 0; k < n; ++k) {
        std::rotate(s, s + 1, s + kSlots);
        for (int i = 0; i < kSlots; ++i)
            if (s[i] >= 0) chips[s[i]].step = (chips[s[i]].step + 1) % kSlots;
    }
}

// Spot 0 fills before spot 1, and the ring 1 chip leaves before the ring 0 chip behind it. Returns
// false when both spots are taken or neither ring has a chip at this slot; without commit it only
// answers.
bool CLevel_33_MG09::MoveChipOut(int place, bool commit) {
    SPlace& pl = places[place];
    const int j = pl.spots[0] < 0 ? 0 : pl.spots[1] < 0 ? 1 : -1;
    if (j < 0) return false;
    const int s = pl.slot;
    int* from = rings[1].slots[s] >= 0 ? &rings[1].slots[s] : rings[0].slots[s] >= 0 ? &rings[0].slots[s] : nullptr;
    if (!from) return false;
    if (!commit) return true;
    puzzle::PlaySound(GetGameCore(), L"Otodvigaem_fishku");
    pl.spots[j] = *from;
    *from = -1;
    movingPlace = place;
    movingSpot = j;
    moveOut = 0.0f;
    return true;
}

// The last chip out is the first back, and it returns to its own ring. Ring 1's slot must be empty
// even for a ring 0 chip, which has to pass through it. With start set only the slide begins;
// Advance calls again without it to write the tables when the slide ends.
bool CLevel_33_MG09::MoveChipIn(int place, bool start) {
    SPlace& pl = places[place];
    const int j = pl.spots[1] >= 0 ? 1 : pl.spots[0] >= 0 ? 0 : -1;
    if (j < 0) return false;
    const int c = pl.spots[j];
    const int s = pl.slot;
    const int ring = chips[c].ring;
    if (rings[1].slots[s] >= 0 || (ring == 0 && rings[0].slots[s] >= 0)) return false;
    if (start) {
        movingPlace = place;
        movingSpot = j;
        moveIn = 0.0f;
        return true;
    }
    rings[ring].slots[s] = c;
    pl.spots[j] = -1;
    return true;
}

void CLevel_33_MG09::CheckSolved() {
    for (int i = 0; i < kSlots; ++i)
        if (rings[0].slots[i] != i || rings[1].slots[i] != kSlots + i) return;
    won = 1;
    puzzle::PlaySound(GetGameCore(), L"Vse_sobrano_pravilno");
    winTimer = 0.0f;
    dragging = 0;
    glowTimer = 0.0f;
}

// A single pulse: it rises to about 0.94 near x = 2.2 and is back at 0 from x = 9 on. The first
// test also keeps x = -1 from dividing by zero.
float CLevel_33_MG09::GlowCurve(float x) {
    if (x <= 0.0f) return 0.0f;
    return 2.0f * std::max(0.0f, x / (x + 1.0f) - 0.1f * x);
}

// Splits a turn into whole steps, returned, and a remainder to animate from "from" to "to". A turn
// of 6.1 rounds to 12 steps, which wraps to 0; "from" is then 6.1 and "to" becomes 2 pi, so the
// ring closes the last 0.18 forwards instead of spinning back.
int CLevel_33_MG09::SettleSteps(float reference, float e, float& from, float& to) {
    from = reference;
    while (e < from) e += kTwoPi;
    const int n = static_cast<int>(::RoundToNearest((e - from) * 12.0f / kTwoPi)) % kSlots;
    from = (e - from) - static_cast<float>(n) * kStep;
    to = 0.0f;
    while (to - from > kPi) to -= kTwoPi;
    while (to - from < -kPi) to += kTwoPi;
    return n;
}

void CLevel_33_MG09::SetUp() {
    for (int k = 0; k < 4; ++k) ringLight[k] = GetObjectByName(kvrcore::FormatW(L"A_KrygSvet_%d", k + 1).c_str());
    symbols = GetObjectByName(L"A_Simvolu");
    overlayGlow = GetObjectByName(L"A_SvechenieOverley");
    leftBolt = GetObjectByName(L"zasov_left");
    rightBolt = GetObjectByName(L"zasov_right");
    // A y of -1 marks the homes as not recorded. They are read once, so a later call cannot take
    // bolts already moved by the win sequence for their home.
    if (leftBolt && rightBolt && leftHome.y == -1.0f) {
        leftHome = leftBolt->GetPosition3D();
        rightHome = rightBolt->GetPosition3D();
    }
    for (int k = 0; k < kChips; ++k) {
        chips[k].object =
            GetObjectByName(kvrcore::FormatW(L"kryg%i_%.2d", kRingDigit[k / kSlots], k % kSlots + 1).c_str());
        if (chips[k].object) chips[k].object->SetRender2D(0);
    }
    for (int n = 0; n < kGlowLights; ++n) {
        glowLight[n] = GetObjectByName(kvrcore::FormatW(L"sel_kryg%i_%.2d", n / kSlots + 1, n % kSlots + 1).c_str());
        if (!glowLight[n]) {
            KVR_LOG_WARNING(L"tt");
            continue;
        }
        glowLight[n]->SetRender2D(0);
        glowLight[n]->SetAlpha(0.0f);
    }
    SetObjectCustomRender(L"kryg1_01", 1);
    SetObjectCustomRender(L"A_SvechenieOverley", 1);
    for (int r = 0; r < 2; ++r)
        rings[r].triangle = puzzle::FindTriangle(*this, kvrcore::FormatW(L"T_pole_0%d", kRingDigit[r]).c_str());
    for (int i = 0; i < 2; ++i) {
        places[i].placeTriangle = puzzle::FindTriangle(*this, kvrcore::FormatW(L"T_sr_0%d", kPlaceDigit[i]).c_str());
        for (int j = 0; j < 2; ++j)
            places[i].chipTriangle[j] =
                puzzle::FindTriangle(*this, kvrcore::FormatW(L"T_st_0%d", kChipDigit[i][j]).c_str());
    }
    // Drawing leaves centre.y at 0, so this too is read only until the first success.
    if (chips[0].object && centre.y != 0.0f) {
        centre = chips[0].object->GetPosition3D();
        centre.y = 0.0f;
    }
}

int CLevel_33_MG09::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1 || !event) return 1;
    auto is = [event](const wchar_t* name) { return kvrcore::EqualsNoCase(event, name); };
    if (is(L"del_push_B33Disc")) {
        active = 1;
        SaveObjectInt(kSaved, 1);
    } else if (is(L"B33MG09Start")) {
        SaveObjectInt(kSaved, 1);
        SetUp();
        active = 1;
    } else if (is(L"MG09WinAnim")) {
        SaveObjectInt(kSaved, 1);
        winTimer = glowTimer = 0.0f;
        // The win sequence is started on a solved board without play; active must be set as well,
        // since UpdateLevel runs it only then.
        won = 1;
        SetSolvedLayout();
        SetUp();
        active = 1;
    } else if (is(L"a_back_start")) {
        SetUp();
        // Comes after SetUp, which supplies the bolts and the homes they are put back to.
        ResetBoard();
        int32_t saved = 0;
        active = GetSavedInt(kSaved, saved) && saved == 1 ? 1 : 0;
    } else if (is(L"a_skip")) {
        puzzle::PlaySound(GetGameCore(), L"Vse_sobrano_pravilno");
    }
    return 1;
}

float CLevel_33_MG09::AngleOf(const Vec3f& p) const {
    return std::atan2(p.z - centre.z, p.x - centre.x);
}

void CLevel_33_MG09::Press(const Vec3f& p) {
    for (int i = 0; i < 2; ++i) {
        SPlace& pl = places[i];
        if (puzzle::Hit(pl.placeTriangle, p)) {
            MoveChipIn(i, true);
            puzzle::PlaySound(GetGameCore(), L"Vozvraschaem_fishku");
            return;
        }
        for (int j = 0; j < 2; ++j)
            if (puzzle::Hit(pl.chipTriangle[j], p)) {
                dragging = 1;
                // j also names the ring that turns if the drag does not push the chip outwards.
                grabIndex = j;
                grabPlace = i;
                return;
            }
    }
    for (int r = 0; r < 2; ++r)
        if (puzzle::Hit(rings[r].triangle, p)) {
            dragging = 1;
            grabIndex = r;
            grabPlace = -1;
            puzzle::PlaySound(GetGameCore(), L"Beremsya_za_disk");
            return;
        }
}

void CLevel_33_MG09::Drag(const Vec3f& p) {
    // Besides skipping idle frames, the test keeps the length of u below from being zero.
    if (turningRing >= 0 || (p.x == last.x && p.y == last.y && p.z == last.z)) return;
    if (grabPlace >= 0) {
        const Vec3f u = p - last;
        const Vec3f& b = places[grabPlace].b;
        // A movement within about 45 degrees of outwards slides the chip out. At place 0, where b
        // points along -x, a move of (-3, 0, 1) gives 0.95 and does so; any other direction turns
        // the ring.
        if ((u.x * b.x + u.y * b.y + u.z * b.z) / (b.Length() * u.Length()) > 0.7f) {
            MoveChipOut(grabPlace, true);
            dragging = 0;
            grabIndex = grabPlace = -1;
            return;
        }
    }
    turningRing = grabIndex;
    // The angle from before this movement, so that the first bit of the turn is not lost.
    rings[turningRing].reference = AngleOf(last);
}

void CLevel_33_MG09::LetGo(const Vec3f& p) {
    // A press on a chip released without movement counts as a click and slides the chip out.
    if (grabPlace >= 0 && turningRing < 0) MoveChipOut(grabPlace, true);
    if (turningRing >= 0) {
        float from = 0.0f, to = 0.0f;
        const int n = SettleSteps(rings[turningRing].reference, AngleOf(p), from, to);
        RotateRingSlots(turningRing, n);
        snapFrom = from;
        snapTo = to;
        if (std::fabs(from - to) < 0.0001f) {
            snapProgress = 1.0f;
            // A release exactly on a position settles at once: it still has to be checked.
            CheckSolved();
        } else {
            snapProgress = 0.0f;
            snapRing = turningRing;
            // Makes the snap run at one radian a second whatever its length; the branch above
            // keeps the divisor from zero.
            snapSpeed = 1.0f / std::fabs(from - to);
        }
    }
    dragging = 0;
    turningRing = grabIndex = grabPlace = -1;
}

void CLevel_33_MG09::Advance(float dt) {
    if (snapProgress < 1.0f) {
        snapProgress = std::min(1.0f, snapProgress + snapSpeed * dt);
        if (snapProgress >= 1.0f) {
            CheckSolved();
            puzzle::PlaySound(GetGameCore(), L"Otpuskaem_vraschayuschiisya_disk");
        }
    }
    if (moveOut < 1.0f) {
        moveOut = std::min(1.0f, moveOut + dt / kMoveTime);
        if (moveOut >= 1.0f) CheckSolved();
    }
    if (moveIn < 1.0f) {
        moveIn = std::min(1.0f, moveIn + dt / kMoveTime);
        if (moveIn >= 1.0f) {
            MoveChipIn(movingPlace, false);
            CheckSolved();
        }
    }
}

void CLevel_33_MG09::RunWin(float dt) {
    // Tests for the step that crosses the mark, so the event fires once per run of the timer.
    if (winTimer < kWinMark && winTimer + 0.2f * dt >= kWinMark) CBaseLevel::FireEvent(L"winMG09", 0, nullptr, -1);
    winTimer += 0.2f * dt;
    if (winTimer > 0.65f) glowTimer += dt;
    // Each light starts a fifteenth of a second after the one before; x grows by 1.5 a second, so
    // a pulse lasts 6 seconds.
    for (int n = 0; n < kGlowLights; ++n)
        if (glowLight[n]) glowLight[n]->SetAlpha(GlowCurve((glowTimer * 15.0f - static_cast<float>(n + 1)) * 0.1f));
    // The bolts start at 3.25 seconds and take about 1.7 more. Positions are set from the homes,
    // so they do not accumulate.
    const float k = std::clamp((winTimer - 0.65f) * 3.0f, 0.0f, 1.0f);
    if (leftBolt) leftBolt->SetPosition3D(leftHome + Vec3f{45.0f * k, 0.0f, 0.0f});
    if (rightBolt) rightBolt->SetPosition3D(rightHome + Vec3f{-45.0f * k, 0.0f, 0.0f});
}

void CLevel_33_MG09::UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) {
    if (!active) {
        CBaseLevel::UpdateLevel(dt, cursor);
        return;
    }
    Vec3f p = puzzle::CursorPoint(cursor);
    p.y = 0.0f;
    kvrgame::CGameCore* core = GetGameCore();
    if (!dragging && snapProgress >= 1.0f && moveOut >= 1.0f && moveIn >= 1.0f && !won && puzzle::Button(core, 0, 1))
        Press(p);
    if (dragging) {
        Drag(p);
        // Drag may have ended the drag by sliding a chip out, hence the second test.
        if (dragging && puzzle::Button(core, 0, 4)) LetGo(p);
    }
    Advance(dt);
    if (won) RunWin(dt);
    // Stored after the input steps, so Drag compares with the previous frame while drawing uses
    // the present cursor.
    last = p;
    CBaseLevel::UpdateLevel(dt, cursor);
}

void CLevel_33_MG09::DrawChips() {
    // Raised for drawing only; SetUp relies on finding 0 here again.
    centre.y = 100.0f;
    for (int r = 0; r < 2; ++r)
        for (int s = 0; s < kSlots; ++s) {
            const int c = rings[r].slots[s];
            if (c < 0 || !chips[c].object) continue;
            const float own = static_cast<float>(chips[c].step) * kStep;
            float angle = own;
            // A turning ring follows the cursor from its reference. After release the steps
            // already hold the whole slots, so the snap adds just the remainder.
            if (r == turningRing)
                angle = AngleOf(last) - rings[r].reference + own;
            else if (r == snapRing && snapProgress < 1.0f)
                angle = (1.0f - snapProgress) * snapFrom + own + snapProgress * snapTo;
            chips[c].object->SetPosition3D(centre);
            chips[c].object->SetAngleAxisY(angle);
            chips[c].object->Render();
        }
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            const int c = places[i].spots[j];
            if (c < 0 || !chips[c].object) continue;
            // Counts extra lengths of b: one for the outer spot 0 and one for ring 0, which lies
            // further in. A ring 0 chip in spot 0 moves 67 + 2 * 65 = 197, a ring 1 chip in spot 1
            // only 67.
            const float m = (j == 0 ? 1.0f : 0.0f) + (chips[c].ring == 0 ? 1.0f : 0.0f);
            float f = 1.0f;
            if (i == movingPlace && j == movingSpot) {
                if (moveOut < 1.0f) f = moveOut;
                if (moveIn < 1.0f) f = 1.0f - moveIn;
            }
            chips[c].object->SetPosition3D(centre + (places[i].a + places[i].b * m) * f);
            chips[c].object->SetAngleAxisY(static_cast<float>(chips[c].step) * kStep);
            chips[c].object->Render();
        }
    centre.y = 0.0f;
}

void CLevel_33_MG09::DrawWinLights() {
    if (!won) return;
    for (int k = 0; k < 4; ++k) {
        if (!ringLight[k]) continue;
        // The lights come on in turn, each over a fourteenth of the timer, or about 0.36 seconds.
        ringLight[k]->SetAlpha(std::clamp((winTimer - 0.6f) * 14.0f - static_cast<float>(k), 0.0f, 1.0f));
        ringLight[k]->Render();
    }
    if (symbols) {
        symbols->SetAlpha(winTimer * 5.0f);
        symbols->Render();
    }
    if (overlayGlow) {
        const float b = std::clamp(winTimer * 3.0f - 1.5f, 0.0f, 1.0f);
        overlayGlow->SetAngleAxisY(winTimer * kPi);
        overlayGlow->SetAlpha(0.3f * b);
        overlayGlow->Render();
        if (auto* model = dynamic_cast<kvrgame::CStaticObject3D*>(overlayGlow)) model->RenderAsOverlay(b);
    }
}

void CLevel_33_MG09::RenderObjectCustom(SBackRenderObject& entry) {
    if (kvrcore::EqualsNoCase(entry.nameModel, L"kryg1_01"))
        DrawChips();
    else if (kvrcore::EqualsNoCase(entry.nameModel, L"A_SvechenieOverley"))
        DrawWinLights();
    else
        CBaseLevel::RenderObjectCustom(entry);
}

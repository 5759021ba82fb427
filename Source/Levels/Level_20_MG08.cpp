/*
 * Runs a board where coins and places share one numbering, ring * 4 + position, so their numbers
 * can be compared directly. The start event finds the objects and clears the board, and a later
 * event opens it to the mouse. UpdateLevel then moves coins between shelf, hand and places, with
 * at most one in the hand, and counts the right ones until the win delay begins. Drawing reads the
 * same arrays. The sweep of lights keeps its own timer and runs apart from the puzzle.
 */
#include "Levels/Level_20_MG08.h"

#include "KVRCore/Text.h"
#include "KVRGame/TriangleObject3D.h"
#include "Levels/PuzzleKit.h"

CLevel_20_MG08::Vec3f CLevel_20_MG08::carriedOffset{-25.0f, 0.0f, 25.0f};
const CLevel_20_MG08::Vec3f CLevel_20_MG08::kCarriedBase{-25.0f, 0.0f, 25.0f};

CLevel_20_MG08::CLevel_20_MG08(kvrgame::CGameCore* core) : CBaseLevel(core) {
    for (int r = 0; r < kRings; ++r) {
        sweepLight[r][0] = kvrcore::FormatW(L"A_ZasvetAnim_%.2d", r + 1);
        for (int k = 1; k < kColumns; ++k) sweepLight[r][k] = kvrcore::FormatW(L"S_ZM%d_%.2d", r + 1, k);
    }
    for (int i = 0; i < kCoins; ++i) {
        placePosition[i] = {0.0f, 0.0f, 0.0f};
        placeCoin[i] = -1;
    }
}

CLevel_20_MG08::~CLevel_20_MG08() {
    CBaseLevel::Release(0);
}

int CLevel_20_MG08::Init(CBaseEpisod* owner, CBaseBack* parent) {
    started = 0;
    return CBaseLevel::Init(owner, parent);
}

// The result also serves as the index into the ring's indicators, whose five entries match 0 to 4
// right coins.
int CLevel_20_MG08::RightInRing(int ring) const {
    int n = 0;
    for (int k = 0; k < kPlaces; ++k) n += placeCoin[Index(ring, k)] == Index(ring, k);
    return n;
}

void CLevel_20_MG08::FindObjects() {
    SetObjectCustomRender(L"S_Kusok_01", 1);
    if (auto* t = puzzle::FindTriangle(*this, L"T_VozvratMonet")) returnTriangle = t;
    for (int r = 0; r < kRings; ++r) {
        indicator[r][0] = GetObjectByName(kvrcore::FormatW(L"O_Anim_%i_0", r + 1).c_str());
        for (int k = 0; k < kPlaces; ++k) {
            const int i = Index(r, k);
            if (auto* t = puzzle::FindTriangle(*this, kvrcore::FormatW(L"TS_NaPolke_M%i_%.2d", r + 1, k + 1).c_str()))
                shelfTriangle[i] = t;
            if (auto* t = puzzle::FindTriangle(*this, kvrcore::FormatW(L"T%i_%i", r + 1, k + 1).c_str()))
                placeTriangle[i] = t;
            indicator[r][k + 1] = GetObjectByName(kvrcore::FormatW(L"O_Anim_%i_%i", r + 1, k + 1).c_str());
            coin[i] = GetObjectByName(kvrcore::FormatW(L"S_M%i_%.2d", r + 1, k + 1).c_str());
            if (coin[i]) coin[i]->SetRender2D(0);
            shelfCoin[i] = GetObjectByName(kvrcore::FormatW(L"S_NaPolke_M%i_%.2d", r + 1, k + 1).c_str());
            shadow[i] = GetObjectByName(kvrcore::FormatW(L"S_Ten_M%i_%.2d", r + 1, k + 1).c_str());
        }
    }
    // Positions are taken once, because the coin objects are later moved to the cursor and to
    // other places; reading them at another start would record those spots. A missing coin gives
    // its place a fixed fallback position.
    if (!positionsTaken) {
        positionsTaken = 1;
        for (int i = 0; i < kCoins; ++i)
            placePosition[i] = coin[i] ? coin[i]->GetPosition3D() : Vec3f{10.0f, 10.0f, 10.0f};
    }
}

void CLevel_20_MG08::ResetBoard() {
    held = -1;
    falling = -1;
    solved = 0;
    rightCount = 0;
    for (int i = 0; i < kCoins; ++i) {
        placeCoin[i] = -1;
        taken[i] = 0;
    }
}

void CLevel_20_MG08::Skip() {
    puzzle::PlaySound(GetGameCore(), L"Vse_monety_pravilno");
    // A coin in the hand or in the air would be drawn a second time over its place.
    held = -1;
    falling = -1;
    for (int i = 0; i < kCoins; ++i) {
        placeCoin[i] = i;
        taken[i] = 1;
    }
}

int CLevel_20_MG08::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1 || !event) return 1;
    if (kvrcore::EqualsNoCase(event, L"a_back_start")) {
        FindObjects();
        for (auto& ring : sweepLight)
            for (const std::wstring& name : ring) SetObjectVisible(name.c_str(), 0, L"", 0);
        sweeping = 0;
        ResetBoard();
    } else if (kvrcore::EqualsNoCase(event, L"a_start_game_B20Monety")) {
        started = 1;
    } else if (kvrcore::EqualsNoCase(event, L"a_start_end_effect")) {
        sweeping = 1;
        sweepTimer = 0.0f;
        sweepColumn = 0;
        sweepDirection = 1;
    } else if (kvrcore::EqualsNoCase(event, L"a_skip")) {
        Skip();
    }
    return 1;
}

void CLevel_20_MG08::UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) {
    kvrgame::CGameCore* core = GetGameCore();
    Vec3f p = puzzle::CursorPoint(cursor);
    p.y = kPlaneY;
    if (started) {
        int shelfHit = -1, placeHit = -1;
        bool returnHit = false;
        if (puzzle::Button(core, 0, 1) && !solved) {
            // With a coin in the hand, the hit test uses the point where the coin is carried, not
            // the cursor itself.
            const Vec3f at = held >= 0 ? p + carriedOffset : p;
            for (int i = 0; i < kCoins; ++i) {
                if (puzzle::Hit(shelfTriangle[i], at))
                    shelfHit = i;
                else if (puzzle::Hit(placeTriangle[i], at))
                    placeHit = i;
            }
            returnHit = puzzle::Hit(returnTriangle, at);
        }
        if (shelfHit >= 0 && held < 0 && !taken[shelfHit]) {
            puzzle::PlaySound(core, L"Berem_monetku_sleva");
            taken[shelfHit] = 1;
            held = shelfHit;
            // The offset shrinks by a fifth of the base for each position: position 0 keeps (-25,
            // 0, 25) and position 3 gets 0.4 of it, (-10, 0, 10). A coin pulled out of a place
            // keeps the offset of the last shelf pick.
            carriedOffset = kCarriedBase * (1.0f - 0.2f * static_cast<float>(shelfHit % kPlaces));
            if (coin[held]) coin[held]->SetPosition3D(p + carriedOffset);
        } else if (held >= 0) {
            if (coin[held]) coin[held]->SetPosition3D(p + carriedOffset);
            if (puzzle::Button(core, 1, 1) || returnHit) {
                fallStart = p;
                fallTarget = shelfCoin[held] ? shelfCoin[held]->GetPosition3D() : p;
                fallTarget.y = kPlaneY;
                falling = held;
                fallProgress = 0.0f;
                // The coin counts as back on the shelf at once, but drawing leaves out its shelf
                // picture while it is falling, so it is not seen twice.
                taken[held] = 0;
                held = -1;
            } else if (placeHit >= 0 && placeCoin[placeHit] < 0 && placeHit % kPlaces == held % kPlaces) {
                // A coin fits an empty place of its own position number in any ring, but is right
                // in just one. Coin 6 (ring 1, position 2) may go into place 10, since both leave
                // 2 when divided by 4, yet it counts in place 6 alone. A click on an unfit place
                // leaves it in the hand.
                puzzle::PlaySound(core, L"Vstavlyaem_monetku");
                placeCoin[placeHit] = held;
                const bool right = placeHit == held;
                held = -1;
                if (right) {
                    puzzle::PlaySound(core, L"Ctrelka_po");
                    if (++rightCount == kCoins) {
                        solved = 1;
                        winTimer = 0.0f;
                    }
                }
            }
        } else if (placeHit >= 0 && placeCoin[placeHit] >= 0) {
            puzzle::PlaySound(core, L"Vytyagivaem_monetu");
            held = placeCoin[placeHit];
            placeCoin[placeHit] = -1;
            if (held == placeHit) {
                puzzle::PlaySound(core, L"Ctrelka_protiv");
                // Takes back the count this coin added when it was placed.
                --rightCount;
            }
        }
    }
    if (falling >= 0) {
        // The fall lasts half a second, after which the coin shows on the shelf again.
        fallProgress += 2.0f * dt;
        if (fallProgress >= 1.0f) {
            falling = -1;
            puzzle::PlaySound(core, L"Monetka_padaet");
        }
    }
    if (solved && puzzle::ReachesMark(winTimer, dt, kWinDelay)) {
        CBaseLevel::FireEvent(L"winMG08", 0, nullptr, -1);
        puzzle::PlaySound(core, L"Vse_monety_pravilno");
    }
    if (sweeping) StepSweep(dt);
    CBaseLevel::UpdateLevel(dt, cursor);
}

// Showing is requested in each update of a step, so lights already enabled are skipped and their
// effect is not started again.
void CLevel_20_MG08::ShowColumn(int column, bool show) {
    for (auto& ring : sweepLight) {
        const wchar_t* name = ring[column].c_str();
        if (!show)
            SetObjectVisible(name, 0, L"alpha-_0.3", 0);
        else if (!IsObjectEnabled(name))
            SetObjectVisible(name, 1, L"alpha+_0.2", 1);
    }
}

// Each column stays lit for at least 0.15 s, and time beyond that is dropped. From the start the
// columns run 0, 1, 2, 3, 4, 4, 3, 2, 1, 0, 0, 1 and so on.
void CLevel_20_MG08::StepSweep(float dt) {
    sweepTimer += dt;
    if (sweepTimer < kSweepStep) {
        ShowColumn(sweepColumn, true);
        return;
    }
    sweepTimer = 0.0f;
    ShowColumn(sweepColumn, false);
    // The end columns are lit twice: the direction turns before the column moves on.
    if (sweepDirection == 1) {
        if (sweepColumn == kColumns - 1)
            sweepDirection = 2;
        else
            ++sweepColumn;
    } else {
        if (sweepColumn == 0)
            sweepDirection = 1;
        else
            --sweepColumn;
    }
}

void CLevel_20_MG08::RenderObjectCustom(SBackRenderObject& entry) {
    if (!started || !kvrcore::EqualsNoCase(entry.nameModel, L"S_Kusok_01")) {
        CBaseLevel::RenderObjectCustom(entry);
        return;
    }
    // Shelf coins and their shadows come before the entry's own drawing and the placed coins after
    // it; the held and falling coins come last, over the rest.
    for (int i = 0; i < kCoins; ++i) {
        if (taken[i] || i == falling) continue;
        if (shadow[i]) shadow[i]->Render();
        if (shelfCoin[i]) shelfCoin[i]->Render();
    }
    CBaseLevel::RenderObjectCustom(entry);
    for (int r = 0; r < kRings; ++r) {
        for (int k = 0; k < kPlaces; ++k) {
            const int c = placeCoin[Index(r, k)];
            if (c < 0 || !coin[c]) continue;
            // A coin has one object for hand and places, which may still stand where it was last
            // carried, so it is moved before drawing.
            coin[c]->SetPosition3D(placePosition[Index(r, k)]);
            coin[c]->Render();
        }
        if (auto* light = indicator[r][RightInRing(r)]) light->Render();
    }
    if (held >= 0 && coin[held]) coin[held]->Render();
    if (falling >= 0) puzzle::DrawSpinningFall(coin[falling], fallStart, fallTarget, fallProgress);
}

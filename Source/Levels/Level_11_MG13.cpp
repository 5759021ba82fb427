/*
 * Runs and draws a sliding puzzle on a grid of tile numbers stored column by column. The start
 * event measures the cells from the scene and resets the board; after that a click in UpdateLevel
 * goes through CellAt to StartSlide, slide runs from 0 to 1, and FinishSlide then shifts the
 * numbers in grid. Until that moment grid holds the old places and RenderObjectCustom shows the
 * motion as an offset. The joined values follow grid and move the bolts, and a full set of marked
 * stones sets solved, which stops clicks and lets the closing event run.
 */
#include "Levels/Level_11_MG13.h"

#include <algorithm>
#include <new>

#include "KVRCore/DebugLog.h"
#include "KVRCore/InputSystem.h"
#include "KVRCore/Text.h"
#include "KVRGame/GameCore.h"
#include "Levels/PuzzleKit.h"
#include "Sparkwork/source/ParticleEffect.h"

namespace {
// The index is the tile number that grid holds. The three marked stones must stay last, as tiles 8
// to 10, because kFirstMarked + m picks them.
const wchar_t* const kStoneNames[CLevel_11_MG13::kTiles] = {
    L"kamen_8", L"kamen_7", L"kamen_6", L"kamen_5", L"kamen_4", L"kamen_3",
    L"kamen_2", L"kamen_1", L"G_kamen_01", L"G_kamen_02", L"G_kamen_03"};
const wchar_t* const kEffectFolders[CLevel_11_MG13::kMarked] = {
    L"Data\\Particles\\B11MG13ef1", L"Data\\Particles\\B11MG13ef2", L"Data\\Particles\\B11MG13ef3"};
const wchar_t* const kBoltNames[CLevel_11_MG13::kMarked] = {L"zasov_01", L"zasov_02", L"zasov_03"};
// The search order from a clicked cell: (column, row) steps.
constexpr int kDirections[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
// Scan codes of the chord that ends the puzzle at once.
constexpr int kKeyF1 = 0x3B, kKeyPageUp = 0xC9, kKeyLeft = 0xCB;
} // namespace

CLevel_11_MG13::CLevel_11_MG13(kvrgame::CGameCore* core) : CBaseLevel(core) {
    ResetStones();
}

CLevel_11_MG13::~CLevel_11_MG13() {
    DeleteEffects();
    CBaseLevel::Release(0);
}

void CLevel_11_MG13::DeleteEffects() {
    for (int m = 0; m < kMarked; ++m) {
        delete effect[m];
        effect[m] = nullptr;
        effectRunning[m] = 0;
    }
}

int CLevel_11_MG13::Init(CBaseEpisod* owner, CBaseBack* parent) {
    // Effects left from an earlier Init would leak if they were not deleted before the new ones
    // are stored.
    DeleteEffects();
    for (int m = 0; m < kMarked; ++m) {
        effect[m] = new (std::nothrow) Sparkwork::CParticleEffect(GetGameCore());
        if (!effect[m]) continue;
        effect[m]->LoadEffect(kEffectFolders[m], 0, 11);
        effect[m]->Stop(0);
    }
    return CBaseLevel::Init(owner, parent);
}

long CLevel_11_MG13::Release(int flags) {
    DeleteEffects();
    return CBaseLevel::Release(flags);
}

void CLevel_11_MG13::ResetStones() {
    slide = 2.0f;
    slideStart = slideEnd = -1;
    stepColumn = stepRow = 0;
    solved = 0;
    winTimer = 0.0f;
    std::copy(std::begin(kStartGrid), std::end(kStartGrid), grid);
    for (float& j : joined) j = 0.0f;
}

void CLevel_11_MG13::SetUp() {
    SetObjectCustomRender(L"kamen_8", 1);
    furniture = GetObjectByName(L"S_mebel_01");
    for (int t = 0; t < kTiles; ++t) {
        stone[t] = GetObjectByName(kStoneNames[t]);
        cell[t] = GetObjectByName((std::wstring(L"ten_") + kStoneNames[t]).c_str());
    }
    hasGeometry = 0;
    if (cell[0] && cell[1] && cell[4]) {
        // Tile 0 gives the centre of the first cell, tile 1 lies one column further in x and tile
        // 4 one row further in z. The origin is half a cell before that centre, so index + 0.5
        // leads back to a cell's centre.
        const Vec3f home = cell[0]->GetPosition3D();
        cellWidth = cell[1]->GetPosition3D().x - home.x;
        cellHeight = cell[4]->GetPosition3D().z - home.z;
        originX = home.x - 0.5f * cellWidth;
        originZ = home.z - 0.5f * cellHeight;
        // Cells on one line would make a grid of no size.
        hasGeometry = cellWidth != 0.0f && cellHeight != 0.0f ? 1 : 0;
    }
    if (!hasGeometry) KVR_LOG_WARNING(L"mg13 misses stone models!");
    for (int m = 0; m < kMarked; ++m) {
        bolt[m] = GetObjectByName(kBoltNames[m]);
        boltZ[m] = bolt[m] ? bolt[m]->GetPosition3D().z : 0.0f;
    }
}

int CLevel_11_MG13::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1 || !event) return 1;
    if (kvrcore::EqualsNoCase(event, L"a_back_start")) {
        SetUp();
        ResetStones();
        for (int m = 0; m < kMarked; ++m)
            if (effect[m]) effect[m]->Stop(0);
        for (uint8_t& r : effectRunning) r = 0;
    }
    return 1;
}

bool CLevel_11_MG13::CellAt(float x, float z, int& column, int& row) const {
    if (!hasGeometry) return false;
    // Truncation towards zero: a point just before the first column or row still counts as in it.
    column = static_cast<int>((x - originX) / cellWidth);
    row = static_cast<int>((z - originZ) / cellHeight);
    // A quotient of -0.4 has become 0 and passes, while -1.2 gives -1 and 3.0 gives column 3,
    // which are both refused.
    return column >= 0 && column < kColumns && row >= 0 && row < kRows;
}

bool CLevel_11_MG13::StartSlide(int column, int row) {
    if (column < 0 || column >= kColumns || row < 0 || row >= kRows || grid[Cell(column, row)] < 0) return false;
    // Walks from the clicked tile until it meets the gap or the edge. In the start grid a click on
    // column 1, row 0 finds the gap in row 3: slideStart is 4, slideEnd 7 and the step (0, 1).
    for (const auto& d : kDirections)
        for (int k = 0; k < 4; ++k) {
            const int c = column + d[0] * k, r = row + d[1] * k;
            if (c < 0 || c >= kColumns || r < 0 || r >= kRows) break;
            if (grid[Cell(c, r)] >= 0) continue;
            slide = 0.0f;
            slideStart = Cell(column, row);
            slideEnd = Cell(c, r);
            stepColumn = d[0];
            stepRow = d[1];
            return true;
        }
    return false;
}

void CLevel_11_MG13::FinishSlide() {
    const int step = stepColumn * kRows + stepRow;
    // Works back from the gap so that no tile is overwritten before it is copied. For a slide from
    // 4 to 7, cell 7 takes the tile of 6, 6 that of 5 and 5 that of 4; then cell 4 becomes the
    // gap. Between columns the step is 4.
    for (int c = slideEnd; c != slideStart; c -= step) grid[c] = grid[c - step];
    grid[slideStart] = -1;
    kvrgame::CGameCore* core = GetGameCore();
    int placed = 0;
    for (int m = 0; m < kMarked; ++m) {
        const bool home = grid[Cell(m, 0)] == kFirstMarked + m;
        placed += home;
        // Once joined has reached 1 the stone was home before this slide, so it is not announced
        // again.
        if (home && joined[m] < 1.0f) {
            // An arrival while the effect still runs leaves it running.
            if (effect[m] && !effectRunning[m]) effect[m]->Start(1);
            effectRunning[m] = 1;
            puzzle::PlaySound(core, L"Lica_voshli_v_soedinenie");
        } else if (!home && joined[m] > 0.0f) {
            if (effect[m]) effect[m]->Stop(0);
            effectRunning[m] = 0;
            puzzle::PlaySound(core, L"Lica_vyshli_iz_soedineniya");
        }
    }
    if (placed == kMarked) {
        solved = 1;
        winTimer = 0.0f;
    }
}

void CLevel_11_MG13::UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) {
    kvrgame::CGameCore* core = GetGameCore();
    const Vec3f p = puzzle::CursorPoint(cursor);
    for (Sparkwork::CParticleEffect* e : effect)
        if (e) e->Update(dt, nullptr);
    int column = 0, row = 0;
    // There is one set of slide fields and grid changes only at the end, so a slide must finish
    // before the next begins.
    if (!solved && slide >= 1.0f && puzzle::Button(core, 0, 1) && CellAt(p.x, p.z, column, row) &&
        StartSlide(column, row))
        puzzle::PlaySound(core, L"Peremeschaem_plitku");
    if (slide < 1.0f) {
        slide += dt / kSlideTime;
        if (slide >= 1.0f) FinishSlide();
    }
    for (int m = 0; m < kMarked; ++m) {
        const bool home = grid[Cell(m, 0)] == kFirstMarked + m;
        // At 2 per second a bolt needs half a second for its full way, and a stone that leaves
        // early turns it back from where it is.
        joined[m] = std::clamp(joined[m] + (home ? 2.0f : -2.0f) * dt, 0.0f, 1.0f);
    }
    if (solved && puzzle::ReachesMark(winTimer, dt, kWinDelay)) {
        CBaseLevel::FireEvent(L"a_end_mg13", 0, nullptr, -1);
        puzzle::PlaySound(core, L"Otkryvaetsya_dver");
    }
    kvrcore::CInputSystem* input = core ? core->GetInput() : nullptr;
    if (input && input->IsKey(kKeyF1, 2) && input->IsKey(kKeyPageUp, 2) && input->IsKey(kKeyLeft, 1))
        CBaseLevel::FireEvent(L"a_end_mg13", 0, nullptr, -1);
    CBaseLevel::UpdateLevel(dt, cursor);
}

void CLevel_11_MG13::RenderObjectCustom(SBackRenderObject& entry) {
    if (!kvrcore::EqualsNoCase(entry.nameModel, L"kamen_8")) {
        CBaseLevel::RenderObjectCustom(entry);
        return;
    }
    // Without a slide the ranges are empty (0 to -1) and no tile is shifted. A slide runs along
    // one line, so the box between its ends holds just the moving tiles and the gap.
    const bool sliding = slide < 1.0f && slideStart >= 0;
    const int c0 = sliding ? std::min(slideStart, slideEnd) / kRows : 0;
    const int c1 = sliding ? std::max(slideStart, slideEnd) / kRows : -1;
    const int r0 = sliding ? std::min(slideStart % kRows, slideEnd % kRows) : 0;
    const int r1 = sliding ? std::max(slideStart % kRows, slideEnd % kRows) : -1;
    for (int i = 0; i < kColumns; ++i)
        for (int j = 0; j < kRows; ++j) {
            const int t = grid[Cell(i, j)];
            if (t < 0 || !cell[t]) continue;
            float u = static_cast<float>(i) + 0.5f, v = static_cast<float>(j) + 0.5f;
            if (i >= c0 && i <= c1 && j >= r0 && j <= r1) {
                // With slide at 0.5, a tile moving from row 0 to row 1 has v = 0.5 + 0.5 = 1.0,
                // the border between the two rows.
                u += static_cast<float>(stepColumn) * slide;
                v += static_cast<float>(stepRow) * slide;
            }
            Vec3f at = cell[t]->GetPosition3D();
            at.x = u * cellWidth + originX;
            at.z = v * cellHeight + originZ;
            cell[t]->SetPosition3D(at);
            cell[t]->Render();
        }
    for (int t = 0; t < kTiles; ++t) {
        if (!stone[t]) continue;
        // The stone takes x and z from its cell object and keeps its own y, so the cells must be
        // placed first.
        if (cell[t]) {
            const Vec3f c = cell[t]->GetPosition3D();
            Vec3f at = stone[t]->GetPosition3D();
            at.x = c.x;
            at.z = c.z;
            stone[t]->SetPosition3D(at);
        }
        stone[t]->Render();
    }
    for (int m = 0; m < kMarked; ++m) {
        if (!bolt[m]) continue;
        Vec3f at = bolt[m]->GetPosition3D();
        // Set from the stored resting z and not from the last frame's, or the travel would add up:
        // joined at 0.5 gives boltZ + 43.5.
        at.z = boltZ[m] + kBoltTravel * joined[m];
        bolt[m]->SetPosition3D(at);
        bolt[m]->Render();
    }
    for (Sparkwork::CParticleEffect* e : effect)
        if (e) e->Render();
    if (furniture) furniture->Render();
}

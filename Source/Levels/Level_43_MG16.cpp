/*
 * Runs the board as a small state machine over an array of pieces, each holding its current cell
 * and its home cell. The scene start reads the cell positions from the triangles, scrambles the
 * pieces and resets the counters, but nothing moves until a second event sets started. From then
 * on UpdateLevel handles the cursor, advances the pieces in fixed steps through StepPiece and
 * compares the number in place with the total. Rendering works from the state and glow which those
 * steps leave behind.
 */
#include "Levels/Level_43_MG16.h"

#include <algorithm>
#include <new>
#include <numbers>
#include <utility>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Text.h"
#include "KVRGame/StaticObject3D.h"
#include "KVRGame/TriangleObject3D.h"
#include "Levels/PuzzleKit.h"
#include "Sparkwork/source/ParticleEffect.h"

namespace {

const wchar_t* const kEffectFolder = L"Data\\Particles\\Back_43_MG16";
const wchar_t* const kPathFile = L"Back_43_MG16.KVRP";
const wchar_t* const kPathNames[2] = {L"P_Effect_zmeya_01", L"P_Effect_zmeya_02"};
const wchar_t* const kPictureEntry = L"K_01";
const wchar_t* const kSnakeEntry = L"A_Effect_zmeya_01";
constexpr float kSnakeSpeed = 20.0f;

} // namespace

CLevel_43_MG16::CLevel_43_MG16(kvrgame::CGameCore* core) : CBaseLevel(core) {
    for (int k = 0; k < kPieces; ++k) {
        cells[k] = {0.0f, 0.0f, 0.0f};
        // The index is split row first, so piece 17 has its home at row 3, column 2. Cell joins
        // row and column the same way to index cells.
        pieces[k].homeRow = pieces[k].row = k / kSide;
        pieces[k].homeColumn = pieces[k].column = k % kSide;
    }
}

CLevel_43_MG16::~CLevel_43_MG16() {
    DeleteEffects();
    CBaseLevel::Release(0);
}

void CLevel_43_MG16::DeleteEffects() {
    for (Sparkwork::CParticleEffect*& e : effects) {
        delete e;
        e = nullptr;
    }
}

int CLevel_43_MG16::Init(CBaseEpisod* owner, CBaseBack* parent) {
    // Effects of an earlier Init are freed before their pointers are overwritten.
    DeleteEffects();
    kvrgame::CGameCore* core = GetGameCore();
    for (Sparkwork::CParticleEffect*& e : effects) {
        e = new (std::nothrow) Sparkwork::CParticleEffect(core);
        if (e && e->LoadEffect(kEffectFolder, 0, 11)) {
            e->Stop(0);
        } else {
            KVR_LOG_ERROR(L"Particle effect %s not loaded.", kEffectFolder);
            // A failed allocation or load leaves a null slot, which the update and render loops
            // skip, so the puzzle still plays without that effect.
            delete e;
            e = nullptr;
        }
    }
    for (int i = 0; i < 2; ++i) {
        snakes[i].Load(kPathFile, kPathNames[i], core);
        snakes[i].SetSpeed(kSnakeSpeed);
    }
    return CBaseLevel::Init(owner, parent);
}

const CLevel_43_MG16::Vec3f* CLevel_43_MG16::Cell(int row, int column) const {
    // Null means no target: StepPiece then neither moves nor counts the piece, and KickPiece does
    // nothing.
    if (row < 0 || row >= kSide || column < 0 || column >= kSide) return nullptr;
    return &cells[row * kSide + column];
}

void CLevel_43_MG16::Scramble() {
    for (int k = 0; k < kPieces; ++k) {
        SPiece& p = pieces[k];
        // Piece 0 takes the home of piece 8, row 1, column 3. The table holds each index once and
        // none at its own place, so each cell gets one piece and none starts at home.
        p.row = pieces[kScramble[k]].homeRow;
        p.column = pieces[kScramble[k]].homeColumn;
        int unused = 0;
        // A step of zero seconds leaves the glow alone and puts a resting piece's objects on the
        // new cell, so the cells must be filled before this.
        StepPiece(p, 0.0f, kGlowRate, kDamping, unused);
    }
}

void CLevel_43_MG16::SendAllHome() {
    for (SPiece& p : pieces) {
        p.row = p.homeRow;
        p.column = p.homeColumn;
        // No kick is given, so the spring alone pulls the pieces in.
        p.state = STATE_MOVING;
    }
}

void CLevel_43_MG16::KickPiece(SPiece& piece) {
    const Vec3f* cell = Cell(piece.row, piece.column);
    if (!piece.piece || !cell) return;
    // The offset is turned a quarter circle about Y, which makes the piece swing out in a curve.
    // Row and column must already be the new ones, or the offset would lead to the old cell.
    Vec3f d = *cell - piece.piece->GetPosition3D();
    d.RotateY(std::numbers::pi_v<float> / 2.0f);
    piece.vx = kKick * d.x;
    piece.vz = kKick * d.z;
}

void CLevel_43_MG16::StepPiece(SPiece& p, float h, float rate, float damping, int& count) {
    const bool glowing = p.state == STATE_HOVERED || p.state == STATE_SELECTED || p.state == STATE_HOME;
    // Glow moves by h * rate and stops at 0 or 1: with 0.01 s and rate 8 that is 0.08 per step, so
    // a full fade takes 13 steps.
    p.glow = glowing ? std::min(1.0f, p.glow + h * rate) : std::max(0.0f, p.glow - h * rate);
    if (const Vec3f* cell = Cell(p.row, p.column)) {
        if (p.state == STATE_MOVING && p.piece) {
            const Vec3f d = *cell - p.piece->GetPosition3D();
            // vx and vz gather the pull, and w carries it into the position. From rest, with h
            // 0.01 and an offset of 100, vx grows by 200000, w by 10 and the position by 0.1; then
            // damping keeps 82 percent of both.
            p.vx += h * d.x * kStiffness;
            p.vz += h * d.z * kStiffness;
            p.w.x += 0.5f * h * h * p.vx;
            p.w.z += 0.5f * h * h * p.vz;
            p.position.x += h * p.w.x;
            p.position.z += h * p.w.z;
            p.vx *= damping;
            p.vz *= damping;
            p.w.x *= damping;
            p.w.z *= damping;
            // Arrival is judged by w, not by distance. The other branch puts the piece exactly on
            // its cell at the next step.
            if (p.w.Length() < kArrival) p.state = p.IsHome() ? STATE_HOME : STATE_REST;
        } else {
            p.position = *cell;
            // A piece without its object cannot fly: it lands at once instead of staying unclickable.
            if (p.state == STATE_MOVING) p.state = STATE_REST;
        }
        if (p.IsHome()) {
            // UpdateLevel drops hovered pieces to rest every frame, so this returns a home piece
            // to its glowing state. A selected or hovered one keeps its state but still counts.
            if (p.state == STATE_REST) p.state = STATE_HOME;
            ++count;
        }
    }
    if (p.piece) p.piece->SetPosition3D(p.position);
    if (p.glowObject) p.glowObject->SetPosition3D(p.position);
    if (p.triangle) p.triangle->SetPosition3D(p.position);
}

void CLevel_43_MG16::StartBoard() {
    for (int k = 0; k < kPieces; ++k) {
        SPiece& p = pieces[k];
        // Names count from 1, the arrays from 0. The triangle positions must be read before
        // Scramble moves the triangles.
        if (auto* t = puzzle::FindTriangle(*this, puzzle::Numbered(L"TK_", k + 1).c_str())) p.triangle = t;
        if (p.triangle) cells[k] = p.triangle->GetPosition3D();
        p.piece = GetStaticObject(puzzle::Numbered(L"K_", k + 1).c_str());
        p.glowObject = GetObjectByName(puzzle::Numbered(L"sel_", k + 1).c_str());
        p.glow = 0.0f;
        p.state = STATE_REST;
        p.vx = p.vz = 0.0f;
        p.w = {0.0f, 0.0f, 0.0f};
    }
    shadow = GetObjectByName(L"S_Ten");
    inPlace = 0;
    started = 0;
    done = 0;
    selected = -1;
    CBaseLevel::FireEvent(L"a_test_del_push_B43Pazl", 0, nullptr, -1);
    Scramble();
    SetObjectCustomRender(kPictureEntry, 1);
    SetObjectCustomRender(kSnakeEntry, 1);
}

int CLevel_43_MG16::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1 || !event) return 1;
    if (kvrcore::EqualsNoCase(event, L"a_back_start"))
        StartBoard();
    else if (kvrcore::EqualsNoCase(event, L"a_skip"))
        SendAllHome();
    else if (kvrcore::EqualsNoCase(event, L"a_start_minigame_b43mg16"))
        started = 1;
    return 1;
}

void CLevel_43_MG16::TakeClick(kvrgame::CMouseCursor* cursor) {
    kvrgame::CGameCore* core = GetGameCore();
    const Vec3f at = puzzle::CursorPoint(cursor);
    for (int k = 0; k < kPieces; ++k) {
        SPiece& p = pieces[k];
        // Flying pieces cannot be picked, so a click never changes a cell in mid flight. The first
        // hit ends the loop.
        if (p.state == STATE_MOVING || !puzzle::Hit(p.triangle, at)) continue;
        if (!done && puzzle::Button(core, 0, 4)) {
            if (k == selected) {
                p.state = STATE_REST;
                selected = -1;
            } else if (selected < 0) {
                puzzle::PlaySound(core, L"Klik_po_pazlu");
                p.state = STATE_SELECTED;
                selected = k;
            } else {
                puzzle::PlaySound(core, L"Klik_po_pazlu");
                puzzle::PlaySound(core, L"Perestanovka_pazlov");
                SPiece& other = pieces[selected];
                // Only the cells are exchanged; the objects fly there later. Swapping piece 0 at
                // row 1, column 3 with piece 8 at row 0, column 0 brings both home.
                std::swap(p.row, other.row);
                std::swap(p.column, other.column);
                KickPiece(p);
                KickPiece(other);
                p.state = other.state = STATE_MOVING;
                selected = -1;
            }
        } else if (k != selected) {
            p.state = STATE_HOVERED;
        }
        return;
    }
}

void CLevel_43_MG16::UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) {
    if (!cursor || !GetGameCore() || !started) {
        CBaseLevel::UpdateLevel(dt, cursor);
        return;
    }
    for (SPiece& p : pieces)
        if (p.state == STATE_HOVERED) p.state = STATE_REST;
    TakeClick(cursor);
    accumulator += dt;
    // Fixed steps keep the stiff spring independent of the frame rate. With 0.005 left over and a
    // dt of 0.03, three steps run and about 0.005 stays for the next frame.
    while (accumulator >= kStep) {
        accumulator -= kStep;
        // StepPiece only adds to the count, so each step starts from zero.
        inPlace = 0;
        for (SPiece& p : pieces) StepPiece(p, kStep, kGlowRate, kDamping, inPlace);
        if (!done && inPlace >= kPieces) {
            // Set before the event goes out, so the ending runs once even if more steps follow in
            // this frame.
            done = 1;
            CBaseLevel::FireEvent(L"a_end_minigame_b43mg16", 0, nullptr, -1);
            for (MultiPointsInterpolator& s : snakes) s.PlayForward();
            for (Sparkwork::CParticleEffect* e : effects)
                if (e) e->Start(1);
        }
    }
    for (int i = 0; i < 2; ++i) {
        snakes[i].Update(dt);
        if (effects[i]) {
            effects[i]->SetPosition3D(snakes[i].GetPosition());
            effects[i]->Update(dt, nullptr);
        }
    }
    CBaseLevel::UpdateLevel(dt, cursor);
}

void CLevel_43_MG16::DrawPiece(const SPiece& p) {
    if (!p.piece) return;
    p.piece->Render();
    if (p.state == STATE_HOME) {
        if (p.glowObject) {
            p.glowObject->SetAlpha(p.glow);
            p.glowObject->Render();
        }
    } else {
        p.piece->RenderAsOverlay(p.glow);
    }
}

void CLevel_43_MG16::RenderObjectCustom(SBackRenderObject& entry) {
    if (kvrcore::EqualsNoCase(entry.nameModel, kPictureEntry)) {
        // Resting pieces are drawn first and flying ones in a second pass, so that a piece in
        // flight passes over the others.
        for (int k = 0; k < kPieces; ++k)
            if (pieces[k].state != STATE_MOVING && (k != kBroughtPiece || started)) DrawPiece(pieces[k]);
        for (const SPiece& p : pieces)
            if (p.state == STATE_MOVING && p.piece) {
                p.piece->Render();
                p.piece->RenderAsOverlay(p.glow);
            }
        if (shadow) {
            shadow->SetAlpha(0.28f);
            shadow->Render();
        }
        // The picture entry ends here, while the snake entry and other names go on to the base
        // class.
        return;
    }
    if (kvrcore::EqualsNoCase(entry.nameModel, kSnakeEntry))
        for (Sparkwork::CParticleEffect* e : effects)
            if (e) e->Render();
    CBaseLevel::RenderObjectCustom(entry);
}

/*
 * Runs a three-dial safe from click to opening. A click on a ring starts a timed turn, and the
 * digit changes only when UpdateLevel finishes it. Each finished turn checks the whole code; a
 * match moves state from dialing to opening and then to finished, firing "winMG14". The anchor
 * entry in RenderObjectCustom draws all the parts from the shared digits and timers.
 * "a_back_start" has to come first to find the scene objects, then "a_start_mg14" lets the puzzle
 * run.
 */
#include "Levels/Level_8_MG14.h"

#include <cmath>
#include <numbers>

#include "KVRCore/RenderSystem.h"
#include "KVRCore/RenderTypes.h"
#include "KVRCore/Text.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/StaticObject3D.h"
#include "KVRGame/TriangleObject3D.h"
#include "Levels/PuzzleKit.h"

namespace {
// The entry whose drawing draws the whole safe.
const wchar_t* const kAnchor = L"shkala_2";
} // namespace

CLevel_8_MG14::CLevel_8_MG14(kvrgame::CGameCore* core) : CBaseLevel(core) {
    ResetSafe();
}

CLevel_8_MG14::~CLevel_8_MG14() {
    CBaseLevel::Release(0);
}

void CLevel_8_MG14::ResetSafe() {
    started = 0;
    opened = 0;
    // 2.0 lies past 1, the point from which a wave is free for reuse and no longer drawn.
    for (float& t : waveTimers) t = kIdleWave;
    for (int d = 0; d < kDials; ++d) {
        digits[d] = 0;
        code[d] = kCode[d];
    }
    turnProgress = 2.0f;
    state = kDialing;
    turning = -1;
    openTimer = 0.0f;
}

kvrgame::CStaticObject3D* CLevel_8_MG14::FindStaticObject(const wchar_t* name) {
    // Any other kind of object under that name counts as missing.
    return dynamic_cast<kvrgame::CStaticObject3D*>(GetObjectByName(name));
}

void CLevel_8_MG14::FindObjects() {
    // Object names count from 1 and the arrays from 0. A missing model stays null, which the
    // drawing code tests for.
    stethoscope = FindStaticObject(L"S_statoskop");
    for (int w = 0; w < kWaveObjects; ++w)
        waves[w] = FindStaticObject(kvrcore::FormatW(L"A_volna_%i_1", w + 1).c_str());
    for (int d = 0; d < kDials; ++d) {
        const int n = d + 1;
        wheels[d] = FindStaticObject(kvrcore::FormatW(L"cufru_%i", n).c_str());
        rings[d] = FindStaticObject(kvrcore::FormatW(L"koleco_%i", n).c_str());
        glints[d] = FindStaticObject(kvrcore::FormatW(L"blik_%i", n).c_str());
        // A triangle of an earlier visit is gone with that visit's scene objects: none found means none.
        ringTriangles[d] = puzzle::FindTriangle(*this, kvrcore::FormatW(L"T_koleco_%i", n).c_str());
    }
    for (int k = 0; k < kHandleFrames; ++k)
        handle[k] = FindStaticObject(kvrcore::FormatW(L"A_rychka_%i", k + 1).c_str());
    for (int f = 0; f < kFurniture; ++f)
        furniture[f] = FindStaticObject(kvrcore::FormatW(L"S_mebel_%i", f + 1).c_str());
}

int CLevel_8_MG14::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1 || !event) return 1;
    if (kvrcore::EqualsNoCase(event, L"a_skip")) {
        state = kFinished;
    } else if (kvrcore::EqualsNoCase(event, L"a_start_mg14")) {
        started = 1;
    } else if (kvrcore::EqualsNoCase(event, L"a_back_start")) {
        SetObjectCustomRender(kAnchor, 1);
        FindObjects();
        ResetSafe();
    }
    return 1;
}

void CLevel_8_MG14::StartTurn(bool up) {
    for (int d = 0; d < kDials; ++d) {
        // The first ring under the cursor wins; with none hit, turning stays -1 and the click does
        // nothing.
        if (!puzzle::Hit(ringTriangles[d], cursorPoint)) continue;
        puzzle::PlaySound(GetGameCore(), L"Prokruchivaem_disk");
        turnProgress = 0.0f;
        turning = d;
        turnUp = up ? 1 : 0;
        return;
    }
}

void CLevel_8_MG14::HandleDialInput() {
    kvrgame::CGameCore* core = GetGameCore();
    if (puzzle::Button(core, 0, 1) && turning < 0 && state == kDialing) StartTurn(false);
    // If the left click above has just started a turn, turning is no longer negative and a right
    // click in the same frame is ignored.
    if (puzzle::Button(core, 1, 1) && turning < 0 && state == kDialing) StartTurn(true);
}

void CLevel_8_MG14::UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) {
    if (!started) {
        CBaseLevel::UpdateLevel(dt, cursor);
        return;
    }
    kvrgame::CGameCore* core = GetGameCore();
    cursorPoint = puzzle::CursorPoint(cursor);
    HandleDialInput();
    if (state == kDialing && turning >= 0) {
        // A turn lasts 0.2 s: a frame of 0.05 s adds 0.25.
        turnProgress += dt / kTurnTime;
        if (turnProgress >= 1.0f) {
            int& digit = digits[turning];
            digit = StepDigit(digit, turnUp != 0);
            if (digit == code[turning]) {
                puzzle::PlaySound(core, L"Gromkii_schelchok");
                // Each match restarts one free timer; with all six still below 1, no new wave
                // starts.
                for (float& t : waveTimers)
                    if (t >= 1.0f) {
                        t = 0.0f;
                        break;
                    }
            }
            turning = -1;
            bool open = true;
            for (int d = 0; d < kDials; ++d) open = open && digits[d] == code[d];
            if (open) {
                state = kOpening;
                openTimer = 0.0f;
                puzzle::PlaySound(core, L"Otkryvaetsya_seif_2");
            }
        }
    }
    if (state == kOpening) {
        // The event waits for the update after the one that sets opened, so the handle can be
        // drawn fully turned first. Moving to kFinished keeps it from firing again.
        if (!opened) {
            openTimer += dt;
            if (openTimer >= 1.0f) opened = 1;
        } else {
            CBaseLevel::FireEvent(L"winMG14", 0, nullptr, -1);
            state = kFinished;
        }
    }
    for (float& t : waveTimers) t += kWaveSpeed * dt;
    CBaseLevel::UpdateLevel(dt, cursor);
}

// Frame 5 is the resting handle and frame 0 the fully turned one. At openTimer 0.5 the result is 5
// - floor(3.0) = 2. The final range check keeps the index valid for the handle array.
int CLevel_8_MG14::HandleFrame() const {
    int k = kHandleFrames - 1;
    if (opened)
        k = 0;
    else if (state == kOpening || state == kFinished)
        k = kHandleFrames - 1 - static_cast<int>(std::floor(6.0f * openTimer));
    return k < 0 || k >= kHandleFrames ? kHandleFrames - 1 : k;
}

void CLevel_8_MG14::DrawWheel(kvrgame::CStaticObject3D* wheel, int digit) {
    kvrcore::CRenderSystem* render = GetGameCore() ? GetGameCore()->GetRender() : nullptr;
    if (!wheel) return;
    if (!render) {
        wheel->Render();
        return;
    }
    kvrmath::Mat4<float> m = kvrmath::Mat4<float>::Identity();
    // Digit 3 scrolls by -(7 * 0.0955102), about -0.669, and digit 0 not at all.
    m.m[9] = WheelScroll(digit);
    render->SetTransform(kvrcore::TS_TEXTURE0, m);
    render->SetTextureStageState(0, kvrcore::TSS_TEXTURETRANSFORMFLAGS, kvrcore::TTFF_COUNT2);
    wheel->Render();
    // The texture transform is shared render state, so it is put back; otherwise later models
    // could be drawn scrolled too.
    m.m[9] = 0.0f;
    render->SetTransform(kvrcore::TS_TEXTURE0, m);
    render->SetTextureStageState(0, kvrcore::TSS_TEXTURETRANSFORMFLAGS, kvrcore::TTFF_DISABLE);
}

void CLevel_8_MG14::RenderObjectCustom(SBackRenderObject& entry) {
    if (!kvrcore::EqualsNoCase(entry.nameModel, kAnchor)) {
        CBaseLevel::RenderObjectCustom(entry);
        return;
    }
    if (started && stethoscope) stethoscope->Render();
    for (int d = 0; d < kDials; ++d) DrawWheel(wheels[d], digits[d]);
    for (kvrgame::CStaticObject3D* f : furniture)
        if (f) f->Render();
    constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
    for (int d = 0; d < kDials; ++d) {
        float v = static_cast<float>(digits[d]);
        // The ring glides between marks: digit 3 turning up at half progress gives 3.5, or -126
        // degrees, and meets digit 4 as the turn ends.
        if (d == turning) v += turnUp ? turnProgress : -turnProgress;
        if (rings[d]) {
            rings[d]->SetAngleAxisY(-kTwoPi * v / 10.0f);
            rings[d]->Render();
        }
        if (glints[d]) glints[d]->Render();
    }
    for (float t : waveTimers) {
        if (t >= 1.0f) continue;
        // The same two models serve every running wave, so scale and alpha are set anew before
        // each draw; at t = 0.5 they are 1.5 and 0.5.
        for (kvrgame::CStaticObject3D* w : waves) {
            if (!w) continue;
            w->SetScale({1.0f + t, 1.0f + t, 1.0f + t});
            w->SetAlpha(1.0f - t);
            w->Render();
        }
    }
    if (kvrgame::CStaticObject3D* h = handle[HandleFrame()]) h->Render();
}

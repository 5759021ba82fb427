/*
 * Lets the player pick up generator parts, carry them and fit them in an order set by what each
 * rests on. UpdateLevel takes the cursor point, UpdateHands changes held and the part states, and
 * RenderObjectCustom draws from those after the base has handled the anchor. "a_back_start" finds
 * the scene objects and resets the puzzle. Once all parts are fitted, one timer drives both the
 * closing flash and the win event.
 */
#include "Levels/Level_9_MG02.h"

#include <algorithm>
#include <cmath>

#include "KVRCore/Text.h"
#include "KVRGame/StaticObject3D.h"
#include "Levels/PuzzleKit.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kWinAfter = 1.5f;
const wchar_t* const kAnchor = L"S_Back_generator";
// Loose parts are drawn in this order.
constexpr int kLooseOrder[CLevel_9_MG02::kParts] = {8, 1, 2, 3, 4, 9, 6, 7, 0, 5};

// Part index i carries the number i + 1 in its names.
std::wstring PartName(const wchar_t* prefix, int part) {
    return puzzle::Numbered(prefix, part + 1);
}

} // namespace

CLevel_9_MG02::CLevel_9_MG02(kvrgame::CGameCore* core) : CBaseLevel(core) {
    // What each part rests on.
    const std::vector<std::vector<int>> needs = {{}, {}, {0}, {0, 1, 2}, {0}, {0, 4}, {0, 4}, {0, 4}, {0, 4}, {0, 4, 8}};
    for (int i = 0; i < kParts; ++i) {
        parts[i] = SPart();
        // Part 3 ends with {0, 1, 2} and needCount 3. A list may hold at most kMaxNeeds entries.
        for (int need : needs[static_cast<size_t>(i)]) parts[i].needs[parts[i].needCount++] = need;
    }
}

CLevel_9_MG02::~CLevel_9_MG02() {
    CBaseLevel::Release(0);
}

int CLevel_9_MG02::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1 || !event) return 1;
    if (kvrcore::EqualsNoCase(event, L"a_back_start")) {
        SetObjectCustomRender(kAnchor, 1);
        FindObjects();
        ResetParts();
    }
    return 1;
}

void CLevel_9_MG02::FindObjects() {
    for (int i = 0; i < kParts; ++i) {
        SPart& p = parts[i];
        p.loose = GetStaticObject(PartName(L"K_B_", i).c_str());
        p.fitted = GetStaticObject(PartName(L"K_F_", i).c_str());
        p.carried = GetStaticObject(PartName(L"K_C_", i).c_str());
        p.glow = GetStaticObject(PartName(L"K_Sel_", i).c_str());
        if (p.glow) p.glow->SetRender2D(0);
        // A triangle that is not found leaves the record's one as it was.
        if (auto* t = puzzle::FindTriangle(*this, PartName(L"TK_B_", i).c_str())) p.looseTriangle = t;
        if (auto* t = puzzle::FindTriangle(*this, PartName(L"TK_F_", i).c_str())) p.placeTriangle = t;
    }
}

void CLevel_9_MG02::ResetParts() {
    // Models, triangles and need lists are kept; only the play state goes back.
    for (SPart& p : parts) p.state = 0;
    held = -1;
    completionTimer = 0.0f;
    solved = 0;
}

int CLevel_9_MG02::ArePrerequisitesFitted(int part) const {
    // An index outside the parts gives 0, while a part with no needs gives 1.
    if (part < 0 || part >= kParts) return 0;
    const SPart& p = parts[part];
    for (int k = 0; k < p.needCount; ++k)
        if (parts[p.needs[k]].state != 1) return 0;
    return 1;
}

void CLevel_9_MG02::UpdateHands() {
    kvrgame::CGameCore* core = GetGameCore();
    // Taking and placing are exclusive branches, so the click that picks a part up cannot also
    // drop it in that frame.
    if (held < 0) {
        // No early exit: of overlapping parts the highest index ends up held.
        for (int i = 0; i < kParts; ++i) {
            SPart& p = parts[i];
            if (p.state != 0 || !puzzle::Hit(p.looseTriangle, cursorPoint)) continue;
            p.hovered = 1;
            if (puzzle::Button(core, 0, 1)) {
                held = i;
                puzzle::PlaySound(core, L"Berem_detal");
            }
        }
    } else if (puzzle::Button(core, 0, 1) && parts[held].fitted && parts[held].placeTriangle) {
        SPart& p = parts[held];
        // A miss or an unmet need leaves state at 0, so the part is back among the loose ones;
        // either way the hand ends up empty. Here part 9 goes in only after 0, 4 and 8.
        if (puzzle::Hit(p.placeTriangle, cursorPoint) && ArePrerequisitesFitted(held)) {
            p.state = 1;
            puzzle::PlaySound(core, L"Vstavlyaem_detal");
        } else {
            puzzle::PlaySound(core, L"Detal_padaet");
        }
        held = -1;
    }
    // A right press while the left button is held fits the held part at once.
    if (puzzle::Button(core, 1, 1)) {
        if (held >= 0 && puzzle::Button(core, 0, 2)) parts[held].state = 1;
        held = -1;
        puzzle::PlaySound(core, L"Detal_padaet");
    }
}

void CLevel_9_MG02::UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) {
    cursorPoint = puzzle::CursorPoint(cursor);
    // Hover is found anew every frame, and after the win it stays off because UpdateHands no
    // longer runs.
    for (SPart& p : parts) p.hovered = 0;
    if (!solved) UpdateHands();
    const bool allFitted = std::all_of(std::begin(parts), std::end(parts), [](const SPart& p) { return p.state == 1; });
    if (allFitted) completionTimer += dt;
    // solved is set before the event runs, so the win fires once until ResetParts clears the flag.
    if (!solved && allFitted && completionTimer > kWinAfter) {
        solved = 1;
        CBaseLevel::FireEvent(L"winMG02", 0, nullptr, -1);
    }
    CBaseLevel::UpdateLevel(dt, cursor);
}

void CLevel_9_MG02::RenderObjectCustom(SBackRenderObject& entry) {
    CBaseLevel::RenderObjectCustom(entry);
    if (!kvrcore::EqualsNoCase(entry.nameModel, kAnchor)) return;
    for (SPart& p : parts) {
        if (p.state != 1 || !p.fitted) continue;
        p.fitted->Render();
        // One flash over the first second: strength 0.8 at 0.5 s, back to about 0 at 1 s, where
        // min holds it.
        if (completionTimer > 0.01f) p.fitted->RenderAsOverlay(std::sin(std::min(completionTimer, 1.0f) * kPi) * 0.8f);
    }
    // The glow marks each loose part whose needs are met, whether or not that part is in hand.
    for (int i = 0; i < kParts; ++i)
        if (parts[i].state == 0 && parts[i].glow && ArePrerequisitesFitted(i)) parts[i].glow->Render();
    for (int i : kLooseOrder) {
        SPart& p = parts[i];
        // The held part is left out here, as its carried model is drawn at the cursor below.
        if (p.state != 0 || i == held || !p.loose) continue;
        p.loose->Render();
        if (p.hovered) p.loose->RenderAsOverlay(0.7f);
    }
    if (held >= 0 && parts[held].carried) {
        parts[held].carried->SetPosition3D(cursorPoint);
        parts[held].carried->Render();
    }
}

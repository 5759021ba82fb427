/*
 * Drives the tutorial bubbles of the scene from its named events. Events open or end bubbles
 * through the shared table, and unless a branch answers early the table's Gate gives the result.
 * Each frame UpdateLevel checks which bubbles are up: one feeds the glow that RenderObjectCustom
 * lays over the stone, another runs the timer after which a click ends it.
 */
#include "Levels/Hog_01.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "Game.h"
#include "Interface/GamePanel.h"
#include "KVRCore/InputSystem.h"
#include "KVRCore/Text.h"
#include "KVRGame/StaticObject3D.h"
#include "Levels/TutorialBubbles.h"

namespace {

const wchar_t kStone[] = L"HK_Kamen_01";

const STutorialBubble kBubbles[] = {
    {L"HintHogSpisok", {-23, 0, 308}, 0, 0, L"complex", L"hog", L"Kamen", L"THK_Kamen_01", L"del_THK_Kamen_01",
     nullptr, nullptr, nullptr},
    {L"HintRed", {213, 0, -336}, 2, 8, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {L"HintSpichka", {243, 0, -185}, 2, 8, L"simple", L"sfind", L"H1Spichki", L"TSF_H1Spichki",
     L"del_sfind_H1Spichki", L"HintSvecha", nullptr, nullptr},
    {L"HintSvecha", {-152, 0, 226}, 0, 0, L"simple", L"spush", L"H1Spichki", L"TSP_H1Spichki",
     L"del_spush_H1Spichki", nullptr, nullptr, nullptr},
    {L"HintHint", {433, 0, -295}, 2, 8, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};
const CTutorialBubbles kTutorial(kBubbles);

constexpr float kGlowSpeed = 6.0f;
constexpr float kRedClickAfter = 1.0f;

} // namespace

int CHog_01::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1 || !event) return 1;
    auto is = [event](const wchar_t* name) { return kvrcore::EqualsNoCase(event, name); };
    if (is(L"a_back_start")) {
        SetObjectCustomRender(kStone, 1);
    } else if (is(L"a_HintHogSpisok")) {
        OnHint(L"HintHogSpisok");
    } else if (is(L"a_HintRed")) {
        // Restarted with each showing, so the wait before a click counts begins afresh.
        redTimer = 0.0f;
        OnHint(L"HintRed");
    } else if (is(L"a_HintSpichka")) {
        OnHint(L"HintSpichka");
    } else if (is(L"a_HintHint")) {
        // The hidden-object hint button is ready at once for the bubble that points at it.
        if (CGamePanel* panel = GetGamePanel()) panel->RechargeHogHint();
        OnHint(L"HintHint");
        // Answers at once, so this event does not go through Gate.
        return 1;
    } else if (is(L"a_rehint_panel_H1Spichki")) {
        // The current bubble is ended before the earlier one is shown again.
        OnHintEnd(L"HintSvecha");
        OnHint(L"HintSpichka");
        return 1;
    } else if (is(L"a_end_HintHint")) {
        OnHintEnd(L"HintHint");
    }
    return kTutorial.Gate(*this, event);
}

int CHog_01::OnHint(const wchar_t* name) {
    return kTutorial.Show(*this, name);
}

// Ending the red bubble also fires its own event, before the base class ends the hint.
int CHog_01::OnHintEnd(const wchar_t* name) {
    if (name && std::wstring_view(name) == L"HintRed") FireEvent(L"a_end_HintRed", 0, nullptr, -1);
    return CBaseBack::OnHintEnd(name);
}

// The event is fired only while the HintSvecha bubble is the current hint and its box exists; the
// base class handles the item in either case.
bool CHog_01::OnNamedEvent(const wchar_t* item) {
    if (item && std::wstring_view(item) == L"H1Spichki" && hintObjectName == L"HintSvecha" && hintBox)
        FireEvent(L"a_del_H1Spichki", 0, nullptr, -1);
    return CBaseLevel::OnNamedEvent(item);
}

void CHog_01::UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) {
    const bool listUp = kTutorial.IsUp(*this, L"HintHogSpisok");
    // After 0.4 s with the bubble up the envelope is 0.4, and it needs another 0.4 s to fall back
    // to 0.
    glowEnvelope = listUp ? std::min(1.0f, glowEnvelope + dt) : std::max(0.0f, glowEnvelope - dt);
    if (listUp) {
        glowPhase += kGlowSpeed * dt;
        // The sine term swings between 0 and 0.4, about once in 1.05 s (2 pi / 6), and the
        // envelope scales it so that the glow fades in.
        glowStrength = (0.2f * std::sin(glowPhase) + 0.2f) * glowEnvelope;
    }
    if (kTutorial.IsUp(*this, L"HintRed")) {
        redTimer += dt;
        // A click within the first second leaves the bubble up.
        if (redTimer > kRedClickAfter && g_inputSystem && g_inputSystem->IsButton(0, 1)) OnHintEnd(L"HintRed");
    }
    CBaseLevel::UpdateLevel(dt, cursor);
}

void CHog_01::RenderObjectCustom(SBackRenderObject& entry) {
    // The base class draws first, so the overlay lands on top of its picture.
    CBaseBack::RenderObjectCustom(entry);
    if (!kvrcore::EqualsNoCase(entry.nameModel, kStone) || !kTutorial.IsUp(*this, L"HintHogSpisok")) return;
    if (kvrgame::CStaticObject3D* stone = GetStaticObject(kStone)) stone->RenderAsOverlay(glowStrength);
}

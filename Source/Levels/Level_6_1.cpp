/*
 * Guides the player through taking a rune from the panel and putting it in its place, using two
 * bubbles from a table. OnActionEvent swaps the bubbles as the item is taken or the panel is
 * hinted again, and leaves other events to kTutorial.Gate. OnNamedEvent fires "a_del_Runa" when
 * the rune is named under the second bubble.
 */
#include "Levels/Level_6_1.h"

#include <string_view>

#include "KVRCore/Text.h"
#include "Levels/TutorialBubbles.h"

namespace {

const STutorialBubble kBubbles[] = {
    {L"HintRuna", {0, 0, 0}, 1, 4, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, L"B6Runa2"},
    {L"HintRunaVKrug", {-35, 0, 115}, 2, 0, L"simple", L"push", L"B6Runa2", L"TFP_B6Runa2", L"del_push_B6Runa2",
     nullptr, nullptr, nullptr},
};
const CTutorialBubbles kTutorial(kBubbles);

} // namespace

int CLevel_6_1::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1 || !event) return 1;
    auto is = [event](const wchar_t* name) { return kvrcore::EqualsNoCase(event, name); };
    if (is(L"a_back_start") || is(L"a_back_beg")) return 1;
    // Under either rune bubble the rune may be taken from its slot (the panel asks "gpanel_mc_" with the
    // slot's text, then "gpanel_in_cursor_" with the item); taken, the bubble points at its place.
    const bool runeBubble = kTutorial.IsUp(*this, L"HintRuna") || kTutorial.IsUp(*this, L"HintRunaVKrug");
    if (runeBubble && std::wstring_view(event).starts_with(L"gpanel_mc_")) return 1;
    if (runeBubble && is(L"gpanel_in_cursor_B6Runa2")) {
        // Taking the rune moves the tutorial on only from the first bubble; under the second the
        // event is let through and nothing changes.
        if (kTutorial.IsUp(*this, L"HintRuna")) {
            OnHintEnd(L"HintRuna");
            OnHint(L"HintRunaVKrug");
        }
        return 1;
    }
    // This branch and the next go on to Gate, while the rehint branch returns 1 without it.
    if (is(L"a_HintRuna")) {
        OnHint(L"HintRuna");
    } else if (is(L"a_HintRunaVKrug")) {
        OnHintEnd(L"HintRuna");
        OnHint(L"HintRunaVKrug");
    } else if (is(L"a_rehint_panel_B6Runa2")) {
        OnHintEnd(L"HintRunaVKrug");
        OnHint(L"HintRuna");
        return 1;
    }
    return kTutorial.Gate(*this, event);
}

int CLevel_6_1::OnHint(const wchar_t* name) {
    return kTutorial.Show(*this, name);
}

int CLevel_6_1::OnHintEnd(const wchar_t* name) {
    if (name && std::wstring_view(name) == L"HintKrug") FireEvent(L"a_open_KrugLevel", 0, nullptr, -1);
    return CBaseBack::OnHintEnd(name);
}

bool CLevel_6_1::OnNamedEvent(const wchar_t* item) {
    // The recorded name alone is not enough: the bubble box must exist as well.
    if (item && std::wstring_view(item) == L"B6Runa2" && hintObjectName == L"HintRunaVKrug" && hintBox)
        FireEvent(L"a_del_Runa", 0, nullptr, -1);
    return CBaseLevel::OnNamedEvent(item);
}

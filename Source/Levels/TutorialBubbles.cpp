/*
 * Shows tutorial bubbles from a fixed table and filters the scene's events while one is up. Show
 * places the bubble in the hint box and passes the name on to the scene; Gate later checks events
 * against that bubble and, on its end event, starts the follow-up. Which bubble is up is not
 * stored here but read from the scene's hint mode and hint object name.
 */
#include "Levels/TutorialBubbles.h"

#include <string_view>

#include "Interface/GamePanel.h"
#include "Interface/HintMenu.h"
#include "KVRCore/Text.h"
#include "Levels/BaseBack.h"
#include "Profiles/PlayerProfile.h"

const STutorialBubble* CTutorialBubbles::Find(const wchar_t* name) const {
    if (!name) return nullptr;
    for (size_t i = 0; i < m_count; ++i)
        if (std::wstring_view(m_rows[i].name) == name) return &m_rows[i];
    return nullptr;
}

const STutorialBubble* CTutorialBubbles::Up(const CBaseBack& back) const {
    if (!back.IsHintMode()) return nullptr;
    return Find(back.hintObjectName.c_str());
}

bool CTutorialBubbles::IsUp(const CBaseBack& back, const wchar_t* name) const {
    const STutorialBubble* up = Up(back);
    return up && std::wstring_view(up->name) == name;
}

int CTutorialBubbles::Show(CBaseBack& back, const wchar_t* name) const {
    if (!g_profile.tutorialHintsOn) return 0;
    const STutorialBubble* bubble = Find(name);
    if (bubble && back.hintBox) {
        back.hintBox->SelectHint(bubble->name);
        // An item bubble ignores its table point; without a panel the slot stays at the origin.
        if (bubble->itemSlot) {
            kvrmath::Vec3<float> slot{0.0f, 0.0f, 0.0f};
            if (CGamePanel* panel = GetGamePanel()) slot = panel->GetItemPosition(bubble->itemSlot, 1);
            back.hintBox->ShowHint(slot, 1, 1, 1, 0.0f, 2.0f, bubble->anchorH, bubble->anchorV);
        } else {
            back.hintBox->ShowHint(bubble->point, 1, 1, 0, 0.0f, 2.0f, bubble->anchorH, bubble->anchorV);
        }
    }
    // The qualified call picks CBaseBack's own OnHint, so an override that calls Show is not
    // entered again.
    return back.CBaseBack::OnHint(name);
}

int CTutorialBubbles::Gate(CBaseBack& back, const wchar_t* event) const {
    const STutorialBubble* bubble = Up(back);
    if (!bubble) return 1;
    if (!bubble->gateKind ||
        !back.IsObjectEvent(event, bubble->gateKind, bubble->gatePrefix, bubble->gateName, bubble->gateTrigger))
        return 0;
    // The end event has to pass the gate first. The old bubble is ended before the next is shown,
    // and the event itself is still let through.
    if (bubble->endEvent && event && kvrcore::EqualsNoCase(event, bubble->endEvent)) {
        back.OnHintEnd(bubble->name);
        if (bubble->nextBubble) back.OnHint(bubble->nextBubble);
        if (bubble->nextEvent) back.FireEvent(bubble->nextEvent, 0, nullptr, -1);
    }
    return 1;
}

/*
 * Shows a named bubble in a region's hint box, and tells whether that bubble is up.
 */
#include "Regions/TutorialBubble.h"

#include "Game.h"
#include "Interface/HintMenu.h"
#include "Profiles/PlayerProfile.h"

namespace tutorialbubble {

bool Show(CBaseRegion& region, const wchar_t* name, std::initializer_list<SBubble> bubbles) {
    if (!g_profile.tutorialHintsOn) return false;
    const std::wstring wanted = name ? name : L"";
    for (const SBubble& bubble : bubbles)
        if (wanted == bubble.name && region.hintBox) {
            region.hintBox->SelectHint(wanted);
            region.hintBox->ShowHint(bubble.point, 1, 1, 0, 0.0f, 2.0f, bubble.anchorH, bubble.anchorV);
        }
    // True means only that hints are on: it is also returned when no bubble matched or the region
    // has no hint box.
    return true;
}

bool IsUp(const CBaseRegion& region, const wchar_t* name) {
    return region.hintObjectName == name && region.IsHintMode();
}

} // namespace tutorialbubble

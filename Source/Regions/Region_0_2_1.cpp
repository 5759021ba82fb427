/*
 * Draws a stone and glass pieces behind one mask and runs the tutorial bubble for the hint button.
 * The start event marks the objects as custom, which brings them to RenderObjectCustom. The
 * bubble's events go through OnHint and OnHintEnd, and while it is up OnActionEvent answers 0.
 */
#include "Regions/Region_0_2_1.h"

#include <cwchar>

#include "Interface/GamePanel.h"
#include "Regions/RegionDraw.h"
#include "Regions/TutorialBubble.h"

using namespace regiondraw;

namespace {

constexpr const wchar_t* kBubble = L"HintHintPush";

// The glass pieces in matching order: name format, count, animated.
struct SPieceGroup {
    // Takes a number from 1, padded to two digits: 3 in the last group gives A_oskolkiBIG_03.
    const wchar_t* format;
    int count;
    EPart kind;
};
constexpr SPieceGroup kPieces[] = {{L"A_kusokStekla_%.2d", 15, EPart::kPlain},
                                   {L"A_oskolokSmall_%.2d", 18, EPart::kAnimated},
                                   {L"A_oskolkiBIG_%.2d", 6, EPart::kAnimated}};

} // namespace

int CRegion_0_2_1::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1) return 1;
    if (IsEvent(event, L"a_back_start")) {
        MarkCustom(*this, {L"Alpha_kamen", L"A_kamen"});
        // The same table drives the marking here and the matching in RenderObjectCustom, so a new
        // group needs only a new row.
        for (const SPieceGroup& group : kPieces)
            for (int i = 1; i <= group.count; ++i) {
                wchar_t name[50];
                std::swprintf(name, 50, group.format, i);
                SetObjectCustomRender(name, 1);
            }
        return 1;
    }
    if (IsEvent(event, L"a_HintHintPush")) {
        OnHint(kBubble);
        // Recharged also with the tutorial hints off, so that the button works at once.
        if (CGamePanel* panel = GetGamePanel()) panel->RechargeHint();
        return 1;
    }
    if (IsEvent(event, L"a_end_HintHintPush")) OnHintEnd(kBubble);
    // Tested after the end event has been handled, so the answer reflects the bubble's state after
    // it.
    return tutorialbubble::IsUp(*this, kBubble) ? 0 : 1;
}

int CRegion_0_2_1::OnHint(const wchar_t* name) {
    // When the bubble is not shown the base handling is skipped too.
    if (!tutorialbubble::Show(*this, name, {{kBubble, {433.0f, 0.0f, -295.0f}, 2, 8}})) return 0;
    return CBaseRegion::OnHint(name);
}

void CRegion_0_2_1::RenderObjectCustom(SBackRenderObject& entry) {
    if (RenderMaskedSelf(*this, entry, L"Alpha_kamen", 10.0f, {L"A_kamen"}, 5.0f, EPart::kAnimated)) return;
    for (const SPieceGroup& group : kPieces)
        for (int i = 1; i <= group.count; ++i) {
            wchar_t name[50];
            std::swprintf(name, 50, group.format, i);
            if (IsEntry(entry, name)) {
                // Each piece redraws the mask at 10 and then itself at 5; animated pieces appear
                // only while they play.
                RenderMasked(*this, L"Alpha_kamen", 10.0f, entry.nameModel, {{nullptr, 5.0f, group.kind}});
                return;
            }
        }
    CBaseRegion::RenderObjectCustom(entry);
}

#pragma once
// Taking an inventory item from the game panel as a player does: the window point of the item's slot (the
// panel pages to it), and the scripted steps that click it into the cursor.
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "Interface/GamePanel.h"
#include "KVRCore/InputSystem.h"
#include "KVRCore/Text.h"
#include "ScriptedRun.h"

namespace runtest {

// The window point of the item's slot; (0, 0) without a panel.
inline std::array<int, 2> PanelSlot(const std::wstring& item) {
    CGamePanel* panel = GetGamePanel();
    if (!panel) return {0, 0};
    const kvrgame::Vec3f p = panel->GetItemPosition(item, 1);
    return {static_cast<int>(std::lround(p.x + 512.0f)), static_cast<int>(std::lround(384.0f - p.z))};
}

// Steps that take the item into the cursor: the panel's items settle first (an item just used flies off and
// the others close up), then its slot is looked up when the step runs and clicked.
inline void TakeFromPanelSteps(CScript& script, kvrcore::CInputSystem* input, const std::wstring& item,
                               int settleFrames) {
    auto at = std::make_shared<std::array<int, 2>>();
    script.Wait(settleFrames);
    script.Do("find the slot of " + kvrcore::WideToUtf8(item), [item, at] { *at = PanelSlot(item); });
    script.Do("move to the slot", [input, at] { input->InjectMouseMove((*at)[0], (*at)[1]); });
    script.Wait(2);
    script.Do("press the slot", [input, at] { input->InjectMouseButton(0, true, (*at)[0], (*at)[1]); });
    script.Do("release the slot", [input, at] { input->InjectMouseButton(0, false, (*at)[0], (*at)[1]); });
    script.Until("held " + kvrcore::WideToUtf8(item), [item] { return GetGamePanel()->IsCursorItem(item.c_str()); },
                 30);
}

} // namespace runtest

// Developer keys of a playable scene (only with the configuration's cheat switch): with F1 held, End finds
// every hidden object, H switches the debug view and keypad 0 wins the puzzle (the level's).
#include "AppConfig.h"
#include "Game.h"
#include "Interface/GamePanel.h"
#include "KVRCore/InputSystem.h"
#include "KVRCore/Text.h"
#include "KVRGame/GameCore.h"
#include "Levels/BaseBack.h"
#include "Logic/BaseEpisod.h"

namespace {

constexpr int kVkF1 = 0x70;
constexpr int kVkEnd = 0x23;
constexpr int kVkH = 0x48;
constexpr int kVkNumpad0 = 0x60;
// IsVKey states: held, went down in this frame.
constexpr int kHeld = 2;
constexpr int kPressed = 1;

} // namespace

bool CBaseBack::PollDebugKeys(std::wstring& command) {
    command.clear();
    kvrcore::CInputSystem* input = m_core ? m_core->GetInput() : nullptr;
    if (!input || !input->IsVKey(kVkF1, kHeld)) return false;
    if (input->IsVKey(kVkEnd, kPressed)) command = L"find";
    else if (input->IsVKey(kVkH, kPressed)) command = L"hide";
    else if (input->IsVKey(kVkNumpad0, kPressed)) command = L"win";
    return !command.empty();
}

int CBaseBack::OnDebugCommand(const std::wstring& command) {
    if (kvrcore::EqualsNoCase(command, L"hide")) {
        g_hideFlag = g_hideFlag ? 0 : 1;
        return 1;
    }
    if (kvrcore::EqualsNoCase(command, L"find")) {
        findAllRequest = 1;
        return 1;
    }
    return 0;
}

void CBaseBack::UpdateDebugKeys() {
    if (!g_config.IsCheatOn()) return;
    std::wstring command;
    if (PollDebugKeys(command)) OnDebugCommand(command);
}

void CBaseBack::GivePushItems() {
    // Names copied first: the episode and the panel may reach back into the scene.
    std::vector<std::wstring> names;
    if (auto it = simpleObjects.find(L"push"); it != simpleObjects.end())
        for (const SSimpleObjectInfo& o : it->second) names.push_back(o.name);
    if (auto it = complexObjects.find(L"push"); it != complexObjects.end())
        for (const SComplexObjectInfo& o : it->second) names.push_back(o.name);
    for (const std::wstring& name : names) {
        if (owner) owner->AddPredmet(name.c_str(), nullptr);
        if (CGamePanel* panel = GetGamePanel()) panel->AddSimpleObject(name.c_str(), nullptr, 0, 0);
    }
}

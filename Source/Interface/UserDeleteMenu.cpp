/*
 * Confirms the deletion of a player. The label itself carries the name: SetPlayerName writes it
 * before the dialog is shown and UserDBCOk reads it back. Either answer closes the dialog and
 * returns to the profile list.
 */
#include "Interface/UserDeleteMenu.h"

#include "Game.h"
#include "KVRCore/Text.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/ScriptFunctions.h"
#include "Profiles/PlayerProfile.h"
#include "Profiles/ProfileManager.h"

CUserDeleteMenu::CUserDeleteMenu(kvrgame::CGameCore* core, kvrgame::CGUIBaseObject*)
    : CDialogMenu(core, MENU_STYLE_CENTRE, 0) {
    if (!core || !core->GetScript()) return;
    core->GetScript()->AddCommand(L"UserDBCOk", UserDBCOk);
    core->GetScript()->AddCommand(L"UserDBCCancel", UserDBCCancel);
}

void CUserDeleteMenu::FindChildren() {
    m_name = GetChild(L"Name");
}

void CUserDeleteMenu::OnCancel() {
    UserDBCCancel();
}

void CUserDeleteMenu::SetPlayerName(const std::wstring& name) {
    if (m_name) m_name->SetText(name);
}

std::wstring CUserDeleteMenu::GetPlayerName() const {
    return m_name ? m_name->GetText() : std::wstring();
}

CUserDeleteMenu* GetUserDeleteMenu() {
    return dynamic_cast<CUserDeleteMenu*>(g_userDeleteMenu.get());
}

void UserDBCOk() {
    CUserDeleteMenu* menu = GetUserDeleteMenu();
    const std::wstring name = menu ? menu->GetPlayerName() : std::wstring();
    // Without the dialog or its label the name is empty: nothing is deleted, but the screen still
    // changes.
    if (!name.empty()) {
        if (g_profileManager) g_profileManager->DeleteUser(name);
        // When the current player is deleted, the profile in memory must go too, or its name would
        // stay current without a saved player.
        if (kvrcore::EqualsNoCaseAZ(name, g_profile.name)) {
            g_profile.name.clear();
            g_profile.ResetForNewGame();
            if (g_mainMenu) g_mainMenu->ShowGreeting();
        }
    }
    CloseMenu(menu);
    g_pendingScreen = SCREEN_USER_LIST;
}

void UserDBCCancel() {
    CloseMenu(GetUserDeleteMenu());
    g_pendingScreen = SCREEN_USER_LIST;
}

/*
 * Lets the user choose, create or delete a player. Show fills the list from the profile manager;
 * the script commands then read names and selection through ViewNames, set g_pendingScreen and
 * close the menu. OK and Cancel leave with a current player in g_profile, or go to the first-name
 * screen when no names are left. Taking a player also writes the name to the ini file.
 */
#include "Interface/UserMenu.h"

#include "Game.h"
#include "Interface/UserDeleteMenu.h"
#include "KVRCore/Text.h"
#include "KVRGame/GUIList.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/ScriptFunctions.h"
#include "Profiles/PlayerProfile.h"
#include "Profiles/ProfileManager.h"

namespace {

// The names the list shows and its selection: the list control's, or, without the menu, the profile
// manager's names with the current player selected.
struct SNameView {
    // Stays false only when the menu exists without its list control. UserBCOk and UserBCCancel
    // then do nothing.
    bool valid = false;
    std::vector<std::wstring> names;
    int selected = -1;
};

SNameView ViewNames() {
    SNameView v;
    CUserMenu* menu = GetUserMenu();
    if (menu) {
        kvrgame::CGUIList* list = menu->GetList();
        if (!list) return v;
        for (int i = 0; i < list->GetCountItem(); ++i) v.names.push_back(list->GetItemText(i));
        v.selected = list->GetSelectIndex();
    } else {
        if (g_profileManager) g_profileManager->GetNames(v.names);
        v.selected = FindCurrentPlayer(v.names);
    }
    v.valid = true;
    return v;
}

void Select(int index) {
    if (CUserMenu* menu = GetUserMenu())
        if (menu->GetList()) menu->GetList()->SetSelectIndex(index);
}

void ShowGreeting() {
    if (g_mainMenu) g_mainMenu->ShowGreeting();
}

// No player left: the first-name screen follows.
void LeaveWithoutPlayer() {
    g_pendingScreen = SCREEN_NAME_FIRST;
    // Cleared before ShowGreeting, so the greeting is refreshed with no player set.
    g_profile.name.clear();
    CloseMenu(GetUserMenu());
    ShowGreeting();
}

void LeaveWithPlayer() {
    g_pendingScreen = SCREEN_MAIN_MENU;
    CloseMenu(GetUserMenu());
    ShowGreeting();
}

// FindUser fills g_profile with the named player. On a negative result the ini file is left alone
// and the caller keeps the menu open.
bool TakePlayer(const std::wstring& name) {
    if (!g_profileManager || g_profileManager->FindUser(name, g_profile) < 0) return false;
    WritePlayerNameIni();
    return true;
}

} // namespace

CUserMenu::CUserMenu(kvrgame::CGameCore* core, kvrgame::CGUIBaseObject*)
    : CDialogMenu(core, MENU_STYLE_CENTRE, 0) {
    if (!core || !core->GetScript()) return;
    kvrgame::CScriptFunctions* script = core->GetScript();
    script->AddCommand(L"UserBCOk", UserBCOk);
    script->AddCommand(L"UserBCCancel", UserBCCancel);
    script->AddCommand(L"UserBCCreate", UserBCCreate);
    script->AddCommand(L"UserBCDelete", UserBCDelete);
    // This handler also takes the sender and a row index, so it is wrapped as a list command.
    script->AddCommand(L"UserLBDelete", kvrgame::CScriptFunctions::FListCommand(UserLBDelete));
}

void CUserMenu::FindChildren() {
    m_list = dynamic_cast<kvrgame::CGUIList*>(GetChild(L"ListName"));
}

int CUserMenu::Show() {
    ClearState();
    // The list is read again at each opening, so players created or deleted since the last one are
    // taken into account.
    FillNameList();
    m_motion.Open(*this, nullptr);
    return 1;
}

void CUserMenu::FillNameList() {
    if (!m_list) return;
    std::vector<std::wstring> names;
    if (g_profileManager) g_profileManager->GetNames(names);
    m_list->ClearItems();
    for (const std::wstring& name : names) m_list->AddItem(name);
    m_list->SetSelectIndex(FindCurrentPlayer(names));
}

void CUserMenu::OnCancel() {
    UserBCCancel();
}

CUserMenu* GetUserMenu() {
    return dynamic_cast<CUserMenu*>(g_userMenu.get());
}

void WritePlayerNameIni() {
    wchar_t path[CGame::kIniPathUnits];
    CGame::GetIniPath(path);
    CGame::WriteIniString(path, L"Game", L"PlayerName", g_profile.name.c_str());
}

int FindCurrentPlayer(const std::vector<std::wstring>& names) {
    int found = -1;
    // An empty current name means no player and must not match an entry.
    if (g_profile.name.empty()) return found;
    for (size_t i = 0; i < names.size(); ++i)
        if (kvrcore::EqualsNoCaseAZ(names[i], g_profile.name)) found = static_cast<int>(i);
    // The loop does not stop at a match, so the last one wins: with "ann" current, the names
    // "Ann", "Bob", "ANN" give 2.
    return found;
}

void UserBCOk() {
    SNameView v = ViewNames();
    if (!v.valid) return;
    if (v.names.empty()) {
        LeaveWithoutPlayer();
        return;
    }
    // Nothing selected (-1) or an index past the end falls back to the first name, which exists
    // because the empty list was handled above.
    if (v.selected < 0 || v.selected >= static_cast<int>(v.names.size())) {
        v.selected = 0;
        Select(0);
    }
    if (!TakePlayer(v.names[static_cast<size_t>(v.selected)])) return;
    LeaveWithPlayer();
}

void UserBCCancel() {
    SNameView v = ViewNames();
    if (!v.valid) return;
    if (v.names.empty()) {
        LeaveWithoutPlayer();
        return;
    }
    // A current player still in the list is kept without loading it again. Otherwise, for example
    // after that player was deleted, the first name is taken instead.
    if (FindCurrentPlayer(v.names) >= 0) {
        LeaveWithPlayer();
        return;
    }
    Select(0);
    if (!TakePlayer(v.names[0])) return;
    LeaveWithPlayer();
}

void UserBCCreate() {
    const SNameView v = ViewNames();
    // With 15 names the notice follows; with 14 one more can still be entered.
    g_pendingScreen =
        static_cast<int>(v.names.size()) >= CUserMenu::kMaxPlayers ? SCREEN_TOO_MANY_USERS : SCREEN_NAME_NEW;
    CloseMenu(GetUserMenu());
}

void UserBCDelete() {
    const SNameView v = ViewNames();
    if (v.selected >= 0) UserLBDelete(nullptr, v.selected);
}

void UserLBDelete(kvrgame::CGUIBaseObject*, int index) {
    // The index serves only to reject -1; the name handed to the delete dialog comes from the
    // list's own selection.
    if (index == -1) return;
    const SNameView v = ViewNames();
    if (v.selected >= 0 && v.selected < static_cast<int>(v.names.size()))
        if (CUserDeleteMenu* del = GetUserDeleteMenu()) del->SetPlayerName(v.names[static_cast<size_t>(v.selected)]);
    g_pendingScreen = SCREEN_DELETE_USER;
    CloseMenu(GetUserMenu());
}

/*
 * Turns a typed name into a new saved player. Update keeps the focus in the edit box and enables
 * the buttons to suit the text and the screen. UserNBCOk turns away names already in use, builds a
 * new g_profile, saves it and writes the ini file. The dialog serves several screens and tells
 * them apart by g_screen, which decides whether Cancel is allowed and where OK leads.
 */
#include "Interface/UserNameMenu.h"

#include "Game.h"
#include "Interface/UserMenu.h"
#include "KVRGame/GUIEditBox.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/ScriptFunctions.h"
#include "Profiles/PlayerProfile.h"
#include "Profiles/ProfileFileName.h"
#include "Profiles/ProfileManager.h"

namespace {

void SetEnableOnChange(kvrgame::CGUIBaseObject* child, int enable) {
    // Update calls this every frame; SetEnable is reached only when the state really changes.
    if (child && child->GetEnable() != enable) child->SetEnable(enable);
}

} // namespace

CUserNameMenu::CUserNameMenu(kvrgame::CGameCore* core, kvrgame::CGUIBaseObject*)
    : CDialogMenu(core, MENU_STYLE_CENTRE, 0) {
    if (!core || !core->GetScript()) return;
    core->GetScript()->AddCommand(L"UserNBCOk", UserNBCOk);
    core->GetScript()->AddCommand(L"UserNBCCancel", UserNBCCancel);
}

void CUserNameMenu::FindChildren() {
    m_edit = dynamic_cast<kvrgame::CGUIEditBox*>(GetChild(L"EditName"));
    m_cancel = GetChild(L"BCancel");
    m_ok = GetChild(L"BOk");
}

int CUserNameMenu::Show() {
    ClearState();
    if (m_edit) {
        m_edit->SetText(L"");
        m_edit->SetFocus(1);
    }
    m_motion.Open(*this, nullptr);
    return 1;
}

long CUserNameMenu::Update(float dt, kvrgame::CMouseCursor* cursor) {
    if (m_motion.Moving()) {
        Animate(dt);
        return 0;
    }
    // The focus is given back every frame, so typing goes on after a click elsewhere.
    if (m_edit) m_edit->SetFocus(1);
    const long result = kvrgame::CGUIForm::Update(dt, cursor);
    SetEnableOnChange(m_cancel, g_screen != SCREEN_NAME_PLAY && g_screen != SCREEN_NAME_FIRST);
    // Checked after the form's update, so the button follows text typed in this same frame.
    SetEnableOnChange(m_ok, IsNameGiven(GetTypedName()));
    // Only this screen may be left by Esc; on the others a player has to be created or the Cancel
    // button used.
    if (g_screen == SCREEN_NAME_NEW && IsEscPressed()) UserNBCCancel();
    return result;
}

std::wstring CUserNameMenu::GetTypedName() const {
    return m_edit ? m_edit->GetText() : std::wstring();
}

bool CUserNameMenu::IsNameGiven(const std::wstring& text) {
    // Only the space character counts as blank: "  " is refused, " a " is accepted.
    return text.find_first_not_of(L' ') != std::wstring::npos;
}

CUserNameMenu* GetUserNameMenu() {
    return dynamic_cast<CUserNameMenu*>(g_userNameMenu.get());
}

void UserNBCOk() {
    CUserNameMenu* menu = GetUserNameMenu();
    const std::wstring name = menu ? menu->GetTypedName() : std::wstring();
    // A new player never takes over a saved player's game, on every name-entry screen.
    if (g_profileManager && CUserNameMenu::IsNameGiven(name) && g_profileManager->IsNameUsed(name)) {
        CloseMenu(menu);
        g_pendingScreen = SCREEN_NAME_EXISTS;
        return;
    }
    if (menu && !CUserNameMenu::IsNameGiven(name)) return; // "BOk" stays disabled for such a name
    // False here only when there is no menu; the screen then changes without a new player.
    if (CUserNameMenu::IsNameGiven(name)) {
        // Starting from a fresh object keeps the previous player's values out of the new profile.
        g_profile = CPlayerProfile();
        // The player is named as its file gives the name back, so the list, "game.ini" and the next start
        // all see the same name.
        g_profile.name = profilefile::StoredName(name);
        g_profile.ResetForNewGame();
        if (g_profileManager) g_profileManager->SaveUser(g_profile);
        WritePlayerNameIni();
    }
    CloseMenu(menu);
    if (g_screen == SCREEN_NAME_NEW)
        g_pendingScreen = SCREEN_USER_LIST;
    else if (g_screen == SCREEN_NAME_FIRST)
        g_pendingScreen = SCREEN_MAIN_MENU;
    else
        g_pendingScreen = SCREEN_GAME;
    if (g_mainMenu) g_mainMenu->ShowGreeting();
}

void UserNBCCancel() {
    CloseMenu(GetUserNameMenu());
    g_pendingScreen = g_screen == SCREEN_NAME_NEW ? SCREEN_USER_LIST : SCREEN_MAIN_MENU;
}

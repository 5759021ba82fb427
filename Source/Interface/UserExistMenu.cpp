/*
 * Shows a notice with one way out: the OK command and OnCancel both run UserEBCOk, which closes it
 * and requests the profile list.
 */
#include "Interface/UserExistMenu.h"

#include "Game.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/ScriptFunctions.h"

CUserExistMenu::CUserExistMenu(kvrgame::CGameCore* core, kvrgame::CGUIBaseObject*) : CDialogMenu(core, MENU_STYLE_CENTRE, 0) {
    if (core && core->GetScript()) core->GetScript()->AddCommand(L"UserEBCOk", UserEBCOk);
}

void CUserExistMenu::OnCancel() {
    UserEBCOk();
}

CUserExistMenu* GetUserExistMenu() {
    return dynamic_cast<CUserExistMenu*>(g_userExistMenu.get());
}

void UserEBCOk() {
    CloseMenu(GetUserExistMenu());
    g_pendingScreen = SCREEN_USER_LIST;
}

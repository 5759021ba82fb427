/*
 * Shows the notice for a full player list; the OK command and OnCancel both run
 * UserNameMenuMnogoBCOk, which closes it and sends the user back to the profile list.
 */
#include "Interface/UserNameMenuMnogo.h"

#include "Game.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/ScriptFunctions.h"

CUserNameMenuMnogo::CUserNameMenuMnogo(kvrgame::CGameCore* core, kvrgame::CGUIBaseObject*) : CDialogMenu(core, MENU_STYLE_CENTRE, 0) {
    if (core && core->GetScript()) core->GetScript()->AddCommand(L"UserNameMenuMnogoBCOk", UserNameMenuMnogoBCOk);
}

void CUserNameMenuMnogo::OnCancel() {
    UserNameMenuMnogoBCOk();
}

CUserNameMenuMnogo* GetUserNameMenuMnogo() {
    return dynamic_cast<CUserNameMenuMnogo*>(g_userNameMenuMnogo.get());
}

void UserNameMenuMnogoBCOk() {
    CloseMenu(GetUserNameMenuMnogo());
    g_pendingScreen = SCREEN_USER_LIST;
}

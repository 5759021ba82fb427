/*
 * Asks whether to quit: a button or Esc puts the answer in g_pendingScreen, and OnClosed copies it
 * to g_nextScreen and clears the dialog flag.
 */
#include "Interface/ExitMenu.h"

#include "Game.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/ScriptFunctions.h"

CExitMenu::CExitMenu(kvrgame::CGameCore* core, kvrgame::CGUIBaseObject*)
    : CDialogMenu(core, MENU_STYLE_DROP, DIALOG_QUAD) {
    if (!core || !core->GetScript()) return;
    core->GetScript()->AddCommand(L"ExitBCYes", ExitBCYes);
    core->GetScript()->AddCommand(L"ExitBCNo", ExitBCNo);
}

void CExitMenu::OnClosed() {
    g_nextScreen = g_pendingScreen;
    g_exitDialogOpen = 0;
}

void CExitMenu::OnCancel() {
    ExitBCNo();
}

CExitMenu* GetExitMenu() {
    return dynamic_cast<CExitMenu*>(g_exitMenu.get());
}

void ExitBCYes() {
    CloseMenu(GetExitMenu());
    g_pendingScreen = SCREEN_QUIT;
}

void ExitBCNo() {
    // The current screen is its own target, so No changes nothing.
    g_pendingScreen = g_screen;
    CloseMenu(GetExitMenu());
}

/*
 * Turns the Esc menu's buttons into screen changes. The constructor registers the EscBC functions
 * as script commands, and each of them closes the menu and leaves the next screen in
 * g_pendingScreen.
 */
#include "Interface/EscMenu.h"

#include "Game.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/ScriptFunctions.h"

CEscMenu::CEscMenu(kvrgame::CGameCore* core, kvrgame::CGUIBaseObject*)
    : CDialogMenu(core, MENU_STYLE_SLIDE, 0) {
    if (!core || !core->GetScript()) return;
    core->GetScript()->AddCommand(L"EscBCContinue", EscBCContinue);
    core->GetScript()->AddCommand(L"EscBCOptions", EscBCOptions);
    core->GetScript()->AddCommand(L"EscBCExit", EscBCExit);
    core->GetScript()->AddCommand(L"EscBCGuide", EscBCGuide);
}

long CEscMenu::Update(float dt, kvrgame::CMouseCursor* cursor) {
    // While the menu moves only the animation runs, so neither Esc nor a button acts on it.
    if (m_motion.Moving()) {
        Animate(dt);
        return 0;
    }
    if (IsEscPressed()) EscBCContinue();
    return kvrgame::CGUIForm::Update(dt, cursor);
}

int CEscMenu::Show() {
    m_motion.OpenKeepState(*this);
    return 1;
}

void CEscMenu::ResetPosition() {
    ClearState();
    SetPosition2D(kMenuRest, 1);
    m_motion.state = MENU_STATE_IDLE;
}

CEscMenu* GetEscMenu() {
    return dynamic_cast<CEscMenu*>(g_escMenu.get());
}

void EscBCContinue() {
    CloseMenu(GetEscMenu());
    g_pendingScreen = SCREEN_GAME_RESUME;
}

void EscBCOptions() {
    CloseMenu(GetEscMenu());
    // The options are entered from here, so this menu is recorded as the screen to return to.
    g_returnScreen = SCREEN_ESC_MENU;
    g_pendingScreen = SCREEN_OPTIONS;
}

void EscBCExit() {
    CloseMenu(GetEscMenu());
    g_pendingScreen = SCREEN_GAME_EXIT_TO_MENU;
}

void EscBCGuide() {
    CloseMenu(GetEscMenu());
    g_pendingScreen = SCREEN_GAME_GUIDE;
}

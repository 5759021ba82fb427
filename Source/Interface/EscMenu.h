#pragma once
// The Esc menu over the paused game (screen 10): continue, options, strategy guide, exit to the main menu.
#include "Menus/DialogMenu.h"

class CEscMenu : public CDialogMenu {
public:
    explicit CEscMenu(kvrgame::CGameCore* core, kvrgame::CGUIBaseObject* parent = nullptr);

    // Esc continues before the form's update (only once the menu is idle).
    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    // Opens without clearing the form's state.
    int Show() override;
    using CDialogMenu::Show;
    // At rest at once, idle.
    virtual void ResetPosition();
};

CEscMenu* GetEscMenu();

void EscBCContinue();
void EscBCOptions();
void EscBCExit();
void EscBCGuide();

#pragma once
// The notice that a typed name is already a player's (screen 14). OK and Esc go back to the profile list.
#include "Menus/DialogMenu.h"

class CUserExistMenu : public CDialogMenu {
public:
    explicit CUserExistMenu(kvrgame::CGameCore* core, kvrgame::CGUIBaseObject* parent = nullptr);

protected:
    void OnCancel() override;
};

CUserExistMenu* GetUserExistMenu();

void UserEBCOk();

#pragma once
// The notice that no more players can be created (screen 29). OK and Esc go back to the profile list.
#include "Menus/DialogMenu.h"

class CUserNameMenuMnogo : public CDialogMenu {
public:
    explicit CUserNameMenuMnogo(kvrgame::CGameCore* core, kvrgame::CGUIBaseObject* parent = nullptr);

protected:
    void OnCancel() override;
};

CUserNameMenuMnogo* GetUserNameMenuMnogo();

void UserNameMenuMnogoBCOk();

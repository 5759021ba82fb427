#pragma once
// The exit dialog over any screen: Yes quits (screen 9), No and Esc leave the screen as it was.
#include "Menus/DialogMenu.h"

class CExitMenu : public CDialogMenu {
public:
    explicit CExitMenu(kvrgame::CGameCore* core, kvrgame::CGUIBaseObject* parent = nullptr);

protected:
    void OnClosed() override;
    void OnCancel() override;
};

CExitMenu* GetExitMenu();

void ExitBCYes();
void ExitBCNo();

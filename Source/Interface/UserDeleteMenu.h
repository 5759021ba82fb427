#pragma once
// The question before a player is deleted (screen 13); its label "Name" holds the player.
#include <string>

#include "Menus/DialogMenu.h"

class CUserDeleteMenu : public CDialogMenu {
public:
    explicit CUserDeleteMenu(kvrgame::CGameCore* core, kvrgame::CGUIBaseObject* parent = nullptr);

    void SetPlayerName(const std::wstring& name);
    // The label's text; empty without the label.
    std::wstring GetPlayerName() const;

protected:
    void FindChildren() override;
    void OnCancel() override;

    kvrgame::CGUIBaseObject* m_name = nullptr;
};

CUserDeleteMenu* GetUserDeleteMenu();

void UserDBCOk();
void UserDBCCancel();

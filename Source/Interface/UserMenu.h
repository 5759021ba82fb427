#pragma once
// The profile list (screen 5): choose, create or delete a player.
#include <string>
#include <vector>

#include "Menus/DialogMenu.h"

namespace kvrgame {
class CGUIList;
}

class CUserMenu : public CDialogMenu {
public:
    // More players than this cannot be created.
    static constexpr int kMaxPlayers = 15;

    explicit CUserMenu(kvrgame::CGameCore* core, kvrgame::CGUIBaseObject* parent = nullptr);

    int Show() override;
    using CDialogMenu::Show;
    // The profile names in the manager's order; the last entry naming the current player is selected.
    virtual void FillNameList();

    kvrgame::CGUIList* GetList() const { return m_list; }

protected:
    void FindChildren() override;
    void OnCancel() override;

    kvrgame::CGUIList* m_list = nullptr;
};

CUserMenu* GetUserMenu();

// "PlayerName" of the section "Game" in "game.ini" := the current player's name.
void WritePlayerNameIni();
// The index of the last name that the profile manager's matcher takes for the current player; -1 for none.
int FindCurrentPlayer(const std::vector<std::wstring>& names);

void UserBCOk();
void UserBCCancel();
void UserBCCreate();
void UserBCDelete();
void UserLBDelete(kvrgame::CGUIBaseObject* sender, int index);

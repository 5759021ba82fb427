#pragma once
// The difficulty choice over the first scene of a new game: Casual or Expert, no cancel.
#include "Menus/DialogMenu.h"

class CSelectDifficultyMenu : public CDialogMenu {
public:
    explicit CSelectDifficultyMenu(kvrgame::CGameCore* core, kvrgame::CGUIBaseObject* parent = nullptr);
};

CSelectDifficultyMenu* GetSelectDifficultyMenu();

void BCasualClick();
void BExpertClick();

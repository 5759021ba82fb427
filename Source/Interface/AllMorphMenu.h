#pragma once
// The notice in the game that every ghost object was taken.
#include "Menus/NoticeMenu.h"

class CAllMorphMenu : public CNoticeMenu {
public:
    using CNoticeMenu::CNoticeMenu;
};

CAllMorphMenu* GetAllMorphMenu();

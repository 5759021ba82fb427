#pragma once
// The win notice over the main menu, after the main story was finished for the first time.
#include "Menus/NoticeMenu.h"

class CWinMenu : public CNoticeMenu {
public:
    using CNoticeMenu::CNoticeMenu;
};

CWinMenu* GetWinMenu();

#pragma once
// The notice over the extras menu that a wallpaper was set.
#include "Menus/NoticeMenu.h"

class CWallpaperMenu : public CNoticeMenu {
public:
    using CNoticeMenu::CNoticeMenu;
};

CWallpaperMenu* GetWallpaperMenu();

/*
 * Builds the program's concrete logic and menu objects behind the shell interfaces, so a caller
 * needs only the interface types and an EShellMenu value. Each call allocates a new object and
 * keeps no record of it, so the caller owns the result. The menus get the game core in their
 * constructors, while the logic object is built without it.
 */
#include "GameFactory.h"

#include "Interface/AllMorphMenu.h"
#include "Interface/CreditsMenu.h"
#include "Interface/EscMenu.h"
#include "Interface/ExitMenu.h"
#include "Interface/ExtrasMenu.h"
#include "Interface/MainMenu.h"
#include "Interface/OptionsMenu.h"
#include "Interface/SaveOptionsMenu.h"
#include "Interface/PlayMenu.h"
#include "Interface/RolikInterfaceMenu.h"
#include "Interface/SelectDifficulty.h"
#include "Interface/UserDeleteMenu.h"
#include "Interface/UserExistMenu.h"
#include "Interface/UserMenu.h"
#include "Interface/UserNameMenu.h"
#include "Interface/UserNameMenuMnogo.h"
#include "Interface/VideoMenu.h"
#include "Interface/WallpaperMenu.h"
#include "Interface/WarningMenu.h"
#include "Interface/WinMenu.h"
#include "Interface/Dnevnik.h"
#include "Interface/FormMenuHolder.h"
#include "Interface/HintMenuHolder.h"
#include "Interface/Map.h"
#include "Interface/GamePanel.h"
#include "Logic/Logic.h"

CShellLogic* CGameFactory::CreateLogic(kvrgame::CGameCore*) {
    return new CLogic();
}

// The context declares CShellMainMenu, CShellOptionsMenu and CShellVideoMenu members, yet every
// menu is returned here as CShellMenu, so the classes built for those three cases must fit those
// member types.
CShellMenu* CGameFactory::CreateMenu(EShellMenu which, kvrgame::CGameCore* core) {
    switch (which) {
    case MENU_MAIN:
        return new CMainMenu(core);
    case MENU_USER:
        return new CUserMenu(core);
    case MENU_USER_NAME:
        return new CUserNameMenu(core);
    case MENU_USER_DELETE:
        return new CUserDeleteMenu(core);
    case MENU_USER_EXIST:
        return new CUserExistMenu(core);
    case MENU_USER_NAME_MNOGO:
        return new CUserNameMenuMnogo(core);
    case MENU_OPTIONS:
        return new COptionsMenu(core);
    case MENU_SAVE_OPTIONS:
        return new CSaveOptionsMenu(core);
    case MENU_SELECT_DIFFICULTY:
        return new CSelectDifficultyMenu(core);
    case MENU_ESC:
        return new CEscMenu(core);
    case MENU_EXIT:
        return new CExitMenu(core);
    case MENU_EXTRAS:
        return new CExtrasMenu(core);
    case MENU_PLAY:
        return new CPlayMenu(core);
    case MENU_WARNING:
        return new CWarningMenu(core);
    case MENU_WIN:
        return new CWinMenu(core);
    case MENU_WALLPAPER:
        return new CWallpaperMenu(core);
    case MENU_ALL_MORPH:
        return new CAllMorphMenu(core);
    case MENU_CREDITS:
        return new CCreditsMenu(core);
    case MENU_VIDEO:
        return new CVideoMenu(core);
    // All three hint values build the same class and the number is not passed on, so the caller
    // has to tell the three objects apart itself.
    case MENU_HINT_1:
    case MENU_HINT_2:
    case MENU_HINT_3:
        return new CHintMenuHolder(core);
    // The holder template makes a form class usable as a CShellMenu; the map below is wrapped the
    // same way.
    case MENU_DNEVNIK:
        return new TFormMenuHolder<CDnevnik>(core);
    case MENU_MAP:
        return new TFormMenuHolder<CMap>(core);
    case MENU_GAME_PANEL:
        return new CGamePanel(core);
    case MENU_ROLIK_INTERFACE:
        return new CRolikInterfaceMenu(core);
    // A value without a case gives null, so callers must test the result before using it.
    default:
        return nullptr;
    }
}

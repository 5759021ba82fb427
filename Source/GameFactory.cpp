#include "GameFactory.h"

#include "Interface/GamePanel.h"
#include "Logic/Logic.h"

CShellLogic* CGameFactory::CreateLogic(kvrgame::CGameCore*) {
    return new CLogic();
}

CShellMenu* CGameFactory::CreateMenu(EShellMenu which, kvrgame::CGameCore* core) {
    switch (which) {
    case MENU_GAME_PANEL:
        return new CGamePanel(core);
    default:
        return nullptr;
    }
}

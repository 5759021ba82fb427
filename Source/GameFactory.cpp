#include "GameFactory.h"

#include "Logic/Logic.h"

CShellLogic* CGameFactory::CreateLogic(kvrgame::CGameCore*) {
    return new CLogic();
}

CShellMenu* CGameFactory::CreateMenu(EShellMenu, kvrgame::CGameCore*) {
    return nullptr;
}

#include "GameFactory.h"

#include "Interface/Dnevnik.h"
#include "Interface/FormMenuHolder.h"
#include "Interface/HintMenuHolder.h"
#include "Interface/Map.h"
#include "Logic/Logic.h"

CShellLogic* CGameFactory::CreateLogic(kvrgame::CGameCore*) {
    return new CLogic();
}

CShellMenu* CGameFactory::CreateMenu(EShellMenu which, kvrgame::CGameCore* core) {
    switch (which) {
    case MENU_HINT_1:
    case MENU_HINT_2:
    case MENU_HINT_3:
        return new CHintMenuHolder(core);
    case MENU_DNEVNIK:
        return new TFormMenuHolder<CDnevnik>(core);
    case MENU_MAP:
        return new TFormMenuHolder<CMap>(core);
    default:
        return nullptr;
    }
}

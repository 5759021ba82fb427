/*
 * Loads the cut-scene's description in the constructor, so IsLoaded tells the result without a
 * call to Prepare.
 */
#include "Cutscenes/RolikFinal.h"

#include "Logic/NotBuilt.h"

CRolikFinal::CRolikFinal(kvrgame::CGameCore* core, const wchar_t* name, const wchar_t* file)
    : CBaseRolik(core, name, file) {
    LoadRolik(file, 0);
}

CRolikFinal::~CRolikFinal() = default;

int CRolikFinal::Replay() {
    LogNotBuilt(L"CRolikFinal::Replay");
    return -1;
}

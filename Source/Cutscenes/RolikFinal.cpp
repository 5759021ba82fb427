#include "Cutscenes/RolikFinal.h"

CRolikFinal::CRolikFinal(kvrgame::CGameCore* core, const wchar_t* name, const wchar_t* file)
    : CBaseRolik(core, name, file) {
    LoadRolik(file, 0);
}

CRolikFinal::~CRolikFinal() = default;

#include "Levels/BaseLevel.h"

#include "Logic/NotBuilt.h"

CBaseLevel::CBaseLevel(kvrgame::CGameCore* core) : CBaseBack(core) {}

CBaseLevel::~CBaseLevel() = default;

bool CBaseLevel::LoadBack(const wchar_t* file) {
    return CBaseBack::LoadBack(file);
}

void CBaseLevel::EndEpisode(const wchar_t*) {
    LogNotBuilt(L"CBaseLevel::EndEpisode");
}

void CBaseLevel::UndoEpisode(const wchar_t*) {
    LogNotBuilt(L"CBaseLevel::UndoEpisode");
}

#include "MiniGame/BaseMiniGame.h"

#include "Logic/NotBuilt.h"

CBaseMiniGame::CBaseMiniGame(kvrgame::CGameCore* core) : kvrgame::CBaseObject(core) {}

CBaseMiniGame::~CBaseMiniGame() = default;

int CBaseMiniGame::Init(int) {
    LogNotBuilt(L"CBaseMiniGame::Init");
    return -1;
}

int CBaseMiniGame::Load(unsigned long) {
    LogNotBuilt(L"CBaseMiniGame::Load");
    return 0;
}

int CBaseMiniGame::OnStart() {
    // The frame's own form starts nothing.
    return 0;
}

bool CBaseMiniGame::IsFinished() {
    LogNotBuilt(L"CBaseMiniGame::IsFinished");
    return false;
}

void CBaseMiniGame::Finish() {
    LogNotBuilt(L"CBaseMiniGame::Finish");
}

bool CBaseMiniGame::IsSolved() {
    LogNotBuilt(L"CBaseMiniGame::IsSolved");
    return false;
}

bool CBaseMiniGame::PausesScene() {
    LogNotBuilt(L"CBaseMiniGame::PausesScene");
    return false;
}

bool CBaseMiniGame::IsModal() {
    LogNotBuilt(L"CBaseMiniGame::IsModal");
    return false;
}

#include "Interface/GamePanel.h"

#include "Game.h"
#include "Logic/NotBuilt.h"

CGamePanel::~CGamePanel() = default;

kvrgame::CStaticObject3D* CGamePanel::GetAlphaEkran() {
    LogNotBuilt(L"CGamePanel::GetAlphaEkran");
    return nullptr;
}

CGamePanel* GetGamePanel() {
    return dynamic_cast<CGamePanel*>(g_gamePanel);
}

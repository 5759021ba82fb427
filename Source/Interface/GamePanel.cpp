#include "Interface/GamePanel.h"

#include "Game.h"
#include "Logic/NotBuilt.h"

CGamePanel::~CGamePanel() = default;

kvrgame::CStaticObject3D* CGamePanel::GetAlphaEkran() {
    LogNotBuilt(L"CGamePanel::GetAlphaEkran");
    return nullptr;
}

kvrgame::CStaticObject3D* CGamePanel::GetAlphaEkran2() {
    LogNotBuilt(L"CGamePanel::GetAlphaEkran2");
    return nullptr;
}

kvrgame::CStaticObject3D* CGamePanel::GetAlphaEkran3() {
    LogNotBuilt(L"CGamePanel::GetAlphaEkran3");
    return nullptr;
}

kvrgame::CStaticObject3D* CGamePanel::GetAlphaEkran4() {
    LogNotBuilt(L"CGamePanel::GetAlphaEkran4");
    return nullptr;
}

kvrgame::CStaticObject3D* CGamePanel::GetDirka() {
    LogNotBuilt(L"CGamePanel::GetDirka");
    return nullptr;
}

void CGamePanel::SetComplexHog(const wchar_t*) {
    LogNotBuilt(L"CGamePanel::SetComplexHog");
}

void CGamePanel::SetRechargePeriods() {
    LogNotBuilt(L"CGamePanel::SetRechargePeriods");
}

CGamePanel* GetGamePanel() {
    return dynamic_cast<CGamePanel*>(g_gamePanel.get());
}

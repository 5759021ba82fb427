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

bool CGamePanel::ShowPredmetMenu(const wchar_t*) {
    LogNotBuilt(L"CGamePanel::ShowPredmetMenu");
    return false;
}

int CGamePanel::UpdatePredmetMenu(float, kvrgame::CMouseCursor*) {
    LogNotBuilt(L"CGamePanel::UpdatePredmetMenu");
    return -2;
}

void CGamePanel::RenderPredmetMenu() {
    LogNotBuilt(L"CGamePanel::RenderPredmetMenu");
}

void CGamePanel::ReleaseCursorItem(int) {
    LogNotBuilt(L"CGamePanel::ReleaseCursorItem");
}

void CGamePanel::StartHintEffect(const float*, kvrgame::CBaseGeometryObject*, int) {
    LogNotBuilt(L"CGamePanel::StartHintEffect");
}

CGamePanel* GetGamePanel() {
    return dynamic_cast<CGamePanel*>(g_gamePanel.get());
}

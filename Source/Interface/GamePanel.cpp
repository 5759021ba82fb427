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

// ---- asked by the scenes' picking and clicks

int CGamePanel::GetPanelMode() {
    LogNotBuilt(L"CGamePanel::GetPanelMode");
    return 0;
}

bool CGamePanel::IsPointOverPanel(kvrgame::CMouseCursor*) {
    LogNotBuilt(L"CGamePanel::IsPointOverPanel");
    return false;
}

void CGamePanel::SetCursorMode(int, kvrgame::CBaseGeometryObject*, kvrgame::CBaseGeometryObject*) {
    LogNotBuilt(L"CGamePanel::SetCursorMode");
}

std::wstring CGamePanel::GetCursorItemName() {
    LogNotBuilt(L"CGamePanel::GetCursorItemName");
    return std::wstring();
}

void CGamePanel::TakeItemToCursor(const wchar_t*, kvrgame::CBaseGeometryObject*) {
    LogNotBuilt(L"CGamePanel::TakeItemToCursor");
}

void CGamePanel::ReleaseCursorItem(int) {
    LogNotBuilt(L"CGamePanel::ReleaseCursorItem");
}

int CGamePanel::AddSimpleObject(const wchar_t*, kvrgame::CBaseGeometryObject*, int, int) {
    LogNotBuilt(L"CGamePanel::AddSimpleObject");
    return 0;
}

CGamePanel* GetGamePanel() {
    return dynamic_cast<CGamePanel*>(g_gamePanel.get());
}

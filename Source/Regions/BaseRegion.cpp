#include "Regions/BaseRegion.h"

#include "Logic/NotBuilt.h"

CBaseRegion::CBaseRegion(kvrgame::CGameCore* core) : CBaseBack(core) {}

CBaseRegion::~CBaseRegion() = default;

// The window itself is not built yet: it never opens, closes or answers a hint.

void CBaseRegion::UpdateRegion(float, kvrgame::CMouseCursor*) {
    LogNotBuilt(L"CBaseRegion::UpdateRegion");
}

long CBaseRegion::RenderTop() {
    LogNotBuilt(L"CBaseRegion::RenderTop");
    return 0;
}

int CBaseRegion::Close(float) {
    LogNotBuilt(L"CBaseRegion::Close");
    return 0;
}

int CBaseRegion::UpdateClosing(float, kvrgame::CMouseCursor*) {
    LogNotBuilt(L"CBaseRegion::UpdateClosing");
    return 0;
}

bool CBaseRegion::IsSubSceneActive() {
    return false;
}

void CBaseRegion::SetOpenerName(const wchar_t*) {
    LogNotBuilt(L"CBaseRegion::SetOpenerName");
}

const wchar_t* CBaseRegion::GetOpenerName() {
    LogNotBuilt(L"CBaseRegion::GetOpenerName");
    return L"";
}

void CBaseRegion::RegionHook() {}

void CBaseRegion::SetOptionA(int) {
    LogNotBuilt(L"CBaseRegion::SetOptionA");
}

void CBaseRegion::SetShowFrame(int) {
    LogNotBuilt(L"CBaseRegion::SetShowFrame");
}

void CBaseRegion::SetDrawOverPanel(int) {
    LogNotBuilt(L"CBaseRegion::SetDrawOverPanel");
}

int CBaseRegion::FindHint(int) {
    LogNotBuilt(L"CBaseRegion::FindHint");
    return -1;
}

bool CBaseRegion::HasPendingTask(const wchar_t*) {
    LogNotBuilt(L"CBaseRegion::HasPendingTask");
    return false;
}

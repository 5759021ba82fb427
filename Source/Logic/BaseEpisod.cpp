#include "Logic/BaseEpisod.h"

#include "KVRGame/GManagerAmbientSound.h"
#include "KVRGame/GManagerSound.h"
#include "Interface/GamePanel.h"
#include "Logic/NotBuilt.h"

CBaseEpisod::CBaseEpisod() = default;

CBaseEpisod::~CBaseEpisod() {
    // The panel must not keep a deleted episode.
    if (CGamePanel* panel = GetGamePanel(); panel && panel->GetEpisode() == this) panel->SetEpisode(nullptr);
    delete musicManager;
    delete ambientManager;
    delete soundManager;
}

bool CBaseEpisod::Init() {
    LogNotBuilt(L"CBaseEpisod::Init");
    return false;
}

bool CBaseEpisod::Restore() {
    LogNotBuilt(L"CBaseEpisod::Restore");
    return false;
}

bool CBaseEpisod::Start() {
    LogNotBuilt(L"CBaseEpisod::Start");
    return false;
}

void CBaseEpisod::Stop() {
    LogNotBuilt(L"CBaseEpisod::Stop");
}

int CBaseEpisod::Update(float, kvrgame::CMouseCursor*) {
    LogNotBuilt(L"CBaseEpisod::Update");
    return 1; // an episode that never started is over
}

void CBaseEpisod::UpdatePaused(float) {
    LogNotBuilt(L"CBaseEpisod::UpdatePaused");
}

void CBaseEpisod::Pause() {
    LogNotBuilt(L"CBaseEpisod::Pause");
}

void CBaseEpisod::Resume() {
    LogNotBuilt(L"CBaseEpisod::Resume");
}

void CBaseEpisod::Render() {
    LogNotBuilt(L"CBaseEpisod::Render");
}

void CBaseEpisod::FadeOutSounds() {
    LogNotBuilt(L"CBaseEpisod::FadeOutSounds");
}

void CBaseEpisod::SaveState() {
    LogNotBuilt(L"CBaseEpisod::SaveState");
}

int CBaseEpisod::DebugCommand(const std::vector<std::wstring>&) {
    LogNotBuilt(L"CBaseEpisod::DebugCommand");
    return 0;
}

int CBaseEpisod::GetState() {
    return state;
}

void CBaseEpisod::MarkTasksChanged() {
    LogNotBuilt(L"CBaseEpisod::MarkTasksChanged");
}

void CBaseEpisod::ReservedHook(int) {}

CBaseBack* CBaseEpisod::GetCurrentBack() {
    return currentBack;
}

void CBaseEpisod::GetBacks(std::vector<CBaseBack*>& list) {
    list = backs;
}

int CBaseEpisod::FireEvent(const wchar_t*, int, const SActionInfo*, int) {
    LogNotBuilt(L"CBaseEpisod::FireEvent");
    return 0;
}

int CBaseEpisod::FireBackEvent(const wchar_t*, int, const SActionInfo*, int) {
    LogNotBuilt(L"CBaseEpisod::FireBackEvent");
    return 0;
}

bool CBaseEpisod::ClickHint() {
    LogNotBuilt(L"CBaseEpisod::ClickHint");
    return false;
}

int CBaseEpisod::UseHint() {
    LogNotBuilt(L"CBaseEpisod::UseHint");
    return 0;
}

bool CBaseEpisod::RequestMenu() {
    LogNotBuilt(L"CBaseEpisod::RequestMenu");
    return false;
}

bool CBaseEpisod::RequestGuide() {
    LogNotBuilt(L"CBaseEpisod::RequestGuide");
    return false;
}

bool CBaseEpisod::CanOpenMenu() {
    LogNotBuilt(L"CBaseEpisod::CanOpenMenu");
    return false;
}

void CBaseEpisod::OpenDiary() {
    LogNotBuilt(L"CBaseEpisod::OpenDiary");
}

bool CBaseEpisod::DrawsCursorItem(const std::wstring&, const kvrmath::Vec3<float>&) {
    LogNotBuilt(L"CBaseEpisod::DrawsCursorItem");
    return false;
}

void CBaseEpisod::ClearPanelItem(const std::wstring&) {
    LogNotBuilt(L"CBaseEpisod::ClearPanelItem");
}

bool CBaseEpisod::IsReplacementItem(const std::wstring&) {
    LogNotBuilt(L"CBaseEpisod::IsReplacementItem");
    return false;
}

int CBaseEpisod::BuildComplexHogList(std::vector<SHogLine>& lines, const std::wstring&) {
    LogNotBuilt(L"CBaseEpisod::BuildComplexHogList");
    lines.clear();
    return 0;
}

bool CBaseEpisod::HasObject(const std::wstring&) {
    LogNotBuilt(L"CBaseEpisod::HasObject");
    return false;
}

void CBaseEpisod::AddSimpleTask(const std::wstring&, const std::wstring&, const std::wstring&,
                                const std::wstring&, int) {
    LogNotBuilt(L"CBaseEpisod::AddSimpleTask");
}

void CBaseEpisod::CompleteSimpleTask(const wchar_t*, const wchar_t*) {
    LogNotBuilt(L"CBaseEpisod::CompleteSimpleTask");
}

bool CBaseEpisod::FindPiece(const wchar_t*, const wchar_t*, int, kvrgame::CBaseGeometryObject*) {
    LogNotBuilt(L"CBaseEpisod::FindPiece");
    return false;
}

bool CBaseEpisod::ReservedCheck(const wchar_t*, const wchar_t*, int) {
    return false;
}

void CBaseEpisod::AddPredmet(const wchar_t*, const wchar_t*) {
    LogNotBuilt(L"CBaseEpisod::AddPredmet");
}

void CBaseEpisod::SetInventoryCount(const wchar_t*) {
    LogNotBuilt(L"CBaseEpisod::SetInventoryCount");
}

bool CBaseEpisod::IsEnding() {
    return requestedState == 3;
}

void CBaseEpisod::DeleteSimpleTask(const wchar_t*, const wchar_t*) {
    LogNotBuilt(L"CBaseEpisod::DeleteSimpleTask");
}

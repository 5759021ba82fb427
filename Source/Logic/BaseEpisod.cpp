#include "Logic/BaseEpisod.h"

#include "KVRGame/GManagerAmbientSound.h"
#include "KVRGame/GManagerSound.h"
#include "Logic/NotBuilt.h"

CBaseEpisod::CBaseEpisod() = default;

CBaseEpisod::~CBaseEpisod() {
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

// ---- asked by the scenes' clicks

int CBaseEpisod::FireEvent(const wchar_t*, int, const SActionInfo*, int) {
    LogNotBuilt(L"CBaseEpisod::FireEvent");
    return 0;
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

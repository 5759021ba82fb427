#include "Cutscenes/BaseRolik.h"

#include "KVRGame/VideoObject3D.h"
#include "Logic/NotBuilt.h"

CBaseRolik::CBaseRolik(kvrgame::CGameCore* core, const wchar_t* name, const wchar_t* file)
    : kvrgame::CBaseObject(core), file(file ? file : L"") {
    SetName(name ? name : L"");
}

CBaseRolik::~CBaseRolik() {
    delete video;
}

int CBaseRolik::Load(unsigned long) {
    return 1;
}

int CBaseRolik::UnLoad(unsigned long) {
    return 1;
}

long CBaseRolik::Update(float, kvrgame::CMouseCursor*) {
    LogNotBuilt(L"CBaseRolik::Update");
    return 0;
}

long CBaseRolik::Render() {
    LogNotBuilt(L"CBaseRolik::Render");
    return 0;
}

int CBaseRolik::LoadRolik(const wchar_t*, unsigned long) {
    LogNotBuilt(L"CBaseRolik::LoadRolik");
    return 0;
}

int CBaseRolik::Prepare(unsigned long flags) {
    return LoadRolik(file.c_str(), flags);
}

int CBaseRolik::Start() {
    LogNotBuilt(L"CBaseRolik::Start");
    return -1;
}

bool CBaseRolik::IsFinished() const {
    // Without a clip there is nothing to wait for.
    return video == nullptr;
}

void CBaseRolik::UnPause() {
    LogNotBuilt(L"CBaseRolik::UnPause");
}

void CBaseRolik::StopRolik(int) {
    LogNotBuilt(L"CBaseRolik::StopRolik");
}

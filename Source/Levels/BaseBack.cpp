#include "Levels/BaseBack.h"

#include "KVRGame/GUIForm.h"
#include "Logic/NotBuilt.h"

CBaseBack::CBaseBack(kvrgame::CGameCore* core) : kvrgame::CBaseObject(core) {
    m_form = new kvrgame::CGUIForm(core);
}

CBaseBack::~CBaseBack() {
    delete m_form;
}

bool CBaseBack::LoadBack(const wchar_t*) {
    LogNotBuilt(L"CBaseBack::LoadBack");
    return false;
}

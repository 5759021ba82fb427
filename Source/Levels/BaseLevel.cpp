/*
 * Gives the level reduced frame steps that can stand in for its full update and drawing. The two
 * updates advance the objects, and one also moves the camera and the panel's effects. Drawing with
 * the panel takes just the first object pass, while drawing without it runs the whole Render under
 * a raised panelSuppressed. The fade flag is plain stored state.
 */
#include "Levels/BaseLevel.h"

#include "Interface/GamePanel.h"
#include "Logic/NotBuilt.h"

CBaseLevel::CBaseLevel(kvrgame::CGameCore* core) : CBaseBack(core) {}

CBaseLevel::~CBaseLevel() = default;

bool CBaseLevel::LoadBack(const wchar_t* file) {
    return CBaseBack::LoadBack(file);
}

void CBaseLevel::EndEpisode(const wchar_t*) {
    LogNotBuilt(L"CBaseLevel::EndEpisode");
}

void CBaseLevel::UndoEpisode(const wchar_t*) {
    LogNotBuilt(L"CBaseLevel::UndoEpisode");
}

int CBaseLevel::UpdateSceneObjects(float dt, kvrgame::CMouseCursor*) {
    UpdateObjects(dt);
    return 0;
}

int CBaseLevel::UpdateWithPanel(float dt, kvrgame::CMouseCursor* cursor) {
    UpdateObjects(dt);
    UpdateCamera(dt, 1);
    if (CGamePanel* panel = GetGamePanel()) panel->UpdateEffects(dt, cursor);
    return 0;
}

int CBaseLevel::RenderWithPanel() {
    RenderObjects(0);
    if (CGamePanel* panel = GetGamePanel()) panel->Render();
    return 0;
}

int CBaseLevel::RenderWithoutPanel() {
    // Render reads this flag before it draws the panel, so it must return to 0 or later frames
    // would lose the panel.
    panelSuppressed = 1;
    Render();
    panelSuppressed = 0;
    return 0;
}

bool CBaseLevel::IsObjectFlagAnywhere(const wchar_t* name) {
    return IsTriangleVisible(name);
}

int CBaseLevel::UseHint(int) {
    LogNotBuilt(L"CBaseLevel::UseHint");
    return 0;
}

void CBaseLevel::NotifyActiveRegion() {}

int CBaseLevel::GetFadeFlag() {
    return fadeFlag;
}

void CBaseLevel::SetFadeFlag(int value) {
    fadeFlag = value;
}

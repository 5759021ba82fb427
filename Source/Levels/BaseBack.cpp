// The scene: construction, release, set-up and start, the base hooks and the console commands.
#include "Levels/BaseBack.h"

#include "Interface/GamePanel.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/Text.h"
#include "KVRGame/GManagerAmbientSound.h"
#include "KVRGame/GManagerSound.h"
#include "KVRGame/GUIForm.h"
#include "KVRGame/StaticObject3D.h"
#include "KVRGame/TriangleObject3D.h"
#include "Logic/BaseEpisod.h"
#include "Logic/NotBuilt.h"
#include "Profiles/PlayerProfile.h"

int g_hideFlag = 0;

CBaseBack::CBaseBack(kvrgame::CGameCore* core) : kvrgame::CBaseObject(core) {
    form = new kvrgame::CGUIForm(core);
}

CBaseBack::~CBaseBack() {
    delete form;
    form = nullptr;
    // The form's children went with it.
    for (SBackRenderObject& e : entries)
        if (e.formBound) {
            e.object = nullptr;
            e.formBound = 0;
        }
    CBaseBack::Release(0);
}

void CBaseBack::DeleteEntryObject(SBackRenderObject& entry) {
    if (!entry.formBound) delete entry.object;
    entry.object = nullptr;
    entry.formBound = 0;
}

long CBaseBack::Release(int) {
    for (SBackRenderObject& e : entries) {
        if (!e.formBound) delete e.object;
        e.object = nullptr;
        delete e.triangle;
        e.triangle = nullptr;
    }
    entries.clear();
    modelNames.clear();
    triangleNames.clear();
    simpleObjects.clear();
    complexObjects.clear();
    highlights.clear();
    owner = nullptr;
    parent = nullptr;
    miniGame = nullptr;
    levelEffect = nullptr;
    modeQueue.clear();
    itemWindowQueue.clear();
    clickedComplexObjects.clear();
    sparkles.clear();
    alphaList.clear();
    listedObjects.clear();
    cameraOverlay = nullptr;
    delete ambientManager;
    ambientManager = nullptr;
    delete musicManager;
    musicManager = nullptr;
    delete effectsManager;
    effectsManager = nullptr;
    return 0;
}

long CBaseBack::Render() {
    return 0;
}

long CBaseBack::Update(float, kvrgame::CMouseCursor*) {
    return 0;
}

// ---- set-up and start

void CBaseBack::ResetRunState() {
    cameraTransform = Mat4f::Identity();
    flag = 0;
    inputBlockCount = 0;
    miniGame = nullptr;
    busyCount = 0;
    modeQueue.clear();
    itemWindowQueue.clear();
    clickedComplexObjects.clear();
    sparkles.clear();
    overlayFadeValue = 1.0f;
    overlayFadeMax = 1.0f;
    fadeAlpha = 1.0f;
    overlayState = 1;
    overlayFadeState = 0;
    fadeState = 0;
    highlights.clear();
    delayQueue.clear();
    pauseQueue.clear();
    dialogQueue.clear();
}

int CBaseBack::Init(CBaseEpisod* ownerEpisod, CBaseBack* parentBack) {
    ResetRunState();
    cameraMoveIn = 1.0f;
    cameraMoveBack = 1.0f;
    cameraFlag = 0;
    cameraState = 0;
    alphaList.clear();
    hintObjectName.clear();
    owner = ownerEpisod;
    parent = parentBack;
    return 1;
}

int CBaseBack::Init2(CBaseEpisod* ownerEpisod, CBaseBack* parentBack) {
    return Init(ownerEpisod, parentBack);
}

int CBaseBack::Start(int flags) {
    ResetRunState();
    cameraFlag = 0;
    if (CGamePanel* panel = GetGamePanel()) {
        overlayQuad = parent ? panel->GetAlphaEkran4() : panel->GetAlphaEkran3();
        cameraOverlay = panel->GetDirka();
        if (cameraOverlay) {
            cameraOverlay->SetPosition3D(Vec3f(0.0f, 250.0f, 0.0f));
            cameraOverlay->SetRender2D(0);
        }
        fadeQuad = panel->GetAlphaEkran2();
    }
    cameraMoveIn = 1.0f;
    cameraMoveBack = 1.0f;
    cameraSpeed = 1.0f;
    cameraState = 0;
    turnFlag = 1;
    SetCameraObjectsAlpha(1.0f);
    alphaList.clear();

    ResetObjects();
    ShowListedObjects();
    ApplySimpleLists();
    ApplySavedState();
    ApplySimpleListsState(1);
    SetRender2DAll(1);
    hintObjectName.clear();

    if (ambientManager) ambientManager->Start();
    if (musicManager) musicManager->Start();
    if (effectsManager) effectsManager->Start();

    if (flags & 4)
        for (SBackRenderObject& e : entries)
            if (e.renderKind == 0) e.renderKind = 2;
    if (flags & 1) {
        RunActionList(L"a_back_start", 0, nullptr, -1);
        const wchar_t* name = GetName().c_str();
        if (g_logicSave.IsCounterBPositive(name) && RunActionList(L"a_back_beg", 0, nullptr, -1))
            g_logicSave.DecCounterB(name);
    }
    morphFlag = 0;
    hintEffectFlag = 0;
    missTimer = 0.0f;
    missCount = 0;
    burning = 0;
    burnTime = 0.0f;
    return 1;
}

int CBaseBack::RefreshObjects(int) {
    ApplySimpleLists();
    ApplySavedState();
    ApplySimpleListsState(0);
    return 1;
}

std::wstring CBaseBack::GetXmlFileName() {
    return logicFile;
}

void CBaseBack::UpdateComplexPieces() {
    for (const SAlphaListEntry& a : alphaList) {
        if (a.kind != L"complex") continue;
        SComplexObjectInfo* object = FindComplexObject(a.key.c_str(), a.name.c_str());
        if (!object || !owner || object->pieces.empty()) continue;
        const int ind = object->pieces.front().ind;
        if (IsValidIndex(ind) && entries[static_cast<size_t>(ind)].pickState == 1) owner->ReservedHook(ind);
    }
    alphaList.clear();
}

// ---- base answers of the hooks

int CBaseBack::OnActionEvent(const wchar_t*, int) {
    return 1;
}

int CBaseBack::SpareHookA() {
    return 0;
}

bool CBaseBack::GetActionList(const wchar_t*, SNamedActionList*& list) {
    list = nullptr;
    return false;
}

void CBaseBack::SpareHookB() {}

void CBaseBack::UpdateModeHook(float, kvrgame::CMouseCursor*) {}

void CBaseBack::RenderExtraOverlay() {}

int CBaseBack::SpareHookC() {
    return 0;
}

int CBaseBack::SpareHookD() {
    return 0;
}

int CBaseBack::HasHintTarget() {
    return 0;
}

bool CBaseBack::OnGameEvent(const wchar_t*, const Vec3f&) {
    return false;
}

bool CBaseBack::OnNamedEvent(const wchar_t*) {
    return false;
}

void CBaseBack::UpdatePausedSounds(float) {}

bool CBaseBack::IsPredmetMenuShown() {
    return !modeQueue.empty() && modeQueue.front() == 6;
}

void CBaseBack::EndEpisode(const wchar_t*) {
    g_profile.EraseBackSave(GetName().c_str());
}

void CBaseBack::UndoEpisode(const wchar_t* episode) {
    CBaseBack::EndEpisode(episode);
}

// ---- operations of the scene's second half, not built yet

int CBaseBack::LoadPathObjects(const wchar_t*) {
    LogNotBuilt(L"CBaseBack::LoadPathObjects");
    return 0;
}

void CBaseBack::HighlightFound(int, int) {
    LogNotBuilt(L"CBaseBack::HighlightFound");
}

void CBaseBack::RemoveGlints(int, int) {
    LogNotBuilt(L"CBaseBack::RemoveGlints");
}

void CBaseBack::AddHighlight(int, int) {
    LogNotBuilt(L"CBaseBack::AddHighlight");
}

void CBaseBack::RemoveHighlight(int) {
    LogNotBuilt(L"CBaseBack::RemoveHighlight");
}

void CBaseBack::RenderHighlighted(kvrgame::CBaseGeometryObject*) {
    LogNotBuilt(L"CBaseBack::RenderHighlighted");
}

void CBaseBack::SetHighlightsAlpha(float) {
    LogNotBuilt(L"CBaseBack::SetHighlightsAlpha");
}

void CBaseBack::LightHighlight(int) {
    LogNotBuilt(L"CBaseBack::LightHighlight");
}

void CBaseBack::PlaySound(const wchar_t*, float, float, int) {
    LogNotBuilt(L"CBaseBack::PlaySound");
}

void CBaseBack::ShowGameText(const wchar_t*) {
    LogNotBuilt(L"CBaseBack::ShowGameText");
}

void CBaseBack::ShowTipText(const wchar_t*) {
    LogNotBuilt(L"CBaseBack::ShowTipText");
}


// ---- developer commands

int CBaseBack::OnConsoleCommand(const std::vector<std::wstring>& words) {
    if (words.empty()) return 0;
    const std::wstring& word = words.front();
    // "hide" and "find" as the developer keys give them.
    if (kvrcore::EqualsNoCase(word, L"hide") || kvrcore::EqualsNoCase(word, L"find")) return OnDebugCommand(word);
    if (kvrcore::EqualsNoCase(word, L"form")) {
        for (SBackRenderObject& e : entries)
            if (e.formBound) {
                e.object = nullptr;
                e.formBound = 0;
            }
        delete form;
        form = new kvrgame::CGUIForm(m_core);
        LoadFormIfPresent();
        return 0;
    }
    return 0;
}

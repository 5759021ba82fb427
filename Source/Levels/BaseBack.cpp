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

// The form goes first because it owns the children that bound entries point to. Those pointers are
// then cleared together with their flag, or Release would take them for owned objects and delete
// them twice.
CBaseBack::~CBaseBack() {
    delete form;
    form = nullptr;
    // The form's children went with it.
    for (SBackRenderObject& e : entries)
        if (e.formBound) {
            e.object = nullptr;
            e.formBound = 0;
        }
    // The qualified name states what happens in a destructor anyway: an override in a derived
    // class is no longer reachable.
    CBaseBack::Release(0);
}

// A bound object belongs to the form, so only the pointer is dropped. The entry itself stays in
// the list, which keeps the indexes of the others valid.
void CBaseBack::DeleteEntryObject(SBackRenderObject& entry) {
    if (!entry.formBound) delete entry.object;
    entry.object = nullptr;
    entry.formBound = 0;
}

// Deletes the objects and pick geometry the entries own and the three sound managers; the other
// pointers are borrowed and only cleared. The form survives, so the scene can be filled again.
// Every deleted pointer becomes null, which makes a second call harmless.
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
    pathGroups.clear();
    pathRuns.clear();
    pathRequests.clear();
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

// ---- set-up and start

void CBaseBack::ResetRunState() {
    // Init and Start share this reset. It leaves the entries, the owner, the parent and the random
    // sound groups alone, since Start needs what was set up before it.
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
    pathRuns.clear();
    pathRequests.clear();
}

// Binds the scene to its episode and parent scene without touching the entries or the form. The
// parent has to be set before Start, which picks the overlay quad by it.
int CBaseBack::Init(CBaseEpisod* ownerEpisod, CBaseBack* parentBack) {
    ResetRunState();
    zoomParam = 1.0f;
    overlayScaleParam = 1.0f;
    cameraFlag = 0;
    cameraState = 0;
    alphaList.clear();
    cameraMoves.clear();
    hintObjectName.clear();
    ambientGroups.clear();
    owner = ownerEpisod;
    parent = parentBack;
    return 1;
}

int CBaseBack::Init2(CBaseEpisod* ownerEpisod, CBaseBack* parentBack) {
    // The random sound groups go on.
    std::vector<SAmbientGroup> groups;
    // Init clears ambientGroups, so the groups wait in a local list meanwhile. Swapping moves them
    // out and back without copying a group.
    groups.swap(ambientGroups);
    const int result = Init(ownerEpisod, parentBack);
    ambientGroups.swap(groups);
    return result;
}

// Brings a loaded scene to its opening state: run state first, then the panel's overlays, the
// objects, the sounds and last the script lists. In flags, 1 runs the start lists and 4 moves
// normal entries to the top pass, so 5 does both.
int CBaseBack::Start(int flags) {
    ResetRunState();
    cameraFlag = 0;
    if (CGamePanel* panel = GetGamePanel()) {
        // A scene with a parent takes a different quad from one without.
        overlayQuad = parent ? panel->GetAlphaEkran4() : panel->GetAlphaEkran3();
        cameraOverlay = panel->GetDirka();
        if (cameraOverlay) {
            cameraOverlay->SetPosition3D(Vec3f(0.0f, 250.0f, 0.0f));
            cameraOverlay->SetRender2D(0);
        }
        fadeQuad = panel->GetAlphaEkran2();
    }
    zoomParam = 1.0f;
    overlayScaleParam = 1.0f;
    cameraSpeed = 1.0f;
    cameraState = 0;
    overlayFlag = 1;
    SetCameraObjectsAlpha(1.0f);
    alphaList.clear();
    cameraMoves.clear();

    ResetObjects();
    ShowListedObjects();
    // The saved state is applied between the two list passes. RefreshObjects repeats these three
    // steps in the same order but passes 0 to the last one.
    ApplySimpleLists();
    ApplySavedState();
    ApplySimpleListsState(1);
    SetRender2DAll(1);
    hintObjectName.clear();

    if (ambientManager) ambientManager->Start();
    if (musicManager) musicManager->Start();
    if (effectsManager) effectsManager->Start();

    // Only kind 0 changes, to 2; entries already highlighted or in the top pass keep their kind.
    if (flags & 4)
        for (SBackRenderObject& e : entries)
            if (e.renderKind == 0) e.renderKind = 2;
    if (flags & 1) {
        RunActionList(L"a_back_start", 0, nullptr, -1);
        const wchar_t* name = GetName().c_str();
        // The second list is tried only while the scene's counter is positive, and the counter is
        // lowered only when the list reports success. A list that fails leaves it for the next
        // start.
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

// Applies lists and saved state again in a running scene, without the reset, sound start and
// script lists of Start.
int CBaseBack::RefreshObjects(int) {
    ApplySimpleLists();
    ApplySavedState();
    ApplySimpleListsState(0);
    return 1;
}

std::wstring CBaseBack::GetXmlFileName() {
    return logicFile;
}

void CBaseBack::ReInitForm() {
    if (form) form->ReInit();
}

// Reports to the owner the first piece of each complex object in the alpha list, provided its
// entry is pickable. Other kinds are skipped, and the list is emptied at the end whether or not
// anything was reported.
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

// The out pointer is cleared even though the answer is false, so a caller never keeps an old list.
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

// The base accepts every candidate: the names are ignored and an entry offered twice is listed
// twice.
bool CBaseBack::AddHintCandidate(const wchar_t*, const wchar_t*, std::vector<int>& list, int entry,
                                 const wchar_t*) {
    list.push_back(entry);
    return true;
}

// Bound entries let go of their objects before the form deletes them. They stay in the list with a
// null object and no longer count as bound until something binds them again.
void CBaseBack::RecreateForm() {
    for (SBackRenderObject& e : entries)
        if (e.formBound) {
            e.object = nullptr;
            e.formBound = 0;
        }
    delete form;
    form = new kvrgame::CGUIForm(m_core);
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
    // The empty test has to come first, as front() on an empty queue is undefined.
    return !modeQueue.empty() && modeQueue.front() == 6;
}

void CBaseBack::EndEpisode(const wchar_t*) {
    g_profile.EraseBackSave(GetName().c_str());
}

void CBaseBack::UndoEpisode(const wchar_t* episode) {
    // The qualified call runs the base version even when a derived scene overrides EndEpisode, so
    // here an undo only erases the scene's save.
    CBaseBack::EndEpisode(episode);
}

// ---- developer commands

int CBaseBack::OnConsoleCommand(const std::vector<std::wstring>& words) {
    if (words.empty()) return 0;
    const std::wstring& word = words.front();
    // "hide" and "find" as the developer keys give them.
    if (kvrcore::EqualsNoCase(word, L"hide") || kvrcore::EqualsNoCase(word, L"find")) return OnDebugCommand(word);
    // The new form is empty until LoadFormIfPresent fills it, hence the order.
    if (kvrcore::EqualsNoCase(word, L"form")) {
        RecreateForm();
        LoadFormIfPresent();
        return 0;
    }
    return 0;
}

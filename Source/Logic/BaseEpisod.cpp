// The episode's state machine: the per-frame update and drawing by state, the content switch between
// scenes, cut-scenes, mini-games and the diary, and the life cycle the logic drives.
#include "Logic/BaseEpisod.h"

#include "Cutscenes/BaseRolik.h"
#include "Game.h"
#include "Interface/Dnevnik.h"
#include "Interface/GamePanel.h"
#include "Interface/Map.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/RenderSystem.h"
#include "KVRCore/Text.h"
#include "KVRGame/GManagerAmbientSound.h"
#include "KVRGame/GManagerSound.h"
#include "KVRGame/StaticObject3D.h"
#include "Levels/BaseLevel.h"
#include "Logic/Logic.h"
#include "Logic/LogicGlobals.h"
#include "MiniGame/BaseMiniGame.h"
#include "Profiles/PlayerProfile.h"
#include "Profiles/ProfileManager.h"

namespace {

// Every fade of the episode takes half a second; the darkening before a cut-scene a whole one.
constexpr float kFadeSpeed = 2.0f;
constexpr float kRolikDarkenSpeed = 1.0f;

void DepthTestOff() {
    if (g_renderSystem) g_renderSystem->SetZEnable(0);
}

void SaveCurrentProfile() {
    if (g_profileManager) g_profileManager->SaveUser(g_profile);
}

} // namespace

CBaseEpisod::CBaseEpisod() = default;

CBaseEpisod::~CBaseEpisod() {
    // Release also takes this episode out of the game panel, which would otherwise keep a dangling
    // pointer.
    Release();
}

// ---- scenes

CBaseLevel* CBaseEpisod::FindBack(const wchar_t* name) {
    // Callers pass names straight from the save, which may be empty; that finds no scene, and they
    // then fall back to idle.
    if (!name || !*name) return nullptr;
    for (CBaseLevel* back : backs)
        if (back && kvrcore::EqualsNoCase(back->GetName(), name)) return back;
    return nullptr;
}

int CBaseEpisod::RunBackAction(const wchar_t* back, const wchar_t* region, const wchar_t* list, int phase,
                               const SActionInfo* probe, int mask) {
    // Without a scene name the list belongs to the episode itself. A named scene that is not part
    // of this episode answers 0, and a null region is passed on as empty text.
    if (!back || !*back) return FireEvent(list, phase, probe, mask);
    CBaseLevel* found = FindBack(back);
    return found ? found->FireEventIn(region ? region : L"", list, phase, probe, mask) : 0;
}

int CBaseEpisod::RunBackActionE(const wchar_t* back, const wchar_t* region, const wchar_t* list, int phase,
                                const SActionInfo* probe, int mask) {
    // The same routing as RunBackAction, but to the other pair of runners: FireEventE for the
    // episode and RunActionListIn for a scene.
    if (!back || !*back) return FireEventE(list, phase, probe, mask);
    CBaseLevel* found = FindBack(back);
    return found ? found->RunActionListIn(region ? region : L"", list, phase, probe, mask) : 0;
}

int CBaseEpisod::OnActionEvent(const wchar_t*, int) {
    return 1;
}

int CBaseEpisod::ReservedQuery(int) {
    return 0;
}

bool CBaseEpisod::AreAllBacksFinished() {
    for (CBaseLevel* back : backs)
        if (back && !g_logicSave.IsCounterDone(back->GetName().c_str())) return false;
    return true;
}

bool CBaseEpisod::IsComplete() {
    // Both conditions are needed: no open task left and the save counter of each scene done. An
    // episode without scenes passes the second test, so Init and Restore would refuse it once no
    // task is open.
    return g_logicSave.openTaskCount <= 0 && AreAllBacksFinished();
}

bool CBaseEpisod::IsPlaying() {
    // A range test that depends on the numeric order of the state constants: a state placed
    // between STATE_SCENE and STATE_LEAVE counts as playing, and then Release, SaveState and the
    // panel calls work on currentBack.
    return state >= STATE_SCENE && state <= STATE_LEAVE;
}

bool CBaseEpisod::IsEnding() {
    // Looks at the request, not at the current state, so it is true as soon as leaving is asked
    // for and until the fade has ended. StartMiniGame makes the same request, so it is true on the
    // way to a mini-game too.
    return requestedState == STATE_LEAVE;
}

int CBaseEpisod::GetState() {
    return state;
}

CBaseBack* CBaseEpisod::GetBackToSwitch() {
    return nextBack;
}

CBaseBack* CBaseEpisod::GetCurrentBack() {
    return currentBack;
}

void CBaseEpisod::GetBacks(std::vector<CBaseBack*>& list) {
    list.assign(backs.begin(), backs.end());
}

// ---- fades

void CBaseEpisod::FadeOut(float speed) {
    // The direction is that of the dark quad: FadeOut takes it from opaque to clear and so
    // uncovers the picture, while FadeIn covers it. At speed 2 a frame of 0.1 s changes the alpha
    // by 0.2.
    fadeAlpha = 1.0f;
    fadeDirection = -1;
    fadeSpeed = speed;
    if (fadeQuad) fadeQuad->SetAlpha(1.0f);
}

void CBaseEpisod::FadeIn(float speed) {
    fadeAlpha = 0.0f;
    fadeDirection = 1;
    fadeSpeed = speed;
    if (fadeQuad) fadeQuad->SetAlpha(0.0f);
}

bool CBaseEpisod::UpdateFade(float dt) {
    // False means that nothing is left to wait for: either no fade is set or it reached its limit
    // in this very step. The states that wait for a fade move on with that answer, so a missing
    // fade cannot hold them up.
    if (fadeDirection == 0) return false;
    bool running = true;
    fadeAlpha += static_cast<float>(fadeDirection) * dt * fadeSpeed;
    if (fadeDirection == 1 && fadeAlpha >= 1.0f) {
        fadeAlpha = 1.0f;
        fadeDirection = 0;
        running = false;
    } else if (fadeDirection == -1 && fadeAlpha <= 0.0f) {
        fadeAlpha = 0.0f;
        fadeDirection = 0;
        running = false;
    }
    if (fadeQuad) fadeQuad->SetAlpha(fadeAlpha);
    return running;
}

void CBaseEpisod::RenderFade() {
    // A finished fade has direction 0 and is no longer drawn, even when it ended fully dark.
    if (fadeDirection != 0 && fadeQuad) fadeQuad->Render();
}

// ---- the content switch

int CBaseEpisod::SwitchContent() {
    // Carries out the state asked for in requestedState. Asking for the current state again does
    // nothing, so code that has already prepared a state sets both variables together to keep its
    // content from being started a second time.
    if (state == requestedState) return 0;
    // Covers leaving a mini-game for something like the menu; coming back loads and starts it
    // again below. FinishMiniGame and WinMiniGame clear the pointer, so the frame they unloaded is
    // not unloaded twice.
    if (state == STATE_MINIGAME && currentMiniGame) currentMiniGame->UnLoad(3);
    switch (requestedState) {
    case STATE_ENTER:
        // On failure EnterBack has already put both states to idle. The answer is still 1, because
        // the state was dealt with.
        if (!EnterBack()) return 1;
        break;
    case STATE_LEAVE:
        FadeIn(kFadeSpeed);
        if (currentBack) {
            currentBack->FadeAmbient();
            currentBack->FadeMusic();
        }
        break;
    case STATE_ROLIK:
    case STATE_ROLIK_DARKEN:
        EnterRolik();
        break;
    case STATE_MINIGAME:
        if (currentMiniGame) {
            currentMiniGame->Load(3);
            // A negative answer is only logged and the state is entered all the same. The scene's
            // sounds are stopped just for a mini-game that started and pauses the scene.
            if (currentMiniGame->OnStart() < 0) {
                KVR_LOG_ERROR(L"Start minigame %s", currentMiniGame->GetName().c_str());
            } else if (currentMiniGame->PausesScene()) {
                if (ambientManager) ambientManager->Silence(1);
                if (soundManager) soundManager->StopAll(0.5f);
            }
        }
        break;
    case STATE_DIARY_OPEN:
        if (CDnevnik* diary = GetDnevnik()) diary->OpenAtEpisode(this);
        break;
    default:
        break;
    }
    // Reads requestedState again instead of using the case above, because EnterBack can replay a
    // cut-scene and so change the request to STATE_ROLIK.
    state = requestedState;
    return 1;
}

bool CBaseEpisod::EnterBack() {
    currentBack = nextBack;
    if (!currentBack) {
        state = requestedState = STATE_IDLE;
        return false;
    }
    // Set before the scene is loaded and started, since PlayRolik below calls SwitchContent again.
    // If the old state were still STATE_ROLIK, that nested call would see no difference and would
    // not start the cut-scene.
    state = STATE_ENTER;
    currentBack->Load(1);
    if (!currentBack->Start(hiddenObjectFlag ? 9 : 1)) {
        KVR_LOG_ERROR(L"Start level %s", currentBack->GetName().c_str());
        // Undoes the Load above; in the idle state Update then answers 1 to its caller.
        currentBack->UnLoad(3);
        state = requestedState = STATE_IDLE;
        return false;
    }
    if (CMap* map = GetMap()) map->SetCurrentLocationName(currentBack->GetXmlFileName());
    // An item put aside in the profile is offered once on entering a scene: it is queued, its
    // counter is set to 0 and the field is cleared. With hiddenObjectFlag set it stays in the
    // profile for a later entry.
    if (hiddenObjectFlag == 0 && !g_profile.deferredItem.empty()) {
        const std::wstring item = g_profile.deferredItem;
        currentBack->QueuePredmetMenu(item.c_str());
        g_profile.SetCounter(item.c_str(), 0);
        g_profile.deferredItem.clear();
        g_hintTimer = 0.0f;
        g_hogHintTimer = 0.0f;
    }
    if (!g_profile.runningCutScene.empty()) {
        // A name still stored here belongs to a cut-scene that did not reach FinishRolik, so it is
        // played again. The copy is needed because EnterRolik assigns the same profile field while
        // the name is in use.
        const std::wstring replay = g_profile.runningCutScene;
        PlayRolik(replay.c_str(), 0);
    }
    FadeOut(kFadeSpeed);
    return true;
}

void CBaseEpisod::EnterRolik() {
    CBaseRolik* rolik = currentRolik;
    if (!rolik) return;
    if (rolik->IsLoaded()) {
        rolik->Load(3);
    } else if (rolik->Prepare(3) <= 0) {
        KVR_LOG_ERROR(L"Load rolik %s", rolik->GetName().c_str());
        return;
    }
    // Remembers a cut-scene shown over the scene; FinishRolik uses this to go back to the scene
    // without loading it again.
    g_activeRolik = rolik->GetHideOnLevel() ? rolik : nullptr;
    // A direct start cuts the scene's sounds and uncovers the first picture. With darkening the
    // sounds fade together with the scene, and the picture is uncovered later, at the end of
    // STATE_ROLIK_DARKEN.
    if (requestedState == STATE_ROLIK) {
        FadeOut(kFadeSpeed);
        if (currentBack) {
            currentBack->SilenceAmbient();
            currentBack->SilenceMusic();
        }
    } else {
        FadeIn(kRolikDarkenSpeed);
        if (currentBack) {
            currentBack->FadeAmbient();
            currentBack->FadeMusic();
        }
    }
    if (ambientManager) ambientManager->Silence(1);
    if (musicManager) musicManager->Silence(1);
    if (soundManager) soundManager->StopAll(0.5f);
    StopCurrentTrack(0.5f);
    // Stored and saved before the start, so that a game closed during the cut-scene plays it again
    // at the next entry into a scene.
    g_profile.runningCutScene = rolik->GetName();
    SaveCurrentProfile();
    if (rolik->Start() < 0) KVR_LOG_ERROR(L"Start rolik %s", rolik->GetName().c_str());
}

void CBaseEpisod::PlayRolik(const wchar_t* name, int darkenFirst) {
    if (!name) return;
    auto it = g_rolikMap.find(name);
    // An unknown name or a null entry leaves the states and the current cut-scene untouched.
    if (it == g_rolikMap.end() || !it->second) return;
    currentRolik = it->second;
    requestedState = darkenFirst ? STATE_ROLIK_DARKEN : STATE_ROLIK;
    SwitchContent();
}

bool CBaseEpisod::StartMiniGame(const wchar_t* name) {
    currentMiniGame = nullptr;
    for (CBaseMiniGame* frame : g_miniGameList)
        if (frame && name && kvrcore::EqualsNoCase(frame->GetName(), name)) {
            currentMiniGame = frame;
            // The mini-game does not start here. The scene first fades out, is saved and unloaded
            // in STATE_LEAVE, and then returnState brings up STATE_MINIGAME. An unknown name
            // leaves the states alone but has already cleared currentMiniGame.
            requestedState = STATE_LEAVE;
            returnState = STATE_MINIGAME;
            return true;
        }
    return false;
}

void CBaseEpisod::ReturnToBack() {
    nextBack = FindBack(g_logicSave.returnBackName.c_str());
    if (nextBack) {
        requestedState = STATE_ENTER;
        returnState = STATE_IDLE;
    } else {
        requestedState = STATE_IDLE;
    }
}

void CBaseEpisod::FinishRolik() {
    nextBack = FindBack(g_logicSave.returnBackName.c_str());
    if (nextBack && g_activeRolik && currentBack) {
        // Shown over the scene: the scene is still there.
        state = requestedState = STATE_SCENE;
        returnState = STATE_IDLE;
        currentBack->StopAllAmbient();
    } else if (nextBack) {
        requestedState = STATE_ENTER;
        returnState = STATE_IDLE;
    } else {
        requestedState = STATE_IDLE;
    }
    currentRolik->UnLoad(3);
    // The event is kept for the next update in STATE_SCENE or STATE_ENTER, when a scene is there
    // to react. The text has to be built before currentRolik is cleared.
    pendingEvent = L"a_end_rolik_" + currentRolik->GetName();
    // Must be empty before the scene is entered again, or EnterBack would replay the cut-scene
    // that has just ended.
    g_profile.runningCutScene.clear();
    currentRolik = nullptr;
    StopAllAmbient();
    StopAllManagedMusic();
}

void CBaseEpisod::FinishMiniGame() {
    DepthTestOff();
    hiddenObjectFlag = g_logicSave.hiddenObjectFlag;
    // The return is requested before the event is fired, so an action list that asks for another
    // state replaces this request instead of being overwritten by it.
    ReturnToBack();
    CBaseMiniGame* frame = currentMiniGame;
    if (frame->IsSolved()) FireEvent((L"del_mini_" + frame->GetName()).c_str(), 0, nullptr, -1);
    if (frame->PausesScene()) StopAllAmbient();
    frame->UnLoad(3);
    currentMiniGame = nullptr;
}

void CBaseEpisod::WinMiniGame() {
    // The frame ends as if it had been left solved: finished, depth test off, unloaded.
    CBaseMiniGame* frame = currentMiniGame;
    frame->Finish();
    DepthTestOff();
    hiddenObjectFlag = g_logicSave.hiddenObjectFlag;
    ReturnToBack();
    // Fired without asking IsSolved, unlike in FinishMiniGame, because this path counts as a win.
    FireEvent((L"del_mini_" + frame->GetName()).c_str(), 0, nullptr, -1);
    if (frame->PausesScene()) StopAllAmbient();
    frame->UnLoad(3);
    currentMiniGame = nullptr;
}

// ---- the frame

int CBaseEpisod::Update(float dt, kvrgame::CMouseCursor* cursor) {
    // Deferred actions go on in whatever state the episode is. The return value tells the caller
    // what to do next: 1 when idle, 2 for the menu, 3 for the guide, otherwise 0.
    UpdateDeferredActions(dt);
    switch (state) {
    case STATE_IDLE:
        return 1;
    case STATE_SCENE: {
        if (!WaitMusic(dt)) NextMusic();
        UpdateManagers(dt);
        if (!currentBack) return 0;
        if (!pendingEvent.empty()) {
            // Moved out and cleared before firing, so that an event queued by the actions
            // themselves is kept for the next update. A moved-from string has no promised content,
            // hence the explicit clear.
            const std::wstring event = std::move(pendingEvent);
            pendingEvent.clear();
            FireEvent(event.c_str(), 0, nullptr, -1);
        }
        // Tested again because the actions just fired may have changed the current scene.
        if (!currentBack) return 0;
        const long r = currentBack->Update(dt, cursor);
        // Set by Start and MarkTasksChanged; the scene is told once and the flag is taken back.
        if (changedFlag && currentBack) {
            currentBack->NotifyActiveRegion();
            changedFlag = 0;
        }
        // The episode ends only when the scene's own update answers 0 and no task or scene is left
        // open.
        if (r != 0 || !IsComplete()) return 0;
        if (ambientManager) ambientManager->Silence(1);
        if (musicManager) musicManager->Silence(1);
        if (soundManager) soundManager->StopAll(0.5f);
        FireEvent(L"end_episod", 0, nullptr, -1);
        requestedState = STATE_LEAVE;
        // After the fade STATE_LEAVE takes this value over, the episode becomes idle and Update
        // answers 1. Calling SwitchContent directly starts the fade before this frame is drawn.
        returnState = STATE_IDLE;
        if (CGamePanel* panel = GetGamePanel()) panel->ReleaseCursorItem(0);
        SwitchContent();
        return 0;
    }
    case STATE_ENTER:
        if (!pendingEvent.empty()) {
            const std::wstring event = std::move(pendingEvent);
            pendingEvent.clear();
            FireEvent(event.c_str(), 0, nullptr, -1);
        }
        if (currentBack) currentBack->UpdateSceneObjects(dt, cursor);
        if (g_activeRolik) g_activeRolik->Update(dt, nullptr);
        if (!UpdateFade(dt)) requestedState = STATE_SCENE;
        UpdateManagers(dt);
        return 0;
    case STATE_LEAVE:
        if (currentBack) currentBack->UpdateWithPanel(dt, cursor);
        UpdateManagers(dt);
        if (UpdateFade(dt)) return 0;
        // Progress is written while the scene is still loaded. A profile without a name is not
        // saved.
        if (g_profileManager && !g_profile.name.empty()) {
            if (CLogic* logic = GetLogic()) logic->SaveProgress(0);
            g_profileManager->SaveUser(g_profile);
        }
        if (currentBack) {
            currentBack->StopAllSoundEffects();
            currentBack->FinishAllB(resumeBackName.c_str());
            currentBack->UnLoad(3);
        }
        // Goes where the fade was leading: after StartMiniGame the request becomes STATE_MINIGAME
        // and returnState falls back to idle, so that a later fade does not lead there again.
        requestedState = returnState;
        returnState = STATE_IDLE;
        SwitchContent();
        return 0;
    case STATE_ROLIK:
        UpdateFade(dt);
        if (!currentRolik) return 0;
        currentRolik->Update(dt, cursor);
        if (!currentRolik->IsFinished()) return 0;
        FinishRolik();
        return 0;
    case STATE_MINIGAME: {
        if (!currentMiniGame) return 0;
        UpdateMusicManager(dt);
        // A mini-game that does not pause the scene keeps the ambient sounds running behind it.
        if (!currentMiniGame->PausesScene()) UpdateAmbientManager(dt);
        currentMiniGame->Update(dt, cursor);
        if (!currentMiniGame->IsFinished()) return 0;
        FinishMiniGame();
        return 0;
    }
    case STATE_MENU:
        // The request already points back, so the next SwitchContent resumes the state from which
        // the menu was opened.
        requestedState = returnState;
        return 2;
    case STATE_GUIDE:
        requestedState = returnState;
        return 3;
    case STATE_DIARY_OPEN:
    case STATE_DIARY_CLOSE: {
        UpdateMusicManager(dt);
        UpdateAmbientManager(dt);
        if (currentBack) currentBack->UpdateSounds(dt);
        // Without a diary there is nothing to wait for.
        CDnevnik* diary = GetDnevnik();
        // A nonzero answer means that the animation is over; the switch to the open diary or back
        // to the scene follows at the end of Render.
        if (!diary || diary->Animate(dt) != 0)
            requestedState = state == STATE_DIARY_OPEN ? STATE_DIARY : STATE_SCENE;
        if (CGamePanel* panel = GetGamePanel()) panel->Update(dt, cursor);
        return 0;
    }
    case STATE_DIARY: {
        if (!WaitMusic(dt)) NextMusic();
        UpdateMusicManager(dt);
        UpdateAmbientManager(dt);
        if (currentBack) currentBack->UpdateSounds(dt);
        CDnevnik* diary = GetDnevnik();
        if (!diary || diary->Update(dt, cursor) != 0) {
            requestedState = STATE_DIARY_CLOSE;
            SwitchContent();
        }
        if (CGamePanel* panel = GetGamePanel()) panel->Update(dt, cursor);
        return 0;
    }
    case STATE_ROLIK_DARKEN:
        if (currentBack) currentBack->UpdateWithPanel(dt, cursor);
        UpdateManagers(dt);
        if (UpdateFade(dt)) return 0;
        // The cut-scene was started by EnterRolik when the darkening began. Setting both states
        // together keeps SwitchContent from running EnterRolik again; what remains is to uncover
        // the picture.
        state = requestedState = STATE_ROLIK;
        FadeOut(kFadeSpeed);
        return 0;
    default:
        return 0;
    }
}

void CBaseEpisod::Render() {
    CGamePanel* panel = GetGamePanel();
    switch (state) {
    case STATE_SCENE:
        if (currentBack) currentBack->Render();
        break;
    case STATE_ENTER:
        if (currentBack) currentBack->RenderWithPanel();
        // A cut-scene shown over the scene takes the place of the fade during the entry.
        if (g_activeRolik)
            g_activeRolik->Render();
        else if (currentBack && currentBack->GetFadeFlag())
            RenderFade();
        break;
    case STATE_LEAVE:
    case STATE_ROLIK_DARKEN:
        if (currentBack) currentBack->Render();
        RenderFade();
        break;
    case STATE_ROLIK:
        if (currentRolik)
            currentRolik->Render();
        else if (g_activeRolik)
            g_activeRolik->Render();
        RenderFade();
        if (currentMiniGame) currentMiniGame->Render();
        break;
    case STATE_MINIGAME:
        if (currentMiniGame) currentMiniGame->Render();
        break;
    case STATE_MENU:
    case STATE_GUIDE:
        // The scene stays visible behind the menu or guide only if it was opened from the running
        // scene.
        if (returnState == STATE_SCENE && currentBack) currentBack->Render();
        break;
    case STATE_DIARY_OPEN:
    case STATE_DIARY_CLOSE:
    case STATE_DIARY:
        // The scene shows behind the diary while it opens or closes; once it is open, the scene is
        // left out.
        if (state != STATE_DIARY && currentBack) currentBack->RenderWithoutPanel();
        if (CDnevnik* diary = GetDnevnik()) diary->Render();
        if (panel) {
            panel->Render();
            panel->RenderCursorItem();
        }
        break;
    default:
        break;
    }
    // Requests made during the update take effect here, after the drawing, so loading new content
    // does not come between the update and the picture of the same state.
    SwitchContent();
}

// ---- life cycle

void CBaseEpisod::DeleteManagers() {
    delete soundManager;
    delete ambientManager;
    delete musicManager;
    // The other methods test these pointers for null, so clearing them lets Release run twice and
    // late calls pass.
    soundManager = nullptr;
    ambientManager = nullptr;
    musicManager = nullptr;
}

void CBaseEpisod::ReplaceManagers() {
    DeleteManagers();
    soundManager = new kvrgame::CGManagerSound(g_gameCore);
    ambientManager = new kvrgame::CGManagerAmbientSound(g_gameCore);
    musicManager = new kvrgame::CGManagerAmbientSound(g_gameCore);
}

bool CBaseEpisod::CollectBacks(bool restoring) {
    // The save decides which scenes belong to the episode and in what order; a counter without a
    // matching level is passed over. The levels are borrowed from g_levelList, so giving up on a
    // failed one just empties the list.
    for (const auto& counters : g_logicSave.backCounters)
        for (CBaseLevel* level : g_levelList) {
            if (!level || !kvrcore::EqualsNoCase(level->GetName(), counters.first)) continue;
            backs.push_back(level);
            const int ok = restoring ? level->Init2(this, nullptr) : level->Init(this, nullptr);
            if (!ok) {
                backs.clear();
                return false;
            }
        }
    return true;
}

bool CBaseEpisod::Init() {
    resumeBackName = g_logicSave.resumeBackName;
    // The track has to be stopped while the old list and index still describe it; both are reset
    // right after.
    if (musicIndex >= 0 && musicIndex < static_cast<int>(musicList.size())) StopCurrentTrack(0.0f);
    musicList.clear();
    musicPause = 4.0f;
    musicIndex = -1;
    musicStopped = 0;
    backs.clear();
    deferredActions.clear();
    state = requestedState = returnState = 0;
    currentBack = nextBack = nullptr;
    hiddenObjectFlag = 0;
    ReplaceManagers();
    if (CGamePanel* panel = GetGamePanel()) panel->ClearInventory();
    if (!CollectBacks(false)) return false;
    if (IsComplete()) return false;
    CGamePanel* panel = GetGamePanel();
    // Borrowed from the panel. Without a panel the fades still count down, so the states move on
    // with nothing drawn.
    fadeQuad = panel ? panel->GetAlphaEkran() : nullptr;
    FireEvent(L"a_init", 0, nullptr, -1);
    return true;
}

bool CBaseEpisod::Restore() {
    resumeBackName = g_logicSave.resumeBackName;
    // Unlike Init, a restored episode keeps the panel's inventory and the music list, prepares its
    // levels through Init2 and does not fire "a_init".
    deferredActions.clear();
    ReplaceManagers();
    backs.clear();
    state = requestedState = returnState = 0;
    currentBack = nextBack = nullptr;
    hiddenObjectFlag = 0;
    if (!CollectBacks(true)) return false;
    if (IsComplete()) return false;
    CGamePanel* panel = GetGamePanel();
    fadeQuad = panel ? panel->GetAlphaEkran() : nullptr;
    if (g_logicSave.returnBackName.empty()) return true;
    nextBack = FindBack(g_logicSave.returnBackName.c_str());
    hiddenObjectFlag = g_logicSave.hiddenObjectFlag;
    if (nextBack) {
        returnState = STATE_ENTER;
        // This only asks for the saved scene; it is loaded by the SwitchContent call in Start.
        requestedState = STATE_ENTER;
        if (panel) panel->ReleaseCursorItem(0);
    } else {
        requestedState = STATE_IDLE;
    }
    return true;
}

bool CBaseEpisod::Start() {
    if (CGamePanel* panel = GetGamePanel()) panel->SetEpisode(this);
    changedFlag = 1;
    if (ambientManager) ambientManager->Start();
    if (musicManager) musicManager->Start();
    if (soundManager) soundManager->Start();
    StopCurrentTrack(0.0f);
    musicPause = 4.0f;
    pendingEvent.clear();
    FireEvent(L"a_episod_start", 0, nullptr, -1);
    // Fails when no state other than the current one was requested, whether by Restore or by the
    // actions fired so far.
    return SwitchContent() != 0;
}

void CBaseEpisod::Stop() {
    switch (state) {
    case STATE_ROLIK:
        if (currentRolik) {
            // runningCutScene is not cleared on this path, so the interrupted cut-scene is played
            // again later.
            currentRolik->StopRolik(1);
            currentRolik->UnLoad(3);
            DepthTestOff();
            currentRolik = nullptr;
            g_activeRolik = nullptr;
        }
        break;
    case STATE_MINIGAME:
        if (currentMiniGame) {
            currentMiniGame->Finish();
            DepthTestOff();
            currentMiniGame->UnLoad(3);
            currentMiniGame = nullptr;
        }
        break;
    case STATE_SCENE:
    case STATE_ENTER:
    case STATE_LEAVE:
    case STATE_MENU:
    case STATE_GUIDE:
        if (currentBack) {
            currentBack->StopAllSounds();
            currentBack->UnLoad(3);
            currentBack = nullptr;
        }
        break;
    default:
        break;
    }
    SilenceAmbient();
    if (musicManager) musicManager->Silence(0);
    StopSoundEffects();
    StopCurrentTrack(0.0f);
}

void CBaseEpisod::Release() {
    // Another episode may have registered with the panel in the meantime, and its pointer must
    // stay.
    if (CGamePanel* panel = GetGamePanel(); panel && panel->GetEpisode() == this) panel->SetEpisode(nullptr);
    if (musicIndex >= 0 && musicIndex < static_cast<int>(musicList.size())) StopCurrentTrack(0.0f);
    if (IsPlaying() && currentBack) {
        currentBack->UnLoad(3);
        currentBack->SilenceAmbient();
        currentBack->SilenceMusic();
        currentBack->StopAllSoundEffects();
    } else if ((state == STATE_ROLIK || state == STATE_ROLIK_DARKEN) && currentRolik) {
        currentRolik->UnLoad(3);
        currentRolik->StopRolik(1);
    } else if (state == STATE_MINIGAME && currentMiniGame) {
        currentMiniGame->UnLoad(3);
        currentMiniGame->Finish();
    }
    DeleteManagers();
}

void CBaseEpisod::SaveState() {
    if (IsPlaying() && currentBack) currentBack->FinishAllB(resumeBackName.c_str());
    FlushDeferredActions();
    // Repeated because the flushed actions may have left new work in the scene, or changed the
    // scene or state; that is why the condition is evaluated again too.
    if (IsPlaying() && currentBack) currentBack->FinishAllB(resumeBackName.c_str());
}

void CBaseEpisod::UpdatePaused(float dt) {
    if (state != STATE_SCENE) return;
    UpdateMusicManager(dt);
    UpdateAmbientManager(dt);
    if (currentBack) currentBack->UpdatePausedSounds(dt);
}

// ---- developer commands

namespace {

// One row of the "hog" command: its number and up to three item names, with null in unused places.
struct SHogRow {
    int a;
    const wchar_t* items[3];
};

// The numbers jump from 12 to 42, so a row is found by its number and not by its index.
const SHogRow kHogRows[] = {
    {1, {L"Kamen", L"Kanistra", L"Steklorez"}},       {2, {L"Kotelok", L"Richag", nullptr}},
    {3, {L"Lopata", L"Objectiv", L"Verevka"}},        {4, {L"Gubka", L"KluchGaechniy", L"Drova"}},
    {5, {L"RuchkiPlity", L"Shtopor", nullptr}},       {6, {L"RuchkaOkna", L"Kusachki", L"Leyka"}},
    {7, {L"BlackKamni", L"Vaza", L"SadNojnicy"}},     {8, {L"BelieKamni", L"ZontTrost", nullptr}},
    {9, {L"Rukoyatka", L"Plastinka", L"Molotochek"}}, {10, {L"Meshochek", L"Noj", L"Topor"}},
    {11, {L"Ploskogubci", L"Grabli", nullptr}},       {12, {L"Arbalet", L"Videomagnitofon", nullptr}},
    {42, {L"Otvertochka", nullptr, nullptr}},         {43, {L"Maslenka", L"NojPerochinniy", nullptr}},
    {46, {L"Skalpel", L"Molotok", nullptr}},          {49, {L"Spiral", L"Moneta", nullptr}},
};

} // namespace

int CBaseEpisod::DebugCommand(const std::vector<std::wstring>& words) {
    if (words.empty()) return 0;
    // The words are compared as text: "hog 5 2" fires "a_open_hog_Shtopor" and then
    // "a_open_hog_05", while "hog 05 2" matches no row.
    if (words.size() >= 3 && words[0] == L"hog") {
        for (const SHogRow& row : kHogRows)
            for (int b = 1; b <= 3; ++b) {
                if (!row.items[b - 1] || words[1] != std::to_wstring(row.a) || words[2] != std::to_wstring(b))
                    continue;
                FireEvent((std::wstring(L"a_open_hog_") + row.items[b - 1]).c_str(), 0, nullptr, -1);
                wchar_t digits[16];
                swprintf(digits, 16, L"%02d", row.a);
                FireEvent((std::wstring(L"a_open_hog_") + digits).c_str(), 0, nullptr, -1);
            }
    }
    // Also reached after a "hog" command, which then fires "a_open_back_hog" as well.
    FireEvent((L"a_open_back_" + words[0]).c_str(), 0, nullptr, -1);
    if (state == STATE_SCENE && currentBack) return currentBack->OnConsoleCommand(words);
    if (state == STATE_MINIGAME && currentMiniGame && kvrcore::EqualsNoCase(words[0], L"win")) {
        WinMiniGame();
        return 0;
    }
    return 0;
}

// ---- the game panel's questions and buttons

int CBaseEpisod::FireBackEvent(const wchar_t* name, int phase, const SActionInfo* probe, int mask) {
    // Without a scene nothing can object, so the answer is 1; a scene's answer is reduced to 0 or
    // 1.
    if (!currentBack) return 1;
    return currentBack->FireEvent(name, phase, probe, mask) == 0 ? 0 : 1;
}

bool CBaseEpisod::ClickHint() {
    if (state != STATE_SCENE || !currentBack || !currentBack->IsIdle()) return false;
    return FireEvent(L"a_gp_click_hint", 0, nullptr, -1) != 0;
}

int CBaseEpisod::UseHint() {
    return state == STATE_SCENE && currentBack ? currentBack->UseHint(0) : 0;
}

bool CBaseEpisod::RequestMenu() {
    // Remembers where to return to. The menu state begins with the next SwitchContent, and the
    // Update after that reports 2.
    returnState = state;
    requestedState = STATE_MENU;
    return true;
}

bool CBaseEpisod::RequestGuide() {
    returnState = state;
    requestedState = STATE_GUIDE;
    return true;
}

bool CBaseEpisod::CanOpenMenu() {
    return state == STATE_SCENE && currentBack && currentBack->CanOpenMenu();
}

bool CBaseEpisod::ReturnFromOverlay() {
    requestedState = returnState;
    return true;
}

void CBaseEpisod::OpenDiary() {
    requestedState = STATE_DIARY_OPEN;
}

bool CBaseEpisod::DrawsCursorItem(const std::wstring& name, const kvrmath::Vec3<float>& position) {
    if (!IsPlaying() || !currentBack) return false;
    return currentBack->OnGameEvent(name.c_str(), position);
}

void CBaseEpisod::ClearPanelItem(const std::wstring& name) {
    if (!IsPlaying() || !currentBack) return;
    // The scene hears of the item first, then the episode's own list runs: "Noj" fires
    // "gpanel_clear_p_Noj".
    currentBack->OnNamedEvent(name.c_str());
    FireEvent((L"gpanel_clear_p_" + name).c_str(), 0, nullptr, -1);
}

bool CBaseEpisod::FindPanelList(const wchar_t* tag, std::wstring& key) {
    return g_logicSave.actionTable.FindTaggedKey(L"gpanel_mc", tag, key);
}

bool CBaseEpisod::HasPanelList(const wchar_t* tag) {
    if (!tag || !*tag) return false;
    return g_logicSave.actionTable.HasTaggedKey(L"gpanel_mc", tag);
}

bool CBaseEpisod::IsReplacementItem(const std::wstring& item) {
    CLogic* logic = GetLogic();
    if (!logic) return false;
    // Searches the replacement names, not the keys they are stored under, and compares them
    // exactly.
    for (const auto& entry : logic->replaceItems)
        for (const std::wstring& name : entry.second)
            if (name == item) return true;
    return false;
}

bool CBaseEpisod::HasObject(const std::wstring& name) {
    // Without a current scene the answer is true.
    return !currentBack || currentBack->IsObjectFlagAnywhere(name.c_str());
}

bool CBaseEpisod::IsItemWindowMode() {
    return currentBack && currentBack->IsPredmetMenuShown();
}

void CBaseEpisod::MarkTasksChanged() {
    changedFlag = 1;
}

void CBaseEpisod::ReservedHook(int) {}

bool CBaseEpisod::ReservedCheck(const wchar_t*, const wchar_t*, int) {
    return false;
}

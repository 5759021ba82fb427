// The logic object and its step machine: starting and resuming play, running the steps, the fades, saving
// the story position and the exit to the main menu.
#include "Logic/Logic.h"

#include "Cutscenes/BaseRolik.h"
#include "Game.h"
#include "Interface/GamePanel.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/InputSystem.h"
#include "KVRCore/RenderSystem.h"
#include "KVRGame/DialogManager.h"
#include "KVRGame/GUIEditBox.h"
#include "KVRGame/GUIForm.h"
#include "KVRGame/StaticObject3D.h"
#include "Levels/BaseLevel.h"
#include "Logic/BaseEpisod.h"
#include "Logic/LogicGlobals.h"
#include "MiniGame/BaseMiniGame.h"
#include "Profiles/PlayerProfile.h"
#include "Profiles/ProfileManager.h"
#include "Regions/BaseRegion.h"

namespace {

// Called around cut-scene drawing and after a cut-scene or mini-game is unloaded, so that what is
// drawn next does not inherit a depth test left on.
void ZTestOff() {
    if (g_renderSystem) g_renderSystem->SetZEnable(0);
}

void SaveProfile() {
    if (g_profileManager) g_profileManager->SaveUser(g_profile);
}

// A level step has two forms, told apart by NameState: this one plays the episode, the InitEpisod
// one prepares it. Any other state makes RunStepOnce do nothing.
bool IsCalculateStep(const SStepInfo& step) {
    return step.type == STEP_LEVEL && kvrcore::EqualsNoCase(step.NameState, L"CalculateEpisod");
}

bool IsInitStep(const SStepInfo& step) {
    return step.type == STEP_LEVEL && kvrcore::EqualsNoCase(step.NameState, L"InitEpisod");
}

// The first match wins, ignoring case. Null entries are skipped and a null name finds nothing.
template <class T> T* FindByName(const std::vector<T*>& list, const wchar_t* name) {
    if (!name) return nullptr;
    for (T* object : list)
        if (object && kvrcore::EqualsNoCase(object->GetName(), name)) return object;
    return nullptr;
}

} // namespace

// Null when there is no logic object or when g_logic holds another class.
CLogic* GetLogic() {
    return dynamic_cast<CLogic*>(g_logic.get());
}

CLogic::CLogic() {
    g_dialogManager = nullptr;
}

CLogic::~CLogic() {
    Release();
    replaceItems.clear();
    pushItems.clear();
    freeItems.clear();
    findItems.clear();
    hogItemTexts.clear();
    currentEpisodeName.clear();
    episodes.clear();
    steps.clear();
}

void CLogic::DeleteEpisode() {
    delete episode;
    episode = nullptr;
}

// Deletes the episode, the scenes, regions, mini-games and cut-scenes, and the forms kept in
// globals. Each list is cleared and each pointer set to null afterwards, so a second call, such as
// the one from the destructor, finds nothing to delete twice.
void CLogic::Release() {
    currentEpisodeName.clear();
    stepIndex = -1;
    episodes.clear();
    steps.clear();
    DeleteEpisode();
    // These two only point into g_miniGameList and g_rolikMap, which own the objects deleted
    // below.
    miniGame = nullptr;
    rolik = nullptr;
    for (CBaseLevel* level : g_levelList) delete level;
    g_levelList.clear();
    for (CBaseRegion* region : g_regionList) delete region;
    g_regionList.clear();
    for (CBaseMiniGame* frame : g_miniGameList) delete frame;
    g_miniGameList.clear();
    delete g_regionForm;
    g_regionForm = nullptr;
    for (auto& [name, cutScene] : g_rolikMap) delete cutScene;
    g_rolikMap.clear();
    g_activeRolik = nullptr;
    delete g_dialogManager;
    g_dialogManager = nullptr;
    delete editBox;
    editBox = nullptr;
    findItems.clear();
    pushItems.clear();
    freeItems.clear();
}

// Passes the call on to what exists at the moment. A scene without a form is skipped.
int CLogic::ReInit() {
    if (editBox) editBox->ReInit();
    if (g_dialogManager) g_dialogManager->ReInit();
    for (CBaseLevel* level : g_levelList)
        if (level && level->GetForm()) level->GetForm()->ReInit();
    if (g_regionForm) g_regionForm->ReInit();
    return 1;
}

// ---- fades ------------------------------------------------------------------------------------------------
void CLogic::StartFadeIn() {
    fadeDirection = 1;
    fadeAlpha = 0.0f;
    if (fadeQuad) fadeQuad->SetAlpha(0.0f);
}

void CLogic::StartFadeOut() {
    fadeDirection = -1;
    fadeAlpha = 1.0f;
    if (fadeQuad) fadeQuad->SetAlpha(1.0f);
}

bool CLogic::UpdateFade(float dt) {
    bool fading = true;
    if (fadeDirection == 1) {
        fadeAlpha += dt;
        if (fadeAlpha >= 1.0f) {
            fadeAlpha = 1.0f;
            fadeDirection = 0;
            fading = false;
        }
    } else if (fadeDirection == -1) {
        fadeAlpha -= dt;
        if (fadeAlpha <= 0.0f) {
            fadeAlpha = 0.0f;
            fadeDirection = 0;
            fading = false;
        }
    } else {
        // With no fade under way the answer is also false, so a caller waiting for the end goes on
        // at once.
        return false;
    }
    // The timing does not depend on the quad: without one the fade still runs and ends, only
    // unseen.
    if (fadeQuad) fadeQuad->SetAlpha(fadeAlpha);
    return fading;
}

void CLogic::RenderFade() {
    if (fadeDirection != 0 && fadeQuad) fadeQuad->Render();
}

// ---- play ---------------------------------------------------------------------------------------------------
int CLogic::StartGame() {
    stepIndex = -1;
    currentEpisodeName.clear();
    DeleteEpisode();
    miniGame = nullptr;
    rolik = nullptr;
    mode = previousMode = LOGIC_MODE_NONE;
    if (editBox) editBox->SetVisible(0);

    if (!g_profile.resumeStep.empty()) {
        if (steps.empty()) return 0;
        // The saved position is a step name, not a number, so it survives steps being added or
        // moved. The match is exact, including case.
        for (size_t i = 0; i < steps.size(); ++i)
            if (steps[i].NameStep == g_profile.resumeStep) {
                stepIndex = static_cast<int32_t>(i);
                break;
            }
        // The saved step no longer exists, so the progress is dropped and play begins at the first
        // step.
        if (stepIndex < 0) {
            KVR_LOG_ERROR(L"No find steps logic Name = %s", g_profile.resumeStep.c_str());
            ResetProgress();
            stepIndex = 0;
        }
    } else {
        if (steps.empty()) {
            KVR_LOG_ERROR(L"Empty steps logic.");
            return 0;
        }
        ResetProgress();
        // Must follow ResetProgress, which sets the index to -1.
        stepIndex = 0;
    }
    if (CGamePanel* panel = GetGamePanel()) {
        // The quad belongs to the panel; Release does not delete it. It is fetched before
        // StartFadeIn so that the starting alpha reaches it.
        fadeQuad = panel->GetAlphaEkran();
        fadeAlpha = 0.0f;
        fadeDirection = 0;
    }
    mode = LOGIC_MODE_START_FADE;
    StartFadeIn();
    return 1;
}

// Clears the story position, the scene saves and the inventory in memory only. Writing the profile
// is left to the caller.
void CLogic::ResetProgress() {
    stepIndex = -1;
    currentEpisodeName.clear();
    g_profile.episodeName.clear();
    g_profile.resumeStep.clear();
    g_profile.backSaves.clear();
    g_profile.inventory.clear();
}

// Inside a running step this moves the index at once but only asks for the next step, so the code
// after the call already sees the new stepIndex.
void CLogic::NextStep() {
    ++stepIndex;
    RunCurrentStep();
}

void CLogic::RunCurrentStep() {
    // A step that completes at once asks for the next one; the loop runs it instead of a nested call.
    if (runningSteps) {
        stepPending = true;
        return;
    }
    runningSteps = true;
    do {
        // Cleared before each run, so the loop ends with the first step that does not ask for
        // another. An InitEpisod step at index 2 sets the index to 3 and the flag, and the second
        // pass runs step 3.
        stepPending = false;
        RunStepOnce();
    } while (stepPending);
    runningSteps = false;
}

void CLogic::RunStepOnce() {
    if (stepIndex < 0) return;
    // Past the last step the story is over: the profile is made ready for a new game and the menu
    // opens.
    if (stepIndex >= static_cast<int32_t>(steps.size())) {
        g_profile.ResetForNewGame();
        g_nextScreen = SCREEN_MAIN_MENU;
        return;
    }
    // A copy, so the name and value used below stay valid whatever the called code does to the
    // step list.
    const SStepInfo step = steps[stepIndex];
    // Set before the step does anything, so a save made while it starts already points at this
    // step.
    g_profile.resumeStep = step.NameStep;
    // With playMode 0 only the steps 0 to 4 run. Reaching step 5 clears the progress, including
    // the name just stored, and returns to the menu.
    if (stepIndex >= 5 && g_profile.playMode == 0) {
        ResetProgress();
        g_nextScreen = SCREEN_MAIN_MENU;
        return;
    }
    switch (step.type) {
    case STEP_LEVEL:
        if (IsInitStep(step)) {
            DeleteEpisode();
            episode = factories.createEpisod();
            if (!episode)
                KVR_LOG_ERROR(L"%s", L"New memory episod Name = %");
            else if (!InitEpisode(step.Value))
                KVR_LOG_ERROR(L"%s", L"Init episod Name = %");
            // Preparing takes no play time, so the step hands over at once; the CalculateEpisod
            // step that follows finds the episode ready and starts it.
            NextStep();
        } else if (IsCalculateStep(step)) {
            // No episode here means play was resumed at this very step, without its InitEpisod
            // step. It is then created and restored from the profile.
            if (!episode) {
                episode = factories.createEpisod();
                if (!episode) {
                    KVR_LOG_ERROR(L"%s", L"New memory episod Name = %");
                    NextStep();
                    return;
                }
                if (!ResumeEpisode(step.Value)) {
                    NextStep();
                    return;
                }
            }
            if (!StartEpisode()) {
                KVR_LOG_ERROR(L"Start episod %s", step.Value.c_str());
                NextStep();
            }
        }
        break;
    case STEP_ROLIK: {
        DeleteEpisode();
        currentEpisodeName.clear();
        auto it = g_rolikMap.find(step.Value);
        if (it == g_rolikMap.end()) {
            NextStep();
            return;
        }
        rolik = it->second;
        mode = LOGIC_MODE_ROLIK;
        // A null entry still counts as a cut-scene step; Update sees the missing object and moves
        // on with the next frame.
        if (!rolik) return;
        if (rolik->IsLoaded()) {
            rolik->Load(3);
        } else if (rolik->Prepare(3) <= 0) {
            KVR_LOG_ERROR(L"Load rolik %s", step.Value.c_str());
            return;
        }
        if (rolik->Start() < 0) KVR_LOG_ERROR(L"Start rolik %s", step.Value.c_str());
        // Kept apart from rolik, which changes with the steps, so that ResumeFromMenu can unpause
        // this cut-scene in other modes too.
        if (rolik->GetHideOnLevel() != 0) g_activeRolik = rolik;
        break;
    }
    case STEP_MINIGAME:
        // Saves before the mini-game starts, so leaving it halfway resumes at this step.
        SaveProfile();
        if (!StartMiniGame(step.Value)) {
            KVR_LOG_ERROR(L"Start mini game %s", step.Value.c_str());
            NextStep();
        }
        break;
    default: // Map and Dialog start nothing and keep the mode
        break;
    }
}

// Ends whatever the current mode plays without moving stepIndex. Cut-scenes and mini-games are
// unloaded but not deleted, since their lists own them; the episode belongs to CLogic and is
// deleted.
void CLogic::StopCurrentStep() {
    switch (mode) {
    case LOGIC_MODE_ROLIK:
        if (rolik) {
            rolik->StopRolik(1);
            rolik->UnLoad(3);
        }
        ZTestOff();
        rolik = nullptr;
        break;
    case LOGIC_MODE_EPISODE:
    case LOGIC_MODE_PAUSED:
        if (episode) episode->Stop();
        DeleteEpisode();
        break;
    case LOGIC_MODE_MINIGAME:
        if (miniGame) {
            miniGame->Finish();
            miniGame->UnLoad(3);
        }
        ZTestOff();
        miniGame = nullptr;
        break;
    default:
        // In the fades and in the empty mode nothing is playing, and the mode is kept.
        return;
    }
    // Nothing runs until a step starts again.
    mode = LOGIC_MODE_NONE;
}

int CLogic::StartEpisode() {
    if (!episode) return 0;
    if (!episode->Start()) {
        KVR_LOG_ERROR(L"Start Episod");
        return 0;
    }
    // Changed only after a successful start, so a failure leaves the mode as it was.
    mode = LOGIC_MODE_EPISODE;
    return 1;
}

// The shared first half of InitEpisode and ResumeEpisode. For an unknown name it answers null and
// leaves the profile's episode name empty. The pointer leads into episodes and holds while that
// entry stays there.
const SEpisodeInfo* CLogic::BeginEpisode(const std::wstring& name) {
    if (!episode) return nullptr;
    g_profile.episodeName.clear();
    currentEpisodeName = name;
    auto it = episodes.find(name);
    if (it == episodes.end()) return nullptr;
    g_profile.episodeName = name;
    return &it->second;
}

int CLogic::InitEpisode(const std::wstring& name) {
    const SEpisodeInfo* description = BeginEpisode(name);
    if (!description) return 0;
    // A new episode begins with the state from its description, with nothing carried over from the
    // one before. The profile is filled and saved before Init runs.
    g_profile.logicSave = description->state;
    g_profile.inventory.clear();
    SaveProfile();
    if (!episode->Init()) {
        KVR_LOG_ERROR(L"Init Episod %s", name.c_str());
        return 0;
    }
    return 1;
}

int CLogic::ResumeEpisode(const std::wstring& name) {
    const SEpisodeInfo* description = BeginEpisode(name);
    if (!description) return 0;
    // Works on a copy, so the description keeps its initial state. The saved state is applied on
    // top of it with Assign, and the result goes back to the profile before Restore runs.
    SLogicSaveInfo state = description->state;
    state.Assign(g_profile.logicSave);
    g_profile.logicSave = state;
    return episode->Restore() ? 1 : 0;
}

int CLogic::StartMiniGame(const std::wstring& name) {
    // Cleared first, so a name that is not found leaves no earlier frame behind. The mode changes
    // only once the frame has been loaded and started.
    miniGame = nullptr;
    CBaseMiniGame* frame = FindMiniGame(name.c_str());
    if (!frame) return 0;
    miniGame = frame;
    frame->Load(3);
    frame->OnStart();
    mode = LOGIC_MODE_MINIGAME;
    return 1;
}

namespace {
// The scenes of the episode of a CalculateEpisod step; empty for any other step.
std::vector<std::wstring> EpisodeScenes(const CLogic& logic, int index) {
    std::vector<std::wstring> scenes;
    if (index < 0 || index >= static_cast<int>(logic.steps.size())) return scenes;
    const SStepInfo& step = logic.steps[index];
    if (!IsCalculateStep(step)) return scenes;
    auto it = logic.episodes.find(step.Value);
    if (it == logic.episodes.end()) return scenes;
    // The keys of the counter map serve as the list of scenes; the counters themselves are not
    // used.
    for (const auto& [scene, counters] : it->second.state.backCounters) scenes.push_back(scene);
    return scenes;
}

// Compares names exactly, unlike FindByName, which ignores case.
CBaseLevel* FindLevelExact(const std::wstring& name) {
    for (CBaseLevel* level : g_levelList)
        if (level && level->GetName() == name) return level;
    return nullptr;
}
} // namespace

// Tells each scene of the finished episode that it has ended. Indexing steps is valid inside the
// loop, because a bad index gives an empty scene list.
void CLogic::FinishEpisodeStep(int index) {
    for (const std::wstring& scene : EpisodeScenes(*this, index))
        if (CBaseLevel* level = FindLevelExact(scene)) level->EndEpisode(steps[index].Value.c_str());
}

void CLogic::UndoEpisodeStep(int index) {
    for (const std::wstring& scene : EpisodeScenes(*this, index))
        if (CBaseLevel* level = FindLevelExact(scene)) level->UndoEpisode(steps[index].Value.c_str());
}

CBaseRegion* CLogic::FindRegion(const wchar_t* name) {
    return FindByName(g_regionList, name);
}

CBaseMiniGame* CLogic::FindMiniGame(const wchar_t* name) {
    return FindByName(g_miniGameList, name);
}

// An unknown or null name gives an empty text. Using find keeps the lookup from adding an entry.
std::wstring CLogic::GetPredmetText(const wchar_t* name) {
    auto it = pushItems.find(name ? name : L"");
    return it == pushItems.end() ? std::wstring() : it->second.TextLevelHint;
}

// ---- frames ---------------------------------------------------------------------------------------------
int CLogic::Update(float dt, kvrgame::CMouseCursor* cursor) {
    bool inside = stepIndex >= 0 && stepIndex < static_cast<int32_t>(steps.size());
    if (inside && UpdateDebugConsole(dt, cursor)) return 1;
    switch (mode) {
    case LOGIC_MODE_ROLIK:
        if (!inside) break;
        if (!rolik) {
            // A step whose cut-scene is missing has nothing to play.
            NextStep();
            break;
        }
        rolik->Update(dt, cursor);
        if (rolik->IsFinished()) {
            rolik->StopRolik(0);
            NextStep();
        }
        break;
    case LOGIC_MODE_EPISODE: {
        if (!inside) break;
        if (!episode) {
            KVR_LOG_ERROR(L"Invalid temp episod Number = %s", currentEpisodeName.c_str());
            return 0;
        }
        int r = episode->Update(dt, cursor);
        if (r == 1) {
            // The order matters: the episode goes first, then its scenes are told, and only then
            // the index moves, because FinishEpisodeStep needs the index of the finished step.
            DeleteEpisode();
            FinishEpisodeStep(stepIndex);
            NextStep();
        } else if (r == 2 || r == 3) {
            mode = LOGIC_MODE_PAUSED;
            // Remembered for the way out: in the exit fade, drawing and saving the episode both
            // depend on it.
            previousMode = LOGIC_MODE_EPISODE;
            g_nextScreen = r == 2 ? SCREEN_ESC_MENU : SCREEN_GAME_GUIDE;
            episode->Pause();
        }
        break;
    }
    case LOGIC_MODE_MINIGAME:
        if (!inside || !miniGame) break;
        miniGame->Update(dt, cursor);
        if (miniGame->IsFinished()) {
            miniGame->UnLoad(3);
            ZTestOff();
            miniGame = nullptr;
            NextStep();
        } else if (g_inputSystem && g_inputSystem->IsVKey(27, kvrcore::INPUT_PRESSED)) {
            // The frame stops here; the profile still points at the step, so it runs again later.
            StopCurrentStep();
            g_nextScreen = SCREEN_MAIN_MENU;
            return 1;
        }
        break;
    case LOGIC_MODE_START_FADE:
        if (g_mainMenu) g_mainMenu->UpdateBackground(dt, cursor);
        if (!UpdateFade(dt)) RunCurrentStep();
        break;
    case LOGIC_MODE_EXIT_FADE:
        if (!UpdateFade(dt)) {
            // Saved only once the fade has finished. The mode is no longer an episode mode here,
            // so flag 1 lets previousMode decide that the episode's state is saved too.
            SaveProgress(1);
            mode = LOGIC_MODE_MENU_FADE;
            if (inside && g_mainMenu) g_mainMenu->Refresh();
            // The same quad now clears again over the main menu, and the menu screen opens when
            // that second fade is done.
            StartFadeOut();
        }
        break;
    case LOGIC_MODE_PAUSED:
        if (!inside) break;
        if (!episode) {
            KVR_LOG_ERROR(L"Invalid temp episod Number = %s", currentEpisodeName.c_str());
            return 0;
        }
        episode->UpdatePaused(dt);
        break;
    case LOGIC_MODE_MENU_FADE:
        if (g_mainMenu) g_mainMenu->UpdateBackground(dt, cursor);
        if (!UpdateFade(dt)) g_nextScreen = SCREEN_MAIN_MENU;
        break;
    default:
        break;
    }
    return 1;
}

// Draws by mode and then the edit box on top of everything. Answers 0 and draws nothing without a
// valid step.
int CLogic::Render() {
    if (stepIndex < 0 || stepIndex >= static_cast<int32_t>(steps.size())) return 0;
    switch (mode) {
    case LOGIC_MODE_ROLIK:
        ZTestOff();
        if (rolik) rolik->Render();
        ZTestOff();
        break;
    case LOGIC_MODE_EPISODE:
    case LOGIC_MODE_PAUSED:
        if (episode) episode->Render();
        break;
    case LOGIC_MODE_MINIGAME:
        if (miniGame) miniGame->Render();
        break;
    case LOGIC_MODE_START_FADE:
    case LOGIC_MODE_MENU_FADE:
        if (g_mainMenu) g_mainMenu->Render();
        RenderFade();
        break;
    case LOGIC_MODE_EXIT_FADE:
        // The episode stays visible under the darkening quad on the way out.
        if (previousMode == LOGIC_MODE_EPISODE && episode) episode->Render();
        RenderFade();
        break;
    default:
        break;
    }
    if (editBox) editBox->Render();
    return 1;
}

// Gives a paused episode the same update as the paused branch of Update; in other modes it does
// nothing.
void CLogic::UpdatePausedEpisode(float dt) {
    if (mode == LOGIC_MODE_PAUSED && episode) episode->UpdatePaused(dt);
}

// Undoes the pause: the episode's sounds resume before the mode lets it run again.
void CLogic::ResumeFromMenu() {
    if (mode == LOGIC_MODE_ROLIK && rolik) {
        rolik->UnPause();
    } else if (mode == LOGIC_MODE_PAUSED) {
        if (episode) episode->Resume();
        mode = LOGIC_MODE_EPISODE;
    }
    if (g_activeRolik) g_activeRolik->UnPause();
}

// Only starts the way out. The episode is kept, because it is still drawn during the fade and its
// state is saved at the end of it.
void CLogic::ExitToMenu() {
    mode = LOGIC_MODE_EXIT_FADE;
    if (episode) episode->FadeOutSounds();
    StartFadeIn();
}

// A nonzero flag also counts an episode that was left through the pause, when the mode has already
// moved on to the exit fade. SaveState runs before the profile is written, so that whatever it
// stores there is included.
void CLogic::SaveProgress(int flag) {
    bool episodeRuns = (flag != 0 && previousMode == LOGIC_MODE_EPISODE) || previousMode == LOGIC_MODE_PAUSED ||
                       mode == LOGIC_MODE_EPISODE || mode == LOGIC_MODE_PAUSED;
    if (episodeRuns && episode) episode->SaveState();
    bool inside = stepIndex >= 0 && stepIndex < static_cast<int32_t>(steps.size());
    // Outside the step list the name becomes empty, and the next StartGame then begins from the
    // first step.
    g_profile.resumeStep = inside ? steps[stepIndex].NameStep : std::wstring();
    SaveProfile();
}

// The region window: set-up and start, the opening and closing animations, the open window's frame, its
// drawing, its exit codes and its console commands.
#include "Regions/BaseRegion.h"

#include <cmath>

#include "Game.h"
#include "Interface/GamePanel.h"
#include "Interface/HintMenu.h"
#include "Interface/HintMenuHolder.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/Text.h"
#include "KVRGame/Camera.h"
#include "KVRGame/GUIForm.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/GameSoundSystem.h"
#include "KVRGame/MouseCursor.h"
#include "KVRGame/ParticleSystem.h"
#include "Logic/LogicGlobals.h"
#include "MiniGame/BaseMiniGame.h"
#include "Profiles/PlayerProfile.h"

namespace {

// The animations advance the angle by this much per second: a quarter turn takes pi/6 s.
constexpr float kAngleSpeed = 3.0f;
constexpr float kHalfPi = 1.5707963705062866f;
// Where the open window stands on the interface plane.
constexpr float kOpenX = 0.0f;
constexpr float kOpenZ = 50.0f;
constexpr float kClosedScale = 0.3f;

// Script cells the region answers itself.
constexpr int32_t kVerbClose = 9;
constexpr int32_t kTypeRegion = 15;

void PlayCoreSound(kvrgame::CGameCore* core, const wchar_t* name) {
    if (core && core->GetSound()) core->GetSound()->Play(name, 0.0f, 1);
}

} // namespace

CBaseRegion::CBaseRegion(kvrgame::CGameCore* core) : CBaseBack(core) {}

// The call names its class because virtual dispatch no longer reaches a derived class during
// destruction.
CBaseRegion::~CBaseRegion() {
    CBaseRegion::Release(0);
}

// The form and its close button belong to the shared g_regionForm, so the pointers are dropped
// here and nothing is deleted through them.
long CBaseRegion::Release(int flags) {
    frameForm = nullptr;
    closeButton = nullptr;
    return CBaseBack::Release(flags);
}

// A region without a parent gives an empty string, so the lookups in g_logicSave keyed by parent
// and region get no null pointer.
const wchar_t* CBaseRegion::ParentName() const {
    return parent ? parent->GetName().c_str() : L"";
}

// ---- set-up and start

int CBaseRegion::Init(CBaseEpisod* ownerEpisod, CBaseBack* parentBack) {
    if (!CBaseBack::Init(ownerEpisod, parentBack)) return 0;
    frameForm = g_regionForm;
    if (!parentBack) {
        KVR_LOG_ERROR(L"Null parent back for region");
        return 0;
    }
    if (!frameForm) return 0;
    closeButton = frameForm->GetChild(L"B_Close");
    openerName.clear();
    optionA = 1;
    showFrame = 1;
    drawOverPanel = 0;
    return 1;
}

// Unlike Init, this accepts a missing frame form, and it leaves the close button, the opener name
// and the display options as they were.
int CBaseRegion::Init2(CBaseEpisod* ownerEpisod, CBaseBack* parentBack) {
    if (!CBaseBack::Init2(ownerEpisod, parentBack)) return 0;
    frameForm = g_regionForm;
    if (!parentBack) {
        KVR_LOG_ERROR(L"Null parent back for region");
        return 0;
    }
    return 1;
}

int CBaseRegion::Start(int flags) {
    levelEffect = nullptr;
    levelParticles = nullptr;
    if (CGamePanel* panel = GetGamePanel()) {
        kvrgame::CParticleSystem* effect = panel->GetRegionParticles();
        if (effect) effect->Clear();
        levelEffect = effect;
        levelParticles = panel->GetRegionParticles2();
        if (levelParticles) {
            levelParticles->Clear();
            levelParticles->SetWorldMatrix3D(Mat4f::Identity());
        }
    }
    // kPlaced makes the next Update pick the starting point and begin the opening. The angle runs
    // from 0 to a quarter turn while the scale goes from 0.5 to 1.
    windowAlpha = 0.0f;
    windowState = kPlaced;
    angle = 0.0f;
    scaleFrom = 0.5f;
    scaleTo = 1.0f;
    hintBox = GetHintMenu(1);
    if (hintBox) hintBox->Close(1, 0.0f);

    const int result = CBaseBack::Start(flags);

    // The half-size matrix is set after the base class has started and before
    // ApplyCameraToObjects, so that the objects begin at the same scale and depth as the frame,
    // with alpha 0.
    cameraTransform.m[0] = cameraTransform.m[10] = 0.5f;
    exitCode = 0;
    cameraTransform.m[14] = kOpenZ;
    if (frameForm) {
        frameForm->SetPositionZ3D(kOpenZ);
        frameForm->SetScale(Vec3f(0.5f, 0.5f, 1.0f));
    }
    SetObjectsAlpha(0.0f);
    ApplyCameraToObjects();
    if (closeButton) closeButton->ClearState();

    const wchar_t* name = GetName().c_str();
    // With bit 0 of flags set, a counter that already reads as done is set again to the number of
    // objects now present: 2 mouse, 1 push and 0 hog objects give 3.
    if ((flags & 1) && g_logicSave.IsCounterItemDone(ParentName(), name))
        g_logicSave.SetCounterItem(ParentName(), name, CountMouseObjects() + CountPushObjects() + CountHogObjects());
    RegionHook();
    // This compares the whole value, not the bit: flags of 3 refresh the counter above but play no
    // sound.
    if (flags == 1) PlayCoreSound(m_core, L"Otkrytie_okna");
    return result;
}

// ---- the window

float CBaseRegion::QuarterTurn() {
    // Both animations share this easing. Up to pi/2 it answers the sine of the angle; past that it
    // clamps the angle, answers exactly 1 and sets kOpen. After a closing, kOpen therefore means
    // that the animation has ended, which UpdateClosing reports as 0.
    if (angle <= kHalfPi) return std::sin(angle);
    windowState = kOpen;
    angle = kHalfPi;
    return 1.0f;
}

// The frame and the camera matrix get the same scale and offset, so that frame and objects move as
// one. The objects follow at the next ApplyCameraToObjects, which the callers run afterwards.
void CBaseRegion::PlaceWindow(float scale, float x, float z) {
    if (frameForm) {
        frameForm->SetScale(Vec3f(scale, scale, 1.0f));
        frameForm->SetPositionZ3D(z);
        frameForm->SetPositionX3D(x);
    }
    cameraTransform.m[0] = cameraTransform.m[10] = scale;
    cameraTransform.m[12] = x;
    cameraTransform.m[14] = z;
}

// Runs the window from placement through opening to normal play. It answers 0 to go on, or the
// exit code with which the window should close. The closing animation is not advanced here but in
// UpdateClosing.
long CBaseRegion::Update(float dt, kvrgame::CMouseCursor* cursor) {
    if (windowState == kPlaced) {
        // The window grows out of the cursor's position and later shrinks back to it. Without a
        // cursor or camera the earlier startPoint stays in use.
        if (cursor && g_camera) startPoint = g_camera->OrthoScreenToWorld(cursor->GetPosition(1), 1);
        if (frameForm) {
            frameForm->SetPositionZ3D(startPoint.z);
            frameForm->SetPositionX3D(startPoint.x);
        }
        windowState = kOpening;
        cameraTransform.m[12] = startPoint.x;
        cameraTransform.m[14] = startPoint.z;
    }
    if (windowState == kOpening) {
        angle += kAngleSpeed * dt;
        const float s = QuarterTurn();
        windowAlpha = s;
        if (frameForm) frameForm->SetAlpha(s);
        // At an angle of pi/6, s is 0.5: the scale is 0.75, and a start at z = 10 has reached z =
        // 30. At s = 1 the window stands exactly at its open place.
        PlaceWindow(s * scaleTo + (1.0f - s) * scaleFrom, (1.0f - s) * startPoint.x + s * kOpenX,
                    (1.0f - s) * startPoint.z + s * kOpenZ);
        SetObjectsAlpha(windowAlpha);
        ApplyCameraToObjects();
        UpdateObjects(dt);
        UpdateSounds(dt);
        UpdateMusic(dt);
        UpdateSoundEffects();
        // The frame that completes the turn ends here too, so the close button and the modes first
        // run on the following Update.
        return 0;
    }
    if (windowState != kOpen) return 0;

    unsigned event = 0;
    // A negative answer means that the frame goes on. The event comes back from the close button,
    // so that UpdateCursor knows when the cursor is over it.
    const int answer = OpenWindowAnswer(dt, cursor, event);
    if (answer >= 0) return answer;

    UpdateDelayedActions(dt);
    UpdateCursor(dt, cursor, (event & kvrgame::GUI_EVENT_HOVER) ? 1 : 0);
    UpdateGlints(dt);
    UpdateListedAlpha(dt, 1.0f);
    UpdatePathObjects(dt);
    UpdateCamera(dt, 0);
    UpdateRegion(dt, cursor);
    UpdateMiniGameFrame(dt, cursor);
    UpdateItemWindowMode(dt, cursor);
    CBaseBack::UpdateModeHook(dt, cursor);
    UpdateTimedEventMode(dt);
    UpdateOverlayFade(dt);
    UpdateFade2(dt);
    UpdateHighlights(dt);
    UpdateSounds(dt);
    UpdateMusic(dt);
    UpdateSoundEffects();
    UpdateDebugKeys();
    UpdateHintMode(dt, cursor);
    return 0;
}

// The order of the tests sets their priority: a modal mini-game holds back any exit, then comes a
// code set by a script, then the finished region, and last the close button.
int CBaseRegion::OpenWindowAnswer(float dt, kvrgame::CMouseCursor* cursor, unsigned& event) {
    if (IsSubSceneActive()) {
        UpdateMiniGameFrame(dt, cursor);
        UpdateDebugKeys();
        return 0;
    }
    // The code is not cleared here, so it is answered again on later frames for as long as the
    // window stays open.
    if (exitCode != 0) return exitCode;
    const wchar_t* name = GetName().c_str();
    // A finished region closes itself with 3, but not before queued modes, delayed actions and
    // fades have run out. The counter must be done and no countable object may be left.
    if (modeQueue.empty() && delayQueue.empty() && alphaFades.empty() && overlayFadeState == 0 &&
        g_logicSave.IsCounterItemDone(ParentName(), name) &&
        CountHogObjects() + CountPushObjects() + CountMouseObjects() == 0)
        return 3;
    if (closeButton && showFrame) {
        closeButton->Update(dt, cursor);
        event = closeButton->GetEvent();
        const bool clicked = (event & kvrgame::GUI_EVENT_CLICK) != 0;
        // A click counts while no mode and no delayed action is waiting. The one exception
        // follows: in mode 13 with the hint "HintKrestik" showing, the click closes both the hint
        // and the window.
        if (modeQueue.empty() && clicked && delayQueue.empty()) return 1;
        CHintMenu* box = GetHintMenu(1);
        if (box && clicked && GetActiveMode() == 13 && box->GetCurrentName() == L"HintKrestik") {
            box->Close(1, 0.0f);
            return 1;
        }
    }
    return -1;
}

// Starts the closing and answers 1, or 0 when the window is not fully open, so a second call
// changes nothing.
int CBaseRegion::Close(float completed) {
    if (windowState != kOpen) return 0;
    windowState = kClosing;
    windowAlpha = 1.0f;
    // A negative angle serves as a delay in seconds: completed = 0.5 gives -1.5, which kAngleSpeed
    // brings back to 0 after half a second.
    angle = -kAngleSpeed * completed;
    scaleFrom = 1.0f;
    scaleTo = kClosedScale;
    PlayCoreSound(m_core, L"Zakrytie_okna");
    return 1;
}

// To be called each frame after Close; it answers 1 while the window is still moving and 0 once
// QuarterTurn has set kOpen.
int CBaseRegion::UpdateClosing(float dt, kvrgame::CMouseCursor* cursor) {
    if (windowState == kClosing) {
        angle += kAngleSpeed * dt;
        // During the delay the window keeps its open place and full alpha while its objects go on
        // updating.
        if (angle < 0.0f) {
            UpdateListedAlpha(dt, 1.0f);
        } else {
            const float s = QuarterTurn();
            windowAlpha = 1.0f - s;
            if (frameForm) frameForm->SetAlpha(windowAlpha);
            // The opening in reverse, towards scale 0.3 at startPoint: at s = 0.5 the scale is
            // 0.65 and the alpha 0.5.
            PlaceWindow(scaleTo * s + scaleFrom * (1.0f - s), s * startPoint.x + (1.0f - s) * kOpenX,
                        s * startPoint.z + (1.0f - s) * kOpenZ);
            SetObjectsAlpha(windowAlpha);
            UpdateListedAlpha(dt, windowAlpha);
        }
        ApplyCameraToObjects();
        UpdateObjects(dt);
        UpdateGlints(dt);
        UpdateRegion(dt, cursor);
        UpdateHighlights(dt);
        if (hintBox) hintBox->Update(dt, cursor);
    }
    return windowState != kOpen ? 1 : 0;
}

void CBaseRegion::UpdateRegion(float dt, kvrgame::CMouseCursor*) {
    if (levelParticles) levelParticles->Update(dt, nullptr);
}

// The mode number alone is not enough: a mini-game that is not modal runs inside the window, which
// stays drawn and usable.
bool CBaseRegion::IsSubSceneActive() {
    return GetActiveMode() == 1 && miniGame && miniGame->IsModal();
}

// ---- drawing

void CBaseRegion::RenderWindowBody() {
    RenderObjects(0);
    if (g_difficulty != 2 && levelParticles) levelParticles->Render();
    if (frameForm && showFrame) frameForm->Render();
    if (hintEffectFlag) {
        CGamePanel* panel = GetGamePanel();
        const Mat4f world = cameraTransform;
        // The flag clears itself once the panel is gone or has nothing more to draw, which ends
        // these calls until it is set again.
        hintEffectFlag = panel && panel->RenderHintEffects(world) ? 1 : 0;
    }
    RenderItemWindowMode();
    RenderOverlay();
    CBaseBack::RenderExtraOverlay();
    RenderCameraOverlay();
}

long CBaseRegion::Render() {
    if (IsSubSceneActive()) {
        RenderSubScene();
        return 0;
    }
    // With drawOverPanel set, the body is left to RenderTop, so it is drawn once per frame in
    // either setting.
    if (drawOverPanel) return 0;
    RenderWindowBody();
    return 0;
}

long CBaseRegion::RenderTop() {
    if (drawOverPanel) RenderWindowBody();
    RenderObjects(1);
    RenderHintMode();
    RenderSubScene();
    RenderFade2();
    return 0;
}

// ---- script

int CBaseRegion::FireEvent(const wchar_t* name, int phase, const SActionInfo* probe, int mask) {
    return CBaseBack::FireEvent(name, phase, probe, mask);
}

int CBaseRegion::RunAction(const SActionInfo& action, int phase) {
    if (phase != 0) return CBaseBack::RunAction(action, phase);
    // A delayed action is queued whole and has no effect yet, so a delayed close leaves exitCode
    // at 0 for now.
    if (action.time > 0.0f) {
        delayQueue.push_back(action);
        return 1;
    }
    // The first close wins, as later ones find exitCode already set. A parameter of 0 becomes 1
    // silently, while 7 is logged and becomes 1. OpenWindowAnswer delivers the code on a later
    // frame.
    if (action.verb == kVerbClose && action.kind == kTypeRegion && exitCode == 0) {
        exitCode = action.par_i1;
        if (exitCode == 0) exitCode = 1;
        // A code the level does not know would keep the window open and frozen until Esc.
        if (exitCode < 1 || exitCode > 3) {
            KVR_LOG_ERROR(L"Close region %s: unknown code %d, closed as 1.", GetName().c_str(), exitCode);
            exitCode = 1;
        }
    }
    return CBaseBack::RunAction(action, 0);
}

bool CBaseRegion::GetActionList(const wchar_t* name, SNamedActionList*& list) {
    list = nullptr;
    return g_logicSave.actionTable.FindNestedTableEntry2(ParentName(), GetName().c_str(), name, list);
}

// ---- developer commands and the rest

int CBaseRegion::OnDebugCommand(const std::wstring& command) {
    if (kvrcore::EqualsNoCase(command, L"win") && GetActiveMode() == 1) {
        if (CBaseMiniGame* frame = miniGame) {
            // The order matters: EndMiniGame needs the name of the frame, so UnLoad comes after it
            // and the pointer is cleared last.
            frame->Finish();
            EndMiniGame(frame->GetName().c_str());
            frame->UnLoad(3);
            miniGame = nullptr;
        }
        FinishMode(0);
        return 1;
    }
    return CBaseBack::OnDebugCommand(command);
}

int CBaseRegion::OnConsoleCommand(const std::vector<std::wstring>& words) {
    if (words.empty()) return 0;
    const std::wstring& word = words.front();
    if (kvrcore::EqualsNoCase(word, L"win")) return OnDebugCommand(word);
    if (!kvrcore::EqualsNoCase(word, L"form")) return CBaseBack::OnConsoleCommand(words);
    RecreateForm();
    if (!LoadFormIfPresent()) return 0;
    // A newly loaded form does not know where the open window stands, so it is moved there by
    // hand.
    form->SetPositionZ3D(kOpenZ);
    form->SetPositionX3D(kOpenX);
    return 1;
}

void CBaseRegion::ReInitForm() {
    CBaseBack::ReInitForm();
}

bool CBaseRegion::CanOpenMenu() const {
    // The menu stays shut during the opening and closing animations.
    if (windowState != kOpen) return false;
    return CBaseBack::CanOpenMenu();
}

void CBaseRegion::UpdatePausedSounds(float dt) {
    UpdateSounds(dt);
    UpdateMusic(dt);
}

void CBaseRegion::SetOpenerName(const wchar_t* name) {
    // Null is stored as an empty name, so GetOpenerName has a string to return in either case.
    openerName = name ? name : L"";
}

const wchar_t* CBaseRegion::GetOpenerName() {
    return openerName.c_str();
}

void CBaseRegion::RegionHook() {}

void CBaseRegion::SetOptionA(int value) {
    optionA = value;
}

void CBaseRegion::SetShowFrame(int value) {
    showFrame = value;
}

void CBaseRegion::SetDrawOverPanel(int value) {
    drawOverPanel = value;
}

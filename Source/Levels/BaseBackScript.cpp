// The scene's action interpreter: one action by verb and target type, and the queue of delayed actions.
#include <algorithm>

#include "Game.h"
#include "Interface/GamePanel.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/GameSoundSystem.h"
#include "Logic/Logic.h"
#include "MiniGame/BaseMiniGame.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/Text.h"
#include "KVRGame/ParticleSystem.h"
#include "KVRGame/StaticObject3D.h"
#include "KVRGame/VideoObject3D.h"
#include "Levels/BaseBack.h"
#include "Logic/BaseEpisod.h"
#include "Logic/NotBuilt.h"
#include "Profiles/PlayerProfile.h"
#include "Sparkwork/source/ParticleEffect.h"

namespace {

// Runs scripted actions: an action's verb and target type pick a case in RunAction, which changes
// this scene, its region, the owner episode, the game panel or the profile. An action with a
// positive time is put in delayQueue instead when it arrives in phase 0. UpdateDelayedActions
// counts these down and runs the due ones again in phase 0, while FlushDelayedActions runs them
// early in phase 2, which keeps timed sounds quiet. Mini-games, pauses and camera moves do not
// finish here: they store their data and queue a mode.
enum EVerb {
    // The numbers are compared with the verb stored in an action, running from 0 to 13
    // (kOpenAlwaysPick). A new verb belongs at the end, since inserting one would renumber those
    // after it.
    kVisible = 0, kOpen, kAdd, kDelete, kRun, kCursor, kUpdate, kVisibleMask, kStop, kClose, kRender2D,
    kTopRender, kSetTextTips, kOpenAlwaysPick
};
// Numbered from 0 to 41 (kTruncateAlpha) under the same rule. A type has no meaning alone:
// kParticle starts a system under kRun and stops it under kStop, and a pair without a case does
// nothing.
enum EType {
    kObjTri = 0, kObj, kSimple, kComplex, kMiniGame, kDialog, kBeginAction, kEnd, kRunType, kPredmet, kPause,
    kCameraMove, kLevel, kAction, kActionE, kRegion, kBeg, kPath, kParticle, kMoveTexture, kAnimModelLoop,
    kRolik, kAnimation, kSetType, kSetPredmet, kTopText, kAmbientSound, kSound, kMusik, kVideoObj, kMaxAnim,
    kGamePanel, kParticleEffect, kAnimationList, kPage, kMapLevel, kRandomMusic, kMorf, kPiece,
    kAmbientSoundGroup, kMusicPause, kTruncateAlpha
};

// Delayed actions still waiting this long are never run by a flush.
constexpr float kFlushLimit = 10000.0f;

} // namespace

// Every path returns 1, also for a delayed, ignored or unknown action, so the result does not tell
// whether anything happened. Phases 1 and 4 run nothing.
int CBaseBack::RunAction(const SActionInfo& a, int phase) {
    if (phase == 1) return 1;
    // Only phase 0 delays. In phase 2 an action with time left runs at once, which is what lets a
    // flush empty the queue instead of filling it again.
    if (phase == 0 && a.time > 0.0f) {
        delayQueue.push_back(a);
        return 1;
    }
    if (phase == 4) return 1;

    // The form of a routed cell: the owner episode's when the back is named, else the region's (the
    // region form is called here), else this scene's (true).
    auto routed = [&](const std::wstring& back, const std::wstring& region, auto episodeForm, auto regionForm) {
        // The back is tested first, so with both names given the episode gets the two together and
        // the region form is not used.
        if (!back.empty()) {
            // Without an owner the action is dropped. It does not fall back to this scene, where
            // the same object name could mean something else.
            if (owner) episodeForm(*owner, back.c_str(), region.c_str());
            return false;
        }
        if (!region.empty()) {
            regionForm(region.c_str());
            return false;
        }
        return true;
    };
    // Points into the action, so the action must outlive the whole run, including any nested list
    // it starts.
    const wchar_t* p1 = a.par1.c_str();
    // The random music: an empty name asks for a random track.
    const wchar_t* track = a.par1.empty() ? nullptr : p1;

    switch (a.verb) {
    case kVisible:
        switch (a.kind) {
        case kObjTri:
            // The routed call does the remote work itself, and only a true result lets this
            // scene's own setter run.
            if (routed(
                    a.par2, a.par3,
                    [&](CBaseEpisod& e, const wchar_t* b, const wchar_t* r) { e.SetBackTriangleVisible(b, r, p1, a.par_i1); },
                    [&](const wchar_t* r) { SetTriangleVisibleIn(r, p1, a.par_i1); }))
                SetTriangleVisible(p1, a.par_i1);
            break;
        case kObj:
            // Back and region sit one cell further on than for triangles, in par3 and par4,
            // because par2 holds the alpha spec.
            if (routed(
                    a.par3, a.par4,
                    [&](CBaseEpisod& e, const wchar_t* b, const wchar_t* r) {
                        e.SetBackObjectVisible(b, r, p1, a.par_i1, a.par2.c_str(), a.par_i2);
                    },
                    [&](const wchar_t* r) { SetObjectVisibleIn(r, p1, a.par_i1, a.par2.c_str(), a.par_i2); }))
                SetObjectVisible(p1, a.par_i1, a.par2.c_str(), a.par_i2);
            break;
        case kSimple: SetSimpleTaskVisible(p1, a.par2.c_str(), a.par_i1, a.par3.c_str(), a.par_i2); break;
        case kComplex: SetComplexTaskVisible(p1, a.par2.c_str(), a.par_i1, a.par3.c_str(), a.par_i2); break;
        case kDialog: QueueDialog(p1, a.par_i1); break;
        case kTopText:
            // The second parameter picks the form: without it the text is shown as game text, with
            // it as a tip.
            if (a.par2.empty()) ShowGameText(p1);
            else ShowTip(p1, a.par2.c_str());
            break;
        case kGamePanel:
            if (CGamePanel* panel = GetGamePanel()) panel->SetPanelMode(a.par1, a.par2);
            break;
        default: break;
        }
        break;
    case kVisibleMask:
        // Objects take their number range from par_i3 and par_i4, as par_i2 is the reload flag.
        // Triangles have no such flag and use par_i2 and par_i3. An object that was routed away
        // also reaches the second test, where its kind fails.
        if (a.kind == kObj && routed(
                                  a.par3, a.par4,
                                  [&](CBaseEpisod& e, const wchar_t* b, const wchar_t* r) {
                                      e.SetBackObjectsVisibleByMask(b, r, p1, a.par_i1, a.par2.c_str(), a.par_i2,
                                                                    a.par_i3, a.par_i4);
                                  },
                                  [&](const wchar_t* r) {
                                      SetObjectsVisibleByMaskIn(r, p1, a.par_i1, a.par2.c_str(), a.par_i2, a.par_i3,
                                                                a.par_i4);
                                  }))
            SetObjectsVisibleByMask(p1, a.par_i1, a.par2.c_str(), a.par_i2, a.par_i3, a.par_i4);
        else if (a.kind == kObjTri &&
                 routed(
                     a.par2, a.par3,
                     [&](CBaseEpisod& e, const wchar_t* b, const wchar_t* r) {
                         e.SetBackTrianglesVisibleByMask(b, r, p1, a.par_i1, a.par_i2, a.par_i3);
                     },
                     [&](const wchar_t* r) { SetTrianglesVisibleByMaskIn(r, p1, a.par_i1, a.par_i2, a.par_i3); }))
            SetTrianglesVisibleByMask(p1, a.par_i1, a.par_i2, a.par_i3);
        break;
    case kUpdate:
        if (a.kind == kObj &&
            routed(
                a.par2, a.par3,
                [&](CBaseEpisod& e, const wchar_t* b, const wchar_t* r) { e.SetBackObjectUpdate(b, r, p1, a.par_i1); },
                [&](const wchar_t* r) { SetObjectUpdateIn(r, p1, a.par_i1); }))
            SetObjectUpdate(p1, a.par_i1);
        break;
    case kRender2D:
        if (a.kind == kObj &&
            routed(
                a.par2, a.par3,
                [&](CBaseEpisod& e, const wchar_t* b, const wchar_t* r) { e.SetBackObjectRender2D(b, r, p1, a.par_i1); },
                [&](const wchar_t* r) { SetObjectRender2DIn(r, p1, a.par_i1); }))
            SetObjectRender2D(p1, a.par_i1);
        break;
    case kTopRender:
        if (a.kind == kObj &&
            routed(
                a.par2, a.par3,
                [&](CBaseEpisod& e, const wchar_t* b, const wchar_t* r) { e.SetBackObjectTopRender(b, r, p1, a.par_i1); },
                [&](const wchar_t* r) { SetObjectTopRenderIn(r, p1, a.par_i1); }))
            SetObjectTopRender(p1, a.par_i1);
        break;
    case kSetTextTips:
        // Task texts are kept by the episode, so without an owner there is nothing to change.
        if (!owner) break;
        if (a.kind == kSimple) owner->SetSimpleTaskText(p1, a.par2.c_str(), a.key_tips.c_str());
        else if (a.kind == kComplex) owner->SetComplexTaskText(p1, a.par2.c_str(), a.key_tips.c_str());
        else if (a.kind == kPiece) owner->SetPieceText(p1, a.par2.c_str(), a.par_i1, a.key_tips.c_str());
        break;
    case kOpen:
    // Both verbs add the same tasks and differ only in the last argument, 1 for kOpenAlwaysPick
    // and 0 for kOpen. Pages and map locations answer to kOpen alone.
    case kOpenAlwaysPick:
        if (a.kind == kSimple) {
            if (owner) owner->AddSimpleTask(a.par1, a.par2, a.key_tips, a.par3, a.verb == kOpenAlwaysPick ? 1 : 0);
        } else if (a.kind == kComplex) {
            if (owner) owner->AddComplexObject(a.par1, a.par2, a.key_tips, a.par3, a.verb == kOpenAlwaysPick ? 1 : 0);
        }
        else if (a.verb == kOpen && a.kind == kPage) {
            // A reserved name that empties the diary instead of adding a page. The match is exact,
            // including case.
            if (a.par1 == L"clear") {
                g_profile.diaryPages.clear();
            } else if (std::find(g_profile.diaryPages.begin(), g_profile.diaryPages.end(), a.par1) ==
                       g_profile.diaryPages.end()) {
                g_profile.diaryPages.push_back(a.par1);
                // The page number is the new count: with three pages stored, adding a fourth sets
                // it to 4. A page already present changes nothing and starts no effect.
                g_profile.diaryPage = static_cast<int32_t>(g_profile.diaryPages.size());
                // The flag is turned round: par_i1 of 0 passes 1, any other value passes 0.
                if (CGamePanel* panel = GetGamePanel()) panel->StartDiaryEffect(a.par_i1 == 0 ? 1 : 0);
            }
        } else if (a.verb == kOpen && a.kind == kMapLevel) {
            auto& list = g_profile.mapLocations;
            // A location already on the list is not added twice.
            if (std::find(list.begin(), list.end(), a.par1) == list.end()) list.push_back(a.par1);
        }
        break;
    case kDelete:
        if (a.kind == kSimple) {
            if (owner) owner->DeleteSimpleTask(p1, a.par2.c_str());
        } else if (a.kind == kComplex) {
            if (owner) owner->DeleteComplexTask(p1, a.par2.c_str());
        } else if (a.kind == kPredmet) {
            if (CGamePanel* panel = GetGamePanel()) panel->RemoveItem(a.par1.c_str());
        }
        break;
    case kAdd:
        switch (a.kind) {
        case kPredmet:
            if (!owner) break;
            // The item is only put aside in the profile and not added now. There is one slot, so a
            // different item already waiting is lost with a warning, while the same item again
            // passes quietly.
            if (a.par2 == L"after_hog") {
                if (!g_profile.deferredItem.empty() && g_profile.deferredItem != a.par1)
                    KVR_LOG_WARNING(L"Item %s waiting for the end of the scene is replaced by %s",
                                    g_profile.deferredItem.c_str(), p1);
                g_profile.deferredItem = a.par1;
                break;
            }
            // The menu is queued in addition to the normal add below, not in place of it.
            if (a.par2 == L"predmet_menu") {
                owner->SetInventoryCount(p1);
                QueuePredmetMenu(p1);
            }
            owner->AddPredmet(p1, a.par2.c_str());
            break;
        case kAmbientSoundGroup: AddAmbientGroup(a.par1, a.par_i1, a.par_f1, a.par_f2); break;
        case kMusicPause:
            if (owner) owner->SetMusicPause(a.par_f1);
            break;
        case kTruncateAlpha: {
            const int index = GetObjectIndex(p1);
            // An unknown first name changes nothing. The second names the static object that
            // becomes the entry's mask.
            if (index != -1 && IsValidIndex(index))
                entries[static_cast<size_t>(index)].maskObject = GetStaticObject(a.par2.c_str());
            break;
        }
        default: break;
        }
        break;
    case kRun:
        switch (a.kind) {
        case kEnd:
            // With a first parameter the mark goes to that back through the episode. Without one
            // it stays here, and an empty par2 then means this scene itself.
            if (!a.par1.empty()) {
                if (owner) owner->MarkBackEnded(p1, a.par2.c_str());
            } else {
                MarkBackEnded(a.par2.c_str());
            }
            break;
        case kBeg:
            if (!a.par1.empty()) {
                if (owner) owner->MarkBackBegun(p1, a.par2.c_str());
            } else {
                MarkBackBegun(a.par2.c_str());
            }
            break;
        case kAction:
            // Goes to the episode even when no back is named, while kActionE can also run the list
            // in a region or in this scene. The phase is handed on, so a list started by a flush
            // is run in phase 2 as well.
            if (owner) owner->RunBackAction(a.par2.c_str(), a.par3.c_str(), p1, phase, nullptr, -1);
            break;
        case kActionE:
            if (routed(
                    a.par2, a.par3,
                    [&](CBaseEpisod& e, const wchar_t* b, const wchar_t* r) {
                        e.RunBackActionE(b, r, p1, phase, nullptr, -1);
                    },
                    [&](const wchar_t* r) { RunActionListIn(r, p1, phase, nullptr, -1); }))
                RunActionList(p1, phase, nullptr, -1);
            break;
        case kParticle:
            if (kvrgame::CParticleSystem* ps = GetParticleSystem(p1)) {
                // Enabled before it plays, and only when the system exists.
                SetObjectEnabled(p1, 1);
                ps->Play(a.par_i1);
            }
            break;
        case kVideoObj:
            if (kvrgame::CVideoObject3D* video = GetVideoObject(p1)) {
                SetObjectEnabled(p1, 1);
                // 0 plays once and 1 loops. Any other value only enables the object.
                if (a.par_i1 == 0) video->Play(0.0f);
                else if (a.par_i1 == 1) video->PlayLoop(0.0f);
            }
            break;
        case kParticleEffect:
            if (Sparkwork::CParticleEffect* effect = GetParticleEffect(p1)) effect->Start(a.par_i1);
            break;
        case kMiniGame: StartMiniGameAction(a); break;
        case kPause:
            // The length is divided by 1000, so 1500 is stored as 1.5. It is pushed before the
            // mode is queued, so it is already in place when mode 3 begins.
            pauseQueue.push_back({a.par1, static_cast<float>(a.par_i1) / 1000.0f});
            QueueMode(3, 0);
            break;
        case kCameraMove: CameraMoveAction(a); break;
        case kPath: StartPathObject(p1, a.par2.c_str(), a.par_i1); break;
        case kMoveTexture: RunMoveTexture(a); break;
        case kAnimModelLoop: RunAnimModelLoop(a); break;
        case kAnimation: RunAnimation(a); break;
        case kMaxAnim: RunMaxAnim(a); break;
        case kAnimationList: RunAnimationList(a); break;
        case kAmbientSound:
            // Phase 2 is a flush: many delayed actions may run in one go, and their sounds would
            // all start together.
            if (phase != 2) PlayAmbient(p1, ActionVolume(a), a.par_f1, a.par_i2, a.par_f2, a.par_f3);
            break;
        case kMusik:
            if (phase != 2) PlayMusic(p1, ActionVolume(a), a.par_f1, a.par_i2, a.par_f2, a.par_f3);
            break;
        case kSound:
            if (phase != 2) SoundAction(a);
            break;
        case kRolik:
            if (owner) owner->PlayRolik(p1, a.par_i1);
            break;
        case kRandomMusic:
            if (owner) owner->PlayMusic(track, 0);
            break;
        default: break;
        }
        break;
    case kStop:
        switch (a.kind) {
        // Only the skip timer in the profile is cleared. The miniGame slot and the queued modes
        // stay as they are.
        case kMiniGame: g_profile.skipTimer = 0.0f; break;
        case kParticle:
            if (kvrgame::CParticleSystem* ps = GetParticleSystem(p1)) ps->Stop(a.par_i1);
            break;
        case kParticleEffect:
            if (Sparkwork::CParticleEffect* effect = GetParticleEffect(p1)) effect->Stop(a.par_i1);
            break;
        case kVideoObj:
            if (kvrgame::CVideoObject3D* video = GetVideoObject(p1)) {
                SetObjectEnabled(p1, 1);
                video->Stop(0.0);
            }
            break;
        case kPath: StopPathObjects(p1, a.par_i1); break;
        case kMoveTexture: StopMoveTexture(a); break;
        case kAnimModelLoop: StopAnimModelLoop(a); break;
        case kAnimation: StopAnimation(a); break;
        case kMaxAnim: StopMaxAnim(a); break;
        case kAmbientSound:
            if (phase != 2) StopAmbient(p1, a.par_f1);
            break;
        case kMusik:
            if (phase != 2) StopMusic(p1, a.par_f1);
            break;
        case kRandomMusic:
            if (owner) owner->StopMusic(a.par_f1);
            break;
        case kMorf: StopMorf(a); break;
        default: break;
        }
        break;
    case kCursor:
        if (CGamePanel* panel = GetGamePanel()) {
            // "Clear" is matched without regard to case. For kSetPredmet an empty name also
            // releases the item, and that test has to come before the one that takes an item by
            // name.
            if (a.kind == kPredmet && kvrcore::EqualsNoCase(a.par1, L"Clear")) panel->ReleaseCursorItem(a.par_i1);
            else if (a.kind == kSetType) panel->SetCursorByAction(a.par1.c_str(), nullptr, nullptr);
            else if (a.kind == kSetPredmet && a.par1.empty()) panel->ReleaseCursorItem(a.par_i1);
            else if (a.kind == kSetPredmet) panel->TakeItemToCursor(a.par1.c_str(), nullptr);
        }
        break;
    default: break;
    }
    return 1;
}

// Turns a percentage into a factor: 50 gives 0.5 and 150 gives 1.5, with no upper limit. Zero or
// less counts as not given and means full volume.
float CBaseBack::ActionVolume(const SActionInfo& a) {
    return a.par_i1 > 0 ? static_cast<float>(a.par_i1) / 100.0f : 1.0f;
}

void CBaseBack::SoundAction(const SActionInfo& a) {
    if (a.par_i3 == 1) {
        kvrgame::CGameSoundSystem* sound = m_core ? m_core->GetSound() : nullptr;
        if (!sound) return;
        // The percentage is used as it stands, so 0 gives volume 0.0 here, where ActionVolume
        // would give 1.0. The volume is set before the start so that the sound begins at it.
        sound->SetSoundVolume(a.par1.c_str(), static_cast<float>(a.par_i1) / 100.0f);
        sound->Play(a.par1.c_str(), 0.0f, 1);
        return;
    }
    // The last argument is brought down to 0 or 1: only par_i2 equal to 1 counts as set.
    PlaySound(a.par1.c_str(), ActionVolume(a), a.par_f1, a.par_i2 == 1 ? 1 : 0);
}

void CBaseBack::StartMiniGameAction(const SActionInfo& a) {
    // An unknown frame leaves the slot empty and queues nothing.
    miniGame = CLogic::FindMiniGame(a.par1.c_str());
    if (!miniGame) return;
    // Loaded before any mode is queued, so a mode never starts on a game that is not loaded.
    miniGame->Load(3);
    if (CGamePanel* panel = GetGamePanel()) panel->ReleaseCursorItem(1);
    // Read once, so that modes 10 and 11 are queued both or not at all. They must enclose mode 1:
    // a modal game queues 10, 1, 11, any other game just 1.
    const bool modal = miniGame->IsModal();
    if (modal) QueueMode(10, 0);
    QueueMode(1, 0);
    if (modal) QueueMode(11, 0);
}

void CBaseBack::CameraMoveAction(const SActionInfo& a) {
    SCameraMove move;
    if (kvrcore::EqualsNoCase(a.par1, L"start")) {
        move.kind = L"start";
        move.targetName = a.par2;
        move.zoom = a.par_f1;
        move.overlayScale = a.par_f2;
        // A speed of 0 means not given and becomes 1.
        move.speed = a.par_f3 != 0.0f ? a.par_f3 : 1.0f;
        move.overlayFlag = a.par_i1;
    } else if (kvrcore::EqualsNoCase(a.par1, L"end")) {
        move.kind = L"end";
    } else if (kvrcore::EqualsNoCase(a.par1, L"end2")) {
        // This form acts at once, without a queued move, and so ignores the end list in par3.
        ResetCamera();
        // Only a camera mode in front is the reset's to end.
        if (GetActiveMode() == 2) FinishMode(0);
        return;
    } else {
        // An unknown word queues neither a move nor a mode.
        return;
    }
    // Shared by "start" and "end". The move is stored before its mode is queued, so the two queues
    // grow together, one move for each mode 2.
    move.endList = a.par3;
    cameraMoves.push_back(move);
    QueueMode(2, 0);
}

// Takes the due actions out of the queue before running any, because a run may push to delayQueue
// and would upset a loop over it.
void CBaseBack::UpdateDelayedActions(float dt) {
    std::vector<SActionInfo> due;
    for (size_t i = 0; i < delayQueue.size();) {
        delayQueue[i].time -= dt;
        if (delayQueue[i].time > 0.0f) {
            ++i;
            // The index moves on only here. After an erase the next action has slid into slot i
            // and must be looked at in the same pass.
            continue;
        }
        const float t = delayQueue[i].time;
        // Keeps the due actions in the order they fell due, the most overdue first. With dt 0.1,
        // times 0.08 and 0.02 become -0.02 and -0.08, so the second runs first. Equal times keep
        // their queue order.
        auto at = std::find_if(due.begin(), due.end(), [t](const SActionInfo& d) { return d.time > t; });
        due.insert(at, std::move(delayQueue[i]));
        delayQueue.erase(delayQueue.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Actions queued by these runs wait in the queue for a later frame.
    for (const SActionInfo& a : due) RunAction(a, 0);
}

void CBaseBack::FlushDelayedActions() {
    // Taken out first: whatever the runs queue stays for later and the flush always ends.
    std::vector<SActionInfo> queue;
    queue.swap(delayQueue);
    while (!queue.empty()) {
        auto next = queue.end();
        // Finds the smallest time below the limit. The strict comparison leaves ties to the action
        // queued first. Times 2.0, 0.5 and 10000 run as 0.5, then 2.0, and the third is not
        // chosen.
        for (auto it = queue.begin(); it != queue.end(); ++it)
            if (it->time < kFlushLimit && (next == queue.end() || it->time < next->time)) next = it;
        // Only actions at or over the limit are left. They go away with the local queue and are
        // not put back in delayQueue.
        if (next == queue.end()) break;
        // Moved out before the erase, which destroys the element and makes the iterator invalid.
        const SActionInfo a = std::move(*next);
        queue.erase(next);
        // Phase 2 makes the action run despite the time it has left. Phase 0 would put it straight
        // back in delayQueue.
        RunAction(a, 2);
    }
}

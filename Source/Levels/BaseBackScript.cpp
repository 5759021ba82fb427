// The scene's action interpreter: one action by verb and target type, and the queue of delayed actions.
#include <algorithm>

#include "Game.h"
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

enum EVerb {
    kVisible = 0, kOpen, kAdd, kDelete, kRun, kCursor, kUpdate, kVisibleMask, kStop, kClose, kRender2D,
    kTopRender, kSetTextTips, kOpenAlwaysPick
};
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

int CBaseBack::RunAction(const SActionInfo& a, int phase) {
    if (phase == 1) return 1;
    if (phase == 0 && a.time > 0.0f) {
        delayQueue.push_back(a);
        return 1;
    }
    if (phase == 4) return 1;

    // The form of a routed cell: the episode's when the back is named, else the region's, else this scene's.
    auto routed = [&](const std::wstring& back, const std::wstring& region, const wchar_t* episodeForm,
                      const wchar_t* regionForm) {
        if (!back.empty()) {
            if (owner) LogNotBuilt(episodeForm);
            return false;
        }
        if (!region.empty()) {
            LogNotBuilt(regionForm);
            return false;
        }
        return true;
    };
    auto episode = [&](const wchar_t* operation) {
        if (owner) LogNotBuilt(operation);
    };
    const wchar_t* p1 = a.par1.c_str();

    switch (a.verb) {
    case kVisible:
        switch (a.kind) {
        case kObjTri:
            if (routed(a.par2, a.par3, L"CBaseEpisod::SetBackTriangleVisible", L"CBaseBack::SetTriangleVisibleIn"))
                SetTriangleVisible(p1, a.par_i1);
            break;
        case kObj:
            if (routed(a.par3, a.par4, L"CBaseEpisod::SetBackObjectVisible", L"CBaseBack::SetObjectVisibleIn"))
                SetObjectVisible(p1, a.par_i1, a.par2.c_str(), a.par_i2);
            break;
        case kSimple: SetSimpleTaskVisible(p1, a.par2.c_str(), a.par_i1, a.par3.c_str(), a.par_i2); break;
        case kComplex: SetComplexTaskVisible(p1, a.par2.c_str(), a.par_i1, a.par3.c_str(), a.par_i2); break;
        case kDialog:
            dialogQueue.push_back({a.par1, a.par_i1});
            QueueMode(7, 0);
            break;
        case kTopText: LogNotBuilt(a.par2.empty() ? L"CBaseBack::ShowGameText" : L"CBaseBack::ShowTip"); break;
        case kGamePanel:
            if (g_gamePanel) LogNotBuilt(L"CGamePanel::SetPanelMode");
            break;
        default: break;
        }
        break;
    case kVisibleMask:
        if (a.kind == kObj && routed(a.par3, a.par4, L"CBaseEpisod::SetBackObjectsVisibleByMask",
                                     L"CBaseBack::SetObjectsVisibleByMaskIn"))
            LogNotBuilt(L"CBaseBack::SetObjectsVisibleByMask");
        else if (a.kind == kObjTri && routed(a.par2, a.par3, L"CBaseEpisod::SetBackTrianglesVisibleByMask",
                                             L"CBaseBack::SetTrianglesVisibleByMaskIn"))
            LogNotBuilt(L"CBaseBack::SetTrianglesVisibleByMask");
        break;
    case kUpdate:
        if (a.kind == kObj && routed(a.par2, a.par3, L"CBaseEpisod::SetBackObjectUpdate", L"CBaseBack::SetObjectUpdateIn"))
            SetObjectUpdate(p1, a.par_i1);
        break;
    case kRender2D:
        if (a.kind == kObj &&
            routed(a.par2, a.par3, L"CBaseEpisod::SetBackObjectRender2D", L"CBaseBack::SetObjectRender2DIn"))
            SetObjectRender2D(p1, a.par_i1);
        break;
    case kTopRender:
        if (a.kind == kObj &&
            routed(a.par2, a.par3, L"CBaseEpisod::SetBackObjectTopRender", L"CBaseBack::SetObjectTopRenderIn"))
            SetObjectTopRender(p1, a.par_i1);
        break;
    case kSetTextTips:
        if (a.kind == kSimple) episode(L"CBaseEpisod::SetSimpleTaskText");
        else if (a.kind == kComplex) episode(L"CBaseEpisod::SetComplexTaskText");
        else if (a.kind == kPiece) episode(L"CBaseEpisod::SetPieceText");
        break;
    case kOpen:
    case kOpenAlwaysPick:
        if (a.kind == kSimple) episode(L"CBaseEpisod::AddSimpleTask");
        else if (a.kind == kComplex) episode(L"CBaseEpisod::AddComplexObject");
        else if (a.verb == kOpen && a.kind == kPage) {
            if (a.par1 == L"clear") {
                g_profile.diaryPages.clear();
            } else if (std::find(g_profile.diaryPages.begin(), g_profile.diaryPages.end(), a.par1) ==
                       g_profile.diaryPages.end()) {
                g_profile.diaryPages.push_back(a.par1);
                g_profile.diaryPage = static_cast<int32_t>(g_profile.diaryPages.size());
                if (g_gamePanel) LogNotBuilt(L"CGamePanel::StartDiaryEffect");
            }
        } else if (a.verb == kOpen && a.kind == kMapLevel) {
            auto& list = g_profile.mapLocations;
            if (std::find(list.begin(), list.end(), a.par1) == list.end()) list.push_back(a.par1);
        }
        break;
    case kDelete:
        if (a.kind == kSimple) episode(L"CBaseEpisod::DeleteSimpleTask");
        else if (a.kind == kComplex) episode(L"CBaseEpisod::DeleteComplexTask");
        else if (a.kind == kPredmet && g_gamePanel) LogNotBuilt(L"CGamePanel::RemoveItem");
        break;
    case kAdd:
        switch (a.kind) {
        case kPredmet:
            if (!owner) break;
            if (a.par2 == L"after_hog") {
                if (!g_profile.deferredItem.empty() && g_profile.deferredItem != a.par1)
                    KVR_LOG_WARNING(L"Item %s waiting for the end of the scene is replaced by %s",
                                    g_profile.deferredItem.c_str(), p1);
                g_profile.deferredItem = a.par1;
                break;
            }
            if (a.par2 == L"predmet_menu") LogNotBuilt(L"CBaseEpisod::SetInventoryCount");
            LogNotBuilt(L"CBaseEpisod::AddPredmet");
            break;
        case kAmbientSoundGroup: LogNotBuilt(L"CBaseBack::AddAmbientGroup"); break;
        case kMusicPause: episode(L"CBaseEpisod::SetMusicPause"); break;
        case kTruncateAlpha: {
            const int index = GetObjectIndex(p1);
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
            if (!a.par1.empty()) episode(L"CBaseEpisod::MarkBackEndedIn");
            else MarkBackEnded(a.par2.c_str());
            break;
        case kBeg:
            if (!a.par1.empty()) episode(L"CBaseEpisod::MarkBackBegunIn");
            else MarkBackBegun(a.par2.c_str());
            break;
        case kAction: episode(L"CBaseEpisod::RunBackAction"); break;
        case kActionE:
            if (routed(a.par2, a.par3, L"CBaseEpisod::RunBackActionE", L"CBaseBack::RunActionListIn"))
                RunActionList(p1, phase, nullptr, -1);
            break;
        case kParticle:
            if (kvrgame::CParticleSystem* ps = GetParticleSystem(p1)) {
                SetObjectEnabled(p1, 1);
                ps->Play(a.par_i1);
            }
            break;
        case kVideoObj:
            if (kvrgame::CVideoObject3D* video = GetVideoObject(p1)) {
                SetObjectEnabled(p1, 1);
                if (a.par_i1 == 0) video->Play(0.0f);
                else if (a.par_i1 == 1) video->PlayLoop(0.0f);
            }
            break;
        case kParticleEffect:
            if (Sparkwork::CParticleEffect* effect = GetParticleEffect(p1)) effect->Start(a.par_i1);
            break;
        case kMiniGame: LogNotBuilt(L"CLogic::FindMiniGame"); break;
        case kPause:
            pauseQueue.push_back({a.par1, static_cast<float>(a.par_i1) / 1000.0f});
            QueueMode(3, 0);
            break;
        case kCameraMove: LogNotBuilt(L"CBaseBack::QueueMode"); break;
        case kPath: LogNotBuilt(L"CBaseBack::StartPathObject"); break;
        case kMoveTexture: LogNotBuilt(L"CBaseBack::GetMoveTexture"); break;
        case kAnimModelLoop: RunAnimModelLoop(a); break;
        case kAnimation: RunAnimation(a); break;
        case kMaxAnim: RunMaxAnim(a); break;
        case kAnimationList: RunAnimationList(a); break;
        case kAmbientSound:
            if (phase != 2) LogNotBuilt(L"CBaseBack::PlayAmbient");
            break;
        case kMusik:
            if (phase != 2) LogNotBuilt(L"CBaseBack::PlayMusic");
            break;
        case kSound:
            if (phase != 2) LogNotBuilt(L"CBaseBack::PlaySound");
            break;
        case kRolik: episode(L"CBaseEpisod::PlayRolik"); break;
        case kRandomMusic: episode(L"CBaseEpisod::PlayMusic"); break;
        default: break;
        }
        break;
    case kStop:
        switch (a.kind) {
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
        case kPath: LogNotBuilt(L"CBaseBack::StopPathObjects"); break;
        case kMoveTexture: LogNotBuilt(L"CBaseBack::GetMoveTexture"); break;
        case kAnimModelLoop: StopAnimModelLoop(a); break;
        case kAnimation: StopAnimation(a); break;
        case kMaxAnim: StopMaxAnim(a); break;
        case kAmbientSound:
            if (phase != 2) LogNotBuilt(L"CBaseBack::StopAmbient");
            break;
        case kMusik:
            if (phase != 2) LogNotBuilt(L"CBaseBack::StopMusic");
            break;
        case kRandomMusic: episode(L"CBaseEpisod::StopMusic"); break;
        case kMorf: StopMorf(a); break;
        default: break;
        }
        break;
    case kCursor:
        if (!g_gamePanel) break;
        if (a.kind == kPredmet && kvrcore::EqualsNoCase(a.par1, L"Clear"))
            LogNotBuilt(L"CGamePanel::ReleaseCursorItem");
        else if (a.kind == kSetType) LogNotBuilt(L"CGamePanel::SetCursorByAction");
        else if (a.kind == kSetPredmet)
            LogNotBuilt(a.par1.empty() ? L"CGamePanel::ReleaseCursorItem" : L"CGamePanel::TakeItemToCursor");
        break;
    default: break;
    }
    return 1;
}

void CBaseBack::UpdateDelayedActions(float dt) {
    std::vector<SActionInfo> due;
    for (size_t i = 0; i < delayQueue.size();) {
        delayQueue[i].time -= dt;
        if (delayQueue[i].time > 0.0f) {
            ++i;
            continue;
        }
        const float t = delayQueue[i].time;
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
        for (auto it = queue.begin(); it != queue.end(); ++it)
            if (it->time < kFlushLimit && (next == queue.end() || it->time < next->time)) next = it;
        if (next == queue.end()) break;
        const SActionInfo a = std::move(*next);
        queue.erase(next);
        RunAction(a, 2);
    }
}

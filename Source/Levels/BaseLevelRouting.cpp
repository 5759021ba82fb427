// By-name operations of a level and its regions: region forms, operations that reach every region,
// combined queries, what goes to the open window, the level's events and lists, and developer commands.
#include "KVRCore/Text.h"
#include "KVRGame/TriangleObject3D.h"
#include "Levels/BaseLevel.h"
#include "Logic/IfBlockRun.h"
#include "MiniGame/BaseMiniGame.h"
#include "Profiles/PlayerProfile.h"
#include "Regions/BaseRegion.h"

// Gives the region that calls should be forwarded to, or null when the level must answer itself.
// With closingToo false only an open window (mode 4) counts; with true, a window still closing (5
// or 12) counts too. Input and dialogs use the first form, sound control the second, since a
// closing region can still be heard.
CBaseRegion* CBaseLevel::WindowRegion(bool closingToo) const {
    const int mode = GetActiveMode();
    if (!openRegion) return nullptr;
    return mode == 4 || (closingToo && IsWindowMode(mode)) ? openRegion : nullptr;
}

// An empty or null name means the level, while an unknown name gives null and not the level. The
// region forms below therefore do nothing, or answer 0 or false, for a misspelled region instead
// of acting on the level's own object.
CBaseBack* CBaseLevel::RoutedBack(const wchar_t* region) {
    if (!region || !*region) return this;
    return FindLevelRegion(region);
}

// ---- region forms: the plain form on the level ("" or null) or on the named region

int CBaseLevel::FireEventIn(const wchar_t* region, const wchar_t* name, int phase, const SActionInfo* probe,
                            int mask) {
    CBaseBack* back = RoutedBack(region);
    return back ? back->FireEvent(name, phase, probe, mask) : 0;
}

int CBaseLevel::RunActionListIn(const wchar_t* region, const wchar_t* name, int phase, const SActionInfo* probe,
                                int mask) {
    CBaseBack* back = RoutedBack(region);
    return back ? back->RunActionList(name, phase, probe, mask) : 0;
}

void CBaseLevel::SetObjectUpdateIn(const wchar_t* region, const wchar_t* name, int value) {
    if (CBaseBack* back = RoutedBack(region)) back->SetObjectUpdate(name, value);
}

void CBaseLevel::SetObjectRender2DIn(const wchar_t* region, const wchar_t* name, int value) {
    if (CBaseBack* back = RoutedBack(region)) back->SetObjectRender2D(name, value);
}

void CBaseLevel::SetObjectTopRenderIn(const wchar_t* region, const wchar_t* name, int value) {
    if (CBaseBack* back = RoutedBack(region)) back->SetObjectTopRender(name, value);
}

void CBaseLevel::SetObjectVisibleIn(const wchar_t* region, const wchar_t* name, int value, const wchar_t* alphaSpec,
                                    int reload) {
    if (CBaseBack* back = RoutedBack(region)) back->SetObjectVisible(name, value, alphaSpec, reload);
}

void CBaseLevel::SetObjectsVisibleByMaskIn(const wchar_t* region, const wchar_t* prefix, int value,
                                           const wchar_t* alphaSpec, int reload, int first, int last) {
    if (CBaseBack* back = RoutedBack(region))
        back->SetObjectsVisibleByMask(prefix, value, alphaSpec, reload, first, last);
}

void CBaseLevel::SetTriangleVisibleIn(const wchar_t* region, const wchar_t* name, int value) {
    if (CBaseBack* back = RoutedBack(region)) back->SetTriangleVisible(name, value);
}

void CBaseLevel::SetTrianglesVisibleByMaskIn(const wchar_t* region, const wchar_t* prefix, int value, int first,
                                             int last) {
    if (CBaseBack* back = RoutedBack(region)) back->SetTrianglesVisibleByMask(prefix, value, first, last);
}

bool CBaseLevel::IsObjectUpdatingIn(const wchar_t* region, const wchar_t* name) {
    CBaseBack* back = RoutedBack(region);
    return back && back->IsObjectUpdating(name);
}

bool CBaseLevel::IsObjectEnabledIn(const wchar_t* region, const wchar_t* name) {
    CBaseBack* back = RoutedBack(region);
    return back && back->IsObjectEnabled(name);
}

bool CBaseLevel::IsTriangleVisibleIn(const wchar_t* region, const wchar_t* name) {
    CBaseBack* back = RoutedBack(region);
    return back && back->IsTriangleVisible(name);
}

// ---- the level and every region

void CBaseLevel::ReInitForm() {
    ForEachRegion([](CBaseRegion& r) { r.ReInitForm(); });
    CBaseBack::ReInitForm();
}

// Stops at the first failure: if the level itself fails, no region is refreshed, and if one region
// fails, those after it in the map are skipped.
int CBaseLevel::RefreshObjects(int a) {
    if (!CBaseBack::RefreshObjects(a)) return 0;
    for (const auto& [name, region] : regions)
        if (region && !region->RefreshObjects(a)) return 0;
    return 1;
}

// The level and its regions fill the same list, so the caller gets their entries together.
void CBaseLevel::FindComplexList(const wchar_t* prefix, SComplexItemState& list) {
    CBaseBack::FindComplexList(prefix, list);
    ForEachRegion([&](CBaseRegion& r) { r.FindComplexList(prefix, list); });
}

void CBaseLevel::UseObjectRouted(const wchar_t* prefix, const wchar_t* name, const wchar_t* alphaSpec, int taskFlag) {
    CBaseBack::UseObjectRouted(prefix, name, alphaSpec, taskFlag);
    ForEachRegion([&](CBaseRegion& r) { r.UseObjectRouted(prefix, name, alphaSpec, taskFlag); });
}

void CBaseLevel::DeleteComplexObject(const wchar_t* prefix, const wchar_t* name) {
    CBaseBack::DeleteComplexObject(prefix, name);
    ForEachRegion([&](CBaseRegion& r) { r.DeleteComplexObject(prefix, name); });
}

void CBaseLevel::SetSimpleTaskVisible(const wchar_t* prefix, const wchar_t* name, int visible, const wchar_t* source,
                                      int reload) {
    // The level's own call gets a null source; only the regions receive the caller's source. The
    // complex form below does the same.
    CBaseBack::SetSimpleTaskVisible(prefix, name, visible, nullptr, reload);
    ForEachRegion([&](CBaseRegion& r) { r.SetSimpleTaskVisible(prefix, name, visible, source, reload); });
}

void CBaseLevel::SetComplexTaskVisible(const wchar_t* prefix, const wchar_t* name, int visible, const wchar_t* source,
                                       int reload) {
    CBaseBack::SetComplexTaskVisible(prefix, name, visible, nullptr, reload);
    ForEachRegion([&](CBaseRegion& r) { r.SetComplexTaskVisible(prefix, name, visible, source, reload); });
}

// The regions finish the episode before the level does; UndoEpisode and GivePushItems keep the
// same order.
void CBaseLevel::EndEpisode(const wchar_t* episode) {
    ForEachRegion([&](CBaseRegion& r) { r.EndEpisode(episode); });
    CBaseBack::EndEpisode(episode);
}

void CBaseLevel::UndoEpisode(const wchar_t* episode) {
    ForEachRegion([&](CBaseRegion& r) { r.UndoEpisode(episode); });
    CBaseBack::UndoEpisode(episode);
}

void CBaseLevel::GivePushItems() {
    ForEachRegion([](CBaseRegion& r) { r.GivePushItems(); });
    CBaseBack::GivePushItems();
}

// Each region hears the event and its answer is ignored, so the result is always false.
// OnGameEvent differs: there the first region that accepts the item ends the search, and the
// regions after it never see it.
bool CBaseLevel::OnNamedEvent(const wchar_t* item) {
    ForEachRegion([&](CBaseRegion& r) { r.OnNamedEvent(item); });
    return false;
}

bool CBaseLevel::OnGameEvent(const wchar_t* item, const Vec3f& position) {
    for (const auto& [name, region] : regions)
        if (region && region->OnGameEvent(item, position)) return true;
    return false;
}

// ---- queries over the level and its regions

bool CBaseLevel::HasComplexObject(const wchar_t* prefix, const wchar_t* name) {
    if (CBaseBack::HasComplexObject(prefix, name)) return true;
    for (const auto& [key, region] : regions)
        if (region && region->HasComplexObject(prefix, name)) return true;
    return false;
}

// Asks for triangle visibility, first on the level and then on its regions, and stops at the first
// hit.
bool CBaseLevel::IsObjectFlagAnywhere(const wchar_t* name) {
    if (CBaseBack::IsTriangleVisible(name)) return true;
    for (const auto& [key, region] : regions)
        if (region && region->IsTriangleVisible(name)) return true;
    return false;
}

bool CBaseLevel::HasActionList(const wchar_t* name) {
    for (const auto& [key, region] : regions)
        if (region && region->HasActionList(name)) return true;
    return CBaseBack::HasActionList(name);
}

// The sum covers the level and its regions whether or not a window is open. With 3 on the level
// and 2 in each of two regions the answer is 7.
int CBaseLevel::CountFindObjects(int any) {
    int count = CBaseBack::CountFindObjects(any);
    ForEachRegion([&](CBaseRegion& r) { count += r.CountFindObjects(any); });
    return count;
}

int CBaseLevel::CountPushObjects() {
    int count = CBaseBack::CountPushObjects();
    ForEachRegion([&](CBaseRegion& r) { count += r.CountPushObjects(); });
    return count;
}

int CBaseLevel::CountMouseObjects() {
    int count = CBaseBack::CountMouseObjects();
    ForEachRegion([&](CBaseRegion& r) { count += r.CountMouseObjects(); });
    return count;
}

// ---- what goes to the open window

bool CBaseLevel::QueuePredmetMenu(const wchar_t* item) {
    if (CBaseRegion* region = WindowRegion(false)) return region->QueuePredmetMenu(item);
    return CBaseBack::QueuePredmetMenu(item);
}

void CBaseLevel::QueueDialogRouted(const wchar_t* name, int fade) {
    // An open window takes the dialog over completely; the level's own queue is used only when no
    // window is open.
    if (CBaseRegion* region = WindowRegion(false)) return region->QueueDialogRouted(name, fade);
    QueueDialog(name, fade);
}

// With an empty queue only the busy counter decides. An open window passes the question to its
// region, so a level behind an idle window counts as idle; any other queued mode, a closing window
// included, makes it busy.
bool CBaseLevel::IsIdle() const {
    if (modeQueue.empty()) return busyCount == 0;
    if (modeQueue.front() != 4) return false;
    return openRegion && openRegion->IsIdle();
}

bool CBaseLevel::IsPredmetMenuShown() {
    if (CBaseRegion* region = WindowRegion(false)) return region->IsPredmetMenuShown();
    return GetActiveMode() == 6;
}

bool CBaseLevel::CanOpenMenu() const {
    // Unlike the calls that use WindowRegion(false), this also asks the region while it is
    // closing. A window mode without a region answers false and doesn't fall back to the base
    // class.
    if (IsWindowMode(GetActiveMode())) return openRegion && openRegion->CanOpenMenu();
    return CBaseBack::CanOpenMenu();
}

// The window's sounds are advanced in addition to the level's, not instead of them, so both keep
// running under the pause.
void CBaseLevel::UpdatePausedSounds(float dt) {
    if (CBaseRegion* region = WindowRegion(true)) region->UpdatePausedSounds(dt);
    UpdateSounds(dt);
    UpdateMusic(dt);
}

void CBaseLevel::FinishAllB(const wchar_t* name) {
    // Both the window and the level get the call, the window first. The sound calls below go the
    // other way round, level first.
    if (CBaseRegion* region = WindowRegion(false)) region->FinishAllB(name);
    CBaseBack::FinishAllB(name);
}

void CBaseLevel::SoundEffectsCallA() {
    CBaseBack::SoundEffectsCallA();
    if (CBaseRegion* region = WindowRegion(true)) region->SoundEffectsCallA();
}

void CBaseLevel::SoundEffectsCallB() {
    CBaseBack::SoundEffectsCallB();
    if (CBaseRegion* region = WindowRegion(true)) region->SoundEffectsCallB();
}

void CBaseLevel::StopAllSoundEffects() {
    CBaseBack::StopAllSoundEffects();
    if (CBaseRegion* region = WindowRegion(true)) region->StopAllSoundEffects();
}

void CBaseLevel::AmbientCallA() {
    CBaseBack::AmbientCallA();
    if (CBaseRegion* region = WindowRegion(true)) region->AmbientCallA();
}

void CBaseLevel::AmbientCallB() {
    CBaseBack::AmbientCallB();
    if (CBaseRegion* region = WindowRegion(true)) region->AmbientCallB();
}

void CBaseLevel::SilenceAmbient() {
    CBaseBack::SilenceAmbient();
    if (CBaseRegion* region = WindowRegion(true)) region->SilenceAmbient();
}

void CBaseLevel::SilenceMusic() {
    CBaseBack::SilenceMusic();
    if (CBaseRegion* region = WindowRegion(true)) region->SilenceMusic();
}

void CBaseLevel::FadeAmbient() {
    CBaseBack::FadeAmbient();
    if (CBaseRegion* region = WindowRegion(true)) region->FadeAmbient();
}

void CBaseLevel::FadeMusic() {
    CBaseBack::FadeMusic();
    if (CBaseRegion* region = WindowRegion(true)) region->FadeMusic();
}

int CBaseLevel::OnConsoleCommand(const std::vector<std::wstring>& words) {
    if (words.empty()) return 0;
    // "win" is handled by the level even when a window is open, so the region never receives it.
    if (kvrcore::EqualsNoCase(words.front(), L"win")) return OnDebugCommand(words.front());
    // There is no return here: after giving the items, "add" still goes on to the open window or
    // the base class with all its words.
    if (kvrcore::EqualsNoCase(words.front(), L"add")) GivePushItems();
    if (CBaseRegion* region = WindowRegion(false)) return region->OnConsoleCommand(words);
    return CBaseBack::OnConsoleCommand(words);
}

// ---- events and lists

bool CBaseLevel::GetActionList(const wchar_t* name, SNamedActionList*& list) {
    // Cleared first so that a failed lookup can't leave the caller with an old pointer. The list
    // is looked up under the level's own name, and a table entry holding null counts as not found.
    list = nullptr;
    return g_logicSave.actionTable.FindNestedTableEntry(GetName().c_str(), name, list) && list;
}

// Offers the event to the regions and then runs the level's own list. A missing list still reaches
// the regions and OnActionEvent; a counted list skips the regions. The return value is 0 when the
// event is refused.
int CBaseLevel::FireEvent(const wchar_t* name, int phase, const SActionInfo* probe, int mask) {
    if (!name) return 0;
    // The regions first; one that refuses ends the event.
    auto fireRegions = [&](int& answer) {
        for (const auto& [key, region] : regions) {
            if (!region) continue;
            if (!region->FireEvent(name, phase, probe, mask)) {
                answer = 0;
                return true;
            }
            if (probe && phase == 1) {
                answer = 1;
                return true;
            }
        }
        return false;
    };
    int answer = 0;
    SNamedActionList* list = nullptr;
    if (!GetActionList(name, list) || !list) {
        if (fireRegions(answer)) return answer;
        return OnActionEvent(name, phase);
    }
    // The depth check comes before anything is run, so a list that keeps firing itself ends with 0
    // instead of recursing without limit. The depth object lives until the return and so also
    // covers the regions' events.
    if (IsListTooDeep(name)) return 0;
    const SListDepth depth(listDepth);
    // A counted list runs the level's own entries only.
    if (list->Ref > 1) return RunCountedList(*list, phase, probe, mask);
    if (fireRegions(answer)) return answer;
    // The callbacks tie the list to this level: blocks go to RunActionEntry, single actions to
    // RunAction in the same phase with its result dropped, and the event itself to OnActionEvent.
    return logic::RunIfBlocksThenActions(
        *list, phase, probe, mask,
        [&](SActionListEntry& block, int* result) { return RunActionEntry(block, *list, result, phase, probe, mask); },
        [&](const SActionInfo& a) { RunAction(a, phase); }, [&] { return OnActionEvent(name, phase); });
}

int CBaseLevel::OnDebugCommand(const std::wstring& command) {
    // Only "win" during mode 1 is handled here; in other modes the same word goes to the base
    // class.
    if (!kvrcore::EqualsNoCase(command, L"win") || GetActiveMode() != 1) return CBaseBack::OnDebugCommand(command);
    if (CBaseMiniGame* frame = miniGame) {
        frame->Finish();
        // The name is copied before EndMiniGame and UnLoad, so it doesn't depend on the
        // mini-game's state while they run. The pointer is cleared last, once both are done with
        // the object.
        const std::wstring name = frame->GetName();
        EndMiniGame(name.c_str());
        frame->UnLoad(3);
        miniGame = nullptr;
    }
    // The mode is finished even if there was no mini-game object, so the queue can't stay stuck in
    // mode 1.
    FinishMode(0);
    return 1;
}

void CBaseLevel::ResetSimpleObject(const std::wstring& prefix, SSimpleObjectInfo& object) {
    if (prefix != L"region") return CBaseBack::ResetSimpleObject(prefix, object);
    if (!IsValidIndex(object.ind)) return;
    kvrgame::CTriangleObject3D* triangle = entries[static_cast<size_t>(object.ind)].triangle;
    // The region is created only when it is empty, so repeated resets keep an existing one.
    if (triangle && triangle->GetRegion().IsEmpty()) triangle->CreateRegion();
}

// The level's answer to the hint button: the open region first, then the level's stages, then the map's way
// to the nearest scene with work left.
#include "Interface/Map.h"
#include "KVRGame/TriangleObject3D.h"
#include "Levels/BaseLevel.h"
#include "Levels/HintSearch.h"
#include "Profiles/PlayerProfile.h"
#include "Regions/BaseRegion.h"

// A region gets the plain found mark here, because OnPrefixSelect would also put a highlight on
// its selection entry.
void CBaseLevel::ShowHintTarget(const std::wstring& prefix, SSimpleObjectInfo& object) {
    if (prefix == L"region")
        HighlightFound(object.ind, 0);
    else
        OnPrefixSelect(prefix, object, 1);
}

int CBaseLevel::UseHint(int testOnly) {
    // A test run skips the open region entirely, since the steps here may show a tip or close the
    // region.
    if (!testOnly && GetActiveMode() == 4 && openRegion) {
        CBaseRegion* region = openRegion;
        const int answer = region->FindHint(0);
        // An answer of -1 means the region has nothing to offer, and the search moves on to the
        // level; other answers end the press.
        if (answer != -1) return answer;
        // Delayed actions still waiting in the region may bring new work, so it is not closed
        // under them and the press does nothing.
        if (!region->IsDelayQueueEmpty()) return 0;
        // The region stays open, so a tip is shown instead: the last active one in the story, or
        // the general "t_d_tips" when there is none.
        if (!region->Close(0.0f)) {
            std::wstring tips;
            if (g_logicSave.GetLastActiveItem(L"tips", tips))
                ShowTip(tips.c_str(), L"k_game_text");
            else
                ShowTip(L"t_d_tips", L"k_game_text");
            return 0;
        }
        // Closed as the Esc key closes it; the level's own search runs in the same press.
        RunActionList((L"close_region_" + region->GetName()).c_str(), 0, nullptr, -1);
        region->FadeAmbient();
        region->FadeMusic();
        StartOverlayFadeOut(0.0f);
        // The front mode is replaced in place rather than removed. If further modes are queued
        // behind it, the press ends here without a level search.
        if (!modeQueue.empty()) modeQueue.front() = 5;
        if (modeQueue.size() > 1) return 0;
    }
    if (FindLevelHint(testOnly == 0, false)) return 1;
    if (testOnly) return 0;
    return ShowWayPortal();
}

// Asks without showing anything. The objects are refreshed first, so the search does not judge
// stale entries.
int CBaseLevel::HasHintTarget() {
    RefreshObjects(1);
    return FindLevelHint(false, true);
}

void CBaseLevel::CollectRegions(const wchar_t* subKind, SHintCandidates& out) {
    auto node = simpleObjects.find(L"region");
    if (node == simpleObjects.end()) return;
    std::wstring tips;
    // The active check comes first because AddHintCandidate fires events. It appends the entry
    // only when it returns true, and the tip is appended right after, so entries and texts keep
    // matching positions.
    for (const SSimpleObjectInfo& object : node->second)
        if (CHintSearch::IsTaskActive(node->first, object.name, &tips) &&
            AddHintCandidate(L"region", object.name.c_str(), out.entries, object.ind, subKind))
            out.texts.push_back(tips);
}

// Stages are tried in a fixed order and the first one with candidates answers; later ones are not
// collected. With one hog object and three push targets, the hint goes to the hog object.
int CBaseLevel::FindLevelHint(bool show, bool hasTarget) {
    CHintSearch search(*this);
    // A stage with candidates: HasHintTarget only asks; UseHint picks (and shows unless testing).
    enum EShow { kPlain, kTip, kItem };
    auto answer = [&](const SHintCandidates& list, EShow how) {
        if (hasTarget) return 1;
        if (how == kTip) search.ShowPickedTip(list, show);
        else if (how == kItem) search.ShowPickedItem(list, show);
        else search.ShowPicked(list, show);
        return 1;
    };

    SHintCandidates find;
    search.CollectFind(find);
    if (!find.Empty()) return answer(find, kPlain);
    SHintCandidates hog;
    search.CollectSimple(L"hog", false, hog);
    if (!hog.Empty()) return answer(hog, kPlain);
    // A question must not pick anything, so it just collects the sfind candidates. A real or test
    // press goes through FindAndPushPair instead.
    if (hasTarget) {
        SHintCandidates pair;
        search.CollectSimple(L"sfind", true, pair);
        if (!pair.Empty()) return 1;
    } else if (search.FindAndPushPair(show)) {
        return 1;
    }
    SHintCandidates regionFind;
    CollectRegions(L"find", regionFind);
    if (!regionFind.Empty()) return answer(regionFind, kTip);
    // The level's search asks for an item's tips only when the click would start a mini-game, the map's
    // question for every held item.
    SHintCandidates push;
    search.CollectPush(EPushClick::Accepted, push);
    CHintSearch::KeepPushItems(push, hasTarget);
    if (!push.Empty()) return answer(push, kItem);
    SHintCandidates miniGame;
    search.CollectPush(EPushClick::MiniGame, miniGame);
    CHintSearch::KeepPushItems(miniGame, true);
    if (!miniGame.Empty()) return answer(miniGame, kItem);
    SHintCandidates regionPush;
    CollectRegions(L"push", regionPush);
    if (!regionPush.Empty()) return answer(regionPush, kTip);
    SHintCandidates regionTips;
    search.CollectSimpleTips(L"region", regionTips);
    if (!regionTips.Empty()) return answer(regionTips, kTip);
    SHintCandidates mouseTips;
    search.CollectSimpleTips(L"mouse", mouseTips);
    if (!mouseTips.Empty()) return answer(mouseTips, kTip);
    SHintCandidates mouse;
    search.CollectSimple(L"mouse", true, mouse);
    if (!mouse.Empty()) return answer(mouse, kPlain);
    SHintCandidates regionMouse;
    CollectRegions(L"mouse", regionMouse);
    if (!regionMouse.Empty()) return answer(regionMouse, kTip);
    return 0;
}

// Returns -1 when the way was shown and 0 when the map names no portal or the scene cannot place
// it.
int CBaseLevel::ShowWayPortal() {
    CMap* map = GetMap();
    const std::wstring name = map ? map->FindWayPortal(owner) : std::wstring();
    if (name.empty()) return 0;
    int entry = GetObjectIndex(name.c_str());
    // The portal may be known as an object or just as a triangle; the object is preferred, and the
    // triangle lookup below is the fallback.
    if (entry >= 0) {
        kvrgame::CBaseGeometryObject* object = GetObjectByName(name.c_str());
        if (!object) return 0;
        // The object takes its triangle's position before the effect starts, so the effect is
        // given an object already in place.
        object->LoadTransformForMesh();
        if (kvrgame::CTriangleObject3D* triangle = entries[static_cast<size_t>(entry)].triangle)
            object->SetPosition3D(triangle->GetPosition3D());
        StartHintEffectAt(entry, object, 0);
        return -1;
    }
    entry = GetTriangleIndex(name.c_str());
    if (entry < 0 || !entries[static_cast<size_t>(entry)].triangle) return 0;
    StartHintEffectAt(entry, nullptr, 0);
    return -1;
}

bool CBaseLevel::AddHintCandidate(const wchar_t* kind, const wchar_t* name, std::vector<int>& list, int entry,
                                  const wchar_t* subKind) {
    // Kinds other than region are accepted as they come; a region has to prove that something
    // inside it is left to do.
    if (!kind || std::wstring(kind) != L"region") {
        list.push_back(entry);
        return true;
    }
    const std::wstring object = name ? name : L"";
    // The probe run records the region each Run x Region of the lists would open; the last one wins.
    regionToOpen.clear();
    FireEvent((L"mc_region_" + object).c_str(), 4, nullptr, -1);
    if (regionToOpen.empty()) FireEvent((L"del_region_" + object).c_str(), 4, nullptr, -1);
    if (regionToOpen.empty()) return false;
    auto it = regions.find(regionToOpen);
    if (it == regions.end() || !it->second) return false;
    CBaseRegion* region = it->second;
    const std::wstring sub = subKind ? subKind : L"";
    bool found = false;
    // With no sub-kind, open work of the three sorts is enough, and find pieces count even when
    // their triangle is hidden. "find" alone passes 0 and needs visible ones. A sub-kind not named
    // here leaves found false.
    if (sub.empty())
        found = region->CountFindObjects(1) + region->CountPushObjects() + region->CountMouseObjects() > 0;
    else if (sub == L"find")
        found = region->CountFindObjects(0) > 0;
    else if (sub == L"push" || sub == L"mouse")
        found = region->HasPendingTask(sub.c_str());
    if (found) list.push_back(entry);
    return found;
}

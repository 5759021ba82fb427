// The region's answer to the hint button, searched before its level's.
#include "Levels/HintSearch.h"
#include "Regions/BaseRegion.h"

// Sources are tried from the most direct to the least, and the first with a candidate ends the
// search. A test run takes the same path with show false, so its answer matches a real hint's.
int CBaseRegion::FindHint(int testOnly) {
    const bool show = testOnly == 0;
    CHintSearch search(*this);

    SHintCandidates find;
    search.CollectFind(find);
    if (!find.Empty()) {
        search.ShowPicked(find, show);
        return 1;
    }
    if (search.FindAndPushPair(show)) return 1;
    // The pair search has already run; with all three counts at zero the remaining sources are
    // skipped.
    if (CountFindObjects(1) + CountMouseObjects() + CountPushObjects() == 0) return -1;

    for (EPushClick click : {EPushClick::Accepted, EPushClick::MiniGame}) {
        SHintCandidates push;
        search.CollectPush(click, push);
        // Filtered before the empty test, so a list that loses all its items falls through to the
        // next click kind.
        CHintSearch::KeepPushItems(push, false);
        if (!push.Empty()) {
            search.ShowPickedItem(push, show);
            return 1;
        }
    }

    SHintCandidates tips;
    search.CollectSimpleTips(L"mouse", tips);
    if (!tips.Empty()) {
        search.ShowPickedTip(tips, show);
        return 1;
    }
    SHintCandidates mouse;
    search.CollectSimple(L"mouse", true, mouse);
    if (!mouse.Empty()) {
        search.ShowPicked(mouse, show);
        return 1;
    }

    // Refused pushes come last, with the filter flag turned round, and are offered only when
    // nothing above was found.
    SHintCandidates refused;
    search.CollectPush(EPushClick::Refused, refused);
    CHintSearch::KeepPushItems(refused, true);
    if (!refused.Empty()) {
        search.ShowPickedItem(refused, show);
        return 1;
    }
    return -1;
}

// The kind is matched with exact case; null or an unknown kind gives false. For "push" only
// accepted clicks count, so FindHint may still offer a mini-game or refused push.
bool CBaseRegion::HasPendingTask(const wchar_t* kind) {
    const std::wstring k = kind ? kind : L"";
    CHintSearch search(*this);
    if (k == L"push") {
        SHintCandidates push;
        search.CollectPush(EPushClick::Accepted, push);
        CHintSearch::KeepPushItems(push, false);
        return !push.Empty();
    }
    if (k == L"mouse") {
        SHintCandidates mouse;
        search.CollectSimpleTips(L"mouse", mouse);
        if (mouse.Empty()) search.CollectSimple(L"mouse", true, mouse);
        return !mouse.Empty();
    }
    return false;
}

/*
 * Gathers hint candidates from the scene's object tables, the saved task states and the player's
 * counters, then starts the hint effect on one of them. The Collect methods append to a list the
 * caller owns, KeepPushItems can thin a list of names, and the Show methods draw one entry at
 * random. The only thing held between calls is the reference to the scene. The Show methods index
 * the list straight away, so the caller has to test Empty first; FindAndPushPair does this itself.
 */
#include "Levels/HintSearch.h"

#include "Interface/GamePanel.h"
#include "KVRCore/Helpers.h"
#include "Levels/BaseBack.h"
#include "Logic/Logic.h"
#include "Profiles/LogicSaveInfo.h"
#include "Profiles/PlayerProfile.h"

namespace {

// The click of a "push" object would start a mini-game: Run x MiniGame, verb and type compared.
constexpr int32_t kVerbRun = 4;
constexpr int32_t kTypeMiniGame = 4;
constexpr int kVerbAndType = 3;

// The complex task's piece list when it is in state 1.
SComplexItemState* ActivePieces(const std::wstring& prefix, const std::wstring& name) {
    SComplexItemState* list = nullptr;
    // The pointer is tested besides the result, so a lookup that succeeds without delivering a
    // list still counts as no active task.
    if (!g_logicSave.FindPieceList(prefix.c_str(), name.c_str(), list) || !list || list->state != 1) return nullptr;
    return list;
}

bool IsHeld(const std::wstring& name) {
    // Any counter other than zero counts as holding the item.
    return g_profile.FindCounter(name.c_str()) != 0;
}

} // namespace

// With n = 3 a draw of 0.5 gives int(1.5) = 1, and a draw of exactly 1.0 gives 3, which is cut to
// 2. With n = 0 the result would be -1, so an empty list must not get here.
int CHintSearch::Pick(int n) {
    const int index = static_cast<int>(RandomFloat01() * static_cast<float>(n));
    return index >= n ? n - 1 : index;
}

bool CHintSearch::IsTaskActive(const std::wstring& prefix, const std::wstring& name, std::wstring* tips) {
    SNamedPair* item = nullptr;
    if (!g_logicSave.FindListItem(prefix.c_str(), name.c_str(), item) || !item || item->state != 1) return false;
    // Written only for an active task; otherwise the caller's string keeps its old text.
    // CollectSimpleTips reuses one string for all objects and reads it only after a true answer.
    if (tips) *tips = item->text;
    return true;
}

bool CHintSearch::ClickAccepted(int entry, const wchar_t* kind, const std::wstring& prefix, const std::wstring& name,
                                const SActionInfo* probe, int mask) {
    return m_back.QueryObjectClick(entry, kind, prefix.c_str(), name.c_str(), probe, mask) != 0;
}

// Joins the active piece records with the object's pieces by number to reach the entry index that
// can be clicked. An object with three matching, accepted pieces adds three candidates and is then
// three times as likely to be picked as an object with one.
void CHintSearch::CollectFind(SHintCandidates& out) {
    for (const wchar_t* prefix : {L"find", L"hog"}) {
        auto node = m_back.complexObjects.find(prefix);
        if (node == m_back.complexObjects.end()) continue;
        for (const SComplexObjectInfo& object : node->second) {
            const SComplexItemState* list = ActivePieces(node->first, object.name);
            if (!list) continue;
            for (const SComplexPiece& record : list->pieces)
                for (const SComplexPieceInfo& piece : object.taskPieces)
                    if (piece.num == record.id && ClickAccepted(piece.ind, L"complex", node->first, object.name))
                        out.Add(piece.ind, object.name);
        }
    }
    CollectSimple(L"find", true, out);
    CollectSimple(L"free", true, out);
}

void CHintSearch::CollectSimple(const wchar_t* prefix, bool clickTest, SHintCandidates& out) {
    auto node = m_back.simpleObjects.find(prefix);
    if (node == m_back.simpleObjects.end()) return;
    for (const SSimpleObjectInfo& object : node->second)
        if (IsTaskActive(node->first, object.name) &&
            (!clickTest || ClickAccepted(object.ind, L"simple", node->first, object.name)))
            out.Add(object.ind, object.name);
}

// Here texts holds tips keys instead of object names. Such a list suits ShowPickedTip, but not
// KeepPushItems or ShowPickedItem, which use the texts as names.
void CHintSearch::CollectSimpleTips(const wchar_t* prefix, SHintCandidates& out) {
    auto node = m_back.simpleObjects.find(prefix);
    if (node == m_back.simpleObjects.end()) return;
    std::wstring tips;
    for (const SSimpleObjectInfo& object : node->second)
        if (IsTaskActive(node->first, object.name, &tips) && !tips.empty()) out.Add(object.ind, tips);
}

// Accepted and Refused ask the same question, with no probe and mask -1, and differ only in the
// answer they want. MiniGame passes the probe action and wants a yes.
void CHintSearch::CollectPush(EPushClick click, SHintCandidates& out) {
    SActionInfo miniGame;
    miniGame.verb = kVerbRun;
    miniGame.kind = kTypeMiniGame;
    const SActionInfo* probe = click == EPushClick::MiniGame ? &miniGame : nullptr;
    const int mask = click == EPushClick::MiniGame ? kVerbAndType : -1;
    const bool wantAccepted = click != EPushClick::Refused;
    const std::wstring prefix = L"push";

    if (auto node = m_back.simpleObjects.find(prefix); node != m_back.simpleObjects.end())
        for (const SSimpleObjectInfo& object : node->second)
            if (IsHeld(object.name) && IsTaskActive(prefix, object.name) &&
                ClickAccepted(object.ind, L"simple", prefix, object.name, probe, mask) == wantAccepted)
                out.Add(object.ind, object.name);

    auto node = m_back.complexObjects.find(prefix);
    if (node == m_back.complexObjects.end()) return;
    for (const SComplexObjectInfo& object : node->second) {
        if (!IsHeld(object.name)) continue;
        const SComplexItemState* list = ActivePieces(prefix, object.name);
        if (!list) continue;
        // Stays -1 until a piece fits. The first fitting piece stands for the whole object, so
        // with Refused one refused piece is enough, even if another piece would accept the click.
        int found = -1;
        for (const SComplexPiece& record : list->pieces) {
            for (const SComplexPieceInfo& piece : object.taskPieces)
                if (piece.num == record.id &&
                    ClickAccepted(piece.ind, L"complex", prefix, object.name, probe, mask) == wantAccepted) {
                    found = piece.ind;
                    break;
                }
            // The break above leaves only the inner loop; this one ends the walk over the records.
            if (found >= 0) break;
        }
        if (found >= 0) out.Add(found, object.name);
    }
}

// Rebuilds the list in its old order, reading texts[i] for each entry, so both vectors must have
// the same length. Without a logic object the loop ends at once and the list comes back empty.
void CHintSearch::KeepPushItems(SHintCandidates& list, bool withTips) {
    CLogic* logic = GetLogic();
    SHintCandidates kept;
    for (size_t i = 0; i < list.entries.size(); ++i) {
        if (!logic) break;
        auto item = logic->pushItems.find(list.texts[i]);
        if (item == logic->pushItems.end() || (withTips && item->second.KeyTextTips.empty())) continue;
        kept.Add(list.entries[i], list.texts[i]);
    }
    list = std::move(kept);
}

bool CHintSearch::FindAndPushPair(bool show) {
    SHintCandidates found, pushed;
    CollectSimple(L"sfind", true, found);
    CollectSimple(L"spush", true, pushed);
    if (found.Empty()) return false;
    const int picked = ShowPicked(found, show);
    // With show false the answer is only whether there is something to hint at, and no effect is
    // started.
    if (!show) return true;
    const std::wstring& name = found.texts[static_cast<size_t>(picked)];
    // Walks backwards so that the last match wins: with matches at 0 and 2, entry 2 is shown.
    // Without a match only the first effect runs.
    for (size_t i = pushed.entries.size(); i-- > 0;)
        if (pushed.texts[i] == name) {
            m_back.StartHintEffectAt(pushed.entries[i], nullptr, 1);
            break;
        }
    return true;
}

// The draw is made even when show is false, so the returned index is valid for any list that is
// not empty.
int CHintSearch::ShowPicked(const SHintCandidates& list, bool show) {
    const int picked = Pick(static_cast<int>(list.entries.size()));
    if (show) m_back.StartHintEffectAt(list.entries[static_cast<size_t>(picked)], nullptr, 0);
    return picked;
}

void CHintSearch::ShowPickedItem(const SHintCandidates& list, bool show) {
    const int picked = ShowPicked(list, show);
    if (!show) return;
    if (CGamePanel* panel = GetGamePanel()) panel->HintPanelItem(list.texts[static_cast<size_t>(picked)]);
}

void CHintSearch::ShowPickedTip(const SHintCandidates& list, bool show) {
    const int picked = ShowPicked(list, show);
    const std::wstring& key = list.texts[static_cast<size_t>(picked)];
    if (show && !key.empty()) m_back.ShowTip(key.c_str(), L"k_game_text");
}

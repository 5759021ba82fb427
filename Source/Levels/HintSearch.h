#pragma once
// The candidate filters of the hint button's search, shared by levels and regions. A search walks stages; each
// stage collects candidates (entry indices, with a parallel name or tips key where the stage needs one) from
// the scene's object tables and the story state; the first stage with any picks one at random.
#include <string>
#include <vector>

class CBaseBack;
struct SActionInfo;

// Candidates of one stage: entries[i] goes with texts[i] (an object name or a tips key) when texts is used.
struct SHintCandidates {
    std::vector<int> entries;
    std::vector<std::wstring> texts;
    bool Empty() const { return entries.empty(); }
    void Add(int entry, const std::wstring& text) {
        entries.push_back(entry);
        texts.push_back(text);
    }
};

// Which "push" candidates a stage keeps: the click accepted, accepted by a click that starts a mini-game,
// or refused.
enum class EPushClick { Accepted, MiniGame, Refused };

class CHintSearch {
public:
    explicit CHintSearch(CBaseBack& back) : m_back(back) {}

    // A random index below n (n >= 1): int(RandomFloat01() * n), n - 1 when it reaches n.
    static int Pick(int n);

    // Complex "find" and "hog" (each matching piece whose click is accepted), then simple "find" and "free"
    // (task active, click accepted), into one list.
    void CollectFind(SHintCandidates& out);
    // Simple objects of the prefix with their task active (and their click accepted when asked), with names.
    void CollectSimple(const wchar_t* prefix, bool clickTest, SHintCandidates& out);
    // Simple objects of the prefix with their task active and a tips key, with the key.
    void CollectSimpleTips(const wchar_t* prefix, SHintCandidates& out);
    // Simple then complex "push" objects whose item the player holds (one candidate per object), with names.
    void CollectPush(EPushClick click, SHintCandidates& out);
    // Drops the candidates whose name is not an item of the push table (with a tips text when asked).
    static void KeepPushItems(SHintCandidates& list, bool withTips);
    // Stage "sfind" / "spush": the picked "sfind" on channel 0 and the last "spush" of its name on channel 1;
    // false when there is no "sfind" candidate.
    bool FindAndPushPair(bool show);

    // The simple task (prefix, name) is in state 1; its tips key into tips when given.
    static bool IsTaskActive(const std::wstring& prefix, const std::wstring& name, std::wstring* tips = nullptr);

    // Shows the picked candidate on channel 0 and answers its index.
    int ShowPicked(const SHintCandidates& list, bool show);
    // ShowPicked, then the picked name's item on the panel.
    void ShowPickedItem(const SHintCandidates& list, bool show);
    // ShowPicked, then the tips text of the picked key when it has one.
    void ShowPickedTip(const SHintCandidates& list, bool show);

private:
    bool ClickAccepted(int entry, const wchar_t* kind, const std::wstring& prefix, const std::wstring& name,
                       const SActionInfo* probe = nullptr, int mask = -1);

    CBaseBack& m_back;
};

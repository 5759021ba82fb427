/*
 * Records the calls that pass between a level, its regions and its episode as text lines in one
 * shared log, and answers them from public fields. A test sets the fields, calls the level, then
 * compares the whole log or looks for single entries. The level double keeps the real CBaseLevel
 * behaviour except for its event code, which only logs and answers. The log outlives each test, so
 * SRegionList empties it when built and when destroyed, and does the same for the global region
 * list, save counters and logic.
 */
#pragma once
// Doubles for the level tests: a region that records what its level asks of it and answers what the test
// sets, an episode that records the level's requests, and a level whose lists are held in memory.
#include <map>
#include <memory>

#include "Levels/BaseLevel.h"
#include "Logic/LogicGlobals.h"
#include "Regions/BaseRegion.h"
#include "unit/Levels/BackModeUtil.h"

namespace leveltest {

using backtest::Vec3f;

// One log shared by the level, its regions and the episode, so that orders across them show.
inline std::vector<std::wstring>& Log() {
    // One instance serves every source file that includes this header, because the function is
    // inline. Entries stay until someone clears them.
    static std::vector<std::wstring> log;
    return log;
}

// Compares whole entries, so "A Fire ev" does not find "A Fire ev 0".
inline bool Has(const std::wstring& entry) {
    for (const std::wstring& e : Log())
        if (e == entry) return true;
    return false;
}

inline int CountOf(const std::wstring& entry) {
    int n = 0;
    // The comparison gives 0 or 1, which is added to the count.
    for (const std::wstring& e : Log()) n += e == entry;
    return n;
}

// A region that records the calls of its level ("<name> Call ...") and answers what the test sets.
class CSpyRegion : public CBaseRegion {
public:
    // The name becomes the prefix of every entry this region writes, so two regions in one test
    // need different names.
    CSpyRegion(kvrgame::CGameCore* core, const wchar_t* name) : CBaseRegion(core) { SetName(name); }
    void Rec(const std::wstring& what) { Log().push_back(GetName() + L" " + what); }

    // Declaring this override hides the base's other Load overloads, which is why the using line
    // below brings them back.
    int Load(unsigned long flags) override {
        Rec(L"Load " + std::to_wstring(flags));
        return 1;
    }
    using CBaseRegion::Load;
    int UnLoad(unsigned long flags) override {
        Rec(L"UnLoad " + std::to_wstring(flags));
        return 1;
    }
    int Init(CBaseEpisod*, CBaseBack* parentBack) override {
        Rec(L"Init");
        // The parent is taken even when initAnswer is set to 0, so a failed Init still leaves the
        // region linked to the level.
        parent = parentBack;
        return initAnswer;
    }
    int Start(int flags) override {
        Rec(L"Start " + std::to_wstring(flags));
        return startAnswer;
    }
    long Update(float, kvrgame::CMouseCursor*) override {
        // The time step is left out of the entry, so expected logs do not depend on frame length.
        Rec(L"Update");
        return updateAnswer;
    }
    long Render() override {
        Rec(L"Render");
        return 0;
    }
    long RenderTop() override {
        Rec(L"RenderTop");
        return 0;
    }
    int Close(float completed) override {
        // The cast cuts off the fraction: 1.0 is logged as "1" and 0.5 as "0".
        Rec(L"Close " + std::to_wstring(static_cast<int>(completed)));
        return closeAnswer;
    }
    int UpdateClosing(float, kvrgame::CMouseCursor*) override {
        Rec(L"UpdateClosing");
        // Counts down by one per call and then stays at 0: with closingFrames at 2 the answers are
        // 2, 1, 0, 0.
        return closingFrames > 0 ? closingFrames-- : 0;
    }
    // Plain questions like this one write no entry, so the expected log does not depend on how
    // often the level asks.
    bool IsSubSceneActive() override { return subScene; }
    // A null name is stored as an empty string, since a std::wstring cannot be built from null.
    void SetOpenerName(const wchar_t* name) override { opener = name ? name : L""; }
    const wchar_t* GetOpenerName() override { return opener.c_str(); }
    void SetOptionA(int value) override { options[0] = value; }
    void SetShowFrame(int value) override { options[1] = value; }
    void SetDrawOverPanel(int value) override { options[2] = value; }
    void FadeAmbient() override { Rec(L"FadeAmbient"); }
    void FadeMusic() override { Rec(L"FadeMusic"); }
    void SilenceAmbient() override { Rec(L"SilenceAmbient"); }
    void UpdatePausedSounds(float) override { Rec(L"UpdatePausedSounds"); }
    void RegionHook() override { Rec(L"RegionHook"); }
    // Only the name and phase are logged; the probe and the mask are dropped, so a test cannot
    // check them here.
    int FireEvent(const wchar_t* name, int phase, const SActionInfo*, int) override {
        Rec(std::wstring(L"Fire ") + name + L" " + std::to_wstring(phase));
        return fireAnswer;
    }
    // Logged as "List", apart from the "Fire" of FireEvent, which shows by which of the two ways
    // the level came in.
    int RunActionList(const wchar_t* name, int phase, const SActionInfo*, int) override {
        Rec(std::wstring(L"List ") + name + L" " + std::to_wstring(phase));
        return 1;
    }
    void SetObjectVisible(const wchar_t* name, int value, const wchar_t*, int) override {
        Rec(std::wstring(L"SetObjectVisible ") + name + L" " + std::to_wstring(value));
    }
    // Exact match with the one name set by the test. While flagged is empty no real name matches;
    // name must not be null.
    bool IsTriangleVisible(const wchar_t* name) override { return flagged == name; }
    bool HasActionList(const wchar_t* name) override { return list == name; }
    int RefreshObjects(int) override {
        Rec(L"RefreshObjects");
        return refreshAnswer;
    }
    // The three counts share one field, so a test cannot give them different values in the same
    // region.
    int CountFindObjects(int) override { return counts; }
    int CountPushObjects() override { return counts; }
    int CountMouseObjects() override { return counts; }
    void SetSimpleTaskVisible(const wchar_t*, const wchar_t* name, int, const wchar_t* source, int) override {
        // A null source is written as "null", which keeps it apart from an empty one.
        Rec(std::wstring(L"SetSimpleTaskVisible ") + name + L" " + (source ? source : L"null"));
    }
    void EndEpisode(const wchar_t*) override { Rec(L"EndEpisode"); }
    void GivePushItems() override { Rec(L"GivePushItems"); }
    bool OnNamedEvent(const wchar_t* item) override {
        Rec(std::wstring(L"OnNamedEvent ") + item);
        return false;
    }
    bool OnGameEvent(const wchar_t*, const Vec3f&) override {
        Rec(L"OnGameEvent");
        return gameEventAnswer;
    }
    int OnConsoleCommand(const std::vector<std::wstring>& words) override {
        // Only the first word is logged, and words must not be empty because front() needs an
        // element.
        Rec(L"Console " + words.front());
        return 1;
    }
    bool IsIdle() const override { return idle; }
    bool CanOpenMenu() const override { return canOpenMenu; }

    std::wstring opener;
    // Filled by SetOptionA, SetShowFrame and SetDrawOverPanel in that order; -1 means that the
    // setter has not been called.
    int options[3] = {-1, -1, -1};
    int initAnswer = 1;
    int startAnswer = 1;
    long updateAnswer = 0;
    int closeAnswer = 1;
    int closingFrames = 0;
    bool subScene = false;
    int fireAnswer = 1;
    int refreshAnswer = 1;
    int counts = 0;
    bool gameEventAnswer = false;
    bool idle = true;
    bool canOpenMenu = true;
    std::wstring flagged;
    std::wstring list;
};

// An episode that records the level's requests.
class CSpyEpisod : public CBaseEpisod {
public:
    // The ending and state questions leave no entry, while requests that change something or fire
    // events are logged with the "episode" prefix.
    bool IsEnding() override { return ending; }
    int GetState() override { return episodeState; }
    void DeleteSimpleTask(const wchar_t* list, const wchar_t* item) override {
        Log().push_back(std::wstring(L"episode DeleteSimpleTask ") + list + L" " + item);
    }
    int FireEvent(const wchar_t* name, int phase, const SActionInfo*, int) override {
        Log().push_back(std::wstring(L"episode Fire ") + name + L" " + std::to_wstring(phase));
        return fireAnswer;
    }
    bool ending = false;
    int episodeState = 1;
    int fireAnswer = 1;
};

// A level whose named lists live in memory; the actions of its lists run for real.
class CListLevel : public backtest::TMemoryLists<CBaseLevel> {
public:
    using backtest::TMemoryLists<CBaseLevel>::TMemoryLists;
    // Replaces the base's event code, so nothing happens beyond the entry and the answer the test
    // has set.
    int OnActionEvent(const wchar_t* name, int phase) override {
        Log().push_back(std::wstring(L"level event ") + name + L" " + std::to_wstring(phase));
        return eventAnswer;
    }
    int RunActionList(const wchar_t* name, int phase, const SActionInfo* probe, int mask) override {
        // Written before the base runs the list, so entries caused by the list's actions come
        // after this one.
        Log().push_back(std::wstring(L"level List ") + name + L" " + std::to_wstring(phase));
        return CBaseLevel::RunActionList(name, phase, probe, mask);
    }
    int eventAnswer = 1;
};

// A Run x Region action.
inline SActionInfo RunRegion(const wchar_t* region, int i1 = 0, int i2 = 0, int i3 = 0) {
    SActionInfo a = backtest::Action(backtest::code::kRun, 15, region);
    a.par_i1 = i1;
    a.par_i2 = i2;
    a.par_i3 = i3;
    return a;
}

// A logic with nothing loaded; the level only asks whether one exists.
class CIdleLogic : public CShellLogic {
public:
    // The overrides down to the end of the class do nothing and answer 0, so an instance can sit
    // in g_logic without touching files or moving a story.
    int LoadSteps(const wchar_t*) override { return 0; }
    int LoadLevels() override { return 0; }
    int LoadRegions() override { return 0; }
    int LoadMiniGames() override { return 0; }
    int LoadRoliki() override { return 0; }
    int LoadPredmets(const wchar_t*) override { return 0; }
    int LoadHogPredmets(const wchar_t*) override { return 0; }
    int LoadDialogs() override { return 0; }
    int LoadLogic(const wchar_t*) override { return 0; }
    int ReInit() override { return 0; }
    void SaveProgress(int) override {}
    int Update(float, kvrgame::CMouseCursor*) override { return 0; }
    int Render() override { return 0; }
    int StartGame() override { return 0; }
    void ResumeFromMenu() override {}
    void ExitToMenu() override {}
    void UpdatePausedEpisode(float) override {}
};

// Puts regions into the story's list and the scene's counters for the life of the object.
struct SRegionList {
    SRegionList() {
        Log().clear();
        // Takes the place of any logic left in the global, so two of these objects must not be
        // alive at once: the first to go would reset the logic of both.
        g_logic = std::make_unique<CIdleLogic>();
    }
    // The region joins the story's list, and the scene's counters name it.
    void Add(CBaseRegion& region, const std::wstring& scene, const std::wstring& key) {
        // The list gets only the address. The region still belongs to the test and has to stay
        // alive for as long as the list is used.
        g_regionList.push_back(&region);
        // Both lookups create what is missing, so the scene and key need no earlier setup.
        g_logicSave.backCounters[scene].regionEnd[key] = 1;
    }
    ~SRegionList() {
        // Emptying the list does not delete the regions. The log is cleared last, which also drops
        // anything written while the globals are torn down.
        g_regionList.clear();
        g_logicSave.Clear();
        g_logic.reset();
        Log().clear();
    }
};

} // namespace leveltest

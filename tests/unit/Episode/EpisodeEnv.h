/*
 * A test fills the story globals through the fixture, runs the episode, and then compares the text
 * lines which the doubles wrote to the shared journal. The levels, cut-scenes and frames belong to
 * the fixture, while the story lists hold bare pointers to them, so the lists have to be emptied
 * before the fixture goes. The episode comes from its own Init, and its sound managers are swapped
 * for recording ones right afterwards. What a double answers is set through its public fields, so
 * one test can steer several paths without a new subclass. Since the journal is shared, a test
 * clears it after the setup steps whose calls it doesn't want to compare.
 */
#pragma once
// Helpers of the episode tests: levels, cut-scenes and mini-games that record their calls in one journal
// ("<name>.<operation>"), sound managers that record their numbered operations, and a fixture that puts
// the doubles into the story lists and builds episode lists in code.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Cutscenes/BaseRolik.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/Random.h"
#include "KVRCore/Text.h"
#include "KVRGame/GManagerAmbientSound.h"
#include "KVRGame/GManagerSound.h"
#include "Levels/BaseLevel.h"
#include "Logic/BaseEpisod.h"
#include "Logic/LogicGlobals.h"
#include "MiniGame/BaseMiniGame.h"
#include "Profiles/PlayerProfile.h"
#include "unit/Shell/ShellDoubles.h"

namespace episodetest {

using shelltest::Journal;

inline std::string U8(const std::wstring& w) {
    return kvrcore::WideToUtf8(w);
}
// A null name is written as "(null)", so the journal tells it apart from an empty one, which
// leaves nothing between the commas.
inline std::string U8(const wchar_t* w) {
    return w ? kvrcore::WideToUtf8(w) : std::string("(null)");
}

// A level that records what the episode asks of it. Events answer `eventAnswer` (1 passes them on).
class CRecLevel : public CBaseLevel {
public:
    // The name is set here because Add puts it before the operation; "Back_A.xml" and "Update"
    // give "Back_A.xml.Update".
    explicit CRecLevel(const wchar_t* name) : CBaseLevel(nullptr) { SetName(name); }
    int eventAnswer = 1;
    // Answers of Start, of both Init calls and of Update; a test changes them to steer the
    // episode.
    int startResult = 1;
    int initResult = 1;
    long updateAnswer = 0;
    // Pieces FindComplexList reports per item name.
    std::map<std::wstring, std::vector<int>> pieces;
    // Answers of the object queries.
    bool queryAnswer = true;
    // Names with their phase, as in "e/1". The journal line of FireEvent leaves the phase out, so
    // a test that cares about it reads this list.
    std::vector<std::string> events;

    // The owner is kept as a real level needs it. In the return, the comma operator runs Add first
    // and then yields the value on its right; the other one-line overrides rely on the same order.
    int Init(CBaseEpisod* o, CBaseBack*) override {
        owner = o;
        return Add("Init"), initResult;
    }
    int Init2(CBaseEpisod* o, CBaseBack*) override {
        owner = o;
        return Add("Init2"), initResult;
    }
    int Load(unsigned long f) override { return Add("Load(" + std::to_string(f) + ")"), 1; }
    int UnLoad(unsigned long f) override { return Add("UnLoad(" + std::to_string(f) + ")"), 1; }
    int Start(int f) override { return Add("Start(" + std::to_string(f) + ")"), startResult; }
    long Update(float, kvrgame::CMouseCursor*) override { return Add("Update"), updateAnswer; }
    long Render() override { return Add("Render"), 0; }
    long RenderWithPanel() override { return Add("RenderWithPanel"), 0; }
    long RenderWithoutPanel() override { return Add("RenderWithoutPanel"), 0; }
    long UpdateSceneObjects(float, kvrgame::CMouseCursor*) override { return Add("UpdateSceneObjects"), 0; }
    long UpdateWithPanel(float, kvrgame::CMouseCursor*) override { return Add("UpdateWithPanel"), 0; }
    void NotifyActiveRegion() override { Add("NotifyActiveRegion"); }
    int UseHint(int) override { return Add("UseHint"), 1; }
    void FinishAllB(const wchar_t* n) override { Add("FinishAllB(" + U8(n) + ")"); }
    void StopAllSoundEffects() override { Add("StopAllSoundEffects"); }
    void StopAllSounds() override { Add("StopAllSounds"); }
    void StopAllAmbient() override { Add("StopAllAmbient"); }
    void SilenceAmbient() override { Add("SilenceAmbient"); }
    void SilenceMusic() override { Add("SilenceMusic"); }
    void FadeAmbient() override { Add("FadeAmbient"); }
    void FadeMusic() override { Add("FadeMusic"); }
    void UpdateSounds(float) override { Add("UpdateSounds"); }
    void UpdatePausedSounds(float) override { Add("UpdatePausedSounds"); }
    // Writes to both records: the event with its phase to the list, the bare name to the journal.
    // The action info and the last argument are recorded in neither.
    int FireEvent(const wchar_t* name, int phase, const SActionInfo*, int) override {
        events.push_back(U8(name) + "/" + std::to_string(phase));
        Add("FireEvent(" + U8(name) + ")");
        return eventAnswer;
    }
    // One fixed name counts as a list of this level, which lets a test find an event that only the
    // scene knows. A null name answers false instead of reaching the string constructor.
    bool HasActionList(const wchar_t* name) override { return name && std::wstring(name) == L"scene_list"; }
    // Unlike FireEvent, the journal line carries region and phase here, so "FireEventIn(R,l,2)"
    // shows that the phase was handed on. The answer is the shared eventAnswer.
    int FireEventIn(const wchar_t* r, const wchar_t* n, int phase, const SActionInfo*, int) override {
        return Add("FireEventIn(" + U8(r) + "," + U8(n) + "," + std::to_string(phase) + ")"), eventAnswer;
    }
    int RunActionListIn(const wchar_t* r, const wchar_t* n, int phase, const SActionInfo*, int) override {
        return Add("RunActionListIn(" + U8(r) + "," + U8(n) + "," + std::to_string(phase) + ")"), eventAnswer;
    }
    // The fields appear in parameter order: region, object, visible, spec, reload. A swapped
    // argument in the episode therefore changes the expected text.
    void SetObjectVisibleIn(const wchar_t* r, const wchar_t* n, int v, const wchar_t* spec,
                            int reload) override {
        Add("SetObjectVisibleIn(" + U8(r) + "," + U8(n) + "," + std::to_string(v) + "," + U8(spec) + "," +
            std::to_string(reload) + ")");
    }
    void SetTriangleVisibleIn(const wchar_t* r, const wchar_t* n, int v) override {
        Add("SetTriangleVisibleIn(" + U8(r) + "," + U8(n) + "," + std::to_string(v) + ")");
    }
    void SetObjectsVisibleByMaskIn(const wchar_t* r, const wchar_t* p, int v, const wchar_t* spec, int reload,
                                   int first, int last) override {
        Add("SetObjectsVisibleByMaskIn(" + U8(r) + "," + U8(p) + "," + std::to_string(v) + "," + U8(spec) +
            "," + std::to_string(reload) + "," + std::to_string(first) + "," + std::to_string(last) + ")");
    }
    void SetTrianglesVisibleByMaskIn(const wchar_t* r, const wchar_t* p, int v, int first,
                                     int last) override {
        Add("SetTrianglesVisibleByMaskIn(" + U8(r) + "," + U8(p) + "," + std::to_string(v) + "," +
            std::to_string(first) + "," + std::to_string(last) + ")");
    }
    void SetObjectUpdateIn(const wchar_t* r, const wchar_t* n, int v) override {
        Add("SetObjectUpdateIn(" + U8(r) + "," + U8(n) + "," + std::to_string(v) + ")");
    }
    // The three object queries share one answer. With true, a negative condition such as "not
    // visible" has to come out false.
    bool IsTriangleVisibleIn(const wchar_t* r, const wchar_t* n) override {
        return Add("IsTriangleVisibleIn(" + U8(r) + "," + U8(n) + ")"), queryAnswer;
    }
    bool IsObjectEnabledIn(const wchar_t* r, const wchar_t* n) override {
        return Add("IsObjectEnabledIn(" + U8(r) + "," + U8(n) + ")"), queryAnswer;
    }
    bool IsObjectUpdatingIn(const wchar_t* r, const wchar_t* n) override {
        return Add("IsObjectUpdatingIn(" + U8(r) + "," + U8(n) + ")"), queryAnswer;
    }
    void SetTriangleVisible(const wchar_t* n, int v) override {
        Add("SetTriangleVisible(" + U8(n) + "," + std::to_string(v) + ")");
    }
    void OpenSimpleObject(const wchar_t* p, const wchar_t* n, const wchar_t* r, int pick) override {
        Add("OpenSimpleObject(" + U8(p) + "," + U8(n) + "," + U8(r) + "," + std::to_string(pick) + ")");
    }
    void UseObjectRouted(const wchar_t* p, const wchar_t* n, const wchar_t* r, int pick) override {
        Add("UseObjectRouted(" + U8(p) + "," + U8(n) + "," + U8(r) + "," + std::to_string(pick) + ")");
    }
    void SetSimpleTaskVisible(const wchar_t* p, const wchar_t* n, int v, const wchar_t* r, int f) override {
        Add("SetSimpleTaskVisible(" + U8(p) + "," + U8(n) + "," + std::to_string(v) + "," + U8(r) + "," +
            std::to_string(f) + ")");
    }
    void DeleteSimpleObject(const wchar_t* p, const wchar_t* n) override {
        Add("DeleteSimpleObject(" + U8(p) + "," + U8(n) + ")");
    }
    // Appends one active piece per id to the caller's list, looked up by the name the list already
    // carries. With {1, 2, 3} under "Vase" the caller gets three pieces; an unknown name leaves
    // the list as it was, which the episode sees as nothing found. The search leaves no journal
    // line.
    void FindComplexList(const wchar_t*, SComplexItemState& list) override {
        auto it = pieces.find(list.name);
        if (it == pieces.end()) return;
        for (int id : it->second) {
            SComplexPiece piece;
            piece.id = id;
            piece.active = 1;
            list.pieces.push_back(piece);
        }
    }
    void MarkBackEnded(const wchar_t* r) override { Add("MarkBackEnded(" + U8(r) + ")"); }
    void MarkBackBegun(const wchar_t* r) override { Add("MarkBackBegun(" + U8(r) + ")"); }
    // Reads the first word without a check, so the list must not be empty.
    int OnConsoleCommand(const std::vector<std::wstring>& words) override {
        return Add("OnConsoleCommand(" + U8(words[0]) + ")"), 0;
    }
    void Add(const std::string& op) { Journal().Add(U8(GetName()) + "." + op); }
};

// A cut-scene double: finishes when told.
class CRecRolik : public CBaseRolik {
public:
    // The hide flag is assigned in the body because it is a base class member, which the
    // initializer list of a derived class can't set.
    CRecRolik(const wchar_t* name, int hide = 0, int prepare = 1)
        : CBaseRolik(nullptr, name, L"r.xml"), prepareResult(prepare) {
        hideOnLevel = hide;
    }
    // Answer of Prepare; a positive value also marks the cut-scene as loaded.
    int prepareResult;
    bool finished = false;
    int Load(unsigned long f) override { return Add("Load(" + std::to_string(f) + ")"), 1; }
    int UnLoad(unsigned long f) override { return Add("UnLoad(" + std::to_string(f) + ")"), 1; }
    // With zero or a negative result the loaded flag keeps its value, so a failed or unfinished
    // preparation can be played through.
    int Prepare(unsigned long) override {
        Add("Prepare");
        if (prepareResult > 0) loaded = 1;
        return prepareResult;
    }
    int Start() override { return Add("Start"), 0; }
    long Update(float, kvrgame::CMouseCursor*) override { return Add("Update"), 0; }
    long Render() override { return Add("Render"), 0; }
    bool IsFinished() const override { return finished; }
    void StopRolik(int s) override { Add("StopRolik(" + std::to_string(s) + ")"); }
    void Add(const std::string& op) { Journal().Add(U8(GetName()) + "." + op); }
};

// A mini-game or frame double whose three state queries answer from plain fields. Finish only
// writes to the journal; a test that wants the game to be over afterwards sets finished itself.
class CRecMiniGame : public CBaseMiniGame {
public:
    explicit CRecMiniGame(const wchar_t* name) : CBaseMiniGame(nullptr) { SetName(name); }
    bool finished = false;
    bool solved = false;
    bool pauses = false;
    int Load(unsigned long f) override { return Add("Load(" + std::to_string(f) + ")"), 1; }
    int UnLoad(unsigned long f) override { return Add("UnLoad(" + std::to_string(f) + ")"), 1; }
    int OnStart() override { return Add("OnStart"), 0; }
    long Update(float, kvrgame::CMouseCursor*) override { return Add("Update"), 0; }
    long Render() override { return Add("Render"), 0; }
    bool IsFinished() override { return finished; }
    void Finish() override { Add("Finish"); }
    bool IsSolved() override { return solved; }
    bool PausesScene() override { return pauses; }
    void Add(const std::string& op) { Journal().Add(U8(GetName()) + "." + op); }
};

// Managers that journal their numbered operations ("ambient.6(1)").
class CRecAmbientManager : public kvrgame::CGManagerAmbientSound {
public:
    // Inside the initializer the name means the parameter, which is moved into the member of the
    // same name.
    explicit CRecAmbientManager(std::string tag)
        : kvrgame::CGManagerAmbientSound(nullptr), tag(std::move(tag)) {}
    // Not journaled, so that running frames doesn't bury the calls a test looks for.
    void Update(float) override {}
    // The volume is written as a whole percentage, rounded by adding a half before the cast: 0.6
    // becomes 60.5 and then 60. This keeps float noise out of the compared strings. The remaining
    // arguments are left out.
    void Play(const wchar_t* n, float v, float, int, float, float) override {
        Add("1(" + U8(n) + "," + std::to_string(static_cast<int>(v * 100 + 0.5f)) + ")");
    }
    void StopAll() override { Add("2"); }
    void Stop(const wchar_t* n, float) override { Add("3(" + U8(n) + ")"); }
    void PauseAll() override { Add("4"); }
    void ResumeAll() override { Add("5"); }
    void Silence(int f) override { Add("6(" + std::to_string(f) + ")"); }
    void Start() override { Add("7"); }
    void Add(const std::string& op) { Journal().Add(tag + "." + op); }
    // Tells the ambient manager from the music one in the journal, as both are of this class.
    std::string tag;
};

// Records under the fixed prefix "sound", since the fixture makes one of these per episode. Its
// operation numbers don't line up with those of the ambient double: here 3 is PauseAll, there it
// is Stop.
class CRecSoundManager : public kvrgame::CGManagerSound {
public:
    CRecSoundManager() : kvrgame::CGManagerSound(nullptr) {}
    void Update() override {}
    void Play(const wchar_t* n, float v, float, int flag) override {
        Add("1(" + U8(n) + "," + std::to_string(static_cast<int>(v * 100 + 0.5f)) + "," +
            std::to_string(flag) + ")");
    }
    void PauseAll() override { Add("3"); }
    void ResumeAll() override { Add("4"); }
    // The time is written in rounded tenths, so 0.3 is recorded as 3.
    void StopAll(float f) override { Add("5(" + std::to_string(static_cast<int>(f * 10 + 0.5f)) + ")"); }
    void Start() override { Add("6"); }
    void Add(const std::string& op) { Journal().Add("sound." + op); }
};

// Verb, kind and condition codes of the actions the tests build.
namespace code {
// These are plain ints, so the compiler won't notice a condition code used as a verb. The two sets
// differ: 2 is kAdd as a verb but cDelete as a condition, and kDelete is 3.
constexpr int kVisible = 0, kOpen = 1, kAdd = 2, kDelete = 3, kRun = 4, kUpdate = 6, kVisibleMask = 7,
              kStop = 8;
constexpr int kObjTri = 0, kObj = 1, kSimple = 2, kComplex = 3, kMiniGame = 4, kEnd = 7, kPredmet = 9,
              kLevel = 12, kAction = 13, kActionE = 14, kBeg = 16, kRolik = 21, kAmbientSound = 26,
              kSound = 27, kMusik = 28, kRandomMusic = 36;
// The object kind of a condition on an item (the other condition kinds share their numbers with the actions').
constexpr int kItem = 5;
constexpr int cVisible = 0, cOpen = 1, cDelete = 2, cExist = 3, cNoVisible = 4, cCountRestKus = 8,
              cCursor = 9, cUpdate = 10, cNoUpdate = 11, cRefQual = 12, cRefNoQual = 13;
} // namespace code

// The meaning of the text fields depends on the kind. For the visibility of an object they are
// name, spec, level and region; for a triangle they are name, level and region. Number fields and
// the delay keep the defaults of the struct until a test sets them.
inline SActionInfo Act(int verb, int kind, const wchar_t* p1 = L"", const wchar_t* p2 = L"",
                       const wchar_t* p3 = L"", const wchar_t* p4 = L"") {
    SActionInfo a;
    a.verb = verb;
    a.kind = kind;
    a.par1 = p1;
    a.par2 = p2;
    a.par3 = p3;
    a.par4 = p4;
    return a;
}

// For an object the two texts are its name and level, for a task the list and the item. The number
// is what a counting condition compares with, such as the pieces left or the remaining uses of a
// list.
inline SConditionInfo Cond(int condition, int kind, const wchar_t* p1 = L"", const wchar_t* p2 = L"",
                           int i1 = 0) {
    SConditionInfo c;
    c.condition = condition;
    c.kind = kind;
    c.par1 = p1;
    c.par2 = p2;
    c.par_i1 = i1;
    return c;
}

// The story globals hold two levels "Back_A.xml" and "Back_B.xml" of the episode, a cut-scene and a frame.
class CEpisodeTest : public ::testing::Test {
protected:
    // Runs before the episode exists, because its Init reads these globals.
    void SetUp() override {
        Journal().Clear();
        g_profile = CPlayerProfile();
        g_logicSave.Clear();
        g_logicSave.openTaskCount = 1;
        g_logicSave.resumeBackName = L"Episod_T";
        // Back_A and Back_B get a counter, Back_X doesn't, although it stands in the level list.
        // Actions and conditions that name Back_X are expected to reach no level.
        g_logicSave.backCounters[L"Back_A.xml"].End = 1;
        g_logicSave.backCounters[L"Back_B.xml"].End = 1;
        g_levelList = {&a, &b, &other};
        // A fixed seed makes random choices come out the same in every run and in any test order.
        kvrcore::GameRandom().SeedRand(1);
    }
    // The episode goes first, while the levels and lists it may refer to still exist. The lists
    // are then emptied because they point at fixture members that are about to be destroyed.
    void TearDown() override {
        episode.reset();
        g_levelList.clear();
        g_rolikMap.clear();
        g_miniGameList.clear();
        g_activeRolik = nullptr;
        g_logicSave.Clear();
        g_profile = CPlayerProfile();
    }
    // A list of the episode, its plain actions given.
    SNamedActionList& List(const wchar_t* name, std::vector<SActionInfo> actions = {}, int ref = 1,
                           int ret = 1) {
        // The entry is found or created by name, and its if-blocks are not touched: a second call
        // with the same name replaces the plain actions and counts but keeps the earlier blocks.
        // The returned reference is the stored entry, so blocks added to it take effect.
        SNamedActionList& l = g_logicSave.actionTable.lists[name];
        l.Name = name;
        l.actions = std::move(actions);
        l.Ref = ref;
        l.Ret = ret;
        return l;
    }
    // Init with the managers replaced by recording ones.
    bool InitRecorded() {
        // A fresh episode replaces any earlier one. If Init fails, the managers are left alone and
        // the caller gets false. Calls made by Init itself are already in the journal when this
        // returns.
        episode = std::make_unique<CBaseEpisod>();
        if (!episode->Init()) return false;
        Record();
        return true;
    }
    // Needs an episode whose Init has run. The old managers are deleted first, because overwriting
    // the raw pointers would leak them.
    void Record() {
        delete episode->ambientManager;
        delete episode->musicManager;
        delete episode->soundManager;
        episode->ambientManager = new CRecAmbientManager("ambient");
        episode->musicManager = new CRecAmbientManager("music");
        episode->soundManager = new CRecSoundManager();
    }
    // Init, Start in Back_A (listed by "a_episod_start"), and the entry fade run out: state 1.
    void Play() {
        // The start list has to exist before Start, which opens the level it names. A failed
        // assertion below leaves only this helper, not the calling test.
        List(L"a_episod_start", {Act(code::kOpen, code::kLevel, L"Back_A.xml")});
        ASSERT_TRUE(InitRecorded());
        ASSERT_TRUE(episode->Start());
        // Three frames of 0.3 make 0.9 seconds, which is enough for the entry fade to run out.
        Frames(3, 0.3f);
        ASSERT_EQ(episode->state, 1);
        Journal().Clear();
    }
    // Update and Render n times.
    std::vector<int> Frames(int n, float dt) {
        // The answers are those of Update, in frame order; what Render returns is dropped. Update
        // gets a null cursor.
        std::vector<int> answers;
        for (int i = 0; i < n; ++i) {
            answers.push_back(episode->Update(dt, nullptr));
            episode->Render();
        }
        return answers;
    }
    // The journal calls from a position on, those starting with the prefix only.
    static std::vector<std::string> Calls(const std::string& prefix = "") {
        // A search limited to position 0 works as a "starts with" test. The empty default prefix
        // matches any call, so the whole journal is returned.
        std::vector<std::string> out;
        for (const auto& c : Journal().calls)
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }
    // A cut-scene or frame in the story lists; they outlive the episode, as the logic's own do.
    CRecRolik& AddRolik(const wchar_t* name, int hide = 0, int prepare = 1) {
        // The double lives behind a unique_ptr, so its address stays valid when the vector grows,
        // and both the map and the returned reference can rely on it. With a repeated name the map
        // points to the newer one, while the older lives on in the vector.
        roliks.push_back(std::make_unique<CRecRolik>(name, hide, prepare));
        g_rolikMap[name] = roliks.back().get();
        return *roliks.back();
    }
    CRecMiniGame& AddFrame(const wchar_t* name) {
        frames.push_back(std::make_unique<CRecMiniGame>(name));
        g_miniGameList.push_back(frames.back().get());
        return *frames.back();
    }
    std::vector<std::unique_ptr<CRecRolik>> roliks;
    std::vector<std::unique_ptr<CRecMiniGame>> frames;
    CRecLevel a{L"Back_A.xml"};
    CRecLevel b{L"Back_B.xml"};
    CRecLevel other{L"Back_X.xml"};
    // Declared last and so destroyed first, should TearDown not have released it: the levels and
    // cut-scenes above outlive the episode either way.
    std::unique_ptr<CBaseEpisod> episode;
};

} // namespace episodetest

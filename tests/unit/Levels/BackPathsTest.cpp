// Path groups: the "_path" file, direct runs, runs as mode 8, stopping and finishing.
#include "KVRCore/Text.h"
#include "unit/Levels/BackModeUtil.h"

using namespace backtest;
using logictest::Messages;

namespace {

// Positions of S_Key and S_Door among the entries of scene M1. They have to follow the order in
// which that scene lists its objects.
constexpr int kKey = 0;
constexpr int kDoor = 2;

// Definitions "Drift" (1 s) and "Loop" (looping, 1 s) with one path "Fall" each.
const std::string kDefinitions =
    "<Pathes><GroupPath Name='Drift'><Path Name='Fall'><Key T='0' X='0' Y='0' Z='0'/><Key T='1' X='100' Y='0' "
    "Z='0'/></Path></GroupPath><GroupPath Name='Loop' Infinity='1'><Path Name='Fall'><Key T='0' X='0' Y='0' "
    "Z='0'/><Key T='1' X='10' Y='0' Z='0'/></Path></GroupPath></Pathes>";

// Fixture that builds a second scene, paths, next to the inherited one, because the "_path" file
// has to exist before the scene that reads it is loaded.
class BackPaths : public CModeTest {
protected:
    void SetUp() override {
        CModeTest::SetUp();
        for (const wchar_t* n : {L"end_a", L"end_b"}) back.List(n);
    }
    // A fresh scene of M1 with the given "_path" file; its log in messages.
    void LoadWithPaths(const std::string& text) {
        // The order matters: the file is added first, then the log is opened, and the scene goes
        // through Init, Load and Start before its messages are copied. A failed ASSERT here leaves
        // this helper but not the calling test.
        files.Add(L"Data\\Level\\M1_path.xml", text);
        kvrcore::CDebugCapture log;
        paths = std::make_unique<CListBack>(env.core.get());
        ASSERT_TRUE(LoadScene(*paths, L"M1"));
        paths->recordActions = false;
        for (const wchar_t* n : {L"end_a", L"end_b"}) paths->List(n);
        paths->Init(nullptr, nullptr);
        paths->Load(1);
        paths->Start(0);
        messages = Messages(log);
    }
    // Replaced by each load, so a reference to the earlier scene must not be used after another
    // LoadWithPaths.
    std::unique_ptr<CListBack> paths;
    std::vector<std::wstring> messages;
};

} // namespace

TEST_F(BackPaths, TheFileBindsObjectsAndDropsWhatItCannotUse) {
    struct SCase {
        std::string file;
        std::vector<std::wstring> groups;
        std::vector<size_t> items;
        std::wstring message;
    };
    // In the third row A keeps two items: S_Key once despite the repeat, and S_Door. The unknown
    // object, the element without Obj and the path name Other, which Drift lacks, are dropped. The
    // second A, the group left without items and the one without a name disappear as well. Bad
    // definitions and missing groups are logged.
    const SCase cases[] = {
        {"", {}, {}, L""},
        {"<Other/>", {}, {}, L""},
        {"<Level>" + kDefinitions +
             "<PathObject Name='A' PathGroup='Drift'><Fall Obj='S_Key'/><Fall Obj='S_Key'/><Fall Obj='S_Door'/>"
             "<Fall Obj='Nothing'/><Fall/><Other Obj='S_1'/></PathObject>"
             "<PathObject Name='A' PathGroup='Loop'><Fall Obj='S_2'/></PathObject>"
             "<PathObject Name='Empty' PathGroup='Drift'><Fall Obj='T_4'/></PathObject>"
             "<PathObject PathGroup='Drift'><Fall Obj='S_2'/></PathObject></Level>",
         {L"A"}, {2}, L""},
        {"<Level><Pathes><GroupPath Name='Bad'/></Pathes><PathObject Name='B' PathGroup='Bad'><Fall "
         "Obj='S_Key'/></PathObject></Level>",
         {}, {}, L"LoadPathObjects: Load path Bad"},
        {"<Level><PathObject Name='C' PathGroup='Missing'><Fall Obj='S_Key'/></PathObject></Level>", {}, {},
         L"LoadPathObjects: No find group path Missing for pathobject C"},
    };
    for (const SCase& c : cases) {
        if (c.file.empty()) { // no file at all (the first case, before any was added)
            paths = std::make_unique<CListBack>(env.core.get());
            ASSERT_TRUE(LoadScene(*paths, L"M1"));
            EXPECT_EQ(paths->LoadPathObjects(L"Data\\Level\\M1_path.xml"), 1);
        } else {
            LoadWithPaths(c.file);
        }
        std::vector<std::wstring> names;
        std::vector<size_t> items;
        // Names and item counts are collected side by side in group order, so a dropped group
        // shows up in both lists.
        for (const SPathGroup& g : paths->pathGroups) {
            names.push_back(g.name);
            items.push_back(g.items.size());
        }
        EXPECT_EQ(names, c.groups) << c.file;
        EXPECT_EQ(items, c.items) << c.file;
        // Starts as true for rows that expect no message; the others need the text somewhere
        // within a logged line.
        bool logged = c.message.empty();
        for (const std::wstring& m : messages) logged = logged || m.find(c.message) != std::wstring::npos;
        EXPECT_TRUE(logged) << c.file;
        EXPECT_EQ(paths->StartPathObject(L"Unknown", L"", 0), 0);
    }
}

// The last argument 0 starts the group directly, outside the mode queue. The run lasts 1 s from x
// 0 to 100, so 0.5 s gives 50. Another 0.6 s passes the end, and the position stops at 100 instead
// of going on to 110.
TEST_F(BackPaths, ARunAppliesItsStartAndEndStatesAndFiresItsEndList) {
    LoadWithPaths("<Level>" + kDefinitions +
                  "<PathObject Name='A' PathGroup='Drift'><Fall Obj='S_Key' StartVisible='1' EndVisible='0' "
                  "SaveEndPos='1' StartSmooth='1' EndSmooth='0'/><Fall Obj='S_Door'/></PathObject></Level>");
    CListBack& s = *paths;
    // Both entries are switched off first, so the one with StartVisible must be turned on by the
    // run while the other shows that a missing attribute changes nothing.
    s.entries[kKey].enabled = 0;
    s.entries[kDoor].enabled = 0;
    ASSERT_EQ(s.StartPathObject(L"A", L"end_a", 0), 1);
    EXPECT_EQ(s.entries[kKey].enabled, 1);
    EXPECT_EQ(s.entries[kDoor].enabled, 0) << "no StartVisible: left alone";
    EXPECT_EQ(s.entries[kKey].object->GetRender2D(), 1);
    EXPECT_TRUE(s.IsIdle()) << "a direct run is no mode";
    s.UpdatePathObjects(0.5f);
    EXPECT_FLOAT_EQ(s.entries[kKey].object->GetPosition3D().x, 50.0f);
    EXPECT_TRUE(s.calls.empty());
    s.UpdatePathObjects(0.6f);
    EXPECT_TRUE(s.pathRuns.empty());
    EXPECT_EQ(s.entries[kKey].enabled, 0);
    EXPECT_EQ(s.entries[kKey].object->GetRender2D(), 0);
    // EndVisible and SaveEndPos reach the saved state as well as the live objects. The -1 is
    // neither visibility value, so reading 0 proves that it was stored.
    int32_t saved = -1;
    EXPECT_TRUE(s.GetSavedVisible(kKey, saved));
    EXPECT_EQ(saved, 0);
    Vec3f position;
    EXPECT_TRUE(s.GetSavedPosition(kKey, position));
    EXPECT_FLOAT_EQ(position.x, 100.0f);
    EXPECT_EQ(s.calls, (std::vector<std::wstring>{L"event end_a 0"}));
}

// Starting a group that already runs replaces its run instead of adding one. The old end list
// fires at once so that whatever waits for it is not lost, and the time goes from 0.5 back to 0.
TEST_F(BackPaths, RestartingFiresTheReplacedEndListAtOnce) {
    LoadWithPaths("<Level>" + kDefinitions + "<PathObject Name='A' PathGroup='Drift'><Fall Obj='S_Key'/></PathObject></Level>");
    CListBack& s = *paths;
    s.StartPathObject(L"A", L"end_a", 0);
    s.UpdatePathObjects(0.5f);
    s.StartPathObject(L"A", L"end_b", 0);
    EXPECT_EQ(s.calls, (std::vector<std::wstring>{L"event end_a 0"}));
    EXPECT_EQ(s.pathRuns.size(), 1u);
    EXPECT_FLOAT_EQ(s.pathGroups[0].group.GetTime(), 0.0f);
    // Stopping without firing applies the end states only.
    EXPECT_EQ(s.StopPathObjects(L"A", 0), 1);
    // The run is already gone, so a second stop answers 0. The call count stays at 1 because end_b
    // was never fired.
    EXPECT_EQ(s.StopPathObjects(L"A", 0), 0);
    EXPECT_EQ(s.calls.size(), 1u);
}

// With a last argument of 1 each run takes a mode 8. Both modes are queued, but just the first has
// a run and raises the busy counter; the second run is created when its turn comes.
TEST_F(BackPaths, QueuedRunsTakeTheirModesOneAfterTheOther) {
    LoadWithPaths("<Level>" + kDefinitions +
                  "<PathObject Name='A' PathGroup='Drift'><Fall Obj='S_Key'/></PathObject>"
                  "<PathObject Name='B' PathGroup='Drift'><Fall Obj='S_Door'/></PathObject></Level>");
    CListBack& s = *paths;
    s.StartPathObject(L"A", L"end_a", 1);
    s.StartPathObject(L"B", L"end_b", 1);
    EXPECT_EQ(s.modeQueue, (std::vector<int32_t>{8, 8}));
    EXPECT_EQ(s.pathRuns.size(), 1u);
    EXPECT_EQ(s.busyCount, 1);
    // One update ends A, fires its list and starts B. B gets none of that frame's second, so it
    // stands at 0 and needs a full second of its own.
    s.UpdatePathObjects(1.0f);
    EXPECT_EQ(s.calls, (std::vector<std::wstring>{L"event end_a 0"}));
    ASSERT_EQ(s.pathRuns.size(), 1u);
    EXPECT_EQ(s.pathRuns[0].group, 1);
    EXPECT_FLOAT_EQ(s.entries[kDoor].object->GetPosition3D().x, 0.0f) << "the second starts where it is placed";
    s.UpdatePathObjects(1.0f);
    EXPECT_TRUE(s.IsIdle());
    // A request for a group that already runs directly is dropped and its mode ends at once.
    s.StartPathObject(L"A", L"", 0);
    s.StartPathObject(L"A", L"end_b", 1);
    EXPECT_TRUE(s.IsIdle());
    EXPECT_EQ(s.pathRuns.size(), 1u);
}

// Finishing A jumps to the end of its path: x becomes 100, EndVisible hides the object and end_a
// fires. A looping group has no end to jump to, so L keeps running and end_b is not fired.
TEST_F(BackPaths, FinishingSkipsLoopingDirectRunsAndForcedFinishEndsTheMode) {
    LoadWithPaths("<Level>" + kDefinitions +
                  "<PathObject Name='L' PathGroup='Loop'><Fall Obj='S_1'/></PathObject>"
                  "<PathObject Name='A' PathGroup='Drift'><Fall Obj='S_Key' EndVisible='0'/></PathObject>"
                  "<PathObject Name='B' PathGroup='Drift'><Fall Obj='S_Door'/></PathObject></Level>");
    CListBack& s = *paths;
    s.StartPathObject(L"L", L"end_b", 0);
    s.StartPathObject(L"A", L"end_a", 0);
    s.FinishPathObjects(1);
    EXPECT_EQ(s.calls, (std::vector<std::wstring>{L"event end_a 0"}));
    EXPECT_EQ(s.entries[kKey].enabled, 0);
    EXPECT_FLOAT_EQ(s.entries[kKey].object->GetPosition3D().x, 100.0f);
    ASSERT_EQ(s.pathRuns.size(), 1u);
    // Emptied so that the final check sees the queued run's end_b alone. The scene then counts as
    // idle although L still runs, because a direct run holds no mode.
    s.calls.clear();
    // FinishAll ends a queued path mode with its run and leaves the looping one.
    s.StartPathObject(L"B", L"end_b", 1);
    s.FinishAll();
    EXPECT_TRUE(s.IsIdle());
    EXPECT_EQ(s.pathRuns.size(), 1u);
    EXPECT_EQ(s.calls, (std::vector<std::wstring>{L"event end_b 0"}));
}

// The first scene's lists as the sample data wires them: each thing to pick up is opened by a new start and
// added to the row by its own list, and the arch's click asks the episode for the puzzle hall.
#include <gtest/gtest.h>

#include <unistd.h>

#include "KVRFileSystem/FileSystem.h"
#include "Logic/Logic.h"
#include "unit/Logic/LogicTestUtil.h"
#include "unit/Platform/TestDir.h"

namespace {

bool Holds(const SNamedActionList& list, const char* verb, const char* kind, const std::wstring& par1,
           const std::wstring& par2 = L"") {
    for (const SActionInfo& a : list.actions)
        if (a.verb == CLogic::ParseActionVerb(verb) && a.kind == CLogic::ParseActionType(kind) && a.par1 == par1 &&
            a.par2 == par2)
            return true;
    return false;
}

TEST(FirstSceneLists, EachThingIsOpenedAndAddedAndTheArchLeadsToThePuzzleHall) {
    kvrtest::CKeepWorkingDir keep;
    ASSERT_EQ(::chdir(KVR_SOURCE_DIR "/data"), 0);
    kvrfile::CFileSystem::Instance().Refresh();
    CLogic logic;
    ASSERT_TRUE(logic.ReloadLogic(L"Data\\Logic\\Logic.xml"));
    const SLogicKeyTable& table = logic.episodes.at(L"Episod_01").state.actionTable;
    const SActionListMap& scene = table.backs.at(L"Back_S1.xml").lists;

    // A new start opens them.
    ASSERT_TRUE(table.lists.count(L"a_init"));
    const SNamedActionList& opens = table.lists.at(L"a_init");

    for (const wchar_t* item : {L"Lamp", L"Rope", L"Hammer", L"Lens", L"Cloth", L"Bottle", L"Ring", L"Shell"}) {
        const std::wstring task = std::wstring(L"S1_") + item;
        SCOPED_TRACE(kvrcore::WideToUtf8(task));
        EXPECT_TRUE(Holds(opens, "Open", "Sadanie_simple", L"click", task));
        const auto added = scene.find(L"del_click_" + task);
        ASSERT_NE(added, scene.end());
        EXPECT_TRUE(Holds(added->second, "Add", "Predmet", item));
    }
    EXPECT_TRUE(Holds(opens, "Open", "Sadanie_simple", L"sfind", L"Book"));
    EXPECT_TRUE(Holds(opens, "Open", "Sadanie_simple", L"spush", L"Book"));

    EXPECT_TRUE(Holds(opens, "Open", "Sadanie_simple", L"portal", L"S_Hall"));
    ASSERT_TRUE(scene.count(L"mc_portal_S_Hall"));
    EXPECT_TRUE(Holds(scene.at(L"mc_portal_S_Hall"), "Run", "Action", L"a_portal_S_Hall"));
    ASSERT_TRUE(table.lists.count(L"a_portal_S_Hall"));
    EXPECT_TRUE(Holds(table.lists.at(L"a_portal_S_Hall"), "Open", "Level", L"Back_S2.xml"));
}

} // namespace

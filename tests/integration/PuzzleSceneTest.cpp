// The two-pictures and balance puzzles on the sample data: their place in the factory and the first
// episode, then each scene entered with the episode's lists and solved by clicks through the input system
// on the level's own frame; a skip runs the win list, and re-entry keeps what the scene saves.
#include <gtest/gtest.h>

#include <memory>

#include "KVRCore/DebugLog.h"
#include "KVRGame/TriangleObject3D.h"
#include "Game.h"
#include "Levels/Level_11_MG03.h"
#include "Levels/Level_16_MG06.h"
#include "Logic/Factories.h"
#include "Logic/Logic.h"
#include "MiniGame/FramesAnim.h"
#include "integration/SampleSceneEnv.h"
#include "unit/Levels/LevelTestUtil.h"
#include "unit/Puzzles/BoardSceneEnv.h"

namespace {

using Vec3f = kvrmath::Vec3<float>;
constexpr float kDt = 0.02f;

class PuzzleScene : public CSampleSceneTest {
protected:
    void SetUp() override {
        CSampleSceneTest::SetUp();
        CLogic logic;
        ASSERT_TRUE(logic.ReloadLogic(L"Data\\Logic\\logic.xml"));
        ASSERT_EQ(logic.episodes.count(L"Episod_01"), 1u);
        g_logicSave = logic.episodes.at(L"Episod_01").state;
        g_logic = std::make_unique<leveltest::CIdleLogic>();
    }
    void TearDown() override {
        g_logic.reset();
        g_logicSave.Clear();
        CSampleSceneTest::TearDown();
    }
    // The scene entered as the episode enters it: loaded, started with its lists.
    template <class L> void Enter(L& level, const wchar_t* file) {
        kvrcore::CDebugCapture log;
        ASSERT_TRUE(level.LoadBack((std::wstring(L"Data\\Level\\") + file).c_str()));
        level.SetName(file);
        level.Init(&episod, nullptr);
        ASSERT_EQ(level.Load(1), 1);
        ASSERT_EQ(level.Start(1), 1);
        for (const kvrcore::SDebugRecord& r : log.Records())
            EXPECT_NE(r.mark, kvrcore::EDebugMark::Error) << kvrcore::WideToUtf8(r.text);
    }
    template <class L> void Frame(L& level, int button = -1, bool down = true) {
        if (button >= 0) env.core->GetInput()->InjectMouseButton(button, down, 0, 0);
        env.core->GetInput()->Update();
        level.Update(kDt, env.cursor.get());
    }
    template <class L> void Click(L& level, const Vec3f& at) {
        env.cursor->SetPosition3D(Vec3f(at.x, 0.0f, at.z), 1);
        Frame(level, 0, true);
        Frame(level, 0, false);
    }
    template <class L> void Run(L& level, float seconds) {
        for (float t = 0; t < seconds; t += kDt) Frame(level);
    }
    // Finds the pair of left item i and waits until its marks have ended.
    void FindItem(boardtest::TRecorded<CLevel_11_MG03>& level, int i) {
        Click(level, level.left[i].position);
        Run(level, 0.8f);
    }

    leveltest::CSpyEpisod episod;
};

TEST_F(PuzzleScene, FactoryRowsAndConsoleLists) {
    struct SCase {
        const wchar_t* file;
        const wchar_t* list;
        bool pictures;
    } cases[] = {{L"back_11_mg03.XML", L"a_open_back_back_11_mg03", true},
                 {L"Back_16_MG06.xml", L"a_open_back_back_16_mg06", false}};
    for (const SCase& c : cases) {
        std::unique_ptr<CBaseLevel> level(CreateLevelByXml(c.file));
        EXPECT_EQ(dynamic_cast<CLevel_11_MG03*>(level.get()) != nullptr, c.pictures);
        EXPECT_EQ(dynamic_cast<CLevel_16_MG06*>(level.get()) != nullptr, !c.pictures);
        EXPECT_EQ(g_logicSave.actionTable.lists.count(c.list), 1u) << kvrcore::WideToUtf8(c.list);
    }
    std::unique_ptr<CBaseLevel> plain(CreateLevelByXml(L"Back_11_MG03b.xml"));
    EXPECT_EQ(dynamic_cast<CLevel_11_MG03*>(plain.get()), nullptr);
}

TEST_F(PuzzleScene, TwoPicturesAreSolvedByClicksAndWinOnce) {
    boardtest::TRecorded<CLevel_11_MG03> level(env.core.get());
    ASSERT_NO_FATAL_FAILURE(Enter(level, L"Back_11_MG03.xml"));
    ASSERT_EQ(level.firstMark->GetFrameCount(), 32);
    for (int i = 0; i < 15; ++i) ASSERT_NE(level.left[i].triangle, nullptr);
    // The first visit's list starts the puzzle through the episode; the spy episode cannot, so the event
    // comes as that list sends it.
    level.FireEvent(L"a_start_mg03", 0, nullptr, -1);
    for (int i = 0; i < 6; ++i) FindItem(level, i);
    Run(level, 1.0f);
    EXPECT_EQ(level.foundCount, 6);

    // Re-entry keeps the found items, the count and the start.
    level.Start(1);
    EXPECT_EQ(level.started, 1);
    EXPECT_EQ(level.foundCount, 6);
    EXPECT_EQ(level.left[5].state, 2);
    EXPECT_EQ(level.left[6].state, 0);

    for (int i = 6; i < 15; ++i) FindItem(level, i);
    EXPECT_EQ(level.Count(L"a_mg03_end"), 1);
    Run(level, 1.0f);
    EXPECT_EQ(level.foundCount, 15);
    Click(level, level.left[0].position);
    EXPECT_FALSE(level.cross->IsPlaying()) << "after the win a click changes nothing";
    EXPECT_EQ(level.Count(L"a_mg03_end"), 1);
}

TEST_F(PuzzleScene, SkipRunsTheWinList) {
    // The factory makes its levels on the program's core.
    kvrgame::CGameCore* const saved = g_gameCore;
    g_gameCore = env.core.get();
    for (const wchar_t* file : {L"Back_11_MG03.xml", L"Back_16_MG06.xml"}) {
        SCOPED_TRACE(kvrcore::WideToUtf8(file));
        std::unique_ptr<CBaseLevel> level(CreateLevelByXml(file));
        ASSERT_NO_FATAL_FAILURE(Enter(*level, file));
        g_profile.skipTimer = 5.0f;
        // The panel's skip button sends "a_skip" through the episode to the scene.
        level->FireEvent(L"a_skip", 0, nullptr, -1);
        EXPECT_EQ(g_profile.skipTimer, 0.0f) << "the win list's Stop x MiniGame ran";
    }
    g_gameCore = saved;
}

TEST_F(PuzzleScene, BalanceIsSolvedByClicksAndWinsOnce) {
    // The story's start list marks both push tasks done.
    g_logicSave.SetListItemState(L"push", L"B16KamniChernie", 3);
    g_logicSave.SetListItemState(L"push", L"B16KamniBelie", 3);
    boardtest::TRecorded<CLevel_16_MG06> level(env.core.get());
    ASSERT_NO_FATAL_FAILURE(Enter(level, L"Back_16_MG06.xml"));
    for (int r : {2, 6, 7}) {
        ASSERT_NE(level.pebbles[r].shelfTriangle, nullptr);
        Click(level, level.pebbles[r].shelfTriangle->GetPosition3D());
    }
    Run(level, 0.5f);
    EXPECT_EQ(level.pebbles[2].state, 2);
    EXPECT_EQ(level.pebbles[6].state, 2);
    EXPECT_EQ(level.pebbles[7].state, 2);
    Run(level, 30.0f);
    EXPECT_EQ(level.Count(L"a_and"), 1);
    Click(level, level.pebbles[0].shelfTriangle->GetPosition3D());
    Run(level, 0.5f);
    EXPECT_EQ(level.pebbles[0].state, 0);
    EXPECT_EQ(level.Count(L"a_and"), 1);
}

} // namespace

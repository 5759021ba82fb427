// The sample puzzles on the sample data: their console lists, their scenes with the first episode's lists,
// and scripted mouse clicks through the input system at a fixed frame time that solve each puzzle; the win
// list runs once, later clicks change nothing, skipping runs the same list, and entering again keeps what
// the puzzle keeps.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Game.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/InputSystem.h"
#include "KVRGame/GameSoundSystem.h"
#include "KVRGame/MouseCursor.h"
#include "Levels/Level_11_MG04.h"
#include "Levels/Level_9_MG02.h"
#include "Levels/PuzzleKit.h"
#include "Logic/Factories.h"
#include "Logic/Logic.h"
#include "integration/SampleSceneEnv.h"
#include "unit/Levels/LevelTestUtil.h"

namespace {

constexpr float kDt = 0.05f;

// The first episode's side: its lists by name, and the scene that the lists name as a back.
class CPuzzleEpisod : public leveltest::CSpyEpisod {
public:
    CBaseLevel* FindBack(const wchar_t* name) override {
        return level && name && level->GetName() == name ? level : nullptr;
    }
    CBaseLevel* level = nullptr;
};

class PuzzleVisit : public CSampleSceneTest {
protected:
    void SetUp() override {
        CSampleSceneTest::SetUp();
        sound.SetClock([] { return 100.0; });
        sound.Init(4);
        ASSERT_EQ(sound.LoadSounds(L"DataLoc\\Sounds\\Sounds.xml", nullptr), 1);
        env.core->SetSound(&sound);
        CLogic logic;
        ASSERT_TRUE(logic.ReloadLogic(L"Data\\Logic\\logic.xml"));
        ASSERT_EQ(logic.episodes.count(L"Episod_01"), 1u);
        g_logicSave = logic.episodes.at(L"Episod_01").state;
        g_logic = std::make_unique<leveltest::CIdleLogic>();
        leveltest::Log().clear();
        // The factories make their scenes on the program's core.
        g_gameCore = env.core.get();
    }
    void TearDown() override {
        g_gameCore = nullptr;
        env.core->SetSound(nullptr);
        sound.Release();
        g_logic.reset();
        g_logicSave.Clear();
        CSampleSceneTest::TearDown();
    }
    // The scene as the logic makes it and the episode enters it.
    std::unique_ptr<CBaseLevel> Enter(const wchar_t* file) {
        std::unique_ptr<CBaseLevel> level(CreateLevelByXml(file));
        EXPECT_TRUE(level->LoadBack((std::wstring(L"Data\\Level\\") + file).c_str()));
        level->SetName(file);
        episod.level = level.get();
        EXPECT_EQ(level->Init(&episod, nullptr), 1);
        EXPECT_EQ(level->Load(1), 1);
        EXPECT_EQ(level->Start(1), 1);
        return level;
    }
    void Reenter(CBaseLevel& level) {
        level.UnLoad(3);
        EXPECT_EQ(level.Load(1), 1);
        EXPECT_EQ(level.Start(1), 1);
    }
    // One frame at the fixed step with the cursor at a window point.
    void Frame(CBaseLevel& level, int x, int y, std::vector<gltest::CEnv::Event> buttons = {}) {
        buttons.insert(buttons.begin(), gltest::CEnv::Motion(x, y));
        env.Frame(buttons);
        env.cursor->UpdatePosition();
        level.UpdateLevel(kDt, env.cursor.get());
    }
    // A click at a window point: the frame the button goes down, then the frame it comes up.
    void Click(CBaseLevel& level, int x, int y) {
        Frame(level, x, y, {gltest::CEnv::Button(true, x, y)});
        Frame(level, x, y, {gltest::CEnv::Button(false, x, y)});
    }
    int EpisodeHeard(const std::wstring& list) { return leveltest::CountOf(L"episode Fire " + list + L" 0"); }

    kvrgame::CGameSoundSystem sound;
    CPuzzleEpisod episod;
};

// Window points of the sample scenes (their model descriptions): part n's loose place and fitted place, book n.
int PartX(int index) {
    return 95 + 90 * index;
}
int BookX(int n) {
    return 215 + 85 * (n - 1);
}

TEST_F(PuzzleVisit, ConsoleListsEnterThePuzzles) {
    for (const wchar_t* key : {L"a_open_back_back_9_mg02", L"a_open_back_back_11_mg04"}) {
        SNamedActionList* list = nullptr;
        ASSERT_TRUE(g_logicSave.actionTable.FindTableEntry(key, list)) << kvrcore::WideToUtf8(key);
        ASSERT_EQ(list->actions.size(), 1u);
        EXPECT_EQ(list->actions[0].verb, CLogic::ParseActionVerb("Open"));
    }
    EXPECT_TRUE(g_logicSave.backCounters.count(L"Back_9_MG02.xml"));
    EXPECT_TRUE(g_logicSave.backCounters.count(L"Back_11_MG04.xml"));
}

TEST_F(PuzzleVisit, TheGeneratorIsSolvedByClicksAndWinsOnce) {
    kvrcore::CDebugCapture log;
    auto level = Enter(L"Back_9_MG02.xml");
    for (const auto& r : log.Records()) EXPECT_NE(r.mark, kvrcore::EDebugMark::Error) << kvrcore::WideToUtf8(r.text);
    auto& puzzle = dynamic_cast<CLevel_9_MG02&>(*level);
    for (const auto& p : puzzle.parts) ASSERT_TRUE(p.loose && p.fitted && p.carried && p.glow && p.looseTriangle && p.placeTriangle);
    EXPECT_FALSE(level->IsObjectEnabled(L"K_B_01")) << "the script hides the parts' own entries";
    EXPECT_FALSE(level->IsObjectEnabled(L"K_Sel_10"));

    // A wrong order first: part 4 (index 3) needs 1 to 3.
    Click(*level, PartX(3), 595);
    ASSERT_EQ(puzzle.held, 3);
    Click(*level, PartX(3), 235);
    EXPECT_EQ(puzzle.parts[3].state, 0);
    for (int i = 0; i < CLevel_9_MG02::kParts; ++i) {
        Click(*level, PartX(i), 595);
        ASSERT_EQ(puzzle.held, i);
        Click(*level, PartX(i), 235);
        ASSERT_EQ(puzzle.parts[i].state, 1) << i;
    }
    for (int i = 0; i < 40; ++i) Frame(*level, 500, 400);
    EXPECT_EQ(puzzle.solved, 1);
    EXPECT_EQ(EpisodeHeard(L"a_open_back_back_s1"), 1) << "the win list leads back, once";
    // Later clicks change nothing.
    puzzle.OnActionEvent(L"nothing", 0);
    Click(*level, PartX(0), 235);
    for (int i = 0; i < 40; ++i) Frame(*level, 500, 400);
    EXPECT_EQ(puzzle.held, -1);
    EXPECT_EQ(EpisodeHeard(L"a_open_back_back_s1"), 1);

    // Entering again rebuilds the board: nothing is kept.
    Reenter(*level);
    for (const auto& p : puzzle.parts) EXPECT_EQ(p.state, 0);
    EXPECT_EQ(puzzle.solved, 0);
}

TEST_F(PuzzleVisit, SkippingTheGeneratorRunsItsWinList) {
    auto level = Enter(L"Back_9_MG02.xml");
    EXPECT_EQ(level->FireEvent(L"a_skip", 0, nullptr, -1), 1);
    EXPECT_EQ(EpisodeHeard(L"a_open_back_back_s1"), 1);
    EXPECT_EQ(g_profile.skipTimer, 0.0f) << "Stop x MiniGame restarts the skip period";
}

TEST_F(PuzzleVisit, TheBooksAreSolvedByClicksKeepTheirStartAndWinOnce) {
    kvrcore::CDebugCapture log;
    auto level = Enter(L"Back_11_MG04.xml");
    for (const auto& r : log.Records()) EXPECT_NE(r.mark, kvrcore::EDebugMark::Error) << kvrcore::WideToUtf8(r.text);
    auto& puzzle = dynamic_cast<CLevel_11_MG04&>(*level);
    EXPECT_EQ(puzzle.started, 1) << "the first visit starts it";
    EXPECT_EQ(puzzle.wipe, 1);
    for (int n = 1; n <= 8; ++n) EXPECT_FALSE(level->IsObjectEnabled(puzzle::Numbered(L"on_", n).c_str()));

    // A wrong push puts every book back through the script.
    Click(*level, BookX(5), 500);
    Click(*level, BookX(2), 500);
    EXPECT_EQ(puzzle.pushedCount, 0);
    EXPECT_FALSE(puzzle.books[4].pushed);
    // Two right pushes, then leaving: the start is kept, the count starts again.
    Click(*level, BookX(5), 500);
    Click(*level, BookX(1), 500);
    EXPECT_EQ(puzzle.pushedCount, 2);
    Reenter(*level);
    EXPECT_EQ(puzzle.started, 1);
    EXPECT_EQ(puzzle.pushedCount, 0);
    EXPECT_EQ(puzzle.wipe, 0) << "the wipe runs on the first visit only";

    for (int n : {5, 1, 4, 2, 3, 7, 6, 8}) Click(*level, BookX(n), 500);
    EXPECT_EQ(puzzle.pushedCount, 8);
    EXPECT_EQ(EpisodeHeard(L"a_open_back_back_s1"), 1);
    for (int n = 1; n <= 8; ++n) Click(*level, BookX(n), 500);
    EXPECT_EQ(EpisodeHeard(L"a_open_back_back_s1"), 1) << "once";
}

} // namespace

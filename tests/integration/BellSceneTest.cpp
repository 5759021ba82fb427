// The bell scene of the sample, headless: the level's own frame loop over "Back_50.xml" with the story's
// lists of "Episod_01", a mouse click through the engine's injection calls, and an episode double that passes
// the removal event back to the scene as the running episode does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "Game.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/GameSoundSystem.h"
#include "KVRGame/MouseCursor.h"
#include "Levels/Level_50.h"
#include "Logic/BaseEpisod.h"
#include "Logic/Logic.h"
#include "Profiles/PlayerProfile.h"
#include "integration/SampleSceneEnv.h"
#include "unit/Levels/BackClickUtil.h"

namespace {

using Log = std::vector<std::wstring>;

// The bell scene with the story's lists; it records the events it fires.
class CBellLevel : public CLevel_50 {
public:
    using CLevel_50::CLevel_50;
    bool GetActionList(const wchar_t* name, SNamedActionList*& list) override {
        return g_logicSave.actionTable.FindNestedTableEntry(GetName().c_str(), name, list) && list;
    }
    int FireEvent(const wchar_t* name, int phase, const SActionInfo* probe, int mask) override {
        if (std::wstring(name) == L"a_KolokolOpen") ++opens;
        return CLevel_50::FireEvent(name, phase, probe, mask);
    }
    int opens = 0;
};

// The episode passes the events of its scene on screen to it.
class CBellEpisod : public backtest::CClickEpisod {
public:
    using backtest::CClickEpisod::CClickEpisod;
    int FireEvent(const wchar_t* name, int phase, const SActionInfo* probe, int mask) override {
        CClickEpisod::FireEvent(name, phase, probe, mask);
        return scene ? scene->FireEvent(name, phase, probe, mask) : 1;
    }
    CBaseBack* scene = nullptr;
};

class BellScene : public CSampleSceneTest {
protected:
    void SetUp() override {
        CSampleSceneTest::SetUp();
        sound.SetClock([this] { return clock; });
        sound.Init(4);
        ASSERT_EQ(sound.LoadSounds(L"DataLoc\\Sounds\\Sounds.xml", nullptr), 1);
        env.core->SetSound(&sound);
        g_camera = backtest::MakeDesignCamera(env.core.get());
        g_mouseCursor = std::make_unique<kvrgame::CMouseCursor>(env.core.get());
        ASSERT_EQ(g_mouseCursor->Load(L"Data\\Cursors\\Cursors.xml"), 0);
        g_mouseCursor->SetCursor(L"cur_def", 0);
        panel = new backtest::CClickPanel(calls);
        g_gamePanel.reset(panel);
        SEpisodeInfo episodeInfo;
        ASSERT_TRUE(CLogic::LoadEpisodeFile(L"Episod_01.xml", episodeInfo, true));
        g_logicSave = episodeInfo.state;
        // The console's jump finds the scene's list.
        ASSERT_EQ(g_logicSave.actionTable.lists.count(L"a_open_back_back_50"), 1u);
        level = std::make_unique<CBellLevel>(env.core.get());
        ASSERT_TRUE(level->LoadBack(L"Data\\Level\\Back_50.xml"));
        level->SetName(L"Back_50.xml");
        episode.scene = level.get();
        level->Init(&episode, nullptr);
        ASSERT_EQ(level->Load(1), 1);
        ASSERT_EQ(level->Start(1), 1);
        // What the running episode does for the start list's opening of the bell.
        level->OpenSimpleObject(L"mouse", L"B50Kolokol", L"", 0);
    }
    void TearDown() override {
        episode.scene = nullptr;
        if (level) level->UnLoad(3);
        level.reset();
        g_gamePanel.reset();
        g_mouseCursor.reset();
        g_camera.reset();
        env.core->SetSound(nullptr);
        CSampleSceneTest::TearDown();
    }
    // One frame of the level with the cursor at a design point.
    void Frame(int x, int y, bool click, float dt = 0.05f) {
        std::vector<gltest::CEnv::Event> events{gltest::CEnv::Motion(x, y)};
        if (click) events.push_back(gltest::CEnv::Button(true, x, y));
        env.Frame(events);
        g_mouseCursor->UpdatePosition();
        clock += dt;
        level->Update(dt, g_mouseCursor.get());
        if (click) env.Frame({gltest::CEnv::Button(false, x, y)});
    }

    kvrgame::CGameSoundSystem sound;
    double clock = 0.0;
    Log calls;
    backtest::CClickPanel* panel = nullptr;
    CBellEpisod episode{calls};
    std::unique_ptr<CBellLevel> level;
};

TEST_F(BellScene, ClickedBellSwingsAndOpensAgainOnceSettled) {
    // The start list opened the bell; a still bell opens in every frame.
    EXPECT_EQ(g_logicSave.GetListItemState(L"mouse", L"B50Kolokol"), 1);
    EXPECT_GT(level->tongueLength, 0.0f);
    EXPECT_GT(level->ropeLength, 0.0f);
    Frame(100, 700, false);
    EXPECT_EQ(level->opens, 1);

    Frame(512, 200, true);
    EXPECT_NE(std::find(calls.begin(), calls.end(), L"episode del_mouse_B50Kolokol 0"), calls.end());
    EXPECT_EQ(g_logicSave.GetListItemState(L"mouse", L"B50Kolokol"), 3);
    EXPECT_LT(level->tongueSpeed, -3.0f);
    // The tongue swings away from hanging straight down, the rope follows it.
    const kvrgame::CBaseGeometryObject* tongue = level->GetObjectByName(L"A_YazikKolokola");
    ASSERT_TRUE(tongue);
    level->opens = 0;
    int frames = 0;
    float widest = 0.0f;
    while (level->opens == 0 && frames < 1000) {
        Frame(100, 700, false);
        widest = std::max(widest, std::fabs(level->ropeAngle));
        ++frames;
    }
    EXPECT_GT(frames, 10);
    EXPECT_LT(frames, 1000);
    EXPECT_GT(widest, 0.1f);
    EXPECT_LT(std::fabs(level->tongueSpeed) + std::fabs(level->bellSpeed), 0.25f);
    Frame(100, 700, false);
    EXPECT_EQ(level->opens, 2) << "a settled bell opens in every frame";
}

} // namespace

// The sample lighthouse room as a level on the sample data: its models, its place in the first episode, its
// portals with their sounds and the camera move toward the door's target.
#include <gtest/gtest.h>

#include "KVRCore/DebugLog.h"
#include "KVRGame/GameSoundSystem.h"
#include "KVRGame/TriangleObject3D.h"
#include "Levels/BaseLevel.h"
#include "Logic/Logic.h"
#include "integration/SampleSceneEnv.h"
#include "unit/Levels/LevelTestUtil.h"

namespace {

class LevelVisit : public CSampleSceneTest {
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
    }
    void TearDown() override {
        env.core->SetSound(nullptr);
        sound.Release();
        g_logic.reset();
        g_logicSave.Clear();
        CSampleSceneTest::TearDown();
    }
    bool Sounding(const wchar_t* name) { return sound.GetSoundState(name) == kvrgame::SOUND_PLAYING; }

    kvrgame::CGameSoundSystem sound;
    leveltest::CSpyEpisod episod;
};

TEST_F(LevelVisit, TheLighthouseRoomLeadsThroughItsPortals) {
    CBaseLevel level(env.core.get());
    kvrcore::CDebugCapture log;
    ASSERT_TRUE(level.LoadBack(L"Data\\Level\\Back_LR1.xml"));
    level.SetName(L"Back_LR1.xml");
    for (const SBackRenderObject& e : level.entries)
        EXPECT_TRUE(e.object || e.triangle) << kvrcore::WideToUtf8(e.nameModel);
    EXPECT_FALSE(log.Has(L"Invalid name model."));
    EXPECT_FALSE(log.Has(L"Invalid triangle model name."));
    const int door = level.FindEntry(L"LR1_Door"), back = level.FindEntry(L"LR1_Back");
    const int target = level.FindEntry(L"TPOC_LR1_Door");
    EXPECT_EQ(level.portalTriangles, (std::map<int32_t, int32_t>{{door, target}}));
    // The door is up the stairs, the way back at the bottom of the screen.
    EXPECT_GT(level.entries[static_cast<size_t>(door)].triangle->GetPosition3D().z, -200.0f);
    EXPECT_LT(level.entries[static_cast<size_t>(back)].triangle->GetPosition3D().z, -200.0f);

    // The first episode lists the room's counters and the lists that open its regions.
    ASSERT_EQ(level.Init(&episod, nullptr), 1);
    EXPECT_TRUE(level.HasActionList(L"mc_region_LR1_Cabinet"));
    EXPECT_EQ(g_logicSave.actionTable.lists.count(L"a_open_back_back_lr1"), 1u);
    EXPECT_EQ(g_logicSave.actionTable.lists.count(L"beg_camera_portal_LR1_Door"), 1u);
    ASSERT_EQ(level.Load(1), 1);
    ASSERT_EQ(level.Start(1), 1);
    // The episode opens the portals as tasks once the scene is on screen.
    level.OpenSimpleObject(L"portal", L"LR1_Door", nullptr, 0);
    level.OpenSimpleObject(L"portal", L"LR1_Back", nullptr, 0);
    EXPECT_EQ(level.portalMarkers.size(), 2u);

    // Leaving by the door: the next-scene sound, the camera moves in until it reaches zoom 1.5 after 0.75 s.
    episod.ending = true;
    level.OnObjectClick(door, L"simple", L"portal", L"LR1_Door");
    EXPECT_TRUE(Sounding(L"Perehod_na_sleduyuschii_bek"));
    EXPECT_FALSE(Sounding(L"Perehod_na_predyduschii_bek"));
    EXPECT_TRUE(leveltest::Has(L"episode Fire beg_camera_portal_LR1_Door 0"));
    for (int i = 0; i < 15; ++i) level.UpdateWithPanel(0.05f, nullptr);
    EXPECT_NEAR(level.cameraZoom, 1.5f, 1e-4f);

    // The way back plays the other sound.
    level.cameraState = 0;
    level.OnObjectClick(back, L"simple", L"portal", L"LR1_Back");
    EXPECT_TRUE(Sounding(L"Perehod_na_predyduschii_bek"));
}

} // namespace

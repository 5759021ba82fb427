#pragma once
// The fixture of the headless runs of the scene classes' sample scenes: the sample scene fixture with what a scene
// reaches through the program's globals (core, renderer, input, the design camera, the cursor, the texts, the
// scenes' hint box, the story's lists of "Episod_01", an idle logic, a panel double), an episode that passes its
// events to its scene, and the difficulty already chosen (no menu over the first scene).
#include <gtest/gtest.h>

#include <memory>

#include "Game.h"
#include "Interface/HintMenu.h"
#include "Interface/HintMenuHolder.h"
#include "KVRFileSystem/FileSystem.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/MouseCursor.h"
#include "KVRGame/TextManager.h"
#include "Logic/Logic.h"
#include "integration/SampleSceneEnv.h"
#include "unit/Levels/BackClickUtil.h"
#include "unit/Levels/LevelTestUtil.h"
#include "unit/Levels/PanelDouble.h"

// An episode whose events reach its current scene, as the running episode's do.
class CForwardingEpisod : public leveltest::CSpyEpisod {
public:
    int FireEvent(const wchar_t* name, int phase, const SActionInfo* probe, int mask) override {
        return scene ? scene->FireEvent(name, phase, probe, mask) : 1;
    }
    CBaseLevel* scene = nullptr;
};

class CSceneClassTest : public CSampleSceneTest {
protected:
    void SetUp() override {
        CSampleSceneTest::SetUp();
        g_gameCore = env.core.get();
        g_renderSystem = env.core->GetRender();
        g_inputSystem = env.core->GetInput();
        g_camera = backtest::MakeDesignCamera(env.core.get());
        g_mouseCursor = std::make_unique<kvrgame::CMouseCursor>(env.core.get());
        ASSERT_EQ(g_mouseCursor->Load(L"Data\\Cursors\\Cursors.xml"), 0);
        ASSERT_EQ(env.core->GetTextManager()->Load(L"DataLoc\\Texts\\Texts.xml"), 1);
        // The scenes' hint box, where the level's start finds it.
        auto holder = std::make_unique<CHintMenuHolder>(env.core.get());
        ASSERT_EQ(holder->LoadFromFile(L"Data\\Interface\\HintMenu.xml"), 1);
        hint = &holder->GetMenu();
        g_hintMenus[0] = std::move(holder);
        SEpisodeInfo episodeInfo;
        ASSERT_TRUE(CLogic::LoadEpisodeFile(L"Episod_01.xml", episodeInfo, true));
        g_logicSave = episodeInfo.state;
        g_logic = std::make_unique<leveltest::CIdleLogic>();
        g_gamePanel = std::make_unique<backtest::CPanelDouble>();
        // As the configuration sets it for the game: point files and textures are found by their bare names.
        ASSERT_GE(kvrfile::CFileSystem::Instance().InsertPath(L"Data\\Models", kvrfile::PATH_MODELS), 0);
        ASSERT_GE(kvrfile::CFileSystem::Instance().InsertPath(L"Data\\Textures", kvrfile::PATH_TEXTURES), 0);
        g_profile.difficulty = 1;
    }
    // Call after the test's own scene is unloaded.
    void TearDown() override {
        episod.scene = nullptr;
        g_hintMenus[0].reset();
        g_gamePanel.reset();
        g_logic.reset();
        g_logicSave.Clear();
        g_mouseCursor.reset();
        g_camera.reset();
        env.core->GetTextManager()->ReleaseContents();
        g_inputSystem = nullptr;
        g_renderSystem = nullptr;
        g_gameCore = nullptr;
        CSampleSceneTest::TearDown();
    }

    CHintMenu* hint = nullptr;
    CForwardingEpisod episod;
};

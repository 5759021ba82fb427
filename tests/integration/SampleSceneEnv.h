#pragma once
// The fixture of the tests that play the sample scenes: the game data folder, an offscreen window with
// rendering, the video player, the sample's emitters and a fresh profile of the player "Anna".
#include <gtest/gtest.h>

#include <unistd.h>

#include "KVRCore/RenderSetingsManager.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/ParticleEmiterStateManager.h"
#include "KVRVideoPlayer/VideoPlayer.h"
#include "Profiles/PlayerProfile.h"
#include "unit/GameLayer/GameLayerEnv.h"

class CSampleSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::chdir(KVR_GAMEDATA_DIR), 0);
        ASSERT_TRUE(env.Init(1024, 768, true));
        ASSERT_GE(env.core->GetRender()->GetRenderSetingsManager()->LoadSetingsFromXml(L"BaseSetings.xml", 1), 0);
        ASSERT_EQ(player.Init(nullptr), 0);
        env.core->SetVideoPlayer(&player);
        ASSERT_EQ(emiters.Load(L"Data\\Particles\\Emiters.xml"), 1);
        env.core->SetParticleStateManager(&emiters);
        g_profile = CPlayerProfile();
        g_profile.name = L"Anna";
    }
    void TearDown() override { g_profile = CPlayerProfile(); }

    gltest::CEnv env;
    kvrvideo::CVideoPlayer player;
    kvrgame::CParticleEmiterStateManager emiters;
};

// The first sample scene with its story lists, headless over the offscreen window: the intro dialog on
// the first entry, closing into the camera move to the clock and back; the leaf on its path; the glints of
// the task objects; the door's highlight drawn while it is hovered.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

#include "Game.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/RenderSetingsManager.h"
#include "KVRCore/RenderSystem.h"
#include "KVRCore/Text.h"
#include "KVRGame/DialogManager.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/ParticleEmiterStateManager.h"
#include "KVRGame/ParticleSystem.h"
#include "KVRGame/TextManager.h"
#include "Levels/BaseBack.h"
#include "Logic/Logic.h"
#include "Logic/LogicGlobals.h"
#include "Profiles/PlayerProfile.h"
#include "unit/GameLayer/GameLayerEnv.h"

namespace {

// A scene that takes its named lists from its episode's description, as a level does from the story.
class CStoryBack : public CBaseBack {
public:
    CStoryBack(kvrgame::CGameCore* core, SEpisodeInfo& episode) : CBaseBack(core), episode(episode) {}
    bool GetActionList(const wchar_t* name, SNamedActionList*& list) override {
        list = nullptr;
        return episode.state.actionTable.FindNestedTableEntry(GetName().c_str(), name, list) && list;
    }
    SEpisodeInfo& episode;
};

class SceneModes : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::chdir(KVR_GAMEDATA_DIR), 0);
        ASSERT_TRUE(env.Init(1024, 768, true));
        render = env.core->GetRender();
        ASSERT_GE(render->GetRenderSetingsManager()->LoadSetingsFromXml(L"BaseSetings.xml", 1), 0);
        ASSERT_EQ(emiters.Load(L"Data\\Particles\\Emiters.xml"), 1);
        env.core->SetParticleStateManager(&emiters);
        ASSERT_EQ(env.core->GetTextManager()->Load(L"DataLoc\\Texts\\Texts.xml"), 1);
        oldText = g_textManager;
        g_textManager = env.core->GetTextManager();
        dialogs = std::make_unique<kvrgame::CDialogManager>(env.core.get());
        ASSERT_EQ(dialogs->Load(L"Data\\Dialogi\\GPDialogs.xml", 3), 0);
        g_dialogManager = dialogs.get();
        ASSERT_TRUE(CLogic::LoadEpisodeFile(L"Episod_01.xml", episode, true));
        g_profile = CPlayerProfile();
        g_logicSave = episode.state;
        // The story has opened the key and the coins to find, the candle, and the key to use on the door.
        for (const wchar_t* item : {L"Key", L"Coins"}) g_logicSave.SetListItemState(L"find", item, 1);
        g_logicSave.SetListItemState(L"free", L"Candle", 1);
        g_logicSave.SetListItemState(L"push", L"Key", 1);
        particles = std::make_unique<kvrgame::CParticleSystem>(env.core.get());
        particles->Init(500);
    }
    void TearDown() override {
        back.reset();
        g_dialogManager = nullptr;
        g_textManager = oldText;
        g_profile = CPlayerProfile();
        g_logicSave = SLogicSaveInfo();
    }
    // Loads and enters Back_S1 with the level's particle system lent to it.
    void Enter() {
        back = std::make_unique<CStoryBack>(env.core.get(), episode);
        ASSERT_TRUE(back->LoadBack(L"Data\\Level\\Back_S1.xml"));
        back->SetName(L"Back_S1.xml");
        back->Init(nullptr, nullptr);
        ASSERT_EQ(back->Load(1), 1);
        back->levelParticles = particles.get();
        ASSERT_EQ(back->Start(1), 1);
    }
    // One frame in the level's order: the scene's steps, the lent particles, the dialogs.
    void Frame(float dt) {
        back->Update(dt, nullptr);
        back->UpdateObjects(dt);
        particles->Update(dt, nullptr);
        dialogs->Update(dt, nullptr);
        time += dt;
    }
    // Runs frames of 50 ms until the test holds or the time is up; false when it never held.
    template <class Test> bool RunUntil(Test test, float limit) {
        for (float t = 0.0f; t < limit; t += 0.05f) {
            if (test()) return true;
            Frame(0.05f);
        }
        return test();
    }
    uint32_t DrawAndRead(int x, int y) {
        render->SetTransform(kvrcore::TS_VIEW, kvrcore::DesignViewMatrix());
        render->SetTransform(kvrcore::TS_PROJECTION, kvrcore::DesignProjectionMatrix(1.0f));
        render->SetZEnable(0);
        render->Begin();
        render->Clear(0xFF000000);
        back->RenderObjects(0);
        const uint32_t pixel = render->ReadPixel(x, y);
        render->End();
        return pixel;
    }
    SBackRenderObject& Entry(const wchar_t* name) { return back->entries.at(static_cast<size_t>(back->FindEntry(name))); }

    gltest::CEnv env;
    kvrcore::CRenderSystem* render = nullptr;
    kvrgame::CParticleEmiterStateManager emiters;
    std::unique_ptr<kvrgame::CParticleSystem> particles;
    std::unique_ptr<kvrgame::CDialogManager> dialogs;
    kvrgame::CTextManager* oldText = nullptr;
    SEpisodeInfo episode;
    std::unique_ptr<CStoryBack> back;
    float time = 0.0f;
};

} // namespace

TEST_F(SceneModes, TheIntroDialogClosesIntoTheCameraMoveAndBack) {
    kvrcore::CDebugCapture log;
    Enter();
    // The first entry: the dialog over the darkened room holds the scene.
    EXPECT_EQ(back->GetActiveMode(), 7);
    EXPECT_TRUE(dialogs->IsDialogActive(L"d_S1_intro"));
    EXPECT_EQ(dialogs->GetActiveText(), L"Nobody has wound that clock for years.");
    EXPECT_EQ(back->inputBlockCount, 1);
    EXPECT_EQ(back->overlayFadeState, 1);
    EXPECT_FALSE(g_logicSave.IsCounterBPositive(L"Back_S1.xml")) << "the beginning is counted once";
    for (int i = 0; i < 20; ++i) Frame(0.05f);
    EXPECT_EQ(back->GetActiveMode(), 7);

    // The player reads both pages; the dialog closes and the camera moves to the clock.
    dialogs->Stop();
    Frame(0.05f);
    EXPECT_EQ(back->GetActiveMode(), 2);
    EXPECT_EQ(back->modeQueue, (std::vector<int32_t>{2, 3, 2}));
    EXPECT_EQ(back->overlayFadeState, -1);
    const float start = time;
    ASSERT_TRUE(RunUntil([&] { return back->cameraState == 2; }, 2.0f));
    EXPECT_NEAR(time - start, 0.5f, 0.06f);
    EXPECT_FLOAT_EQ(back->cameraTransform.m[0], 2.0f);
    const float clockX = Entry(L"S_Clock").object->GetPosition3D().x;
    EXPECT_NEAR(back->cameraTransform.m[12], -clockX * 2.0f, 1.0f);
    EXPECT_EQ(back->GetActiveMode(), 3);
    // The pause, then the way back; the scene is free again.
    ASSERT_TRUE(RunUntil([&] { return back->GetActiveMode() == 2; }, 3.0f));
    EXPECT_NEAR(time - start, 2.0f, 0.11f);
    ASSERT_TRUE(RunUntil([&] { return back->IsIdle(); }, 3.0f));
    EXPECT_NEAR(time - start, 3.0f, 0.16f);
    EXPECT_FLOAT_EQ(back->cameraTransform.m[0], 1.0f);
    EXPECT_EQ(back->inputBlockCount, 0);
    for (const auto& r : log.Records())
        EXPECT_EQ(r.text.find(L"is not built yet"), std::wstring::npos) << kvrcore::WideToUtf8(r.text);

    // The second entry shows no dialog.
    back->UnLoad(3);
    ASSERT_EQ(back->Start(1), 1);
    EXPECT_TRUE(back->IsIdle());
}

TEST_F(SceneModes, EveryEntryDriftsTheLeafAndAddsTheOwl) {
    Enter();
    SBackRenderObject& leaf = Entry(L"S_Leaf");
    EXPECT_EQ(leaf.enabled, 1);
    ASSERT_EQ(back->pathRuns.size(), 1u);
    ASSERT_EQ(back->ambientGroups.size(), 1u);
    EXPECT_EQ(back->ambientGroups[0].name, L"Owl");
    const float startZ = leaf.object->GetPosition3D().z;
    for (int i = 0; i < 40; ++i) Frame(0.05f);
    EXPECT_LT(leaf.object->GetPosition3D().z, startZ - 50.0f) << "the leaf falls";
    ASSERT_TRUE(RunUntil([&] { return back->pathRuns.empty(); }, 6.0f));
    EXPECT_EQ(leaf.enabled, 0);
    int32_t saved = -1;
    EXPECT_TRUE(back->GetSavedVisible(back->FindEntry(L"S_Leaf"), saved));
    EXPECT_EQ(saved, 0);
    // Entering again starts it anew, and the owl group stays one.
    back->UnLoad(3);
    back->Start(1);
    EXPECT_EQ(leaf.enabled, 1);
    EXPECT_EQ(back->ambientGroups.size(), 1u);
}

TEST_F(SceneModes, TheTaskObjectsGlintAfterTheirIdleWait) {
    Enter();
    // The key and the coins to find and the door to use the key on; the candle is free and has none.
    std::vector<int> glinting;
    for (const SSparkle& s : back->sparkles) glinting.push_back(s.entry);
    EXPECT_EQ(glinting, (std::vector<int>{back->FindEntry(L"S_Key"), back->FindEntry(L"S_Coins"),
                                          back->FindEntry(L"S_Door")}));
    for (const SSparkle& s : back->sparkles) EXPECT_EQ(particles->GetEmiterState(s.emitter), 0);
    Frame(0.05f);
    EXPECT_EQ(particles->GetEmiterParticleCount(back->sparkles[0].emitter), 0);
    std::vector<bool> lit(back->sparkles.size(), false);
    // Three glints wait 2 to 8 s.
    for (int i = 0; i < 180; ++i) {
        Frame(0.05f);
        for (size_t g = 0; g < lit.size(); ++g)
            if (particles->GetEmiterState(back->sparkles[g].emitter) == 1) lit[g] = true;
        if (time < 2.0f) {
            EXPECT_EQ(std::count(lit.begin(), lit.end(), true), 0) << "an idle wait is at least 2 s";
        }
    }
    EXPECT_EQ(std::count(lit.begin(), lit.end(), true), 3);
}

TEST_F(SceneModes, TheHoveredDoorIsDrawnHighlighted) {
    Enter();
    back->FinishAll();
    EXPECT_FALSE(dialogs->IsDialogActive()) << "the dialog goes with its mode";
    ASSERT_EQ(back->highlights.size(), 1u);
    const int door = back->FindEntry(L"S_Door");
    EXPECT_EQ(back->highlights[0].key, door);
    const uint32_t plain = DrawAndRead(890, 380);
    EXPECT_NE(plain & 0xFFFFFFu, 0u) << "the door is drawn";
    // The hover handler lights the highlight every frame the cursor stays on the door.
    for (int i = 0; i < 17; ++i) {
        back->LightHighlight(door);
        Frame(0.05f);
    }
    ASSERT_EQ(back->highlights[0].phase, 2);
    ASSERT_GT(back->highlights[0].pulse, 0.5f);
    const uint32_t lit = DrawAndRead(890, 380);
    EXPECT_GT((lit >> 16) & 0xFF, (plain >> 16) & 0xFF) << std::hex << lit;
    EXPECT_GT((lit >> 8) & 0xFF, (plain >> 8) & 0xFF) << std::hex << lit;
    // Left alone it fades out and the door is drawn plain again.
    for (int i = 0; i < 10; ++i) Frame(0.05f);
    EXPECT_EQ(DrawAndRead(890, 380), plain);
}

// The sample scenes on the sample data: loaded at game load, entered, left and entered again, with the
// profile written and read back between the visits.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>

#include "KVRCore/DebugLog.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/ParticleEmiterStateManager.h"
#include "KVRGame/ParticleSystem.h"
#include "KVRGame/StaticObject3D.h"
#include "KVRGame/VideoObject3D.h"
#include "KVRVideoPlayer/VideoPlayer.h"
#include "KVRCore/RenderSetingsManager.h"
#include "Levels/BaseBack.h"
#include "Objects/Morfing.h"
#include "Sparkwork/source/ParticleEffect.h"
#include "Profiles/PlayerProfile.h"
#include "integration/SampleSceneEnv.h"

namespace {

class SceneVisit : public CSampleSceneTest {
protected:
    // Writes the profile to a file and reads it back into a fresh one.
    void SaveAndReload() {
        std::FILE* f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(g_profile.Write(f));
        std::rewind(f);
        g_profile = CPlayerProfile();
        ASSERT_TRUE(g_profile.Read(f));
        std::fclose(f);
    }
    static SBackRenderObject& Entry(CBaseBack& back, const wchar_t* name) {
        return back.entries.at(static_cast<size_t>(back.FindEntry(name)));
    }

};

TEST_F(SceneVisit, ADeletedObjectStaysClosedAcrossVisitsAndSaves) {
    CBaseBack back(env.core.get());
    kvrcore::CDebugCapture log;
    ASSERT_TRUE(back.LoadBack(L"Data\\Level\\Back_S1.xml"));
    back.SetName(L"Back_S1.xml");
    // The room, its objects, the way board with its seven tiles, the doorway, the eight things for the row, the
    // book with its shelf, the shelf's highlight and the shelved book, the arch's way and the arch.
    EXPECT_EQ(back.entries.size(), 43u);
    for (const SBackRenderObject& e : back.entries) {
        EXPECT_NE(e.object, nullptr) << kvrcore::WideToUtf8(e.nameModel);
    }
    EXPECT_FALSE(log.Has(L"Invalid name model.")) << "every model is in the sample file";
    EXPECT_FALSE(log.Has(L"Invalid triangle model name."));

    for (const wchar_t* item : {L"Key", L"Coins"}) g_logicSave.SetListItemState(L"find", item, 1);
    g_logicSave.SetListItemState(L"free", L"Candle", 1);
    back.Init(nullptr, nullptr);
    ASSERT_EQ(back.Load(1), 1);
    EXPECT_NE(dynamic_cast<kvrgame::CParticleSystem*>(Entry(back, L"S_Fireflies").object), nullptr);
    auto* sparks = dynamic_cast<Sparkwork::CParticleEffect*>(Entry(back, L"S_Sparks").object);
    ASSERT_NE(sparks, nullptr);
    EXPECT_GT(sparks->Count(), 0) << "the effect keeps its emitters";
    EXPECT_NE(dynamic_cast<kvrgame::CVideoObject3D*>(Entry(back, L"S_Video").object), nullptr);
    EXPECT_NE(dynamic_cast<CMorfing*>(Entry(back, L"S_Ghost").object), nullptr) << "the scene's ghost object";
    EXPECT_EQ(Entry(back, L"S_Ghost2").object, nullptr) << "drawn by the ghost";
    EXPECT_TRUE(log.Records().empty()) << kvrcore::WideToUtf8(log.Records().front().text);
    EXPECT_EQ(Entry(back, L"S_Sparks").render2D, 1);
    EXPECT_EQ(Entry(back, L"S_Vane").formBound, 1);
    EXPECT_EQ(Entry(back, L"S_Video").render2D, 1);
    ASSERT_EQ(back.Start(1), 1);

    // The story opens the key and the coins, then the key is found and deleted.
    back.OpenSimpleObject(L"find", L"Key", L"", 0);
    back.OpenSimpleObject(L"find", L"Coins", L"", 0);
    back.OpenSimpleObject(L"free", L"Candle", L"", 0);
    EXPECT_EQ(back.CountFindObjects(0), 3);
    g_logicSave.SetListItemState(L"find", L"Key", 3);
    back.DeleteSimpleObject(L"find", L"Key");
    back.UpdateObjects(0.02f);
    back.RenderObjects(0);
    back.RenderObjects(1);
    EXPECT_EQ(back.UnLoad(3), 1);

    SaveAndReload();
    for (int visit = 0; visit < 2; ++visit) {
        ASSERT_EQ(back.Load(1), 1);
        ASSERT_EQ(back.Start(1), 1);
        EXPECT_EQ(Entry(back, L"S_Key").enabled, 0) << visit;
        EXPECT_EQ(Entry(back, L"S_Key").pickState, 3) << visit;
        EXPECT_EQ(Entry(back, L"S_Coins").enabled, 1) << visit;
        EXPECT_EQ(Entry(back, L"S_Coins").pickState, 1) << visit;
        EXPECT_EQ(back.CountFindObjects(0), 2) << visit;
        back.RenderObjects(0);
        EXPECT_EQ(back.UnLoad(3), 1);
    }
}

TEST_F(SceneVisit, BonusSceneLoads) {
    CBaseBack back(env.core.get());
    ASSERT_TRUE(back.LoadBack(L"Data\\Level\\Back_B1.xml"));
    back.SetName(L"Back_B1.xml");
    back.Init(nullptr, nullptr);
    ASSERT_EQ(back.Load(1), 1);
    ASSERT_EQ(back.Start(1), 1);
    EXPECT_EQ(back.entries.size(), 8u) << "the scene, two task objects and five weather entries";
    EXPECT_EQ(back.simpleObjects.at(L"find").front().name, L"Coins");
    EXPECT_EQ(back.simpleObjects.at(L"free").front().name, L"Candle");
}

} // namespace

// The object factories and the construction of the objects they make.
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "Cutscenes/BaseRolik.h"
#include "Cutscenes/RolikFinal.h"
#include "KVRCore/DebugLog.h"
#include "Levels/BaseLevel.h"
#include "Logic/BaseEpisod.h"
#include "Logic/Factories.h"
#include "Profiles/PlayerProfile.h"
#include "MiniGame/BaseMiniGame.h"
#include "Regions/BaseRegion.h"

namespace {

TEST(Factories, SceneAndRegionNamesFallToTheBaseClass) {
    // Names without a class of their own, near misses of class names included, get the base class.
    for (const wchar_t* name :
         {L"Back_LR1.xml", L"back_lr1.XML", L"Back_30.xml ", L"Back_16_2.xml", L"Hog_01.xml", L"", L"x"}) {
        // The factory returns a raw pointer that the caller owns.
        std::unique_ptr<CBaseLevel> level(CreateLevelByXml(name));
        ASSERT_NE(level, nullptr);
        // typeid of the object itself gives its real class, so a derived class would fail here
        // where a dynamic_cast to the base would pass.
        EXPECT_EQ(typeid(*level), typeid(CBaseLevel));
        std::unique_ptr<CBaseRegion> region(CreateRegionByXml(name));
        ASSERT_NE(region, nullptr);
        EXPECT_EQ(typeid(*region), typeid(CBaseRegion));
    }
    // A null name gets a scene as well, not a null pointer.
    std::unique_ptr<CBaseLevel> level(CreateLevelByXml(nullptr));
    EXPECT_NE(level, nullptr);
}

// The two calls differ only in the first letter of the name and pass the same file. The class is
// therefore chosen by the name alone, with case counting, unlike the file names of the story data.
TEST(Factories, CutScenesByExactName) {
    kvrcore::CDebugCapture log;
    std::unique_ptr<CBaseRolik> final(CreateRolik(L"rolik_03_03", L"rolik_03_03.xml"));
    std::unique_ptr<CBaseRolik> plain(CreateRolik(L"Rolik_03_03", L"rolik_03_03.xml"));
    EXPECT_EQ(typeid(*final), typeid(CRolikFinal));
    EXPECT_EQ(typeid(*plain), typeid(CBaseRolik));
    EXPECT_EQ(final->GetName(), L"rolik_03_03");
    EXPECT_EQ(plain->GetName(), L"Rolik_03_03");
    EXPECT_EQ(plain->GetFile(), L"rolik_03_03.xml");
    // Creating a cut scene only stores its name and file. Loading is a later step.
    EXPECT_FALSE(plain->IsLoaded());
}

TEST(Factories, MiniGameFramesAreNamedAtCreation) {
    std::unique_ptr<CBaseMiniGame> frame(CreateMiniGame(L"MG_Sample"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetName(), L"MG_Sample");
}

// These are the values before Init, which other code may read from an episode that has not
// started.
TEST(Factories, EpisodesStartEmpty) {
    std::unique_ptr<CBaseEpisod> e(CreateEpisod());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetState(), 0);
    EXPECT_EQ(e->musicIndex, -1);
    EXPECT_EQ(e->musicPause, 4.0f);
    EXPECT_EQ(e->changedFlag, 1);
    EXPECT_EQ(e->musicManager, nullptr);
    EXPECT_EQ(e->ambientManager, nullptr);
    EXPECT_EQ(e->soundManager, nullptr);
    EXPECT_TRUE(e->backs.empty());
}

// Each object is asked to work without its data. The calls must come back with a failure answer
// instead of stopping the program.
TEST(Seams, OperationsNotBuiltLogAndAnswerFailure) {
    kvrcore::CDebugCapture log;
    // An episode without scenes or open tasks is complete: its life cycle answers false.
    g_logicSave = SLogicSaveInfo();
    std::unique_ptr<CBaseEpisod> e(CreateEpisod());
    EXPECT_FALSE(e->Init());
    EXPECT_FALSE(e->Restore());
    EXPECT_FALSE(e->Start());
    EXPECT_EQ(e->DebugCommand({L"x"}), 0);
    std::unique_ptr<CBaseLevel> level(CreateLevelByXml(L"Back_S1.xml"));
    EXPECT_FALSE(level->LoadBack(L"Data\\Level\\Back_S1.xml"));
    std::unique_ptr<CBaseRolik> r(CreateRolik(L"r", L"r.xml"));
    // Prepare reports failure with zero or a negative number, so the test accepts both.
    EXPECT_LE(r->Prepare(3), 0);
    EXPECT_TRUE(log.Has(L"Load object for back", kvrcore::EDebugMark::Error)) << "a missing logic file";
}

} // namespace

// The first scene's tutorial on the sample data: the scene class made by the level factory, the story's
// lists of "Episod_01", the sample hint box and real frames of the level with scripted mouse input. The door
// bubble comes up by itself, refuses a click elsewhere and ends on the door.
#include <gtest/gtest.h>

#include <cmath>

#include "Game.h"
#include "Interface/HintMenu.h"
#include "Interface/HintMenuHolder.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/Random.h"
#include "KVRFileSystem/FileSystem.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/MouseCursor.h"
#include "KVRGame/StaticObject3D.h"
#include "KVRGame/TextManager.h"
#include "Levels/Level_1.h"
#include "Levels/Level_27.h"
#include "Levels/PointPath.h"
#include "Objects/MaxAnim.h"
#include "Logic/Factories.h"
#include "Logic/Logic.h"
#include "Profiles/LogicSaveInfo.h"
#include "integration/SceneClassEnv.h"
#include "unit/Levels/BackClickUtil.h"
#include "unit/Levels/LevelTestUtil.h"
#include "unit/Levels/PanelDouble.h"

namespace {

// The first scene's class, recording what reached its hook and what it answered.
class CRecordedLevel : public CLevel_1 {
public:
    using CLevel_1::CLevel_1;
    int OnActionEvent(const wchar_t* event, int phase) override {
        const int answer = CLevel_1::OnActionEvent(event, phase);
        if (phase != 1) events.push_back(std::wstring(event ? event : L"") + L" " + std::to_wstring(answer));
        return answer;
    }
    bool Saw(const std::wstring& entry) const {
        return std::find(events.begin(), events.end(), entry) != events.end();
    }
    std::vector<std::wstring> events;
};

class SceneClassRun : public CSceneClassTest {
protected:
    void TearDown() override {
        episod.scene = nullptr;
        if (level) level->UnLoad(3);
        level.reset();
        CSceneClassTest::TearDown();
    }
    // One real frame of the level with the cursor at a design point, pressed or not.
    void Frame(int x, int y, bool click, float dt = 0.05f) {
        std::vector<gltest::CEnv::Event> events{gltest::CEnv::Motion(x, y)};
        if (click) events.push_back(gltest::CEnv::Button(true, x, y));
        env.Frame(events);
        g_mouseCursor->UpdatePosition();
        level->Update(dt, g_mouseCursor.get());
        level->Render();
        if (click) env.Frame({gltest::CEnv::Button(false, x, y)});
    }
    SBackRenderObject& Entry(const wchar_t* name) {
        return level->entries.at(static_cast<size_t>(level->FindEntry(name)));
    }

    std::unique_ptr<CRecordedLevel> level;
};

TEST_F(SceneClassRun, DoorBubbleRefusesAClickElsewhereAndEndsOnTheDoor) {
    kvrcore::CDebugCapture log;
    {
        std::unique_ptr<CBaseLevel> made(CreateLevelByXml(L"Back_1.xml"));
        ASSERT_NE(dynamic_cast<CLevel_1*>(made.get()), nullptr);
    }
    level = std::make_unique<CRecordedLevel>(env.core.get());
    ASSERT_TRUE(level->LoadBack(L"Data\\Level\\Back_1.xml"));
    level->SetName(L"Back_1.xml");
    episod.scene = level.get();
    level->Init(&episod, nullptr);
    ASSERT_TRUE(level->HasActionList(L"a_test_HintDver"));
    ASSERT_EQ(level->Load(1), 1);
    ASSERT_EQ(level->Start(1), 1);
    ASSERT_EQ(level->hintBox, hint);
    for (auto [kind, name] : {std::pair{L"mouse", L"Dver"}, std::pair{L"find", L"B01Plakat"}}) {
        g_logicSave.SetListItemState(kind, name, 1);
        level->OpenSimpleObject(kind, name, L"", 0);
    }
    ASSERT_EQ(Entry(L"B01Plakat").pickState, 1);
    ASSERT_EQ(Entry(L"TM_Dver").pickState, 1);

    // Nothing for the first three seconds; the door test comes between 3 and 5 s.
    for (int i = 0; i < 59; ++i) Frame(900, 100, false);
    EXPECT_TRUE(level->hintObjectName.empty());
    for (int i = 0; i < 3; ++i) Frame(900, 100, false);
    ASSERT_EQ(level->hintObjectName, L"HintDver");
    EXPECT_TRUE(level->IsHintMode());
    ASSERT_FALSE(hint->GetQueue().empty());
    EXPECT_EQ(hint->GetCurrentName(), L"HintDver");

    // The poster refuses its click while the bubble points at the door.
    Frame(326, 289, true);
    Frame(326, 289, false);
    EXPECT_TRUE(level->Saw(L"mm_TF_B01Plakat 0")) << "the poster's events reach the class and are refused";
    EXPECT_EQ(Entry(L"B01Plakat").pickState, 1) << "the poster is not taken";
    EXPECT_EQ(level->hintObjectName, L"HintDver");

    // The door ends the bubble; the poster's bubble follows half a second later.
    Frame(420, 430, true);
    for (int i = 0; i < 4 && level->hintObjectName == L"HintDver"; ++i) Frame(420, 430, false);
    EXPECT_TRUE(level->Saw(L"mc_TM_Dver 1"));
    EXPECT_TRUE(level->Saw(L"del_mouse_Dver 1"));
    EXPECT_NE(level->hintObjectName, L"HintDver");
    EXPECT_EQ(Entry(L"TM_Dver").pickState, 3) << "the door was used";
    for (int i = 0; i < 15; ++i) Frame(900, 100, false);
    EXPECT_EQ(level->hintObjectName, L"HintPlakat");
    // The scene's own data loads whole (the emitters' table, which brings the panel's found-object sparkle, is
    // not loaded here).
    for (const auto& r : log.Records()) {
        if (r.mark != kvrcore::EDebugMark::Error) continue;
        EXPECT_NE(r.text.find(L"part_find_sel"), std::wstring::npos) << kvrcore::WideToUtf8(r.text);
    }
}

// Every sample scene of these classes loads and starts on the sample data without an error, as its class.
TEST_F(SceneClassRun, EverySampleSceneLoadsAndStartsCleanly) {
    for (const wchar_t* file :
         {L"Hog_0_1.xml",   L"Hog_0_2.xml", L"Back_1.xml",    L"Back_2.xml",  L"Back_4.xml",  L"Back_6_1.xml",
          L"Back_12_1.xml", L"Back_15.xml", L"Back_22.xml",   L"Back_27.xml", L"Back_34.xml", L"Back_44.xml",
          L"Back_2_2.xml",  L"Back_3.xml",  L"Back_3_1.xml",  L"Back_5.xml",  L"Back_6.xml",  L"Back_7.xml",
          L"Back_14.xml",   L"Back_16.xml", L"Back_16-2.xml", L"Back_19.xml", L"Back_30.xml", L"Back_31.xml",
          L"Back_32.xml",   L"Back_39.xml"}) {
        SCOPED_TRACE(kvrcore::WideToUtf8(file));
        kvrcore::CDebugCapture log;
        std::unique_ptr<CBaseLevel> scene(CreateLevelByXml(file));
        ASSERT_NE(scene, nullptr);
        const CBaseLevel& made = *scene;
        EXPECT_NE(typeid(made), typeid(CBaseLevel)) << "the scene has its class";
        ASSERT_TRUE(scene->LoadBack((std::wstring(L"Data\\Level\\") + file).c_str()));
        scene->SetName(file);
        episod.scene = scene.get();
        scene->Init(&episod, nullptr);
        ASSERT_EQ(scene->Load(1), 1);
        ASSERT_EQ(scene->Start(1), 1);
        for (int i = 0; i < 20; ++i) {
            scene->Update(0.05f, g_mouseCursor.get());
            scene->Render();
        }
        for (const SBackRenderObject& e : scene->entries)
            EXPECT_TRUE(e.object || e.triangle) << kvrcore::WideToUtf8(e.nameModel);
        // The item table lives in the logic, which is not loaded here.
        for (const auto& r : log.Records()) {
            if (r.mark != kvrcore::EDebugMark::Error) continue;
            EXPECT_NE(r.text.find(L"No find predmet for logic"), std::wstring::npos)
                << kvrcore::WideToUtf8(r.text);
        }
        episod.scene = nullptr;
        scene->UnLoad(3);
    }
}

// The ghost faces fly on the sample data: every path has its points, every face its smoke, and faces set off.
TEST_F(SceneClassRun, GhostFacesFlyOnTheSampleData) {
    kvrcore::GameRandom().SeedRand(3);
    std::unique_ptr<CBaseLevel> made(CreateLevelByXml(L"Back_27.xml"));
    auto* scene = dynamic_cast<CLevel_27*>(made.get());
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(scene->LoadBack(L"Data\\Level\\Back_27.xml"));
    scene->SetName(L"Back_27.xml");
    episod.scene = scene;
    scene->Init(&episod, nullptr);
    ASSERT_EQ(scene->Load(1), 1);
    ASSERT_EQ(scene->Start(1), 1);
    ASSERT_NE(scene->smokeTemplate, nullptr);
    for (int i = 0; i < CLevel_27::kFaces; ++i) {
        EXPECT_GE(scene->paths[i].GetPointCount(), 2) << i;
        EXPECT_NE(scene->faces[i].face, nullptr) << i;
        EXPECT_NE(scene->faces[i].smoke, nullptr) << i;
    }
    // The fire stands whole above the game panel (its top edge at row 640: z above 384 - 640).
    kvrgame::CStaticObject3D* fire = scene->GetStaticObject(L"S_ogon_06");
    ASSERT_NE(fire, nullptr);
    EXPECT_GT(fire->GetMesh().GetBox().Min.z, -256.0f);
    // Each path comes in from outside the picture and leaves it on the other side; each face is a quad about
    // its own origin, so it is drawn where its path is.
    for (int i = 0; i < CLevel_27::kFaces; ++i) {
        CPointPath path;
        ASSERT_TRUE(path.Load(L"Back_27.KVRP", scene->paths[i].GetModelName(), g_gameCore)) << i;
        kvrmath::Vec3<float> first, last;
        path.Reset();
        path.GetPosition(first);
        path.JumpToEnd();
        path.GetPosition(last);
        EXPECT_GT(std::fabs(first.x), 537.0f) << i;
        EXPECT_GT(std::fabs(last.x), 537.0f) << i;
        EXPECT_LT(first.x * last.x, 0.0f) << i << ": across the picture";
        ASSERT_NE(scene->faces[i].face->GetModel(), nullptr) << i;
        const kvrcore::SAABBox& box = scene->faces[i].face->GetModel()->GetMesh().GetBox();
        EXPECT_NEAR(box.Min.x + box.Max.x, 0.0f, 0.5f) << i;
        EXPECT_NEAR(box.Min.z + box.Max.z, 0.0f, 0.5f) << i;
        EXPECT_FALSE(scene->faces[i].face->IsPlaying()) << i << ": an idle face is not drawn";
    }
    // While a face flies its animation plays (it is drawn), and wherever it is inside the picture it is whole
    // above the panel and below the top edge.
    int flying = 0, seen = 0;
    for (int i = 0; i < 100; ++i) {
        scene->Update(0.05f, g_mouseCursor.get());
        scene->Render();
        for (int k = 0; k < CLevel_27::kFaces; ++k) {
            const SGhostFace& f = scene->faces[k];
            flying = std::max(flying, f.active);
            if (scene->paths[k].GetState() != CPointPath::kMoving) continue;
            EXPECT_TRUE(f.face->IsPlaying()) << k;
            if (std::fabs(f.position.x) > 512.0f) continue;
            ++seen;
            EXPECT_LT(384.0f - f.position.z + 25.0f, 640.0f) << k;
            EXPECT_GT(384.0f - f.position.z - 25.0f, 0.0f) << k;
        }
    }
    EXPECT_EQ(scene->ghostOn, 1) << "the start list switches the effect on";
    EXPECT_EQ(flying, 1);
    EXPECT_GT(seen, 0);
    episod.scene = nullptr;
    scene->UnLoad(3);
}

} // namespace

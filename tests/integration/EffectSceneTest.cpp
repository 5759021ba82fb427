// The viewer scene of the animated effect objects on the sample data: its console list, the objects of its
// "_anim" file and frames driven by a fixed step with the episode's click lists run as a click would run them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Texture.h"
#include "Objects/Points.h"
#include "KVRCore/InputSystem.h"
#include "KVRCore/Random.h"
#include "KVRCore/RenderSetingsManager.h"
#include "KVRFileSystem/FileSystem.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/ModelAnimation3D.h"
#include "KVRGame/ModelAnimationManager.h"
#include "KVRGame/MouseCursor.h"
#include "KVRGame/StaticObject3D.h"
#include "Levels/BaseBack.h"
#include "Logic/Logic.h"
#include "Game.h"
#include "GameContext.h"
#include "Objects/AnimObject3D.h"
#include "Objects/AnimTexture3D.h"
#include "Objects/MaxAnim.h"
#include "Objects/Morfing.h"
#include "Objects/MoveQueue.h"
#include "Objects/ROAnimModelLoop.h"
#include "Objects/ROAnimTextureLoop.h"
#include "Objects/ROModelAnimatoinList.h"

#include "Objects/Blesk.h"
#include "Objects/Lampa.h"
#include "Objects/LuchiPil.h"
#include "Objects/MolniiElektr.h"
#include "Objects/ROBliki.h"
#include "Objects/ROLuchi.h"
#include "Objects/ROMolnia.h"
#include "Objects/ROMoveSpline.h"
#include "Objects/ROMoveTexture.h"
#include "Objects/ROOtragenie.h"
#include "Objects/Derevo.h"
#include "Objects/Fire.h"
#include "Objects/FirePart.h"
#include "Objects/Oblaka.h"
#include "Objects/ROListopad.h"
#include "Objects/ROPlavaet.h"
#include "Objects/RORain.h"
#include "Objects/ROSimpleDerevo.h"
#include "Objects/Struya.h"
#include "Profiles/PlayerProfile.h"
#include "unit/GameLayer/GameLayerEnv.h"
#include "unit/SparkworkDraw/DrawEnv.h"

namespace {

// A scene whose lists are those the episode file gives it.
class CEpisodeBack : public CBaseBack {
public:
    CEpisodeBack(kvrgame::CGameCore* core, SActionListMap lists) : CBaseBack(core), lists(std::move(lists)) {}
    bool GetActionList(const wchar_t* name, SNamedActionList*& list) override {
        auto it = lists.find(name);
        list = it == lists.end() ? nullptr : &it->second;
        return list != nullptr;
    }
    SActionListMap lists;
};

class EffectScene : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::chdir(KVR_GAMEDATA_DIR), 0);
        ASSERT_TRUE(env.Init(1024, 768, true));
        ASSERT_GE(env.core->GetRender()->GetRenderSetingsManager()->LoadSetingsFromXml(L"BaseSetings.xml", 1), 0);
        // As the configuration sets it for the game.
        ASSERT_GE(kvrfile::CFileSystem::Instance().InsertPath(L"Data\\Textures", kvrfile::PATH_TEXTURES), 0);
        env.core->SetAnimModelManager(&anims);
        g_gameContext.renderSystem = env.core->GetRender(); // the particle quad buffers draw through it
        CFirePart::ResetShared();
        g_profile = CPlayerProfile();
        g_profile.name = L"Anna";
        ASSERT_TRUE(CLogic::LoadEpisodeFile(L"Episod_01.xml", episode, true));
    }
    void TearDown() override {
        env.core->SetAnimModelManager(nullptr);
        g_gameContext.renderSystem = nullptr;
        g_profile = CPlayerProfile();
    }
    // The scene as the game enters it: loaded, entered and started (which runs its start list).
    std::unique_ptr<CEpisodeBack> Enter(const wchar_t* file) {
        auto it = episode.state.actionTable.backs.find(file);
        auto back = std::make_unique<CEpisodeBack>(
            env.core.get(), it == episode.state.actionTable.backs.end() ? SActionListMap() : it->second.lists);
        EXPECT_TRUE(back->LoadBack((std::wstring(L"Data\\Level\\") + file).c_str()));
        back->SetName(file);
        back->Init(nullptr, nullptr);
        EXPECT_EQ(back->Load(1), 1);
        EXPECT_EQ(back->Start(1), 1);
        return back;
    }
    // Frames of a fixed step: the delayed actions, the objects and both passes.
    void Frames(CBaseBack& back, int n, float dt = 0.05f) {
        for (int i = 0; i < n; ++i) {
            back.UpdateDelayedActions(dt);
            back.UpdateObjects(dt);
            back.RenderObjects(0);
            back.RenderObjects(1);
        }
    }
    template <class T> static T* As(CBaseBack& back, const wchar_t* name) {
        return dynamic_cast<T*>(back.GetObjectByName(name));
    }
    // One object of the scene drawn alone (both passes) on a grey ground, as 16 x 16 block averages.
    static constexpr uint32_t kGrey = 0x606060; // grey, so that the rain's dark drops show too
    std::vector<uint32_t> DrawAlone(CBaseBack& back, kvrgame::CBaseGeometryObject* object) {
        return DrawOnGrey([&] {
            for (SBackRenderObject& e : back.entries)
                if (e.object == object)
                    for (int pass : {0, 1}) back.RenderObject(e, pass);
        });
    }
    template <class F> std::vector<uint32_t> DrawOnGrey(F draw) {
        kvrcore::CRenderSystem& render = *env.core->GetRender();
        EXPECT_GE(render.Clear(0xFF000000 | kGrey), 0);
        EXPECT_GE(render.Begin(), 0);
        render.SetTransform(kvrcore::TS_VIEW, kvrcore::DesignViewMatrix());
        render.SetTransform(kvrcore::TS_PROJECTION, kvrcore::DesignProjectionMatrix(render.GetWideKoef()));
        render.SetTransformIdentity();
        draw();
        std::vector<uint32_t> blocks = swdraw::Blocks(render);
        render.End();
        return blocks;
    }

    gltest::CEnv env;
    kvrgame::CModelAnimationManager anims;
    SEpisodeInfo episode;
};

TEST_F(EffectScene, ConsoleListsOpenTheViewerScenes) {
    for (const wchar_t* file : {L"Back_FX1.xml", L"Back_FX2.xml", L"Back_FX3.xml"}) {
        SCOPED_TRACE(kvrcore::WideToUtf8(file));
        std::wstring key = file;
        key = L"a_open_back_" + kvrcore::ToLowerFolded(key.substr(0, key.size() - 4));
        SNamedActionList* list = nullptr;
        ASSERT_TRUE(episode.state.actionTable.FindTableEntry(key.c_str(), list));
        ASSERT_EQ(list->actions.size(), 1u);
        EXPECT_EQ(list->actions[0].verb, CLogic::ParseActionVerb("Open"));
        EXPECT_EQ(list->actions[0].kind, CLogic::ParseActionType("Level"));
        EXPECT_EQ(list->actions[0].par1, file);
        EXPECT_TRUE(episode.state.backCounters.count(file));
    }
}

TEST_F(EffectScene, EveryObjectLoadsAndTheClicksPlayThem) {
    kvrcore::GameRandom().SeedRand(7);
    kvrcore::CDebugCapture log;
    auto back = Enter(L"Back_FX1.xml");
    for (const auto& r : log.Records())
        EXPECT_NE(r.mark, kvrcore::EDebugMark::Error) << kvrcore::WideToUtf8(r.text);

    auto* door = As<CMaxAnim>(*back, L"FX_Door");
    auto* lantern = As<CMaxAnim>(*back, L"FX_Lantern");
    auto* bird = As<CAnimObject3D>(*back, L"FX_Bird");
    auto* torch = As<CAnimTexture3D>(*back, L"FX_Torch");
    auto* ghost = As<CMorfing>(*back, L"FX_Ghost");
    auto* candle = As<CROAnimModelLoop>(*back, L"FX_Candle01");
    auto* water = As<CROAnimTextureLoop>(*back, L"FX_Waterfall");
    auto* cat = As<CROModelAnimatoinList>(*back, L"FX_Cat");
    ASSERT_TRUE(door && lantern && bird && torch && ghost && candle && water && cat);
    EXPECT_EQ(door->GetFrameCount(), 61);
    EXPECT_TRUE(door->HasTextureOffset());
    EXPECT_TRUE(door->HasVertexKeys());
    EXPECT_EQ(torch->GetFrameCount(), 8);
    EXPECT_EQ(candle->GetFrameCount(), 6);
    EXPECT_EQ(cat->GetClickIndex(), 2);
    for (const wchar_t* taken : {L"FX_Ghost2", L"FX_Candle02", L"FX_Candle06"})
        EXPECT_EQ(back->GetObjectByName(taken), nullptr) << "drawn by the effect object";
    EXPECT_EQ(lantern->GetPlayMode(), CMaxAnim::MODE_LOOP) << "the start list runs it";

    // The lantern's cache holds the frames its XML gives.
    auto& fs = kvrfile::CFileSystem::Instance();
    std::vector<uint8_t> xml;
    ASSERT_TRUE(fs.ReadFile(L"Data\\Anim\\lantern.xml", xml));
    fs.AddMemoryFile(L"Data\\Anim\\lantern_xml.xml", std::move(xml));
    CMaxAnim fromXml(env.core.get());
    ASSERT_EQ(fromXml.LoadAnimation(L"Data\\Anim\\lantern_xml.xml", L"Lantern01"), 1);
    CMaxAnim fromCache(env.core.get());
    ASSERT_EQ(fromCache.LoadAnimCache(CMaxAnim::CacheName(L"Data\\Anim\\lantern.xml", L"Lantern01")), 1);
    ASSERT_EQ(fromCache.GetFrameCount(), fromXml.GetFrameCount());
    for (size_t i = 0; i < fromXml.GetFrames().size(); ++i) {
        const SMaxAnimFrame &a = fromXml.GetFrames()[i], &b = fromCache.GetFrames()[i];
        EXPECT_EQ(a.Position, b.Position) << i;
        EXPECT_FLOAT_EQ(a.Alpha, b.Alpha) << i;
    }

    // The door: played once holding its end by its click list; after two seconds on its last frame, held.
    Frames(*back, 5);
    ASSERT_EQ(back->FireEvent(L"mc_T_FX_Door", 0, nullptr, -1), 1);
    EXPECT_EQ(door->GetPlayMode(), CMaxAnim::MODE_ONCE_HOLD);
    Frames(*back, 41);
    EXPECT_EQ(door->GetPlayMode(), CMaxAnim::MODE_HELD);
    const kvrmath::Vec3<float> end = door->GetFrames().back().Position;
    EXPECT_NEAR(door->GetModel()->GetPosition3D().x, end.x, 1e-3f);
    EXPECT_NEAR(end.x, -100.0f, 1e-3f);
    Frames(*back, 20);
    EXPECT_NEAR(door->GetModel()->GetPosition3D().x, end.x, 1e-3f) << "held";

    // The cat: its click animation is current in the frame of the click.
    ASSERT_EQ(back->FireEvent(L"mc_T_FX_Cat", 0, nullptr, -1), 1);
    EXPECT_EQ(cat->GetCurrent(), 2);
    Frames(*back, 1);

    // The bird stops on the perch's click and flies again on its own.
    back->FireEvent(L"mc_T_FX_Perch", 0, nullptr, -1);
    EXPECT_NE(bird->IsState(), kvrgame::CModelAnimation3D::STATE_PLAYING);
    back->FireEvent(L"mc_T_FX_Bird", 0, nullptr, -1);
    EXPECT_EQ(bird->IsState(), kvrgame::CModelAnimation3D::STATE_PLAYING);

    // The candle runs backwards; the ghost is taken.
    back->FireEvent(L"mc_T_FX_Candle", 0, nullptr, -1);
    EXPECT_EQ(candle->GetDirection(), -1);
    back->FireEvent(L"mc_T_FX_Ghost", 0, nullptr, -1);
    EXPECT_EQ(ghost->IsMorphing(), 1);
    EXPECT_EQ(back->morphFlag, 1);
    Frames(*back, 40);
    EXPECT_EQ(water->GetPlayState(), CROAnimTextureLoop::STATE_PLAYING);
    EXPECT_EQ(back->UnLoad(3), 1);
}

TEST_F(EffectScene, IndoorLightObjects) {
    kvrcore::GameRandom().SeedRand(3);
    kvrcore::CDebugCapture log;
    auto back = Enter(L"Back_FX3.xml");
    auto* sky = As<CROMoveTexture>(*back, L"FX_Sky");
    auto* sparks = As<CMolniiElektr>(*back, L"FX_Spark01");
    auto* glints = As<CBlesk>(*back, L"FX_Glint");
    auto* bliki = As<CROBliki>(*back, L"FX_Bliki");
    ASSERT_TRUE(sky && sparks && glints && bliki);
    ASSERT_TRUE(As<CLuchiPil>(*back, L"FX_Rays") && As<CROLuchi>(*back, L"FX_Ray2") && As<CLampa>(*back, L"FX_Lamp"));
    for (const wchar_t* taken : {L"FX_Spark02", L"FX_SparkGlow"})
        EXPECT_EQ(back->GetObjectByName(taken), nullptr) << "drawn by the effect object";
    EXPECT_EQ(glints->GetGlints().size(), 4u);
    EXPECT_EQ(bliki->GetCapacity(), 4);

    // The start list set the sky scrolling; its click stops it.
    EXPECT_EQ(sky->GetState(), CROMoveTexture::STATE_SCROLLING);
    Frames(*back, 20);
    EXPECT_NEAR(sky->GetU(), 0.05f, 1e-4f);
    ASSERT_EQ(back->FireEvent(L"mc_T_FX_Sky", 0, nullptr, -1), 1);
    EXPECT_EQ(sky->GetState(), CROMoveTexture::STATE_FROZEN);
    Frames(*back, 100);
    EXPECT_NEAR(sky->GetU(), 0.05f, 1e-4f);
    EXPECT_GT(bliki->GetLiveCount(), 0);
    for (const auto& r : log.Records())
        EXPECT_NE(r.mark, kvrcore::EDebugMark::Error) << kvrcore::WideToUtf8(r.text);
    EXPECT_EQ(back->UnLoad(3), 1);
}

TEST_F(EffectScene, OutdoorStormReflectionAndCrow) {
    kvrcore::GameRandom().SeedRand(3);
    kvrcore::CDebugCapture log;
    auto back = Enter(L"Back_FX2.xml");
    auto* storm = As<CROMolnia>(*back, L"FX_Flash1");
    auto* reflection = As<CROOtragenie>(*back, L"FX_Refl");
    auto* crow = As<CROMoveSpline>(*back, L"FX_Crow");
    ASSERT_TRUE(storm && reflection && crow);
    for (const wchar_t* taken : {L"FX_Flash2", L"FX_Crow01", L"FX_Crow02"})
        EXPECT_EQ(back->GetObjectByName(taken), nullptr) << "drawn by the effect object";
    EXPECT_EQ(storm->GetSlotCount(), 2);
    EXPECT_EQ(reflection->GetRestX().size(), 48u);
    ASSERT_NE(crow->GetPath(), nullptr);
    EXPECT_TRUE(crow->GetFrameModel(0) && crow->GetFrameModel(1));
    const kvrmath::Vec3<float> start = crow->GetCurrentPosition();
    Frames(*back, 100);
    EXPECT_EQ(reflection->GetRewrites(), 100) << "one rewrite a frame";
    EXPECT_NE(crow->GetCurrentPosition(), start) << "the crow flies its path";

    // Releasing L lets a flash (and its thunder) go in that frame.
    kvrcore::CInputSystem* input = env.core->GetInput();
    Frames(*back, 1);
    ASSERT_GT(storm->GetTimer(), 0.0f);
    input->InjectKey(0x26, true);
    input->Update();
    input->InjectKey(0x26, false);
    input->Update();
    Frames(*back, 1);
    EXPECT_EQ(storm->GetTimer(), 0.0f);
    input->Update();
    for (const auto& r : log.Records())
        EXPECT_NE(r.mark, kvrcore::EDebugMark::Error) << kvrcore::WideToUtf8(r.text);
    EXPECT_EQ(back->UnLoad(3), 1);
}

// Fire, the tree, the swaying and floating models, clouds, rain, leaves and the stream of the viewer scene.
TEST_F(EffectScene, FireWeatherWaterAndTreeRun) {
    kvrcore::GameRandom().SeedRand(9);
    kvrcore::CDebugCapture log;
    auto indoor = Enter(L"Back_FX3.xml");
    auto* fire = As<CFire>(*indoor, L"FX_Hearth");
    auto* part = As<CFirePart>(*indoor, L"FX_FireBase");
    ASSERT_TRUE(fire && part);
    EXPECT_EQ(fire->GetPaletteSize(), 64);
    ASSERT_NE(part->GetFire(), nullptr);
    ASSERT_NE(part->GetFlames(), nullptr);
    ASSERT_NE(part->GetOverlay(), nullptr);
    Frames(*indoor, 200);
    EXPECT_GT(part->GetFlames()->GetCount(), 0);
    EXPECT_EQ(indoor->UnLoad(3), 1);

    auto back = Enter(L"Back_FX2.xml");
    auto* tree = As<CDerevo>(*back, L"FX_Trunk");
    auto* rain = As<CRORain>(*back, L"FX_Rain");
    auto* clouds = As<COblaka>(*back, L"FX_Clouds");
    auto* leaves = As<CROListopad>(*back, L"FX_Leaves");
    auto* stream = As<CStruya>(*back, L"FX_Stream");
    ASSERT_TRUE(tree && rain && clouds && leaves && stream);
    ASSERT_TRUE(As<CROSimpleDerevo>(*back, L"FX_Bush_a_12") && As<CROPlavaet>(*back, L"FX_Boat"));
    EXPECT_EQ(tree->GetDrawList().size(), 4u);
    for (const wchar_t* taken : {L"FX_Branch1", L"FX_Twig", L"FX_Branch2"})
        EXPECT_EQ(back->GetObjectByName(taken), nullptr) << "drawn by the tree";
    EXPECT_EQ(clouds->GetClouds().size(), 3u);
    EXPECT_EQ(leaves->GetModelCount(), 3);
    // The scene's reset stops every object (Stop (0)), which switches a stream off until code sets its state.
    EXPECT_TRUE(stream->IsOff());
    stream->SetState(1, CStruya::STATE_GROW, 1);
    Frames(*back, 200);
    EXPECT_GT(rain->GetBuffer()->GetCount(), 0);
    EXPECT_EQ(stream->GetState(), CStruya::STATE_FULL) << "value 1 keeps it full";
    EXPECT_GT(leaves->GetLeaves().size(), 0u);
    for (const auto& r : log.Records())
        EXPECT_NE(r.mark, kvrcore::EDebugMark::Error) << kvrcore::WideToUtf8(r.text);
    EXPECT_EQ(back->UnLoad(3), 1);
}

// The story's scenes carry effects of their own: the lighthouse room's lamp, dust rays, stove fire and the
// bell's glints; the bonus scene's clouds, rain and tree. All load without an error and run.
TEST_F(EffectScene, StoryScenesRunTheirEffects) {
    kvrcore::GameRandom().SeedRand(4);
    kvrcore::CDebugCapture log;
    auto room = Enter(L"Back_LR1.xml");
    ASSERT_TRUE(As<CLampa>(*room, L"LR1_Lamp"));
    auto* rays = As<CLuchiPil>(*room, L"LR1_Rays");
    auto* stove = As<CFire>(*room, L"LR1_Stove");
    auto* glints = As<CBlesk>(*room, L"LR1_Glint");
    ASSERT_TRUE(rays && stove && glints);
    EXPECT_EQ(rays->GetLayers().size(), 2u);
    EXPECT_EQ(stove->GetPaletteSize(), 64);
    EXPECT_EQ(glints->GetGlints().size(), 4u) << "one on each point of the bell";
    Frames(*room, 100);
    EXPECT_EQ(room->UnLoad(3), 1);

    auto bonus = Enter(L"Back_B1.xml");
    auto* clouds = As<COblaka>(*bonus, L"B1_Clouds");
    auto* rain = As<CRORain>(*bonus, L"B1_Rain");
    auto* tree = As<CDerevo>(*bonus, L"B1_Trunk");
    ASSERT_TRUE(clouds && rain && tree);
    EXPECT_EQ(clouds->GetClouds().size(), 2u);
    EXPECT_EQ(tree->GetDrawList().size(), 3u);
    for (const wchar_t* taken : {L"B1_Branch1", L"B1_Branch2"})
        EXPECT_EQ(bonus->GetObjectByName(taken), nullptr) << "drawn by the tree";
    Frames(*bonus, 100);
    EXPECT_GT(rain->GetBuffer()->GetCount(), 0);
    for (const auto& r : log.Records()) {
        EXPECT_NE(r.mark, kvrcore::EDebugMark::Error) << kvrcore::WideToUtf8(r.text);
        EXPECT_NE(r.mark, kvrcore::EDebugMark::Warning) << kvrcore::WideToUtf8(r.text);
    }
    EXPECT_EQ(bonus->UnLoad(3), 1);
}

// Seeded runs of fixed frames (in Back_FX1 the door clicked after the first second), each viewer drawn once,
// against its golden image's 16 x 16 block averages.
TEST_F(EffectScene, SeededRunsMatchTheGoldenImages) {
    for (const char* name : {"Back_FX1", "Back_FX2", "Back_FX3"}) {
        SCOPED_TRACE(name);
        CFirePart::ResetShared();
        kvrcore::GameRandom().SeedRand(5);
        auto back = Enter((kvrcore::Utf8ToWide(name) + L".xml").c_str());
        for (int frame = 0; frame < 40; ++frame) {
            if (frame == 20) back->FireEvent(L"mc_T_FX_Door", 0, nullptr, -1);
            back->UpdateDelayedActions(0.05f);
            back->UpdateObjects(0.05f);
        }
        kvrcore::CRenderSystem& render = *env.core->GetRender();
        ASSERT_GE(render.Clear(0xFF000000), 0);
        ASSERT_GE(render.Begin(), 0);
        render.SetTransform(kvrcore::TS_VIEW, kvrcore::DesignViewMatrix());
        render.SetTransform(kvrcore::TS_PROJECTION, kvrcore::DesignProjectionMatrix(render.GetWideKoef()));
        render.SetTransformIdentity();
        back->RenderObjects(0);
        back->RenderObjects(1);
        const std::vector<uint32_t> blocks = swdraw::Blocks(render);
        render.End();
        ASSERT_EQ(blocks.size(), 64u * 48u);
        std::string file = name;
        for (char& c : file) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::string golden = std::string(KVR_TEST_DATA_DIR) + "/Effects/" + file + "_golden.txt";
        EXPECT_EQ(swdraw::CompareWithGolden(blocks, golden, 64,
                                            std::string("the viewer scene ") + name + " after a seeded run of 40 frames"),
                  0);
        EXPECT_EQ(back->UnLoad(3), 1);
    }
}

// Each effect kind drawn alone on grey after a seeded run of fixed frames of its viewer scene, against its own
// golden image's 16 x 16 block averages; each must also draw something.
TEST_F(EffectScene, EachEffectAloneMatchesItsGoldenImage) {
    struct SCase {
        const char* golden;
        const wchar_t* object;
    };
    const struct {
        const wchar_t* scene;
        std::vector<SCase> cases;
    } scenes[] = {
        {L"Back_FX3.xml",
         {{"fire_texture", L"FX_Hearth"},
          {"particle_fire", L"FX_FireBase"},
          {"scrolling_texture", L"FX_Sky"},
          {"dust_rays", L"FX_Rays"},
          {"glints_mesh", L"FX_Glint"},
          {"glints_sprites", L"FX_Bliki"},
          {"lamp_2d", L"FX_Lamp"}}},
        {L"Back_FX2.xml",
         {{"clouds", L"FX_Clouds"},
          {"rain", L"FX_Rain"},
          {"leaves", L"FX_Leaves"},
          {"stream_layers", L"FX_Stream"},
          {"tree", L"FX_Trunk"},
          {"spline_creature", L"FX_Crow"},
          {"reflection", L"FX_Refl"}}},
    };
    for (const auto& scene : scenes) {
        SCOPED_TRACE(kvrcore::WideToUtf8(scene.scene));
        CFirePart::ResetShared();
        kvrcore::GameRandom().SeedRand(11);
        auto back = Enter(scene.scene);
        // The scene's reset switched the stream off; it grows as code would start it.
        if (auto* stream = As<CStruya>(*back, L"FX_Stream")) stream->SetState(1, CStruya::STATE_GROW, 1);
        for (int frame = 0; frame < 40; ++frame) {
            back->UpdateDelayedActions(0.05f);
            back->UpdateObjects(0.05f);
        }
        for (const SCase& c : scene.cases) {
            SCOPED_TRACE(c.golden);
            kvrgame::CBaseGeometryObject* object = back->GetObjectByName(c.object);
            ASSERT_NE(object, nullptr);
            const std::vector<uint32_t> blocks = DrawAlone(*back, object);
            ASSERT_EQ(blocks.size(), 64u * 48u);
            EXPECT_GT(std::count_if(blocks.begin(), blocks.end(), [](uint32_t b) { return b != kGrey; }), 0)
                << "nothing drawn";
            const std::string golden = std::string(KVR_TEST_DATA_DIR) + "/Effects/effect_" + c.golden + "_golden.txt";
            EXPECT_EQ(swdraw::CompareWithGolden(blocks, golden, 64,
                                                std::string("the effect ") + c.golden + " alone after 40 seeded frames"),
                      0);
        }
        EXPECT_EQ(back->UnLoad(3), 1);
    }
}

// The cable's sparks, darkened by the scene's reset, strike once started; the frame of a strike draws the
// painted bolts and their glow at the cable's bared end, against its golden image.
TEST_F(EffectScene, StruckSparksMatchTheirGoldenImage) {
    kvrcore::GameRandom().SeedRand(11);
    auto back = Enter(L"Back_FX3.xml");
    auto* sparks = As<CMolniiElektr>(*back, L"FX_Spark01");
    ASSERT_NE(sparks, nullptr);
    EXPECT_EQ(sparks->GetState(), 0) << "the reset stopped them";
    sparks->HideAll(false);
    int frame = 0;
    for (; frame < 200 && !(sparks->IsGlowActive() && sparks->GetGlowIntensity() == 1.0f); ++frame)
        sparks->Update(0.05f, nullptr);
    ASSERT_LT(frame, 200) << "no strike";
    const std::vector<uint32_t> blocks = DrawAlone(*back, sparks);
    ASSERT_EQ(blocks.size(), 64u * 48u);
    // Only round the bared end (design 692..740 x 542..590 and the glow's 666..766 x 521..611) is lit.
    for (size_t i = 0; i < blocks.size(); ++i) {
        const int bx = static_cast<int>(i % 64) * 16, by = static_cast<int>(i / 64) * 16;
        if (blocks[i] != kGrey) {
            EXPECT_TRUE(bx + 16 > 666 && bx < 766 && by + 16 > 521 && by < 611) << bx << "," << by;
        }
    }
    EXPECT_NE(blocks[static_cast<size_t>(566 / 16 * 64 + 716 / 16)], kGrey) << "the hot point at the bared end";
    EXPECT_EQ(swdraw::CompareWithGolden(blocks, std::string(KVR_TEST_DATA_DIR) + "/Effects/effect_sparks_golden.txt", 64,
                                        "the sparks in the frame of a strike"),
              0);
    EXPECT_EQ(back->UnLoad(3), 1);
}

namespace {
uint32_t OpaqueWhite(float) {
    return 0xFFFFFFFFu;
}
// The first frame for the first half of a particle's life, the second after it.
int32_t FrameByAge(float f) {
    return f < 0.5f ? 0 : 1;
}
} // namespace

// The particle quad buffer alone: quads of three sizes, both frames of a two-frame texture (red, green) and a
// quarter spin, against its golden image.
TEST_F(EffectScene, ParticleQuadBufferMatchesItsGoldenImage) {
    kvrfile::CFileSystem::Instance().AddMemoryFile(L"quadbuf_rg.png",
                                                   kvrcore::EncodePng(2, 1, {0xFFFF0000u, 0xFF00FF00u}));
    SPointsSystemDesc d;
    std::wcscpy(d.texture, L"quadbuf_rg.png");
    d.maxPoints = 4;
    d.lifeTime = 10.0f;
    d.frameCount = 2;
    d.colorFunc = OpaqueWhite;
    d.frameFunc = FrameByAge;
    PointsSystem quads;
    ASSERT_EQ(quads.Init(d), 1);
    const struct {
        float x, z, age, spin, width, height;
    } points[] = {{-300, 0, 0, 0, 40, 40},
                  {0, 0, 6, 0, 120, 20},
                  {300, 0, 6, 1.5707964f, 120, 20},
                  {0, -200, 0, 0, 20, 60}};
    for (const auto& p : points) {
        quads.AddPoint(p.x, 0, p.z, 0, 0, 0, p.age, p.spin);
        PointsSystem::SPoint& q = quads.GetPoint(quads.GetCount() - 1);
        q.width = p.width;
        q.height = p.height;
    }
    quads.UpdatePoints(1.0f); // a second: the spinning quad has turned a quarter
    const std::vector<uint32_t> blocks = DrawOnGrey([&] { quads.Render(); });
    ASSERT_EQ(blocks.size(), 64u * 48u);
    auto count = [&](auto pred) { return std::count_if(blocks.begin(), blocks.end(), pred); };
    EXPECT_GT(count([](uint32_t b) { return (b >> 16 & 0xFF) > 200 && (b >> 8 & 0xFF) < 60; }), 0) << "a red quad";
    EXPECT_GT(count([](uint32_t b) { return (b >> 8 & 0xFF) > 200 && (b >> 16 & 0xFF) < 60; }), 0) << "a green one";
    EXPECT_EQ(swdraw::CompareWithGolden(blocks, std::string(KVR_TEST_DATA_DIR) + "/Effects/effect_quad_buffer_golden.txt",
                                        64, "the particle quad buffer: three sizes, two frames, a quarter spin"),
              0);
}

// The effects that only move a model or change its alpha, probed rather than compared: each drawn alone draws
// something, and half a second later the picture has changed (the rays pulse, the bush sways, the boat floats).
TEST_F(EffectScene, AlphaAndMotionEffectsChangeWhatTheyDraw) {
    const struct {
        const wchar_t* scene;
        const wchar_t* object;
    } cases[] = {{L"Back_FX3.xml", L"FX_Ray2"}, {L"Back_FX2.xml", L"FX_Bush_a_12"}, {L"Back_FX2.xml", L"FX_Boat"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(kvrcore::WideToUtf8(c.object));
        kvrcore::GameRandom().SeedRand(11);
        auto back = Enter(c.scene);
        kvrgame::CBaseGeometryObject* object = back->GetObjectByName(c.object);
        ASSERT_NE(object, nullptr);
        int drawn = 0, changed = 0;
        std::vector<uint32_t> last;
        for (int step = 0; step < 8; ++step) {
            for (int frame = 0; frame < 10; ++frame) {
                back->UpdateDelayedActions(0.05f);
                back->UpdateObjects(0.05f);
            }
            const std::vector<uint32_t> blocks = DrawAlone(*back, object);
            drawn += std::count_if(blocks.begin(), blocks.end(), [](uint32_t b) { return b != kGrey; }) > 0;
            changed += !last.empty() && blocks != last;
            last = blocks;
        }
        EXPECT_GT(drawn, 0) << "nothing drawn";
        EXPECT_GT(changed, 0) << "the same picture over four seconds";
        EXPECT_EQ(back->UnLoad(3), 1);
    }
}

// The program's cursor move queue moves the cursor through real frames: the points it sets hold against the
// input of the next frame, and each signal is seen once.
TEST_F(EffectScene, CursorMoveQueueMovesTheCursorThroughFrames) {
    kvrgame::CMouseCursor cursor(env.core.get());
    kvrcore::CInputSystem* input = env.core->GetInput();
    input->InjectMouseMove(512, 384);
    input->Update();
    cursor.UpdatePosition();
    g_cursorMoveQueue.Clear();
    g_cursorMoveQueue.SetSpeed(1.0f);
    g_cursorMoveQueue.Push(CMoveQueue::SMove(0, 100, 0, 50));
    g_cursorMoveQueue.Push(CMoveQueue::SMove(1, 0, 0, 0));
    g_cursorMoveQueue.Push(CMoveQueue::SMove(0, -100, 0, 0));
    g_cursorMoveQueue.Push(CMoveQueue::SMove(1, 0, 0, 0));
    int signals = 0;
    std::vector<kvrmath::Vec3<float>> atSignal;
    for (int frame = 0; frame < 60; ++frame) {
        input->Update();
        cursor.UpdatePosition();
        g_cursorMoveQueue.Update(0.02f, &cursor);
        if (CMoveQueue::IsFinished()) {
            ++signals;
            atSignal.push_back(cursor.GetPosition3D(1));
        }
    }
    EXPECT_EQ(signals, 2);
    ASSERT_EQ(atSignal.size(), 2u);
    EXPECT_EQ(atSignal[0], kvrmath::Vec3<float>(100, 0, 50));
    EXPECT_EQ(atSignal[1], kvrmath::Vec3<float>(-100, 0, 0));
    EXPECT_EQ(g_cursorMoveQueue.GetCount(), 0u);
}

} // namespace

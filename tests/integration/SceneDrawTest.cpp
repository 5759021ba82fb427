// Scene and region classes drawn on the sample data into the offscreen frame and read back: the falling
// feathers against a small golden image of a seeded run, the glow the hidden-object tutorial lays over the
// stone while its list bubble is up, and an animation seen only through the windows of its cut-out mask.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Random.h"
#include "KVRCore/RenderSystem.h"
#include "KVRCore/Text.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/ModelAnimationManager.h"
#include "Levels/Hog_01.h"
#include "Levels/Level_3.h"
#include "Levels/Level_40.h"
#include "Logic/Factories.h"
#include "Logic/Logic.h"
#include "Objects/AnimObject3D.h"
#include "Objects/Blesk.h"
#include "Objects/MaxAnim.h"
#include "Regions/Region_7_1.h"
#include "integration/GoldenBlocks.h"
#include "integration/SceneClassEnv.h"

namespace {

struct SRect {
    int x0, y0, x1, y1;
};

class SceneDraw : public CSceneClassTest {
protected:
    // As the game does: the regions' glints are engine model animations.
    void SetUp() override {
        CSceneClassTest::SetUp();
        env.core->SetAnimModelManager(&anims);
    }
    void TearDown() override {
        env.core->SetAnimModelManager(nullptr);
        episod.scene = nullptr;
        if (level) level->UnLoad(3);
        level.reset();
        CSceneClassTest::TearDown();
    }
    // The scene as the game enters it, made by the level factory for its file.
    template <class T> T* Enter(const wchar_t* file) {
        level.reset(CreateLevelByXml(file));
        T* scene = dynamic_cast<T*>(level.get());
        EXPECT_NE(scene, nullptr);
        if (!scene) return nullptr;
        EXPECT_TRUE(level->LoadBack((std::wstring(L"Data\\Level\\") + file).c_str()));
        level->SetName(file);
        episod.scene = level.get();
        level->Init(&episod, nullptr);
        EXPECT_EQ(level->Load(1), 1);
        EXPECT_EQ(level->Start(1), 1);
        return scene;
    }
    void Frames(int n, float dt = 0.05f) {
        for (int i = 0; i < n; ++i) level->Update(dt, g_mouseCursor.get());
    }
    // The scene's two drawing passes over black, read back as 1024 x 768 pixels (row 0 at the top).
    std::vector<uint32_t> Draw() { return Draw(*level); }
    std::vector<uint32_t> Draw(CBaseBack& back) {
        kvrcore::CRenderSystem& render = *env.core->GetRender();
        std::vector<uint32_t> px;
        int w = 0, h = 0;
        EXPECT_GE(render.Begin(), 0);
        render.Clear(0xFF000000);
        render.SetTransform(kvrcore::TS_VIEW, kvrcore::DesignViewMatrix());
        render.SetTransform(kvrcore::TS_PROJECTION, kvrcore::DesignProjectionMatrix(render.GetWideKoef()));
        render.SetTransformIdentity();
        back.RenderObjects(0);
        back.RenderObjects(1);
        EXPECT_TRUE(render.ReadPixels(px, w, h));
        render.End();
        EXPECT_EQ(w, 1024);
        EXPECT_EQ(h, 768);
        if (w != 1024 || h != 768) px.assign(1024u * 768u, 0);
        return px;
    }
    static uint32_t At(const std::vector<uint32_t>& px, int x, int y) {
        return px[static_cast<size_t>(y) * 1024u + static_cast<size_t>(x)] & 0xFFFFFFu;
    }
    static int Channel(uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }
    // How many pixels of the rectangle satisfy the test.
    template <class F> static int Count(const std::vector<uint32_t>& px, SRect r, F test) {
        int n = 0;
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x) n += test(At(px, x, y)) ? 1 : 0;
        return n;
    }

    // How many pixels of the rectangle differ between two frames.
    static int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, SRect r) {
        int n = 0;
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x) n += At(a, x, y) != At(b, x, y) ? 1 : 0;
        return n;
    }

    // The sample region of the file as the gallery opens it, started.
    static std::unique_ptr<CBaseRegion> OpenRegion(const wchar_t* file) {
        std::unique_ptr<CBaseRegion> region(CreateRegionByXml(file));
        EXPECT_TRUE(region->LoadBack((std::wstring(L"Data\\Regions\\") + file).c_str()));
        region->SetName(file);
        EXPECT_EQ(region->Load(1), 1);
        region->OnActionEvent(L"a_back_start", 0);
        return region;
    }

    std::unique_ptr<CBaseLevel> level;
    kvrgame::CModelAnimationManager anims;
};

// A seeded run of the feather scene: the feathers of the first visit are drawn from the start (their models are
// given at the start), the candles have lit, and the frame matches its golden image.
TEST_F(SceneDraw, FeatherSceneMatchesItsGoldenImage) {
    kvrcore::GameRandom().SeedRand(9);
    CLevel_40* scene = Enter<CLevel_40>(L"Back_40.xml");
    ASSERT_NE(scene, nullptr);
    Frames(60);
    const std::vector<uint32_t> frame = Draw();
    // The same frame with every feather moved away: the feathers are what differs.
    SFeather saved[CLevel_40::kFeathers];
    std::copy(std::begin(scene->feathers), std::end(scene->feathers), saved);
    for (SFeather& f : scene->feathers) f.position.z = -2000.0f;
    const std::vector<uint32_t> bare = Draw();
    std::copy(std::begin(saved), std::end(saved), scene->feathers);
    EXPECT_GT(Differing(frame, bare, {0, 0, 1024, 768}), 500) << "the feathers of the first visit are drawn";

    std::vector<uint32_t> blocks = goldentest::BlockAverages(frame, 1024, 32, 0, 0, 32, 24);
    EXPECT_EQ(goldentest::CompareGolden("scene_feathers", blocks, 32,
                                        "32 x 32 pixel block averages (RRGGBB) of Back_40 after 3 s, seed 9"),
              0);
}

// While the list bubble is up the stone is drawn a second time as an additive overlay: brighter over the
// pebble and nowhere outside its rectangle; once the bubble has ended it is drawn plain again.
TEST_F(SceneDraw, StoneGlowsOnlyWhileTheListBubbleIsUp) {
    CHog_01* scene = Enter<CHog_01>(L"Hog_0_1.xml");
    ASSERT_NE(scene, nullptr);
    // The running episode opens the stone's task; here the stone is shown directly.
    const int stoneEntry = scene->FindEntry(L"HK_Kamen_01");
    ASSERT_GE(stoneEntry, 0);
    scene->entries[static_cast<size_t>(stoneEntry)].enabled = 1;
    Frames(30); // the start list shows the bubble after 0.5 s; the glow rises for a second
    ASSERT_EQ(scene->hintObjectName, L"HintHogSpisok");
    ASSERT_GT(scene->glowStrength, 0.05f);
    const std::vector<uint32_t> lit = Draw();
    scene->OnHintEnd(L"HintHogSpisok");
    Frames(1);
    ASSERT_NE(scene->hintObjectName, L"HintHogSpisok");
    const std::vector<uint32_t> plain = Draw();

    const SRect stone{196, 134, 226, 158}; // inside the painted pebble
    int brighter = 0;
    for (int y = stone.y0; y < stone.y1; ++y)
        for (int x = stone.x0; x < stone.x1; ++x) {
            const uint32_t a = At(lit, x, y), b = At(plain, x, y);
            bool all = true;
            for (int shift : {0, 8, 16}) all = all && Channel(a, shift) >= Channel(b, shift) + 8;
            brighter += all ? 1 : 0;
        }
    EXPECT_GT(brighter, (stone.x1 - stone.x0) * (stone.y1 - stone.y0) * 9 / 10);
    // The pebble's plain grey, and nothing else in the picture changed.
    EXPECT_TRUE(goldentest::Near(At(plain, 220, 150), 0x717981, 12)) << std::hex << At(plain, 220, 150);
    for (const SRect r : {SRect{0, 0, 170, 768}, SRect{250, 0, 1024, 768}, SRect{170, 180, 250, 768}})
        EXPECT_EQ(Differing(lit, plain, r), 0);
}

// The pliers are drawn behind the mask only while they play: through the mask's windows they show, where the
// mask is whole the picture behind stays, and above the mask they are drawn as they are.
TEST_F(SceneDraw, RegionMaskHidesThePartOfTheAnimationItCovers) {
    kvrcore::CDebugCapture log;
    std::unique_ptr<CBaseRegion> region(CreateRegionByXml(L"Back_7_reg_1.xml"));
    ASSERT_NE(dynamic_cast<CRegion_7_1*>(region.get()), nullptr);
    ASSERT_TRUE(region->LoadBack(L"Data\\Regions\\Back_7_reg_1.xml"));
    region->SetName(L"Back_7_reg_1.xml");
    ASSERT_EQ(region->Load(1), 1);
    region->OnActionEvent(L"a_back_start", 0);
    CMaxAnim* pliers = region->GetMaxAnim(L"O_Kusachki_02");
    ASSERT_NE(pliers, nullptr);
    const int entry = region->FindEntry(L"O_Kusachki_02");
    ASSERT_GE(entry, 0);

    // Against the same frame with the pliers' entry switched off (the painted backdrop behind them).
    const std::vector<uint32_t> still = Draw(*region);
    region->entries[static_cast<size_t>(entry)].enabled = 0;
    const std::vector<uint32_t> without = Draw(*region);
    region->entries[static_cast<size_t>(entry)].enabled = 1;
    EXPECT_EQ(At(still, 420, 260), At(without, 420, 260)) << "drawn while still";

    pliers->PlayOnce();
    region->UpdateObjects(0.05f);
    ASSERT_TRUE(pliers->IsPlaying());
    const std::vector<uint32_t> playing = Draw(*region);
    struct SProbe {
        int x, y;
        bool shows;
        const char* what;
    };
    for (const SProbe p : {SProbe{420, 260, true, "through the window"}, SProbe{460, 250, false, "beside it"},
                           SProbe{420, 225, false, "above the window"}, SProbe{420, 210, true, "above the mask"}})
        EXPECT_EQ(At(playing, p.x, p.y) != At(without, p.x, p.y), p.shows)
            << p.what << ": " << std::hex << At(playing, p.x, p.y) << " over " << At(without, p.x, p.y);
    for (const auto& r : log.Records())
        EXPECT_NE(r.mark, kvrcore::EDebugMark::Error) << kvrcore::WideToUtf8(r.text);
    region->UnLoad(3);
}

// Every masked object of the sample regions, drawn while it plays against the frame without it: through the
// mask's window it shows, where the mask is whole the picture behind stays, and above the mask it shows whole.
TEST_F(SceneDraw, EveryRegionMaskHasWindowsThroughWhichOnlyPartOfItsObjectsShows) {
    kvrcore::CDebugCapture log;
    struct SCase {
        const wchar_t* file;
        const wchar_t* object;
        int x0, y0; // the object's top-left corner on the screen
    };
    const SCase cases[] = {
        {L"Back_3_reg_1.xml", L"A_Yadro", 270, 200},
        {L"Back_4_reg_1.xml", L"A_pila", 490, 200},
        {L"Back_4_reg_2.xml", L"A_doska2", 380, 200},
        {L"Back_4_reg_2.xml", L"A_doska5", 270, 320},
        {L"Back_13_reg_2.xml", L"A_stvorkaRight", 270, 200},
        {L"Back_22_reg_1.xml", L"A_steklorez_04", 490, 200},
        {L"Back_36_reg_4.xml", L"A_Kartina", 270, 200},
        {L"Back_37_reg_1.xml", L"A_Kubok", 270, 200},
        {L"Back_1_reg_1.xml", L"A_TenShprica", 380, 200},
        {L"Back_1_reg_3.xml", L"F_B01Shpric", 270, 200},
        {L"Back_39_reg_1.xml", L"A_sleza_02", 380, 200},
        {L"Back_2_reg_1.xml", L"A_kamen", 270, 200},
        {L"Back_2_reg_1.xml", L"A_kusokStekla_01", 380, 200},
        {L"Back_2_reg_1.xml", L"A_oskolkiBIG_01", 270, 320},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(kvrcore::WideToUtf8(c.file) + " " + kvrcore::WideToUtf8(c.object));
        std::unique_ptr<CBaseRegion> region = OpenRegion(c.file);
        const int entry = region->FindEntry(c.object);
        ASSERT_GE(entry, 0);
        // An animation is drawn only while it plays; a plain object always.
        if (auto* anim = dynamic_cast<CMaxAnim*>(region->GetObjectByName(c.object))) {
            anim->PlayOnce();
            region->UpdateObjects(0.05f);
            ASSERT_TRUE(anim->IsPlaying());
        }
        const std::vector<uint32_t> shown = Draw(*region);
        region->entries[static_cast<size_t>(entry)].enabled = 0;
        const std::vector<uint32_t> hidden = Draw(*region);
        const int y = std::max(c.y0, 220) + 40;
        EXPECT_NE(At(shown, c.x0 + 40, y), At(hidden, c.x0 + 40, y)) << "through the window";
        EXPECT_EQ(At(shown, c.x0 + 70, y), At(hidden, c.x0 + 70, y)) << "behind the whole mask";
        if (c.y0 < 220) {
            EXPECT_NE(At(shown, c.x0 + 40, 210), At(hidden, c.x0 + 40, 210)) << "above the mask";
        }
        region->UnLoad(3);
    }
    for (const auto& r : log.Records())
        EXPECT_NE(r.mark, kvrcore::EDebugMark::Error) << kvrcore::WideToUtf8(r.text);
}

// The glints of the sample regions carry the glowing overlay: drawn with it, an animation glint lights its
// spot more than the same glint drawn with the plain material, and nothing else changes; each of the fifteen
// glints of the clock region has it on its glint mesh.
TEST_F(SceneDraw, RegionGlintsAreDrawnWithTheGlowingOverlay) {
    kvrcore::CDebugCapture log;
    kvrcore::CRenderSystem& render = *env.core->GetRender();
    const int overlay = render.GetRenderSetingID(L"MT_TEXTURE_ALPHA_SMOOTH_OVERLAY2");
    const int plain = render.GetRenderSetingID(L"MT_TEXTURE_ALPHA_SMOOTH");
    ASSERT_GE(overlay, 0);
    ASSERT_NE(overlay, plain);
    struct SCase {
        const wchar_t* file;
        const wchar_t* object;
        const wchar_t* mesh;
        SRect spot;
    };
    const SCase cases[] = {
        {L"Back_2_2_reg_2.xml", L"O_Blik_01", L"O_BlikStatuetki", {296, 198, 336, 238}},
        {L"Back_5_reg_1.xml", L"O_blikUdochka_01", L"O_blikUdochka_B5", {330, 214, 370, 254}},
        {L"Back_7_reg_1.xml", L"O_BlikMedalyona_01", L"O_BlikMedalyona_B7", {600, 565, 640, 605}}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(kvrcore::WideToUtf8(c.file));
        std::unique_ptr<CBaseRegion> region = OpenRegion(c.file);
        auto* glint = dynamic_cast<CAnimObject3D*>(region->GetObjectByName(c.object));
        ASSERT_NE(glint, nullptr);
        region->UpdateObjects(0.8f); // the pulse at its brightest
        const std::vector<uint32_t> glowing = Draw(*region);
        glint->SetRenderSeting(c.mesh, plain);
        const std::vector<uint32_t> flat = Draw(*region);
        int brighter = 0;
        for (int y = c.spot.y0; y < c.spot.y1; ++y)
            for (int x = c.spot.x0; x < c.spot.x1; ++x) {
                bool all = true;
                for (int shift : {0, 8, 16})
                    all = all && Channel(At(glowing, x, y), shift) >= Channel(At(flat, x, y), shift) + 4;
                brighter += all ? 1 : 0;
            }
        EXPECT_GT(brighter, 200) << "of 1600 pixels of the glint's spot";
        EXPECT_EQ(Differing(glowing, flat, {0, 0, 1024, c.spot.y0}), 0);
        EXPECT_EQ(Differing(glowing, flat, {0, c.spot.y1, 1024, 768}), 0);
        region->UnLoad(3);
    }

    std::unique_ptr<CBaseRegion> clock = OpenRegion(L"Back_11_reg_2.xml");
    for (int i = 1; i <= 15; ++i) {
        wchar_t name[16];
        std::swprintf(name, 16, L"O_Blik_%.2d", i);
        auto* blesk = dynamic_cast<CBlesk*>(clock->GetObjectByName(name));
        ASSERT_NE(blesk, nullptr) << kvrcore::WideToUtf8(name);
        ASSERT_NE(blesk->GetMesh().GetSubMesh(0), nullptr);
        EXPECT_EQ(blesk->GetMesh().GetSubMesh(0)->m_RenderSeting, overlay) << kvrcore::WideToUtf8(name);
        EXPECT_FALSE(blesk->GetGlints().empty());
    }
    clock->UnLoad(3);
    for (const auto& r : log.Records())
        EXPECT_NE(r.mark, kvrcore::EDebugMark::Error) << kvrcore::WideToUtf8(r.text);
}

// The fuse is drawn through its mask: under the mask the picture shows the mask, below it the fuse; as the fuse
// burns the mask turns about the fuse's root and covers another part of it.
TEST_F(SceneDraw, FuseIsDrawnThroughItsTurningMask) {
    kvrcore::GameRandom().SeedRand(4);
    CLevel_3* scene = Enter<CLevel_3>(L"Back_3.xml");
    ASSERT_NE(scene, nullptr);
    Frames(2);
    const std::vector<uint32_t> before = Draw();
    const uint32_t kFuse = 0xE0C060;
    EXPECT_TRUE(goldentest::Near(At(before, 845, 513), kFuse, 8)) << std::hex << At(before, 845, 513);
    EXPECT_FALSE(goldentest::Near(At(before, 845, 506), kFuse, 8)) << std::hex << At(before, 845, 506);

    scene->OnActionEvent(L"startSparks", 0);
    Frames(80); // four seconds: the fuse has burnt down
    EXPECT_FLOAT_EQ(scene->fuse, 1.0f);
    const std::vector<uint32_t> after = Draw();
    const SRect fuse{822, 505, 898, 515};
    auto lit = [kFuse](uint32_t c) { return goldentest::Near(c, kFuse, 8); };
    const int litBefore = Count(before, fuse, lit), litAfter = Count(after, fuse, lit);
    EXPECT_GT(litBefore, 76 * 3);
    EXPECT_GT(std::abs(litAfter - litBefore), 76) << litBefore << " -> " << litAfter;
}

} // namespace

// The hint boxes, the diary and the map on the sample data, made by the program's factory as the controller
// makes them: they load cleanly, the sample map leads the hint search through its portals, the diary shows the
// sample notes, and a hint box draws over the offscreen window.
#include <gtest/gtest.h>

#include <unistd.h>

#include "Game.h"
#include "GameFactory.h"
#include "Interface/Dnevnik.h"
#include "Interface/HintMenuHolder.h"
#include "Interface/Map.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/RenderSetingsManager.h"
#include "KVRFileSystem/FileSystem.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/TextManager.h"
#include "Logic/BaseEpisod.h"
#include "Profiles/PlayerProfile.h"
#include "unit/GameLayer/GameLayerEnv.h"
#include "unit/Interface/HintMapEnv.h"

namespace {

class SampleWindows : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::chdir(KVR_GAMEDATA_DIR), 0);
        ASSERT_TRUE(env.Init(1024, 768, true));
        // The model folder as the configuration names it: the map finds its files by their bare names.
        ASSERT_GE(kvrfile::CFileSystem::Instance().InsertPath(L"Data\\Models", 4), 0);
        render = env.core->GetRender();
        ASSERT_GE(render->GetRenderSetingsManager()->LoadSetingsFromXml(L"BaseSetings.xml", 1), 0);
        ASSERT_EQ(env.core->GetTextManager()->Load(L"DataLoc\\Texts\\Texts.xml"), 1);
        g_profile = CPlayerProfile();
        g_profile.name = L"Anna";
        g_profile.playMode = 1;
        kvrcore::CDebugCapture log;
        CGameFactory factory;
        const std::pair<EShellMenu, const wchar_t*> made[] = {
            {MENU_HINT_1, L"Data\\Interface\\HintMenu.xml"}, {MENU_HINT_2, L"Data\\Interface\\HintMenu.xml"},
            {MENU_HINT_3, L"Data\\Interface\\HintMenu.xml"}, {MENU_DNEVNIK, L"Data\\Interface\\Dnevnik.xml"},
            {MENU_MAP, L"Data\\Interface\\Map.xml"}};
        std::unique_ptr<CShellMenu>* owners[] = {&g_hintMenus[0], &g_hintMenus[1], &g_hintMenus[2], &g_dnevnik,
                                                 &g_map};
        for (int i = 0; i < 5; ++i) {
            owners[i]->reset(factory.CreateMenu(made[i].first, env.core.get()));
            ASSERT_NE(*owners[i], nullptr);
            EXPECT_EQ((*owners[i])->LoadFromFile(made[i].second), 1) << kvrcore::WideToUtf8(made[i].second);
        }
        for (const auto& r : log.Records()) ADD_FAILURE() << kvrcore::WideToUtf8(r.text);
    }
    // A frame of design drawing over a blue window.
    void BeginFrame() {
        render->SetTransform(kvrcore::TS_VIEW, kvrcore::DesignViewMatrix());
        render->SetTransform(kvrcore::TS_PROJECTION, kvrcore::DesignProjectionMatrix(1.0f));
        render->SetZEnable(0);
        render->Begin();
        render->Clear(0xFF0000FF);
    }
    void TearDown() override {
        for (auto* owner : {&g_hintMenus[0], &g_hintMenus[1], &g_hintMenus[2], &g_dnevnik, &g_map}) owner->reset();
        for (CBaseLevel* b : episode.backs) delete b;
        g_profile = CPlayerProfile();
    }

    gltest::CEnv env;
    kvrcore::CRenderSystem* render = nullptr;
    CBaseEpisod episode;
};

TEST_F(SampleWindows, TheMapLeadsTheHintSearchThroughThePortals) {
    CMap* map = GetMap();
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->GetLocations().size(), 10u);
    g_profile.mapLocations = {L"Back_S1", L"Back_LR1", L"Back_LR1_reg_1", L"Back_FX1", L"Hog_0_1"};
    for (const wchar_t* name : {L"Back_S1", L"Back_LR1", L"Back_LR1_reg_1", L"Back_FX1", L"Hog_0_1"})
        episode.backs.push_back(new hinttest::CWorkBack(env.core.get(), name, false));
    auto work = [&](int i) {
        for (size_t k = 0; k < episode.backs.size(); ++k)
            static_cast<hinttest::CWorkBack*>(episode.backs[k])->work = static_cast<int>(k) == i;
    };
    struct SCase {
        int current, work;
        const wchar_t* portal;
    } const cases[] = {
        {0, 3, L"S_Door"}, {1, 3, L"LR1_Door"}, {3, 0, L"FX1_Back"}, {0, 2, L"S_Door"}, {1, 0, L"LR1_Back"},
        // The cellar below the lighthouse room: down through the hatch, and back up by its arrow.
        {1, 4, L"LR1_Hatch"}, {0, 4, L"S_Door"}, {4, 0, L"S_Prev"},
    };
    for (const SCase& c : cases) {
        work(c.work);
        episode.currentBack = episode.backs[static_cast<size_t>(c.current)];
        EXPECT_EQ(map->FindWayPortal(&episode), c.portal) << c.current << " -> " << c.work;
    }
    map->SetCurrentLocationName(L"Data\\Level\\Back_LR1.xml");
    EXPECT_EQ(g_profile.mapLocation, L"Back_LR1");
    map->SetCurrentLocationName(L"Data\\Level\\Back_FX1.xml"); // off the board
    EXPECT_EQ(g_profile.mapLocation, L"Back_LR1");

    // The map over a cleared window, in the yard with work left in the lighthouse room: the board covers the
    // window, the room has its exclamation mark, the yard its footprint base over its marker.
    g_profile.mapLocation = L"Back_S1";
    work(1);
    map->OpenFromDiary(&episode);
    map->Animate(1.0f);
    BeginFrame();
    map->Render();
    const uint32_t sea = render->ReadPixel(900, 400); // the chart's grey-green sea, not the cleared blue
    EXPECT_TRUE(((sea >> 8) & 0xFF) > ((sea >> 16) & 0xFF) + 0x10 && (sea & 0xFF) > ((sea >> 16) & 0xFF) + 0x10 &&
                ((sea >> 8) & 0xFF) > 0x60)
        << std::hex << sea;
    EXPECT_EQ(render->ReadPixel(640, 275) & 0xFFFFFFu, 0xE03020u);
    const uint32_t yard = render->ReadPixel(300 + 25, 470);
    EXPECT_GT(yard & 0xFF, (yard >> 16) & 0xFF) << std::hex << yard; // blue over the warm board
    render->End();
}

TEST_F(SampleWindows, TheDiaryShowsTheSampleNotes) {
    g_profile.diaryPages = {L"p001", L"p002", L"p003", L"p004", L"p005", L"p006"};
    g_profile.diaryPage = 4;
    g_profile.mapHintShown = 0;
    CDnevnik* diary = GetDnevnik();
    ASSERT_NE(diary, nullptr);
    kvrcore::CDebugCapture log;
    diary->OpenAtEpisode(&episode);
    EXPECT_EQ(diary->Animate(1.0f), 1);
    for (const auto& r : log.Records()) ADD_FAILURE() << kvrcore::WideToUtf8(r.text);
    ASSERT_NE(diary->GetLeftForm(), nullptr);
    ASSERT_NE(diary->GetRightForm(), nullptr);
    EXPECT_EQ(diary->GetLeftForm()->GetChild(L"PlayerName")->GetText(), L"Anna");
    // The whole book stands above the game panel, which is drawn over the diary from row 640 down.
    BeginFrame();
    diary->Render();
    for (const int x : {140, 280, 512, 744, 880}) {
        EXPECT_NE(render->ReadPixel(x, 615) & 0xFFFFFFu, 0x0000FFu) << x; // the book's lower edge
        for (const int y : {645, 700, 760}) EXPECT_EQ(render->ReadPixel(x, y) & 0xFFFFFFu, 0x0000FFu) << x << "," << y;
    }
    render->End();
    // The map's tutorial hint with its arrow, in the first box.
    CHintMenu* hint = GetHintMenu(0);
    ASSERT_NE(hint, nullptr);
    ASSERT_EQ(hint->GetQueue().size(), 1u);
    EXPECT_EQ(hint->GetCurrentName(), L"HintKarta");
    EXPECT_TRUE(hint->IsArrowShown());
}

TEST_F(SampleWindows, AHintBoxDrawsOverTheWindow) {
    CHintMenu* hint = GetHintMenu(0);
    ASSERT_NE(hint, nullptr);
    for (const wchar_t* name : {L"HintDnevnik", L"HintHint", L"HintHintPush", L"HintKarta", L"Info_Keeper"})
        EXPECT_EQ(hint->SelectHint(name), 1) << kvrcore::WideToUtf8(name);
    EXPECT_TRUE(hint->HasArrow());
    EXPECT_EQ(hint->GetArrowLength(), 60.0f);
    ASSERT_EQ(hint->SelectHint(L"HintHint"), 1);
    ASSERT_EQ(hint->ShowHint({-200.0f, 0.0f, -100.0f}, 1, 1, 0, 0.0f, 0.0f, 1, 8), 1);
    EXPECT_EQ(hint->GetCurrentName(), L"HintHint");
    SScreenRect r = hint->GetRect();
    ASSERT_GT(r.width, 100.0f);
    ASSERT_GT(r.height, 40.0f);

    BeginFrame();
    hint->Render();
    // The box above the arrow, the arrow's tip at the point (312, 484), plain window elsewhere.
    const int cx = static_cast<int>((r.left + r.right) / 2);
    const uint32_t inside = render->ReadPixel(cx, static_cast<int>(r.top) + 4) & 0xFFFFFFu;
    EXPECT_NE(inside, 0x0000FFu);
    EXPECT_GT((inside >> 16) & 0xFF, 0x20u) << std::hex << inside; // the box's warm panel over blue
    // Its gilt frame runs down both sides.
    const int cy = static_cast<int>((r.top + r.bottom) / 2);
    for (const int x : {static_cast<int>(r.left) + 4, static_cast<int>(r.right) - 5}) {
        const uint32_t frame = render->ReadPixel(x, cy);
        EXPECT_TRUE(((frame >> 16) & 0xFF) > 0xA0 && (frame & 0xFF) < 0x80) << x << " " << std::hex << frame;
    }
    EXPECT_EQ(render->ReadPixel(312, 470) & 0xFFFFFFu, 0xE8C060u);   // the arrow
    EXPECT_EQ(render->ReadPixel(900, 700) & 0xFFFFFFu, 0x0000FFu);
    render->End();

    // Closed: nothing of it is drawn.
    hint->Close(1, 0.0f);
    BeginFrame();
    hint->Render();
    EXPECT_EQ(render->ReadPixel(cx, static_cast<int>(r.top) + 4) & 0xFFFFFFu, 0x0000FFu);
    render->End();
}

} // namespace

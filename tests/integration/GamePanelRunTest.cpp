// The game panel on the sample data: loaded by the controller in its place among the interface objects, then
// driven frame by frame over the offscreen window with injected mouse input: an item taken from its slot and
// right-clicked back, the hint button, and the panel drawn.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "AppConfig.h"
#include "Game.h"
#include "GoldenBlocks.h"
#include "GameApp.h"
#include "GameFactory.h"
#include "Interface/GamePanel.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/InputSystem.h"
#include "KVRCore/RenderSystem.h"
#include "KVRFileSystem/FileSystem.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/GameSoundSystem.h"
#include "KVRGame/MouseCursor.h"
#include "Logic/BaseEpisod.h"
#include "Logic/Logic.h"
#include "Platform/Platform.h"
#include "Profiles/PlayerProfile.h"
#include "WinMain.h"
#include "unit/Platform/TestDir.h"
#include "unit/Shell/ShellDoubles.h"

namespace {

const char kUser[] = "xdg/Orsolin Entertainment/Brindlecourt";

// The program's logic and game panel; doubles for the other interface objects.
class CPanelFactory : public CShellFactory {
public:
    CShellLogic* CreateLogic(kvrgame::CGameCore* core) override { return program.CreateLogic(core); }
    CShellMenu* CreateMenu(EShellMenu which, kvrgame::CGameCore* core) override {
        if (which == MENU_GAME_PANEL) return program.CreateMenu(which, core);
        return doubles.CreateMenu(which, core);
    }

private:
    CGameFactory program;
    shelltest::CFakeFactory doubles;
};

// An episode that accepts every panel event and records what it is asked.
class CRunEpisod : public CBaseEpisod {
public:
    int FireEvent(const wchar_t* name, int, const SActionInfo*, int) override {
        calls.push_back(name);
        return 1;
    }
    bool ClickHint() override { return false; }
    int UseHint() override {
        calls.push_back(L"UseHint");
        return 1;
    }
    bool CanOpenMenu() override { return true; }
    bool DrawsCursorItem(const std::wstring&, const kvrmath::Vec3<float>&) override { return false; }
    void ClearPanelItem(const std::wstring& name) override { calls.push_back(L"return " + name); }
    bool HasObject(const std::wstring&) override { return true; }
    int GetState() override { return 1; }
    std::vector<std::wstring> calls;
};

class GamePanelRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::chdir(KVR_GAMEDATA_DIR), 0);
        dir.Write(std::string(kUser) + "/game.ini", "[Video]\nFullScreen=0\nWidth=1024\nHeight=768\n");
    }
    void TearDown() override {
        app.reset();
        kvrcore::ReleaseDebugSystem();
        kvrfile::CFileSystem::Instance().Release();
        g_config.Clear();
        g_profile = CPlayerProfile();
        CGame::SetFactory(nullptr);
    }
    // One frame: the events so far, the cursor, the panel's update and drawing.
    void Frame(float dt = 1.0f / 60.0f) {
        kvrgame::CGameCore* core = app->GetCore();
        core->GetInput()->Update();
        g_mouseCursor->UpdatePosition();
        panel->Update(dt, g_mouseCursor.get());
        kvrcore::CRenderSystem* render = core->GetRender();
        render->SetTransform(kvrcore::TS_VIEW, kvrcore::DesignViewMatrix());
        render->SetTransform(kvrcore::TS_PROJECTION, kvrcore::DesignProjectionMatrix());
        render->Begin();
        render->Clear(0xFF000000);
        panel->Render();
        panel->RenderCursorItem();
    }
    void EndFrame() { app->GetCore()->GetRender()->End(); }
    // A click at a layout point: down in one frame, up in the next.
    void Click(int button, int x, int y) {
        kvrcore::CInputSystem* input = app->GetCore()->GetInput();
        input->InjectMouseMove(x, y);
        input->InjectMouseButton(button, true, x, y);
        Frame();
        EndFrame();
        input->InjectMouseButton(button, false, x, y);
        Frame();
        EndFrame();
    }

    // The program started on the sample data up to the end of its loading, with the real panel.
    void StartApp() {
        CGame::SetFactory(&factory);
        g_startDir = kvrplatform::GetCurrentDir();
        ASSERT_TRUE(g_config.LoadFromXml(L"DataLoc\\config.xml"));
        g_userDataDir = dir.WPath(kUser);
        g_startup = 1;
        app = std::make_unique<CGameApp>();
        ASSERT_EQ(app->Init(L"game.ini"), 1);
        ASSERT_EQ(app->InitGame(), 1);
        ASSERT_EQ(app->GetGame()->Start(), 1); // the loading that the frame loop runs first
        g_startup = 0;
        panel = GetGamePanel();
        ASSERT_NE(panel, nullptr);
    }

    CPanelFactory factory;
    kvrtest::CTestDir dir;
    kvrtest::CKeepWorkingDir keep;
    kvrtest::CScopedEnv xdg{"XDG_DATA_HOME", dir.Path("xdg")};
    std::unique_ptr<CGameApp> app;
    CGamePanel* panel = nullptr;
};

TEST_F(GamePanelRun, TakeAnItemPutItBackAndAskForAHint) {
    kvrcore::CDebugCapture log;
    StartApp();
    for (const wchar_t* message :
         {L"Load game panel.", L"Load game panel Alpha_ekran", L"Load game panel Dirka",
          L"Load game panel Kursor_panel_T", L"Load MHintIn", L"Load MMorphIn", L"Load ghost_window_back",
          L"Load T ghost_window_back", L"Load predmet menu."})
        EXPECT_FALSE(log.Has(message)) << kvrcore::WideToUtf8(message);
    EXPECT_NE(panel->GetAlphaEkran4(), nullptr);
    EXPECT_FLOAT_EQ(panel->GetSlotSpacing(), 94.0f);

    // Nine items: the row shows the last seven.
    for (const wchar_t* item :
         {L"Key", L"Lamp", L"Rope", L"Hammer", L"Lens", L"Cloth", L"Bottle", L"Ring", L"Shell"})
        g_profile.inventory.push_back({item, 1});
    CRunEpisod episode;
    panel->SetEpisode(&episode);
    panel->RestoreInventory();
    ASSERT_EQ(panel->GetItemCount(), 9);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(panel->GetFirstVisible(), 2);
    g_config.cheatOn = 0;
    panel->SetRechargePeriods();

    // The panel is drawn: its painted background at the bottom (the dark groove under the slots), the first
    // slot's gilt rim over it.
    Frame();
    kvrcore::CRenderSystem* render = app->GetCore()->GetRender();
    EXPECT_EQ(render->ReadPixel(600, 760), 0xFF2D1F12u);
    EXPECT_EQ(render->ReadPixel(192, 704), 0xFFAD8940u);
    EXPECT_EQ(render->ReadPixel(500, 300), 0xFF000000u);
    EndFrame();

    // Take the first visible item ("Rope", slot 1 at layout x 230) and right-click it back.
    Click(0, 230, 704);
    EXPECT_TRUE(panel->IsCursorItem(L"Rope"));
    EXPECT_EQ(episode.calls, (std::vector<std::wstring>{L"gpanel_mc_Rope", L"gpanel_in_cursor_Rope"}));
    Click(1, 600, 300);
    EXPECT_TRUE(panel->IsCursorEmpty());
    EXPECT_EQ(episode.calls.back(), L"return Rope");
    for (int i = 0; i < 70; ++i) {
        Frame();
        EndFrame();
    }
    EXPECT_EQ(panel->GetItem(2).state, 1);

    // The hint button (ready after its period) asks the episode and starts over.
    g_profile.hintTimer = 100.0f;
    Frame();
    EndFrame();
    Click(0, 966, 726);
    EXPECT_EQ(episode.calls.back(), L"UseHint");
    EXPECT_LT(g_profile.hintTimer, 1.0f);
    panel->SetEpisode(nullptr);
}

// The panel in its three modes over a plain scene, with an item in flight in the first, against small golden
// images (KVR_UPDATE_GOLDEN writes them again).
TEST_F(GamePanelRun, ModesMatchTheGoldenImages) {
    StartApp();
    ASSERT_FALSE(HasFailure());
    for (const wchar_t* item : {L"Key", L"Lamp", L"Rope"}) g_profile.inventory.push_back({item, 1});
    CRunEpisod episode;
    panel->SetEpisode(&episode);
    g_config.cheatOn = 0;
    g_profile.hintTimer = 30.0f; // half charged
    g_profile.hogHintTimer = 100.0f;
    g_profile.skipTimer = 60.0f;
    panel->RestoreInventory();
    kvrgame::CGameCore* core = app->GetCore();
    g_mouseCursor->SetPosition(0, 0, 0);
    struct {
        const wchar_t* kind;
        const char* golden;
    } modes[] = {{L"push", "panel_push"}, {L"hog", "panel_hog"}, {L"minigame", "panel_minigame"}};
    for (const auto& m : modes) {
        panel->SetPanelMode(m.kind, L"MG_Sample");
        for (int i = 0; i < 3; ++i) panel->Update(0.5f, nullptr);
        if (std::wstring(m.kind) == L"push") {
            panel->AddSimpleObject(L"Hammer", L"p_menu", 0, 0);
            panel->Update(0.5f, nullptr); // half way in
        }
        Frame(0.0f);
        // The bottom 160 rows over 16 x 16 pixel blocks.
        const std::vector<uint32_t> blocks = goldentest::BlockAverages(core->GetRender(), 608, 160, 16);
        EndFrame();
        ASSERT_EQ(blocks.size(), 640u);
        const int off = goldentest::CompareGolden(
            m.golden, blocks, 64, "16 x 16 pixel block averages (RRGGBB) of the bottom 160 rows");
        EXPECT_EQ(off, 0) << m.golden;
    }
    panel->SetEpisode(nullptr);
}

} // namespace

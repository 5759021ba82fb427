// The main menu over its background: loading and its failures, the intro, the background's timelines with a
// seeded generator, the overlays' order and its commands.
#include <cmath>

#include "AppConfig.h"
#include "GameFactory.h"
#include "Interface/InterfaceBack.h"
#include "Interface/MainMenu.h"
#include "Interface/PlayMenu.h"
#include "Interface/WinMenu.h"
#include "KVRCore/ModelWriter.h"
#include "KVRCore/Texture.h"
#include "MenusEnv.h"
#include "Objects/Points.h"

namespace menutest {
namespace {

// Builds a named model with one part. With points set, the part holds count vertices 10 units
// apart along x at depth 300, so count 4 from x 0 gives x = 0, 10, 20 and 30. Otherwise it is a 10
// by 10 quad centred on x, and count has no effect.
kvrcore::SModelData Model(const std::wstring& name, float x = 0.0f, bool points = false, int count = 1) {
    kvrcore::SModelData m;
    m.name = name;
    if (points) {
        kvrcore::SModelPart p;
        p.points = true;
        for (int i = 0; i < count; ++i) p.vertices.push_back({x + 10.0f * i, 0, 300, 0xFFFFFFFF, 0, 0});
        m.parts.push_back(p);
    } else {
        m.parts.push_back(kvrcore::MakeQuadPart(x - 5, -5, x + 5, 5, 0, 0xFFFFFFFF));
    }
    return m;
}

// Writes what the menu's loading needs into the in-memory files, but does not load. Tests remove
// or replace files first and call Load() afterwards, because later changes would come too late for
// the loading.
class MainMenu : public CMenusTest {
protected:
    void SetUp() override {
        CMenusTest::SetUp();
        // The base SetUp has to come first, since it creates core. The leading L"" joins with the
        // narrow literal of the macro, which makes the whole path a wide string.
        ASSERT_GE(core->GetRender()->GetRenderSetingsManager()->LoadSetingsFromXml(
                      (std::wstring(L"" KVR_TEST_DATA_DIR) + L"/Render/BaseSetings.xml").c_str(), 1),
                  0);
        AddMenuForms();
        std::vector<kvrcore::SModelData> models;
        for (const wchar_t* n : {L"S_logo", L"S_logoKE", L"S_pautinka", L"A_kuklaGlaza", L"S_kukla_video",
                                 L"S_kusokGlazaKukla", L"S_logoBlikKE", L"S_loader_decor"})
            models.push_back(Model(n));
        // "%.2d" pads to two digits, so 1 gives O_molniya_01. The names have to match the Object
        // entries written further down.
        for (int i = 1; i <= 47; ++i) models.push_back(Model(kvrcore::FormatW(L"O_molniya_%.2d", i)));
        for (int i = 1; i <= 16; ++i) models.push_back(Model(kvrcore::FormatW(L"O_pauklezet_%.2d", i)));
        AddModelFile(L"BK_main_menu.KVRM", std::move(models));
        AddModelFile(L"BK_main_menu.KVRT", {Model(L"pauklezet_T")});
        // Four points in this model; the loading test expects a dust point index from 0 to 3.
        AddModelFile(L"BK_main_menu.KVRP", {Model(L"P_shtukaturkaSverhu", 0, true, 4)});
        AddPng(L"BK_MM_Start_Screenline.tga");
        // File numbers start at 1 and dust systems at 0: taking away number 3 leaves GetDust(2)
        // null.
        for (int i = 1; i <= 6; ++i) AddPng(kvrcore::FormatW(L"BK_chasticaPotolok%d.tga", i));
        std::string objects;
        // S_logoBlikKE is absent from this list although it was given a model above, so it is in
        // the .KVRM without being an object of the level.
        for (const char* n : {"S_logo", "S_logoKE", "S_pautinka", "A_kuklaGlaza", "S_kukla_video",
                              "S_kusokGlazaKukla", "S_loader_decor"})
            objects += std::string("<Object NameModel=\"") + n + "\"/>";
        for (int i = 1; i <= 47; ++i) objects += kvrcore::WideToUtf8(kvrcore::FormatW(L"<Object NameModel=\"O_molniya_%.2d\"/>", i));
        for (int i = 1; i <= 16; ++i) objects += kvrcore::WideToUtf8(kvrcore::FormatW(L"<Object NameModel=\"O_pauklezet_%.2d\"/>", i));
        // The level names its render and triangle files by the same names as the model files added
        // above; a renamed file has to be changed in both places.
        AddForm(L"Data\\Interface\\BK_main_menu.xml",
                "<Level FileRender=\"BK_main_menu.KVRM\" FileTriangle=\"BK_main_menu.KVRT\"><RenderObject>" +
                    objects + "</RenderObject></Level>");
        AddForm(L"Data\\Interface\\MainMenu.xml", R"(<Form><GUI>
            <Button Name="B_Play" X="100" Y="600" W="100" H="40" Command="MainBCPlay"/>
            <Button Name="B_Options" X="220" Y="600" W="100" H="40" Command="MainBCOptions"/>
            <Button Name="B_Exit" X="340" Y="600" W="100" H="40" Command="MainBCExit"/>
            <Button Name="B_video" X="460" Y="600" W="100" H="40" Command="MainBCVideo"/>
            <Label Name="NameUser" X="100" Y="100" W="300" H="40"/>
            <Label Name="Privet" X="100" Y="60" W="300" H="40"/></GUI></Form>)");
    }
    // A single white pixel. The data is PNG even where the name ends in .tga.
    void AddPng(const std::wstring& name) {
        kvrfile::CFileSystem::Instance().AddMemoryFile(name, kvrcore::EncodePng(1, 1, {0xFFFFFFFFu}));
    }
    // Stores the menu in g_mainMenu before loading, and GetMainMenu() then hands back that stored
    // menu. The check is an EXPECT because gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    CMainMenu& Load() {
        g_mainMenu = std::make_unique<CMainMenu>(core.get());
        EXPECT_EQ(g_mainMenu->LoadFromFile(L"Data\\Interface\\MainMenu.xml"), 1);
        return *GetMainMenu();
    }
};

TEST_F(MainMenu, LoadsItsBackgroundAndEffects) {
    CMainMenu& menu = Load();
    ASSERT_NE(menu.GetBack(), nullptr);
    EXPECT_NE(menu.GetGlint(), nullptr);
    EXPECT_NE(menu.GetWebTrigger(), nullptr);
    EXPECT_NE(menu.GetCeilingPoints(), nullptr);
    for (int i = 0; i < CMainMenu::kDustSystems; ++i) EXPECT_NE(menu.GetDust(i), nullptr) << i;
    EXPECT_GE(menu.GetDustPoint(), 0);
    EXPECT_LT(menu.GetDustPoint(), 4);
}

// An effect whose file or model is absent comes out null, while the load still returns 1 and the
// effects after it are set up.
TEST_F(MainMenu, MissingPiecesOnlyDisableTheirEffects) {
    kvrfile::CFileSystem::Instance().RemoveMemoryFile(L"BK_MM_Start_Screenline.tga");
    kvrfile::CFileSystem::Instance().RemoveMemoryFile(L"BK_chasticaPotolok3.tga");
    // Written again under the same name, now without P_shtukaturkaSverhu, the only model the
    // set-up put there; the ceiling points then stay null.
    AddModelFile(L"BK_main_menu.KVRP", {Model(L"Other", 0, true, 2)});
    kvrcore::CDebugCapture log;
    CMainMenu& menu = Load();
    EXPECT_TRUE(log.Has(L"Start_Screen_line.tga"));
    EXPECT_NE(menu.GetWebTrigger(), nullptr) << "the loading goes on after the texture";
    EXPECT_EQ(menu.GetCeilingPoints(), nullptr);
    EXPECT_EQ(menu.GetDust(2), nullptr);
    EXPECT_NE(menu.GetDust(3), nullptr);
    menu.StartIntro();
    // 300 steps of 0.05 s make 15 s, well past the first dust burst, so updating and drawing are
    // exercised with the null effects in place.
    for (int i = 0; i < 300; ++i) menu.UpdateBackground(0.05f, nullptr);
    EXPECT_EQ(menu.Render(), 0);
}

// Unlike an effect, the background is required: without its XML the load returns 0, and two
// messages are logged. The menu is created by hand here because Load() expects success.
TEST_F(MainMenu, MissingBackgroundFailsTheLoad) {
    kvrfile::CFileSystem::Instance().RemoveMemoryFile(L"Data\\Interface\\BK_main_menu.xml");
    kvrcore::CDebugCapture log;
    g_mainMenu = std::make_unique<CMainMenu>(core.get());
    EXPECT_EQ(g_mainMenu->LoadFromFile(L"Data\\Interface\\MainMenu.xml"), 0);
    EXPECT_TRUE(log.Has(L"Load object for back"));
    EXPECT_TRUE(log.Has(L"MainMenu. Load back."));
}

TEST_F(MainMenu, IntroHidesTheLaterObjectsAndRunsTwoSeconds) {
    CMainMenu& menu = Load();
    CInterfaceBack& back = *menu.GetBack();
    // auto takes a copy of the matrix, so the later comparison is with the value from before
    // StartIntro(): hiding an object must not move it.
    const auto world = back.GetObjectByName(L"S_logo")->GetWorldMatrix3D();
    menu.StartIntro();
    // Samples the first and last of the lightning series and the last of the O_pauklezet series
    // rather than testing each name.
    for (const wchar_t* name : {L"S_logo", L"O_molniya_01", L"O_molniya_47", L"O_pauklezet_16", L"S_pautinka"})
        EXPECT_FALSE(back.IsObjectEnabled(name)) << kvrcore::WideToUtf8(name);
    EXPECT_EQ(back.GetObjectByName(L"S_logo")->GetWorldMatrix3D(), world);
    // Counts the calls that return true, which UpdateBackground does while the intro runs: 40
    // frames of 0.05 s are 2 s. The call that returns false ends the loop uncounted.
    int frames = 0;
    while (menu.UpdateBackground(0.05f, nullptr)) ++frames;
    EXPECT_EQ(frames, 40);
    // Fades at chosen times: the loader is gone after 0.5 s, the logo comes in between 2 and 3 s.
    EXPECT_FLOAT_EQ(back.GetObjectByName(L"S_loader_decor")->GetAlpha(), 0.0f);
    // With the 41 calls of the loop this makes 51 steps, about 2.55 s, which lies inside the
    // logo's fade. The expected alpha is taken from the intro clock itself, so rounding in the
    // summed steps does not matter.
    for (int i = 0; i < 10; ++i) menu.UpdateBackground(0.05f, nullptr);
    EXPECT_NEAR(back.GetObjectByName(L"S_logo")->GetAlpha(), menu.GetIntroClock() - 2.0f, 1e-4f);
}

// When a step crosses a state's time limit, the new state and its offset must both show in that
// same frame, with no frame spent at the old position.
TEST_F(MainMenu, WebStatesChangeWithinOneFrame) {
    CMainMenu& menu = Load();
    menu.StartIntro();
    // A row gives the state and times to start from, the step, and what must follow. In the first
    // row 2.99 + 0.02 passes 3 s, so lowering begins with a timer of 0.02 and z = 250 * 1.98 * 0.5
    // = 247.5. In the third, 5.99 + 0.02 passes 6 s of idling, and rising begins at 0.02 * 125 =
    // 2.5. The last row crosses no limit and stays up at 250.
    struct SCase {
        int state;
        float timer, idle, dt;
        int stateAfter;
        float offsetZ;
    } cases[] = {
        {CMainMenu::WEB_UP, 2.99f, 0, 0.02f, CMainMenu::WEB_LOWERING, 250.0f * (2.0f - 0.02f) * 0.5f},
        {CMainMenu::WEB_LOWERING, 1.99f, 0, 0.02f, CMainMenu::WEB_DOWN, 0.0f},
        {CMainMenu::WEB_DOWN, 0, 5.99f, 0.02f, CMainMenu::WEB_RISING, (2.0f - 1.98f) * 125.0f},
        {CMainMenu::WEB_RISING, 0.01f, 0, 0.02f, CMainMenu::WEB_UP, 250.0f},
        {CMainMenu::WEB_UP, 1.0f, 0, 0.02f, CMainMenu::WEB_UP, 250.0f},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.state);
        // Sets the state and both times outright, so a row does not depend on the one before it.
        menu.SetWebState(c.state, c.timer, c.idle);
        menu.UpdateBackground(c.dt, nullptr);
        EXPECT_EQ(menu.GetWebState(), c.stateAfter);
        EXPECT_NEAR(menu.GetWebOffset().z, c.offsetZ, 1e-3f);
    }
}

TEST_F(MainMenu, DustBurstAndLightningWithASeededGenerator) {
    // Replaces the seed 1 of the base SetUp. It comes before Load() so that numbers drawn while
    // loading belong to the same sequence.
    kvrcore::GameRandom().SeedRand(7);
    CMainMenu& menu = Load();
    menu.StartIntro();
    int total = 0;
    // Up to the end of the first burst (the dust timer starts at 5 s).
    while (menu.GetDustTimer() > 0.05f && menu.GetDustTimer() <= 5.0f) {
        // The timer counts down, so a higher value after the step means it was set anew and the
        // burst is over. Stopping there keeps a second burst out of the total.
        const float before = menu.GetDustTimer();
        menu.UpdateBackground(0.01f, nullptr);
        if (menu.GetDustTimer() > before) break;
    }
    // The burst is spread over the systems, so only the sum is checked, and as a range because the
    // amount is random.
    for (int i = 0; i < CMainMenu::kDustSystems; ++i) total += menu.GetDust(i)->GetCount();
    EXPECT_GE(total, 30);
    EXPECT_LE(total, 36);
    // The lightning: frames from 47 down to 1 or up, by direction.
    while (menu.GetLightningTimer() >= 2.0f) menu.UpdateBackground(0.05f, nullptr);
    // The loop above stops once the timer is below 2 s, the span in which the frame is derived
    // from it.
    const int frame = menu.GetLightningFrame();
    EXPECT_GE(frame, 1);
    EXPECT_LE(frame, 47);
    // k runs through 0 to 1 over the last two seconds: upwards for direction 0, downwards
    // otherwise. With 1 s left both give 0.5.
    const float k = menu.GetLightningDirection() == 0 ? 1.0f - menu.GetLightningTimer() * 0.5f
                                                      : menu.GetLightningTimer() * 0.5f;
    // k = 0.5 gives 1 + int(23.495) = 24. The factor 46.99 instead of 47 keeps k = 1 at 1 + 46 =
    // 47, not at a frame 48.
    EXPECT_EQ(frame, 1 + static_cast<int>(k * 46.99f));
}

TEST_F(MainMenu, TheFirstVisibleOverlayTakesTheFrameAndCheatsNeedTheSwitch) {
    CMainMenu& menu = Load();
    CGameFactory factory;
    // The overlays go into the global pointers, which is where the main menu finds them.
    g_playMenu.reset(factory.CreateMenu(MENU_PLAY, core.get()));
    g_winMenu.reset(factory.CreateMenu(MENU_WIN, core.get()));
    ASSERT_EQ(g_playMenu->LoadFromFile(L"Data\\Interface\\PlayMenu.xml"), 1);
    ASSERT_EQ(g_winMenu->LoadFromFile(L"Data\\Interface\\WinMenu.xml"), 1);
    g_storyCompletions = 1;
    // Starting from one completion, Refresh() shows both overlays and leaves the counter at 2.
    menu.Refresh();
    EXPECT_EQ(g_playMenu->GetVisible(), 1);
    EXPECT_EQ(g_winMenu->GetVisible(), 1);
    EXPECT_EQ(g_storyCompletions, 2);
    menu.Update(0.05f, cursor.get());
    EXPECT_EQ(GetWinMenu()->GetState(), MENU_STATE_OPENING);
    EXPECT_EQ(GetPlayMenu()->GetState(), MENU_STATE_OPENING) << "the play menu waits under the notice";
    menu.Update(0.05f, cursor.get());
    // The phase is the real proof that the play menu was not stepped: after two short steps it
    // would still be in the opening state anyway.
    EXPECT_FLOAT_EQ(GetPlayMenu()->GetPhase(), 0.0f);
    // F1 held with V: only with the developer keys on.
    g_playMenu->GetVisible();
    // Both overlays are hidden, since a visible one would take the frame and the main menu would
    // not get to the keys.
    GetPlayMenu()->SetVisible(0);
    GetWinMenu()->SetVisible(0);
    for (bool cheat : {false, true}) {
        g_config.cheatOn = cheat ? 1 : 0;
        g_allGhostsFound = 0;
        // F1 goes down one input frame before V, so that V is the fresh press while F1 is already
        // held.
        core->GetInput()->InjectKey(0x3B, true); // F1
        EndInputFrame();
        core->GetInput()->InjectKey(0x2F, true); // V
        EndInputFrame();
        menu.Update(0.05f, cursor.get());
        EXPECT_EQ(g_allGhostsFound, cheat ? 1 : 0);
        // Both keys are released before the next pass, so that V counts as newly pressed again.
        core->GetInput()->InjectKey(0x2F, false);
        core->GetInput()->InjectKey(0x3B, false);
        EndInputFrame();
    }
    g_config.cheatOn = 0;
}

TEST_F(MainMenu, CommandsWriteTheScreensWithOrWithoutTheMenu) {
    for (bool real : {true, false}) {
        SCOPED_TRACE(real);
        if (real)
            Load();
        else
            g_mainMenu.reset();
        // In the second pass this menu only supplies the commands while g_mainMenu is null. In the
        // first, another stored menu is built after it, so the last one constructed is the one in
        // g_mainMenu.
        CMainMenu unstored(core.get()); // registers the commands
        if (real) g_mainMenu = std::make_unique<CMainMenu>(core.get());
        // With no player name, Play and Change both lead to a name screen, though not the same
        // one; with a name, Change leads to the user list.
        g_profile.name.clear();
        core->GetScript()->RunCommand(L"MainBCPlay");
        EXPECT_EQ(g_nextScreen, SCREEN_NAME_PLAY);
        core->GetScript()->RunCommand(L"MainBCChange");
        EXPECT_EQ(g_nextScreen, SCREEN_NAME_FIRST);
        g_profile.name = L"Ann";
        core->GetScript()->RunCommand(L"MainBCChange");
        EXPECT_EQ(g_nextScreen, SCREEN_USER_LIST);
        // Set to another screen first, so that the check below proves the command wrote it.
        g_returnScreen = SCREEN_ESC_MENU;
        core->GetScript()->RunCommand(L"MainBCOptions");
        EXPECT_EQ(g_nextScreen, SCREEN_OPTIONS);
        EXPECT_EQ(g_returnScreen, SCREEN_MAIN_MENU);
        core->GetScript()->RunCommand(L"MainBCExit");
        EXPECT_EQ(g_closeRequest, CLOSE_REQUEST_ASK);
        // Cleared so that the second pass cannot succeed on the request left by the first.
        g_closeRequest = CLOSE_REQUEST_NONE;
    }
}

// An empty name hides the greeting label; a set name is shown in NameUser beside it.
TEST_F(MainMenu, GreetingFollowsThePlayer) {
    CMainMenu& menu = Load();
    g_profile.name = L"Mira";
    menu.ShowGreeting();
    EXPECT_EQ(menu.GetChild(L"NameUser")->GetText(), L"Mira");
    EXPECT_EQ(menu.GetChild(L"Privet")->GetVisible(), 1);
    g_profile.name.clear();
    menu.ShowGreeting();
    EXPECT_EQ(menu.GetChild(L"Privet")->GetVisible(), 0);
}

} // namespace
} // namespace menutest

// The game controller's start-up: player selection, the loaders in their order with their messages and
// loading steps, and what a failing loader leaves behind.
#include <gtest/gtest.h>

#include <cstring>

#include "Game.h"
#include "GameApp.h"
#include "KVRCore/DebugLog.h"
#include "KVRFileSystem/FileSystem.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/GameLight.h"
#include "KVRGame/GameSoundSystem.h"
#include "KVRGame/MouseCursor.h"
#include "KVRGame/ParticleEmiterStateManager.h"
#include "LoadProgress.h"
#include "Platform/Platform.h"
#include "Profiles/PlayerProfile.h"
#include "Profiles/ProfileManager.h"
#include "ShellDoubles.h"
#include "ShellEnv.h"
#include "ShellImages.h"
#include "unit/Sound/WavMaker.h"

using namespace shelltest;

namespace {

// Runs the game controller's start-up with fake menus and a fake story logic that note their calls
// in one shared journal. SetUp supplies small data tables, lends the core a sound system and a
// particle manager, and installs the factory that gives the controller its logic and menus. A test
// usually calls Init and then Start, and compares the journal, the captured log and the size of
// the progress file, which show the order, the messages and the number of loading steps. A
// parameterised fixture reuses all this with one loader failing in each case.
class GameStart : public ::testing::Test {
protected:
    void SetUp() override {
        // The journal outlives a test, so calls noted by the one before would otherwise show up in
        // this one's order.
        Journal().Clear();
        ASSERT_TRUE(env.Init(640, 480));
        auto& fs = kvrfile::CFileSystem::Instance();
        AddBaseSetings();
        ASSERT_GE(env.Render()->GetRenderSetingsManager()->LoadSetingsFromXml(L"BaseSetings.xml", 1), 0);
        fs.AddMemoryFile(L"Data\\Cursors\\Cursors.xml",
                         std::string("<Cursors><Cursor Name=\"cur_def\" File=\"cur.png\"/></Cursors>"));
        AddFile(L"cur.png", SolidPng(8, 8, 0xFFFFFFFF));
        fs.AddMemoryFile(L"tone.wav", soundtest::MakeWav(0.2));
        // Three sounds, and the first notification makes no loading step, so this table accounts
        // for two steps in the count checked below. Adding a sound here changes that count and the
        // sound count of 3.
        fs.AddMemoryFile(
            L"DataLoc\\Sounds\\Sounds.xml",
            std::string("<Sounds><Sound Name=\"Music_Menu\" File=\"tone.wav\" Channel=\"1\"/>"
                        "<Sound Name=\"a\" File=\"tone.wav\"/><Sound Name=\"b\" File=\"tone.wav\"/>"
                        "</Sounds>"));
        fs.AddMemoryFile(L"Data\\Particles\\Emiters.xml",
                         std::string("<Emiters><Emiter Name=\"e\"/></Emiters>"));
        std::vector<kvrcore::SModelData> models;
        for (const wchar_t* name : CLoadProgress::kObjectNames)
            models.push_back(Model(name, ScreenQuad(0, 0, 10, 10, 0, 0xFFFFFFFF)));
        ASSERT_TRUE(AddModelFile(CLoadProgress::kModelFile, models));

        env.core->SetSound(&sound);
        env.core->SetParticleStateManager(&particles);
        // Tells the first sound notification from later ones. Left at 1 by an earlier test, it
        // would turn the first sound into a step too.
        g_soundLoadCount = 0;
        game = std::make_unique<CGame>();
        CGame::SetFactory(&factory);
    }
    void TearDown() override {
        // Comes before the profile is reset, because Release writes the player's name. One test
        // has already released the game by now, so a second call must do no harm.
        game->Release();
        game.reset();
        // The factory is a fixture member held through a static pointer, which must not survive
        // the fixture.
        CGame::SetFactory(nullptr);
        g_gameContext.ReleaseLoadProgress();
        g_profile = CPlayerProfile();
        kvrfile::CFileSystem::Instance().Release();
        kvrcore::ClearModelFileCache();
    }

    // Uses a manager of its own that is gone on return, so Init has to find the profiles in
    // storage and not in memory.
    void WriteProfiles(std::initializer_list<const wchar_t*> names) {
        CProfileManager m;
        for (const wchar_t* n : names) {
            CPlayerProfile p;
            p.name = n;
            m.SaveUser(p);
        }
    }
    std::wstring IniPlayer() {
        wchar_t path[CGame::kIniPathUnits];
        CGame::GetIniPath(path);
        wchar_t name[CGame::kIniStringUnits];
        // The default lets a test tell a key that was never written from one that holds an empty
        // name.
        CGame::ReadIniString(path, L"Game", L"PlayerName", name, L"<none>");
        return name;
    }
    void WriteIniPlayer(const wchar_t* name) {
        wchar_t path[CGame::kIniPathUnits];
        CGame::GetIniPath(path);
        CGame::WriteIniString(path, L"Game", L"PlayerName", name);
    }
    // Steps recorded in the timing file written when loading ends.
    size_t StepsWritten() { return folders.dir.Read("user/progressInfo").size() / 4; }
    // Call this before Init when steps are to be counted, because Init already takes the first
    // one.
    void MakeLoadingScreen() {
        g_loadProgress = std::make_unique<CLoadProgress>();
        ASSERT_EQ(g_loadProgress->Init(env.core.get()), 1);
    }

    CFolders folders;
    CCoreEnv env;
    kvrgame::CGameSoundSystem sound;
    kvrgame::CParticleEmiterStateManager particles;
    CFakeFactory factory;
    std::unique_ptr<CGame> game;
};

TEST_F(GameStart, InitBringsUpCameraLightCursorAndProfiles) {
    WriteProfiles({L"Anna", L"Boris"});
    // Written in lower case while the profile is named Boris: the name is matched without regard
    // to case.
    WriteIniPlayer(L"boris");
    ASSERT_EQ(game->Init(env.core.get()), 1);
    EXPECT_EQ(g_gameCore, env.core.get());
    EXPECT_EQ(g_renderSystem, env.Render());
    EXPECT_EQ(g_particleStates, &particles);
    ASSERT_NE(g_camera, nullptr);
    ASSERT_NE(g_gameLight, nullptr);
    ASSERT_NE(g_mouseCursor, nullptr);
    EXPECT_TRUE(g_gameLight->IsEnabled());
    // Half of the 640 given to the environment in SetUp, so the cursor starts in the middle of the
    // width.
    EXPECT_FLOAT_EQ(g_mouseCursor->GetPosition(0).x, 320.0f);
    EXPECT_EQ(g_renderSystem->GetRenderState(139), 0xFEFEFEFEu);
    EXPECT_EQ(g_profileManager->GetCount(), 2);
    EXPECT_EQ(g_profile.name, L"Boris");
    EXPECT_EQ(IniPlayer(), L"Boris"); // written back as the profile stores it
    EXPECT_EQ(g_screen, 100);
    EXPECT_EQ(g_nextScreen, 100);
}

// A name that matches no profile falls back to the first one, and the file is corrected as well,
// so the next start finds a match.
TEST_F(GameStart, UnknownPlayerNameSelectsTheFirstProfile) {
    WriteProfiles({L"Anna"});
    WriteIniPlayer(L"Nobody");
    ASSERT_EQ(game->Init(env.core.get()), 1);
    EXPECT_EQ(g_profile.name, L"Anna");
    EXPECT_EQ(IniPlayer(), L"Anna");
}

TEST_F(GameStart, NoProfilesSelectsNobodyAndWritesNoName) {
    ASSERT_EQ(game->Init(env.core.get()), 1);
    EXPECT_TRUE(g_profile.name.empty());
    // The default comes back, so no key was written, not even an empty one.
    EXPECT_EQ(IniPlayer(), L"<none>");
}

TEST_F(GameStart, InitFailsWithoutCoreOrCursorDescription) {
    kvrcore::CDebugCapture log;
    EXPECT_EQ(game->Init(nullptr), 0);
    EXPECT_TRUE(log.Has(L"Null core.", kvrcore::EDebugMark::Error));
    // Replaces the good table from SetUp with valid XML under the wrong root, so that Init fails
    // on the content and not on a missing file.
    kvrfile::CFileSystem::Instance().AddMemoryFile(L"Data\\Cursors\\Cursors.xml", std::string("<Other/>"));
    EXPECT_EQ(game->Init(env.core.get()), 0);
    EXPECT_TRUE(log.Has(L"Load info for mouse cursor.", kvrcore::EDebugMark::Error));
}

TEST_F(GameStart, LoadsEverythingInOrderWithOneStepEach) {
    MakeLoadingScreen();
    // Three kinds of value: a plain number, a key with nothing after it, and a zero. The zero must
    // be kept as silence and not be taken for a missing value.
    folders.dir.Write("user/game.ini", "[Game]\nSoundVolume=0.25\nMusikVolume=\nEffectVolume=0\n");
    ASSERT_EQ(game->Init(env.core.get()), 1);
    ASSERT_EQ(game->Start(), 1);

    std::vector<std::string> expected = {"logic.LoadSteps",       "logic.LoadLevels", "logic.LoadRegions",
                                         "logic.LoadMiniGames",   "logic.LoadRoliki", "logic.LoadPredmets",
                                         "logic.LoadHogPredmets", "logic.LoadDialogs"};
    // The menus load in the order of their enumeration, between the dialogs and the story. The
    // greeting is shown right after the main menu has loaded, before the next menu.
    for (int i = 0; i < MENU_COUNT; ++i) {
        expected.push_back(std::string(MenuName(static_cast<EShellMenu>(i))) + ".Load");
        if (i == MENU_MAIN) expected.push_back("main.ShowGreeting");
    }
    expected.push_back("logic.LoadLogic");
    expected.push_back("main.ShowGreeting"); // the player selection again
    EXPECT_EQ(Journal().calls, expected);

    // Init 1, sounds 2 (the first notification makes none), sounds and emitters 2, the logic's loaders 7
    // (none after the dialogs), the first nineteen interface objects, the interface and the story 2.
    EXPECT_EQ(StepsWritten(), 1u + 2u + 2u + 7u + 19u + 2u);
    EXPECT_EQ(g_screen, 100);
    EXPECT_FLOAT_EQ(g_loadProgress->GetPercent(), 100.0f);
    EXPECT_FLOAT_EQ(g_soundVolume, 0.25f);
    EXPECT_FLOAT_EQ(g_musicVolume, 1.0f); // empty: the default
    EXPECT_FLOAT_EQ(g_effectVolume, 0.0f);
    // The volumes must also reach the sound system: channel 0 takes the sound volume and channel 2
    // the effect volume.
    EXPECT_FLOAT_EQ(sound.GetChannelVolume(0), 0.25f);
    EXPECT_FLOAT_EQ(sound.GetChannelVolume(2), 0.0f);
}

struct SFailCase {
    const char* what;
    // The loader that is to fail, by its name without the journal's prefix; empty lets all of them
    // succeed.
    std::string logicFailing;
    // The factory makes no object for this menu, so its Load is never noted. With -1 none is
    // missing.
    int menuMissing;
    // This menu is made but its Load fails, so the call still appears in the journal. With -1 none
    // fails.
    int menuFailing;
    bool withLogic;
    std::vector<std::wstring> messages; // in this order, errors
    // The last journal entry once Start has given up; empty means that nothing was called at all.
    std::string lastCall;
};

class GameStartFails : public GameStart, public ::testing::WithParamInterface<SFailCase> {};

TEST_P(GameStartFails, StopsAtTheFirstFailingLoaderWithItsMessage) {
    const SFailCase& c = GetParam();
    factory.withLogic = c.withLogic;
    factory.logicFailing = c.logicFailing;
    factory.missing = c.menuMissing;
    factory.failing = c.menuFailing;
    MakeLoadingScreen();
    ASSERT_EQ(game->Init(env.core.get()), 1);
    // Opened after Init so that only errors from Start are collected.
    kvrcore::CDebugCapture log;
    EXPECT_EQ(game->Start(), 0) << c.what;
    std::vector<std::wstring> errors;
    for (const auto& r : log.Records())
        if (r.mark == kvrcore::EDebugMark::Error) errors.push_back(r.text);
    // Guards the comparison below, which walks back through as many errors as there are expected
    // messages and would otherwise run past the start of the list.
    ASSERT_GE(errors.size(), c.messages.size()) << c.what;
    // Compared from the back: the expected messages must be the last errors in this order, the
    // inner cause before the message of the stage around it. Earlier errors are allowed.
    EXPECT_TRUE(std::equal(c.messages.rbegin(), c.messages.rend(), errors.rbegin())) << c.what;
    // Kept apart because an empty journal has no last entry to read.
    if (c.lastCall.empty())
        EXPECT_TRUE(Journal().calls.empty()) << c.what;
    else
        EXPECT_EQ(Journal().calls.back(), c.lastCall) << c.what;
    // The steps taken are kept for the next start.
    EXPECT_GT(StepsWritten(), 0u) << c.what;
}

// The last call shows how far a start got. With LoadLevels failing it is that call itself, so
// LoadRegions was not tried. With the main menu missing it stays at logic.LoadDialogs, the loader
// before the menus, while a broken esc menu gets as far as esc.Load.
INSTANTIATE_TEST_SUITE_P(
    Table, GameStartFails,
    ::testing::Values(
        SFailCase{"no logic",
                  "",
                  -1,
                  -1,
                  false,
                  {L"The story logic is not part of this program.", L"load steps!!!"},
                  ""},
        SFailCase{"steps", "LoadSteps", -1, -1, true, {L"load steps!!!"}, "logic.LoadSteps"},
        SFailCase{"levels", "LoadLevels", -1, -1, true, {L"load levels !!!"}, "logic.LoadLevels"},
        SFailCase{"regions", "LoadRegions", -1, -1, true, {L"load regions !!!"}, "logic.LoadRegions"},
        SFailCase{
            "mini games", "LoadMiniGames", -1, -1, true, {L"load mini games !!!"}, "logic.LoadMiniGames"},
        SFailCase{"roliki", "LoadRoliki", -1, -1, true, {L"load roliki !!!"}, "logic.LoadRoliki"},
        SFailCase{"predmets", "LoadPredmets", -1, -1, true, {L"load predmets !!!"}, "logic.LoadPredmets"},
        SFailCase{
            "hog", "LoadHogPredmets", -1, -1, true, {L"load hog_predmets !!!"}, "logic.LoadHogPredmets"},
        SFailCase{"dialogs", "LoadDialogs", -1, -1, true, {L"load dialogs personag!!!"}, "logic.LoadDialogs"},
        SFailCase{"story", "LoadLogic", -1, -1, true, {L"load sadanies!!!"}, "logic.LoadLogic"},
        SFailCase{"main menu missing",
                  "",
                  MENU_MAIN,
                  -1,
                  true,
                  {L"The interface object of Data\\Interface\\MainMenu.xml is not part of this program.",
                   L"Load main menu.", L"Load interface !!!"},
                  "logic.LoadDialogs"},
        SFailCase{"esc menu broken",
                  "",
                  -1,
                  MENU_ESC,
                  true,
                  {L"Load esc menu.", L"Load interface !!!"},
                  "esc.Load"},
        SFailCase{"hint box broken",
                  "",
                  -1,
                  MENU_HINT_2,
                  true,
                  {L"Load hint menu", L"Load interface !!!"},
                  "hint2.Load"},
        SFailCase{"last object broken",
                  "",
                  -1,
                  MENU_ALL_MORPH,
                  true,
                  {L"Load AllMorphMenu", L"Load interface !!!"},
                  "allMorph.Load"}));

TEST_F(GameStart, SoundsAndEmittersAreLoadedBeforeTheStory) {
    ASSERT_EQ(game->Init(env.core.get()), 1);
    kvrcore::CDebugCapture log;
    // Valid XML with the wrong root again: the sounds load, and the emitters are the first thing
    // to fail.
    kvrfile::CFileSystem::Instance().AddMemoryFile(L"Data\\Particles\\Emiters.xml", std::string("<Other/>"));
    EXPECT_EQ(game->Start(), 0);
    // All three sounds are in and the journal below is empty, so the failure lies after the sounds
    // and before the first story loader.
    EXPECT_EQ(sound.GetSoundCount(), 3u);
    EXPECT_TRUE(log.Has(L"Load particle emiter info from file", kvrcore::EDebugMark::Error));
    EXPECT_TRUE(log.Has(L"Load particles info", kvrcore::EDebugMark::Error));
    EXPECT_TRUE(Journal().calls.empty());

    // Without a particle-state manager loading goes on; without a sound table it stops first.
    env.core->SetParticleStateManager(nullptr);
    // Init copied the core's pointer into this global, so both have to be cleared to take the
    // manager away.
    g_particleStates = nullptr;
    // The broken emitter table is still in place, so answering 1 means that it no longer matters
    // without a manager.
    EXPECT_EQ(game->LoadEmitters(), 1);
    // (the logic made by the first start is replaced, and deleted, by the next)
    kvrfile::CFileSystem::Instance().AddMemoryFile(L"DataLoc\\Sounds\\Sounds.xml", std::string("<Other/>"));
    // Emptied so that the checks below cannot be met by messages of the first start.
    log.Clear();
    EXPECT_EQ(game->Start(), 0);
    EXPECT_TRUE(log.Has(L"Load games sound.", kvrcore::EDebugMark::Error));
    EXPECT_TRUE(log.Has(L"Load sound !!!", kvrcore::EDebugMark::Error));
}

TEST_F(GameStart, FirstSoundNotificationMakesNoStep) {
    MakeLoadingScreen();
    CGame::OnSoundLoaded();
    EXPECT_EQ(g_soundLoadCount, 1);
    EXPECT_EQ(g_loadProgress->GetMusicRequest(), 0);
    CGame::OnSoundLoaded();
    // The counter stays at 1 after the second call: it only marks that the first notification has
    // passed and does not count the sounds.
    EXPECT_EQ(g_soundLoadCount, 1);
    // The second notification also raises the music request, which the first left at 0.
    EXPECT_EQ(g_loadProgress->GetMusicRequest(), 1);
    // The progress file is written when loading finishes, so the steps can be read only after this
    // call. Two notifications give one step.
    g_loadProgress->Finish();
    EXPECT_EQ(StepsWritten(), 1u);
}

TEST_F(GameStart, ReleaseWritesVolumesAndPlayerAndDeletesEverything) {
    WriteProfiles({L"Anna"});
    ASSERT_EQ(game->Init(env.core.get()), 1);
    // Changed in memory only, so the value found in the file below must have been written by
    // Release, with six decimals.
    g_soundVolume = 0.75f;
    game->Release();
    EXPECT_EQ(g_camera, nullptr);
    EXPECT_EQ(g_mouseCursor, nullptr);
    EXPECT_EQ(g_profileManager, nullptr);
    std::string ini = folders.dir.Read("user/game.ini");
    EXPECT_NE(ini.find("SoundVolume=0.750000"), std::string::npos) << ini;
    // No name was stored beforehand, so Anna is the first profile, chosen by Init.
    EXPECT_NE(ini.find("PlayerName=Anna"), std::string::npos) << ini;
}

} // namespace

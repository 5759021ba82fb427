// The story data loaders on small files held in memory: tables, messages and loading steps.
#include <gtest/gtest.h>

#include <typeinfo>

#include "KVRCore/ModelFile.h"
#include "KVRGame/DialogManager.h"
#include "KVRGame/GUIEditBox.h"
#include "KVRGame/GUIForm.h"
#include "KVRGame/TextManager.h"
#include "LoadProgress.h"
#include "Logic/LogicGlobals.h"
#include "ProgressTracker.h"
#include "unit/Logic/LogicDoubles.h"
#include "unit/Logic/LogicTestUtil.h"
#include "unit/Platform/TestDir.h"
#include "unit/Shell/ShellEnv.h"
#include "unit/Shell/ShellImages.h"

using namespace logictest;

namespace {

// Counts the loading steps made while it lives.
class CStepCounter {
public:
    // The tracker is handed to progress, and the raw pointer is kept only to read the count later.
    // While the counter lives, the loaders find it through the global g_loadProgress.
    CStepCounter() {
        tracker = new CProgressTracker();
        progress.SetTracker(tracker);
        g_loadProgress.reset(&progress); // lent: released, never deleted
    }
    // The destructor body runs before the members are destroyed, so the global lets go of progress
    // before progress is gone. Without the release the global would later delete an object it
    // never owned.
    ~CStepCounter() { (void)g_loadProgress.release(); }
    // The tracker notes one time per step, so the number of times is the number of steps.
    size_t Count() const { return tracker->GetCurrentTimes().size(); }

private:
    CLoadProgress progress;
    CProgressTracker* tracker;
};

// Gives each test a running core, files in memory and an empty logic. The loaders reach the core,
// the renderer and the texts through globals, which is why these are set and cleared here.
class Loaders : public ::testing::Test {
protected:
    // Init has to come first, because the globals are taken from the core it builds. The story
    // texts are loaded last, through the text manager. The same key "key" stands in two groups
    // with different texts, which the item test uses to tell the groups apart.
    void SetUp() override {
        ASSERT_TRUE(env.Init());
        g_gameCore = env.core.get();
        g_renderSystem = env.Render();
        g_textManager = env.core->GetTextManager();
        files.Add(L"Data\\Texts\\story.xml", R"(<Texts>
            <Group Name="k_items"><Text Key="key" Value="Key"/><Text Key="vase" Value="Vase"/></Group>
            <Group Name="k_hints"><Text Key="key" Value="An old key."/></Group>
            <Group Name="k_hog"><Text Key="v1" Value="Upper half"/></Group></Texts>)");
        ASSERT_GE(g_textManager->Load(L"Data\\Texts\\story.xml"), 0);
    }
    // The logic lets go of its objects while the globals are still set, and only then are these
    // nulled. The model cache goes last, so models made for one test do not stay for the next.
    void TearDown() override {
        logic.Release();
        g_gameCore = nullptr;
        g_renderSystem = nullptr;
        g_textManager = nullptr;
        kvrcore::ClearModelFileCache();
    }
    shelltest::CCoreEnv env;
    CMemoryFiles files;
    // Declared last and so destroyed first, while env and files still exist.
    CLogic logic;
};

// Seven elements give five steps. Tags match in any case, as "level" and "ROLIK" show. The unknown
// tag Other is dropped, and so is the last Level, which has no NameStep.
TEST_F(Loaders, Steps) {
    files.Add(L"Data\\Logic\\Steps.xml", R"(<steps>
        <level NameStep="S1" NameState="InitEpisod" Value="Ep" Name="n" Value2="v2"/>
        <ROLIK NameStep="S2" Value="r"/>
        <Dialog NameStep="S3"/><Map NameStep="S4"/><MiniGame NameStep="S5" Value="MG"/>
        <Other NameStep="S6"/><Level Value="no name"/></steps>)");
    files.Add(L"Data\\Logic\\NoRoot.xml", "<Other><Level NameStep=\"S\"/></Other>");
    ASSERT_EQ(logic.LoadSteps(L"Data\\Logic\\steps.XML"), 1);
    ASSERT_EQ(logic.steps.size(), 5u);
    const int types[] = {STEP_LEVEL, STEP_ROLIK, STEP_DIALOG, STEP_MAP, STEP_MINIGAME};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(logic.steps[i].type, types[i]);
    EXPECT_EQ(logic.steps[0].NameState, L"InitEpisod");
    EXPECT_EQ(logic.steps[0].Value2, L"v2");
    EXPECT_EQ(logic.steps[4].Value, L"MG");

    // A file with another root counts as read: the answer is 1 and the old steps are gone. Only a
    // file that cannot be read gives 0.
    EXPECT_EQ(logic.LoadSteps(L"Data\\Logic\\NoRoot.xml"), 1);
    EXPECT_TRUE(logic.steps.empty());
    kvrcore::CDebugCapture log;
    EXPECT_EQ(logic.LoadSteps(L"Data\\Logic\\Missing.xml"), 0);
    EXPECT_EQ(Messages(log), std::vector<std::wstring>{L"Load file xml Data\\Logic\\Missing.xml info steps logic."});
}

// The factories are replaced by ones that make doubles, so the test sees which names reach a
// factory and how many objects are alive.
TEST_F(Loaders, ScenesFramesAndCutScenesThroughTheFactories) {
    files.Add(L"Data\\Level\\Levels.xml", R"(<Levels><Level Xml="Back_30.xml"/><level/>
        <Level Xml="..\Evil.xml"/><LEVEL xml="Back_S1.xml"/></Levels>)");
    files.Add(L"Data\\Regions\\FormRegion.xml", "<Form><GUI/></Form>");
    files.Add(L"Data\\Regions\\Regions.xml", R"(<Regions><Region Xml="Back_1_reg_1.xml"/></Regions>)");
    files.Add(L"Data\\MiniGame\\MiniGames.xml", R"(<MiniGame><Game Name="MG_A"/><Game/><Game Name="MG_B"/>
        </MiniGame>)");
    files.Add(L"Data\\Roliki\\Roliki.xml", R"(<Roliki><Rolik Name="r1" File="r1.xml"/><Rolik Name="r2"/>
        <Rolik File="x.xml"/><Rolik Name="r1" File="other.xml"/><Rolik Name="r3" File="r3.xml"/></Roliki>)");
    std::vector<std::wstring> created;
    // Notes each name it is asked for, so the test can prove which names never get this far.
    logic.factories.createLevel = [&](const wchar_t* n) -> CBaseLevel* {
        created.push_back(n);
        return new CLevelDouble();
    };
    logic.factories.createRegion = [](const wchar_t*) -> CBaseRegion* { return new CRegionDouble(); };
    logic.factories.createMiniGame = [](const wchar_t* n) -> CBaseMiniGame* { return new CMiniGameDouble(n); };
    logic.factories.createRolik = [](const wchar_t* n, const wchar_t*) -> CBaseRolik* {
        return new CRolikDouble(n);
    };

    kvrcore::CDebugCapture log;
    // Loads everything twice. If the second load did not delete the first objects, four scenes
    // would be alive instead of two.
    for (int pass = 0; pass < 2; ++pass) {
        CStepCounter steps;
        ASSERT_EQ(logic.LoadLevels(), 1);
        ASSERT_EQ(logic.LoadRegions(), 1);
        ASSERT_EQ(logic.LoadMiniGames(), 1);
        ASSERT_EQ(logic.LoadRoliki(), 1);
        // The scene list has four elements, but one has no Xml and one leads out of the folder,
        // which leaves two. One region and two named frames follow. Cut scenes add no step.
        EXPECT_EQ(steps.Count(), 2u + 1u + 2u) << "one step per scene, region and frame";
        // A second load deletes what the first made.
        EXPECT_EQ(CLevelDouble::Alive(), 2);
        EXPECT_EQ(CRegionDouble::Alive(), 1);
        EXPECT_EQ(CMiniGameDouble::Alive(), 2);
    }
    // Each pass asks for the two good names in file order. The refused name never reaches the
    // factory.
    EXPECT_EQ(created, (std::vector<std::wstring>{L"Back_30.xml", L"Back_S1.xml", L"Back_30.xml", L"Back_S1.xml"}));
    ASSERT_EQ(g_levelList.size(), 2u);
    EXPECT_EQ(g_levelList[0]->GetName(), L"Back_30.xml");
    // The list holds a bare name, and the loader puts the level folder before it.
    EXPECT_EQ(static_cast<CLevelDouble*>(g_levelList[1])->loadedFile, L"Data\\Level\\Back_S1.xml");
    EXPECT_EQ(g_regionList[0]->GetName(), L"Back_1_reg_1.xml");
    EXPECT_NE(g_regionForm, nullptr);
    EXPECT_EQ(logic.FindMiniGame(L"mg_b"), g_miniGameList[1]);
    // r1 and r3 are left. r2 has no File, one entry has no Name, and the second r1 adds nothing.
    EXPECT_EQ(g_rolikMap.size(), 2u);
    EXPECT_EQ(g_rolikMap.at(L"r1")->GetName(), L"r1");
    // One message per pass. A refused name is skipped and LoadLevels still answers 1, whereas a
    // scene that fails to load stops the list, as the next test shows.
    EXPECT_EQ(Messages(log), (std::vector<std::wstring>{L"Load level ..\\Evil.xml", L"Load level ..\\Evil.xml"}));
    logic.Release();
    EXPECT_EQ(CLevelDouble::Alive() + CRegionDouble::Alive() + CMiniGameDouble::Alive(), 0);
}

// Each row names one loader, the file it meets and the message it must end with. An empty file
// name means that no file is added, so the loader finds it missing.
TEST_F(Loaders, ListFailuresStopStartUp) {
    struct SCase {
        const char* what;
        std::wstring file;
        std::string text;
        // A pointer to a member function, so that one loop can call each of the loaders on the
        // same logic.
        int (CLogic::*load)();
        std::wstring message;
    };
    const SCase cases[] = {
        {"levels missing", L"", "", &CLogic::LoadLevels, L"No load file for info levels."},
        {"levels root", L"Data\\Level\\Levels.xml", "<Other/>", &CLogic::LoadLevels, L"No find teg levels."},
        {"level file", L"Data\\Level\\Levels.xml", "<Levels><Level Xml=\"Bad.xml\"/></Levels>", &CLogic::LoadLevels,
         L"Load level Bad.xml"},
        {"region frame", L"", "", &CLogic::LoadRegions, L"Load form for regions"},
        {"mini games root", L"Data\\MiniGame\\MiniGames.xml", "<Games/>", &CLogic::LoadMiniGames,
         L"No find teg MiniGame."},
        {"mini game init", L"Data\\MiniGame\\MiniGames.xml", "<MiniGame><Game Name=\"MG\"/></MiniGame>",
         &CLogic::LoadMiniGames, L"Init mini game MG"},
        {"roliki missing", L"", "", &CLogic::LoadRoliki, L"No load file for info roliki."},
        {"roliki root", L"Data\\Roliki\\Roliki.xml", "<R/>", &CLogic::LoadRoliki, L"No find teg Roliki."},
        {"dialogs", L"", "", &CLogic::LoadDialogs, L"No load dialog for gamepanel personages."},
    };
    // Both doubles are built to fail: the scene refuses its file and the frame answers -1 from its
    // start.
    logic.factories.createLevel = [](const wchar_t*) -> CBaseLevel* { return new CLevelDouble(false); };
    logic.factories.createMiniGame = [](const wchar_t* n) -> CBaseMiniGame* { return new CMiniGameDouble(n, -1); };
    for (const SCase& c : cases) {
        CMemoryFiles local;
        if (!c.file.empty()) local.Add(c.file, c.text);
        kvrcore::CDebugCapture log;
        EXPECT_EQ((logic.*c.load)(), 0) << c.what;
        // Only the last message is compared, since others may be logged before it.
        EXPECT_EQ(Messages(log).back(), c.message) << c.what;
    }
    EXPECT_EQ(CLevelDouble::Alive() + CMiniGameDouble::Alive(), 0) << "a failed entry is deleted";
}

// One list holds the good and the bad cases of the four kinds of item. A push item takes its model
// by the prefix S_. A find item needs a whole model with F_, and its pieces are named K_, the
// item, _0 and the number.
TEST_F(Loaders, Items) {
    using shelltest::Model;
    using shelltest::ScreenQuad;
    auto quad = [] { return ScreenQuad(0, 0, 10, 10, 0, 0xFFFFFFFF); };
    ASSERT_TRUE(shelltest::AddModelFile(L"Data\\Predmets\\Key.kvrm", {Model(L"S_Key", quad())}));
    ASSERT_TRUE(shelltest::AddModelFile(L"Data\\Predmets\\One.kvrm", {Model(L"F_Coins", quad())}));
    // The file exists but has no F_Lost in it, which is a different case from a file that is
    // missing.
    ASSERT_TRUE(shelltest::AddModelFile(L"Data\\Predmets\\NoWhole.kvrm", {Model(L"Other", quad())}));
    std::vector<kvrcore::SModelData> pieces = {Model(L"F_Urn", quad())};
    // The 0 is fixed text and not padding, so the tenth piece is K_Urn_010 and the next one asked
    // for is K_Urn_011.
    for (int i = 1; i <= 10; ++i) pieces.push_back(Model(L"K_Urn_0" + std::to_wstring(i), quad()));
    pieces.push_back(Model(L"Spare", quad())); // the eleventh piece name is missing from the file
    ASSERT_TRUE(shelltest::AddModelFile(L"Data\\Predmets\\Urn.kvrm", pieces));
    files.Add(L"Data\\Logic\\predmets.xml", R"(<Panel><Predmets Def_Key_Text="k_items" Def_Key_Text_Hint="k_hints">
        <push Name="Key" Model="Data\Predmets\Key.kvrm" TextPanel="key" TextLevelHint="key" KeyTextTips="tk" Count="2"/>
        <push Name="Key" Model="Data\Predmets\Missing.kvrm"/>
        <PUSH Name="Ghost" Model="x"/>
        <push Name="Bad" Model="Data\Predmets\Missing.kvrm"/>
        <push Model="Data\Predmets\Key.kvrm"/>
        <find Name="Urn" Model="Data\Predmets\Urn.kvrm" TextPanel="vase"/>
        <find Name="Coins" Model="Data\Predmets\One.kvrm" count="-3"/>
        <find Name="Air" Model="Data\Predmets\None.kvrm"/>
        <find Name="Lost" Model="Data\Predmets\NoWhole.kvrm"/>
        <free Name="Candle" Model="Data\Predmets\Key.kvrm"/>
        <free Name="NoCandle" Model=""/>
        <replace Name="Swap" Model="ignored"><push Name="Key"/><push Name=""/><push Name="Ghost"/></replace>
        <replace Name="Empty"/>
        <other Name="Whatever"/>
      </Predmets></Panel>)");
    kvrcore::CDebugCapture log;
    CStepCounter steps;
    ASSERT_EQ(logic.LoadPredmets(L"Data\\Logic\\predmets.xml"), 1);

    // "Key" is listed twice. The second entry fails to load its model and logs that, but the first
    // one stays as it was.
    const SPredmetInfo& key = logic.pushItems.at(L"Key");
    EXPECT_FALSE(key.model.Empty());
    // The same key is looked up in two groups: Def_Key_Text leads to "Key" and Def_Key_Text_Hint
    // to "An old key.". KeyTextTips is kept as the key itself, without a lookup.
    EXPECT_EQ(key.TextPanel, L"Key");
    EXPECT_EQ(key.TextLevelHint, L"An old key.");
    EXPECT_EQ(key.KeyTextTips, L"tk");
    EXPECT_EQ(key.Count, 2);
    EXPECT_TRUE(logic.pushItems.at(L"Ghost").model.Empty()) << "a one-letter model loads nothing, carries nothing";
    EXPECT_FALSE(logic.pushItems.count(L"Bad"));
    const SComplexPredmetInfo& urn = logic.findItems.at(L"Urn");
    EXPECT_EQ(urn.pieces.size(), 10u) << "pieces _01 to _010; the eleventh is missing";
    EXPECT_EQ(urn.Count, 0);
    EXPECT_EQ(urn.TextPanel, L"Vase");
    // The list says -3, and the item ends up with 0.
    EXPECT_EQ(logic.findItems.at(L"Coins").Count, 0);
    // A find item whose file is missing stays in the table without a model. Lost, whose file lacks
    // the whole model, is left out.
    EXPECT_TRUE(logic.findItems.at(L"Air").model.Empty());
    EXPECT_FALSE(logic.findItems.count(L"Lost"));
    EXPECT_FALSE(logic.freeItems.at(L"Candle").model.Empty());
    EXPECT_FALSE(logic.freeItems.count(L"NoCandle"));
    // The names keep their order and the empty one is skipped. Ghost is accepted although it has
    // no model.
    EXPECT_EQ(logic.replaceItems.at(L"Swap"), (std::vector<std::wstring>{L"Key", L"Ghost"}));
    EXPECT_FALSE(logic.replaceItems.count(L"Empty"));
    EXPECT_EQ(steps.Count(), 9u) << "every element not skipped";
    // The logic's own messages (the engine names the missing files and models before them).
    std::vector<std::wstring> own;
    // rfind with position 0 gives 0 only when the text starts with the prefix, so this keeps the
    // messages with neither prefix.
    for (const auto& m : Messages(log))
        if (m.rfind(L"Model file not found", 0) != 0 && m.rfind(L"No model ", 0) != 0) own.push_back(m);
    // The message about K_Urn_011 does not mean that Urn failed: it marks where the search for
    // pieces ended. The free item NoCandle is reported with the word push, so the text does not
    // tell the two kinds apart.
    EXPECT_EQ(own, (std::vector<std::wstring>{L"No load model for push predmet Key",
                                                         L"No load model for push predmet Bad",
                                                         L"No load model for find predmet Urn kusok = K_Urn_011",
                                                         L"Invalid count object for predmet Coins",
                                                         L"No load model for find predmet Lost",
                                                         L"No load model for push predmet NoCandle"}));
    EXPECT_EQ(logic.LoadPredmets(L"Data\\Logic\\none.xml"), 0);
}

// Of four entries one is stored. The first hk_1 wins over the second, hk_2 has no NameText, and
// the last has no Name. The stored text is the one found under v1 in the group k_hog, not the key.
TEST_F(Loaders, HiddenObjectTextsAndDialogs) {
    files.Add(L"Data\\Logic\\hog.xml", R"(<Predmets DefKeyValue="k_hog"><Predmet Name="hk_1" NameText="v1"/>
        <Predmet Name="hk_1" NameText="other"/><Predmet Name="hk_2"/><Predmet NameText="v1"/></Predmets>)");
    ASSERT_EQ(logic.LoadHogPredmets(L"Data\\Logic\\hog.xml"), 1);
    EXPECT_EQ(logic.hogItemTexts, (SStringMap{{L"hk_1", L"Upper half"}}));
    files.Add(L"Data\\Dialogi\\GPDialogs.xml", R"(<Dialogs><Dialog Name="tips_gp"/></Dialogs>)");
    ASSERT_EQ(logic.LoadDialogs(), 1);
    kvrgame::CDialogManager* first = g_dialogManager;
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(logic.LoadDialogs(), 1) << "a second load replaces (and deletes) the first manager";
    EXPECT_NE(g_dialogManager, nullptr);
}

// A bad episode does not stop the logic file: the answer is 1 although Missing.xml cannot be read.
// NoBack.xml is read but has no scenes, so it is left out without a message.
TEST_F(Loaders, LogicFileConsoleAndEpisodes) {
    files.Add(L"Data\\Logic\\logic.xml", R"(<Logic><EditBox X="10" Y="10" W="200" H="30"/>
        <Episodes><Episode XML="A.xml"/><Episode/><Episode XML="NoBack.xml"/><Episode XML="Missing.xml"/>
        <Episode XML="A2.xml"/></Episodes></Logic>)");
    files.Add(L"Data\\Episodes\\A.xml", R"(<E Name="Ep_A"><Back Name="B1"/></E>)");
    files.Add(L"Data\\Episodes\\A2.xml", R"(<E Name="Ep_A"><Back Name="Other"/></E>)");
    files.Add(L"Data\\Episodes\\NoBack.xml", R"(<E Name="Ep_N"><End Value="3"/></E>)");
    kvrcore::CDebugCapture log;
    CStepCounter steps;
    ASSERT_EQ(logic.LoadLogic(L"Data\\Logic\\logic.xml"), 1);
    // Four of the five Episode elements have an XML attribute, which gives 4 times 2 steps, and
    // the one without it adds the last.
    EXPECT_EQ(steps.Count(), 2u * 4 + 1) << "two steps per Episode with XML, one without";
    EXPECT_NE(logic.editBox, nullptr);
    ASSERT_EQ(logic.episodes.size(), 1u);
    EXPECT_TRUE(logic.episodes.at(L"Ep_A").state.backCounters.count(L"B1")) << "the first Ep_A stays";
    // One missing file gives two messages, the first from reading the episode file and the second
    // from the loop over the episodes.
    EXPECT_EQ(Messages(log), (std::vector<std::wstring>{L"Load episodes file Data\\Episodes\\Missing.xml",
                                                         L"Load episodes from file xml Missing.xml"}));

    files.Add(L"Data\\Logic\\nologic.xml", "<Other/>");
    ASSERT_EQ(logic.LoadLogic(L"Data\\Logic\\nologic.xml"), 1);
    // As with the steps, another root is no error but still empties what was loaded before.
    EXPECT_TRUE(logic.episodes.empty());
    EXPECT_EQ(logic.LoadLogic(L"Data\\Logic\\missing.xml"), 0);
    EXPECT_TRUE(log.Has(L"Load file xml Data\\Logic\\missing.xml info sadanies.", kvrcore::EDebugMark::Error));
}

// Uses the sample data from the source tree instead of files in memory, so a change to that data
// can fail this test.
TEST(SampleStory, ReloadReadsTheLogicFileWhateverTheCaseOfItsName) {
    kvrtest::CKeepWorkingDir keep;
    ASSERT_EQ(::chdir(KVR_SOURCE_DIR "/data"), 0);
    // The directory has just changed, so the file system has to look at the disk again before the
    // first load.
    kvrfile::CFileSystem::Instance().Refresh();
    CLogic logic;
    ASSERT_TRUE(logic.ReloadLogic(L"Data\\Logic\\Logic.xml"));
    ASSERT_EQ(logic.episodes.size(), 2u);
    const SEpisodeInfo& ep = logic.episodes.at(L"Episod_01");
    EXPECT_TRUE(ep.state.backCounters.count(L"Back_S1.xml"));
    // The last name is in lower case although the scene is called Back_S1.xml. The map compares
    // exactly, so the list must be stored in this spelling.
    for (const wchar_t* list : {L"a_init", L"a_episod_start", L"end_episod", L"a_open_back_back_s1"})
        EXPECT_TRUE(ep.state.actionTable.lists.count(list)) << kvrcore::WideToUtf8(list);
    EXPECT_TRUE(logic.episodes.at(L"Episod_Bonus").state.backCounters.count(L"Back_B1.xml"));
    ASSERT_EQ(logic.LoadSteps(L"Data\\Logic\\Steps.xml"), 1);
    ASSERT_EQ(logic.steps.size(), 10u);
    EXPECT_EQ(logic.steps[7].NameStep, L"Step_006") << "the bonus chapter starts at index 7";
}

} // namespace

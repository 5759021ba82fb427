// The level's frame: the order of its update and drawing steps, the two short-cuts, the panel's guards,
// the left-over cut-scene; binding, loading and starting its regions.
#include <cmath>

#include "Cutscenes/BaseRolik.h"
#include "KVRCore/DebugLog.h"
#include "unit/Levels/LevelTestUtil.h"

namespace {

using namespace backtest;
using namespace leveltest;

// A panel that logs the calls the level makes of it.
class CFramePanel : public CPanelDouble {
public:
    // Each panel call goes into the same log as the level's own steps, so one list shows where the
    // panel stands among them.
    long Update(float, kvrgame::CMouseCursor*) override {
        Log().push_back(L"panel Update");
        return 0;
    }
    long Render() override {
        Log().push_back(L"panel Render");
        return 0;
    }
    void RenderCursorItem() override { Log().push_back(L"panel RenderCursorItem"); }
    // Keeps the mode instead of logging it, so a cursor change adds no entry to the step lists
    // compared below.
    void SetCursorMode(int mode, kvrgame::CBaseGeometryObject*, kvrgame::CBaseGeometryObject*) override {
        cursorMode = mode;
    }
    int cursorMode = -1;
};

// A level whose every frame step only logs itself.
class CFrameLevel : public CBaseLevel {
public:
    using CBaseLevel::CBaseLevel;
    // The overrides that use R alone do not call the base, so a step has no effect here and the
    // log holds nothing but the sequence in which the level's frame methods call them.
    void R(const wchar_t* step) { Log().push_back(step); }
    void ResetPanelCursor() override { R(L"ResetPanelCursor"); }
    void UpdateDelayedActions(float) override { R(L"UpdateDelayedActions"); }
    void UpdateGlints(float) override { R(L"UpdateGlints"); }
    void UpdateLevelCursor(float, kvrgame::CMouseCursor*) override { R(L"UpdateLevelCursor"); }
    void UpdateLevel(float, kvrgame::CMouseCursor*) override { R(L"UpdateLevel"); }
    // The force flag goes into the log text because the callers differ: Update asks for
    // "UpdateCamera 0", UpdateWithPanel for "UpdateCamera 1".
    void UpdateCamera(float, int force) override { R(force ? L"UpdateCamera 1" : L"UpdateCamera 0"); }
    void UpdateListedAlpha(float, float) override { R(L"UpdateListedAlpha"); }
    void UpdateSceneHook(float) override { R(L"UpdateSceneHook"); }
    void UpdateModeHook(float, kvrgame::CMouseCursor*) override { R(L"UpdateModeHook"); }
    void UpdateTimedEventMode(float) override { R(L"UpdateTimedEventMode"); }
    void UpdatePathObjects(float) override { R(L"UpdatePathObjects"); }
    void UpdateOverlayFade(float) override { R(L"UpdateOverlayFade"); }
    void UpdateMiniGameFrame(float, kvrgame::CMouseCursor*) override { R(L"UpdateMiniGameFrame"); }
    void UpdateActiveRegion(float, kvrgame::CMouseCursor*) override { R(L"UpdateActiveRegion"); }
    void UpdateFade2(float) override { R(L"UpdateFade2"); }
    void UpdateHighlights(float) override { R(L"UpdateHighlights"); }
    void UpdateSounds(float) override { R(L"UpdateSounds"); }
    void UpdateMusic(float) override { R(L"UpdateMusic"); }
    void UpdateSoundEffects() override { R(L"UpdateSoundEffects"); }
    void UpdateHintMode(float, kvrgame::CMouseCursor*) override { R(L"UpdateHintMode"); }
    void UpdateItemWindowMode(float, kvrgame::CMouseCursor*) override { R(L"UpdateItemWindowMode"); }
    void UpdateDebugKeys() override { R(L"UpdateDebugKeys"); }
    void UpdateObjects(float) override { R(L"UpdateObjects"); }

    // Render calls this twice, with pass 0 before the panel and pass 1 after it; the two texts
    // keep the passes apart in the log.
    void RenderObjects(int pass) override { R(pass ? L"RenderObjects 1" : L"RenderObjects 0"); }
    void ClearPortalHover() override { R(L"ClearPortalHover"); }
    void RenderItemWindowMode() override { R(L"RenderItemWindowMode"); }
    void RenderOverlay() override { R(L"RenderOverlay"); }
    void RenderExtraOverlay() override { R(L"RenderExtraOverlay"); }
    void RenderCameraOverlay() override { R(L"RenderCameraOverlay"); }
    void RenderActiveRegion() override { R(L"RenderActiveRegion"); }
    void RenderActiveRegionTop() override { R(L"RenderActiveRegionTop"); }
    void RenderHintMode() override { R(L"RenderHintMode"); }
    void RenderFade2() override { R(L"RenderFade2"); }
    // Unlike the other steps this one goes on to the base, since the cut-scene and the panel's
    // held item are drawn there. Without that call "panel RenderCursorItem" would be missing after
    // this step, and the tests of what is left out would prove nothing.
    void RenderCutSceneAndPanelTop() override {
        R(L"RenderCutSceneAndPanelTop");
        CBaseLevel::RenderCutSceneAndPanelTop();
    }
    void RenderSubScene() override { R(L"RenderSubScene"); }
};

// A cut-scene that logs its alpha as it is drawn.
class CRecRolik : public CBaseRolik {
public:
    explicit CRecRolik(kvrgame::CGameCore* core) : CBaseRolik(core, L"rolik_test", L"rolik_test.xml") {}
    long Update(float, kvrgame::CMouseCursor*) override { return 0; }
    // Takes the alpha in force at the moment of drawing, so the vector's size is also the number
    // of draws.
    long Render() override {
        drawnAlpha.push_back(alpha);
        return 0;
    }
    void SetAlpha(float a) override { alpha = a; }
    // Records the argument and leaves g_activeRolik alone. The loop in the fading test can
    // therefore end before its limit only if the level itself clears that pointer. A value of -1
    // means the cut-scene was not stopped.
    void StopRolik(int withSounds) override { stopped = withSounds; }
    float alpha = 1.0f;
    std::vector<float> drawnAlpha;
    int stopped = -1;
};

// The level reaches the panel and the running cut-scene through globals, so the fixture sets up
// the panel for each test and clears both globals afterwards.
class LevelFrame : public CBackTest {
protected:
    void SetUp() override {
        CBackTest::SetUp();
        g_gamePanel = std::make_unique<CFramePanel>();
        // g_gamePanel owns the panel. This pointer only looks at it and must not be used once a
        // test has reset g_gamePanel.
        panel = dynamic_cast<CFramePanel*>(g_gamePanel.get());
    }
    void TearDown() override {
        g_gamePanel.reset();
        // Tests point this at a cut-scene on their own stack, which is gone by now; left set, it
        // would dangle into the next test.
        g_activeRolik = nullptr;
        CBackTest::TearDown();
    }
    // Clears the log first, so the result covers this run alone. It returns a copy and leaves the
    // entries in the log, which lets a test drop the result and ask Has about the same run.
    std::vector<std::wstring> Steps(const std::function<void()>& run) {
        Log().clear();
        run();
        return Log();
    }
    SRegionList story;
    CFramePanel* panel = nullptr;
    CFrameLevel level{env.core.get()};
};

// The full update of a level with a panel, no modal window and no cut-scene: 23 entries. The panel
// comes after the level's modes, with the debug keys alone behind it. UpdateObjects is not in the
// list; it turns up in the episode forms further down.
const std::vector<std::wstring> kUpdateOrder = {
    L"ResetPanelCursor", L"UpdateDelayedActions", L"UpdateGlints", L"UpdateLevelCursor", L"UpdateLevel",
    L"UpdateCamera 0", L"UpdateListedAlpha", L"UpdateSceneHook", L"UpdateModeHook", L"UpdateTimedEventMode",
    L"UpdatePathObjects", L"UpdateOverlayFade", L"UpdateMiniGameFrame", L"UpdateActiveRegion", L"UpdateFade2",
    L"UpdateHighlights", L"UpdateSounds", L"UpdateMusic", L"UpdateSoundEffects", L"UpdateHintMode",
    L"UpdateItemWindowMode", L"panel Update", L"UpdateDebugKeys"};

// The panel is drawn between the two object passes, so the objects of pass 1, the region's top
// part, the hint, the fade and the cut-scene all come after it, and the held item comes after the
// cut-scene.
const std::vector<std::wstring> kRenderOrder = {
    L"RenderObjects 0", L"ClearPortalHover", L"RenderItemWindowMode", L"RenderOverlay", L"RenderExtraOverlay",
    L"RenderCameraOverlay", L"RenderActiveRegion", L"panel Render", L"RenderObjects 1", L"RenderActiveRegionTop",
    L"RenderHintMode", L"RenderFade2", L"RenderCutSceneAndPanelTop", L"panel RenderCursorItem", L"RenderSubScene"};

// Whole lists are compared, so a missing, added, doubled or swapped step fails the test.
TEST_F(LevelFrame, UpdateAndRenderRunEveryStepInOrder) {
    EXPECT_EQ(Steps([&] { level.Update(0.1f, nullptr); }), kUpdateOrder);
    EXPECT_EQ(Steps([&] { level.Render(); }), kRenderOrder);

    // Without the panel the same steps run, less the panel's.
    g_gamePanel.reset();
    // The expected list is a copy with the panel's entry taken out, so the remaining 22 steps must
    // keep their order exactly. The drawing list below loses two of its 15 entries in the same
    // way.
    std::vector<std::wstring> update = kUpdateOrder;
    std::erase(update, L"panel Update");
    EXPECT_EQ(Steps([&] { level.Update(0.1f, nullptr); }), update);
    std::vector<std::wstring> render = kRenderOrder;
    std::erase(render, L"panel Render");
    std::erase(render, L"panel RenderCursorItem");
    EXPECT_EQ(Steps([&] { level.Render(); }), render);
}

// Each guard is tried by itself: first the penalty with no cut-scene, then a cut-scene with no
// penalty. The last update has neither and shows that the panel resumes at once.
TEST_F(LevelFrame, ThePanelRestsDuringTheMisclickPenaltyAndUnderACutScene) {
    level.burning = 1;
    Steps([&] { level.Update(0.1f, nullptr); });
    EXPECT_FALSE(Has(L"panel Update"));
    // The penalty has to end before the cut-scene is set, or the second check would pass without
    // the cut-scene's guard.
    level.burning = 0;
    CRecRolik rolik(env.core.get());
    g_activeRolik = &rolik;
    Steps([&] { level.Update(0.1f, nullptr); });
    EXPECT_FALSE(Has(L"panel Update"));
    g_activeRolik = nullptr;
    Steps([&] { level.Update(0.1f, nullptr); });
    EXPECT_TRUE(Has(L"panel Update"));
}

TEST_F(LevelFrame, ShortCutsRunOnlyTheModalFrameOrTheRegion) {
    CRecFrame frame(env.core.get(), L"MG", true);
    level.miniGame = &frame;
    // The frame pointer and mode 1 at the front of the queue are set together, as a mini-game
    // window needs both to count as the current mode.
    level.modeQueue = {1};
    // The debug keys still run under a modal frame. Under a region shown as a sub-scene, further
    // down, they do not.
    EXPECT_EQ(Steps([&] { level.Update(0.1f, nullptr); }),
              (std::vector<std::wstring>{L"UpdateMiniGameFrame", L"UpdateDebugKeys"}));
    EXPECT_EQ(Steps([&] { level.Render(); }), std::vector<std::wstring>{L"RenderSubScene"});

    // A frame that is not modal leaves the whole order.
    frame.modal = false;
    EXPECT_EQ(Steps([&] { level.Update(0.1f, nullptr); }), kUpdateOrder);
    // Taken away before the region's part, so that what follows depends on the region alone.
    level.miniGame = nullptr;

    CSpyRegion region(env.core.get(), L"R");
    level.openRegion = &region;
    level.modeQueue = {4};
    // This flag chooses the short-cut: with it set, updating and drawing shrink to the region's
    // one step each; with it cleared, the same open region leaves the full order in place.
    region.subScene = true;
    EXPECT_EQ(Steps([&] { level.Update(0.1f, nullptr); }), std::vector<std::wstring>{L"UpdateActiveRegion"});
    EXPECT_EQ(Steps([&] { level.Render(); }), std::vector<std::wstring>{L"RenderActiveRegion"});
    region.subScene = false;
    EXPECT_EQ(Steps([&] { level.Update(0.1f, nullptr); }), kUpdateOrder);
}

TEST_F(LevelFrame, RenderWithoutPanelLeavesOutThePanelTheCutSceneAndTheHeldItem) {
    CRecRolik rolik(env.core.get());
    g_activeRolik = &rolik;
    const std::vector<std::wstring> steps = Steps([&] { level.RenderWithoutPanel(); });
    // Whatever holds the panel back during the call must be undone on return, or the next ordinary
    // Render would lose the panel too.
    EXPECT_EQ(level.panelSuppressed, 0);
    for (const wchar_t* absent : {L"panel Render", L"RenderCutSceneAndPanelTop", L"panel RenderCursorItem"})
        EXPECT_EQ(std::count(steps.begin(), steps.end(), absent), 0) << absent;
    // The override of RenderCutSceneAndPanelTop passes on to the base, so a draw of the cut-scene
    // by that way would have left an alpha here.
    EXPECT_TRUE(rolik.drawnAlpha.empty());

    // The held item is not drawn over a mini-game frame (mode 1).
    g_activeRolik = nullptr;
    level.modeQueue = {1};
    // Called directly, with no cut-scene and the panel present, so the mode alone can be what
    // keeps the held item back.
    Steps([&] { level.RenderCutSceneAndPanelTop(); });
    EXPECT_FALSE(Has(L"panel RenderCursorItem"));
}

TEST_F(LevelFrame, TheEpisodeFormsUpdateAndDrawWhatTheyName) {
    EXPECT_EQ(Steps([&] { level.UpdateSceneObjects(0.1f, nullptr); }), std::vector<std::wstring>{L"UpdateObjects"});
    // The panel's own Update is not expected here in spite of the method's name, and the camera is
    // updated with force 1 where the ordinary frame passes 0.
    EXPECT_EQ(Steps([&] { level.UpdateWithPanel(0.1f, nullptr); }),
              (std::vector<std::wstring>{L"UpdateObjects", L"UpdateLevel", L"UpdateCamera 1"}));
    EXPECT_EQ(Steps([&] { level.RenderWithPanel(); }),
              (std::vector<std::wstring>{L"RenderObjects 0", L"panel Render"}));
    EXPECT_EQ(level.GetFadeFlag(), 1);
}

// The left-over cut-scene stays at alpha 1 in the episode's state 10, then fades 0.5 a second, is no longer
// drawn below 0 and is stopped once the fade is below -1.
TEST_F(LevelFrame, ALeftOverCutSceneFadesAndStops) {
    // A plain level is needed because CFrameLevel replaces UpdateLevel, where the fade is worked
    // out, with a log entry.
    CBaseLevel plain(env.core.get());
    CSpyEpisod episod;
    // The level reads the episode's state through its owner, so the owner has to be set before the
    // first update.
    plain.owner = &episod;
    CRecRolik rolik(env.core.get());
    g_activeRolik = &rolik;
    episod.episodeState = 10;
    // Starting from 0.3 shows that state 10 puts the fade back to 1 and does not merely hold it.
    // Had the fade run for this second, it would be -0.2.
    plain.cutSceneFade = 0.3f;
    plain.UpdateLevel(1.0f, nullptr);
    EXPECT_FLOAT_EQ(plain.cutSceneFade, 1.0f);

    episod.episodeState = 1;
    // A step of 0.25 s takes 0.125 off the fade. These fractions are exact in binary, so the fade
    // meets 0 and -1 exactly and the frame counts below do not depend on rounding.
    const float dt = 0.25f;
    int frames = 0;
    // The limit of 100 ends the loop with a failed count, instead of hanging, if the cut-scene is
    // never stopped.
    while (g_activeRolik && frames < 100) {
        plain.UpdateLevel(dt, nullptr);
        plain.RenderCutSceneAndPanelTop();
        ++frames;
    }
    // Alpha 0 after 2 s; stopped at the first update with a fade below -1, after 4.25 s.
    EXPECT_EQ(frames, 17);
    EXPECT_EQ(rolik.stopped, 1);
    // Drawing follows the update, so frame 1 draws 0.875 and frame 8 draws 0; frame 9 has -0.125
    // and draws nothing. Frame 16 reaches -1, which is not yet below -1, and frame 17 stops at
    // -1.125. The assertion also guards front and back against an empty vector.
    ASSERT_EQ(rolik.drawnAlpha.size(), 8u);
    EXPECT_FLOAT_EQ(rolik.drawnAlpha.front(), 0.875f);
    EXPECT_FLOAT_EQ(rolik.drawnAlpha.back(), 0.0f);
    for (float a : rolik.drawnAlpha) EXPECT_GE(a, 0.0f);
    // The last drawn alpha was 0, so the level must have put the cut-scene's own alpha back to 1;
    // the fade is not to stay on the object.
    EXPECT_FLOAT_EQ(rolik.alpha, 1.0f);
}

// ---- binding, loading and starting the regions

class LevelRegions : public CBackTest {
protected:
    // Builds a scene of three entries: the door's portal at 0, its target "TPOC_Door" at 1 and the
    // cabinet's region object at 2. The ind values in the logic text are these positions, so
    // adding or moving an object means changing them too.
    void SetUp() override {
        CBackTest::SetUp();
        Models(L"L1", {L"S_Door"}, {L"T_Door", L"TPOC_Door", L"T_Cab"});
        Logic(L"L1", R"(<Object NameModel="S_Door" TriangleModel="T_Door"/><Object TriangleModel="TPOC_Door"/>
                        <Object TriangleModel="T_Cab"/>)",
              R"(<portal><Object Name="Door" ind="0"/></portal><region><Object Name="Cab" ind="2"/></region>)");
        ASSERT_TRUE(LoadScene(level, L"L1"));
    }
    SRegionList story;
    CBaseLevel level{env.core.get()};
    CSpyRegion lowA{env.core.get(), L"a"};
    CSpyRegion upperB{env.core.get(), L"B"};
    CSpyRegion upperA{env.core.get(), L"A"};
    CSpyRegion upperC{env.core.get(), L"C"};
};

// UTF-16 order puts capitals first: "B" < "C" < "a".
TEST_F(LevelRegions, RegionsLoadUnloadAndStartInExactNameOrder) {
    // Added as a, C, B, an order that matches neither the expected one nor a case-blind one (a, B,
    // C), so the result must come from exact sorting.
    story.Add(lowA, L"L1.xml", L"a");
    story.Add(upperC, L"L1.xml", L"C");
    story.Add(upperB, L"L1.xml", L"B");
    Log().clear();
    ASSERT_EQ(level.Init(nullptr, nullptr), 1);
    EXPECT_EQ(Log(), (std::vector<std::wstring>{L"B Init", L"C Init", L"a Init"}));
    for (auto& [name, region] : level.regions) EXPECT_EQ(region->parent, &level);

    Log().clear();
    level.Load(1);
    level.Start(0);
    // Load and Start hand their argument on unchanged, but UnLoad(1) is expected to reach the
    // regions as 3.
    level.UnLoad(1);
    EXPECT_EQ(Log(), (std::vector<std::wstring>{L"B Load 1", L"C Load 1", L"a Load 1", L"B Start 0", L"C Start 0",
                                                L"a Start 0", L"B UnLoad 3", L"C UnLoad 3", L"a UnLoad 3"}));
}

TEST_F(LevelRegions, InitFindsRegionsWithoutRegardToCaseAndKeepsTheStorysSpelling) {
    CSpyRegion cabinet(env.core.get(), L"Reg_Cab");
    story.Add(cabinet, L"L1.xml", L"reg_cab");
    // A counter whose name has no region in the story. Init must pass over it without failing,
    // which the size of 1 below confirms.
    g_logicSave.backCounters[L"L1.xml"].regionEnd[L"Unknown"] = 1;
    cabinet.initAnswer = 0; // ignored by the level
    ASSERT_EQ(level.Init(nullptr, nullptr), 1);
    ASSERT_EQ(level.regions.size(), 1u);
    EXPECT_EQ(level.regions.begin()->first, L"reg_cab");
    // Case is ignored only while Init binds the regions. Afterwards the map holds the story's
    // spelling and the lookup is exact, so even the region's own spelling finds nothing.
    EXPECT_EQ(level.FindLevelRegion(L"Reg_Cab"), nullptr);
    EXPECT_EQ(level.FindLevelRegion(L"reg_cab"), &cabinet);
}

TEST_F(LevelRegions, InitWithoutCountersOrLogicFails) {
    story.Add(upperA, L"L1.xml", L"A");
    g_logicSave.backCounters.erase(L"L1.xml");
    // The capture must exist before Init runs, as it is asked for the error that Init writes.
    kvrcore::CDebugCapture log;
    EXPECT_EQ(level.Init(nullptr, nullptr), 0);
    EXPECT_TRUE(level.regions.empty());
    EXPECT_TRUE(log.Has(L"No find info sadanies back L1.xml", kvrcore::EDebugMark::Error));

    story.Add(upperA, L"L1.xml", L"A");
    g_logic.reset();
    EXPECT_EQ(level.Init(nullptr, nullptr), 0);
}

TEST_F(LevelRegions, ARegionThatFailsToStartStopsTheLevelsStart) {
    story.Add(upperA, L"L1.xml", L"A");
    story.Add(upperB, L"L1.xml", L"B");
    story.Add(lowA, L"L1.xml", L"a");
    ASSERT_EQ(level.Init(nullptr, nullptr), 1);
    level.Load(1);
    // Planted by hand to show that Start drops old markers even when a region makes it give up.
    level.portalMarkers.push_back({0, 99});
    // The regions start in the order A, B, a. With B answering 0, A has already started and "a"
    // must not be reached, so the log ends at B.
    upperB.startAnswer = 0;
    Log().clear();
    EXPECT_EQ(level.Start(0), 0);
    EXPECT_EQ(Log(), (std::vector<std::wstring>{L"A Start 0", L"B Start 0"}));
    EXPECT_TRUE(level.portalMarkers.empty());
}

TEST_F(LevelRegions, LoadBackTwiceKeepsTheEntriesAndStartSwitchesPortalTargetsOff) {
    // SetUp has already loaded this scene once. Loading it again must replace the entries and not
    // append them, or the count would double and indexes kept elsewhere would point at the wrong
    // objects.
    const size_t count = level.entries.size();
    ASSERT_TRUE(LoadScene(level, L"L1"));
    EXPECT_EQ(level.entries.size(), count);
    ASSERT_EQ(level.portalTriangles.size(), 1u);

    story.Add(upperA, L"L1.xml", L"A");
    ASSERT_EQ(level.Init(nullptr, nullptr), 1);
    level.Load(1);
    ASSERT_EQ(level.Start(0), 1);
    // The map's key is the entry of the portal itself and its value that of the "TPOC_" object,
    // here 0 and 1, so the door's own entry is looked at.
    const SBackRenderObject& door = level.entries[static_cast<size_t>(level.portalTriangles.begin()->first)];
    EXPECT_EQ(door.enabled, 0);
    EXPECT_EQ(door.interactive, 0);
    EXPECT_FLOAT_EQ(level.cutSceneFade, 1.0f);
}

} // namespace

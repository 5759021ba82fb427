// The level's own prefixes: "region" objects (opener name, eye cursor, opening as a task) and portals
// (markers, pointer cursor, the sound by depth and the camera move toward the "TPOC_" target).
#include "KVRGame/GameSoundSystem.h"
#include "KVRGame/TriangleObject3D.h"
#include "unit/Levels/BackClickUtil.h"
#include "unit/Levels/LevelTestUtil.h"
#include "unit/Sound/WavMaker.h"

namespace {

using namespace backtest;
using namespace leveltest;

// These must match the names in the sound list written in SetUp. The click cases compare them by
// address, so the table has to use these constants and not equal literals.
const wchar_t* const kNextSound = L"Perehod_na_sleduyuschii_bek";
const wchar_t* const kBackSound = L"Perehod_na_predyduschii_bek";

class CPortalPanel : public CPanelDouble {
public:
    // Keeps both object pointers, so a test can check which object is the pointer and what it is
    // aimed at.
    void SetCursorMode(int mode, kvrgame::CBaseGeometryObject* pointer, kvrgame::CBaseGeometryObject* target) override {
        cursorMode = mode;
        cursorPointer = pointer;
        cursorTarget = target;
    }
    int cursorMode = -1;
    kvrgame::CBaseGeometryObject* cursorPointer = nullptr;
    kvrgame::CBaseGeometryObject* cursorTarget = nullptr;
};

class CPortalLevel : public CListLevel {
public:
    using CListLevel::CListLevel;
    void HighlightFound(int index, int kind) override {
        Log().push_back(L"HighlightFound " + std::to_wstring(index) + L" " + std::to_wstring(kind));
    }
    // Logs the move and answers true without starting one, so cameraState stays as the test set
    // it. The target's z is cut to a whole number and the floats get six decimals, which gives
    // "camera 50 1.500000 1.500000 0.500000 0".
    bool StartCameraMove(const Vec3f* target, float zoom, float overlayScale, float speed, int flag) override {
        Log().push_back(L"camera " + std::to_wstring(static_cast<int>(target->z)) + L" " +
                        std::to_wstring(zoom) + L" " + std::to_wstring(overlayScale) + L" " + std::to_wstring(speed) +
                        L" " + std::to_wstring(flag));
        return true;
    }
};

// Entries: 0 the door (trigger at z -199), 1 the way back (-201), 2 a portal without a trigger, 3 the door's
// target "TPOC_Door" (z 50), 4 the cabinet ("region").
class LevelPortals : public CBackTest {
protected:
    void SetUp() override {
        CBackTest::SetUp();
        // The door and the way back lie at -199 and -201, just either side of the depth at which
        // the transition sound changes. The models and triggers are tied together by the logic
        // text below, and "S_Bare" is given no trigger there.
        std::vector<kvrcore::SModelData> models{Pad(L"S_Door", 0, -199, 0), Pad(L"S_Back", 30, -201, 0),
                                                Pad(L"S_Bare", 60, 0, 0), Pad(L"S_Aim", 90, 50, 0),
                                                Pad(L"S_Cab", 120, 0, 0)};
        std::vector<kvrcore::SModelData> triggers{Pad(L"T_Door", 0, -199, 0), Pad(L"T_Back", 30, -201, 0),
                                                  Pad(L"TPOC_Door", 90, 50, 0), Pad(L"T_Cab", 120, 0, 0)};
        ASSERT_TRUE(gltest::AddModelFile(L"Data\\Models\\P1.KVRM", models));
        ASSERT_TRUE(gltest::AddModelFile(L"Data\\Models\\P1.KVRT", triggers));
        Logic(L"P1", R"(<Object NameModel="S_Door" TriangleModel="T_Door"/>
                        <Object NameModel="S_Back" TriangleModel="T_Back"/><Object NameModel="S_Bare"/>
                        <Object NameModel="S_Aim" TriangleModel="TPOC_Door"/>
                        <Object NameModel="S_Cab" TriangleModel="T_Cab"/>)",
              R"(<portal><Object Name="Door" ind="0"/><Object Name="Back" ind="1"/><Object Name="Bare" ind="2"/>
                 </portal><region><Object Name="Cab" ind="4"/></region>)");
        ASSERT_TRUE(LoadScene(level, L"P1"));
        level.owner = &episod;
        level.regions[L"R"] = &region;
        g_gamePanel = std::make_unique<CPortalPanel>();
        panel = dynamic_cast<CPortalPanel*>(g_gamePanel.get());

        auto& fs = kvrfile::CFileSystem::Instance();
        // Both sound names share one half-second file; the tests tell them apart by name, so the
        // content does not matter.
        fs.AddMemoryFile(L"DataLoc\\Sounds\\portal.wav", soundtest::MakeWav(0.5));
        fs.AddMemoryFile(L"DataLoc\\Sounds\\Portal.xml",
                         "<Sounds><Sound Name=\"Perehod_na_sleduyuschii_bek\" File=\"DataLoc\\Sounds\\portal.wav\"/>"
                         "<Sound Name=\"Perehod_na_predyduschii_bek\" File=\"DataLoc\\Sounds\\portal.wav\"/></Sounds>");
        // The clock stands still, so a sound started by a click cannot run out before the test
        // asks for its state.
        sound.SetClock([] { return 100.0; });
        sound.Init(2);
        ASSERT_EQ(1, sound.LoadSounds(L"DataLoc\\Sounds\\Portal.xml", nullptr));
        env.core->SetSound(&sound);
        // Drops what loading and set-up may have logged, because some tests compare the whole log.
        Log().clear();
    }
    void TearDown() override {
        // The core must let go of the sound system before it is released, as the fixture owns it
        // and the core outlives this step.
        env.core->SetSound(nullptr);
        sound.Release();
        g_gamePanel.reset();
        CBackTest::TearDown();
    }
    bool Sounding(const wchar_t* name) { return sound.GetSoundState(name) == kvrgame::SOUND_PLAYING; }

    SRegionList story;
    CSpyEpisod episod;
    CPortalLevel level{env.core.get()};
    CSpyRegion region{env.core.get(), L"R"};
    CPortalPanel* panel = nullptr;
    kvrgame::CGameSoundSystem sound;
};

TEST_F(LevelPortals, TargetsAndMarkers) {
    // Only the door has a "TPOC_" object of its name, so entry 0 leads to entry 3 and the other
    // portals have no target.
    EXPECT_EQ(level.portalTriangles, (std::map<int32_t, int32_t>{{0, 3}}));
    // Adding the same entry twice leaves one marker, and entry 2 gets none, so the four calls end
    // with entries 0 and 1.
    level.AddPortalMarker(0);
    level.AddPortalMarker(0);
    level.AddPortalMarker(2); // no trigger
    level.AddPortalMarker(1);
    ASSERT_EQ(level.portalMarkers.size(), 2u);
    level.MarkPortalHovered(1);
    EXPECT_EQ(level.portalMarkers[1].hovered, 1);
    level.ClearPortalHover();
    EXPECT_EQ(level.portalMarkers[1].hovered, 0);
    // Removal goes by entry number, not by place in the list; the marker left over is that of
    // entry 1, now at place 0.
    level.RemovePortalMarker(0);
    ASSERT_EQ(level.portalMarkers.size(), 1u);
    EXPECT_EQ(level.portalMarkers[0].entry, 1);
}

TEST_F(LevelPortals, HoverSetsTheOpenerNameAndTheCursor) {
    level.OnObjectHover(4, L"simple", L"region", L"Cab");
    EXPECT_EQ(level.openerName, L"Cab");
    level.SetPanelModeForPrefix(L"region", 4);
    EXPECT_EQ(panel->cursorMode, 4);
    // Hovering over the same object with the kind "complex" clears the opener's name, as leaving
    // all objects (-1) does below. A name left behind would be given to the next region as its
    // opener.
    level.OnObjectHover(4, L"complex", L"region", L"Cab");
    EXPECT_EQ(level.openerName, L"");
    level.OnObjectHover(4, L"simple", L"region", L"Cab");
    level.OnObjectHover(-1, nullptr, nullptr, nullptr);
    EXPECT_EQ(level.openerName, L"");

    // A portal without a marker gets no pointer; with one, the pointer is its object aimed at its trigger.
    panel->cursorMode = -1;
    level.SetPanelModeForPrefix(L"portal", 0);
    EXPECT_EQ(panel->cursorMode, -1);
    level.AddPortalMarker(0);
    // Opening a portal writes these two values itself; here the marker was added alone, so they
    // are set by hand.
    level.entries[0].pickState = 1;
    level.entries[0].interactive = 1;
    level.OnObjectHover(0, L"simple", L"portal", L"Door");
    EXPECT_EQ(level.portalMarkers[0].hovered, 1);
    level.SetPanelModeForPrefix(L"portal", 0);
    EXPECT_EQ(panel->cursorMode, 6);
    EXPECT_EQ(panel->cursorPointer, level.entries[0].object);
    EXPECT_EQ(panel->cursorTarget, level.entries[0].triangle);

    // Without the panel nothing is asked.
    g_gamePanel.reset();
    // There is nothing to compare here: the test passes if both calls return with no panel to ask.
    level.SetPanelModeForPrefix(L"portal", 0);
    level.SetPanelModeForPrefix(L"region", 4);
}

// A portal click goes through only when the lists made the episode end the scene: the sound by the
// trigger's depth, then with no camera move running the owner's "beg_camera_" list and the camera move.
TEST_F(LevelPortals, PortalClickCases) {
    struct SCase {
        const wchar_t* what;
        int entry;
        const wchar_t* name;
        bool ending;
        int cameraState;
        // The episode's answer to the "beg_camera_" list; 0 lets the list run but holds back the
        // camera move.
        int fireAnswer;
        const wchar_t* sound; // null: none
        bool fired;
        bool camera;
    };
    // A trigger at -199 gives the "next" sound, one at -201 the "back" sound, and a portal without
    // a trigger counts as "next". The list needs a target and a camera at rest, and the move also
    // needs the list's answer, so the sound can play with neither of them following.
    const SCase cases[] = {
        {L"not ending", 0, L"Door", false, 0, 1, nullptr, false, false},
        {L"z -199", 0, L"Door", true, 0, 1, kNextSound, true, true},
        {L"z -201, no target", 1, L"Back", true, 0, 1, kBackSound, false, false},
        {L"no trigger", 2, L"Bare", true, 0, 1, kNextSound, false, false},
        {L"camera running", 0, L"Door", true, 2, 1, kNextSound, false, false},
        {L"list answers 0", 0, L"Door", true, 0, 0, kNextSound, true, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << kvrcore::WideToUtf8(c.what));
        // Both sounds are stopped with no fade, or one started by an earlier case would still
        // count as playing.
        sound.Stop(kNextSound, 0.0f);
        sound.Stop(kBackSound, 0.0f);
        Log().clear();
        episod.ending = c.ending;
        episod.fireAnswer = c.fireAnswer;
        level.cameraState = c.cameraState;
        panel->cursorMode = -1;
        level.OnObjectClick(c.entry, L"simple", L"portal", c.name);
        EXPECT_EQ(Sounding(kNextSound), c.sound == kNextSound);
        EXPECT_EQ(Sounding(kBackSound), c.sound == kBackSound);
        EXPECT_EQ(Has(L"episode Fire beg_camera_portal_Door 0"), c.fired);
        EXPECT_EQ(Has(L"camera 50 1.500000 1.500000 0.500000 0"), c.camera);
        // The cursor is reset by every click that goes through, even when no camera move follows;
        // a refused click leaves the -1.
        EXPECT_EQ(panel->cursorMode, c.ending ? 0 : -1);
    }
}

TEST_F(LevelPortals, OpeningWritesTheSavedFields) {
    // An opened portal is itself not shown but can be clicked: enabled 0 with interactive 1. The
    // region object opened further down is shown.
    level.OpenSimpleObject(L"portal", L"Door", nullptr, 1);
    const SBackRenderObject& door = level.entries[0];
    EXPECT_EQ(door.enabled, 0);
    EXPECT_EQ(door.interactive, 1);
    EXPECT_EQ(door.pickState, 1);
    EXPECT_EQ(door.alwaysPick, 1);
    ASSERT_EQ(level.portalMarkers.size(), 1u);
    // The values start at something other than what is expected, so a getter that writes nothing
    // fails the checks.
    int32_t visible = -1, triangle = -1, flag5 = -1;
    uint32_t state = 0;
    ASSERT_TRUE(level.GetSavedVisible(0, visible));
    level.GetSavedTriangleVisible(0, triangle);
    level.GetSavedState(0, state);
    level.GetSavedFlag5(0, flag5);
    EXPECT_EQ(visible, 0);
    EXPECT_EQ(triangle, 1);
    EXPECT_EQ(state, 1u);
    EXPECT_EQ(flag5, 1);

    level.OpenSimpleObject(L"region", L"Cab", nullptr, 0);
    ASSERT_TRUE(level.GetSavedVisible(4, visible));
    EXPECT_EQ(visible, 1);
    EXPECT_EQ(level.entries[4].enabled, 1);
    // The log was empty after SetUp, so this also shows that opening the portal highlighted
    // nothing.
    EXPECT_EQ(Log(), std::vector<std::wstring>{L"HighlightFound 4 0"});

    // The portal's removal drops its marker; neither prefix reaches the regions.
    level.DeleteSimpleObject(L"portal", L"Door");
    EXPECT_TRUE(level.portalMarkers.empty());
    EXPECT_EQ(Log(), std::vector<std::wstring>{L"HighlightFound 4 0"});
}

// The base's start resets every listed object; for a "region" object the level builds its trigger's pick region.
TEST_F(LevelPortals, StartBuildsTheRegionObjectsPickRegion) {
    // Loading the scene alone leaves the trigger's pick region empty. This is checked first so
    // that the filled region at the end can only come from Load and Start.
    ASSERT_TRUE(level.entries[4].triangle->GetRegion().IsEmpty());
    level.Load(1);
    ASSERT_EQ(level.Start(0), 1);
    EXPECT_FALSE(level.entries[4].triangle->GetRegion().IsEmpty());
}

} // namespace

// The timers of the small scene classes: random intervals from the seeded generator, events that fire at
// most once per frame, the door test's window, the right click that hides the cup's shadow and the
// two-level flicker.
#include "Interface/SelectDifficulty.h"
#include "Levels/Hog_0_2.h"
#include "Levels/Level_1.h"
#include "Levels/Level_12_1.h"
#include "Levels/Level_2.h"
#include "Levels/Level_4.h"
#include "Levels/Level_44.h"
#include "Profiles/LogicSaveInfo.h"
#include "unit/SceneClasses/SceneClassEnv.h"

using namespace scenetest;

namespace {

using SceneTimers = CSceneClassTest;

// u of the seed-1 draws 41, 18467, 6334.
constexpr float U1 = 41.0f / 32767.0f, U2 = 18467.0f / 32767.0f, U3 = 6334.0f / 32767.0f;

TEST_F(SceneTimers, GlintWaitsForTheOrbAndTheFlightFiresOncePerLongFrame) {
    TSpy<CLevel_4> level(env.core.get());
    level.OnActionEvent(L"A_BACK_START", 0);
    EXPECT_FLOAT_EQ(level.glintInterval, 1.0f + 3.0f * U1);
    EXPECT_FLOAT_EQ(level.flyInterval, 15.0f + 15.0f * U2);
    // The orb hidden: its timer runs past the interval, nothing fires.
    for (int i = 0; i < 4; ++i) level.UpdateLevel(0.5f, nullptr);
    EXPECT_EQ(level.Count(L"a_blick_derjava_r"), 0);
    EXPECT_FLOAT_EQ(level.glintTimer, 2.0f);
    // Shown again: the glint fires in that first frame.
    level.enabled.insert(L"S_derjava");
    level.UpdateLevel(0.01f, nullptr);
    EXPECT_EQ(level.Count(L"a_blick_derjava_r"), 1);
    EXPECT_FLOAT_EQ(level.glintTimer, 0.0f);
    EXPECT_FLOAT_EQ(level.glintInterval, 6.0f + 3.0f * U3);
    // A 30-s frame passes the flight's interval (23.5 s) more than once: one flight, one glint.
    level.fired.clear();
    level.UpdateLevel(30.0f, nullptr);
    EXPECT_EQ(level.Count(L"a_smertnik_fly"), 1);
    EXPECT_EQ(level.Count(L"a_blick_derjava_r"), 1);
    EXPECT_GE(level.flyInterval, 24.0f);
    EXPECT_LE(level.flyInterval, 32.0f);
}

TEST_F(SceneTimers, WireSparksFireOncePerLongFrameUntilThePlugIsUsed) {
    struct SCase {
        int plugState; // of the "push" task "B44Shtik"; -1 no task
        int sparks;
    } cases[] = {{-1, 1}, {1, 1}, {3, 0}};
    for (const SCase& c : cases) {
        kvrcore::GameRandom().SeedRand(1);
        g_logicSave.Clear();
        if (c.plugState >= 0) g_logicSave.SetListItemState(L"push", L"B44Shtik", c.plugState);
        TSpy<CLevel_44> level(env.core.get());
        level.OnActionEvent(L"a_back_start", 0);
        EXPECT_FLOAT_EQ(level.interval, 1.0f + U1);
        level.UpdateLevel(1.0f, nullptr);
        EXPECT_TRUE(level.fired.empty()) << "1 s is not past 1.00125 s";
        level.UpdateLevel(10.0f, nullptr);
        EXPECT_EQ(level.Count(L"a_iskra_provoda"), c.sparks) << c.plugState;
        // The interval is drawn again whether or not the event fired.
        EXPECT_FLOAT_EQ(level.timer, 0.0f);
        EXPECT_FLOAT_EQ(level.interval, 1.0f + 6.0f * U2);
    }
    g_logicSave.Clear();
}

TEST_F(SceneTimers, DoorTestFiresOnceInsideItsWindowAndAJumpOverSkipsIt) {
    struct SCase {
        const char* what;
        std::vector<float> frames;
        int firedAfterFrame; // the frame (1-based) after which the test fired; 0 never
    } cases[] = {
        {"steps into the window", {1.0f, 1.0f, 1.5f, 0.5f, 3.0f, 9.0f}, 3},
        {"exactly 3 s is not inside", {3.0f, 0.05f}, 2},
        {"a frame jumping over the window", {2.9f, 2.2f, 0.5f, 9.0f}, 0},
        {"one long first frame", {4.99f}, 1},
        {"5 s is not inside", {5.0f, 1.0f}, 0},
    };
    for (const SCase& c : cases) {
        TSpy<CLevel_1> level(env.core.get());
        level.OnActionEvent(L"a_back_start", 0);
        int firedAt = 0;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            level.UpdateLevel(c.frames[i], nullptr);
            if (level.Count(L"a_test_HintDver") == 1 && !firedAt) firedAt = static_cast<int>(i) + 1;
        }
        EXPECT_EQ(firedAt, c.firedAfterFrame) << c.what;
        EXPECT_LE(level.Count(L"a_test_HintDver"), 1) << c.what;
        EXPECT_LE(level.startTimer, 10.0f) << c.what;
        // Every start of the scene gives the test another chance.
        level.OnActionEvent(L"a_back_start", 0);
        level.UpdateLevel(4.0f, nullptr);
        EXPECT_EQ(level.Count(L"a_test_HintDver"), c.firedAfterFrame ? 2 : 1) << c.what;
    }
}

// The difficulty menu, counting how often it is opened.
class CCountedDifficultyMenu : public CSelectDifficultyMenu {
public:
    CCountedDifficultyMenu() : CSelectDifficultyMenu(nullptr) {}
    int Show() override { return ++shown; }
    int shown = 0;
};

TEST_F(SceneTimers, DoorTestOpensTheDifficultyMenuOnlyWhileNoneIsChosen) {
    for (int difficulty : {0, 1, 2}) {
        auto* menu = new CCountedDifficultyMenu();
        g_selectDifficultyMenu.reset(menu);
        g_profile.difficulty = difficulty;
        TSpy<CLevel_1> level(env.core.get());
        level.OnActionEvent(L"a_back_start", 0);
        for (int i = 0; i < 10; ++i) level.UpdateLevel(1.0f, nullptr);
        EXPECT_EQ(level.Count(L"a_test_HintDver"), 1) << difficulty;
        EXPECT_EQ(menu->shown, difficulty == 0 ? 1 : 0) << difficulty;
        g_selectDifficultyMenu.reset();
    }
}

TEST_F(SceneTimers, RightClickHidesTheCupShadowOncePerArming) {
    TSpy<CLevel_12_1> level(env.core.get());
    auto frame = [&](int button) {
        if (button < 0)
            NoInput();
        else
            Press(button);
        level.UpdateLevel(0.02f, nullptr);
        return level.Count(L"a_hide_shadow_cup");
    };
    EXPECT_EQ(frame(1), 0) << "not armed before the start";
    level.OnActionEvent(L"a_back_start", 0);
    EXPECT_EQ(frame(-1), 0);
    EXPECT_EQ(frame(0), 0) << "a left click does not";
    EXPECT_EQ(frame(1), 1);
    EXPECT_EQ(frame(1), 1) << "once per arming";
    level.OnActionEvent(L"A_Is_Show_Shadow", 0);
    EXPECT_EQ(frame(1), 2);
}

// One trace of the generator seeded with 2026 at 0.05-s frames: states that last less than a frame pass
// without showing, and the alpha keeps its value in the frame a state runs out.
struct SFlickerFrame {
    int frame;
    float alpha;
    bool flickering;
    bool on;
};

template <class Scene> void RunFlicker(Scene& scene, const CTwoLevelFlicker& flicker,
                                        const std::vector<SFlickerFrame>& expected) {
    kvrcore::GameRandom().SeedRand(2026);
    scene.OnActionEvent(L"a_back_start", 0);
    EXPECT_EQ(flicker.GetAlpha(), 0.0f);
    size_t next = 0;
    for (int f = 1; next < expected.size(); ++f) {
        scene.UpdateLevel(0.05f, nullptr);
        if (expected[next].frame != f) continue;
        EXPECT_FLOAT_EQ(flicker.GetAlpha(), expected[next].alpha) << "frame " << f;
        EXPECT_EQ(flicker.IsFlickering(), expected[next].flickering) << "frame " << f;
        EXPECT_EQ(flicker.IsOn(), expected[next].on) << "frame " << f;
        ++next;
    }
}

TEST_F(SceneTimers, EyelidStaysInvisibleUntilItsFirstOnState) {
    TSpy<CHog_0_2> doll(env.core.get());
    RunFlicker(doll, doll.eyelid,
               {{1, 0, true, false},  {10, 0, true, false}, {11, 0, true, true}, {12, 0, true, false},
                {21, 0, false, false}, {22, 0, true, false}, {25, 0, true, true}, {26, 1, true, true},
                {28, 1, false, true},  {40, 1, false, true}});
}

TEST_F(SceneTimers, LampFlickersAtItsOwnStrength) {
    TSpy<CLevel_2> room(env.core.get());
    RunFlicker(room, room.light,
               {{5, 0, true, false},    {15, 0, true, true},   {16, 0.4f, true, true}, {17, 0.4f, true, false},
                {18, 0, true, false},   {21, 0, false, false}, {22, 1, false, false},  {33, 1, false, false},
                {34, 1, true, false},   {35, 0, true, false},  {37, 0, true, true}});
}

} // namespace

// The region window: its animations at several frame rates, Close and its refusals, the window sounds, the
// completion answer, the exit codes of the script, the close button and a region without the shared frame.
#include <cmath>
#include <functional>

#include "unit/Regions/RegionEnv.h"

namespace regiontest {
namespace {

// The window opens from window point (812, 184): world (300, 200).
constexpr int kFromX = 812, kFromY = 184;
// The world origin is the centre of the 1024 x 768 window and z grows upwards, so x = 812 - 512 =
// 300 and z = 384 - 184 = 200.
constexpr float kStartX = 300.0f, kStartZ = 200.0f;

TEST_F(RegionTest, WindowGrowsToItsPlaceInTheSameTimeAtAnyFrameRate) {
    struct SCase {
        int fps;
        int framesToOpen; // the first frame whose angle passes a quarter turn (pi/6 s)
        int sampleFrames; // a sample inside the opening
    } cases[] = {{30, 16, 6}, {60, 32, 15}, {144, 76, 36}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.fps);
        const float dt = 1.0f / static_cast<float>(c.fps);
        PointAt(kFromX, kFromY);
        // From the second case on, the window is still open from the pass before. Start takes it
        // back to kPlaced at half scale without a Close in between.
        ASSERT_EQ(region.Start(1), 1);
        EXPECT_EQ(region.windowState, CBaseRegion::kPlaced);
        EXPECT_FLOAT_EQ(Scale(), 0.5f);
        for (int i = 1; i <= c.sampleFrames; ++i) EXPECT_EQ(region.Update(dt, env.cursor.get()), 0);
        EXPECT_EQ(region.windowState, CBaseRegion::kOpening);
        EXPECT_NEAR(region.startPoint.x, kStartX, 0.01f);
        EXPECT_NEAR(region.startPoint.z, kStartZ, 0.01f);
        // The sine of the angle is the share of the way covered. At 30 fps, 6 frames are 0.2 s, so
        // s = sin(0.6) = 0.565: scale 0.782, x = 0.435 * 300 = 130.6, z = 0.435 * 200 + 0.565 * 50
        // = 115.3.
        const float s = std::sin(3.0f * dt * static_cast<float>(c.sampleFrames));
        EXPECT_NEAR(Scale(), 0.5f + 0.5f * s, 1e-4f);
        EXPECT_NEAR(X(), (1.0f - s) * kStartX, 0.01f);
        EXPECT_NEAR(Z(), (1.0f - s) * kStartZ + s * 50.0f, 0.01f);
        // The shared frame must keep step with the scene: it takes the same scale, while its alpha
        // is s itself and so starts from 0, not from one half.
        EXPECT_NEAR(frame->GetScale().x, Scale(), 1e-4f);
        EXPECT_NEAR(frame->GetAlpha(), s, 1e-4f);
        for (int i = c.sampleFrames + 1; i < c.framesToOpen; ++i) region.Update(dt, env.cursor.get());
        EXPECT_EQ(region.windowState, CBaseRegion::kOpening);
        region.Update(dt, env.cursor.get());
        EXPECT_EQ(region.windowState, CBaseRegion::kOpen);
        EXPECT_FLOAT_EQ(Scale(), 1.0f);
        EXPECT_FLOAT_EQ(X(), 0.0f);
        EXPECT_FLOAT_EQ(Z(), 50.0f);
        EXPECT_FLOAT_EQ(frame->GetPosition3D().z, 50.0f);
    }
    // A quarter second in: scale 0.841 and 68.2 % of the way.
    PointAt(kFromX, kFromY);
    region.Start(1);
    for (int i = 0; i < 15; ++i) region.Update(1.0f / 60.0f, env.cursor.get());
    EXPECT_NEAR(Scale(), 0.841f, 0.001f);
    EXPECT_NEAR((kStartX - X()) / kStartX, 0.682f, 0.001f);
}

TEST_F(RegionTest, CompletedCloseHoldsOneSecondThenShrinksBackToTheStartPoint) {
    for (int fps : {30, 60, 144}) {
        SCOPED_TRACE(fps);
        const float dt = 1.0f / static_cast<float>(fps);
        OpenFrom(kFromX, kFromY);
        // The argument of Close is the hold in seconds: the window stays at full size for that
        // long before it shrinks.
        ASSERT_EQ(region.Close(1.0f), 1);
        // Float steps may land a hair either side of 1 s: the last frame of the second is not checked.
        for (int i = 0; i < fps - 1; ++i) ASSERT_EQ(region.UpdateClosing(dt, env.cursor.get()), 1);
        EXPECT_FLOAT_EQ(Scale(), 1.0f);
        EXPECT_FLOAT_EQ(Z(), 50.0f);
        // Two calls are made because rounding decides which of them ends the hold; after both, the
        // shrinking has begun for certain.
        region.UpdateClosing(dt, env.cursor.get());
        region.UpdateClosing(dt, env.cursor.get());
        EXPECT_LT(Scale(), 1.0f);
        int frames = 0;
        while (region.UpdateClosing(dt, env.cursor.get()) && frames < 1000) ++frames;
        // Shrinking takes the same pi/6 s as opening, about 0.524 s. The 3 stands for the two
        // calls before the loop and the one that answered 0, which the loop does not count. One of
        // them may still belong to the hold, hence the tolerance of two frames.
        EXPECT_NEAR((frames + 3) * dt, 3.14159f / 6.0f, 2.0f * dt);
        // A finished close leaves the state at kOpen, so the state alone does not tell it from an
        // open window; the 0 from UpdateClosing does. The scale ends at 0.3, below the 0.5 the
        // opening starts from.
        EXPECT_EQ(region.windowState, CBaseRegion::kOpen);
        EXPECT_FLOAT_EQ(Scale(), 0.3f);
        EXPECT_NEAR(X(), kStartX, 0.01f);
        EXPECT_NEAR(Z(), kStartZ, 0.01f);
        EXPECT_FLOAT_EQ(frame->GetAlpha(), 0.0f);
    }
    // Close(0) shrinks from the first frame.
    OpenFrom(kFromX, kFromY);
    ASSERT_EQ(region.Close(0.0f), 1);
    region.UpdateClosing(0.1f, env.cursor.get());
    // One step of 0.1 s gives an angle of 0.3, so the scale is 1 - 0.7 * 0.296 = 0.793.
    EXPECT_NEAR(Scale(), 1.0f - 0.7f * std::sin(0.3f), 1e-4f);
}

TEST_F(RegionTest, CloseIsRefusedUnlessTheWindowIsOpenAndOnlyAFlagsOneStartSounds) {
    struct SCase {
        int flags;
        bool openSound;
    } cases[] = {{0, false}, {1, true}, {3, false}, {5, false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.flags);
        // Without this, the opening sound of the flags 1 pass could still count as playing in the
        // flags 3 pass, as the sound clock stands still.
        Silence();
        PointAt(kFromX, kFromY);
        region.Start(c.flags);
        EXPECT_EQ(Sounding(L"Otkrytie_okna"), c.openSound);
        EXPECT_EQ(region.Close(0.0f), 0); // placed
        region.Update(0.1f, env.cursor.get());
        // The scale is kept to show that a refused Close leaves the running animation untouched,
        // besides making no sound.
        const float scale = Scale();
        EXPECT_EQ(region.Close(1.0f), 0); // opening
        EXPECT_EQ(region.windowState, CBaseRegion::kOpening);
        EXPECT_FLOAT_EQ(Scale(), scale);
        EXPECT_FALSE(Sounding(L"Zakrytie_okna"));
    }
    OpenFrom(kFromX, kFromY);
    // Read the double negative as "the menu may open": an open window allows it, a closing one
    // does not.
    EXPECT_FALSE(region.CanOpenMenu() == false);
    ASSERT_EQ(region.Close(0.0f), 1);
    EXPECT_TRUE(Sounding(L"Zakrytie_okna"));
    EXPECT_EQ(region.Close(0.0f), 0); // closing
    EXPECT_FALSE(region.CanOpenMenu());
}

TEST_F(RegionTest, CompletionWaitsForEveryQueueFadeAndTask) {
    const std::vector<std::pair<const char*, std::function<void()>>> blockers = {
        {"a mode queued", [&] { region.modeQueue.push_back(3); }},
        {"a delayed action", [&] {
             SActionInfo a;
             // Five seconds outlast the single 0.02 s update below, so the action is still waiting
             // when the answer is taken.
             a.time = 5.0f;
             region.delayQueue.push_back(a);
         }},
        {"an alpha fade", [&] { region.alphaFades.emplace_back(); }},
        {"the overlay fading", [&] { region.overlayFadeState = 1; }},
        {"the region's count", [&] { g_logicSave.SetCounterItem(L"L1.xml", L"R1.xml", 1); }},
        {"an open find object", [&] {
             g_logicSave.SetListItemState(L"find", L"Key", 1);
             region.entries[0].pickState = 1;
         }},
    };
    OpenFrom(kFromX, kFromY);
    // With nothing pending and the region's count at 0, an open window answers 3. Each blocker
    // below must turn that into 0 on its own.
    EXPECT_EQ(region.Update(0.02f, env.cursor.get()), 3);
    for (const auto& [name, block] : blockers) {
        SCOPED_TRACE(name);
        OpenFrom(kFromX, kFromY);
        block();
        EXPECT_EQ(region.Update(0.02f, env.cursor.get()), 0);
        // Some blockers write to the global save state, so it is rebuilt with the region's count
        // at 0, as SetUp left it.
        g_logicSave = SLogicSaveInfo();
        g_logicSave.backCounters[L"L1.xml"].regionEnd[L"R1.xml"] = 0;
    }
}

TEST_F(RegionTest, CloseRegionActionStoresOneKnownCodeUntilTheNextStart) {
    kvrcore::CDebugCapture errors;
    SActionInfo close;
    // Verb 9 with kind 15 is the close request, and par_i1 carries the exit code. Codes 1 to 3
    // pass as they are, 0 becomes 1 silently, and 7 or -4 becomes 1 with a log line.
    close.verb = 9;
    close.kind = 15;
    struct SCase {
        int parI1;
        int code;
        bool logged;
    } cases[] = {{0, 1, false}, {1, 1, false}, {2, 2, false}, {3, 3, false}, {7, 1, true}, {-4, 1, true}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.parI1);
        errors.Clear();
        OpenFrom(kFromX, kFromY);
        // Set once the window is open: a count of 1 keeps the completion answer 3 from coming in
        // place of the exit code.
        g_logicSave.SetCounterItem(L"L1.xml", L"R1.xml", 1); // not complete
        close.par_i1 = c.parI1;
        region.RunAction(close, 0);
        close.par_i1 = 3;
        region.RunAction(close, 0); // a second request does not replace the first
        EXPECT_EQ(region.Update(0.02f, env.cursor.get()), c.code);
        // Asking again gives the same code: Update does not use it up, and it stays until Start
        // clears it.
        EXPECT_EQ(region.Update(0.02f, env.cursor.get()), c.code);
        EXPECT_EQ(errors.Has(L"Close region R1.xml: unknown code " + std::to_wstring(c.parI1) + L", closed as 1."),
                  c.logged);
    }
    region.Start(0);
    EXPECT_EQ(region.exitCode, 0);
    // Only phase 0 runs the request; a delayed one waits in the queue.
    OpenFrom(kFromX, kFromY);
    g_logicSave.SetCounterItem(L"L1.xml", L"R1.xml", 1);
    close.par_i1 = 2;
    region.RunAction(close, 4);
    close.time = 1.0f;
    region.RunAction(close, 0);
    EXPECT_EQ(region.exitCode, 0);
    // Just one entry: the delayed request was queued, while the phase 4 call left neither a code
    // nor an entry.
    EXPECT_EQ(region.delayQueue.size(), 1u);
}

TEST_F(RegionTest, CloseButtonClosesOnlyAnIdleWindowWithTheFrameShown) {
    struct SCase {
        const char* name;
        std::function<void()> setup;
        int answer;
    } cases[] = {
        {"idle", [] {}, 1},
        {"a mode queued", [&] { region.modeQueue.push_back(3); }, 0},
        {"a delayed action", [&] {
             SActionInfo a;
             a.time = 5.0f;
             region.delayQueue.push_back(a);
         }, 0},
        {"no frame shown", [&] { region.SetShowFrame(0); }, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        region.SetShowFrame(1);
        OpenFrom(kFromX, kFromY);
        // The region must not count as complete here, or the answer could be 3 whatever the button
        // does.
        g_logicSave.SetCounterItem(L"L1.xml", L"R1.xml", 1);
        c.setup();
        // The open frame stands 50 units up: the button's centre is window point (780, 110).
        env.Frame({gltest::CEnv::Motion(780, 110), gltest::CEnv::Button(true, 780, 110)});
        env.cursor->UpdatePosition();
        // The press needs an update of its own, because the click is answered only in the update
        // that sees the button released.
        region.Update(0.02f, env.cursor.get());
        env.Frame({gltest::CEnv::Button(false, 780, 110)});
        EXPECT_EQ(region.Update(0.02f, env.cursor.get()), c.answer);
        env.Frame({});
    }
}

TEST_F(RegionTest, WithoutTheSharedFrameTheWindowAnimatesItsSceneAlone) {
    g_regionForm = nullptr;
    // Init answers 0 without the shared frame, yet the region stays usable, as the rest of the
    // test shows.
    EXPECT_EQ(region.Init(&episode, &level), 0);
    EXPECT_EQ(region.frameForm, nullptr);
    // The Init in SetUp ran with the frame present, so the button pointer is cleared by hand to
    // match a region that has no frame.
    region.closeButton = nullptr;
    PointAt(kFromX, kFromY);
    region.Start(1);
    // 40 frames at 60 fps are 0.667 s, past the 0.524 s the opening takes.
    for (int i = 0; i < 40; ++i) region.Update(1.0f / 60.0f, env.cursor.get());
    EXPECT_EQ(region.windowState, CBaseRegion::kOpen);
    EXPECT_FLOAT_EQ(Z(), 50.0f);
    region.Render();
    region.RenderTop();
    ASSERT_EQ(region.Close(0.0f), 1);
    while (region.UpdateClosing(1.0f / 60.0f, env.cursor.get())) {
    }
    EXPECT_FLOAT_EQ(Scale(), 0.3f);

    kvrcore::CDebugCapture errors;
    EXPECT_EQ(region.Init(&episode, nullptr), 0);
    EXPECT_TRUE(errors.Has(L"Null parent back for region"));
}

TEST_F(RegionTest, ListsAreFoundUnderTheParentLevelAndTheRegion) {
    SNamedActionList list;
    list.Ret = 1;
    // The lookup key is parent level name, then region name, then list name. Lists of a sibling
    // region or of the level itself are not searched, even under the same parent.
    g_logicSave.actionTable.backs[L"L1.xml"].regions[L"R1.xml"][L"close_region_R1.xml"] = list;
    g_logicSave.actionTable.backs[L"L1.xml"].regions[L"R2.xml"][L"other"] = list;
    g_logicSave.actionTable.backs[L"L1.xml"].lists[L"level_list"] = list;
    SNamedActionList* found = nullptr;
    EXPECT_TRUE(region.GetActionList(L"close_region_R1.xml", found));
    EXPECT_NE(found, nullptr);
    EXPECT_FALSE(region.GetActionList(L"other", found));
    EXPECT_FALSE(region.GetActionList(L"level_list", found));
}

} // namespace
} // namespace regiontest

namespace regiontest {
namespace {

TEST_F(RegionTest, FormCommandDropsTheOldFormsObjectsAndPlacesTheNewFormInTheWindow) {
    // Entry 0 shows a child of the old form.
    kvrgame::CBaseGeometryObject* own = region.entries[0].object;
    // The form owns this child, so replacing the form destroys it. The command must therefore
    // clear the entry's pointer and its formBound mark, or the drawing below would use a dead
    // object.
    region.entries[0].object = region.GetForm()->AddChild(std::make_unique<kvrgame::CGUIBaseObject>(env.core.get()));
    region.entries[0].formBound = 1;
    EXPECT_EQ(region.OnConsoleCommand({L"FORM"}), 1);
    EXPECT_EQ(region.entries[0].object, nullptr);
    EXPECT_EQ(region.entries[0].formBound, 0);
    EXPECT_FLOAT_EQ(region.GetForm()->GetPosition3D().z, 50.0f);
    region.Render();
    region.RenderTop();
    // The entry's first object was taken out of the region above, so the test has to delete it
    // itself.
    delete own;

    // A "_form" file that does not load: logged, answered 0.
    kvrcore::CDebugCapture errors;
    files.Add(L"Data\\Level\\R1_form.xml", "<Form><GUI><Model Name=\"M\" Model=\"Missing\"/></GUI>");
    EXPECT_EQ(region.OnConsoleCommand({L"form"}), 0);
    EXPECT_TRUE(errors.Has(L"Load form objects from xml = Data\\Level\\R1_form.xml."));
}

} // namespace
} // namespace regiontest

namespace regiontest {
namespace {

// A region that notes whether its picking was switched off.
class CPickRegion : public CBaseRegion {
public:
    using CBaseRegion::CBaseRegion;
    // The base method is not called, so this region picks nothing and only records the flag it was
    // given.
    void UpdateCursor(float, kvrgame::CMouseCursor*, int suppress) override { suppressed.push_back(suppress); }
    std::vector<int> suppressed;
};

TEST_F(RegionTest, PickingIsOffWhileTheCursorIsOverTheCloseButton) {
    CPickRegion pick(env.core.get());
    ASSERT_TRUE(pick.LoadBack(L"Data\\Level\\R1.xml"));
    pick.SetName(L"R1.xml");
    ASSERT_EQ(pick.Init(&episode, &level), 1);
    g_logicSave.SetCounterItem(L"L1.xml", L"R1.xml", 1);
    PointAt(kFromX, kFromY);
    pick.Start(1);
    // Set again after Start, so that the region is not complete whatever the start did to the
    // count.
    g_logicSave.SetCounterItem(L"L1.xml", L"R1.xml", 1);
    for (int i = 0; i < 40; ++i) pick.Update(1.0f / 60.0f, env.cursor.get());
    ASSERT_EQ(pick.windowState, CBaseRegion::kOpen);
    // The opening frames may have recorded values too; only the two updates below are to be
    // compared.
    pick.suppressed.clear();
    // The button's centre is 760 + 20 = 780 across and 140 + 20 = 160 down, less the 50 units the
    // open frame is raised: 110.
    PointAt(780, 110); // over the button
    pick.Update(0.02f, env.cursor.get());
    PointAt(512, 384);
    pick.Update(0.02f, env.cursor.get());
    EXPECT_EQ(pick.suppressed, (std::vector<int>{1, 0}));
}

} // namespace
} // namespace regiontest

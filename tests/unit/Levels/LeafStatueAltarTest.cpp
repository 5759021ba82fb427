// Falling leaves, the angel statues, the turning statue and fuse, the raven and the altar, frame by frame.
#include <cmath>
#include <numbers>

#include "Interface/HintMenu.h"
#include "Levels/Level_14.h"
#include "Levels/Level_16.h"
#include "Levels/Level_19.h"
#include "Levels/Level_2_2.h"
#include "Levels/Level_3.h"
#include "Levels/Level_3_1.h"
#include "Levels/Level_5.h"
#include "Levels/Level_6.h"
#include "Levels/Level_7.h"
#include "Objects/MaxAnim.h"
#include "Objects/ROMoveSpline.h"
#include "Profiles/PlayerProfile.h"
#include "unit/Levels/SceneClassUtil.h"

using sceneclass::TRec;

namespace {

// Checks scene classes for their timing and gating rules by building one scene per test, adding
// the named objects it looks for and driving it by hand. Events such as "a_back_start" put the
// scene into a state, and the test then passes chosen frame lengths straight to the scene or to
// its leaf, statue, fuse or raven part. Objects that a start has to find are therefore added
// before that event. Results are read from the objects and from what the scene recorded as fired
// or shown. Where a random draw matters, the generator is seeded just before it, so runs repeat.
class SceneClasses : public backtest::CBackTest {};

// A frameless animation plays for one second of its own time.
CMaxAnim* Leaf(kvrgame::CGameCore* core) { return new CMaxAnim(core); }

// Two clocks are kept apart here: leaves.Update runs the pauses and adds extra fall time, while
// the leaf's own Update plays the animation. The test calls them separately to see what each
// contributes.
TEST_F(SceneClasses, LandedLeafWaitsItsPauseFromTheMomentItRests) {
    TRec<CLevel_7> level(env.core.get());
    // Numbers are padded to two digits, so the last two names are A_ListLetit_09 and
    // A_ListLetit_10.
    for (int i = 1; i <= 10; ++i) level.Add((i < 10 ? L"A_ListLetit_0" : L"A_ListLetit_") + std::to_wstring(i), Leaf(env.core.get()));
    kvrcore::GameRandom().SeedRand(5);
    level.Event(L"a_back_start");
    SFallingLeaf& l = level.leaves.leaves[0];
    EXPECT_GE(l.pause, 2.0f);
    EXPECT_LE(l.pause, 5.0f);
    // Copied because l is a reference and its pause is drawn anew, from 4 to 10 seconds, when the
    // leaf starts to fall.
    const float pause = l.pause;
    // Stops 0.01 s short of the pause; the next step of 0.02 s passes it by 0.01 s, which brackets
    // the moment of the start.
    level.leaves.Update(pause - 0.01f);
    EXPECT_FALSE(l.leaf->IsPlaying());
    level.leaves.Update(0.02f);
    ASSERT_TRUE(l.leaf->IsPlaying());
    EXPECT_GE(l.pause, 4.0f);
    EXPECT_LE(l.pause, 10.0f);
    EXPECT_LE(l.speed, 0.4f);
    // Falling: the class adds dt x speed on top of the scene's own update.
    const float speed = l.speed;
    // At a speed of at most 0.4, half a second adds at most 0.2 to an animation one second long,
    // so the leaf is still falling afterwards.
    level.leaves.Update(0.5f);
    EXPECT_NEAR(l.leaf->GetTime(), 0.5f * speed, 1e-6f);
    // The timer stands still during the fall, otherwise the fall would eat into the next pause.
    EXPECT_EQ(l.timer, 0.0f);
    // Let it land (the scene's own update), then its new pause counts from then.
    while (l.leaf->IsPlaying()) l.leaf->Update(0.25f, nullptr);
    const float next = l.pause;
    // Had the half second of falling been counted, the leaf would already start in this step.
    level.leaves.Update(next - 0.01f);
    EXPECT_FALSE(l.leaf->IsPlaying());
    level.leaves.Update(0.02f);
    EXPECT_TRUE(l.leaf->IsPlaying());
}

TEST_F(SceneClasses, LeafGroupsLeadAndTrailAndWaitForTheFirstLeaf) {
    TRec<CLevel_16> level(env.core.get());
    for (int j = 1; j <= 4; ++j) level.Add(L"A_list1_" + std::to_wstring(j), Leaf(env.core.get()));
    // Its pause can run out, but the group's start hangs on the first leaf, so this one must stay
    // still even after the 100 seconds below.
    level.Add(L"A_list2_2", Leaf(env.core.get())); // group 2 without its first leaf: never animated
    level.AddPlain(L"A_tycha_01");
    level.Event(L"a_back_start");
    EXPECT_EQ(level.Entry(L"A_tycha_01").customRender, 1);
    SLeafGroup& g = level.leaves.groups[0];
    // The first leaf leads at full alpha and each follower is 0.2 fainter and 0.005 s further
    // back, which makes the group look like a leaf with a trail.
    const float alphas[] = {1.0f, 0.8f, 0.6f, 0.4f};
    const float offsets[] = {0.015f, 0.010f, 0.005f, 0.0f};
    for (int j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(g.leaves[j]->GetAlpha(), alphas[j]);
    // The step overshoots the pause by 0.01 s, yet the leaves begin exactly at their offsets: the
    // excess is not added to the animation time.
    level.leaves.Update(g.pause + 0.01f);
    for (int j = 0; j < 4; ++j) {
        EXPECT_TRUE(g.leaves[j]->IsPlaying());
        EXPECT_FLOAT_EQ(g.leaves[j]->GetTime(), offsets[j]);
    }
    // While the first leaf falls the class does nothing for the group.
    level.leaves.Update(0.3f);
    // The leaf's own Update is not called here, so any change from 0.010 would have come from the
    // group code.
    EXPECT_FLOAT_EQ(g.leaves[1]->GetTime(), 0.010f);
    EXPECT_FALSE(level.GetMaxAnim(L"A_list2_2")->IsPlaying());
    level.leaves.Update(100.0f);
    EXPECT_FALSE(level.GetMaxAnim(L"A_list2_2")->IsPlaying());
}

TEST_F(SceneClasses, StatueBlinksOnlyWhileAllowedAndOncePerFrame) {
    TRec<CLevel_14> level(env.core.get());
    level.Event(L"a_back_start");
    // Time before "a_morg" must not be saved up: if these 5 seconds counted, the first 0.79 s step
    // below would fire at once.
    level.UpdateLevel(5.0f, nullptr);
    EXPECT_EQ(level.CountFired(L"a_start_morganie"), 0);
    level.Event(L"a_morg");
    level.UpdateLevel(0.79f, nullptr);
    EXPECT_EQ(level.CountFired(L"a_start_morganie"), 0);
    // Brings the time since "a_morg" to 0.81 s, so the first blink falls between 0.79 and 0.81 s.
    level.UpdateLevel(0.02f, nullptr);
    EXPECT_EQ(level.CountFired(L"a_start_morganie"), 1);
    EXPECT_GE(level.statue.blinkInterval, 1.6f);
    EXPECT_LE(level.statue.blinkInterval, 4.6f);
    // Ten seconds hold at least two intervals of at most 4.6 s, but one call fires one event.
    level.UpdateLevel(10.0f, nullptr);
    EXPECT_EQ(level.CountFired(L"a_start_morganie"), 2);
    level.Event(L"a_anim_golova_end");
    level.UpdateLevel(10.0f, nullptr);
    EXPECT_EQ(level.CountFired(L"a_start_morganie"), 2);
}

TEST_F(SceneClasses, HeadModelsFollowTheAnimatedHeadOnlyWhenAllFourExist) {
    TRec<CLevel_19> level(env.core.get());
    level.SetName(L"Back_19.xml");
    auto* head = level.Add(L"A_Golova", Leaf(env.core.get()));
    kvrgame::CBaseGeometryObject* models[] = {level.AddPlain(L"O_Golova_01"), level.AddPlain(L"O_GolovaCoppy_01")};
    level.Event(L"a_back_start");
    EXPECT_EQ(level.Entry(L"A_Golova").customRender, 1);
    level.RenderObjectCustom(level.Entry(L"A_Golova")); // the blinking head is missing: nothing moves
    EXPECT_EQ(models[0]->GetPosition3D().z, 0.0f);
    // A head animation without its own model has no place either.
    auto* blink = level.AddPlain(L"O_GolovaMorgaet_01");
    // An unusual value as a marker: if the drawing went ahead and copied this alpha, the blinking
    // head would no longer have 1.
    models[1]->SetAlpha(0.35f);
    level.RenderObjectCustom(level.Entry(L"A_Golova"));
    EXPECT_EQ(models[0]->GetPosition3D().z, 0.0f);
    EXPECT_EQ(blink->GetAlpha(), 1.0f);
    // Confirms the reason nothing moved although the head models now exist: the animation has no
    // model to take a place from.
    EXPECT_FALSE(head->GetModel());
    // The head flag comes from the saved integer of "A_Golova"; "a_anim_golova_start" clears it until then.
    EXPECT_EQ(level.statue.headFlag, 1);
    level.Event(L"a_anim_golova_start");
    EXPECT_EQ(level.statue.headFlag, 0);
    level.Event(L"a_back_start");
    EXPECT_EQ(level.statue.headFlag, 1);
    // Without a saved integer the start gave 1; a saved 0 must win over that default.
    level.SaveObjectInt(L"A_Golova", 0);
    level.Event(L"a_back_start");
    EXPECT_EQ(level.statue.headFlag, 0);
}

// With the effect null, the test goes through start, play, draw, update and stop, since each of
// these steps must cope without it.
TEST_F(SceneClasses, FeatherEffectThatDoesNotLoadIsSkipped) {
    TRec<CLevel_14> level(env.core.get());
    level.statue.Init(env.core.get(), L"Data\\Particles\\No_such_effect");
    EXPECT_EQ(level.statue.effect, nullptr);
    auto* feather = level.Add(L"A_Pero_01", Leaf(env.core.get()));
    level.Event(L"a_back_start");
    level.Event(L"a_play_peroB14");
    // The feather is playing when it is drawn, so the drawing meets the null effect in
    // mid-animation and not just at rest.
    feather->PlayOnce();
    level.RenderObjectCustom(level.Entry(L"A_Pero_01"));
    level.UpdateLevel(0.1f, nullptr);
    level.Event(L"a_stop_peroB14");
    EXPECT_EQ(level.statue.effect, nullptr);
}

TEST_F(SceneClasses, CrownGlintWaitsForItsStatueAndFeatherMarksItsEntries) {
    TRec<CLevel_5> level(env.core.get());
    level.AddPlain(L"S_B5-1ChastStat1");
    level.AddPlain(L"A_Pero");
    level.Event(L"a_back_start");
    EXPECT_EQ(level.Entry(L"A_Pero").customRender, 1);
    EXPECT_EQ(level.overlays.count(L"A_Overlay_Angel"), 1u);
    // Disabling the statue holds back the event but not the timer, which goes on through the ten
    // one-second frames.
    level.SetObjectEnabled(L"S_B5-1ChastStat1", 0);
    for (int i = 0; i < 10; ++i) level.UpdateLevel(1.0f, nullptr);
    EXPECT_EQ(level.CountFired(L"a_blic_korona"), 0);
    // Enabled again: the timer that ran meanwhile fires at once, once however long the frame.
    level.SetObjectEnabled(L"S_B5-1ChastStat1", 1);
    level.UpdateLevel(0.01f, nullptr);
    EXPECT_EQ(level.CountFired(L"a_blic_korona"), 1);
    EXPECT_GE(level.glintInterval, 1.0f);
    EXPECT_LE(level.glintInterval, 6.0f);
}

TEST_F(SceneClasses, StatueTurnsFadesAndFreezes) {
    TRec<CLevel_3> level(env.core.get());
    kvrgame::CBaseGeometryObject* statue = level.AddPlain(L"A_Statuya");
    level.Event(L"a_back_start");
    level.Event(L"B3Statue");
    const float full = 62.0f * std::numbers::pi_v<float> / 180.0f;
    struct SRow {
        float seconds;  // since "B3Statue"
        float angle;    // turn
        float alpha;    // -1: not yet touched
    };
    // The turn grows with the square of time: half of 1.43333 s gives 0.5 x 0.5 = 0.25 of the 62
    // degrees. The fade then takes a fifth of that time, 0.286666 s, so alpha is 0.5 at 1.576663 s
    // and 0 at 1.719996 s.
    const SRow rows[] = {{0.716665f, full * 0.25f, -1.0f}, {1.43333f, full, -1.0f}, {1.576663f, full, 0.5f},
                         {1.719996f, full, 0.0f}};
    float t = 0.0f;
    statue->SetAlpha(-1.0f);
    for (const SRow& r : rows) {
        // Rows hold total times while UpdateStatue takes a step, so the previous row's time is
        // subtracted.
        level.UpdateStatue(r.seconds - t);
        t = r.seconds;
        EXPECT_NEAR(statue->GetAngleAxisY(), r.angle, 1e-3f) << r.seconds;
        if (r.alpha >= 0.0f) {
            EXPECT_NEAR(statue->GetAlpha(), r.alpha, 1e-3f) << r.seconds;
        }
    }
    // After s > 5 (about 7.2 s) the time stops and the statue is left as it is.
    level.UpdateStatue(5.6f);
    // The total is now 1.719996 + 5.6 = 7.32 s, past the limit of 5 x 1.43333 = 7.17 s.
    EXPECT_EQ(level.statueTime, 0.0f);
    // A value the fade would overwrite, to show that the next update no longer touches the statue.
    statue->SetAlpha(0.7f);
    level.UpdateStatue(1.0f);
    EXPECT_EQ(statue->GetAlpha(), 0.7f);
}

TEST_F(SceneClasses, FuseBurnsInThreeAndThreeQuarterSecondsFromItsFirstSparkPoint) {
    TRec<CLevel_3> level(env.core.get());
    kvrgame::CBaseGeometryObject* alpha = level.AddPlain(L"S_AlfaFitilya");
    level.AddPlain(L"S_Fitil");
    auto* spark = level.Add(L"A_Iskra1", new CROMoveSpline(env.core.get()));
    kvrgame::CBaseGeometryObject* spark2 = level.AddPlain(L"A_Iskra2");
    kvrgame::CBaseGeometryObject* smoke = level.AddPlain(L"A_DimOtFitilya_01");
    level.Event(L"a_back_start");
    EXPECT_EQ(level.Entry(L"S_Fitil").customRender, 1);
    spark2->SetPosition3D({5, 5, 5});
    level.Event(L"startSparks");
    // A step of zero length places the spark and smoke without burning any of the fuse. The second
    // spark was moved away first so that its jump to the origin can be seen.
    level.UpdateFuse(0.0f);
    EXPECT_EQ(spark2->GetPosition3D(), (kvrmath::Vec3<float>{0, 0, 0}));
    EXPECT_EQ(smoke->GetPosition3D(), (kvrmath::Vec3<float>{0, 0, 0}));
    (void)spark;
    level.UpdateFuse(1.875f);
    // Both readings fit a fuse that begins at 0.1 and gains 0.24 per second: 0.1 + 0.24 x 1.875 =
    // 0.55, and 0.1 + 0.24 x 3.75 = 1.0.
    EXPECT_NEAR(level.fuse, 0.55f, 1e-5f);
    level.UpdateFuse(1.875f);
    EXPECT_NEAR(level.fuse, 1.0f, 1e-5f);
    level.UpdateFuse(1.0f);
    // Compared exactly, because the extra second must be cut off at 1 and not merely come close.
    EXPECT_EQ(level.fuse, 1.0f);
    EXPECT_NEAR(alpha->GetAngleAxisY(), -0.6f, 1e-4f);
}

TEST_F(SceneClasses, RavenDrawsPerchThenIntervalClampsTheTopDrawAndKeepsItsShot) {
    TRec<CLevel_3_1> level(env.core.get());
    level.SetName(L"Back_3_1.xml");
    level.AddPlain(L"S_Back_3_1");
    level.Init(nullptr, nullptr);
    EXPECT_EQ(level.perch, 1);
    level.Event(L"a_back_start");
    // Rand() answering 32767 would give perch 6: the raven stays on perch 5.
    level.ravenTimer = 0.0f;
    // With timer and interval both zero, the short step below is enough to cause a draw.
    level.ravenInterval = 0.0f;
    // The seed makes the very next Rand() answer 32767. The perch must therefore be drawn before
    // the new interval, or the interval would use up this value.
    kvrcore::GameRandom().SeedRand(sceneclass::SeedBefore(32767));
    level.UpdateRaven(0.01f);
    EXPECT_EQ(level.perch, 5);
    ASSERT_EQ(level.shown.size(), 2u);
    // The old perch is hidden before the new one is shown, so the order of the two records
    // matters.
    EXPECT_EQ(level.shown[0], L"O_VoronSidit_01 0  0");
    EXPECT_EQ(level.shown[1], L"O_VoronSidit_05 1  1");
    // The same perch drawn again changes nothing.
    level.ravenTimer = level.ravenInterval = 0.0f;
    // 32000 of 32767 is about 4.88 of the five perches, which is again the fifth.
    kvrcore::GameRandom().SeedRand(sceneclass::SeedBefore(32000));
    level.UpdateRaven(0.01f);
    EXPECT_EQ(level.shown.size(), 2u);
    // Shot: saved, restored on the next start, no more perches.
    level.Event(L"a_vistrel");
    // Cleared by hand so that the 1 after the next start can have come only from the saved state.
    level.shot = 0;
    level.Event(L"a_back_start");
    EXPECT_EQ(level.shot, 1);
    level.UpdateRaven(50.0f);
    EXPECT_EQ(level.shown.size(), 2u);
}

TEST_F(SceneClasses, AltarLightsFiftyFourCandlesThenEndsAndContinuesAfterLeaving) {
    TRec<CLevel_6> level(env.core.get());
    kvrcore::GameRandom().SeedRand(1);
    level.Init(nullptr, nullptr);
    level.Event(L"a_back_start");
    level.Event(L"a_back_beg");
    EXPECT_EQ(level.CountShown(L"A_Overlay_Verh_0"), 2);
    for (int i = 0; i < 20; ++i) level.UpdateLevel(0.1f, nullptr);
    const int lit = level.CountShown(L"S_OgonSvechi_");
    EXPECT_EQ(lit, 20); // at most one candle per frame
    // Leaving and coming back: the counters continue.
    level.Event(L"a_back_start");
    // 34 candles are left after the first 20, so 40 frames are enough to reach the end step; the
    // loop stops as soon as the ritual flag clears.
    for (int i = 0; i < 40 && level.ritual; ++i) level.UpdateLevel(0.1f, nullptr);
    EXPECT_EQ(level.CountShown(L"S_OgonSvechi_"), 54);
    EXPECT_EQ(level.CountShown(L"S_OtbleskSvechi_54 1 alpha+_0.3"), 1);
    EXPECT_EQ(level.CountShown(L"S_Black_Fon 0 alpha-_2.3"), 1);
    EXPECT_EQ(level.CountShown(L"S_Zasvet_Otsvechi_"), 54);
    EXPECT_EQ(level.CountShown(L"A_Overlay_Niz_01 1 alpha+_0.3"), 1);
    EXPECT_EQ(level.ritual, 0);
    // A later "a_back_beg" repeats the end step after candle 55.
    level.Event(L"a_back_beg");
    level.UpdateLevel(0.2f, nullptr);
    // The end step records 54 of these each time, so running it again gives 2 x 54 = 108.
    EXPECT_EQ(level.CountShown(L"S_Zasvet_Otsvechi_"), 108);
}

// The floating drawing moves the object only while it is drawn; light overlays pulse between 0.2 and 0.4.
TEST_F(SceneClasses, AltarFloatingPutsTheStoredPositionBackBitForBit) {
    TRec<CLevel_6> level(env.core.get());
    kvrgame::CBaseGeometryObject* item = level.AddPlain(L"F_B33Disc");
    kvrgame::CBaseGeometryObject* light = level.AddPlain(L"S_ZasvetDiska");
    // Adding an offset to such values and subtracting it again could lose their last bits, so the
    // exact comparisons below call for the stored position itself to be put back.
    const kvrmath::Vec3<float> at{12.345678f, -0.1f, 987.654321f};
    item->SetPosition3D(at);
    light->SetPosition3D(at);
    level.Event(L"a_back_start");
    EXPECT_EQ(level.Entry(L"F_B33Disc").customRender, 1);
    for (const float t : {0.0f, 0.37f, 1.9f, 12.25f}) {
        level.sceneTime = t;
        level.RenderObjectCustom(level.Entry(L"F_B33Disc"));
        level.RenderObjectCustom(level.Entry(L"S_ZasvetDiska"));
        EXPECT_EQ(item->GetPosition3D(), at) << t;
        EXPECT_EQ(light->GetPosition3D(), at) << t;
        // At t = 0 this is 0.3; at t = 0.37 it is 0.1 x sin(7.4) + 0.3, about 0.39.
        EXPECT_FLOAT_EQ(light->GetAlpha(), 0.1f * std::sin(20.0f * t) + 0.3f) << t;
        // Unlike the position, the turn stays on the object after drawing. It sways by at most
        // 0.01 rad, for example 0.01 x sin(0.74) = 0.0067 at t = 0.37.
        EXPECT_NEAR(item->GetDirection3D().x, std::sin(0.01f * std::sin(2.0f * t)), 1e-6f) << t;
    }
}

TEST_F(SceneClasses, RingBubbleGatesEventsToItsRegionAndOpensTheRingOnItsEnd) {
    TRec<CLevel_6> level(env.core.get());
    level.Event(L"a_HintKrug");
    ASSERT_EQ(level.GetActiveMode(), 13);
    EXPECT_EQ(level.hintObjectName, L"HintKrug");
    struct SRow {
        const wchar_t* event;
        int answer;
    };
    // An answer of 0 refuses the event and 1 lets it through. While the bubble is up, pointer
    // events of its own region and the scene start pass, but a click elsewhere does not.
    for (const SRow r : {SRow{L"mc_TR_B01", 0}, SRow{L"a_anything", 0}, SRow{L"a_back_start", 1},
                         SRow{L"mm_TR_B6R1", 1}, SRow{L"mm_region_B6R1", 1}})
        EXPECT_EQ(level.OnActionEvent(r.event, 0), r.answer) << kvrcore::WideToUtf8(r.event);
    // Written in capitals on purpose: the event is recognised whatever its letter case. This click
    // ends the bubble, fires the opening of the ring and returns the mode to 0.
    EXPECT_EQ(level.OnActionEvent(L"MC_region_B6R1", 0), 1);
    EXPECT_EQ(level.CountFired(L"a_open_KrugLevel"), 1);
    EXPECT_EQ(level.GetActiveMode(), 0);
    // The same event was refused while the bubble was up, so this shows that the gate is gone.
    EXPECT_EQ(level.OnActionEvent(L"mc_TR_B01", 0), 1);
    // With tutorial hints off nothing is shown and nothing gated.
    g_profile.tutorialHintsOn = 0;
    EXPECT_EQ(level.OnHint(L"HintKrug"), 0);
    EXPECT_EQ(level.OnActionEvent(L"a_HintKrug", 0), 1);
    EXPECT_EQ(level.GetActiveMode(), 0);
}

TEST_F(SceneClasses, DiaryBubbleShowsOncePerProfileAndRefusesEverythingButTheStatue) {
    TRec<CLevel_2_2> level(env.core.get());
    level.Event(L"a_HintDnevnik");
    EXPECT_TRUE(level.IsDiaryHintUp());
    // The profile is marked as soon as the bubble appears, not when it ends, so leaving in between
    // does not bring it back.
    EXPECT_EQ(g_profile.diaryHintShown, 1);
    EXPECT_EQ(level.OnActionEvent(L"mc_TS_Anything", 0), 0);
    // The blink and spider events pass so that the scene goes on moving behind the bubble, and
    // "a_end_HintDnevnik" must pass because it takes the bubble down.
    EXPECT_EQ(level.OnActionEvent(L"a_morg", 0), 1);
    EXPECT_EQ(level.OnActionEvent(L"a_pauk_start", 0), 1);
    EXPECT_EQ(level.OnActionEvent(L"a_end_HintDnevnik", 0), 1);
    EXPECT_FALSE(level.IsDiaryHintUp());
    // The profile flag is still set from the first showing, so this second request leaves the
    // bubble down.
    level.Event(L"a_HintDnevnik");
    EXPECT_FALSE(level.IsDiaryHintUp());
}

} // namespace

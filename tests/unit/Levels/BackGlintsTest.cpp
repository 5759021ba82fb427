// Glints over task objects (timings, emitters) and highlights (phases, flashes, drawing).
#include "KVRCore/Random.h"
#include "KVRCore/RenderSystem.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/ParticleEmiterStateManager.h"
#include "KVRGame/ParticleSystem.h"
#include "KVRGame/TriangleObject3D.h"
#include "unit/Levels/BackModeUtil.h"

using namespace backtest;

namespace {

// Entry numbers in the scene of the base fixture. The object after the door, kDoor + 1, serves as
// its highlight in the same way as kKeySel serves the key.
constexpr int kKey = 0;
constexpr int kKeySel = 1;
constexpr int kDoor = 2;

class BackGlints : public CModeTest {
protected:
    // Glints need both parts set here: the emitter description, registered with the core, and a
    // running particle system lent to the scene. The scene and the core keep plain pointers to
    // members of this fixture.
    void SetUp() override {
        CModeTest::SetUp();
        ASSERT_EQ(emiters.LoadFromText("<Emiters><Emiter Name='part_find_sel' Rate='4' LifeMin='1' LifeMax='1'/>"
                                       "</Emiters>",
                                       L"Emiters.xml"),
                  1);
        env.core->SetParticleStateManager(&emiters);
        particles.Init(64);
        back.levelParticles = &particles;
    }
    void TearDown() override {
        // Both pointers are cleared before the base class tears down the scene and before the
        // members are destroyed, so neither can be followed to a dead object.
        back.levelParticles = nullptr;
        env.core->SetParticleStateManager(nullptr);
        CModeTest::TearDown();
    }
    // The draws the next glint waits would take, from the same seed.
    static float Draw(kvrcore::CRandom15& r) { return static_cast<float>(r.Rand()) / 32767.0f; }
    kvrgame::CParticleEmiterStateManager emiters;
    // This takes the core pointer as it stands when the fixture is constructed, before SetUp runs.
    kvrgame::CParticleSystem particles{env.core.get()};
};

} // namespace

TEST_F(BackGlints, ANewGlintStaysDarkUntilItsIdleWaitThenLightsExactlyThreeSeconds) {
    back.HighlightFound(kKey, 1);
    ASSERT_EQ(back.sparkles.size(), 1u);
    const int id = back.sparkles[0].emitter;
    EXPECT_EQ(particles.GetEmiterState(id), 0);
    // Seeding after the glint exists makes its idle wait the first draw from the seed. A draw of
    // 0.5 would give a wait of 2 + 0.5 * 3 = 3.5 seconds.
    kvrcore::GameRandom().SeedRand(7);
    kvrcore::CRandom15 copy(7);
    const float wait = 2.0f + Draw(copy) * 3.0f;
    // An update of zero length draws the wait without using any of it up.
    back.UpdateGlints(0.0f);
    EXPECT_FLOAT_EQ(back.sparkles[0].timer, wait);
    back.UpdateGlints(wait - 0.01f);
    EXPECT_EQ(particles.GetEmiterState(id), 0);
    back.UpdateGlints(0.01f);
    EXPECT_EQ(particles.GetEmiterState(id), 1);
    back.UpdateGlints(2.99f);
    EXPECT_EQ(particles.GetEmiterState(id), 1);
    back.UpdateGlints(0.01f);
    EXPECT_EQ(particles.GetEmiterState(id), 0);
    EXPECT_EQ(back.sparkles[0].state, 0);
}

TEST_F(BackGlints, WaitsAndOnTimesFollowTheSeededDraws) {
    struct SCase {
        int glints;
        int kind;
        // The spread grows with the number of glints, so that many of them do not light too often.
        // With seven, a single wait lies between 2 and 16 seconds.
        float spread; // the idle wait is 2 + r * spread
    };
    for (const SCase c : {SCase{1, 0, 3.0f}, SCase{2, 1, 4.0f}, SCase{7, 0, 14.0f}}) {
        back.sparkles.clear();
        for (int i = 0; i < c.glints; ++i) back.sparkles.push_back({i, c.kind, 0, 0.0f, -1});
        kvrcore::GameRandom().SeedRand(11);
        kvrcore::CRandom15 copy(11);
        back.UpdateGlints(0.0f);
        const float wait = 2.0f + Draw(copy) * c.spread;
        EXPECT_FLOAT_EQ(back.sparkles[0].timer, wait) << c.glints;
        // The first update draws one wait for each glint in order. Skipping the others brings the
        // copy to the draw glint 0 takes next: with seven glints its on time is the eighth draw.
        for (int i = 1; i < c.glints; ++i) Draw(copy);
        back.UpdateGlints(wait);
        // Only kind 0 draws its on time, between 3 and 6 seconds; kind 1 stays lit for a fixed 3.
        const float on = c.kind == 0 ? 3.0f + Draw(copy) * 3.0f : 3.0f;
        EXPECT_EQ(back.sparkles[0].state, 2);
        EXPECT_FLOAT_EQ(back.sparkles[0].timer, on) << c.glints;
    }
}

TEST_F(BackGlints, GlintsNeedAKnownKindATriggerAndTheLentSystemAndAreRemovedWithTheirEmitters) {
    back.HighlightFound(kKey, 2);      // kind 2
    back.HighlightFound(kKeySel, 1);   // no trigger
    back.levelParticles = nullptr;
    back.HighlightFound(kKey, 1);      // no particle system
    back.levelParticles = &particles;
    EXPECT_TRUE(back.sparkles.empty());
    back.HighlightFound(kKey, 1);
    back.HighlightFound(kKey, 1);
    back.HighlightFound(kKey, 0);
    back.HighlightFound(kDoor, 1);
    // Four calls give three glints: the repeated key glint of kind 1 is dropped, while kind 0 on
    // the same object counts as a separate one.
    ASSERT_EQ(back.sparkles.size(), 3u);
    const int first = back.sparkles[0].emitter;
    // With 0 as the second argument both glints of the key go, whatever their kind, and their
    // emitters with them.
    back.RemoveGlints(kKey, 0);
    ASSERT_EQ(back.sparkles.size(), 1u);
    EXPECT_EQ(back.sparkles[0].entry, kDoor);
    EXPECT_EQ(particles.GetEmiterState(first), -1);
    EXPECT_EQ(particles.GetEmiterCount(), 1);
}

// ---- highlights

TEST_F(BackGlints, AddHighlightDrawsOncePerNewHighlightAndRestartsAnExistingOne) {
    kvrcore::GameRandom().SeedRand(3);
    kvrcore::CRandom15 copy(3);
    back.AddHighlight(kKey, kKeySel);
    Draw(copy);
    // Comparing generator states shows how many draws were made. Restarting a highlight, or asking
    // for one with object -1, must not draw, or later seeded values would shift.
    EXPECT_EQ(kvrcore::GameRandom().State(), copy.State());
    back.AddHighlight(kKey, kKeySel);
    back.AddHighlight(kDoor, -1);
    EXPECT_EQ(kvrcore::GameRandom().State(), copy.State());
    ASSERT_EQ(back.highlights.size(), 1u);
    EXPECT_EQ(back.highlights[0].phase, -1);
    EXPECT_GE(back.highlights[0].period, 3.0f);
    EXPECT_LE(back.highlights[0].period, 7.0f);
    EXPECT_EQ(back.entries[kKeySel].renderKind, 1);
    EXPECT_EQ(back.entries[kKeySel].customRender, 1);
}

TEST_F(BackGlints, HighlightPhasesFollowTheHover) {
    back.AddHighlight(kKey, kKeySel);
    // The reference points into the vector, so no highlight may be added or removed while it is in
    // use.
    SHighlight& h = back.highlights[0];
    struct SStep {
        // Phase 0 is hidden, 1 rising, 2 lit and -1 falling. The enabled flag trails the phase by
        // one update: step 1 enters phase 1 with the object still off, and step 11 reaches 0 with
        // it still on. Leaving during the rise does not break it off, as step 8 shows.
        bool hover;
        float dt;
        int phase;
        int enabled;
    };
    // Fades in over a third of a second while hovered, falls back when left, fades in again when hovered.
    const SStep steps[] = {{false, 0.1f, 0, 0},  {true, 0.1f, 1, 0},   {true, 0.2f, 1, 1},   {true, 0.15f, 2, 1},
                           {true, 0.1f, 2, 1},   {false, 0.1f, -1, 1}, {false, 0.2f, -1, 1}, {true, 0.0f, 1, 1},
                           {false, 0.1f, 1, 1},  {false, 0.0f, 2, 1},  {false, 0.0f, -1, 1}, {false, 0.34f, 0, 1},
                           {false, 0.1f, 0, 0}};
    int n = 0;
    for (const SStep& s : steps) {
        if (s.hover) back.LightHighlight(kKey);
        // The step has zero length, so the rise can finish only if progress is put at its end by
        // hand.
        if (n == 9) h.progress = 1.0f; // arrives at the top
        back.UpdateHighlights(s.dt);
        EXPECT_EQ(h.phase, s.phase) << "step " << n;
        EXPECT_EQ(back.entries[kKeySel].enabled, s.enabled) << "step " << n;
        // The hover mark lasts for one update, so LightHighlight has to be called again before
        // each.
        EXPECT_EQ(h.hovered, 0);
        ++n;
    }
}

TEST_F(BackGlints, RemovingAHiddenHighlightClearsAtOnceALitOneAfterItsFade) {
    back.AddHighlight(kKey, kKeySel);
    back.AddHighlight(kDoor, kDoor + 1);
    // The key was never lit, so there is nothing to fade and its object gets its normal drawing
    // back at once.
    back.RemoveHighlight(kKey);
    ASSERT_EQ(back.highlights.size(), 1u);
    EXPECT_EQ(back.entries[kKeySel].renderKind, 0);
    EXPECT_EQ(back.entries[kKeySel].customRender, 0);
    EXPECT_EQ(back.entries[kKeySel].enabled, 0);
    back.LightHighlight(kDoor);
    back.UpdateHighlights(0.1f);
    back.LightHighlight(kDoor);
    back.UpdateHighlights(0.4f);
    ASSERT_EQ(back.highlights[0].phase, 2);
    back.RemoveHighlight(kDoor);
    // Phase -2 is the last fade. The entry and its special drawing stay until a third of a second
    // has passed: still there after 0.2, gone after 0.4.
    EXPECT_EQ(back.highlights[0].phase, -2);
    back.LightHighlight(kDoor); // a final highlight ignores the hover
    back.UpdateHighlights(0.2f);
    EXPECT_EQ(back.highlights.size(), 1u);
    EXPECT_EQ(back.entries[kDoor + 1].customRender, 1);
    back.UpdateHighlights(0.2f);
    EXPECT_TRUE(back.highlights.empty());
    EXPECT_EQ(back.entries[kDoor + 1].customRender, 0);
}

TEST_F(BackGlints, AFlashOnALitHighlightPulsesThreeTimesAndIsLostOnAHiddenOne) {
    back.AddHighlight(kKey, kKeySel);
    back.FlashHighlight(kKey);
    back.UpdateHighlights(0.01f);
    EXPECT_EQ(back.highlights[0].flashCount, 0) << "the fade-in starts without a flash";
    // Four steps of 0.1 seconds outlast the fade-in of a third of a second.
    for (int i = 0; i < 4; ++i) {
        back.LightHighlight(kKey);
        back.UpdateHighlights(0.1f);
    }
    ASSERT_EQ(back.highlights[0].phase, 2);
    back.FlashHighlight(kKey);
    EXPECT_EQ(back.highlights[0].flashCount, 3);
    // One flash per full pulse of a second.
    float t = 0.0f;
    // The limit on t ends the loop if the count never falls. The hover is renewed at each step,
    // since without it the highlight would leave phase 2.
    while (back.highlights[0].flashCount > 0 && t < 10.0f) {
        back.LightHighlight(kKey);
        back.UpdateHighlights(0.25f);
        t += 0.25f;
    }
    EXPECT_EQ(back.highlights[0].flashCount, 0);
    EXPECT_GE(t, 2.5f);
    EXPECT_LE(t, 3.0f);
    EXPECT_EQ(back.highlights[0].phase, 2);
}

TEST_F(BackGlints, TheRedFlashLeavesTheMaterialAsItFoundIt) {
    kvrcore::CRenderSystem* render = env.core->GetRender();
    ASSERT_NE(render, nullptr);
    back.AddHighlight(kKey, kKeySel);
    // The state is set by hand to a fully lit flash at the top of its pulse, where the drawing
    // changes the colour.
    SHighlight& h = back.highlights[0];
    h.phase = 2;
    h.fade = 1.0f;
    h.pulse = 1.0f;
    h.flashCount = 2;
    kvrcore::SMaterial before;
    before.Diffuse = {0.5f, 0.5f, 0.5f, 1.0f};
    render->SetMaterial(before);
    // The highlight is found by the object being drawn, and the material set above must be back
    // when the call returns.
    back.RenderHighlighted(back.entries[kKeySel].object);
    const kvrcore::SMaterial& after = render->GetMaterial();
    EXPECT_EQ(after.Diffuse.r, 0.5f);
    EXPECT_EQ(after.Diffuse.g, 0.5f);
    EXPECT_EQ(after.Ambient.r, 0.0f);
    // An object that no highlight holds draws nothing and changes nothing.
    back.RenderHighlighted(back.entries[kDoor].object);
    back.SetHighlightsAlpha(0.25f);
    EXPECT_EQ(h.alpha, 0.25f);
}

TEST_F(BackGlints, HintEffectStartsAtTheObjectOrItsTrigger) {
    SPanelGuard guard;
    back.StartHintEffectAt(kKey, nullptr, 2);
    back.StartHintEffectAt(6, nullptr, 1); // trigger only
    // Entry 99 does not exist and starts nothing, which is why only two calls are expected. Entry
    // 6 has no object, so the position of its trigger is used.
    back.StartHintEffectAt(99, nullptr, 1);
    const float keyX = back.entries[kKey].object->GetPosition3D().x;
    const float triggerX = back.entries[6].triangle->GetPosition3D().x;
    EXPECT_EQ(guard.panel->calls, (std::vector<std::wstring>{L"hint " + std::to_wstring(static_cast<int>(keyX)) + L" 2",
                                                             L"hint " + std::to_wstring(static_cast<int>(triggerX)) + L" 1"}));
    EXPECT_EQ(back.hintEffectFlag, 1);
}

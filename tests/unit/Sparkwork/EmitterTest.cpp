/*
 * Builds emitters from short XML snippets, steps them frame by frame, and checks the particles,
 * counters, log records and vertex data that result. A typical test calls MakeEmitter with
 * settings, attaches listeners or modifiers, then calls Frame with a time and a step in seconds.
 * Recorders keep a particle as it was at the moment of the event, while LiveParticles shows its
 * state after the frame's update. Random values come from one generator shared through
 * SparkworkRandom, so tests whose results depend on them hold a ScopedSeed first. Many
 * expectations are exact float comparisons, which ties them to the emitter's order of draws and
 * additions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "EmitterTestUtil.h"
#include "KVRCore/DebugLog.h"
#include "Sparkwork/source/ModifierCollection.h"
#include "Sparkwork/source/Modifiers/OpacityModifier.h"
#include "Sparkwork/source/Modifiers/RotationModifier.h"
#include "Sparkwork/source/ParticleCollection.h"

using namespace Sparkwork;
using namespace sparkwork_test;
using V3 = kvrmath::Vec3<float>;

TEST(SparkworkEmitter, DefaultsAndCounts) {
    // Constructed directly and with no XML loaded, so the values below are the constructor's own
    // defaults.
    CEmitterCore e(nullptr, 1000);
    EXPECT_EQ(e.ParticlesCount(), 1000);
    EXPECT_EQ(e.m_particleLiveTime.value, 3.0f);
    EXPECT_EQ(e.m_speed.variation, V3(100, 0, 100));
    EXPECT_EQ(e.m_ticksPerSecond, 20.0f);
    EXPECT_EQ(e.GetParticleType(), ModelParticleType);
    EXPECT_EQ(e.Length(), 200.0f);
    EXPECT_EQ(e.GetCalculateMaxCountParticles(), 62); // (1 + 0) * 20 * (3 + 0) + 2
    EXPECT_EQ(e.GetMaxLifeParticle(), 3.0f);
    e.m_particleLiveTime.value = -1.6f; // truncation toward zero: int(-1.6 * 20) + 2
    EXPECT_EQ(e.GetCalculateMaxCountParticles(), -30);
    // The sum and product of these settings exceed the int range, so the estimate has to be
    // limited before it becomes an integer. The extra 2 is added after that limit.
    e.m_particlesPerTick = {2147483647, 2147483647}; // beyond any pool: the largest one
    e.m_particleLiveTime.value = 3.0f;
    EXPECT_EQ(e.GetCalculateMaxCountParticles(), kMaxParticlesCount + 2);
}

// Pins the sequence of random draws at a release. Moving, adding or dropping one draw shifts every
// value after it, so effects would look different for the same seed.
TEST(SparkworkEmitter, ReleaseDrawsInOrder) {
    ScopedSeed seed(77);
    auto e = MakeEmitter(R"(
        <ReleaseRotation Value="0.5" Variation="0.25"/><RotationVector Value="2" Variation="1"/>
        <IsRotationBilateral Value="true"/>
        <ReleaseScale><Value X="2" Y="3" Z="4"/><Variation X="1" Y="1" Z="0.5"/></ReleaseScale>
        <ReleaseSpeed><Value X="1" Y="50" Z="2"/><Variation X="3" Y="9" Z="4"/></ReleaseSpeed>
        <ReleaseImpulse><Value X="1" Y="2" Z="3"/><Variation X="0.1" Y="0.2" Z="0.3"/></ReleaseImpulse>
        <ReleaseResistance Value="0.1" Variation="0.05"/>
        <ReleaseOpacityNormal Value="0.8" Variation="0.1"/><ReleaseOpacityOverlay Value="0.3" Variation="0.2"/>
        <ReleaseMaskColor><Value Red="0.5" Green="0.5" Blue="0.5"/><Variation Red="0.1" Green="0.2" Blue="0.3"/></ReleaseMaskColor>
        <ParticleLiveTime Value="2" Variation="0.5"/>
        <EmitterPosition X="1" Y="2" Z="3"/><OffsetStartPosition X="4" Y="5" Z="6"/>)");
    auto* rec = new Recorder();
    e->SetReleaseListener(rec);
    e->SetOwnerAngleY(0.125f);
    e->SetAlpha(0.5f);
    // Saved after loading and before the frame, so that the replay starts from the same state as
    // the release.
    const uint32_t before = SparkworkRandom().State();
    Frame(*e, 0, 0.05f); // one tick, one particle
    ASSERT_EQ(rec->seen.size(), 1u);
    const CParticleTexture& p = rec->seen[0];

    // The replay repeats the draws in the emitter's order. Values that need several draws are
    // drawn into named variables first, because C++ does not fix the order in which constructor
    // arguments are evaluated.
    Replay r(before);
    // The terms are added as owner angle, offset, then value; another order could round
    // differently and break the exact comparison.
    EXPECT_EQ(p.angle, 0.125f + r.Offset(0.25f) + 0.5f);
    float spin = 2.0f + r.Offset(1.0f);
    // A bilateral rotation takes one more draw after the speed offset, and an even result reverses
    // the spin.
    if (r.Rand() % 2 == 0) spin = -spin;
    EXPECT_EQ(p.spin, spin);
    // The variations of x and z differ here (1 and 0.5), so each takes its own draw. The y scale
    // takes none and comes out as 1, although the settings give 3 for it.
    const float rx = r.Offset(1.0f), rz = r.Offset(0.5f);
    EXPECT_EQ(p.scale, V3(2 + rx, 1, 4 + rz));
    EXPECT_EQ(p.releaseScale, p.scale);
    const float vx = 1 + r.Offset(3), vz = 2 + r.Offset(4);
    EXPECT_EQ(p.velocity, V3(vx, 0, vz)); // the y speed does not act
    const float ax = 1 + r.Offset(0.1f), ay = 2 + r.Offset(0.2f), az = 3 + r.Offset(0.3f);
    EXPECT_EQ(p.acceleration, V3(ax, ay, az));
    EXPECT_EQ(p.resistanceCoefficient, 0.1f + r.Offset(0.05f));
    // The emitter's alpha of 0.5 is already multiplied in at release, after the offset is added;
    // the same holds for the overlay opacity.
    EXPECT_EQ(p.opacity, (0.8f + r.Offset(0.1f)) * 0.5f);
    EXPECT_EQ(p.opacityOverlay, (0.3f + r.Offset(0.2f)) * 0.5f);
    EXPECT_EQ(p.color.red, 0.5f + r.Offset(0.1f));
    EXPECT_EQ(p.color.green, 0.5f + r.Offset(0.2f));
    EXPECT_EQ(p.color.blue, 0.5f + r.Offset(0.3f));
    EXPECT_EQ(p.lifeTime, 2.0f + r.Offset(0.5f));
    // The listener runs before the particle's first update: its age is still 0 and its position
    // below has not yet moved by the velocity.
    EXPECT_EQ(p.age, 0.0f);
    const float px = 1 + r.Offset(4), pz = 3 + r.Offset(6);
    EXPECT_EQ(p.position, V3(px, 2, pz));              // basic start: emitter position, no y offset
    EXPECT_EQ(r.r.State(), SparkworkRandom().State()); // 19 draws, no more
    EXPECT_EQ(DrawsBetween(before, SparkworkRandom().State()), 19);
}

// With the same variation on x and z, one offset serves both axes, so a particle deviates from its
// base scale by the same amount on each.
TEST(SparkworkEmitter, EqualScaleVariationsShareOneOffset) {
    ScopedSeed seed(5);
    auto e =
        MakeEmitter(R"(<ReleaseScale><Value X="2" Y="3" Z="4"/><Variation X="1" Y="1" Z="1"/></ReleaseScale>
                            <ReleaseSpeed><Variation X="0" Z="0"/></ReleaseSpeed><ParticlesPerTick Value="5"/>)");
    Frame(*e, 0, 0.05f);
    ASSERT_EQ(e->LiveCount(), 5);
    for (CParticle* p : e->LiveParticles()) {
        // A tolerance is needed because adding the same offset to 2 and to 4 can round
        // differently.
        EXPECT_NEAR(p->releaseScale.x - 2.0f, p->releaseScale.z - 4.0f, 1e-6);
        EXPECT_EQ(p->releaseScale.y, 1.0f);
    }
}

// The window runs from start to start + live, and a live time of 0 leaves it open. With start 1
// and live 2 it closes at 3, so time 2.5 still releases. Waiting for the start does not count as
// stopped; only reaching the end sets the work-end flag.
TEST(SparkworkEmitter, EmissionWindow) {
    struct Case {
        const char* what;
        float start, live;
        float time;
        int released;
        bool stopped;
    } cases[] = {
        {"no end", 0, 0, 1000, 1, false},
        {"waiting before the start", 2, 0, 1.5f, 0, false},
        {"the start is inclusive", 2, 0, 2.0f, 1, false},
        {"inside the window", 0, 3, 2.99f, 1, false},
        {"the end is exclusive", 0, 3, 3.0f, 0, true},
        {"late start, inside", 1, 2, 2.5f, 1, false},
        {"late start, past the end", 1, 2, 3.0f, 0, true},
        {"negative start opens at once", -2, 0, 0, 1, false},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh emitter, so no accumulated tick or stopped state carries over
        // from the case before.
        auto e = MakeEmitter("<EmitStartTime Value=\"" + std::to_string(c.start) +
                             "\"/><EmitLiveTime Value=\"" + std::to_string(c.live) + "\"/>");
        Frame(*e, c.time, 0.05f);
        EXPECT_EQ(e->LiveCount(), c.released) << c.what;
        EXPECT_EQ(e->GetIsWorkEnd(), c.stopped) << c.what;
    }
}

// At 20 ticks per second a tick is due every 0.05 s. The life of 100 s keeps particles from dying,
// so the live count equals the number of releases.
TEST(SparkworkEmitter, TickAccumulator) {
    auto e = MakeEmitter(R"(<ParticleLiveTime Value="100"/>)"); // 1 per tick, 20 ticks per second
    Frame(*e, 0.05f, 0.05f);
    ASSERT_EQ(e->LiveCount(), 1); // the first tick comes in the first frame
    // A particle released in a frame is also aged in that frame, so it does not end the frame at
    // age 0.
    EXPECT_FLOAT_EQ(e->LiveParticles()[0]->age, 0.05f);
    for (int f = 2; f <= 10; ++f) {
        Frame(*e, 0.05f * f, 0.05f);
        EXPECT_EQ(e->LiveCount(), f);
    }
    // Frames of 0.1 s give two ticks each; the second tick's particles are younger by the tick step.
    Frame(*e, 0.6f, 0.1f);
    ASSERT_EQ(e->LiveCount(), 12);
    EXPECT_NEAR(e->LiveParticles()[10]->age, 0.1f, 1e-6);
    EXPECT_NEAR(e->LiveParticles()[11]->age, 0.05f, 1e-6);

    // Not emitting resets the accumulator, so the next start ticks at once.
    e->SetOwnerEnabled(false);
    e->Update(0.01f);
    EXPECT_EQ(e->GetTickAccumulator(), 0.0f);
}

// The tick step is the inverse of the rate, so extreme rates could divide by zero or loop without
// end. At 1e38 the step is too small to change the accumulator, and at 1e-30 the second tick is
// about 1e30 s away.
TEST(SparkworkEmitter, RatesOfZeroOrBelowTickOnceWithoutHanging) {
    for (const char* tps : {"0", "-20", "1e38", "1e-30"}) {
        // The capture has to exist before the emitter is made, because the warning is logged while
        // the settings are loaded.
        kvrcore::CDebugCapture log;
        auto e = MakeEmitter(std::string("<TicksPerSecond Value=\"") + tps +
                             "\"/><ParticleLiveTime Value=\"100\"/>");
        for (int f = 1; f <= 20; ++f) Frame(*e, 0.05f * f, 0.05f);
        const std::string t = tps;
        if (t == "1e38")
            EXPECT_EQ(e->LiveCount(), 20)
                << tps; // a step lost in the accumulator: one tick per frame at most
        else
            EXPECT_EQ(e->LiveCount(), 1) << tps;
        // Only rates that are not above 0 are reported, once at load and not once per frame. Tiny
        // and huge positive rates pass without a record.
        if (t == "0" || t == "-20") {
            ASSERT_EQ(log.Records().size(), 1u) << tps;
            EXPECT_TRUE(log.Has(L"BasicEmitter->LoadContent(), Emitter : TicksPerSecond " +
                                    std::wstring(t.begin(), t.end()) +
                                    L" is not above 0, it ticks once when emission starts",
                                kvrcore::EDebugMark::Warning))
                << tps;
        } else {
            EXPECT_TRUE(log.Records().empty()) << tps;
        }
    }
}

// A value of 2 with a variation of 2 covers 0 up to, but not including, 4, which leaves the whole
// counts 0 to 3. The 400 ticks under a fixed seed give each of them a chance to appear.
TEST(SparkworkEmitter, ParticlesPerTickVariation) {
    ScopedSeed seed(9);
    auto e =
        MakeEmitter(R"(<ParticlesPerTick Value="2" Variation="2"/><ParticleLiveTime Value="0.01"/>)", 50);
    auto* rec = new Recorder();
    // Releases are counted through the listener, since the live count is back at 0 by the end of
    // each frame.
    e->SetReleaseListener(rec);
    std::set<size_t> perTick;
    for (int f = 1; f <= 400; ++f) {
        const size_t before = rec->seen.size();
        Frame(*e, 0.05f * f, 0.05f);
        perTick.insert(rec->seen.size() - before);
        EXPECT_EQ(e->LiveCount(), 0); // a life of 0.01 s ends in the frame of its release
    }
    EXPECT_EQ(perTick, (std::set<size_t>{0, 1, 2, 3})); // never 4
}

// Five ticks ask for 35 particles in a pool of 10: the first releases 7, the second only 3, and
// later ones none. The surplus is dropped and the capacity does not grow.
TEST(SparkworkEmitter, CapacityLimitsLiveParticles) {
    auto e = MakeEmitter(R"(<ParticlesPerTick Value="7"/><ParticleLiveTime Value="100"/>)", 10);
    for (int f = 1; f <= 5; ++f) Frame(*e, 0.05f * f, 0.05f);
    EXPECT_EQ(e->LiveCount(), 10);
    EXPECT_EQ(e->ParticlesCount(), 10);
    EXPECT_EQ(e->Pool().FreeCount(), 0);
}

// A life of 1 with a variation of 3 can fall as low as -2. Such values are raised to 0, and the
// particle is released, reported as dead and returned to the pool within one frame.
TEST(SparkworkEmitter, NegativeLifetimeDiesInTheSameFrame) {
    // The seed matters here: a life above 0 but shorter than the 0.05 s frame would also end at
    // once and fail the check for a life of exactly 0.
    ScopedSeed seed(3);
    auto e = MakeEmitter(R"(<ParticleLiveTime Value="1" Variation="3"/><ParticlesPerTick Value="10"/>)");
    auto* died = new Recorder();
    e->SetDieListener(died);
    auto* rotation = new CRotationModifier();
    e->Modifiers().Add(rotation);
    Frame(*e, 0, 0.05f);
    int zeroLife = 0;
    for (const CParticleTexture& p : died->seen) {
        EXPECT_EQ(p.lifeTime, 0.0f);
        EXPECT_EQ(p.angle, 0.0f); // removed before any modifier ran
        EXPECT_FALSE(p.alive);
        ++zeroLife;
    }
    EXPECT_GT(zeroLife, 0);
    // Together the survivors and the dead account for the full tick of 10, so no particle is lost
    // or counted twice.
    EXPECT_EQ(e->LiveCount() + zeroLife, 10);
    // The 100 is the capacity MakeEmitter uses when none is given.
    EXPECT_EQ(e->Pool().FreeCount(), 100 - e->LiveCount());
}

// The speed variation is set to 0 because its default of 100 on x and z would move the particles
// away from the start position during the frame.
TEST(SparkworkEmitter, StartOffsetActsOnXAndZOnly) {
    auto e = MakeEmitter(R"(<EmitterPosition X="1" Y="2" Z="3"/><OffsetStartPosition X="0" Y="5" Z="0"/>
                            <ReleaseSpeed><Variation X="0" Z="0"/></ReleaseSpeed><ParticlesPerTick Value="4"/>)");
    const uint32_t before = SparkworkRandom().State();
    Frame(*e, 0, 0.05f);
    ASSERT_EQ(e->LiveCount(), 4);
    for (CParticle* p : e->LiveParticles()) EXPECT_EQ(p->position, V3(1, 2, 3));
    // A variation of 0 skips its draw instead of drawing and multiplying by 0, so adding such a
    // setting leaves the random sequence unchanged.
    EXPECT_EQ(SparkworkRandom().State(), before); // no variation anywhere: no draw
}

TEST(SparkworkEmitter, InheritedMotionAndItsHistory) {
    auto e = MakeEmitter(R"(<ParticleInertionPercent Value="0.5"/><ReleaseSpeed><Value X="0" Y="0" Z="1"/>
                            <Variation X="0" Z="0"/></ReleaseSpeed><ParticleLiveTime Value="100"/>)");
    auto* rec = new Recorder();
    e->SetReleaseListener(rec);
    Frame(*e, 0.05f, 0.05f);
    // The move happens between two frames, so the release of the second frame is the first to see
    // it.
    e->SetOwnerPosition({10, 0, 0}); // moved by 10 since the last update
    for (int f = 2; f <= 6; ++f) Frame(*e, 0.05f * f, 0.05f);
    ASSERT_EQ(rec->seen.size(), 6u);
    // The inherited part is 10 * 0.5 = 5 on x and is added to the particle's own speed of 1 on z.
    // A single move acts on four releases, frames 2 to 5, and has left the history by frame 6.
    const V3 expected[] = {{0, 0, 1}, {5, 0, 1}, {5, 0, 1}, {5, 0, 1}, {5, 0, 1}, {0, 0, 1}};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(rec->seen[static_cast<size_t>(i)].velocity, expected[i]) << i;

    // A still emitter with speed on y alone: particles start at rest.
    auto still = MakeEmitter(
        R"(<ReleaseSpeed><Value X="0" Y="50" Z="0"/><Variation X="0" Y="0" Z="0"/></ReleaseSpeed>)");
    Frame(*still, 0, 0.05f);
    ASSERT_EQ(still->LiveCount(), 1);
    EXPECT_EQ(still->LiveParticles()[0]->velocity, V3(0, 0, 0));
}

// A rate of 0 gives exactly one particle, so the same one can be followed across the frames.
TEST(SparkworkEmitter, AlphaShrinksOpacityEveryFrameWithoutOpacityModifier) {
    auto e = MakeEmitter(R"(<ParticleLiveTime Value="100"/><TicksPerSecond Value="0"/>)");
    auto* rec = new Recorder();
    e->SetReleaseListener(rec);
    e->SetAlpha(0.5f);
    Frame(*e, 0, 0.05f);
    ASSERT_EQ(rec->seen.size(), 1u);
    EXPECT_EQ(rec->seen[0].opacity, 0.5f);
    CParticle* p = e->LiveParticles()[0];
    // Released at 1 * 0.5 = 0.5, it is multiplied by alpha again in the update of the same frame.
    // The next frame halves it once more to 0.125, so the fade depends on the number of frames and
    // not on time.
    EXPECT_EQ(p->opacity, 0.25f);
    Frame(*e, 0.05f, 0.05f);
    EXPECT_EQ(p->opacity, 0.125f);

    // An opacity modifier sets it from scratch: one factor only.
    auto* fade = new COpacityModifier();
    fade->UltimateOpacity = 1.0f;
    e->Modifiers().Add(fade);
    Frame(*e, 0.1f, 0.05f);
    Frame(*e, 0.15f, 0.05f);
    // With the modifier the result is 1.0 * 0.5 after both frames. It does not build on the 0.125
    // left by the earlier ones.
    EXPECT_EQ(p->opacity, 0.5f);
}

TEST(SparkworkEmitter, StopStartAndEnabled) {
    auto e = MakeEmitter(R"(<Enabled Value="false"/><ParticleLiveTime Value="0.5"/>)");
    Frame(*e, 0, 0.05f);
    EXPECT_EQ(e->LiveCount(), 0); // disabled in the file
    // Start also turns on an emitter that its settings had disabled.
    e->Start(0);
    EXPECT_TRUE(e->GetEnabled());
    for (int f = 1; f <= 4; ++f) Frame(*e, 0.05f * f, 0.05f);
    EXPECT_EQ(e->LiveCount(), 4);

    // The argument selects how to stop: 0 lets live particles finish their life, 1 removes them
    // immediately.
    e->Stop(0); // no more releases; the live particles die out
    EXPECT_TRUE(e->GetIsWorkEnd());
    Frame(*e, 0.25f, 0.05f);
    EXPECT_EQ(e->LiveCount(), 4);
    // The last particle was released at 0.2 s and lives 0.5 s, so it is gone by about 0.7 s;
    // running on to 0.8 s leaves room for rounding.
    for (int f = 6; f <= 16; ++f) Frame(*e, 0.05f * f, 0.05f);
    EXPECT_EQ(e->LiveCount(), 0);

    // Start has to clear the work-end flag and set the time back to 0, otherwise the emitter would
    // stay stopped.
    e->Start(0); // releases again from the start of the window
    EXPECT_FALSE(e->GetIsWorkEnd());
    EXPECT_EQ(e->GetTime(), 0.0f);
    Frame(*e, 0, 0.05f);
    EXPECT_EQ(e->LiveCount(), 1);
    e->Stop(1); // at once
    EXPECT_EQ(e->LiveCount(), 0);
    EXPECT_TRUE(e->LiveParticles().empty());
    // An immediate stop also hands the particles back, leaving the whole pool free.
    EXPECT_EQ(e->Pool().FreeCount(), 100);
}

// Pins the memory layout of the buffers: six vertices per particle as two triangles, 20 bytes per
// vertex and 4 bytes per colour.
TEST(SparkworkEmitter, QuadsAndColoursInVertexLayout) {
    auto e = MakeEmitter(
        R"(<ReleaseSpeed><Variation X="0" Z="0"/></ReleaseSpeed><EmitterPosition X="10" Y="1" Z="20"/>
        <ReleaseScale><Value X="1" Y="1" Z="2"/></ReleaseScale><ReleaseOpacityOverlay Value="0.5"/>
        <ReleaseMaskColor><Value Red="1" Green="0.5" Blue="0"/></ReleaseMaskColor>)",
        4);
    ASSERT_EQ(e->Vertices().size(), 24u); // capacity x 6
    EXPECT_EQ(e->Vertices().size() * sizeof(SParticleVertex), 4u * 120u);
    EXPECT_EQ(e->NormalColors().size() * 4, 4u * 24u);
    // The corners run (0,0), (0,1), (1,1) and then (1,1), (1,0), (0,0), so the two triangles share
    // a diagonal. These coordinates are filled in when the buffers are built, before any frame,
    // for the full capacity.
    const float u[6] = {0, 0, 1, 1, 1, 0}, v[6] = {0, 1, 1, 1, 0, 0};
    for (int k = 0; k < 24; ++k) {
        EXPECT_EQ(e->Vertices()[static_cast<size_t>(k)].u, u[k % 6]);
        EXPECT_EQ(e->Vertices()[static_cast<size_t>(k)].v, v[k % 6]);
        EXPECT_EQ(e->NormalColors()[static_cast<size_t>(k)], 0x88888888u);
        EXPECT_EQ(e->OverlayColors()[static_cast<size_t>(k)], 0xFFFFFFFFu);
    }
    // The half sizes are 32 and 16. The x scale of 1 acts on the width and the z scale of 2 on the
    // height, so both half extents become 32.
    e->SetTextureSize(64, 32);
    Frame(*e, 0, 0.05f);
    ASSERT_EQ(e->QuadCount(), 1);
    // A = 32 along V = (0, 0, 1), B = 16 * 2 along U = (1, 0, 0).
    const V3 expect[6] = {{10 + 32, 1, 20 + 32}, {10 - 32, 1, 20 + 32}, {10 - 32, 1, 20 - 32},
                          {10 - 32, 1, 20 - 32}, {10 + 32, 1, 20 - 32}, {10 + 32, 1, 20 + 32}};
    for (int k = 0; k < 6; ++k) {
        const SParticleVertex& vx = e->Vertices()[static_cast<size_t>(k)];
        EXPECT_EQ(V3(vx.x, vx.y, vx.z), expect[k]) << k;
        // Colours are packed as alpha, red, green, blue from the highest byte down: opacity 1
        // gives FF, and red 1, green 0.5, blue 0 give FF, 80, 00.
        EXPECT_EQ(e->NormalColors()[static_cast<size_t>(k)], 0xFFFF8000u) << k;
        // The overlay colour stays white and carries the overlay opacity in its alpha byte, 0.5
        // becoming 80.
        EXPECT_EQ(e->OverlayColors()[static_cast<size_t>(k)], 0x80FFFFFFu) << k;
    }
    EXPECT_EQ(e->Vertices()[6].x, 0.0f); // quad 1 is not written
}

// The quad's axes turn with the velocity. A speed of 2 over 0.05 s puts the centre at z = 0.1, and
// corner 0 is the centre + 2 * V + 1 * U, which gives x = -2 and z = 1.1.
TEST(SparkworkEmitter, QuadsFollowTheDirectionOfMotion) {
    auto e = MakeEmitter(R"(<SpeedDirection Value="true"/><ReleaseSpeed><Value X="0" Y="0" Z="2"/>
                            <Variation X="0" Z="0"/></ReleaseSpeed>)");
    e->SetTextureSize(4, 2); // hw 2, hh 1
    Frame(*e, 0, 0.05f);
    // U = (0, 0, 1), V = (-1, 0, 0); the particle moved to z = 0.1.
    const SParticleVertex& c0 = e->Vertices()[0];
    EXPECT_FLOAT_EQ(c0.x, -2.0f);
    EXPECT_FLOAT_EQ(c0.z, 0.1f + 1.0f);
}

// Channels are limited to 0 and 255 before packing, so that an out-of-range value cannot spill
// into a neighbouring byte. NaN needs its own case because it fails every ordered comparison and
// its conversion to an integer is undefined.
TEST(SparkworkEmitter, ColourBytes) {
    const struct {
        float c;
        uint32_t b;
    } cases[] = {{1.2f, 255}, {1.0f, 255}, {0.5f, 128}, {0.0f, 0},
                 {-0.1f, 0},  {0.001f, 0}, {NAN, 0},    {INFINITY, 255}};
    for (const auto& c : cases) EXPECT_EQ(CEmitterCore::ChannelByte(c.c), c.b) << c.c;
}

TEST(SparkworkEmitter, BuildingByFlagsAndUnloading) {
    auto e = MakeEmitter("", 30, BasicEmitterType, 2); // without bit 1: no particles
    EXPECT_EQ(e->Pool().Held(), 0);
    EXPECT_FALSE(e->HasVertexArrays());
    Frame(*e, 0, 0.05f);
    EXPECT_EQ(e->LiveCount(), 0);

    // Loading the missing part later is enough to make the emitter work; no new object is needed.
    EXPECT_EQ(e->Load(1), 1);
    EXPECT_EQ(e->Pool().Held(), 30);
    EXPECT_TRUE(e->HasVertexArrays());
    Frame(*e, 0.05f, 0.05f);
    EXPECT_EQ(e->LiveCount(), 1);

    // Unloading drops the live particles, the pool and the vertex arrays together, and a later
    // load builds them again at the same capacity of 30.
    EXPECT_EQ(e->UnLoad(11), 1);
    EXPECT_EQ(e->LiveCount(), 0);
    EXPECT_EQ(e->Pool().Held(), 0);
    EXPECT_FALSE(e->HasVertexArrays());
    EXPECT_EQ(e->Load(11), 1);
    EXPECT_EQ(e->Pool().FreeCount(), 30);

    // A new count resizes the vertex buffer as well: 5 particles * 6 vertices = 30.
    e->SetNewParticlesCount(5);
    EXPECT_EQ(e->ParticlesCount(), 5);
    EXPECT_EQ(e->Vertices().size(), 30u);
    // Replaces the manual count with the estimate from the settings, here the defaults: 1 * 20 * 3
    // + 2 = 62.
    e->ReCalculateNewCountParticles();
    EXPECT_EQ(e->ParticlesCount(), 62);

    // Changing the particle type rebuilds from scratch; model particles come from the drawing side.
    Frame(*e, 0.1f, 0.05f);
    e->SetParticleType(ModelParticleType);
    EXPECT_EQ(e->LiveCount(), 0);
    EXPECT_EQ(e->Pool().Held(), 0);
    EXPECT_FALSE(e->HasVertexArrays());
    e->SetParticleType(static_cast<ParticleTypes>(5)); // neither: nothing is built or drawn
    EXPECT_EQ(e->Pool().Held(), 0);
    // Returning to texture particles builds the pool again with the 62 calculated above, so the
    // capacity survives the type changes.
    e->SetParticleType(TextureParticleType);
    EXPECT_EQ(e->Pool().Held(), 62);
    EXPECT_TRUE(e->HasVertexArrays());
}

TEST(SparkworkEmitter, ModelParticlesWaitForTheDrawingSide) {
    kvrcore::CDebugCapture log;
    CEmitterCore e(nullptr, 10);
    XmlDoc doc("<Emitter><ParticleType Value=\"Model\"/></Emitter>");
    // Loading still returns 1 when no model particles can be built; the log record is the sign
    // that the buffer stayed empty.
    EXPECT_EQ(e.LoadContent(doc.Root(), 11), 1);
    EXPECT_TRUE(log.Has(
        L"BasicEmitter->InitializeParticlesBuffer(), File name or model name is not correct! , Model: "));
    EXPECT_EQ(e.Pool().Held(), 0); // model particles need the engine's model object
    EXPECT_FALSE(e.HasVertexArrays());
}

TEST(SparkworkEmitter, CloneCopiesSettingsAndModifiersWithoutParticles) {
    auto e = MakeEmitter(R"(<EmitterName Value="Sparks"/><Author Value="Me"/><TicksPerSecond Value="7"/>
        <ParticleLiveTime Value="4" Variation="1"/><EmitStartTime Value="1"/><EmitLiveTime Value="5"/>
        <ReleaseScale><Value X="3" Y="1" Z="3"/></ReleaseScale>)",
                         25);
    e->SetTextureSize(8, 8);
    auto* rot = new CRotationModifier();
    rot->RotationRate = 3.0f;
    rot->SetEnabled(false);
    e->Modifiers().Add(rot);
    // The window opens at 1 s, start included, so the original holds a live particle when it is
    // cloned.
    Frame(*e, 1, 0.05f);
    ASSERT_EQ(e->LiveCount(), 1);

    // The caller owns the clone, hence the unique_ptr.
    std::unique_ptr<CEmitterCore> c(e->Clone());
    EXPECT_EQ(c->GetName(), L"Sparks_Cloned");
    EXPECT_EQ(c->GetAuthor(), L"Me");
    EXPECT_EQ(c->ParticlesCount(), 25);
    EXPECT_EQ(c->m_ticksPerSecond, 7.0f);
    // The longest life is value plus variation, 4 + 1, so this one check covers both fields.
    EXPECT_EQ(c->GetMaxLifeParticle(), 5.0f);
    EXPECT_EQ(c->m_emitLiveTime, 5.0f);
    EXPECT_EQ(c->m_scale.value, V3(3, 1, 3));
    EXPECT_EQ(c->GetParticleType(), TextureParticleType);
    // Live particles are not carried over; the clone gets a full pool and vertex arrays of its
    // own.
    EXPECT_EQ(c->LiveCount(), 0);
    EXPECT_EQ(c->Pool().FreeCount(), 25);
    EXPECT_TRUE(c->HasVertexArrays());
    ASSERT_EQ(c->Modifiers().Count(), 1);
    // The cast relies on the count check above and on modifiers being cloned with their concrete
    // type.
    auto* crot = static_cast<CRotationModifier*>(c->Modifiers()[0]);
    EXPECT_NE(crot, rot);
    EXPECT_EQ(crot->RotationRate, 3.0f);
    EXPECT_FALSE(crot->GetEnabled());
    // Changing the clone's modifier must leave the original's at 3, which shows that it is a
    // separate copy and not a shared pointer.
    crot->RotationRate = 1.0f;
    EXPECT_EQ(rot->RotationRate, 3.0f);
    // Running the clone releases into its own pool, and the original's count stays at 1.
    Frame(*c, 1, 0.05f);
    EXPECT_EQ(c->LiveCount(), 1);
    EXPECT_EQ(e->LiveCount(), 1);
}

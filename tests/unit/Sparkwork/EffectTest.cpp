// The effect: reading effect folders (good and bad), running, stopping, pre-warming, moving and cloning.
#include <gtest/gtest.h>

#include "Sparkwork/source/EffectCore.h"
#include "EmitterTestUtil.h"
#include "KVRCore/DebugLog.h"
#include "KVRFileSystem/FileSystem.h"
#include "Sparkwork/source/SplinePointSource.h"
#include <set>
#include "Sparkwork/source/Modifier.h"
#include "Sparkwork/source/ModifierCollection.h"
#include "Sparkwork/source/Modifiers/LinearGravityModifier.h"
#include "Sparkwork/source/Modifiers/OpacityModifier.h"

using namespace Sparkwork;
using namespace sparkwork_test;
using V3 = kvrmath::Vec3<float>;

namespace {

std::wstring Folder(const wchar_t* name) {
    return DataDirW() + L"/" + name;
}

// Loads a folder from the test data directory with the same flags that LoadText uses by default.
// Returns the result of LoadEffect, 1 for success.
int LoadFixture(CEffectCore& fx, const wchar_t* name, int infinity = 0) {
    const std::wstring folder = Folder(name);
    return fx.LoadEffect(folder.c_str(), infinity, 11);
}

// An effect in memory whose emitters are given as XML.
int LoadText(CEffectCore& fx, const std::string& emitters, int infinity = 0, unsigned long flags = 11) {
    // Gives each call its own folder name. The file system is global and these files are not
    // removed, so a fixed name would let one test's XML replace another's.
    static int n = 0;
    const std::wstring folder = L"Mem/Effect" + std::to_wstring(++n);
    kvrfile::CFileSystem::Instance().AddMemoryFile(folder + L"/SettingsParticleEffect.xml",
                                                   "<ParticleEffect><EffectSettings><Emitters>" + emitters +
                                                       "</Emitters></EffectSettings></ParticleEffect>");
    return fx.LoadEffect(folder.c_str(), infinity, flags);
}

// The minimum that lets an emitter make its particle buffer; an emitter without a file name logs
// an error, as the budget test shows.
const char* kTexture = R"(<ParticleType Value="Texture"/><FileName Value="a.tga"/>)";

} // namespace

TEST(SparkworkEffectFile, ReadsSettingsEmittersAndModifiers) {
    kvrcore::CDebugCapture log;
    CEffectCore fx;
    ASSERT_EQ(LoadFixture(fx, L"Basic"), 1);
    EXPECT_EQ(fx.GetEffectName(), L"Campfire sparks");
    EXPECT_EQ(fx.GetAuthor(), L"Quorvane team");
    EXPECT_EQ(fx.GetDescription(), L"Sparks rising from a fire");
    EXPECT_EQ(fx.GetEffectPosition(), V3(1, 2, 3));
    const kvrmath::Mat4<float> m = fx.GetStartMatrix();
    // Only the translation elements 12 to 14 are filled from the effect position. The rest is
    // zero, including the diagonal and element 15, so the start matrix after a load is not an
    // identity with an offset.
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 15}) EXPECT_EQ(m.m[i], 0.0f) << i;
    EXPECT_EQ(m.m[12], 1.0f);
    EXPECT_EQ(m.m[13], 2.0f);
    EXPECT_EQ(m.m[14], 3.0f);

    ASSERT_EQ(fx.Count(), 2);
    CEmitterCore& sparks = *fx[0];
    EXPECT_EQ(sparks.GetName(), L"Sparks");
    EXPECT_EQ(sparks.GetEffectFolder(), Folder(L"Basic"));
    EXPECT_EQ(sparks.ParticlesCount(), 50);
    EXPECT_EQ(sparks.GetFileName(), L"Data\\Particles\\Sparks\\spark.tga");
    EXPECT_EQ(sparks.m_maskColor.color.blue, 1.0f); // colours and opacities limited to 0..1
    EXPECT_EQ(sparks.m_maskColor.variation.green, 0.0f);
    EXPECT_EQ(sparks.m_opacityNormal.value, 1.0f);
    EXPECT_EQ(sparks.GetAnchor(), V3(0, 1, 0));
    // Skipped modifiers leave no gap: index 1 is the second one that was kept, not the second in
    // the file.
    ASSERT_EQ(sparks.Modifiers().Count(), 2); // the unknown, class-less and untyped ones are skipped
    EXPECT_EQ(sparks.Modifiers()[0]->GetType(), OpacityModifierType);
    EXPECT_EQ(sparks.Modifiers()[0]->GetName(), L"Fade");
    EXPECT_EQ(sparks.Modifiers()[1]->GetType(), LinearGravityModifierType);
    EXPECT_FALSE(sparks.Modifiers()[1]->GetEnabled());
    EXPECT_EQ(static_cast<CLinearGravityModifier*>(sparks.Modifiers()[1])->Gravity.z, -5.0f);

    CEmitterCore& smoke = *fx[1];
    EXPECT_EQ(smoke.GetEmitterType(), BasicEmitterType); // "line" in lower case
    EXPECT_EQ(smoke.ParticlesCount(), 1000);
    EXPECT_FALSE(smoke.GetEnabled());
    EXPECT_EQ(fx.IndexOf(L"Smoke"), 1);
    EXPECT_EQ(fx.ObjectOf(L"Sparks"), &sparks);

    // An unknown emitter type does not fail the load; the emitter is made as a basic one and keeps
    // its other settings. An unknown modifier is dropped instead. The expected texts repeat the
    // log's own spelling.
    EXPECT_TRUE(log.Has(L"ParticleEffect->LoadEmmiter(), Unknown EmitterType \"line\" in " +
                        Folder(L"Basic") + L": a basic emitter is made"));
    EXPECT_TRUE(
        log.Has(L"ParticleEffect->LoadModifier(), No modifier of ModifierType \"colormodifiertype\" in " +
                Folder(L"Basic") + L": skipped"));
    EXPECT_TRUE(log.Has(L"ParticleEffect->LoadModifier(), No modifier of ModifierType "
                        L"\"RectangleConstraintModifierType\" in " +
                        Folder(L"Basic") + L": skipped"));
}

TEST(SparkworkEffectFile, EmitterTypesByFirstLetter) {
    // Stands in for the model reader and answers only for the one file and model that the fixture
    // names, so a wrong path or name would leave the spline without its two points.
    struct Points : CSplinePointSource {
        bool ReadSplinePoints(const std::wstring& file, const std::wstring& model,
                              std::vector<V3>& out) override {
            if (file != L"Data\\Models\\path.kvrp" || model != L"Path01") return false;
            out = {{0, 0, 0}, {1, 0, 0}};
            return true;
        }
    } source;
    // The default source is a global pointer to a local object, so it is cleared right after the
    // load. The points have been copied into the emitter by then, as the check for two spline
    // points shows.
    SetDefaultSplinePointSource(&source);
    CEffectCore fx;
    ASSERT_EQ(LoadFixture(fx, L"Shapes"), 1); // element names in any case
    SetDefaultSplinePointSource(nullptr);
    ASSERT_EQ(fx.Count(), 6);
    const EmitterTypes expected[] = {LineEmitterType,   LineEmitterType,  LineEmitterType,
                                     SplineEmitterType, BasicEmitterType, BasicEmitterType};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(fx[i]->GetEmitterType(), expected[i]) << i;
    EXPECT_EQ(fx[0]->Length(), 50.0f);
    EXPECT_TRUE(fx[0]->m_rectilinear);
    EXPECT_TRUE(fx[0]->m_emitBothWays);
    EXPECT_EQ(fx[3]->SplinePoints().size(), 2u);
    EXPECT_TRUE(fx[3]->m_closedSpline);
    EXPECT_EQ(fx[4]->GetParticleType(), ModelParticleType);
    EXPECT_EQ(fx[4]->GetModelName(), L"Leaf");
    EXPECT_EQ(fx[0]->ParticlesCount(), 20);
}

TEST(SparkworkEffectFile, EveryModifierKindLoadsAndRuns) {
    ScopedSeed seed(11);
    CEffectCore fx;
    ASSERT_EQ(LoadFixture(fx, L"AllModifiers"), 1);
    ASSERT_EQ(fx.Count(), 1);
    ModifierCollection& mods = fx[0]->Modifiers();
    ASSERT_EQ(mods.Count(), 24);
    std::set<int> kinds;
    for (int i = 0; i < mods.Count(); ++i) kinds.insert(mods[i]->GetType());
    // 24 modifiers and 24 different types: together the two checks show that no kind is missing
    // from the fixture through a duplicate.
    EXPECT_EQ(kinds.size(), 24u);
    fx.Start(1);
    // 120 frames of 1/30 s are four seconds, run with a fixed seed so that the particle count does
    // not vary between runs.
    for (int f = 0; f < 120; ++f) fx.Update(1.0f / 30);
    EXPECT_GT(fx[0]->LiveCount(), 30);
    for (const CParticle* p : fx[0]->LiveParticles()) {
        EXPECT_TRUE(std::isfinite(p->position.x) && std::isfinite(p->position.z));
        EXPECT_EQ(p->scale.y, 0.0f); // the full-scale curve runs after the merge
    }
    // Clone hands over a new object that the caller must delete. The copied emitter has its own
    // modifiers and gets "_Cloned" added to its name.
    std::unique_ptr<CEffectCore> copy(fx.Clone());
    EXPECT_EQ(copy->Count(), 1);
    EXPECT_EQ((*copy)[0]->Modifiers().Count(), 24);
    EXPECT_EQ((*copy)[0]->GetName(), L"All_Cloned");
}

TEST(SparkworkEffectFile, BadFilesLoadWhatTheyCan) {
    // Three folders give no usable effect and fail with nothing loaded. A file without settings is
    // a success with no emitters. The failing spline returns 0, yet its emitter stays in the list,
    // so a result of 0 does not mean the effect is empty.
    struct Case {
        const wchar_t* folder;
        int result;
        int emitters;
        const wchar_t* message; // a logged text that starts with this, or null
    } cases[] = {
        {L"Missing", 0, 0, L"ParticleEffect->LoadEffect(), Error loading file: "},
        {L"Broken", 0, 0, L"ParticleEffect->LoadEffect(), Error loading file: "},
        {L"NoRoot", 0, 0, L"ParticleEffect->LoadEffect(), No ParticleEffect element in file: "},
        {L"NoSettings", 1, 0, nullptr},
        {L"SplineFails", 0, 1,
         L"SplineEmitter->InitializeSplineBuffer(), Error loading File: missing.kvrp, Model: "},
    };
    for (const Case& c : cases) {
        kvrcore::CDebugCapture log;
        CEffectCore fx;
        EXPECT_EQ(LoadFixture(fx, c.folder, 1), c.result) << c.folder;
        EXPECT_EQ(fx.Count(), c.emitters) << c.folder;
        EXPECT_EQ(fx.GetFolder(), Folder(c.folder));
        EXPECT_EQ(fx.GetInfinity(), 1); // stored before anything can fail
        bool found = c.message == nullptr;
        // rfind with position 0 can match only at the start, so this is a prefix test; the rest of
        // the message is left open.
        for (const auto& r : log.Records())
            if (c.message && r.text.rfind(c.message, 0) == 0) found = true;
        EXPECT_TRUE(found) << c.folder;
        EXPECT_EQ(fx.Update(0.05f), 0); // usable whatever was loaded
    }
}

TEST(SparkworkEffectFile, ZeroAndNegativeValuesNeitherCrashNorHang) {
    kvrcore::CDebugCapture log;
    CEffectCore fx;
    ASSERT_EQ(LoadFixture(fx, L"BadValues"), 1);
    ASSERT_EQ(fx.Count(), 9);
    EXPECT_EQ(fx[0]->ParticlesCount(), 0);
    EXPECT_EQ(fx[1]->ParticlesCount(), 0);
    // 2000000000 is cut to the limit for one emitter, and the log names both numbers.
    EXPECT_EQ(fx[2]->ParticlesCount(), kMaxParticlesCount);
    EXPECT_TRUE(log.Has(L"ParticleEffect->LoadEmmiter(), ParticlesCount 2000000000 in " +
                        Folder(L"BadValues") + L" is out of range, 100000 is used"));
    EXPECT_TRUE(
        log.Has(L"BasicEmitter->LoadContent(), Emitter NegativeRate: TicksPerSecond -20 is not above 0, it "
                L"ticks once when emission starts"));
    EXPECT_TRUE(log.Has(
        L"BasicEmitter->LoadContent(), Emitter NoLife: longest ParticleLiveTime 0 is not above 0, its "
        L"particles die when released"));
    fx.Start(1);
    for (int f = 0; f < 20; ++f) fx.Update(0.05f);
    EXPECT_EQ(fx[3]->LiveCount(), 1);  // a rate of 0: one tick
    EXPECT_EQ(fx[5]->LiveCount(), 20); // a step too small for the accumulator: a tick per frame
    // A negative rate: one tick, never a hang; a variation of -3 adds (draw mod 6) + 3 particles.
    EXPECT_GE(fx[4]->LiveCount(), 4);
    // One particle plus the 3 to 8 from the variation gives 4 to 9. The exact number depends on
    // the draw, so only the range is checked.
    EXPECT_LE(fx[4]->LiveCount(), 9);
    const int afterOneTick = fx[4]->LiveCount();
    // One more frame must not change the count: the negative rate ticked once and does not tick
    // again.
    fx.Update(0.05f);
    EXPECT_EQ(fx[4]->LiveCount(), afterOneTick);
    EXPECT_EQ(fx[6]->LiveCount(), 0); // life 0: released and removed
    EXPECT_EQ(fx[7]->LiveCount(), 0);
    EXPECT_EQ(fx[8]->QuadCount(),
              fx[8]->LiveCount()); // the interpolators divide by zero: quads still written
    // Twenty thousand times the usual step in a single call. It must return, and it must end the
    // particle that has been alive since the first tick.
    fx.Update(1000.0f);            // a long stall
    EXPECT_EQ(fx[3]->LiveCount(), 0);
}

// The limit works on two levels: 100000 for one emitter and 250000 for the whole effect. The first
// two emitters take 200000, the third gets the remaining 50000, and the fourth is cut from 7 to 0
// but still added to the list.
TEST(SparkworkEffectFile, ParticleBudgetOfOneEffect) {
    kvrcore::CDebugCapture log;
    CEffectCore fx; // flags 2: capacities only, no particles made
    ASSERT_EQ(LoadText(fx, R"(<Emitter ParticlesCount="100000"/><Emitter ParticlesCount="100000"/>
                             <Emitter ParticlesCount="100000"/><Emitter ParticlesCount="7"/>)",
                       0, 2),
              1);
    ASSERT_EQ(fx.Count(), 4);
    EXPECT_EQ(fx[1]->ParticlesCount(), 100000);
    EXPECT_EQ(fx[2]->ParticlesCount(), 50000);
    EXPECT_EQ(fx[3]->ParticlesCount(), 0);
    // Two clamps, and four emitters without a file name.
    ASSERT_EQ(log.Records().size(), 2u + 4u);
    EXPECT_TRUE(log.Has(L"ParticleEffect->LoadEmmiter(), ParticlesCount 100000 in " + fx.GetFolder() +
                            L" is out of range, 50000 is used",
                        kvrcore::EDebugMark::Warning));
    EXPECT_TRUE(log.Has(L"ParticleEffect->LoadEmmiter(), ParticlesCount 7 in " + fx.GetFolder() +
                            L" is out of range, 0 is used",
                        kvrcore::EDebugMark::Warning));
    // The text ends after "Model: " because these emitters have neither a file nor a model name.
    // It is compared whole, and each of the four emitters must log it once, even the one with no
    // particles.
    const std::wstring noFile =
        L"BasicEmitter->InitializeParticlesBuffer(), File name or model name is not correct! , Model: ";
    EXPECT_EQ(std::count_if(log.Records().begin(), log.Records().end(),
                            [&](const kvrcore::SDebugRecord& r) {
                                return r.text == noFile && r.mark == kvrcore::EDebugMark::Error;
                            }),
              4);
}

TEST(SparkworkEffect, PreWarmStepCount) {
    // The steps follow the longest life, value plus variation: 2.5 + 0.5 gives 31. The count stops
    // at 100, so 25 s gives no more than 10 s. A very short life of 0.05 still gets one step,
    // while a life of 0, or an effect without infinity, gets none.
    struct Case {
        const char* life;
        int infinity;
        int steps;
    } cases[] = {{"<ParticleLiveTime Value=\"2.5\" Variation=\"0.5\"/>", 1, 31},
                 {"<ParticleLiveTime Value=\"25\"/>", 1, 100},
                 {"<ParticleLiveTime Value=\"10\"/>", 1, 100},
                 {"<ParticleLiveTime Value=\"3\"/>", 0, 0},
                 {"<ParticleLiveTime Value=\"0\"/>", 1, 0},
                 {"<ParticleLiveTime Value=\"0.05\"/>", 1, 1}};
    for (const Case& c : cases) {
        CEffectCore fx;
        ASSERT_EQ(LoadText(fx, std::string("<Emitter>") + kTexture + c.life + "</Emitter>", c.infinity), 1);
        fx.Start(1);
        EXPECT_EQ(fx.PreWarm(), c.steps) << c.life;
    }
    CEffectCore fx; // Load pre-warms an infinity effect: the clock has run
    ASSERT_EQ(LoadFixture(fx, L"Infinity", 1), 1);
    fx.Start(1);
    EXPECT_EQ(fx.Load(11), 1);
    EXPECT_NEAR(fx.GetElapsedTime(), 3.1f, 1e-4);
    EXPECT_GT(fx[1]->LiveCount(), 40);
}

TEST(SparkworkEffect, StopModesWithInfinity) {
    // Columns are mode, infinity, emission stopped, particles cleared. Without infinity every
    // listed mode stops; 2 and 3 let the live particles finish, and the others clear them, even
    // the unknown 7. With infinity only 1 and 3 have an effect: 1 stops and clears, 3 stops and
    // keeps the particles, while 0, 2 and -1 are ignored.
    struct Case {
        int mode;
        int infinity;
        bool stopped;
        bool cleared;
    } cases[] = {{0, 0, true, true},  {1, 0, true, true},   {2, 0, true, false}, {3, 0, true, false},
                 {7, 0, true, true},  {0, 1, false, false}, {1, 1, true, true},  {2, 1, false, false},
                 {3, 1, true, false}, {-1, 1, false, false}};
    for (const Case& c : cases) {
        CEffectCore fx;
        ASSERT_EQ(LoadText(fx,
                           std::string("<Emitter>") + kTexture + "<ParticleLiveTime Value=\"1\"/></Emitter>",
                           c.infinity),
                  1);
        fx.Start(1);
        // 0.25 s in all, well below the life of 1 s. No particle dies of age, so an empty list can
        // only come from Stop.
        for (int f = 0; f < 5; ++f) fx.Update(0.05f);
        fx.Stop(c.mode);
        EXPECT_EQ(fx[0]->GetIsWorkEnd(), c.stopped) << c.mode << "/" << c.infinity;
        EXPECT_EQ(fx[0]->LiveCount() == 0, c.cleared) << c.mode << "/" << c.infinity;
    }
}

TEST(SparkworkEffect, WorkEndAfterTheLastParticleAndRestart) {
    CEffectCore fx;
    ASSERT_EQ(LoadText(fx, std::string("<Emitter>") + kTexture +
                               "<ParticleLiveTime Value=\"0.22\"/><EmitLiveTime Value=\"0.1\"/></Emitter>"),
              1);
    fx.Start(1);
    int frames = 0;
    // The limit of 100 frames ends the loop if the effect never finishes; the checks after it then
    // fail instead of the test hanging.
    while (!fx.IsEffectWorkEnd() && frames < 100) {
        EXPECT_EQ(fx.Update(0.05f), 0);
        ++frames;
    }
    EXPECT_TRUE(fx.IsEffectWorkEnd());
    EXPECT_EQ(frames, 5); // one release at 0.05, the stop at 0.1, the particle dies in the fifth frame
    const float elapsed = fx.GetElapsedTime();
    // Once the work has ended, Update answers 1 and does nothing more: the clock keeps its value.
    // While the effect runs the answer is 0.
    EXPECT_EQ(fx.Update(0.05f), 1);
    EXPECT_EQ(fx.GetElapsedTime(), elapsed);

    // Clear resets both the end flag and the clock, and the same effect can then be started again
    // without a new load.
    fx.Clear();
    EXPECT_FALSE(fx.IsEffectWorkEnd());
    EXPECT_EQ(fx.GetElapsedTime(), 0.0f);
    fx.Start(0);
    fx.Update(0.05f);
    EXPECT_EQ(fx[0]->LiveCount(), 1);

    // An effect without emitters never counts as finished, so a caller waiting for IsEffectWorkEnd
    // would wait forever on it.
    CEffectCore empty;
    for (int f = 0; f < 10; ++f) EXPECT_EQ(empty.Update(0.05f), 0);
    EXPECT_FALSE(empty.IsEffectWorkEnd());
}

TEST(SparkworkEffect, StartEnablesEmittersDisabledInTheFile) {
    CEffectCore fx;
    ASSERT_EQ(LoadText(fx, std::string("<Emitter>") + kTexture + "<Enabled Value=\"false\"/></Emitter>"), 1);
    // A disabled emitter releases nothing however long the effect is updated. Start overrides the
    // flag read from the file, so Enabled="false" holds only until then.
    for (int f = 0; f < 3; ++f) fx.Update(0.05f);
    EXPECT_EQ(fx[0]->LiveCount(), 0);
    fx.Start(0);
    fx.Update(0.05f);
    EXPECT_EQ(fx[0]->LiveCount(), 1);
}

TEST(SparkworkEffect, MovingTheEffectShiftsLiveParticles) {
    CEffectCore fx;
    // Zero variation keeps the release speed from moving the particle, so each change of its
    // position below comes from the effect.
    ASSERT_EQ(LoadText(fx, std::string("<Emitter>") + kTexture +
                               R"(<ReleaseSpeed><Variation X="0" Z="0"/></ReleaseSpeed></Emitter>)"),
              1);
    fx.Start(1);
    fx.Update(0.05f);
    ASSERT_EQ(fx[0]->LiveCount(), 1);
    CParticle* p = fx[0]->LiveParticles()[0];
    EXPECT_EQ(p->position, V3(0, 0, 0));
    // Particle positions are relative to the effect. Moving it shifts live particles the other
    // way, and the sum of both stays where it was. The later X step goes from 5 to 4, a move of
    // -1, so the particle goes from -5 to -4.
    fx.SetEffectPosition({5, 0, 0});
    EXPECT_EQ(p->position, V3(-5, 0, 0));
    fx.SetEffectPositionZ(2);
    EXPECT_EQ(p->position, V3(-5, 0, -2));
    fx.SetEffectPositionY(-1);
    fx.SetEffectPositionX(4);
    EXPECT_EQ(p->position, V3(-4, 1, -2));
    EXPECT_EQ(fx.GetEffectPosition(), V3(4, -1, 2));
}

TEST(SparkworkEffect, CloneAndSecondLoad) {
    CEffectCore fx;
    ASSERT_EQ(LoadFixture(fx, L"Infinity", 1), 1);
    fx.SetAlpha(0.25f);
    kvrmath::Mat4<float> m = kvrmath::Mat4<float>::Identity();
    fx.SetStartMatrix(m);
    fx.SetEffectPosition({3, 3, 3});
    // Never dereferenced: it points at a matrix, not a camera, and serves only to compare
    // addresses. An effect that used its camera during Update or Clone could not be tested this
    // way.
    auto* camera = reinterpret_cast<kvrgame::CCamera*>(&m); // an address the effect only hands on
    fx.SetCamera(camera);
    EXPECT_EQ(fx[1]->GetCamera(), camera);
    fx.Start(1);
    fx.Update(0.5f);
    // The copy takes over camera, alpha, start matrix, name and elapsed time. It does not take
    // over infinity, effect position or live particles: those begin at 0, the origin and none, and
    // the emitters are new objects.
    std::unique_ptr<CEffectCore> copy(fx.Clone());
    EXPECT_EQ(copy->GetCamera(), camera);
    EXPECT_EQ((*copy)[1]->GetCamera(), camera);
    EXPECT_EQ(copy->GetInfinity(), 0);
    EXPECT_EQ(copy->GetEffectPosition(), V3(0, 0, 0));
    EXPECT_EQ(copy->GetAlpha(), 0.25f);
    EXPECT_EQ(copy->GetStartMatrix(), m);
    EXPECT_EQ(copy->GetEffectName(), L"Endless glow");
    EXPECT_EQ(copy->GetElapsedTime(), 0.5f);
    ASSERT_EQ(copy->Count(), 2);
    EXPECT_EQ((*copy)[0]->LiveCount(), 0);
    EXPECT_NE((*copy)[0], fx[0]);
    copy->Stop(0); // not an infinity effect: it stops
    EXPECT_TRUE((*copy)[0]->GetIsWorkEnd());

    // LoadEffect does not empty the list first: two emitters from each folder make four, and the
    // new ones start at index 2. A caller who wants to replace an effect needs a new object.
    ASSERT_EQ(LoadFixture(fx, L"Basic"), 1); // a second load appends
    EXPECT_EQ(fx.Count(), 4);
    EXPECT_EQ(fx[2]->GetName(), L"Sparks");
}

TEST(SparkworkEmitterList, OrderAndRemoval) {
    CEffectCore fx;
    // The effect takes over the emitters passed to AddEmitter, so the test does not delete them.
    auto make = [](const wchar_t* name) {
        auto* e = new CEmitterCore(nullptr, 1);
        e->SetName(name);
        return e;
    };
    CEmitterCore* a = make(L"Smoke");
    CEmitterCore* b = make(L"Sparks");
    CEmitterCore* c = make(L"Glow");
    fx.AddEmitter(a);
    fx.AddEmitter(b);
    fx.AddEmitter(c);
    EXPECT_EQ(fx.IndexOf(L"Sparks"), 1);
    EXPECT_EQ(fx.ObjectOf(L"Sparks"), b);
    // Names are compared whole and with case: a prefix or a different case finds nothing, giving
    // -1 or null.
    EXPECT_EQ(fx.IndexOf(L"S"), -1);
    EXPECT_EQ(fx.ObjectOf(L"sparks"), nullptr);
    auto order = [&] { return std::vector<CEmitterCore*>{fx[0], fx[1], fx[2]}; };
    // Moves that have nowhere to go change nothing: up from the first place, to the bottom from
    // the last, and a null emitter.
    fx.MoveUp(a);
    fx.MoveBottom(c);
    fx.MoveDown(nullptr);
    EXPECT_EQ(order(), (std::vector<CEmitterCore*>{a, b, c}));
    fx.MoveTop(c);
    EXPECT_EQ(order(), (std::vector<CEmitterCore*>{c, a, b}));
    // Up and down swap with one neighbour, so c,a,b becomes a,c,b. Top and bottom take the emitter
    // out and shift the others: a,b,c becomes b,c,a.
    fx.MoveDown(c);
    EXPECT_EQ(order(), (std::vector<CEmitterCore*>{a, c, b}));
    fx.MoveUp(b);
    EXPECT_EQ(order(), (std::vector<CEmitterCore*>{a, b, c}));
    fx.MoveBottom(a);
    EXPECT_EQ(order(), (std::vector<CEmitterCore*>{b, c, a}));
    fx.Remove(make(L"Stranger")); // not listed: destroyed, list unchanged
    EXPECT_EQ(fx.Count(), 3);
    // Remove destroys the emitter, so c must not be used afterwards; the next checks go by count
    // and name.
    fx.Remove(c);
    EXPECT_EQ(fx.Count(), 2);
    EXPECT_EQ(fx.IndexOf(L"Glow"), -1);
}

TEST(SparkworkEffect, SeededRunsRepeatExactly) {
    auto run = [](uint32_t seedValue) {
        // Seeded before the load, so any random draw made while loading or running comes from the
        // same sequence in each run.
        ScopedSeed seed(seedValue);
        CEffectCore fx;
        EXPECT_EQ(LoadFixture(fx, L"AllModifiers"), 1);
        fx[0]->SetTextureSize(16, 8);
        fx.Start(1);
        for (int f = 0; f < 45; ++f) fx.Update(1.0f / 30);
        // Without at least one quad the output would be empty, and two empty runs would compare
        // equal and prove nothing.
        EXPECT_GT(fx[0]->QuadCount(), 0);
        std::vector<float> out;
        // Each quad has six vertices. Position and colour of each go into one flat list, and runs
        // with the same seed must match exactly, without a tolerance.
        for (int k = 0; k < fx[0]->QuadCount() * 6; ++k) {
            const SParticleVertex& v = fx[0]->Vertices()[static_cast<size_t>(k)];
            out.insert(out.end(),
                       {v.x, v.y, v.z, static_cast<float>(fx[0]->NormalColors()[static_cast<size_t>(k)])});
        }
        return out;
    };
    const std::vector<float> a = run(99), b = run(99), c = run(100);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

// Seeded effects drawn headless: quads where the particles are, in their colours and both passes, and a
// small golden image of a sample effect.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "DrawEnv.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/Text.h"
#include "Sparkwork/source/EffectCore.h"
#include "Sparkwork/source/Particle.h"
#include "Sparkwork/source/ParticleEffect.h"

using namespace Sparkwork;

namespace {

// Two rows of particles moving right from the effect's position (-300, 0, 0): an orange row with an
// overlay of 0.25 and a half-transparent blue row without overlay, 100 units further up.
const char* kGridEffect = R"(<?xml version="1.0" encoding="utf-8"?>
<ParticleEffect><EffectSettings>
  <Position X="-300" Y="0" Z="0"/>
  <Emitters>
    <Emitter EmitterType="B" ParticlesCount="50">
      <ParticleType Value="Texture"/><FileName Value="Test\Grid\white.tga"/>
      <ReleaseMaskColor><Value Red="1" Green="0.5" Blue="0"/></ReleaseMaskColor>
      <ReleaseOpacityOverlay Value="0.25"/>
      <ReleaseSpeed><Value X="120" Y="0" Z="0"/><Variation X="0" Y="0" Z="0"/></ReleaseSpeed>
      <ParticleLiveTime Value="10"/><TicksPerSecond Value="4"/>
    </Emitter>
    <Emitter EmitterType="B" ParticlesCount="50">
      <ParticleType Value="Texture"/><FileName Value="Test\Grid\white.tga"/>
      <EmitterPosition X="0" Y="0" Z="100"/>
      <ReleaseMaskColor><Value Red="0.2" Green="0.4" Blue="1"/></ReleaseMaskColor>
      <ReleaseOpacityNormal Value="0.5"/>
      <ReleaseSpeed><Value X="120" Y="0" Z="0"/><Variation X="0" Y="0" Z="0"/></ReleaseSpeed>
      <ParticleLiveTime Value="10"/><TicksPerSecond Value="4"/>
    </Emitter>
  </Emitters>
</EffectSettings></ParticleEffect>)";

int Byte(float c) {
    return static_cast<int>(CEmitterCore::ChannelByte(c));
}

// What a particle's quad shows over black: its colour times its opacity, plus the additive white overlay.
uint32_t ExpectedOverBlack(const CParticle& p) {
    const int a = Byte(p.opacity), o = Byte(p.opacityOverlay);
    auto channel = [&](float c) { return std::min(255, Byte(c) * a / 255 + o); };
    return static_cast<uint32_t>(channel(p.color.red) << 16 | channel(p.color.green) << 8 |
                                 channel(p.color.blue));
}

class Draw : public swdraw::DrawFixture {
protected:
    void SaveScreenshot(const char* name) {
        const std::string path = std::string(KVR_BINARY_DIR) + "/" + name;
        EXPECT_GE(Render().SaveScreenshot(path), 0) << path;
    }
};

TEST_F(Draw, QuadsShowEachParticleInItsColourWithTheOverlayPass) {
    kvrfile::CFileSystem::Instance().AddMemoryFile(L"Test\\Grid\\SettingsParticleEffect.xml",
                                                   std::string(kGridEffect));
    kvrfile::CFileSystem::Instance().AddMemoryFile(
        L"Test\\Grid\\white.tga", swdraw::MakeTga(16, 16, [](int, int) { return 0xFFFFFFFFu; }));
    // The library alone runs the same seeded effect into its vertex arrays; the engine's effect writes its
    // quads straight into its vertex buffers.
    CEffectCore twin;
    {
        swdraw::ScopedSeed seed(7);
        ASSERT_EQ(twin.LoadEffect(L"Test\\Grid", 0, 11), 1);
        for (int i = 0; i < twin.Count(); ++i) twin[i]->SetTextureSize(16, 16);
        twin.Start(1);
        for (int frame = 0; frame < 20; ++frame) twin.Update(0.1f);
    }
    swdraw::ScopedSeed seed(7);
    CParticleEffect effect(core.get());
    ASSERT_EQ(effect.LoadEffect(const_cast<wchar_t*>(L"Test\\Grid"), 0, 11), 1);
    effect.Start(1);
    for (int frame = 0; frame < 20; ++frame) effect.Update(0.1f, nullptr);

    BeginFrame();
    const unsigned render_calls_before = Render().GetDrawCallCount();
    EXPECT_EQ(effect.Render(), 0);
    // Three passes: both passes of the orange row, the normal pass alone of the blue row.
    EXPECT_EQ(Render().GetDrawCallCount() - render_calls_before, 3u);
    SaveScreenshot("sparkwork_grid.png");

    const kvrmath::Vec3<float> at = effect.GetPosition3D();
    for (int i = 0; i < 2; ++i) {
        CBasicEmitter* e = effect.GetEmitter(i);
        ASSERT_NE(e, nullptr);
        ASSERT_EQ(e->LiveCount(), 8) << "ticks at 0, 0.25, ..., 1.75 s";
        // The buffers hold, byte for byte, the live quads the library writes for the same particles.
        const CEmitterCore* t = twin[i];
        ASSERT_EQ(t->QuadCount(), 8);
        EXPECT_EQ(std::memcmp(e->GetVertexBuffer(0).GetData(), t->Vertices().data(), 8 * 6 * 20), 0);
        EXPECT_EQ(std::memcmp(e->GetVertexBuffer(1).GetData(), t->NormalColors().data(), 8 * 6 * 4), 0);
        EXPECT_EQ(std::memcmp(e->GetVertexBuffer(2).GetData(), t->OverlayColors().data(), 8 * 6 * 4), 0);
        for (const CParticle* p : e->LiveParticles()) {
            const float x = at.x + p->position.x, z = at.z + p->position.z;
            SCOPED_TRACE(testing::Message() << "emitter " << i << " particle at " << x << ", " << z);
            EXPECT_TRUE(swdraw::NearColor(AtWorld(x, z), ExpectedOverBlack(*p), 4)) << "quad centre";
            // 16-unit quads at least 24 units apart: the gap and the row's sides stay black.
            EXPECT_TRUE(swdraw::NearColor(AtWorld(x + 12.0f, z), 0, 2)) << "gap";
            EXPECT_TRUE(swdraw::NearColor(AtWorld(x, z + 14.0f), 0, 2)) << "above the quad";
            EXPECT_TRUE(swdraw::NearColor(AtWorld(x + 6.0f, z - 6.0f), ExpectedOverBlack(*p), 4)) << "inside";
            // Every frame moves a particle by a whole step of 120 x 0.1.
            const float steps = p->position.x / 12.0f;
            EXPECT_NEAR(steps, std::round(steps), 1e-4f);
        }
    }
    // The same colours by hand: orange (255, 128, 0) at full opacity plus white x 64/255 added; blue
    // (51, 102, 255) at opacity 128/255 over black.
    const CParticle* first = effect.GetEmitter(0)->LiveParticles().front();
    EXPECT_TRUE(swdraw::NearColor(AtWorld(at.x + first->position.x, 0.0f), 0xFFC040u, 4));
    first = effect.GetEmitter(1)->LiveParticles().front();
    EXPECT_TRUE(swdraw::NearColor(AtWorld(at.x + first->position.x, 100.0f), 0x193380u, 4));
    Render().End();
}

// The three effects come from a fixture (a copy of the sample effects, under "Golden"), so the image does not
// move when the sample data grows.
TEST_F(Draw, SeededSampleEffectsMatchTheGoldenImage) {
    swdraw::ScopedSeed seed(12345);
    const std::string fixture = std::string(KVR_TEST_DATA_DIR) + "/Sparkwork/Draw/Samples";
    auto& fs = kvrfile::CFileSystem::Instance();
    ASSERT_GE(fs.InsertPath(kvrcore::Utf8ToWide(fixture).c_str(), kvrfile::PATH_ALL), 0);
    std::vector<uint8_t> petal = swdraw::BuildModel(fixture + "/Golden/Petals/petal.txt", "golden_petal.kvrm");
    std::vector<uint8_t> path = swdraw::BuildModel(fixture + "/Golden/Petals/path.txt", "golden_path.kvrp");
    ASSERT_FALSE(petal.empty());
    ASSERT_FALSE(path.empty());
    fs.AddMemoryFile(L"Golden\\Petals\\petal.kvrm", std::move(petal));
    fs.AddMemoryFile(L"Golden\\Petals\\path.kvrp", std::move(path));
    kvrcore::ClearModelFileCache();
    const wchar_t* folders[] = {L"Golden\\Sparks", L"Golden\\Curtain", L"Golden\\Petals"};
    std::vector<std::unique_ptr<CParticleEffect>> effects;
    for (const wchar_t* folder : folders) {
        effects.push_back(std::make_unique<CParticleEffect>(core.get()));
        ASSERT_EQ(effects.back()->LoadEffect(const_cast<wchar_t*>(folder), 0, 11), 1);
        effects.back()->Start(1);
    }
    for (int frame = 0; frame < 30; ++frame)
        for (auto& e : effects) e->Update(1.0f / 30.0f, nullptr);
    BeginFrame();
    for (auto& e : effects) EXPECT_EQ(e->Render(), 0);
    SaveScreenshot("sparkwork_samples.png");
    const std::vector<uint32_t> blocks = swdraw::Blocks(Render());
    Render().End();
    ASSERT_EQ(blocks.size(), 32u * 24u);

    EXPECT_GT(std::count_if(blocks.begin(), blocks.end(), [](uint32_t b) { return b != 0; }), 40)
        << "all three effects show";
    EXPECT_EQ(swdraw::CompareWithGolden(blocks, std::string(KVR_TEST_DATA_DIR) + "/Sparkwork/Draw/samples_golden.txt",
                                        32, "the seeded sample effects after 30 frames"),
              0);
}

} // namespace

namespace {

class InfinityDraw : public swdraw::DrawFixture {};

TEST_F(InfinityDraw, AnInfinityEffectIsPreWarmedByLoadAndDrawsAtOnce) {
    swdraw::ScopedSeed seed(3);
    CParticleEffect effect(core.get());
    ASSERT_EQ(effect.LoadEffect(const_cast<wchar_t*>(L"Data\\Particles\\Sparks"), 1, 11), 1);
    effect.Start(1);
    ASSERT_EQ(effect.Load(11), 1);
    CBasicEmitter* e = effect.GetEmitter(0);
    ASSERT_NE(e, nullptr);
    EXPECT_NEAR(effect.GetElapsedTime(), 1.9f, 1e-3f) << "19 updates of 0.1 s over the longest life";
    ASSERT_GT(e->LiveCount(), 20);
    effect.Stop(0); // ignored: an infinity effect is stopped only by force
    EXPECT_GT(e->LiveCount(), 20);

    BeginFrame();
    EXPECT_EQ(effect.Render(), 0);
    const kvrmath::Vec3<float> at = effect.GetPosition3D();
    int lit = 0;
    for (const CParticle* p : e->LiveParticles())
        if (p->opacity > 0.2f && swdraw::R(AtWorld(at.x + p->position.x, at.z + p->position.z)) > 40) ++lit;
    EXPECT_GT(lit, 10) << "the pre-warmed quads are in the buffers";
    Render().End();
}

} // namespace

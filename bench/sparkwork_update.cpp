// Particle updates per second for 1, 10 and 100 effects of 1,000 live texture particles each, and the bytes
// each particle writes to the CPU vertex arrays, against a plain loop that writes the same bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "EffectCore.h"
#include "Emitters/EmitterCore.h"
#include "KVRFileSystem/FileSystem.h"
#include "SparkworkRandom.h"

namespace {

constexpr int kParticles = 1000;

std::unique_ptr<Sparkwork::CEffectCore> MakeEffect(bool modifiers) {
    static bool written = false;
    if (!written) {
        const std::string emitter = R"(<Emitter ParticlesCount="1000"><ParticleType Value="Texture"/>
            <FileName Value="spark.tga"/><ParticleLiveTime Value="1000000"/><ParticlesPerTick Value="50"/>
            <ReleaseImpulse><Value X="0" Y="1" Z="0"/></ReleaseImpulse><ReleaseResistance Value="0.001"/>
            <RotationVector Value="0.5" Variation="0.5"/>)";
        const std::string mods = R"(<Modifiers>
            <Modifier ModifierType="OpacityModifierType"/>
            <Modifier ModifierType="ScaleModifierType"/>
            <Modifier ModifierType="LinearGravityModifierType"/></Modifiers>)";
        auto file = [&](const std::string& inner) {
            return "<ParticleEffect><EffectSettings><Emitters>" + emitter + inner +
                   "</Emitter></Emitters></EffectSettings></ParticleEffect>";
        };
        kvrfile::CFileSystem::Instance().AddMemoryFile(L"Bench/Plain/SettingsParticleEffect.xml", file(""));
        kvrfile::CFileSystem::Instance().AddMemoryFile(L"Bench/Modified/SettingsParticleEffect.xml",
                                                       file(mods));
        written = true;
    }
    auto fx = std::make_unique<Sparkwork::CEffectCore>();
    fx->LoadEffect(modifiers ? L"Bench/Modified" : L"Bench/Plain", 0, 11);
    (*fx)[0]->SetTextureSize(32, 32);
    fx->Start(1);
    while ((*fx)[0]->LiveCount() < kParticles) fx->Update(0.05f); // fill the pool
    return fx;
}

void BM_SparkworkUpdate(benchmark::State& state) {
    Sparkwork::SetSparkworkClockReseed(false);
    Sparkwork::SparkworkRandom().SeedRand(1);
    std::vector<std::unique_ptr<Sparkwork::CEffectCore>> effects;
    for (int i = 0; i < state.range(0); ++i) effects.push_back(MakeEffect(state.range(1) != 0));
    for (auto _ : state) {
        for (auto& fx : effects) fx->Update(0.016f);
        benchmark::ClobberMemory();
    }
    const double particles = static_cast<double>(state.range(0)) * kParticles;
    state.counters["particles/s"] =
        benchmark::Counter(particles * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["bytes/particle"] = Sparkwork::kQuadBytesWritten;
    state.counters["written/s"] =
        benchmark::Counter(particles * Sparkwork::kQuadBytesWritten * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate, benchmark::Counter::kIs1024);
}
BENCHMARK(BM_SparkworkUpdate)->ArgsProduct({{1, 10, 100}, {0, 1}})->ArgNames({"effects", "modifiers"});

// The bound: the same positions and colours written by a plain loop into arrays of the same layout.
void BM_PlainVertexWrite(benchmark::State& state) {
    const size_t count = static_cast<size_t>(state.range(0)) * kParticles;
    std::vector<Sparkwork::SParticleVertex> vertices(count * 6);
    std::vector<uint32_t> normal(count * 6), overlay(count * 6);
    float t = 0.0f;
    for (auto _ : state) {
        t += 0.016f;
        for (size_t q = 0; q < count; ++q) {
            const float x = static_cast<float>(q) + t;
            for (size_t k = 0; k < 6; ++k) {
                Sparkwork::SParticleVertex& v = vertices[q * 6 + k];
                v.x = x;
                v.y = t;
                v.z = x;
                normal[q * 6 + k] = 0x80FFFFFFu;
                overlay[q * 6 + k] = 0x40FFFFFFu;
            }
        }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(normal.data());
        benchmark::DoNotOptimize(overlay.data());
        benchmark::ClobberMemory();
    }
    const double particles = static_cast<double>(count);
    state.counters["particles/s"] =
        benchmark::Counter(particles * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["bytes/particle"] = Sparkwork::kQuadBytesWritten;
    state.counters["written/s"] =
        benchmark::Counter(particles * Sparkwork::kQuadBytesWritten * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate, benchmark::Counter::kIs1024);
}
BENCHMARK(BM_PlainVertexWrite)->Arg(1)->Arg(10)->Arg(100)->ArgName("effects");

} // namespace

BENCHMARK_MAIN();

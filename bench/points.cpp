// Six particle quad buffers of 100 live particles (the main menu's dust), updated and written into their
// vertex buffers once per frame, against a plain loop that writes the same 144 bytes per particle.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "GameContext.h"
#include "KVRCore/RenderSystem.h"
#include "KVRCore/Texture.h"
#include "KVRFileSystem/FileSystem.h"
#include "KVRGame/GameCore.h"
#include "Objects/Points.h"

namespace {

constexpr int kSystems = 6;
constexpr int kParticles = 100;

float Size(float f) {
    return 20.0f * f + 5.0f;
}
uint32_t Color(float f) {
    return static_cast<uint32_t>((1.0f - f) * 153.0f) << 24;
}

struct SDust {
    std::unique_ptr<kvrgame::CGameCore> core = std::make_unique<kvrgame::CGameCore>();
    std::array<std::unique_ptr<PointsSystem>, kSystems> systems;
    bool ok = true;

    SDust() {
        kvrcore::SDevInitParams p;
        p.Width = 64;
        p.Height = 48;
        core->GetRender()->InitRecording(p);
        core->GetRender()->GetRenderSetingsManager()->LoadSetingsFromText(
            "<RenderSetings><Seting Name=\"MT_PARTICLE\"/><Declaration Name=\"XYZDiffuseTex1\" FVF=\"322\"/>"
            "</RenderSetings>",
            L"bench");
        g_gameContext.renderSystem = core->GetRender();
        kvrfile::CFileSystem::Instance().AddMemoryFile(L"dust.tga", kvrcore::EncodePng(1, 1, {0xFFFFFFFFu}));
        for (auto& s : systems) {
            SPointsSystemDesc d;
            std::wcscpy(d.texture, L"dust.tga");
            d.maxPoints = kParticles;
            d.lifeTime = -2.0f; // the age loops: the count stays at 100
            d.gravity[2] = -50.0f;
            d.sizeFunc = Size;
            d.colorFunc = Color;
            s = std::make_unique<PointsSystem>();
            ok = ok && s->Init(d);
            for (int i = 0; i < kParticles; ++i)
                s->AddPoint(static_cast<float>(i), 0, 300, 1, 0, -10, -0.02f * static_cast<float>(i), 1.0f);
        }
    }
    ~SDust() { g_gameContext.renderSystem = nullptr; }
};

void BM_PointsSystemsUpdateFill(benchmark::State& state) {
    SDust dust;
    if (!dust.ok) state.SkipWithError("the particle buffers did not initialise");
    for (auto _ : state)
        for (auto& s : dust.systems) s->Update(1.0f / 60.0f, nullptr);
    state.counters["particles"] = kSystems * kParticles;
}
BENCHMARK(BM_PointsSystemsUpdateFill);

// The baseline: the same vertex bytes (six 24-byte vertices per particle) stored with constant values.
void BM_PlainVertexWrite(benchmark::State& state) {
    std::vector<PointsSystem::SVertex> buffers(static_cast<size_t>(kSystems * kParticles * 6));
    float t = 0.0f;
    for (auto _ : state) {
        t += 1.0f / 60.0f;
        for (auto& v : buffers) v = {t, 0.0f, 300.0f, 0x80000000u, 0.0f, 1.0f};
        benchmark::DoNotOptimize(buffers.data());
        benchmark::ClobberMemory();
    }
    state.counters["particles"] = kSystems * kParticles;
}
BENCHMARK(BM_PlainVertexWrite);

} // namespace

BENCHMARK_MAIN();

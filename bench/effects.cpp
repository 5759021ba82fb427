// The particle quad buffer's update and fill with curves (200 and 1,000 live particles, 144 bytes each) and the
// fire texture's frame (16 x 16, 64 x 64, 256 x 256; one and five steps, upload included), each against a plain
// loop writing the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "GameContext.h"
#include "KVRCore/Random.h"
#include "KVRCore/RenderSystem.h"
#include "KVRCore/Texture.h"
#include "KVRFileSystem/FileSystem.h"
#include "KVRGame/GameCore.h"
#include "Objects/Fire.h"
#include "Objects/FirePart.h"
#include "Objects/Points.h"

namespace {

// A core with a recording renderer of 64 x 48, so no window is opened. It also publishes the
// renderer in g_gameContext and registers the flame texture, so an instance must exist before the
// effect is set up and must outlive it.
struct SCore {
    std::unique_ptr<kvrgame::CGameCore> core = std::make_unique<kvrgame::CGameCore>();
    SCore() {
        kvrcore::SDevInitParams p;
        p.Width = 64;
        p.Height = 48;
        core->GetRender()->InitRecording(p);
        // The FVF numbers are Direct3D vertex format bits: 322 is 0x142, position (0x002), diffuse
        // colour (0x040) and one texture coordinate set (0x100); 258 is 0x102, the same without
        // the colour.
        core->GetRender()->GetRenderSetingsManager()->LoadSetingsFromText(
            "<RenderSetings><Seting Name=\"MT_PARTICLE\"/><Seting Name=\"MT_FIRE\"/>"
            "<Declaration Name=\"XYZDiffuseTex1\" FVF=\"322\"/><Declaration Name=\"XYZTex1\" FVF=\"258\"/>"
            "</RenderSetings>",
            L"bench");
        g_gameContext.renderSystem = core->GetRender();
        kvrfile::CFileSystem::Instance().AddMemoryFile(L"flame.tga", kvrcore::EncodePng(1, 1, {0xFFFFFFFFu}));
    }
    // The destructor body runs before the core member is destroyed, so the global does not keep a
    // pointer to a deleted renderer.
    ~SCore() { g_gameContext.renderSystem = nullptr; }
};

// Flames with the particle fire's curves; the age loops so the count stays.
void BM_QuadBufferUpdateFill(benchmark::State& state) {
    // Declared before the particle buffer, so the renderer is still there when the buffer is
    // destroyed.
    SCore c;
    const int n = static_cast<int>(state.range(0));
    SPointsSystemDesc d;
    std::wcscpy(d.texture, L"flame.tga");
    d.maxPoints = n;
    d.lifeTime = -2.0f;
    d.gravity[2] = 20.0f;
    d.drag = 0.01f;
    d.frameCount = 32;
    d.sizeFunc = CFirePart::FlameSize;
    d.colorFunc = CFirePart::FlameColor;
    d.frameFunc = CFirePart::FlameFrame;
    PointsSystem s;
    // No return is needed: after SkipWithError the range-for below runs no iterations.
    if (!s.Init(d)) state.SkipWithError("the buffer did not initialise");
    // Staggers the points by 0.002 each: with 1,000 of them the value runs from 0 to -1.998,
    // within the 2.0 of lifeTime, so they are spread over the curves and not all at one age.
    for (int i = 0; i < n; ++i) s.AddPoint(static_cast<float>(i % 40), 0, 0, 1, 0, 5, -0.002f * static_cast<float>(i), 0.5f);
    for (auto _ : state) s.Update(1.0f / 60.0f, nullptr);
    state.SetBytesProcessed(state.iterations() * n * 144);
}
BENCHMARK(BM_QuadBufferUpdateFill)->Arg(200)->Arg(1000);

void BM_PlainQuadBytes(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    // Six vertices of 24 bytes make the 144 bytes per particle.
    std::vector<PointsSystem::SVertex> v(n * 6);
    float t = 0.0f;
    for (auto _ : state) {
        t += 1.0f / 60.0f;
        // The value changes on every pass, so the writes cannot be moved out of the loop as
        // constant.
        for (auto& x : v) x = {t, 0.0f, t, 0x80FFB300u, 0.0f, 1.0f};
        benchmark::DoNotOptimize(v.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(n) * 144);
}
BENCHMARK(BM_PlainQuadBytes)->Arg(200)->Arg(1000);

// One frame of the fire: steps then the upload (dt of one step time, or five).
void BM_FireFrame(benchmark::State& state) {
    SCore c;
    const int side = static_cast<int>(state.range(0));
    const int steps = static_cast<int>(state.range(1));
    CFire fire(c.core.get());
    SFireParams p;
    p.width = p.height = side;
    p.defaultPalette = true;
    p.koefRand = 0.5f;
    p.stepTime = 0.1f;
    if (!fire.InitFire(p)) state.SkipWithError("the fire did not initialise");
    // A fixed seed gives each run the same random sequence, whichever benchmarks ran before it.
    kvrcore::GameRandom().SeedRand(1);
    // The extra 0.001 keeps dt just above a whole number of steps (0.101 for one, 0.501 for five),
    // so float rounding cannot leave it short of the last one.
    for (auto _ : state) fire.Update(0.1f * static_cast<float>(steps) + 0.001f, nullptr);
    state.SetBytesProcessed(state.iterations() * side * side * 4);
}
// Each pair is the side of the texture and the steps per frame.
BENCHMARK(BM_FireFrame)->Args({16, 1})->Args({16, 5})->Args({64, 1})->Args({64, 5})->Args({256, 1})->Args({256, 5});

void BM_PlainTextureBytes(benchmark::State& state) {
    const size_t side = static_cast<size_t>(state.range(0));
    std::vector<uint32_t> pixels(side * side);
    uint32_t k = 0;
    for (auto _ : state) {
        ++k;
        for (auto& x : pixels) x = k;
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    // Four bytes per pixel, counted as in the fire's frame: 256 x 256 gives 262,144 bytes per
    // pass.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(side * side) * 4);
}
BENCHMARK(BM_PlainTextureBytes)->Arg(16)->Arg(64)->Arg(256);

} // namespace

BENCHMARK_MAIN();

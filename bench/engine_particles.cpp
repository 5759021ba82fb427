// Engine particle system with 10,000 live particles: time per update and per draw (offscreen GL).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "BenchRatios.h"
#include "KVRCore/RenderSystem.h"
#include "KVRCore/WindowSystem.h"
#include "KVRGame/EngineSetings.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/ParticleSystem.h"

namespace {

// The burst asks for all 10,000 particles at once and the rate of 0 adds none later; a life of
// 1,000,000 keeps them alive for the whole run. Sizes, gravity, spin and colours are repeated as
// constants in the plain loop and must be changed in both places.
const char* kEmiters =
    "<Emiters><Emiter Name='bench' Rate='0' Burst='10000' MaxParticles='10000' LifeMin='1000000' "
    "LifeMax='1000000' SizeStart='6' SizeEnd='2' VelZ='1' Spread='3' Gravity='-0.001' Spin='1' "
    "ColorStart='0xFFFFFFFF' ColorEnd='0x00FF8000'/></Emiters>";

long WndProc(kvrcore::KVRHWND hwnd, unsigned msg, uintptr_t w, intptr_t l) {
    return kvrcore::CWindowSystem::DefWindowProcW(hwnd, msg, w, l);
}

// One emitter of 10,000 particles, with or without a window and renderer. Members are destroyed in
// reverse order: the system goes before the core it was built with, and the core before the
// manager it points to.
struct SScene {
    kvrgame::CParticleEmiterStateManager manager;
    std::unique_ptr<kvrgame::CGameCore> core;
    std::unique_ptr<kvrgame::CParticleSystem> system;
    bool rendering = false;
    int emiter = -1;

    explicit SScene(bool withRender) {
        // Loaded first, because the emitter added below is asked for by the name defined in this
        // text.
        manager.LoadFromText(kEmiters, L"bench");
        core = std::make_unique<kvrgame::CGameCore>();
        if (withRender &&
            core->GetWindow()->Init(L"bench", L"KVR Class name", 101, 1024, 768, 0, &WndProc) >= 0) {
            kvrcore::SDevInitParams p;
            p.FullScreen = 0;
            p.Width = 1024;
            p.Height = 768;
            // Stays false when the window or the renderer fails, which the drawing benchmarks
            // check before they time anything.
            rendering = core->GetRender()->Init(core->GetWindow()->GetHWND(), p) >= 0;
            core->GetRender()->SetTransform(kvrcore::TS_VIEW, kvrcore::DesignViewMatrix());
            core->GetRender()->SetTransform(kvrcore::TS_PROJECTION, kvrcore::DesignProjectionMatrix(1.0f));
        }
        core->SetParticleStateManager(&manager);
        system = std::make_unique<kvrgame::CParticleSystem>(core.get());
        system->Init(10000);
        kvrgame::CBaseParamInitEmiter r;
        r.m_Name = L"bench";
        // The area runs from -400 to 400 and from -300 to 300, so it is 800 by 600 around the
        // origin.
        r.m_Area = {-400, -300, 400, 300, 800, 600, 1.0f, 1.0f};
        emiter = system->AddEmiter(r, 1.0f);
        // A step of zero time, so the work of the first update falls outside the timed loops
        // without ageing the particles.
        system->Update(0.0f, nullptr);
    }
};

void BM_EngineParticlesUpdate(benchmark::State& state) {
    SScene scene(false);
    for (auto _ : state) scene.system->Update(1.0f / 60.0f, nullptr);
    // Shown beside the time, so a run with fewer than 10,000 particles can be noticed.
    state.counters["live"] = scene.system->GetLiveCount();
}
BENCHMARK(BM_EngineParticlesUpdate)->Unit(benchmark::kMicrosecond);

void BM_EngineParticlesDraw(benchmark::State& state) {
    SScene scene(true);
    if (!scene.rendering) {
        state.SkipWithError("no offscreen render system (set SDL_VIDEODRIVER=offscreen)");
        return;
    }
    kvrcore::CRenderSystem* render = scene.core->GetRender();
    // Each pass is a complete frame, so the time includes beginning, clearing and ending it;
    // BM_EmptyFrame measures that share.
    for (auto _ : state) {
        render->Begin();
        render->Clear(0xFF000000);
        scene.system->Render();
        render->End();
    }
    state.counters["live"] = scene.system->GetLiveCount();
}
BENCHMARK(BM_EngineParticlesDraw)->Unit(benchmark::kMicrosecond);

// One frame's work without drawing: the update, then the vertices of the draw (144 bytes per particle).
void BM_EngineParticlesUpdateFill(benchmark::State& state) {
    SScene scene(false);
    for (auto _ : state) {
        scene.system->Update(1.0f / 60.0f, nullptr);
        // Vertices are filled per emitter, as a draw needs them, but nothing is sent to a
        // renderer.
        for (int e = 0; e < scene.system->GetEmiterCount(); ++e)
            benchmark::DoNotOptimize(scene.system->FillVertices(static_cast<size_t>(e)));
        benchmark::DoNotOptimize(scene.system->GetVertexData());
        benchmark::ClobberMemory();
    }
    state.counters["live"] = scene.system->GetLiveCount();
    state.counters["bytes/particle"] = 6 * sizeof(kvrgame::STexturedVertex);
}
BENCHMARK(BM_EngineParticlesUpdateFill)->Unit(benchmark::kMicrosecond);

// The bound: the same particles (copied from the system) moved and written as the same 144 bytes per
// particle by a plain loop, with the same arithmetic (the colour interpolated per channel, the corners
// turned by the angle).
void BM_PlainParticlesUpdateFill(benchmark::State& state) {
    SScene scene(false);
    const auto* live = scene.system->GetParticles(scene.emiter);
    if (!live) {
        state.SkipWithError("no emitter");
        return;
    }
    // A copy, so the loop starts from the engine's own positions and speeds and leaves the
    // system's particles alone.
    std::vector<kvrgame::CParticleSystem::SParticle> particles = *live;
    std::vector<kvrgame::STexturedVertex> vertices(particles.size() * 6);
    // The emitter's settings, opaque to the compiler as the emitter file's are: read once from volatile
    // copies (an in-out DoNotOptimize of a float left g++'s loop with other values than these).
    static volatile float vdt = 1.0f / 60.0f, vgravity = -0.001f, vspin = 1.0f, vsize0 = 6.0f, vsize1 = 2.0f;
    static volatile uint32_t vcolor0 = 0xFFFFFFFFu, vcolor1 = 0x00FF8000u;
    // Plain local copies, so the volatile values are read once and not again for each particle.
    const float dt = vdt, gravity = vgravity, spin = vspin, size0 = vsize0, size1 = vsize1;
    const uint32_t color0 = vcolor0, color1 = vcolor1;
    for (auto _ : state) {
        kvrgame::STexturedVertex* v = vertices.data();
        for (auto& p : particles) {
            p.Age += dt;
            // Speed is changed before position, so this step's gravity already counts in this
            // step's movement.
            p.Vel.z += gravity * dt;
            p.Pos.x += p.Vel.x * dt;
            p.Pos.y += p.Vel.y * dt;
            p.Pos.z += p.Vel.z * dt;
            p.Angle += spin * dt;
            // With a life of 1,000,000, t stays close to 0: sizes remain near 6 and colours near
            // white, though the full interpolation is still computed.
            const float t = p.Age / p.Life;
            const float h = (size0 + (size1 - size0) * t) * 0.5f;
            uint32_t c = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const float a = static_cast<float>((color0 >> shift) & 0xFF);
                const float b = static_cast<float>((color1 >> shift) & 0xFF);
                // Adding 0.5 rounds to the nearest whole number. Halfway, alpha from 255 to 0
                // gives 127.5 and is stored as 128; the clamp keeps the top at 255.5, cut to 255,
                // so a channel cannot spill into the next.
                c |= static_cast<uint32_t>(std::clamp(a + (b - a) * t, 0.0f, 255.0f) + 0.5f) << shift;
            }
            const float cs = std::cos(p.Angle) * h, sn = std::sin(p.Angle) * h;
            // Corners of a square turned in the x-z plane. At angle 0 with h = 3, cs is 3 and sn
            // is 0, which gives (-3,-3), (3,-3), (3,3) and (-3,3).
            const float cx[4] = {-cs + sn, cs + sn, cs - sn, -cs - sn};
            const float cz[4] = {-sn - cs, sn - cs, sn + cs, -sn + cs};
            const float u[4] = {0, 1, 1, 0};
            const float w[4] = {1, 1, 0, 0};
            // Two triangles sharing the diagonal from corner 0 to corner 2, six vertices in all.
            for (int k : {0, 1, 2, 0, 2, 3})
                *v++ = kvrgame::STexturedVertex{p.Pos.x + cx[k], p.Pos.y, p.Pos.z + cz[k], c, u[k], w[k]};
        }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::ClobberMemory();
    }
    state.counters["live"] = static_cast<double>(particles.size());
    state.counters["bytes/particle"] = 6 * sizeof(kvrgame::STexturedVertex);
}
BENCHMARK(BM_PlainParticlesUpdateFill)->Unit(benchmark::kMicrosecond);

// The same frame without the particles: the frame's own cost, to subtract from the draw above.
void BM_EmptyFrame(benchmark::State& state) {
    // The same scene as the draw benchmark, particles included, so that the two differ only in the
    // Render call.
    SScene scene(true);
    if (!scene.rendering) {
        state.SkipWithError("no offscreen render system (set SDL_VIDEODRIVER=offscreen)");
        return;
    }
    kvrcore::CRenderSystem* render = scene.core->GetRender();
    for (auto _ : state) {
        render->Begin();
        render->Clear(0xFF000000);
        render->End();
    }
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // The names must match the registered benchmarks exactly; a name without a recorded time is
    // printed as not run.
    const std::vector<kvrbench::SRatio> ratios = {
        {"update + fill / same-work loop", "BM_EngineParticlesUpdateFill", "BM_PlainParticlesUpdateFill"}};
    // The last argument selects CPU time for the ratio instead of real time.
    return kvrbench::RunWithRatios(argc, argv, ratios, true);
}

// Engine particle system with 10,000 live particles: time per update and per draw (offscreen GL).
#include <benchmark/benchmark.h>

#include <memory>

#include "KVRCore/RenderSystem.h"
#include "KVRCore/WindowSystem.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/ParticleSystem.h"

namespace {

const char* kEmiters =
    "<Emiters><Emiter Name='bench' Rate='0' Burst='10000' MaxParticles='10000' LifeMin='1000000' "
    "LifeMax='1000000' SizeStart='6' SizeEnd='2' VelZ='1' Spread='3' Gravity='-0.001' Spin='1' "
    "ColorStart='0xFFFFFFFF' ColorEnd='0x00FF8000'/></Emiters>";

long WndProc(kvrcore::KVRHWND hwnd, unsigned msg, uintptr_t w, intptr_t l) {
    return kvrcore::CWindowSystem::DefWindowProcW(hwnd, msg, w, l);
}

struct SScene {
    kvrgame::CParticleEmiterStateManager manager;
    std::unique_ptr<kvrgame::CGameCore> core;
    std::unique_ptr<kvrgame::CParticleSystem> system;
    bool rendering = false;

    explicit SScene(bool withRender) {
        manager.LoadFromText(kEmiters, L"bench");
        core = std::make_unique<kvrgame::CGameCore>();
        if (withRender &&
            core->GetWindow()->Init(L"bench", L"KVR Class name", 101, 1024, 768, 0, &WndProc) >= 0) {
            kvrcore::SDevInitParams p;
            p.FullScreen = 0;
            p.Width = 1024;
            p.Height = 768;
            rendering = core->GetRender()->Init(core->GetWindow()->GetHWND(), p) >= 0;
            core->GetRender()->SetTransform(kvrcore::TS_VIEW, kvrcore::DesignViewMatrix());
            core->GetRender()->SetTransform(kvrcore::TS_PROJECTION, kvrcore::DesignProjectionMatrix(1.0f));
        }
        core->SetParticleStateManager(&manager);
        system = std::make_unique<kvrgame::CParticleSystem>(core.get());
        system->Init(10000);
        kvrgame::CBaseParamInitEmiter r;
        r.m_Name = L"bench";
        r.m_Area = {-400, -300, 400, 300, 800, 600, 1.0f, 1.0f};
        system->AddEmiter(r, 1.0f);
        system->Update(0.0f, nullptr);
    }
};

void BM_EngineParticlesUpdate(benchmark::State& state) {
    SScene scene(false);
    for (auto _ : state) scene.system->Update(1.0f / 60.0f, nullptr);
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
    for (auto _ : state) {
        render->Begin();
        render->Clear(0xFF000000);
        scene.system->Render();
        render->End();
    }
    state.counters["live"] = scene.system->GetLiveCount();
}
BENCHMARK(BM_EngineParticlesDraw)->Unit(benchmark::kMicrosecond);

// The same frame without the particles: the frame's own cost, to subtract from the draw above.
void BM_EmptyFrame(benchmark::State& state) {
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

BENCHMARK_MAIN();

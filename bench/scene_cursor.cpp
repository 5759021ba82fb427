// One cursor pass of a scene with 1,000 pickable triggers (the hover handlers of the deepest one included)
// against a plain loop asking every trigger PickOrthoPointY at the same world point and keeping the deepest.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Game.h"
#include "KVRFileSystem/FileSystem.h"
#include "KVRGame/Camera.h"
#include "KVRGame/TriangleObject3D.h"
#include "Levels/BaseBack.h"
#include "unit/GameLayer/GameLayerEnv.h"

namespace {

constexpr int kTriggers = 1000;

struct SScene {
    SScene() {
        std::vector<kvrcore::SModelData> models, triggers;
        std::string logic =
            "<Level FileRender=\"Data\\Models\\Cursor.KVRM\" FileTriangle=\"Data\\Models\\Cursor.KVRT\"><RenderObject>";
        for (int i = 0; i < kTriggers; ++i) {
            // A 40 x 25 grid over the design area; every fifth trigger also covers the centre, deeper each time.
            float x = -480.0f + static_cast<float>(i % 40) * 24.0f, z = -360.0f + static_cast<float>(i / 40) * 29.0f;
            const float y = i % 5 == 0 ? static_cast<float>(i) * 0.01f : 0.0f;
            if (i % 5 == 0) x = z = 0.0f;
            const auto square = gltest::Triangles({{-8, 0, -8}, {8, 0, -8}, {8, 0, 8}, {-8, 0, -8}, {8, 0, 8}, {-8, 0, 8}});
            const auto at = kvrmath::Mat4<float>::Translation(x, y, z);
            models.push_back(gltest::Model(L"S_" + std::to_wstring(i), at, {square}));
            triggers.push_back(gltest::Model(L"T_" + std::to_wstring(i), at, {square}));
            logic += "<Object NameModel=\"S_" + std::to_string(i) + "\" TriangleModel=\"T_" + std::to_string(i) + "\"/>";
        }
        logic += "</RenderObject><Info/></Level>";
        ok = gltest::AddModelFile(L"Data\\Models\\Cursor.KVRM", models) &&
             gltest::AddModelFile(L"Data\\Models\\Cursor.KVRT", triggers);
        kvrfile::CFileSystem::Instance().AddMemoryFile(L"Data\\Level\\Cursor.xml", logic);
        ok = ok && env.Init(1024, 768, false);
        if (!ok) return;
        g_camera = std::make_unique<kvrgame::CCamera>(env.core.get());
        g_camera->SetProjectionType(0);
        g_camera->SetFovX(1024.0f);
        g_camera->SetFovY(768.0f);
        g_camera->SetPosition3D({0.0f, 1010.0f, 0.0f});
        g_camera->SetDirection3D({0.0f, -1.0f, 0.0f});
        g_camera->SetUp3D({0.0f, 0.0f, 1.0f});
        g_camera->Update(0.0f, nullptr);
        env.MoveTo(512, 384);
        back = std::make_unique<CBaseBack>(env.core.get());
        ok = back->LoadBack(L"Data\\Level\\Cursor.xml") && back->Load(1) == 1 && back->Start(0) == 1;
        // Every trigger pickable; the objects stand still, so the pass is the picking and the handlers.
        for (SBackRenderObject& e : back->entries) {
            e.enabled = 1;
            e.interactive = 1;
            e.pickState = 1;
            e.update = 0;
        }
    }
    ~SScene() {
        back.reset();
        g_camera.reset();
    }
    gltest::CEnv env;
    std::unique_ptr<CBaseBack> back;
    bool ok = false;
};

SScene& Scene() {
    static SScene scene;
    return scene;
}

void BM_UpdateCursor(benchmark::State& state) {
    SScene& s = Scene();
    if (!s.ok) state.SkipWithError("set-up failed");
    for (auto _ : state) s.back->UpdateCursor(0.016f, s.env.cursor.get(), 0);
    state.SetItemsProcessed(state.iterations() * kTriggers);
}

// The baseline: the cursor point to the world, then every trigger asked in turn, the deepest kept.
void BM_PlainPickLoop(benchmark::State& state) {
    SScene& s = Scene();
    if (!s.ok) state.SkipWithError("set-up failed");
    std::vector<kvrgame::CTriangleObject3D*> triggers;
    for (const SBackRenderObject& e : s.back->entries) triggers.push_back(e.triangle);
    int best = -1;
    for (auto _ : state) {
        const auto point = g_camera->OrthoScreenToWorld(1024.0f, 768.0f, s.env.cursor->GetPosition(1), 1);
        float bestDepth = -10000.0f;
        best = -1;
        for (size_t i = 0; i < triggers.size(); ++i) {
            float depth = -10000.0f;
            if (triggers[i]->PickOrthoPointY(point, depth) && depth > bestDepth) {
                bestDepth = depth;
                best = static_cast<int>(i);
            }
        }
        benchmark::DoNotOptimize(best);
    }
    state.SetItemsProcessed(state.iterations() * kTriggers);
}

BENCHMARK(BM_UpdateCursor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainPickLoop)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

// One RunActionList of a 20-block list whose last block decides, against testing the same 40 conditions
// with the scene's own queries in a plain loop.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "KVRFileSystem/FileSystem.h"
#include "Levels/BaseBack.h"
#include "unit/GameLayer/GameLayerEnv.h"

namespace {

// With two conditions in each block this gives the 40 conditions that both benchmarks test.
constexpr int kBlocks = 20;

// A scene whose one list is held in memory.
class CBenchBack : public CBaseBack {
public:
    using CBaseBack::CBaseBack;
    bool GetActionList(const wchar_t* name, SNamedActionList*& out) override {
        // The scene answers to the one name its list carries; for another name out is set to null,
        // so a caller is not left with an old pointer.
        out = list.Name == name ? &list : nullptr;
        return out != nullptr;
    }
    SNamedActionList list;
};

// Builds the whole level in memory: 20 objects S_0 to S_19 with triggers T_0 to T_19, then a list
// whose block i tests S_i and T_i. The model names, the level text and the conditions must keep
// the same numbering, since they are tied together by name alone.
struct SScene {
    SScene() {
        ok = env.Init(64, 64, false);
        std::vector<kvrcore::SModelData> models, triggers;
        std::string logic = "<Level FileRender=\"Data\\Models\\ListBench.KVRM\" "
                            "FileTriangle=\"Data\\Models\\ListBench.KVRT\"><RenderObject>";
        for (int i = 0; i < kBlocks; ++i) {
            const auto at = kvrmath::Mat4<float>::Translation(static_cast<float>(i) * 20.0f, 0, 0);
            models.push_back(gltest::Model(L"S_" + std::to_wstring(i), at, {gltest::Triangles({{0, 0, 0}, {5, 0, 0}, {5, 0, 5}})}));
            triggers.push_back(gltest::Model(L"T_" + std::to_wstring(i), at, {gltest::Triangles({{0, 0, 0}, {5, 0, 0}, {5, 0, 5}})}));
            logic += "<Object NameModel=\"S_" + std::to_string(i) + "\" TriangleModel=\"T_" + std::to_string(i) + "\"/>";
        }
        logic += "</RenderObject></Level>";
        ok = ok && gltest::AddModelFile(L"Data\\Models\\ListBench.KVRM", models) &&
             gltest::AddModelFile(L"Data\\Models\\ListBench.KVRT", triggers);
        kvrfile::CFileSystem::Instance().AddMemoryFile(L"Data\\Level\\ListBench.xml", logic);
        back = std::make_unique<CBenchBack>(env.core.get());
        ok = ok && back->LoadBack(L"Data\\Level\\ListBench.xml");
        // The level must be loaded and started before its entries are changed below.
        back->Init(nullptr, nullptr);
        back->Load(1);
        back->Start(0);
        // Each block asks that its object is shown and its trigger is not pickable; only the last holds.
        for (int i = 0; i < kBlocks; ++i) back->entries[static_cast<size_t>(i)].interactive = i == kBlocks - 1 ? 0 : 1;
        SNamedActionList& list = back->list;
        list.Name = L"bench";
        for (int i = 0; i < kBlocks; ++i) {
            SActionListEntry block;
            SConditionInfo shown;
            shown.condition = 0; // Visible
            shown.kind = 1;      // Obj
            shown.par1 = L"S_" + std::to_wstring(i);
            SConditionInfo hidden;
            hidden.condition = 4; // NoVisible
            hidden.kind = 0;      // ObjTri
            hidden.par1 = L"T_" + std::to_wstring(i);
            // The order counts: the plain loop reads index 0 as the object and index 1 as the
            // trigger.
            block.conditions = {shown, hidden};
            block.Ret = 1;
            SActionInfo action;
            action.verb = 4;
            action.kind = 10; // a pause: runs in phase 0 only
            block.actions.push_back(action);
            list.ifBlocks.push_back(block);
        }
    }
    // Declared before the scene, so it is destroyed after it; the scene was built with a pointer
    // to this environment's core.
    gltest::CEnv env;
    std::unique_ptr<CBenchBack> back;
    bool ok = false;
};

// Built on first use and shared by both benchmarks, so they test the same list and the setup stays
// outside the timed loops.
SScene& Scene() {
    static SScene scene;
    return scene;
}

void BM_RunActionList(benchmark::State& state) {
    SScene& s = Scene();
    // A failed setup is reported as an error instead of timing a scene that is not complete.
    if (!s.ok) return state.SkipWithError("scene");
    for (auto _ : state) benchmark::DoNotOptimize(s.back->RunActionList(L"bench", 4, nullptr, -1));
}

void BM_PlainConditionLoop(benchmark::State& state) {
    SScene& s = Scene();
    if (!s.ok) return state.SkipWithError("scene");
    const SNamedActionList& list = s.back->list;
    for (auto _ : state) {
        int decided = -1;
        // Stops at the first block that holds. Blocks 0 to 18 have a pickable trigger and fail on
        // their second condition, so decided ends as 19 after all 40 queries.
        for (size_t i = 0; i < list.ifBlocks.size() && decided < 0; ++i) {
            const auto& c = list.ifBlocks[i].conditions;
            if (s.back->IsObjectEnabled(c[0].par1.c_str()) && !s.back->IsTriangleVisible(c[1].par1.c_str()))
                decided = static_cast<int>(i);
        }
        // Keeps the result in use, or the compiler could drop the loop.
        benchmark::DoNotOptimize(decided);
    }
}

} // namespace

BENCHMARK(BM_RunActionList)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainConditionLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();

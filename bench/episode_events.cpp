// One event fired on an episode of 30 scenes (each asked first, none with a list of that name) whose own list
// has 10 if-blocks of which only the last holds, against a plain map look-up of the list, a walk over the 30
// scenes and the same 10 task-state tests in a loop.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchRatios.h"
#include "Levels/BaseLevel.h"
#include "Logic/BaseEpisod.h"
#include "Logic/LogicGlobals.h"
#include "Profiles/PlayerProfile.h"

namespace {

constexpr int kBacks = 30;
constexpr int kBlocks = 10;

std::wstring Item(int i) {
    return L"Item" + std::to_wstring(i);
}

struct SEpisode {
    SEpisode() {
        g_logicSave.Clear();
        for (int i = 0; i < kBacks; ++i) {
            const std::wstring name = L"Back_" + std::to_wstring(i) + L".xml";
            g_logicSave.backCounters[name].End = 1;
            levels.push_back(std::make_unique<CBaseLevel>(nullptr));
            levels.back()->SetName(name);
            g_levelList.push_back(levels.back().get());
        }
        // Only the last block's item is open.
        for (int i = 0; i < kBlocks; ++i)
            g_logicSave.SetListItemState(L"find", Item(i).c_str(), i == kBlocks - 1 ? 1 : 3);
        SNamedActionList& list = g_logicSave.actionTable.lists[L"bench"];
        list.Name = L"bench";
        for (int i = 0; i < kBlocks; ++i) {
            SActionListEntry block;
            SConditionInfo open;
            open.condition = 1; // Open
            open.kind = 2;      // Sadanie_simple
            open.par1 = L"find";
            open.par2 = Item(i);
            block.conditions.push_back(open);
            block.Ret = 1;
            list.ifBlocks.push_back(block);
        }
        ok = episode.Init();
    }
    std::vector<std::unique_ptr<CBaseLevel>> levels;
    CBaseEpisod episode;
    bool ok = false;
};

SEpisode& Episode() {
    static SEpisode e;
    return e;
}

void BM_EpisodeFireEvent(benchmark::State& state) {
    SEpisode& e = Episode();
    if (!e.ok) return state.SkipWithError("episode");
    for (auto _ : state) benchmark::DoNotOptimize(e.episode.FireEvent(L"bench", 0, nullptr, -1));
}

void BM_PlainLookupAndWalk(benchmark::State& state) {
    SEpisode& e = Episode();
    if (!e.ok) return state.SkipWithError("episode");
    const SActionListMap& lists = g_logicSave.actionTable.lists;
    const std::vector<CBaseLevel*> backs = e.episode.backs;
    for (auto _ : state) {
        auto it = lists.find(L"bench");
        int asked = 0;
        for (CBaseLevel* back : backs) asked += back != nullptr;
        int decided = -1;
        const auto& blocks = it->second.ifBlocks;
        for (size_t i = 0; i < blocks.size() && decided < 0; ++i) {
            const SConditionInfo& c = blocks[i].conditions[0];
            if (g_logicSave.GetListItemState(c.par1.c_str(), c.par2.c_str()) == 1)
                decided = static_cast<int>(i);
        }
        benchmark::DoNotOptimize(asked);
        benchmark::DoNotOptimize(decided);
    }
}

} // namespace

BENCHMARK(BM_EpisodeFireEvent)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainLookupAndWalk)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return kvrbench::RunWithRatios(
        argc, argv, {{"episode event / plain walk", "BM_EpisodeFireEvent", "BM_PlainLookupAndWalk"}});
}

// The hint button's search on a scene of 300 task objects and three regions whose objects are all done but one
// "mouse" object near the end of the walk: UseHint(1) (the search without showing) and HasHintTarget (the map's
// question, with its refresh of the saved state) against a plain loop making the same logic-state look-ups
// (task items by prefix and name, the player's items) over the same objects and stages.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "BenchRatios.h"
#include "KVRFileSystem/FileSystem.h"
#include "Levels/BaseLevel.h"
#include "Logic/BaseEpisod.h"
#include "Profiles/PlayerProfile.h"
#include "Regions/BaseRegion.h"
#include "unit/GameLayer/GameLayerEnv.h"
#include "unit/Regions/ProbeLevel.h"

namespace {

// Five prefixes of 60 give 300 task objects, and the regions appended after them take indices 300
// to 302.
constexpr int kPerPrefix = 60;
// The order here is the order of the objects: "mouse" comes last, so its last object, mouse59, has
// index 299, just before the regions.
const wchar_t* const kPrefixes[] = {L"find", L"free", L"hog", L"push", L"mouse"};
constexpr int kRegions = 3;
constexpr int kRegionObjects = 20;

// The episode lets every click through.
class CBenchEpisod : public CBaseEpisod {
public:
    // Returns 1 whatever the list name or action, so no action list has to exist for a click to be
    // accepted.
    int FireEvent(const wchar_t*, int, const SActionInfo*, int) override { return 1; }
    void MarkTasksChanged() override {}
};

// Groups the objects by prefix into one Info section each. The "ind" stays the object's position
// in the whole input list, not in its section, and so matches the S_ and T_ models of the same
// number. Names go in unescaped and must hold no XML special characters.
std::string SceneXml(const std::string& base, const std::vector<std::pair<std::wstring, std::wstring>>& objects) {
    std::string render, info;
    std::map<std::wstring, std::string> byPrefix;
    for (size_t i = 0; i < objects.size(); ++i) {
        const std::string n = std::to_string(i);
        render += "<Object NameModel=\"S_" + n + "\" TriangleModel=\"T_" + n + "\"/>";
        byPrefix[objects[i].first] +=
            "<Object Name=\"" + kvrcore::WideToUtf8(objects[i].second) + "\" ind=\"" + n + "\"/>";
    }
    for (const auto& [prefix, list] : byPrefix) {
        const std::string p = kvrcore::WideToUtf8(prefix);
        info += "<" + p + ">" + list + "</" + p + ">";
    }
    return "<Level FileRender=\"Data\\Models\\" + base + ".KVRM\" FileTriangle=\"Data\\Models\\" + base +
           ".KVRT\"><RenderObject>" + render + "</RenderObject><Info>" + info + "</Info></Level>";
}

// Writes the two model files that SceneXml names for the same base. The count must equal the
// length of the list given to SceneXml, or an object would name a model that is not there. Models
// stand 20 to a row, 30 units apart: number 45 lies at x = 150, z = 60, and a triangle 10 units
// wide touches no neighbour.
bool AddModels(const std::wstring& base, size_t count) {
    std::vector<kvrcore::SModelData> models, triggers;
    for (size_t i = 0; i < count; ++i) {
        const float x = static_cast<float>(i % 20) * 30.0f, z = static_cast<float>(i / 20) * 30.0f;
        const auto tri = gltest::Triangles({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}});
        models.push_back(gltest::Model(L"S_" + std::to_wstring(i), kvrmath::Mat4<float>::Translation(x, 0, z), {tri}));
        triggers.push_back(gltest::Model(L"T_" + std::to_wstring(i), kvrmath::Mat4<float>::Translation(x, 0, z), {tri}));
    }
    return gltest::AddModelFile(L"Data\\Models\\" + base + L".KVRM", models) &&
           gltest::AddModelFile(L"Data\\Models\\" + base + L".KVRT", triggers);
}

// Member order matters: env comes before level, whose initializer reads env.core, and level is
// destroyed before the episode it points to.
struct SHintScene {
    SHintScene() {
        ok = env.Init(1024, 768, false);
        kvrfile::CFileSystem& fs = kvrfile::CFileSystem::Instance();
        for (const wchar_t* prefix : kPrefixes)
            for (int i = 0; i < kPerPrefix; ++i) objects.push_back({prefix, std::wstring(prefix) + std::to_wstring(i)});
        for (int r = 0; r < kRegions; ++r) objects.push_back({L"region", L"Reg" + std::to_wstring(r)});
        ok = ok && AddModels(L"HintBench", objects.size());
        fs.AddMemoryFile(L"Data\\Level\\HintBench.xml", SceneXml("HintBench", objects));
        ok = ok && level.LoadBack(L"Data\\Level\\HintBench.xml");
        level.SetName(L"HintBench.xml");
        level.owner = &episode;

        std::vector<std::pair<std::wstring, std::wstring>> regionObjects;
        // Even numbers become "mouse" and odd ones "find", ten of each. BM_PlainLookups builds the
        // same list again, so a change here must be made there too.
        for (int i = 0; i < kRegionObjects; ++i)
            regionObjects.push_back({i % 2 ? L"find" : L"mouse", L"RegObj" + std::to_wstring(i)});
        ok = ok && AddModels(L"HintBenchReg", regionObjects.size());
        fs.AddMemoryFile(L"Data\\Level\\HintBenchReg.xml", SceneXml("HintBenchReg", regionObjects));
        // All regions load the same file, so their objects share names, and one saved state per
        // prefix and name serves all three.
        for (int r = 0; r < kRegions; ++r) {
            auto* region = new CBaseRegion(env.core.get());
            regions.push_back(region);
            ok = ok && region->LoadBack(L"Data\\Level\\HintBenchReg.xml");
            // The region's key carries ".xml" while the scene object is plain "Reg0". The list
            // below is filed under the plain name, and its action leads to the key.
            const std::wstring name = L"Reg" + std::to_wstring(r) + L".xml";
            region->SetName(name);
            region->owner = &episode;
            region->parent = &level;
            level.regions[name] = region;
            SNamedActionList list;
            SActionInfo open;
            open.verb = 4;
            open.kind = 15;
            open.par1 = name;
            list.actions.push_back(open);
            level.lists[L"mc_region_Reg" + std::to_wstring(r)] = list;
        }
        // Everything done but the last "mouse" object, whose click is accepted.
        g_logicSave = SLogicSaveInfo();
        // Sets every object to 3, regions and mouse59 included; the later calls put those back to
        // 1, so they must come after this.
        for (const auto& [prefix, name] : objects) g_logicSave.SetListItemState(prefix.c_str(), name.c_str(), 3);
        for (const auto& [prefix, name] : regionObjects) g_logicSave.SetListItemState(prefix.c_str(), name.c_str(), 3);
        // The regions are open while their objects are all at 3, so a search has to go through
        // them and finds nothing inside.
        for (int r = 0; r < kRegions; ++r) g_logicSave.SetListItemState(L"region", (L"Reg" + std::to_wstring(r)).c_str(), 1);
        const std::wstring last = L"mouse" + std::to_wstring(kPerPrefix - 1);
        g_logicSave.SetListItemState(L"mouse", last.c_str(), 1);
        for (SBackRenderObject& e : level.entries) e.interactive = 1;
        level.OpenSimpleObject(L"mouse", last.c_str(), nullptr, 0);
        // Gives 30 of the 60 push names a counter. Their tasks stay at 3, so the baseline asks for
        // the task as well and still counts none.
        for (int i = 0; i < kPerPrefix; i += 2) g_profile.SetCounter((L"push" + std::to_wstring(i)).c_str(), 1);
    }
    // This body runs before the members are destroyed, so the regions go while the core they were
    // built with still exists.
    ~SHintScene() {
        for (CBaseRegion* r : regions) delete r;
    }
    gltest::CEnv env;
    CBenchEpisod episode;
    regiontest::CProbeLevel level{env.core.get()};
    std::vector<CBaseRegion*> regions;
    std::vector<std::pair<std::wstring, std::wstring>> objects;
    bool ok = false;
};

// Built on the first call and then shared, which keeps the set-up out of the timed loops; all the
// benchmarks see the same scene and global state.
SHintScene& Scene() {
    static SHintScene scene;
    return scene;
}

void BM_UseHint(benchmark::State& state) {
    SHintScene& s = Scene();
    // An unfinished scene is never searched, as the test of ok comes first. The untimed call
    // proves that the search gets to a target; after SkipWithError the loop below runs no
    // iterations.
    if (!s.ok || s.level.UseHint(1) != 1) state.SkipWithError("set-up failed");
    for (auto _ : state) benchmark::DoNotOptimize(s.level.UseHint(1));
}

void BM_HasHintTarget(benchmark::State& state) {
    SHintScene& s = Scene();
    if (!s.ok || s.level.HasHintTarget() != 1) state.SkipWithError("set-up failed");
    for (auto _ : state) benchmark::DoNotOptimize(s.level.HasHintTarget());
}

// The baseline: the look-ups of the walk in a plain loop. Stages 1 and 2 ask find, free and hog, stages 5 and
// 6 the held items and then the push tasks, stages 4, 7, 8 and 11 the region objects (and, for 4, 7 and 11,
// the tasks of every region object), stages 9 and 10 the mouse tasks.
void BM_PlainLookups(benchmark::State& state) {
    SHintScene& s = Scene();
    std::vector<std::pair<std::wstring, std::wstring>> regionObjects;
    for (int i = 0; i < kRegionObjects; ++i)
        regionObjects.push_back({i % 2 ? L"find" : L"mouse", L"RegObj" + std::to_wstring(i)});
    // An object counts only when it has a saved entry and that entry is at 1; item is read only
    // after a successful find.
    auto active = [](const std::wstring& prefix, const std::wstring& name) {
        SNamedPair* item = nullptr;
        return g_logicSave.FindListItem(prefix.c_str(), name.c_str(), item) && item->state == 1;
    };
    // With this scene one iteration makes 180 look-ups for find, free and hog, 60 for push (after
    // 120 counter queries), 120 for mouse and 192 for the regions, 552 in all. Only mouse59
    // counts, once in each of its two passes, so found ends at 2.
    for (auto _ : state) {
        int found = 0;
        for (const auto& [prefix, name] : s.objects) {
            if (prefix == L"find" || prefix == L"free" || prefix == L"hog") found += active(prefix, name);
            if (prefix == L"push")
                for (int pass = 0; pass < 2; ++pass)
                    if (g_profile.FindCounter(name.c_str())) found += active(prefix, name);
            if (prefix == L"mouse")
                for (int pass = 0; pass < 2; ++pass) found += active(prefix, name);
            // Passes 0 to 3 stand for stages 4, 7, 8 and 11. Pass 2 still asks for the region
            // itself but skips its objects, so each region costs 4 + 3 * 20 = 64 look-ups.
            if (prefix == L"region")
                for (int pass = 0; pass < 4; ++pass)
                    if (active(prefix, name) && pass != 2)
                        for (const auto& [p, n] : regionObjects) found += active(p, n);
        }
        // Keeps the compiler from dropping the look-ups, whose result nothing else uses.
        benchmark::DoNotOptimize(found);
    }
}

BENCHMARK(BM_UseHint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HasHintTarget)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainLookups)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // The names in quotes must match the functions registered above; both ratios share the one
    // baseline.
    return kvrbench::RunWithRatios(argc, argv,
                                   {{"UseHint(1) / plain look-ups", "BM_UseHint", "BM_PlainLookups"},
                                    {"HasHintTarget / plain look-ups", "BM_HasHintTarget", "BM_PlainLookups"}},
                                   true);
}

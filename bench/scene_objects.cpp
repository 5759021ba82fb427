// A generated scene of 1,000 entries (200 of them task objects with triggers, 100 effect objects): LoadBack
// and the first Load against a plain TinyXML parse and walk of the same logic and "_anim" files; one frame of
// UpdateObjects and both render passes against a plain loop calling each object's Update and Render.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "KVRCore/ModelWriter.h"
#include "KVRFileSystem/FileSystem.h"
#include "Levels/BaseBack.h"
#include "Xml/XmlUtil.h"
#include "XmlWalk.h"
#include "unit/GameLayer/GameLayerEnv.h"

namespace {

// Generates one scene as model and XML files and measures loading it, running its frames, and
// plain versions of the same work. The SSceneFiles constructor builds the data and starts the
// environment; Files() keeps the single instance the four benchmarks share. The load benchmark
// makes a new CBaseBack in each iteration, while the two frame benchmarks load and start one scene
// before timing. All four count kEntries items per iteration, so their rates can be set side by
// side.
constexpr int kEntries = 1000;
constexpr int kTasks = 200;
constexpr int kEffects = 100;

// Must give the same text as the NameModel attribute, which is built separately as a narrow
// string: i = 7 is S_7 in both.
std::wstring ModelName(int i) {
    return L"S_" + std::to_wstring(i);
}

struct SSceneFiles {
    SSceneFiles() {
        std::vector<kvrcore::SModelData> models, triggers;
        std::string logic = "<Level FileRender=\"Data\\Models\\Bench.KVRM\" FileTriangle=\"Data\\Models\\Bench.KVRT\">"
                            "<RenderObject>";
        for (int i = 0; i < kEntries; ++i) {
            // A grid of 40 columns and 25 rows, 25 units apart: i = 45 is column 5, row 1, so x =
            // 125 and z = 25. The triangles are 10 units wide, so neighbours do not overlap.
            const float x = static_cast<float>(i % 40) * 25.0f, z = static_cast<float>(i / 40) * 25.0f;
            models.push_back(gltest::Model(ModelName(i), kvrmath::Mat4<float>::Translation(x, 0, z),
                                           {gltest::Triangles({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}})}));
            logic += "<Object NameModel=\"S_" + std::to_string(i) + "\"";
            // The trigger model and the attribute naming it are added under one condition, so each
            // TriangleModel has its model in the trigger file.
            if (i < kTasks) {
                triggers.push_back(gltest::Model(L"T_" + std::to_wstring(i), kvrmath::Mat4<float>::Translation(x, 0, z),
                                                 {gltest::Triangles({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}})}));
                logic += " TriangleModel=\"T_" + std::to_string(i) + "\"";
            }
            logic += "/>";
        }
        logic += "</RenderObject><Info><find>";
        // ind runs from 0 to 199, the same indices as the entries that got a trigger above.
        for (int i = 0; i < kTasks; ++i)
            logic += "<Object Name=\"Item_" + std::to_string(i) + "\" ind=\"" + std::to_string(i) + "\"/>";
        logic += "</find></Info></Level>";
        anim = "<Objects>";
        // The effects take the last entries, 900 to 999, and so never fall on a task entry (0 to
        // 199).
        for (int i = kEntries - kEffects; i < kEntries; ++i)
            anim += "<Object Type=\"PARTICLE_EFFECT\" NameObj=\"S_" + std::to_string(i) + "\"><Properties/></Object>";
        anim += "</Objects>";
        // The local string hides the member of the same name, so this-> is needed to reach the
        // member.
        this->logic = logic;
        ok = gltest::AddModelFile(L"Data\\Models\\Bench.KVRM", models) &&
             gltest::AddModelFile(L"Data\\Models\\Bench.KVRT", triggers);
        kvrfile::CFileSystem& fs = kvrfile::CFileSystem::Instance();
        fs.AddMemoryFile(L"Data\\Level\\Bench.xml", logic);
        fs.AddMemoryFile(L"Data\\Level\\Bench_anim.xml", anim);
        // Init runs only if both model files were added; ok then stands for the whole set-up.
        ok = ok && env.Init(1024, 768, false);
    }
    std::string logic;
    std::string anim;
    bool ok = false;
    gltest::CEnv env;
};

SSceneFiles& Files() {
    // Built on the first call. The benchmarks call Files() before their loops, so generating the
    // data is not timed.
    static SSceneFiles files;
    return files;
}

void BM_SceneLoadBackAndLoad(benchmark::State& state) {
    SSceneFiles& files = Files();
    if (!files.ok) state.SkipWithError("set-up failed");
    for (auto _ : state) {
        // Made inside the loop, so each iteration loads from nothing; destroying the scene is part
        // of the measured time too.
        CBaseBack back(files.env.core.get());
        if (!back.LoadBack(L"Data\\Level\\Bench.xml") || back.Load(1) != 1 ||
            back.entries.size() != static_cast<size_t>(kEntries))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(back.entries.data());
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}

// The baseline: the same two files read through the file system, parsed and walked.
void BM_PlainParseAndWalk(benchmark::State& state) {
    // Called just to have the two XML files registered; the returned object is not needed here.
    Files();
    size_t nodes = 0;
    for (auto _ : state) {
        // Reset in each iteration, so the count is that of one pass over both files.
        nodes = 0;
        for (const wchar_t* file : {L"Data\\Level\\Bench.xml", L"Data\\Level\\Bench_anim.xml"}) {
            TiXmlDocument doc;
            if (!kvrxml::LoadDocument(doc, file)) state.SkipWithError("parse failed");
            nodes += benchxml::Walk(doc.RootElement());
        }
        benchmark::DoNotOptimize(nodes);
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}

void BM_SceneFrame(benchmark::State& state) {
    SSceneFiles& files = Files();
    CBaseBack back(files.env.core.get());
    if (!files.ok || !back.LoadBack(L"Data\\Level\\Bench.xml") || back.Load(1) != 1) state.SkipWithError("load failed");
    back.Start(0);
    // Gives 100 of the 1,000 entries (0, 10, ... 990) render kind 2 before the timing starts.
    for (int i = 0; i < kEntries; i += 10) back.entries[static_cast<size_t>(i)].renderKind = 2;
    for (auto _ : state) {
        back.UpdateObjects(0.016f);
        back.RenderObjects(0);
        back.RenderObjects(1);
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}

// The baseline: the objects the scene shows after its start (the closed task objects are hidden), updated
// and drawn by a plain loop.
void BM_PlainObjectLoop(benchmark::State& state) {
    SSceneFiles& files = Files();
    CBaseBack back(files.env.core.get());
    if (!files.ok || !back.LoadBack(L"Data\\Level\\Bench.xml") || back.Load(1) != 1) state.SkipWithError("load failed");
    back.Start(0);
    std::vector<kvrgame::CBaseGeometryObject*> objects;
    // Filtered once, after Start has set the enabled flags. The pointers are borrowed from back,
    // which must stay alive and unchanged during the loop.
    for (const SBackRenderObject& e : back.entries)
        if (e.object && e.enabled) objects.push_back(e.object);
    for (auto _ : state) {
        // All updates come before the first Render, in the same order as UpdateObjects and the
        // render passes of BM_SceneFrame.
        for (kvrgame::CBaseGeometryObject* o : objects) o->Update(0.016f, nullptr);
        for (kvrgame::CBaseGeometryObject* o : objects) o->Render();
    }
    // Counted per scene entry, not per object in the list, to match BM_SceneFrame.
    state.SetItemsProcessed(state.iterations() * kEntries);
}

BENCHMARK(BM_SceneLoadBackAndLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainParseAndWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainObjectLoop)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

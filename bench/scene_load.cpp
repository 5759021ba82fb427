// Loading a scene's objects from one model file: 200 objects loaded one by one by name (as a scene loads
// its objects), against loading the whole file once as one mesh of 200 sub-meshes. The file lies on disk;
// the model cache is emptied before each scene, so both read it from disk. The ratio shows what the
// per-object loads cost beyond the one read and parse (CPU time: the work is single-threaded).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "BenchRatios.h"
#include "KVRCore/ModelFile.h"
#include "KVRCore/ModelWriter.h"
#include "KVRCore/RenderSystem.h"
#include "KVRFileSystem/FileSystem.h"

using namespace kvrcore;

namespace {

constexpr int kObjects = 200;

// The model file on disk (a folder under the temporary folder) and the names of its models.
struct SSceneFile {
    std::wstring path;
    std::vector<std::wstring> names;
    bool ok = false;
    SSceneFile() {
        SModelFileData f;
        for (int i = 0; i < kObjects; ++i) {
            SModelData m;
            m.name = L"S_Object_" + std::to_wstring(i);
            m.transform = Mat4f::Translation(static_cast<float>(i), 0, 0);
            // A few quads per object, textured like scene objects.
            for (int q = 0; q < 4; ++q) {
                SModelPart part =
                    MakeQuadPart(0, static_cast<float>(q) * 10, 10, static_cast<float>(q) * 10 + 10, 0);
                m.parts.push_back(part);
            }
            names.push_back(m.name);
            f.models.push_back(std::move(m));
        }
        std::vector<uint8_t> bytes;
        if (!WriteModelFile(f, bytes)) return;
        const std::string file = "/tmp/kvr_bench_scene_" + std::to_string(::getpid()) + ".kvrm";
        std::FILE* out = std::fopen(file.c_str(), "wb");
        if (!out) return;
        ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
        ok = std::fclose(out) == 0 && ok;
        path.assign(file.begin(), file.end());
    }
    ~SSceneFile() {
        if (!path.empty()) std::remove(std::string(path.begin(), path.end()).c_str());
    }
};

SSceneFile& Scene() {
    static SSceneFile s;
    return s;
}

void BM_LoadObjectByObject(benchmark::State& state) {
    SSceneFile& f = Scene();
    if (!f.ok) return state.SkipWithError("cannot write the model file");
    CRenderSystem render;
    std::vector<CMesh> meshes(kObjects);
    for (auto _ : state) {
        ClearModelFileCache();
        for (int i = 0; i < kObjects; ++i)
            if (render.LoadMesh(f.path.c_str(), meshes[static_cast<size_t>(i)],
                                f.names[static_cast<size_t>(i)].c_str(), LOAD_GEOMETRY) < 0)
                return state.SkipWithError("load failed");
        benchmark::DoNotOptimize(meshes.data());
    }
    state.counters["objects_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kObjects, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoadObjectByObject)->Unit(benchmark::kMillisecond);

void BM_LoadFileOnce(benchmark::State& state) {
    SSceneFile& f = Scene();
    if (!f.ok) return state.SkipWithError("cannot write the model file");
    CRenderSystem render;
    CMesh all;
    for (auto _ : state) {
        ClearModelFileCache();
        if (render.LoadMesh(f.path.c_str(), all, static_cast<const wchar_t*>(nullptr), LOAD_GEOMETRY) < 0)
            return state.SkipWithError("load failed");
        benchmark::DoNotOptimize(&all);
    }
    state.counters["objects_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kObjects, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoadFileOnce)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return kvrbench::RunWithRatios(
        argc, argv, {{"200 objects one by one / file once", "BM_LoadObjectByObject", "BM_LoadFileOnce"}},
        true);
}

// The wobbling reflection's rewrite of a 10,000-vertex mesh (the x of every vertex from its rest value, the
// depth share and a sine of z) against a plain loop doing the same arithmetic over a flat vertex array.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

#include <tinyxml.h>

#include "BenchRatios.h"
#include "KVRCore/ModelWriter.h"
#include "KVRCore/RenderSystem.h"
#include "KVRFileSystem/FileSystem.h"
#include "KVRGame/GameCore.h"
#include "Objects/ROOtragenie.h"
#include "Xml/XmlUtil.h"

namespace {

// Builds a flat strip of quads running from z = 0 to z = -50, loads it through the in-memory file
// system as a CROOtragenie, and times its Update. The baseline rebuilds a comparable vertex array
// by hand and applies the sine formula directly. Both step by 0.034 s and count kVertices items
// per pass, so their item rates can be compared. Changing the mesh size or the time step on one
// side only would spoil the ratio.
constexpr int kRows = 10000 / 6; // six vertices a row: 9,996 vertices
constexpr int kVertices = kRows * 6;
constexpr float kDepth = 50.0f;

// reflection is declared after core, so it is destroyed first, while the core it was constructed
// with still exists.
struct SReflection {
    std::unique_ptr<kvrgame::CGameCore> core = std::make_unique<kvrgame::CGameCore>();
    std::unique_ptr<CROOtragenie> reflection;

    SReflection() {
        kvrcore::SDevInitParams p;
        p.Width = 64;
        p.Height = 48;
        core->GetRender()->InitRecording(p);
        kvrcore::SModelFileData file;
        kvrcore::SModelData m;
        m.name = L"Refl";
        kvrcore::SModelPart part;
        for (int r = 0; r < kRows; ++r) {
            const float z0 = -kDepth * static_cast<float>(r) / kRows, z1 = -kDepth * static_cast<float>(r + 1) / kRows;
            // Two triangles per row, with their shared corners repeated. Only the first element
            // needs to spell out std::pair: it fixes the element type for the braced ones that
            // follow.
            for (const auto& [x, z] : {std::pair{-1.0f, z0}, {1.0f, z0}, {1.0f, z1}, {-1.0f, z0}, {1.0f, z1}, {-1.0f, z1}})
                part.vertices.push_back({x, 0.0f, z, 0xFFFFFFFF, 0, 0});
        }
        m.parts.push_back(part);
        file.models.push_back(m);
        std::vector<uint8_t> bytes;
        kvrcore::WriteModelFile(file, bytes);
        kvrfile::CFileSystem::Instance().AddMemoryFile(L"refl.KVRM", std::move(bytes));
        TiXmlDocument doc;
        kvrxml::ParseDocument(doc, "<Properties NameModel=\"Refl\" StopProcent=\"200\"/>");
        reflection = std::make_unique<CROOtragenie>(core.get());
        reflection->Load(doc.RootElement(), L"refl.KVRM", 0);
    }
};

void BM_ReflectionRewrite(benchmark::State& state) {
    SReflection r;
    // Catches any setup step that failed, as the constructor reports nothing. No return is needed:
    // after SkipWithError the library runs the loop below zero times.
    if (!r.reflection->GetModel() || r.reflection->GetRestX().size() != kVertices)
        state.SkipWithError("the reflection model did not load");
    for (auto _ : state) r.reflection->Update(0.034f, nullptr); // one rewrite a frame
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kVertices);
}
BENCHMARK(BM_ReflectionRewrite);

// The baseline: the same per-vertex arithmetic and 4-byte store into a flat array of 24-byte vertices.
void BM_PlainReflectionLoop(benchmark::State& state) {
    struct SVertex {
        float x, y, z;
        uint32_t color;
        float u, v;
    };
    std::vector<SVertex> vertices(kVertices);
    std::vector<float> rest(kVertices);
    for (int j = 0; j < kVertices; ++j) {
        // Six successive vertices share one z, and x alternates between -1 and 1: vertex 7 is in
        // row 1, at x = 1 and z of about -0.03.
        vertices[static_cast<size_t>(j)] = {j % 2 ? 1.0f : -1.0f, 0, -kDepth * static_cast<float>(j / 6) / kRows, 0, 0, 0};
        rest[static_cast<size_t>(j)] = vertices[static_cast<size_t>(j)].x;
    }
    // Comes to about 136.3 here: 50 / (1666 + 3) is about 0.02996, pi divided by that is 104.9,
    // times 1.3.
    const float k = std::numbers::pi_v<float> / (kDepth / (static_cast<float>(kVertices) / 6.0f + 3.0f)) * 1.3f;
    float phase = 0;
    for (auto _ : state) {
        phase += 5.0f * 0.034f;
        for (int j = 0; j < kVertices; ++j) {
            SVertex& v = vertices[static_cast<size_t>(j)];
            // The share grows with depth: 0 at z = 0, 0.25 at z = -25 and just under 0.5 in the
            // last row, so x moves by less than 0.75.
            const float f = std::min((-v.z / kDepth) / 2.0f, 1.0f);
            // Starts from the rest value and not from the current x; otherwise the offsets would
            // add up from frame to frame.
            v.x = rest[static_cast<size_t>(j)] + 1.5f * f * std::sin(phase + k * v.z);
        }
        benchmark::DoNotOptimize(vertices.data());
        // Makes the compiler treat the stored vertices as read, so it cannot drop the writes of a
        // pass.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kVertices);
}
BENCHMARK(BM_PlainReflectionLoop);

} // namespace

int main(int argc, char** argv) {
    // The names must match the registered benchmarks; the first time is set against the second.
    return kvrbench::RunWithRatios(argc, argv,
                                   {{"reflection rewrite / plain loop", "BM_ReflectionRewrite", "BM_PlainReflectionLoop"}},
                                   true);
}

// Keyframe animations. (1) Loading a 1,000-frame animation with four controllers from its XML file against
// loading it from its ".anim" cache (ratio XML / cache: what the cache saves). (2) One Update with vertex
// keys on a 10,000-vertex sub-mesh against a plain loop that interpolates the same two frames and writes the
// same bytes into a 24-byte-stride buffer (ratio: the cost of the object's work beyond the bytes). Both read
// from in-memory files; CPU time (single-threaded work).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "BenchRatios.h"
#include "KVRCore/ModelWriter.h"
#include "KVRCore/RenderSystem.h"
#include "KVRFileSystem/FileSystem.h"
#include "KVRGame/GameCore.h"
#include "Objects/MaxAnim.h"
#include "Xml/XmlUtil.h"

namespace {

using Vec3f = kvrmath::Vec3<float>;
// Builds every input in memory once, in the constructor of SEnv, and shares it through Env() with
// the three benchmarks that use CMaxAnim. One XML text is registered under two names, and only
// bench.xml gets a ".anim" file next to it, so loading copy.xml keeps measuring the parse. Setup
// has to load node N before it adds that cache, because the cache bytes are taken from the loaded
// object. The plain loop at the end uses none of this and only supplies the baseline.
constexpr int kFrames = 1000;
constexpr int kVertices = 10000;

// Spreads n keys over the frames. The division is an integer one and comes before the factor 160,
// so every time is a whole frame: with n = 50, key 1 gets 999 / 49 = 20 and t = 3200, and key 49
// gets 999 * 160 = 159840. n must be at least 2, since n - 1 is the divisor.
std::string Keys(const char* tag, int n, bool vector) {
    std::string s = "<Keys count=\"" + std::to_string(n) + "\">";
    for (int i = 0; i < n; ++i) {
        const int t = i * (kFrames - 1) / (n - 1) * 160;
        // Scalar keys cycle through 0, 0.25, 0.5, 0.75 and 1; vector keys vary x alone, through 1,
        // 2 and 3.
        s += std::string("<") + tag + " t=\"" + std::to_string(t) + "\" v=\"" +
             (vector ? std::to_string(1 + i % 3) + " 1 1" : std::to_string((i % 5) / 4.0)) + "\"/>";
    }
    return s + "</Keys>";
}

// ok becomes true only at the end of the constructor, so an early return leaves it false and the
// benchmarks skip with an error rather than time a half-built setup.
struct SEnv {
    kvrgame::CGameCore core;
    bool ok = false;
    SEnv() {
        kvrcore::SDevInitParams p;
        p.Width = 64;
        p.Height = 48;
        if (core.GetRender()->InitRecording(p) < 0) return;
        auto& fs = kvrfile::CFileSystem::Instance();
        // The model: one quad, and one sub-mesh of 10,000 vertices around the origin.
        kvrcore::SModelFileData file;
        kvrcore::SModelData quad;
        quad.name = L"Quad";
        quad.parts.push_back(kvrcore::MakeQuadPart(-1, -1, 1, 1, 0));
        kvrcore::SModelData big;
        big.name = L"Big";
        kvrcore::SModelPart part;
        // A 100 by 100 grid with steps of 0.001: vertex 250 lies at x = 0.050, z = 0.002.
        for (int i = 0; i < kVertices; ++i)
            part.vertices.push_back({0.001f * static_cast<float>(i % 100), 0, 0.001f * static_cast<float>(i / 100),
                                     0xFFFFFFFF, 0, 0});
        big.parts.push_back(part);
        file.models = {quad, big};
        std::vector<uint8_t> bytes;
        if (!kvrcore::WriteModelFile(file, bytes)) return;
        fs.AddMemoryFile(L"bench.KVRM", std::move(bytes));
        // 1,000 frames, four controllers.
        std::string xml = "<MaxAnimation><SceneInfo frameRate=\"30\" ticksPerFrame=\"160\"/>"
                          "<Node name=\"N\" parentNode=\"Scene Root\"><Samples count=\"" + std::to_string(kFrames) + "\">";
        for (int i = 0; i < kFrames; ++i)
            xml += "<S v=\"1 0 0 0 1 0 0 0 1 " + std::to_string(i) + " 0 " + std::to_string(i % 7) + "\"/>";
        xml += "</Samples>";
        xml += "<Controller name=\"N Visibility\" outOfRangeAfter=\"loop\">" + Keys("Key", 50, false) + "</Controller>";
        xml += "<Controller name=\"N Scale\">" + Keys("K", 50, true) + "</Controller>";
        xml += "<Controller name=\"N U Offset\">" + Keys("Key", 50, false) + "</Controller>";
        xml += "<Controller name=\"N V Offset\">" + Keys("Key", 50, false) + "</Controller>";
        xml += "</Node>";
        // A short animation with vertex keys for the big sub-mesh.
        xml += "<Node name=\"V\"><Samples count=\"100\">";
        for (int i = 0; i < 100; ++i) xml += "<S v=\"1 0 0 0 1 0 0 0 1 0 0 0\"/>";
        // The second key falls on the last of the 100 samples: 99 * 160 = 15840.
        xml += "</Samples><Controller name=\"V Vertex 1\"><Keys count=\"2\"><K t=\"0\" v=\"0 0 0\"/>"
               "<K t=\"15840\" v=\"5 5 5\"/></Keys></Controller></Node></MaxAnimation>";
        fs.AddMemoryFile(L"Data\\Anim\\bench.xml", xml);
        fs.AddMemoryFile(L"Data\\Anim\\copy.xml", xml);
        // The cache of node N, written in the layout the loader reads.
        CMaxAnim a(&core);
        if (a.LoadAnimation(L"Data\\Anim\\bench.xml", L"N") != 1 || a.GetFrameCount() != kFrames) return;
        std::vector<uint8_t> c;
        // Appends the four bytes lowest first, whatever the byte order of the host: 1000 (0x3E8)
        // becomes E8 03 00 00.
        auto i32 = [&](int32_t v) {
            for (int k = 0; k < 4; ++k) c.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k)));
        };
        // Copies the bit pattern instead of converting the value, so 1.0f is stored as 0x3F800000
        // and not as the integer 1.
        auto f32 = [&](float f) {
            int32_t v;
            std::memcpy(&v, &f, 4);
            i32(v);
        };
        i32(a.GetFrameCount());
        i32(a.GetFrameRate());
        i32(a.GetTicksPerFrame());
        i32(a.HasTextureOffset());
        f32(a.GetDuration());
        // Each frame takes 16 four-byte values, 64 bytes: four vectors, alpha, a zero, U and V.
        // With the 20-byte header and the closing zero, 1,000 frames give 20 + 64000 + 4 = 64024
        // bytes. Order and widths must stay as they are, since nothing in the bytes names a field.
        for (const SMaxAnimFrame& f : a.GetFrames()) {
            for (const Vec3f* v : {&f.Position, &f.Direction, &f.Up, &f.Scale}) {
                f32(v->x);
                f32(v->y);
                f32(v->z);
            }
            f32(f.Alpha);
            i32(0);
            f32(f.U);
            f32(f.V);
        }
        i32(0);
        fs.AddMemoryFile(L"Data\\Anim\\bench.N.anim", c);
        ok = true;
    }
};

// The static is built on the first call, and the benchmarks call this before their loops, so the
// setup is never timed.
SEnv& Env() {
    static SEnv e;
    return e;
}

void BM_LoadFromXml(benchmark::State& state) {
    SEnv& e = Env();
    if (!e.ok) return state.SkipWithError("setup failed");
    CMaxAnim a(&e.core);
    for (auto _ : state) {
        // SkipWithError does not leave the loop by itself, hence the return.
        if (a.LoadAnimation(L"Data\\Anim\\copy.xml", L"N") != 1) return state.SkipWithError("load failed");
        benchmark::DoNotOptimize(a.GetFrames().data());
    }
}
BENCHMARK(BM_LoadFromXml)->Unit(benchmark::kMillisecond);

void BM_LoadFromCache(benchmark::State& state) {
    SEnv& e = Env();
    if (!e.ok) return state.SkipWithError("setup failed");
    CMaxAnim a(&e.core);
    for (auto _ : state) {
        if (a.LoadAnimation(L"Data\\Anim\\bench.xml", L"N") != 1 || a.GetFrameCount() != kFrames)
            return state.SkipWithError("load failed");
        benchmark::DoNotOptimize(a.GetFrames().data());
    }
}
BENCHMARK(BM_LoadFromCache)->Unit(benchmark::kMillisecond);

void BM_UpdateVertexKeys(benchmark::State& state) {
    SEnv& e = Env();
    if (!e.ok) return state.SkipWithError("setup failed");
    TiXmlDocument doc;
    kvrxml::ParseDocument(doc, "<P NameModel=\"Big\" FileModel=\"bench.KVRM\">"
                               "<Anim FileAnim=\"Data\\Anim\\copy.xml\" NameAnim=\"V\"/></P>");
    CMaxAnim a(&e.core);
    // Without the check for vertex keys, an animation that lacks them would still run and give a
    // time that says nothing about writing vertices.
    if (a.Load(doc.RootElement(), L"bench.KVRM", 0) != 1 || !a.HasVertexKeys())
        return state.SkipWithError("load failed");
    a.PlayLoop();
    for (auto _ : state) a.Update(1.0f / 60.0f, nullptr);
    // Counts 12 bytes per vertex, the three position floats, exactly as the baseline does, so that
    // the two byte rates can be compared.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kVertices * 12);
}
BENCHMARK(BM_UpdateVertexKeys);

void BM_PlainVertexWrite(benchmark::State& state) {
    std::vector<Vec3f> f0(kVertices, Vec3f{1, 2, 3}), f1(kVertices, Vec3f{4, 5, 6});
    std::vector<uint8_t> buffer(static_cast<size_t>(kVertices) * 24);
    float t = 0;
    for (auto _ : state) {
        // The weight changes on every pass, so the compiler cannot compute the blend once and
        // reuse it. At t = 0.5 each vertex becomes (2.5, 3.5, 4.5).
        t = t > 0.9f ? 0.0f : t + 0.1f;
        const float s = 1.0f - t;
        for (size_t i = 0; i < f0.size(); ++i) {
            const Vec3f p = f0[i] * s + f1[i] * t;
            // Fills the first 12 bytes of each 24-byte slot and leaves the rest alone, which gives
            // the stride of a real vertex buffer.
            std::memcpy(&buffer[i * 24], &p, 12);
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kVertices * 12);
}
BENCHMARK(BM_PlainVertexWrite);

} // namespace

int main(int argc, char** argv) {
    // Each entry holds a label, the benchmark to measure and its baseline. The strings must equal
    // the registered names, so renaming a benchmark means changing them here too.
    return kvrbench::RunWithRatios(argc, argv,
                                   {{"XML load / cache load", "BM_LoadFromXml", "BM_LoadFromCache"},
                                    {"vertex-key Update / plain write", "BM_UpdateVertexKeys", "BM_PlainVertexWrite"}},
                                   true);
}

// One hover frame of a scene: the cursor point asked of every trigger object (100 objects of 24 triangles
// spread over the design area). BM_PickScene uses PickOrthoPointY (box test, then the triangles);
// BM_PickSceneTriangles is the baseline that tests every placed triangle of every object. The ratio of
// the two is the gain; both report the same hits per frame (up to where the cycle of points stops).
#include <benchmark/benchmark.h>

#include <vector>

#include "KVRCore/Random.h"
#include "KVRGame/TriangleObject3D.h"

using kvrgame::CTriangleObject3D;
using Vec3f = kvrmath::Vec3<float>;
using Mat4f = kvrmath::Mat4<float>;

namespace {

struct SScene {
    std::vector<CTriangleObject3D*> objects;
    std::vector<std::vector<Vec3f>> placed; // each object's triangles as placed, for the baseline
    std::vector<Vec3f> points;              // cursor points, one per frame, cycled

    SScene() {
        kvrcore::CRandom15 rng(3);
        auto uniform = [&](float lo, float hi) {
            return lo + (hi - lo) * static_cast<float>(rng.Rand()) / kvrcore::CRandom15::kMax;
        };
        for (int o = 0; o < 100; ++o) {
            std::vector<Vec3f> corners;
            for (int t = 0; t < 24; ++t)
                for (int k = 0; k < 3; ++k) corners.push_back({uniform(-40, 40), 0, uniform(-40, 40)});
            auto* obj = new CTriangleObject3D(nullptr);
            obj->SetTriangles(corners, Mat4f::Translation(uniform(-480, 480), 0, uniform(-350, 350)));
            objects.push_back(obj);
            std::vector<Vec3f> world;
            for (const Vec3f& c : corners) world.push_back(obj->GetTempMatrix3D().TransformCoord(c));
            placed.push_back(std::move(world));
        }
        for (int i = 0; i < 1024; ++i) points.push_back({uniform(-512, 512), 0, uniform(-384, 384)});
    }
    ~SScene() {
        for (auto* o : objects) delete o;
    }
};

SScene& Scene() {
    static SScene scene;
    return scene;
}

// One frame per iteration, the points taken in turn; pick(point) answers the objects hit.
template <class Pick> void RunFrames(benchmark::State& state, Pick pick) {
    SScene& s = Scene();
    size_t frame = 0;
    long hits = 0;
    for (auto _ : state) hits += pick(s, s.points[frame++ % s.points.size()]);
    benchmark::DoNotOptimize(hits);
    state.counters["hits_per_frame"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

void BM_PickScene(benchmark::State& state) {
    RunFrames(state, [](SScene& s, const Vec3f& p) {
        long hits = 0;
        for (auto* o : s.objects) {
            float d = 0;
            hits += o->PickOrthoPointY(p, d);
        }
        return hits;
    });
}
BENCHMARK(BM_PickScene);

void BM_PickSceneTriangles(benchmark::State& state) {
    RunFrames(state, [](SScene& s, const Vec3f& p) {
        long hits = 0;
        for (const auto& w : s.placed) {
            bool hit = false;
            float best = 0;
            for (size_t i = 0; i + 2 < w.size(); i += 3) {
                float d;
                if (!kvrgame::PointInTriangleXZ(w[i], w[i + 1], w[i + 2], p.x, p.z, d)) continue;
                if (!hit || d > best) best = d;
                hit = true;
            }
            benchmark::DoNotOptimize(best);
            hits += hit ? 1 : 0;
        }
        return hits;
    });
}
BENCHMARK(BM_PickSceneTriangles);

} // namespace

BENCHMARK_MAIN();

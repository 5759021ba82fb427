// Particle updates per second for 1, 10 and 100 effects of 1,000 live texture particles each, and the bytes
// each particle writes to the CPU vertex arrays, against a plain loop that writes the same bytes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BenchRatios.h"
#include "Sparkwork/source/EffectCore.h"
#include "Sparkwork/source/Emitters/EmitterCore.h"
#include "KVRCore/RenderSystem.h"
#include "KVRFileSystem/FileSystem.h"
#include "KVRGame/GameCore.h"
#include "Sparkwork/source/Particle.h"
#include "Sparkwork/source/ParticleEffect.h"
#include "Sparkwork/source/SparkworkRandom.h"

namespace {

// Measures the stepping of full particle pools through the library effect and the engine effect,
// and sets both against two plain loops: one that just stores vertices and one that repeats the
// arithmetic. MakeEffect registers the effect files once and returns an effect whose pool is
// already filled, so filling stays out of the timed loops. The benchmarks that create effects
// first fix the random seed, which makes their particles repeatable. Ratios() pairs the results by
// full benchmark name, so renaming a benchmark or an argument means changing the strings there as
// well.
constexpr int kParticles = 1000;

std::unique_ptr<Sparkwork::CEffectCore> MakeEffect(bool modifiers) {
    // Both effect files are registered on the first call, whichever one was asked for, so a later
    // call with the other flag finds its file.
    static bool written = false;
    if (!written) {
        // The particle count has to reach kParticles, or the fill loop below would never end. The
        // live time is huge beside steps of 0.05 and 0.016, so particles do not run out while
        // being measured. The Emitter element is left open here.
        const std::string emitter = R"(<Emitter ParticlesCount="1000"><ParticleType Value="Texture"/>
            <FileName Value="spark.tga"/><ParticleLiveTime Value="1000000"/><ParticlesPerTick Value="50"/>
            <ReleaseImpulse><Value X="0" Y="1" Z="0"/></ReleaseImpulse><ReleaseResistance Value="0.001"/>
            <RotationVector Value="0.5" Variation="0.5"/>)";
        const std::string mods = R"(<Modifiers>
            <Modifier ModifierType="OpacityModifierType"/>
            <Modifier ModifierType="ScaleModifierType"/>
            <Modifier ModifierType="LinearGravityModifierType"/></Modifiers>)";
        // Closes the Emitter element that the emitter string leaves open, so the modifiers land
        // inside it.
        auto file = [&](const std::string& inner) {
            return "<ParticleEffect><EffectSettings><Emitters>" + emitter + inner +
                   "</Emitter></Emitters></EffectSettings></ParticleEffect>";
        };
        kvrfile::CFileSystem::Instance().AddMemoryFile(L"Bench/Plain/SettingsParticleEffect.xml", file(""));
        kvrfile::CFileSystem::Instance().AddMemoryFile(L"Bench/Modified/SettingsParticleEffect.xml",
                                                       file(mods));
        written = true;
    }
    auto fx = std::make_unique<Sparkwork::CEffectCore>();
    // The emitter at index 0 exists once the effect is loaded, so loading comes before the texture
    // size is set. That size of 32 is the source of the half size 16 in BM_PlainParticleLoop.
    fx->LoadEffect(modifiers ? L"Bench/Modified" : L"Bench/Plain", 0, 11);
    (*fx)[0]->SetTextureSize(32, 32);
    fx->Start(1);
    while ((*fx)[0]->LiveCount() < kParticles) fx->Update(0.05f); // fill the pool
    return fx;
}

void BM_SparkworkUpdate(benchmark::State& state) {
    // Done before any effect is made, since filling the pools draws random numbers.
    // BM_PlainParticleLoop uses the same seed and so copies particles made the same way.
    Sparkwork::SetSparkworkClockReseed(false);
    Sparkwork::SparkworkRandom().SeedRand(1);
    std::vector<std::unique_ptr<Sparkwork::CEffectCore>> effects;
    // The first argument is the number of effects, the second chooses the file with modifiers when
    // it is not 0.
    for (int i = 0; i < state.range(0); ++i) effects.push_back(MakeEffect(state.range(1) != 0));
    for (auto _ : state) {
        for (auto& fx : effects) fx->Update(0.016f);
        // Makes the compiler treat the vertex memory as read here, so the writes of each pass must
        // really happen.
        benchmark::ClobberMemory();
    }
    const double particles = static_cast<double>(state.range(0)) * kParticles;
    state.counters["particles/s"] =
        benchmark::Counter(particles * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["bytes/particle"] = Sparkwork::kQuadBytesWritten;
    // Ten effects are 10,000 particles, at 120 bytes each 1,200,000 bytes per iteration; kIs1024
    // prints the rate in steps of 1024.
    state.counters["written/s"] =
        benchmark::Counter(particles * Sparkwork::kQuadBytesWritten * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate, benchmark::Counter::kIs1024);
}
// Gives six runs with names such as BM_SparkworkUpdate/effects:10/modifiers:1, the form Ratios()
// spells out.
BENCHMARK(BM_SparkworkUpdate)->ArgsProduct({{1, 10, 100}, {0, 1}})->ArgNames({"effects", "modifiers"});

// The engine effect: the same update, its quads written once, in place, into the three locked vertex
// buffers (the same 120 bytes per particle as the arrays of the library alone).
void BM_SparkworkEngineUpdate(benchmark::State& state) {
    Sparkwork::SetSparkworkClockReseed(false);
    Sparkwork::SparkworkRandom().SeedRand(1);
    // Static, so the runs for 1, 10 and 100 effects share one core and one set-up. The effects
    // hold its address, and being locals they are destroyed before it.
    static kvrgame::CGameCore core;
    static bool ready = false;
    if (!ready) {
        MakeEffect(false); // writes the effect files
        // A TGA header is 18 bytes. Type 2 is uncompressed true colour, bytes 12 and 14 are the
        // low bytes of width and height, and byte 16 is the bits per pixel.
        std::vector<uint8_t> tga(18, 0);
        tga[2] = 2;
        tga[12] = tga[14] = 32;
        tga[16] = 32;
        // Keeps the header and appends 32 * 32 * 4 = 4,096 bytes of 0xFF, opaque white, for 4,114
        // in all. The image has the size that MakeEffect sets by hand.
        tga.resize(18 + 32 * 32 * 4, 0xFF);
        // The name must equal the FileName value in the emitter XML.
        kvrfile::CFileSystem::Instance().AddMemoryFile(L"spark.tga", std::move(tga));
        kvrfile::CFileSystem::Instance().AddMemoryFile(
            L"Bench/Setings.xml",
            std::string(R"(<RenderSetings><Declaration Name="XYZTex1_Diffuse" FVF="322"/>
                <Seting Name="MT_PARTICLE"/><Seting Name="MT_PARTICLE_OVERLAY"/></RenderSetings>)"));
        core.GetRender()->GetRenderSetingsManager()->LoadSetingsFromXml(L"Bench/Setings.xml", 1);
        ready = true;
    }
    std::vector<std::unique_ptr<Sparkwork::CParticleEffect>> effects;
    for (int i = 0; i < state.range(0); ++i) {
        auto fx = std::make_unique<Sparkwork::CParticleEffect>(&core);
        // LoadEffect takes a non-const pointer, hence the cast on the literal. A failed load ends
        // the benchmark before the emitter is indexed.
        if (!fx->LoadEffect(const_cast<wchar_t*>(L"Bench/Plain"), 0, 11)) {
            state.SkipWithError("effect did not load");
            return;
        }
        // Fills the pool as MakeEffect does, outside the timed loop.
        fx->Start(1);
        while ((*fx)[0]->LiveCount() < kParticles) fx->Update(0.05f);
        effects.push_back(std::move(fx));
    }
    for (auto _ : state) {
        for (auto& fx : effects) fx->Update(0.016f);
        benchmark::ClobberMemory();
    }
    const double particles = static_cast<double>(state.range(0)) * kParticles;
    state.counters["particles/s"] =
        benchmark::Counter(particles * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["bytes/particle"] = Sparkwork::kQuadBytesWritten;
    state.counters["written/s"] =
        benchmark::Counter(particles * Sparkwork::kQuadBytesWritten * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate, benchmark::Counter::kIs1024);
}
BENCHMARK(BM_SparkworkEngineUpdate)->Arg(1)->Arg(10)->Arg(100)->ArgName("effects");

// The bound: the same positions and colours written by a plain loop into arrays of the same layout.
void BM_PlainVertexWrite(benchmark::State& state) {
    const size_t count = static_cast<size_t>(state.range(0)) * kParticles;
    // Six vertices make the two triangles of a quad. Each takes 12 bytes of position and two
    // 4-byte colours: 6 * 20 = 120 bytes per particle.
    std::vector<Sparkwork::SParticleVertex> vertices(count * 6);
    std::vector<uint32_t> normal(count * 6), overlay(count * 6);
    float t = 0.0f;
    for (auto _ : state) {
        // Moves on in each pass, so the stored positions are not the same from one iteration to
        // the next.
        t += 0.016f;
        for (size_t q = 0; q < count; ++q) {
            const float x = static_cast<float>(q) + t;
            for (size_t k = 0; k < 6; ++k) {
                Sparkwork::SParticleVertex& v = vertices[q * 6 + k];
                v.x = x;
                v.y = t;
                v.z = x;
                normal[q * 6 + k] = 0x80FFFFFFu;
                overlay[q * 6 + k] = 0x40FFFFFFu;
            }
        }
        // Lets the three arrays escape, so that ClobberMemory below covers them and the stores
        // cannot be dropped.
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(normal.data());
        benchmark::DoNotOptimize(overlay.data());
        benchmark::ClobberMemory();
    }
    const double particles = static_cast<double>(count);
    state.counters["particles/s"] =
        benchmark::Counter(particles * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["bytes/particle"] = Sparkwork::kQuadBytesWritten;
    state.counters["written/s"] =
        benchmark::Counter(particles * Sparkwork::kQuadBytesWritten * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate, benchmark::Counter::kIs1024);
}
BENCHMARK(BM_PlainVertexWrite)->Arg(1)->Arg(10)->Arg(100)->ArgName("effects");

// The same work as the effect's update in a plain loop: the particles of a real effect copied into a flat
// array, the same motion step, modifier arithmetic, rotation and colour bytes, written to arrays of the same
// layout. The ratio to it is the cost of the library's structure (objects, calls, lists) alone.
struct SPlainParticle {
    // The field order must follow the initialiser list in BM_PlainParticleLoop, which fills the
    // struct by position; two swapped floats would still compile.
    float px, py, pz, vx, vy, vz, ax, ay, az, k;
    // The release scale is kept apart from the current one, because the scale is worked out from
    // it anew in each step and so does not compound.
    float angle, spin, age, life, opacity, overlay, red, green, blue, sx, sz, rsx, rsz;
};

void BM_PlainParticleLoop(benchmark::State& state) {
    Sparkwork::SetSparkworkClockReseed(false);
    Sparkwork::SparkworkRandom().SeedRand(1);
    const bool modifiers = state.range(1) != 0;
    std::vector<SPlainParticle> particles;
    for (int e = 0; e < state.range(0); ++e) {
        // The effect is destroyed at the end of each turn, so the particles are copied by value
        // and no pointer to them is kept.
        auto fx = MakeEffect(modifiers);
        for (const Sparkwork::CParticle* p : (*fx)[0]->LiveParticles())
            particles.push_back({p->position.x, p->position.y, p->position.z, p->velocity.x, p->velocity.y,
                                 p->velocity.z, p->acceleration.x, p->acceleration.y, p->acceleration.z,
                                 p->resistanceCoefficient, p->angle, p->spin, p->age, p->lifeTime, p->opacity,
                                 p->opacityOverlay, p->color.red, p->color.green, p->color.blue, p->scale.x,
                                 p->scale.z, p->releaseScale.x, p->releaseScale.z});
    }
    const size_t count = particles.size();
    std::vector<Sparkwork::SParticleVertex> vertices(count * 6);
    std::vector<uint32_t> normal(count * 6), overlay(count * 6);
    // Corner signs of two triangles sharing a diagonal: (1,1), (1,-1), (-1,-1) and (-1,-1),
    // (-1,1), (1,1).
    constexpr float kA[6] = {1.0f, 1.0f, -1.0f, -1.0f, -1.0f, 1.0f};
    constexpr float kB[6] = {1.0f, -1.0f, -1.0f, -1.0f, 1.0f, 1.0f};
    // The modifiers' default settings, opaque to the compiler as the effect file's are: read once from
    // volatile copies (with an in-out DoNotOptimize of these floats g++ ran the loop with other values, a
    // step of 0 or of millions).
    static volatile float vdt = 0.016f, valpha = 1.0f, vo0 = 1.0f, vo1 = 0.0f, vs0 = 1.0f, vs1 = 0.0f,
                          vgx = 0.0f, vgz = -10.0f;
    const float dt = vdt, alpha = valpha, o0 = vo0, o1 = vo1, s0 = vs0, s1 = vs1, gx = vgx, gz = vgz;
    for (auto _ : state) {
        for (size_t q = 0; q < count; ++q) {
            SPlainParticle& p = particles[q];
            if (modifiers) {
                // The share of life used up, taken before age is advanced below. At a quarter of
                // its life a particle gets opacity 1 + (0 - 1) * 0.25 = 0.75, and the same factor
                // for its scale.
                const float f = p.age / p.life;
                p.opacity = o0 + (o1 - o0) * f;
                p.overlay = 0.0f;
                const float scale = s0 + (s1 - s0) * f;
                p.sx = p.rsx * scale;
                p.sz = p.rsz * scale;
                // Gravity goes into the velocity first, so the resistance below already sees it;
                // one step adds -10 * 0.016 = -0.16 to vz.
                p.vx += gx * dt;
                p.vz += gz * dt;
            }
            // Without modifiers the opacity is not recomputed, so this product carries over from
            // step to step; with alpha at 1 it stays as it was.
            p.opacity *= alpha;
            p.overlay *= alpha;
            const float sq = p.vx * p.vx + p.vy * p.vy + p.vz * p.vz;
            // A squared length of exactly 1 needs no root, which gives the same speed.
            const float speed = sq == 1.0f ? 1.0f : std::sqrt(sq);
            // Resistance works against the motion and grows with the square of the speed: moving
            // along y at 2 with a coefficient of 0.001 gives -2 * 2 * 0.001 = -0.004. All three
            // parts are taken before the velocity changes.
            const float rx = -p.vx * speed * p.k, ry = -p.vy * speed * p.k, rz = -p.vz * speed * p.k;
            p.vx = (p.vx + p.ax * dt) + rx * dt;
            p.vy = (p.vy + p.ay * dt) + ry * dt;
            p.vz = (p.vz + p.az * dt) + rz * dt;
            // The position moves by the velocity just updated, not by the one from before the
            // step.
            p.px += p.vx * dt;
            p.py += p.vy * dt;
            p.pz += p.vz * dt;
            p.angle = p.spin * dt + p.angle;
            p.age += dt;
            // Half of the 32-unit texture size, times the particle's scale on each axis.
            const float hw = 16.0f * p.sx, hh = 16.0f * p.sz;
            const float c = std::cos(p.angle), s = std::sin(p.angle);
            for (size_t k = 0; k < 6; ++k) {
                const float A = kA[k] * hw, B = kB[k] * hh;
                Sparkwork::SParticleVertex& v = vertices[q * 6 + k];
                // Turns the corner in the XZ plane, with y left flat. At angle 0 the sine is 0 and
                // the cosine 1, so B runs along x and A along z: the first corner is (px + hh, pz
                // + hw).
                v.x = p.px + A * -s + B * c;
                v.y = p.py;
                v.z = p.pz + A * c + B * s;
            }
            // Packs alpha, red, green and blue from the top byte down: the bytes 80, FF, FF, FF in
            // hex make 0x80FFFFFF. ChannelByte is the library's own conversion, so both sides pay
            // for the same one.
            const uint32_t n = Sparkwork::CEmitterCore::ChannelByte(p.opacity) << 24 |
                               Sparkwork::CEmitterCore::ChannelByte(p.red) << 16 |
                               Sparkwork::CEmitterCore::ChannelByte(p.green) << 8 |
                               Sparkwork::CEmitterCore::ChannelByte(p.blue);
            // The overlay varies in alpha alone; its colour bits stay white.
            const uint32_t o = Sparkwork::CEmitterCore::ChannelByte(p.overlay) << 24 | 0x00FFFFFFu;
            for (size_t k = 0; k < 6; ++k) {
                normal[q * 6 + k] = n;
                overlay[q * 6 + k] = o;
            }
        }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(normal.data());
        benchmark::DoNotOptimize(overlay.data());
        benchmark::ClobberMemory();
    }
    state.counters["particles/s"] =
        benchmark::Counter(static_cast<double>(count * state.iterations()), benchmark::Counter::kIsRate);
    state.counters["bytes/particle"] = Sparkwork::kQuadBytesWritten;
}
// The argument lists must match those of BM_SparkworkUpdate, so that each of its runs has a
// partner here.
BENCHMARK(BM_PlainParticleLoop)->ArgsProduct({{1, 10, 100}, {0, 1}})->ArgNames({"effects", "modifiers"});

std::vector<kvrbench::SRatio> Ratios() {
    std::vector<kvrbench::SRatio> ratios;
    // Adds eight pairs per effect count, 24 in all: three for each modifier setting and two for
    // the engine effect.
    for (const char* n : {"1", "10", "100"}) {
        const std::string e = std::string("effects:") + n;
        for (const char* m : {"0", "1"}) {
            const std::string args = e + "/modifiers:" + m, mods = std::string(m) == "1" ? " mods" : "";
            ratios.push_back({"update x" + std::string(n) + mods + " / same-work loop",
                              "BM_SparkworkUpdate/" + args, "BM_PlainParticleLoop/" + args});
            // The store loop has no modifiers argument, so both settings are divided by the same
            // run.
            ratios.push_back({"update x" + std::string(n) + mods + " / store loop", "BM_SparkworkUpdate/" + args,
                              "BM_PlainVertexWrite/" + e});
            ratios.push_back({"same-work loop x" + std::string(n) + mods + " / store loop",
                              "BM_PlainParticleLoop/" + args, "BM_PlainVertexWrite/" + e});
        }
        // The engine benchmark loads the plain effect, so its partner is the run with modifiers:0.
        ratios.push_back({"engine x" + std::string(n) + " / same-work loop", "BM_SparkworkEngineUpdate/" + e,
                          "BM_PlainParticleLoop/" + e + "/modifiers:0"});
        ratios.push_back({"engine x" + std::string(n) + " / store loop", "BM_SparkworkEngineUpdate/" + e,
                          "BM_PlainVertexWrite/" + e});
    }
    return ratios;
}

} // namespace

int main(int argc, char** argv) {
    return kvrbench::RunWithRatios(argc, argv, Ratios(), true);
}

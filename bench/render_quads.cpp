// Per-frame cost of the render system on the GL driver at hand (llvmpipe in CI): N textured, alpha-blended
// quads drawn one call each, and a 10k-triangle mesh; the same scenes through a minimal raw-GL loop give the
// baseline. Counters: fps (frames per second) and us_per_call (microseconds per draw call). Our overhead is
// the ratio, printed at the end. The runs are interleaved at random and repeated; the raw loop leaves its
// own GL state behind, so the engine is told to forget what it believes the device holds after it (and the
// raw loop sets every state it relies on at the start of its frame).
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "BenchRatios.h"
#include "KVRCore/ModelWriter.h"
#include "KVRCore/RenderSystem.h"
#include "KVRCore/SdlEdge.h"
#include "KVRCore/WindowSystem.h"
#include "KVRFileSystem/FileSystem.h"

using namespace kvrcore;

namespace {

// Draws the same vertices twice, once through CRenderSystem and once through hand-written GL
// calls, in one window and one GL context. SScene creates the window, device, texture, quads and
// mesh on first use; SRawGL then takes its texels and mesh bytes from that scene, so Scene() has
// to succeed before Raw() is called. Every frame clears, draws, waits in Finish() and then ends or
// swaps, in that order on both sides. Since the context is shared, each raw benchmark ends by
// calling ForgetDeviceState, without which the engine could skip state changes that it still
// needs.
struct SVertex {
    float x, y, z;
    uint32_t color;
    float u, v;
};

// The declaration and MT_PARTICLE are looked up by these names in BM_EngineQuads, so the spellings
// must agree.
const char* kSetings = R"(<RenderSetings>
  <Declaration Name="XYZDiffuseTex1" FVF="322"/>
  <Seting Name="MT_PARTICLE" Blend="Alpha" Material="0" VertexColor="1" Filter="Linear"/>
  <Seting Name="MT_TEXTURE_ALPHA_SMOOTH" Blend="Alpha" Material="1" VertexColor="1" Filter="Mesh"/>
</RenderSetings>)";

// A window, a device and the scene data shared by every benchmark.
struct SScene {
    // The order matters: members are destroyed in reverse, so the mesh and texture go before the
    // device, and the device before its window.
    CWindowSystem window;
    CRenderSystem render;
    CTexture texture;
    CMesh mesh;
    std::vector<SVertex> quads; // 4 vertices per quad
    int meshTriangles = 0;
    bool ok = false;

    SScene() {
        if (window.Init(L"bench", L"KVR Class name", 101, 1024, 768, 0, nullptr) < 0) return;
        SDevInitParams p;
        p.FullScreen = 0;
        if (render.Init(window.GetHWND(), p) < 0) return;
        // Turns off the wait for vertical sync, which would otherwise cap both sides at the
        // display's refresh rate. It acts on the current GL context, so it has to follow
        // render.Init.
        SDL_GL_SetSwapInterval(0);
        render.GetRenderSetingsManager()->LoadSetingsFromText(kSetings, L"bench");
        std::vector<uint32_t> px(64 * 64);
        // Bit 3 of row + column gives diagonal bands 8 texels wide: a sum of 0 to 7 is opaque
        // orange, 8 to 15 half-transparent white. The texture therefore gives blending real work.
        for (int i = 0; i < 64 * 64; ++i)
            px[static_cast<size_t>(i)] = ((i / 64 + i % 64) & 8) ? 0x80FFFFFF : 0xFFFF8040;
        texture.CreateFromPixels(64, 64, px.data());
        for (int i = 0; i < 10000; ++i) {
            // Quads sit 9 units apart but are 32 wide, so neighbours overlap and blend. Quad 250
            // starts at x = 50 * 9 - 480 = -30, z = 2 * 9 - 360 = -342. After 80 rows the z values
            // start again from the first.
            const float x = static_cast<float>(i % 100) * 9.0f - 480.0f,
                        z = static_cast<float>(i / 100 % 80) * 9.0f - 360.0f;
            const uint32_t c = 0xC0FFFFFF;
            // Triangle strip order: the first three corners make one triangle and the last three
            // the other.
            quads.push_back({x, 0, z + 32, c, 0, 0});
            quads.push_back({x + 32, 0, z + 32, c, 1, 0});
            quads.push_back({x, 0, z, c, 0, 1});
            quads.push_back({x + 32, 0, z, c, 1, 1});
        }
        // A 10 000-triangle grid as one mesh.
        SModelFileData f;
        SModelData m;
        m.name = L"Grid";
        SModelPart part;
        // 50 rows of 100 cells, two triangles each, all gathered in one part so that the mesh has
        // a single sub-mesh to draw.
        for (int gy = 0; gy < 50; ++gy)
            for (int gx = 0; gx < 100; ++gx) {
                const float x0 = static_cast<float>(gx) * 10.0f - 500.0f,
                            z0 = static_cast<float>(gy) * 10.0f - 250.0f;
                SModelPart q = MakeQuadPart(x0, z0, x0 + 10, z0 + 10, 0, 0xFFFFFFFF);
                part.vertices.insert(part.vertices.end(), q.vertices.begin(), q.vertices.end());
            }
        part.material.Diffuse = {1, 1, 1, 0.8f};
        // 0xCC is 204, that is 0.8 * 255, the same alpha as the material's.
        part.color = 0xCCFFFFFF;
        m.parts.push_back(part);
        f.models.push_back(m);
        std::vector<uint8_t> bytes;
        WriteModelFile(f, bytes);
        kvrfile::CFileSystem::Instance().AddMemoryFile(L"bench_grid.kvrm", bytes);
        if (render.LoadMesh(L"bench_grid.kvrm", mesh, L"Grid", 3) < 0) return;
        mesh.SetTexture(0, 0, texture);
        meshTriangles = mesh.GetVertexCount() / 3;
        // ViewProj() multiplies these same two matrices for the raw loop; change them in both
        // places or the two sides draw different pictures.
        render.SetTransform(TS_VIEW, DesignViewMatrix());
        render.SetTransform(TS_PROJECTION, DesignProjectionMatrix());
        ok = true;
    }
};

// One static scene for all benchmarks, so there is a single window and context, and failed setup
// is not retried: ok stays false.
SScene& Scene() {
    static SScene s;
    return s;
}

// glFinish returns only when the queued GL work is complete, so the timing covers the drawing and
// not just the submitting of calls. The pointer is fetched on the first call, when the context
// must already exist.
void Finish() {
    static auto finish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    finish();
}

void BM_EngineQuads(benchmark::State& state) {
    SScene& s = Scene();
    if (!s.ok) return state.SkipWithError("no GL device");
    // At most 10,000, the number of quads in the scene: the draw loop indexes them without a
    // check.
    const int n = static_cast<int>(state.range(0));
    // Both names are resolved once, outside the timed loop.
    const int decl = s.render.GetDeclarationID(L"XYZDiffuseTex1"),
              seting = s.render.GetRenderSetingID(L"MT_PARTICLE");
    for (auto _ : state) {
        s.render.Clear();
        s.render.Begin();
        s.render.SetTransformIdentity();
        s.render.BindDeclaration(decl);
        s.render.BindRenderSeting(seting, 1, 0);
        for (int i = 0; i < n; ++i) {
            // Bound again for each quad even though it never changes, because the raw loop does
            // the same; the ratio then includes the cost of a repeated bind.
            s.render.BindTexture(0, s.texture);
            s.render.DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, &s.quads[static_cast<size_t>(i) * 4],
                                     sizeof(SVertex));
        }
        Finish();
        s.render.End();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Elapsed / (calls / 1e6) = microseconds per call.
    state.counters["us_per_call"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n / 1e6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Real time is used because a software driver may draw on threads of its own, which the CPU time
// of this thread would miss. It also adds "/real_time" to the name, and Arg adds "/100" or
// "/1000"; main spells these names out.
BENCHMARK(BM_EngineQuads)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EngineMesh10k(benchmark::State& state) {
    SScene& s = Scene();
    if (!s.ok) return state.SkipWithError("no GL device");
    for (auto _ : state) {
        s.render.Clear();
        s.render.Begin();
        s.render.SetTransformIdentity();
        s.render.RenderMesh(s.mesh, 0, 1);
        Finish();
        s.render.End();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["triangles"] = s.meshTriangles;
}
BENCHMARK(BM_EngineMesh10k)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- the same scenes through raw GL (shader, client arrays / one VBO)
// ------------------------------------------

struct SRawGL {
// Declares a member pointer and loads it by its own name, which #name turns into the string. This
// happens when an SRawGL is constructed, so a context must be current by then. Inside the struct
// the members hide any GL functions of the same name from the header.
#define KVR_GL(type, name) type name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name))
    KVR_GL(PFNGLCREATESHADERPROC, glCreateShader);
    KVR_GL(PFNGLSHADERSOURCEPROC, glShaderSource);
    KVR_GL(PFNGLCOMPILESHADERPROC, glCompileShader);
    KVR_GL(PFNGLCREATEPROGRAMPROC, glCreateProgram);
    KVR_GL(PFNGLATTACHSHADERPROC, glAttachShader);
    KVR_GL(PFNGLBINDATTRIBLOCATIONPROC, glBindAttribLocation);
    KVR_GL(PFNGLLINKPROGRAMPROC, glLinkProgram);
    KVR_GL(PFNGLUSEPROGRAMPROC, glUseProgram);
    KVR_GL(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer);
    KVR_GL(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray);
    KVR_GL(PFNGLGENBUFFERSPROC, glGenBuffers);
    KVR_GL(PFNGLBINDBUFFERPROC, glBindBuffer);
    KVR_GL(PFNGLBUFFERDATAPROC, glBufferData);
    KVR_GL(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation);
    KVR_GL(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv);
    KVR_GL(PFNGLACTIVETEXTUREPROC, glActiveTexture);
    KVR_GL(PFNGLDISABLEVERTEXATTRIBARRAYPROC, glDisableVertexAttribArray);
#undef KVR_GL
    void (*glClear)(GLbitfield) = reinterpret_cast<void (*)(GLbitfield)>(SDL_GL_GetProcAddress("glClear"));
    void (*glDrawArrays)(GLenum, GLint, GLsizei) =
        reinterpret_cast<void (*)(GLenum, GLint, GLsizei)>(SDL_GL_GetProcAddress("glDrawArrays"));
    void (*glBindTexture)(GLenum, GLuint) =
        reinterpret_cast<void (*)(GLenum, GLuint)>(SDL_GL_GetProcAddress("glBindTexture"));
    void (*glGenTextures)(GLsizei, GLuint*) =
        reinterpret_cast<void (*)(GLsizei, GLuint*)>(SDL_GL_GetProcAddress("glGenTextures"));
    void (*glTexImage2D)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*) =
        reinterpret_cast<void (*)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum,
                                  const void*)>(SDL_GL_GetProcAddress("glTexImage2D"));
    void (*glTexParameteri)(GLenum, GLenum, GLint) =
        reinterpret_cast<void (*)(GLenum, GLenum, GLint)>(SDL_GL_GetProcAddress("glTexParameteri"));
    void (*glEnable)(GLenum) = reinterpret_cast<void (*)(GLenum)>(SDL_GL_GetProcAddress("glEnable"));
    void (*glDisable)(GLenum) = reinterpret_cast<void (*)(GLenum)>(SDL_GL_GetProcAddress("glDisable"));
    void (*glBlendFunc)(GLenum, GLenum) =
        reinterpret_cast<void (*)(GLenum, GLenum)>(SDL_GL_GetProcAddress("glBlendFunc"));
    void (*glDepthMask)(GLboolean) =
        reinterpret_cast<void (*)(GLboolean)>(SDL_GL_GetProcAddress("glDepthMask"));
    void (*glViewport)(GLint, GLint, GLsizei, GLsizei) =
        reinterpret_cast<void (*)(GLint, GLint, GLsizei, GLsizei)>(SDL_GL_GetProcAddress("glViewport"));
    GLuint program = 0, texture = 0, meshBuffer = 0;
    // -1 is GL's value for a uniform that was not found; uploads to it are ignored.
    GLint mvp = -1;
    int meshVertices = 0;

    // Runs once, with the scene's context current, and leaves its own texture bound.
    void Setup(SScene& s) {
        // A colour such as 0xFFFF8040 lies in little-endian memory as 40 80 FF FF, blue first. The
        // attribute reads the bytes in that order, so c.zyxw swaps red and blue back.
        const char* vs = "#version 120\nattribute vec3 p; attribute vec4 c; attribute vec2 t; uniform mat4 m;"
                         "varying vec4 vc; varying vec2 vt; void main(){ gl_Position = m * vec4(p, 1.0); vc "
                         "= c.zyxw; vt = t; }";
        const char* fs = "#version 120\nuniform sampler2D s; varying vec4 vc; varying vec2 vt;"
                         "void main(){ gl_FragColor = texture2D(s, vt) * vc; }";
        GLuint v = glCreateShader(GL_VERTEX_SHADER), f = glCreateShader(GL_FRAGMENT_SHADER);
        glShaderSource(v, 1, &vs, nullptr);
        glShaderSource(f, 1, &fs, nullptr);
        glCompileShader(v);
        glCompileShader(f);
        program = glCreateProgram();
        glAttachShader(program, v);
        glAttachShader(program, f);
        // Attribute locations take effect at link time, so they are bound before glLinkProgram.
        // They have to match the indices used in Pointers().
        glBindAttribLocation(program, 0, "p");
        glBindAttribLocation(program, 1, "c");
        glBindAttribLocation(program, 2, "t");
        glLinkProgram(program);
        mvp = glGetUniformLocation(program, "m");
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        std::vector<uint32_t> px(64 * 64);
        // Reads the texels back from the engine's texture, row by row, so both sides sample the
        // same image. GL_BGRA below suits their 0xAARRGGBB layout.
        for (int i = 0; i < 64 * 64; ++i) px[static_cast<size_t>(i)] = s.texture.GetPixel(i % 64, i / 64);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0, GL_BGRA, GL_UNSIGNED_BYTE, px.data());
        // GL's default minifying filter expects mipmaps. With only level 0 uploaded, the texture
        // would count as incomplete without this line.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        const CSubMesh* sub = s.mesh.GetSubMesh(0);
        meshVertices = sub->m_VertexCount;
        glGenBuffers(1, &meshBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, meshBuffer);
        // Copies the engine's vertex bytes into a buffer of its own. Pointers() reads them with a
        // 24-byte stride, so the mesh's vertex layout must remain that of SVertex.
        glBufferData(GL_ARRAY_BUFFER, sub->m_VertexBuffer.GetLength(), sub->m_VertexBuffer.GetData(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    // Sets all the state that the raw draws depend on, since an engine benchmark may have run just
    // before. m holds 16 floats.
    void Begin(const float* m) {
        glViewport(0, 0, 1024, 768);
        // glClear leaves the depth buffer untouched while depth writes are off, so the mask is set
        // first.
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(program);
        glUniformMatrix4fv(mvp, 1, GL_FALSE, m);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        // With no buffer bound, the pointers given to glVertexAttribPointer are addresses in
        // client memory, which the quads need. With one bound they would be taken as offsets into
        // it.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        for (GLuint i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
        // An array that stays enabled is fetched on every draw, even through an outdated pointer,
        // so index 3 is switched off.
        glDisableVertexAttribArray(3);
    }
    // base is either the address of client vertices or null, which stands for offset 0 in the
    // bound buffer. Position is at byte 0, colour at 12 and texture coordinates at 16. The GL_TRUE
    // scales colour bytes to the range 0 to 1, so 255 becomes 1.0.
    void Pointers(const uint8_t* base) {
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, base);
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, 24, base + 12);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 24, base + 16);
    }
};

// Callers check Scene().ok first: both the construction of raw and Setup() need the live context.
// The flag keeps Setup() from creating a second program, texture and buffer.
SRawGL& Raw() {
    static SRawGL raw;
    static bool setup = false;
    if (!setup) {
        raw.Setup(Scene());
        setup = true;
    }
    return raw;
}

// fix replaces z by 2z - w, which stretches a depth range of 0 to w to the -w to w that GL clips
// against: z = 0 gives -w and z = w gives w. It is applied last, on the right, because vectors
// multiply from the left here.
Mat4f ViewProj() {
    Mat4f m = DesignViewMatrix() * DesignProjectionMatrix();
    Mat4f fix = Mat4f::Identity();
    fix.m[10] = 2;
    fix.m[14] = -1;
    return m * fix;
}

void BM_RawQuads(benchmark::State& state) {
    SScene& s = Scene();
    if (!s.ok) return state.SkipWithError("no GL device");
    SRawGL& raw = Raw();
    const int n = static_cast<int>(state.range(0));
    const Mat4f m = ViewProj();
    for (auto _ : state) {
        raw.Begin(m.m);
        for (int i = 0; i < n; ++i) {
            raw.glBindTexture(GL_TEXTURE_2D, raw.texture);
            // Every quad has its own address in client memory, so the pointers are set anew before
            // each draw.
            raw.Pointers(reinterpret_cast<const uint8_t*>(&s.quads[static_cast<size_t>(i) * 4]));
            raw.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        Finish();
        SDL_GL_SwapWindow(kvrcore::SdlWindow(s.window.GetHWND()));
    }
    s.render.ForgetDeviceState(); // the raw loop changed the program, bindings and arrays
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Inverted rate: 200 iterations of 1,000 quads are 0.2 million calls, and if they take 1 s the
    // counter shows 1 / 0.2 = 5 microseconds.
    state.counters["us_per_call"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n / 1e6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RawQuads)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawMesh10k(benchmark::State& state) {
    SScene& s = Scene();
    if (!s.ok) return state.SkipWithError("no GL device");
    SRawGL& raw = Raw();
    const Mat4f m = ViewProj();
    for (auto _ : state) {
        raw.Begin(m.m);
        // Has to come after Begin(), which unbinds the buffer, and before Pointers(nullptr), which
        // records the buffer bound at that moment.
        raw.glBindBuffer(GL_ARRAY_BUFFER, raw.meshBuffer);
        raw.Pointers(nullptr);
        raw.glDrawArrays(GL_TRIANGLES, 0, raw.meshVertices);
        raw.glBindBuffer(GL_ARRAY_BUFFER, 0);
        Finish();
        SDL_GL_SwapWindow(kvrcore::SdlWindow(s.window.GetHWND()));
    }
    s.render.ForgetDeviceState();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RawMesh10k)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // These are full run names, with the argument and the real-time suffix; changing Arg or
    // UseRealTime on a benchmark changes its name and breaks the match. The engine comes first, so
    // a ratio of 2 means it took twice as long as raw GL.
    return kvrbench::RunWithRatios(
        argc, argv,
        {{"quads x100 (per draw call)", "BM_EngineQuads/100/real_time", "BM_RawQuads/100/real_time"},
         {"quads x1000 (per draw call)", "BM_EngineQuads/1000/real_time", "BM_RawQuads/1000/real_time"},
         {"mesh 10k triangles", "BM_EngineMesh10k/real_time", "BM_RawMesh10k/real_time"}});
}

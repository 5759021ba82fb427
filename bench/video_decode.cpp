// Decoding a 1024x576 clip: time per picture (decode, RGBA conversion and, when a GL context can be made,
// the texture upload) against the clip's picture period.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <SDL.h>

#include "KVRFileSystem/FileSystem.h"
#include "KVRVideoPlayer/VideoClip.h"
#include "KVRVideoPlayer/VideoWriter.h"

namespace {

// Encodes a synthetic clip of 50 pictures at 25 per second (2 seconds), plays it back as fast as
// it decodes, and reports the seconds spent per picture. Clip makes the encoded bytes once for
// each codec, DecodeClip places them in the in-memory file system and runs the timed playback, and
// SGl supplies an optional texture upload. The encoded clips and the GL context are function
// statics, so later runs reuse them.
constexpr int kWidth = 1024, kHeight = 576, kFps = 25, kFrames = 50;

// A moving pattern, so that the encoder and decoder have real work.
const std::vector<uint8_t>& Clip(const char* codec) {
    static std::vector<uint8_t> mpeg4, ffv1;
    std::vector<uint8_t>& out = codec[0] == 'm' ? mpeg4 : ffv1;
    // Empty means not encoded yet or failed, so a missing encoder is tried again on the next call
    // and the caller sees an empty vector.
    if (!out.empty()) return out;
    kvrvideo::CVideoWriter writer;
    kvrvideo::CVideoWriter::SOptions o;
    o.codec = codec;
    o.width = kWidth;
    o.height = kHeight;
    o.fps = kFps;
    o.bitRate = 3000000;
    if (writer.Begin(o) < 0) return out;
    std::vector<uint8_t> rgba(static_cast<size_t>(kWidth) * kHeight * 4);
    for (int f = 0; f < kFrames; ++f) {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                uint8_t* p = &rgba[(static_cast<size_t>(y) * kWidth + x) * 4];
                // The casts wrap modulo 256: x = 300 in picture 0 gives 44, and y = 0 in picture 1
                // gives -3, stored as 253.
                p[0] = static_cast<uint8_t>(x + f * 4);
                p[1] = static_cast<uint8_t>(y * 2 - f * 3);
                // The sine keeps this between 28 and 228, so it never wraps.
                p[2] = static_cast<uint8_t>(128 + 100 * std::sin((x + y + f * 8) * 0.02));
                p[3] = 255;
            }
        writer.AddFrame(rgba.data());
    }
    writer.End(out);
    return out;
}

// A GL context for the upload, when the machine gives one.
struct SGl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    void (*genTextures)(int, unsigned*) = nullptr;
    void (*bindTexture)(unsigned, unsigned) = nullptr;
    void (*texImage)(unsigned, int, int, int, int, int, unsigned, unsigned, const void*) = nullptr;
    void (*texSubImage)(unsigned, int, int, int, int, int, unsigned, unsigned, const void*) = nullptr;
    void (*finish)() = nullptr;
    unsigned texture = 0;

    bool Open() {
        // The last argument 0 keeps a driver already chosen in the environment. This has to come
        // before SDL starts its video part, which reads the variable.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        window = SDL_CreateWindow("bench", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        context = window ? SDL_GL_CreateContext(window) : nullptr;
        if (!context) return false;
        // The GL functions are looked up at run time, after the context exists, so a machine
        // without GL can still run the other benchmarks.
        genTextures = reinterpret_cast<decltype(genTextures)>(SDL_GL_GetProcAddress("glGenTextures"));
        bindTexture = reinterpret_cast<decltype(bindTexture)>(SDL_GL_GetProcAddress("glBindTexture"));
        texImage = reinterpret_cast<decltype(texImage)>(SDL_GL_GetProcAddress("glTexImage2D"));
        texSubImage = reinterpret_cast<decltype(texSubImage)>(SDL_GL_GetProcAddress("glTexSubImage2D"));
        finish = reinterpret_cast<decltype(finish)>(SDL_GL_GetProcAddress("glFinish"));
        if (!genTextures || !bindTexture || !texImage || !texSubImage || !finish) return false;
        genTextures(1, &texture);
        bindTexture(0x0DE1, texture); // GL_TEXTURE_2D
        // Reserves the storage once; Upload then only replaces the pixels.
        texImage(0x0DE1, 0, 0x8058, kWidth, kHeight, 0, 0x1908, 0x1401,
                 nullptr); // RGBA8, RGBA, unsigned byte
        return true;
    }
    // Needs 1024 * 576 * 4 bytes of tightly packed pixels, since the size is fixed here and not
    // taken from the clip.
    void Upload(const uint8_t* rgba) {
        texSubImage(0x0DE1, 0, 0, 0, kWidth, kHeight, 0x1908, 0x1401, rgba);
        // Waits for GL to complete the transfer; otherwise the timing could cover only the queuing
        // of it.
        finish();
    }
};

void DecodeClip(benchmark::State& state, const char* codec, bool upload) {
    const std::vector<uint8_t>& bytes = Clip(codec);
    if (bytes.empty()) {
        state.SkipWithError("encoder missing");
        return;
    }
    static SGl gl;
    // Tried once, on the first call that gets here, even without upload; a failure only skips the
    // upload run.
    static const bool haveGl = gl.Open();
    if (upload && !haveGl) {
        state.SkipWithError("no GL context");
        return;
    }
    // Both codecs use this one name, so the bytes are stored again before each Open.
    kvrfile::CFileSystem::Instance().AddMemoryFile(L"bench.mkv", bytes);
    kvrvideo::CVideoClip clip;
    if (clip.Open(L"bench.mkv", nullptr) < 0) {
        state.SkipWithError("clip does not open");
        return;
    }
    int64_t pictures = 0;
    for (auto _ : state) {
        clip.Play(false);
        uint64_t serial = 0;
        while (clip.IsPlaying()) {
            // Advances by the clip's own period instead of the clock, so playback never waits for
            // real time.
            clip.Update(clip.GetFramePeriod());
            // An update may bring no new picture; the serial shows whether there is one to upload.
            if (upload && clip.GetFrameSerial() != serial) gl.Upload(clip.GetFrame());
            serial = clip.GetFrameSerial();
        }
        pictures += clip.GetFrameNumber();
    }
    state.counters["pictures"] = benchmark::Counter(static_cast<double>(pictures));
    // Seconds per picture, to hold against the picture period.
    state.counters["per_picture"] = benchmark::Counter(
        static_cast<double>(pictures), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // 1 / 25 = 0.04 seconds. For example, 100 pictures in 0.5 seconds give a per_picture of 0.005,
    // well inside the period.
    state.counters["period"] = benchmark::Counter(1.0 / kFps);
}

} // namespace

BENCHMARK_CAPTURE(DecodeClip, mpeg4, "mpeg4", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeClip, ffv1, "ffv1", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeClip, mpeg4_upload, "mpeg4", true)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

#pragma once
// Drawing environment of the particle library: a game core with an offscreen window and render system,
// the engine's render settings, the interface camera, the sample effect folders of data/ with their
// textures (written here as TGA) and models (built by the kvrmodel tool from their descriptions), and a
// seeded library generator.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "KVRCore/ModelFile.h"
#include "KVRCore/RenderSystem.h"
#include "KVRCore/RenderTypes.h"
#include "KVRCore/WindowSystem.h"
#include "KVRFileSystem/FileSystem.h"
#include "KVRGame/GameCore.h"
#include "Sparkwork/source/SparkworkRandom.h"

namespace swdraw {

// An uncompressed 32-bit TGA, top row first; pixel(x, y) gives ARGB.
inline std::vector<uint8_t> MakeTga(int w, int h, const std::function<uint32_t(int, int)>& pixel) {
    std::vector<uint8_t> b(18, 0);
    b[2] = 2;
    b[12] = static_cast<uint8_t>(w & 0xFF);
    b[13] = static_cast<uint8_t>(w >> 8);
    b[14] = static_cast<uint8_t>(h & 0xFF);
    b[15] = static_cast<uint8_t>(h >> 8);
    b[16] = 32;
    b[17] = 0x28; // 8 alpha bits, rows from the top
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = pixel(x, y);
            b.push_back(static_cast<uint8_t>(c));
            b.push_back(static_cast<uint8_t>(c >> 8));
            b.push_back(static_cast<uint8_t>(c >> 16));
            b.push_back(static_cast<uint8_t>(c >> 24));
        }
    return b;
}

// The sample textures: a 16 x 16 round spark (white, alpha falling to the rim) and an 8 x 32 streak
// (white, alpha highest in the middle row).
inline uint32_t SparkPixel(int x, int y) {
    const float dx = static_cast<float>(x) - 7.5f, dy = static_cast<float>(y) - 7.5f;
    const float d = std::sqrt(dx * dx + dy * dy) / 8.0f;
    const float a = d >= 1.0f ? 0.0f : 1.0f - d * d;
    return static_cast<uint32_t>(a * 255.0f + 0.5f) << 24 | 0xFFFFFFu;
}
inline uint32_t StreakPixel(int /*x*/, int y) {
    const float d = std::fabs(static_cast<float>(y) - 15.5f) / 16.0f;
    return static_cast<uint32_t>((1.0f - d) * 255.0f + 0.5f) << 24 | 0xFFFFFFu;
}

inline std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

// Runs the model tool on a description of the sample data; the model file's bytes (empty on failure).
inline std::vector<uint8_t> BuildModel(const std::string& description, const std::string& outName) {
    // One file per process: the cases run in parallel and would otherwise read each other's half-written file.
    const std::string out =
        std::string(KVR_BINARY_DIR) + "/sparkwork_draw_" + std::to_string(::getpid()) + "_" + outName;
    const std::string cmd = std::string(KVR_BINARY_DIR) + "/kvrmodel " + description + " " + out;
    if (std::system(cmd.c_str()) != 0) return {};
    std::vector<uint8_t> bytes = ReadAll(out);
    std::remove(out.c_str());
    return bytes;
}

inline const wchar_t* kSamplePetalModel = L"Data\\Particles\\Petals\\petal.kvrm";
inline const wchar_t* kSamplePath = L"Data\\Particles\\Petals\\path.kvrp";

// The sample data's generated files, in memory under their data names.
inline bool AddSampleFiles() {
    kvrfile::CFileSystem& fs = kvrfile::CFileSystem::Instance();
    fs.AddMemoryFile(L"Data\\Particles\\Sparks\\spark.tga", MakeTga(16, 16, SparkPixel));
    fs.AddMemoryFile(L"Data\\Particles\\Curtain\\streak.tga", MakeTga(8, 32, StreakPixel));
    const std::string petals = std::string(KVR_SOURCE_DIR) + "/data/Data/Particles/Petals/";
    std::vector<uint8_t> petal = BuildModel(petals + "petal.txt", "petal.kvrm");
    std::vector<uint8_t> path = BuildModel(petals + "path.txt", "path.kvrp");
    if (petal.empty() || path.empty()) return false;
    fs.AddMemoryFile(kSamplePetalModel, std::move(petal));
    fs.AddMemoryFile(kSamplePath, std::move(path));
    kvrcore::ClearModelFileCache();
    return true;
}

// Seeds the library's generator and keeps emitter constructors from reseeding it from the clock.
class ScopedSeed {
public:
    explicit ScopedSeed(uint32_t seed) {
        Sparkwork::SetSparkworkClockReseed(false);
        Sparkwork::SparkworkRandom().SeedRand(seed);
    }
    ~ScopedSeed() { Sparkwork::SetSparkworkClockReseed(true); }
    ScopedSeed(const ScopedSeed&) = delete;
    ScopedSeed& operator=(const ScopedSeed&) = delete;
};

inline int R(uint32_t c) {
    return static_cast<int>((c >> 16) & 0xFF);
}
inline int G(uint32_t c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
inline int B(uint32_t c) {
    return static_cast<int>(c & 0xFF);
}

inline ::testing::AssertionResult NearColor(uint32_t got, uint32_t want, int tol) {
    if (std::abs(R(got) - R(want)) <= tol && std::abs(G(got) - G(want)) <= tol &&
        std::abs(B(got) - B(want)) <= tol)
        return ::testing::AssertionSuccess();
    char buf[96];
    std::snprintf(buf, sizeof buf, "got %06X, want %06X", got & 0xFFFFFF, want & 0xFFFFFF);
    return ::testing::AssertionFailure() << buf;
}

// The frame averaged over 16 x 16 pixel blocks (32 x 24 for a 512 x 384 window), as "RRGGBB" rows.
inline std::vector<uint32_t> Blocks(kvrcore::CRenderSystem& render) {
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    if (!render.ReadPixels(px, w, h)) return {};
    const int bw = w / 16, bh = h / 16;
    std::vector<uint32_t> out;
    for (int by = 0; by < bh; ++by)
        for (int bx = 0; bx < bw; ++bx) {
            int r = 0, g = 0, b = 0;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    const uint32_t c = px[static_cast<size_t>((by * 16 + y) * w + bx * 16 + x)];
                    r += R(c);
                    g += G(c);
                    b += B(c);
                }
            out.push_back(static_cast<uint32_t>((r / 256) << 16 | (g / 256) << 8 | (b / 256)));
        }
    return out;
}

inline std::vector<uint32_t> ReadGolden(const std::string& path) {
    std::ifstream f(path);
    std::vector<uint32_t> out;
    std::string line;
    while (std::getline(f, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string word;
        while (words >> word) out.push_back(static_cast<uint32_t>(std::strtoul(word.c_str(), nullptr, 16)));
    }
    return out;
}

// The blocks that differ from the golden ones by more than tol in a channel, each reported as a failure.
inline int CountOffBlocks(const std::vector<uint32_t>& blocks, const std::vector<uint32_t>& want, int perRow,
                          int tol) {
    int off = 0;
    for (size_t i = 0; i < blocks.size() && i < want.size(); ++i)
        if (!NearColor(blocks[i], want[i], tol)) {
            ++off;
            ADD_FAILURE() << "block " << i % static_cast<size_t>(perRow) << ", " << i / static_cast<size_t>(perRow)
                          << ": " << NearColor(blocks[i], want[i], tol).message();
        }
    return off;
}

// what: the picture, for the file's heading.
inline void WriteGolden(const std::string& path, const std::vector<uint32_t>& blocks, int perRow,
                        const std::string& what) {
    std::ofstream f(path);
    f << "# 16 x 16 pixel block averages (RRGGBB) of " << what << "\n";
    for (size_t i = 0; i < blocks.size(); ++i) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%06X", blocks[i]);
        f << buf << ((i + 1) % static_cast<size_t>(perRow) == 0 ? "\n" : " ");
    }
}

// The blocks against a golden file (written first when KVR_UPDATE_GOLDEN is set): the number of blocks that
// differ, each reported; a file of another size is a failure of its own.
inline int CompareWithGolden(const std::vector<uint32_t>& blocks, const std::string& path, int perRow,
                             const std::string& what, int tol = 6) {
    if (std::getenv("KVR_UPDATE_GOLDEN")) WriteGolden(path, blocks, perRow, what);
    const std::vector<uint32_t> want = ReadGolden(path);
    if (want.size() != blocks.size()) {
        ADD_FAILURE() << path << " holds " << want.size() << " blocks, the frame " << blocks.size();
        return static_cast<int>(blocks.size());
    }
    return CountOffBlocks(blocks, want, perRow, tol);
}

class DrawFixture : public ::testing::Test {
protected:
    // The window shows the 1024 x 768 design area at half scale.
    static constexpr int kWidth = 512;
    static constexpr int kHeight = 384;

    void SetUp() override {
        core = std::make_unique<kvrgame::CGameCore>();
        ASSERT_GE(
            core->GetWindow()->Init(L"sparkwork test", L"KVR Class name", 101, kWidth, kHeight, 0, nullptr),
            0);
        kvrcore::SDevInitParams params;
        params.FullScreen = 0;
        params.Width = kWidth;
        params.Height = kHeight;
        ASSERT_GE(Render().Init(core->GetWindow()->GetHWND(), params), 0);
        ASSERT_GE(Render().GetRenderSetingsManager()->LoadSetingsFromXml(
                      (std::wstring(L"" KVR_TEST_DATA_DIR) + L"/Render/BaseSetings.xml").c_str(), 1),
                  0);
        Render().Set2DOrthoInfo(1024, 768);
        const std::wstring data = std::wstring(L"" KVR_SOURCE_DIR) + L"/data";
        ASSERT_GE(kvrfile::CFileSystem::Instance().InsertPath(data.c_str(), kvrfile::PATH_ALL), 0);
        ASSERT_TRUE(AddSampleFiles());
    }
    void TearDown() override {
        if (core) {
            Render().Release();
            core->GetWindow()->DestroyWnd();
        }
        core.reset();
    }

    kvrcore::CRenderSystem& Render() { return *core->GetRender(); }

    // Clears to black with the interface camera (design pixel (512 + x, 384 - z) shows local (x, 0, z)).
    void BeginFrame() {
        ASSERT_GE(Render().Clear(0xFF000000), 0);
        ASSERT_GE(Render().Begin(), 0);
        Render().SetTransform(kvrcore::TS_VIEW, kvrcore::DesignViewMatrix());
        Render().SetTransform(kvrcore::TS_PROJECTION,
                              kvrcore::DesignProjectionMatrix(Render().GetWideKoef()));
        Render().SetTransformIdentity();
    }

    // The window pixel that shows the world point (x, 0, z).
    uint32_t AtWorld(float x, float z) {
        float wx = 0, wy = 0;
        Render().DesignToWindow(512.0f + x, 384.0f - z, wx, wy);
        return Render().ReadPixel(static_cast<int>(wx), static_cast<int>(wy));
    }

    std::unique_ptr<kvrgame::CGameCore> core;
};

} // namespace swdraw

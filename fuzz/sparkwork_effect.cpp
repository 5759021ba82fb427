// Feeds arbitrary bytes to the particle-effect reader as "SettingsParticleEffect.xml", then runs, clones,
// moves and stops what was loaded.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Sparkwork/source/EffectCore.h"
#include "Sparkwork/source/Emitters/EmitterCore.h"
#include "KVRFileSystem/FileSystem.h"
#include "Sparkwork/source/SparkworkRandom.h"
#include "Sparkwork/source/SplinePointSource.h"

namespace {

class FuzzPoints : public Sparkwork::CSplinePointSource {
public:
    bool ReadSplinePoints(const std::wstring& file, const std::wstring& /*model*/,
                          std::vector<kvrmath::Vec3<float>>& points) override {
        if (file.empty()) return false;
        points.clear();
        // The name's length picks 0 to 4 points: 7 characters give two, at z 0 and 1. A multiple
        // of 5 gives an empty list, still reported as success.
        for (size_t i = 0; i < file.size() % 5; ++i)
            points.push_back({static_cast<float>(file[i] % 17), 0.0f, static_cast<float>(i)});
        return true;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Static because the library keeps using this pointer after the call that registers it.
    static FuzzPoints points;
    Sparkwork::SetDefaultSplinePointSource(&points);
    Sparkwork::SetSparkworkClockReseed(false);
    Sparkwork::SparkworkRandom().SeedRand(1);

    kvrfile::CFileSystem::Instance().AddMemoryFile(L"Fuzz/SettingsParticleEffect.xml",
                                                   std::vector<uint8_t>(data, data + size));
    Sparkwork::CEffectCore effect;
    // The first input byte doubles as a flag, and the size test keeps empty input from being read.
    effect.LoadEffect(L"Fuzz", size > 0 ? data[0] & 1 : 0, 11);
    for (int i = 0; i < effect.Count(); ++i) effect[i]->SetTextureSize(32, 16);
    effect.Start(1);
    effect.Load(11);
    for (int f = 0; f < 8; ++f) effect.Update(0.05f);
    effect.SetEffectPosition({1.0f, 2.0f, 3.0f});
    Sparkwork::CEffectCore* copy = effect.Clone();
    copy->Start(0);
    copy->Update(0.1f);
    copy->Stop(2);
    copy->Update(0.1f);
    delete copy;
    effect.Stop(1);
    effect.UnLoad(11);
    return 0;
}

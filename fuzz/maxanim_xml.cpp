// Fuzz target: a keyframe-animation XML file read by CMaxAnim for the node "N" on a model, then played in
// every mode.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "EffectFuzzEnv.h"
#include "Objects/MaxAnim.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzfx::Core();
    auto& fs = kvrfile::CFileSystem::Instance();
    fs.AddMemoryFile(L"f.xml", std::vector<uint8_t>(data, data + size));
    fuzzfx::PlayKeyframes<CMaxAnim>("f.xml");
    fs.RemoveMemoryFile(L"f.xml");
    return 0;
}

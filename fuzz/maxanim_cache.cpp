// Fuzz target: arbitrary bytes as the ".anim" cache of a keyframe animation whose own model has 6 vertices;
// a cache that does not fit falls back to the (missing) XML file.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "EffectFuzzEnv.h"
#include "Objects/MaxAnim.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzfx::Core();
    auto& fs = kvrfile::CFileSystem::Instance();
    fs.AddMemoryFile(L"c.N.anim", std::vector<uint8_t>(data, data + size));
    fuzzfx::PlayKeyframes<CMaxAnim>("c.xml");
    fs.RemoveMemoryFile(L"c.N.anim");
    return 0;
}

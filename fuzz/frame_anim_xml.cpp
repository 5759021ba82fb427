// Fuzz target: a frame-animation XML file read by CSimpleFrameAnim, then played, moved and drawn.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "EffectFuzzEnv.h"
#include "KVRFileSystem/FileSystem.h"
#include "Objects/SimpleFrameAnim.h"

// Stores the input as a file, loads it into one animation and puts that through the shared Drive
// calls. The load result is ignored, so an animation whose file was rejected must survive the same
// calls.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kvrgame::CGameCore* core = fuzzfx::Core();
    auto& fs = kvrfile::CFileSystem::Instance();
    fs.AddMemoryFile(L"fa.xml", std::vector<uint8_t>(data, data + size));
    CSimpleFrameAnim anim(core);
    anim.LoadFromXml(L"fa.xml");
    anim.Play();
    anim.SetSpeed(3.0f);
    anim.SetScale({2, 1, -2});
    anim.SetPosition3D({1, 2, 3});
    fuzzfx::Drive(anim);
    (void)anim.GetPosition3D();
    (void)anim.GetScale();
    fs.RemoveMemoryFile(L"fa.xml");
    return 0;
}

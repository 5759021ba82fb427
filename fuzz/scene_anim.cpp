// Fuzz target: a scene's "_anim" file on a loaded scene, then the scene's per-frame work.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Levels/BaseBack.h"
#include "SceneFuzz.h"

// Gives a scene the input as its "_anim" companion beside a logic file from AddLogic, then takes
// it through load, start, one object update and unload. The profile is reset first so that no
// state carries over, and the scene is destroyed before the companion is removed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kvrgame::CGameCore* core = scenefuzz::Core();
    auto& fs = kvrfile::CFileSystem::Instance();
    scenefuzz::AddLogic(L"Data\\Level\\Anim.xml");
    fs.AddMemoryFile(L"Data\\Level\\Anim_anim.xml", std::string(reinterpret_cast<const char*>(data), size));
    {
        g_profile = CPlayerProfile();
        CBaseBack back(core);
        back.SetName(L"Anim.xml");
        if (back.LoadBack(L"Data\\Level\\Anim.xml")) {
            back.Init(nullptr, nullptr);
            back.Load(1);
            back.Start(0);
            back.UpdateObjects(0.1f);
            back.UnLoad(3);
        }
    }
    fs.RemoveMemoryFile(L"Data\\Level\\Anim_anim.xml");
    return 0;
}

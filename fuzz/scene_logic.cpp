// Fuzz target: a scene's logic file (objects and Info section), then a start, the task objects and the
// saved state on what it built.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Levels/BaseBack.h"
#include "SceneFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kvrgame::CGameCore* core = scenefuzz::Core();
    auto& fs = kvrfile::CFileSystem::Instance();
    fs.AddMemoryFile(L"Data\\Level\\Fuzz.xml", std::string(reinterpret_cast<const char*>(data), size));
    {
        g_profile = CPlayerProfile();
        g_logicSave.SetListItemState(L"find", L"Key", 1);
        CBaseBack back(core);
        back.SetName(L"Fuzz.xml");
        if (back.LoadBack(L"Data\\Level\\Fuzz.xml")) {
            back.Init(nullptr, nullptr);
            back.Start(4);
            back.OpenSimpleObject(L"find", L"Key", L"", 1);
            back.DeleteComplexObject(L"hog", L"Vase");
            back.SaveObjectPosition(L"A");
            back.CountFindObjects(0);
            back.CountHogObjects();
            back.Start(0);
            back.UpdateObjects(0.1f);
        }
    }
    fs.RemoveMemoryFile(L"Data\\Level\\Fuzz.xml");
    return 0;
}

// Fuzz target: a scene's "_path" file on a loaded scene, then its groups started, run, stopped and finished
// directly and as modes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Levels/BaseBack.h"
#include "SceneFuzz.h"

// Gives a scene the input as its "_path" companion, starts each path group twice with different
// end names, and runs 20 frames of 0.35, 7 in total. It then stops the first group, finishes
// everything and checks the scene's counters before unloading.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kvrgame::CGameCore* core = scenefuzz::Core();
    auto& fs = kvrfile::CFileSystem::Instance();
    scenefuzz::AddLogic(L"Data\\Level\\Path.xml");
    fs.AddMemoryFile(L"Data\\Level\\Path_path.xml", std::string(reinterpret_cast<const char*>(data), size));
    {
        g_profile = CPlayerProfile();
        CBaseBack back(core);
        back.SetName(L"Path.xml");
        if (back.LoadBack(L"Data\\Level\\Path.xml")) {
            back.Init(nullptr, nullptr);
            back.Load(1);
            back.Start(0);
            const size_t groups = back.pathGroups.size();
            for (size_t i = 0; i < groups; ++i) {
                // The name is copied, so it stays valid even if a start changes pathGroups.
                const std::wstring name = back.pathGroups[i].name;
                back.StartPathObject(name.c_str(), L"end", static_cast<int>(i % 2));
                back.StartPathObject(name.c_str(), L"end2", 0);
            }
            for (int frame = 0; frame < 20; ++frame) back.Update(0.35f, nullptr);
            if (groups) back.StopPathObjects(back.pathGroups[0].name.c_str(), 1);
            back.FinishAll();
            // Each release must match an earlier take, so a count below zero after FinishAll means
            // something was released twice; the trap turns that into a crash the fuzzer reports.
            if (back.busyCount < 0 || back.inputBlockCount < 0) __builtin_trap();
            back.UnLoad(3);
        }
    }
    fs.RemoveMemoryFile(L"Data\\Level\\Path_path.xml");
    return 0;
}

// Fuzz target: the main menu's background scene reading its logic file and both companions from arbitrary
// bytes (split at the first two "\n--\n" marks: logic file, "_anim", "_path"), then a start and a few frames.
#include <cstddef>
#include <cstdint>
#include <string>

#include "EffectFuzzEnv.h"
#include "GameContext.h"
#include "Interface/InterfaceBack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kvrgame::CGameCore* core = fuzzfx::Core();
    g_gameContext.gameCore = core;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string parts[3];
    size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        const size_t mark = i < 2 ? text.find("\n--\n", at) : std::string::npos;
        parts[i] = text.substr(at, mark == std::string::npos ? std::string::npos : mark - at);
        if (mark == std::string::npos) break;
        at = mark + 4;
    }
    auto& fs = kvrfile::CFileSystem::Instance();
    fs.AddMemoryFile(L"Data\\Interface\\Fz.xml", parts[0]);
    fs.AddMemoryFile(L"Data\\Interface\\Fz_anim.xml", parts[1]);
    fs.AddMemoryFile(L"Data\\Interface\\Fz_path.xml", parts[2]);
    {
        CInterfaceBack back;
        if (back.LoadBack(L"Data\\Interface\\Fz.xml")) {
            back.Load(3);
            back.Start();
            for (const auto& e : back.GetEntries()) {
                back.AnimateAlphaByName(e.modelName, L"alpha2-");
                back.SetObjectVisible(e.modelName, 1, L"alpha1+", 1);
            }
            for (const auto& g : back.GetPathGroups()) back.StartPathObject(g.name, L"", 0);
            for (float dt : {0.0f, 0.016f, 0.5f, 7.0f}) {
                back.Update(dt, nullptr);
                back.Render();
            }
        }
    }
    g_gameContext.gameCore = nullptr;
    return 0;
}

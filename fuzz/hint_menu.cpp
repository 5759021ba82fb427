// Fuzz target of the hint-box file reader: arbitrary bytes as "HintMenu.xml", then every hint of it shown,
// updated, drawn and closed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Interface/HintMenu.h"
#include "KVRFileSystem/FileSystem.h"
#include "KVRGame/GameCore.h"

// Loads the input into a CHintMenu through an in-memory file and, if that succeeds, shows the
// hints it defines and runs eight frames of 0.25 with closes in between. The core is built once
// and kept for later runs. The menu lives in an inner block, so it is destroyed before its file is
// removed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kvrgame::CGameCore* core = new kvrgame::CGameCore();
    auto& fs = kvrfile::CFileSystem::Instance();
    fs.AddMemoryFile(L"Data\\Fuzz\\HintMenu.xml", std::string(reinterpret_cast<const char*>(data), size));
    {
        CHintMenu menu(core);
        if (menu.Load(L"Data\\Fuzz\\HintMenu.xml")) {
            const wchar_t* names[] = {L"HintDnevnik", L"HintHint", L"HintHintPush", L"HintKarta", L"Info"};
            int i = 0;
            for (const wchar_t* name : names) {
                if (!menu.SelectHint(name)) continue;
                // i counts only the names that could be selected, so the arguments depend on the
                // input: the first hint shown gets position (-600, 0, -400), a fifth (600, 0,
                // 400).
                menu.ShowHint({i * 300.0f - 600.0f, 0.0f, i * 200.0f - 400.0f}, 0, i % 2, i % 3 == 0, i * 10.0f,
                              i * 0.5f, i % 3, (i % 3) * 4);
                ++i;
            }
            for (int frame = 0; frame < 8; ++frame) {
                menu.Update(0.25f, nullptr);
                menu.Render();
                menu.GetRect();
                if (frame % 3 == 2) menu.Close(0, frame * 0.5f);
            }
            menu.Close(1, 0.0f);
        }
    }
    fs.RemoveMemoryFile(L"Data\\Fuzz\\HintMenu.xml");
    return 0;
}

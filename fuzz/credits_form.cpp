// Fuzz target of the credits form reader: arbitrary bytes as "CreditsMenu.xml" (pages, fonts, gaps, lines),
// then the layout, paging both ways, a frame and a drawing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Interface/CreditsMenu.h"
#include "KVRFileSystem/FileSystem.h"
#include "KVRGame/GameCore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kvrgame::CGameCore* core = new kvrgame::CGameCore();
    auto& fs = kvrfile::CFileSystem::Instance();
    fs.AddMemoryFile(L"Data\\Fuzz\\CreditsMenu.xml", std::string(reinterpret_cast<const char*>(data), size));
    {
        CCreditsMenu credits(core);
        if (credits.Load(L"Data\\Fuzz\\CreditsMenu.xml", 9) >= 0) {
            credits.LayoutPage();
            credits.Show();
            for (int i = 0; i <= credits.GetPageCount(); ++i) credits.NextPage();
            credits.PrevPage();
            credits.Update(0.5f, nullptr);
            credits.Render();
            credits.ReInit();
        }
    }
    fs.RemoveMemoryFile(L"Data\\Fuzz\\CreditsMenu.xml");
    return 0;
}

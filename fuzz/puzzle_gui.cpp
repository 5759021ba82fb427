// Fuzz target of the puzzles' own GUI-file walk: arbitrary bytes as a puzzle's button file, read for the
// buttons the puzzles ask for by name, each then updated once.
#include <cstddef>
#include <cstdint>
#include <string>

#include "KVRFileSystem/FileSystem.h"
#include "KVRGame/GUIButton.h"
#include "KVRGame/GameCore.h"
#include "Levels/PuzzleGuiFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kvrgame::CGameCore* core = new kvrgame::CGameCore();
    const wchar_t* const path = L"Data\\Level\\Fuzz_GUI.xml";
    auto& fs = kvrfile::CFileSystem::Instance();
    fs.AddMemoryFile(path, std::string(reinterpret_cast<const char*>(data), size));
    {
        auto buttons =
            puzzle::LoadGuiButtons(core, path, {L"ButtonReset", L"BRotateRight", L"BRotateLeft", L"BChange"}, 3);
        for (auto& b : buttons)
            if (b) {
                b->Update(0.016f, nullptr);
                b->GetEvent();
            }
    }
    fs.RemoveMemoryFile(path);
    return 0;
}

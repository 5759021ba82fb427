// Fuzz target: a logic file and the episode files it names. The input is split at 0x01 bytes: the first part is
// "Data\Logic\logic.xml", the others "Data\Episodes\E0.xml" to "E3.xml" (so that they can include each other).
#include <cstddef>
#include <cstdint>
#include <string>

#include "KVRFileSystem/FileSystem.h"
#include "Logic/Logic.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const wchar_t* const files[] = {L"Data\\Logic\\logic.xml", L"Data\\Episodes\\E0.xml", L"Data\\Episodes\\E1.xml",
                                    L"Data\\Episodes\\E2.xml", L"Data\\Episodes\\E3.xml"};
    std::string text(reinterpret_cast<const char*>(data), size);
    kvrfile::CFileSystem& fs = kvrfile::CFileSystem::Instance();
    size_t start = 0;
    for (const wchar_t* file : files) {
        size_t end = text.find('\x01', start);
        if (end == std::string::npos) end = text.size();
        fs.AddMemoryFile(file, text.substr(start, end - start));
        start = end < text.size() ? end + 1 : end;
    }
    {
        CLogic logic;
        // The episode list without the console (which needs a window).
        logic.ReloadLogic(files[0]);
        for (const auto& [name, episode] : logic.episodes) {
            SLogicSaveInfo copy = episode.state;
            copy.Assign(episode.state);
        }
    }
    for (const wchar_t* file : files) fs.RemoveMemoryFile(file);
    return 0;
}

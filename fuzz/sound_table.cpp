// Fuzzes the sound table reader: any bytes as "DataLoc\Sounds\Sounds.xml", read without an audio output so
// that entries are only measured, then played and stopped by name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "KVRFileSystem/FileSystem.h"
#include "KVRGame/GameSoundSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const wchar_t* kName = L"DataLoc\\Sounds\\Sounds.xml";
    auto& fs = kvrfile::CFileSystem::Instance();
    fs.AddMemoryFile(kName, std::vector<uint8_t>(data, data + size));
    double now = 0.0;
    kvrgame::CGameSoundSystem sounds(nullptr);
    sounds.SetClock([&] { return now; });
    sounds.Init(4);
    if (sounds.LoadSounds(kName, nullptr)) {
        for (const wchar_t* name : {L"Music_Menu", L"I_Info", L"a"}) {
            sounds.Play(name, 0.5f, 1);
            now += 0.25;
            sounds.Stop(name, 0.5f);
            now += 1.0;
            sounds.GetSoundState(name);
        }
    }
    fs.RemoveMemoryFile(kName);
    return 0;
}

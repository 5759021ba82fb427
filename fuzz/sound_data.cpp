// Fuzzes sound file decoding: any bytes handed to the mixer as a sound file (silent output).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "KVRSound/SoundSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kvrsound::CSoundSystem* sound = [] {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        auto* s = new kvrsound::CSoundSystem();
        s->Init(8);
        return s;
    }();
    const int id = sound->LoadSound(std::vector<uint8_t>(data, data + size), L"fuzz");
    if (id >= 0) {
        sound->GetSoundLength(id);
        const int voice = sound->PlaySound(id, false, 0.5f);
        sound->StopVoice(voice);
        sound->FreeSound(id);
    }
    return 0;
}

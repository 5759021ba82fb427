// The sound managers made on the game core use the core's sound system.
#include <gtest/gtest.h>

#include "KVRGame/GManagerAmbientSound.h"
#include "KVRGame/GManagerSound.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/GameSoundSystem.h"

TEST(SoundManagersOnCore, TakeTheCoresSoundSystem) {
    kvrgame::CGameSoundSystem sound;
    kvrgame::CGameCore core;
    // Made before the sound system is attached: none.
    kvrgame::CGManagerSound early(&core);
    EXPECT_EQ(nullptr, early.GetSoundSystem());
    core.SetSound(&sound);
    kvrgame::CGManagerSound effects(&core);
    kvrgame::CGManagerAmbientSound ambient(&core);
    EXPECT_EQ(&sound, effects.GetSoundSystem());
    EXPECT_EQ(&sound, ambient.GetSoundSystem());

    kvrgame::CGameCore* none = nullptr;
    kvrgame::CGManagerSound noCore(none);
    kvrgame::CGManagerAmbientSound noCoreAmbient(none);
    EXPECT_EQ(nullptr, noCore.GetSoundSystem());
    EXPECT_EQ(nullptr, noCoreAmbient.GetSoundSystem());
    // Without a sound system the operations do nothing.
    noCore.Play(L"I_Info", 1.0f, 0.0f, 1);
    noCoreAmbient.Play(L"AS_Groza_L", 1.0f, 0.0f, 1, 0.0f, 0.0f);
    EXPECT_TRUE(noCore.GetSounds().empty());
}

/*
 * Supplies the sound tests with shared data and a ready system. SetUp puts the files into the
 * global in-memory file system, sets the clock, initialises the system and loads the table;
 * TearDown releases the system before it removes the files. Time moves only when a test changes
 * now.
 */
#pragma once
// A sound table with good and broken entries in memory, and a fixture with a fake clock.
#include <gtest/gtest.h>

#include <string>

#include "KVRCore/DebugLog.h"
#include "KVRFileSystem/FileSystem.h"
#include "KVRGame/GameSoundSystem.h"
#include "WavMaker.h"

namespace soundtest {

using kvrgame::CGameSoundSystem;

inline const wchar_t* kTable = L"DataLoc\\Sounds\\Sounds.xml";

inline const char* kTableXml = R"(<?xml version="1.0" encoding="utf-8"?>
<Sounds>
  <Sound Name="Click" File="DataLoc\Sounds\click.wav" Channel="2"/>
  <Sound Name="Amb" File="DataLoc\Sounds\amb.wav" Channel="0" Loop="1" Volume="0.5"/>
  <Sound Name="Track" File="DataLoc\Sounds\track.wav" Channel="1" Stream="1"/>
  <Sound Name="Broken" File="DataLoc\Sounds\broken.wav" Channel="2"/>
  <Sound Name="Missing" File="DataLoc\Sounds\missing.wav"/>
  <Sound File="DataLoc\Sounds\click.wav"/>
  <Sound Name="Click" File="DataLoc\Sounds\amb.wav"/>
  <Sound Name="Door" File="DataLoc\Sounds\click.wav" Channel="2"/>
  <Sound Name="door" File="DataLoc\Sounds\click.wav" Channel="0"/>
  <Sound Name="Wide" File="DataLoc\Sounds\click.wav" Channel="9"/>
</Sounds>)";

inline int g_loaded = 0;
inline void OnLoaded() {
    ++g_loaded;
}

inline void AddSoundFiles() {
    auto& fs = kvrfile::CFileSystem::Instance();
    fs.AddMemoryFile(L"DataLoc\\Sounds\\click.wav", soundtest::MakeWav(0.5));
    fs.AddMemoryFile(L"DataLoc\\Sounds\\amb.wav", soundtest::MakeWav(1.0));
    fs.AddMemoryFile(L"DataLoc\\Sounds\\track.wav", soundtest::MakeWav(2.0, 22050, 1));
    // Carries the RIFF and WAVE marks but no valid chunks after them.
    fs.AddMemoryFile(L"DataLoc\\Sounds\\broken.wav", std::string("RIFF....WAVEnot really a sound"));
    fs.AddMemoryFile(kTable, std::string(kTableXml));
}

inline void RemoveSoundFiles() {
    auto& fs = kvrfile::CFileSystem::Instance();
    for (const wchar_t* f : {L"DataLoc\\Sounds\\click.wav", L"DataLoc\\Sounds\\amb.wav",
                             L"DataLoc\\Sounds\\track.wav", L"DataLoc\\Sounds\\broken.wav", kTable})
        fs.RemoveMemoryFile(f);
}

class GameSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        AddSoundFiles();
        sys.SetClock([this] { return now; });
        ASSERT_EQ(1, sys.Init(4));
        // Cleared for each test, since the counter is shared by the whole program.
        g_loaded = 0;
        ASSERT_EQ(1, sys.LoadSounds(kTable, &OnLoaded));
    }
    void TearDown() override {
        sys.Release();
        RemoveSoundFiles();
    }
    int State(const wchar_t* name) { return sys.GetSoundState(name); }

    // Declared before sys, so it captures the messages of the load in SetUp and is destroyed after
    // the system, as is the clock value that the lambda reads.
    kvrcore::CDebugCapture log{kvrsound::SoundLog()};
    double now = 100.0;
    CGameSoundSystem sys;
};

} // namespace soundtest

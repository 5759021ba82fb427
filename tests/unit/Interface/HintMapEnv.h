#pragma once
// Test environment of the hint boxes, the diary and the map: a game core with an offscreen window and input
// (fed through the engine's injection calls), a render system that records every draw (1024 x 768, no GL
// context), a sound table whose plays can be checked, and the in-memory files.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "KVRCore/DebugLog.h"
#include "KVRGame/GameSoundSystem.h"
#include "KVRGame/TextManager.h"
#include "Levels/BaseLevel.h"
#include "unit/GameLayer/GameLayerEnv.h"
#include "unit/Objects/ObjectsEnv.h"
#include "unit/Sound/WavMaker.h"

namespace hinttest {

using fxtest::Vec3f;

inline const char* const kSounds[] = {"Poyavlenie_hinta", "Open_1", "Close_1", "Poyavlenie_vyplyvayuschego_hinta"};

// Whether a recorded message holds the text.
inline bool LogHolds(const kvrcore::CDebugCapture& log, const std::wstring& part) {
    for (const auto& r : log.Records())
        if (r.text.find(part) != std::wstring::npos) return true;
    return false;
}

// A scene of an episode, known by its name: its logic file is "Data\Level\" + name + ".xml", and it has
// something left to hint while work is set.
class CWorkBack : public CBaseLevel {
public:
    CWorkBack(kvrgame::CGameCore* core, const std::wstring& name, bool work) : CBaseLevel(core), work(work) {
        SetName(name + L".xml");
    }
    std::wstring GetXmlFileName() override { return L"Data\\Level\\" + GetName(); }
    int HasHintTarget() override { return work ? 1 : 0; }
    bool work;
};

class CEnv {
public:
    CEnv() {
        core = std::make_unique<kvrgame::CGameCore>();
        ok = core->GetWindow()->Init(L"hint test", L"KVR Class name", 101, 1024, 768, 0, &gltest::TestWndProc) >= 0;
        kvrcore::KVRHWND hwnd = core->GetWindow()->GetHWND();
        ok = ok && core->GetInput()->Init(hwnd) >= 0 && core->GetInput()->Acquire() >= 0;
        cursor = std::make_unique<kvrgame::CMouseCursor>(core.get());
        kvrcore::SDevInitParams p;
        p.Width = 1024;
        p.Height = 768;
        ok = ok && core->GetRender()->InitRecording(p) == 0 &&
             core->GetRender()->GetRenderSetingsManager()->LoadSetingsFromXml(
                 (std::wstring(L"" KVR_TEST_DATA_DIR) + L"/Render/BaseSetings.xml").c_str(), 1) >= 0;
        core->SetAnimModelManager(&anims);
        auto& fs = kvrfile::CFileSystem::Instance();
        fs.AddMemoryFile(L"DataLoc\\Sounds\\hinttest.wav", soundtest::MakeWav(0.5));
        std::string table = "<Sounds>";
        for (const char* s : kSounds)
            table += std::string("<Sound Name=\"") + s + "\" File=\"DataLoc\\Sounds\\hinttest.wav\" Channel=\"2\"/>";
        fs.AddMemoryFile(L"DataLoc\\Sounds\\HintTest.xml", table + "</Sounds>");
        sound.SetClock([] { return 0.0; });
        sound.Init(4);
        ok = ok && sound.LoadSounds(L"DataLoc\\Sounds\\HintTest.xml", nullptr) == 1;
        core->SetSound(&sound);
    }
    ~CEnv() {
        cursor.reset();
        core->SetSound(nullptr);
        core->SetAnimModelManager(nullptr);
    }
    // One frame of input with a click at a design point (the window is 1024 x 768).
    void ClickAt(float designX, float designY) {
        int x = static_cast<int>(designX), y = static_cast<int>(designY);
        Frame({gltest::CEnv::Motion(x, y), gltest::CEnv::Button(true, x, y), gltest::CEnv::Button(false, x, y)});
    }
    void MoveTo(float designX, float designY) {
        Frame({gltest::CEnv::Motion(static_cast<int>(designX), static_cast<int>(designY))});
    }
    // An empty frame: the events of the last one are over.
    void Idle() { Frame({}); }
    void Frame(const std::vector<gltest::CEnv::Event>& events) {
        for (const gltest::CEnv::Event& e : events) e(*core->GetInput());
        core->GetInput()->Update();
        cursor->UpdatePosition();
    }
    // Whether a sound was started (and not stopped since the last Reset).
    bool Played(const wchar_t* name) { return sound.GetSoundState(name) == kvrgame::SOUND_PLAYING; }
    void ResetSounds() {
        for (const char* s : kSounds) sound.Stop(std::wstring(s, s + std::char_traits<char>::length(s)).c_str(), 0);
    }

    std::unique_ptr<kvrgame::CGameCore> core;
    std::unique_ptr<kvrgame::CMouseCursor> cursor;
    kvrgame::CModelAnimationManager anims;
    kvrgame::CGameSoundSystem sound;
    bool ok = false;
};

} // namespace hinttest

#pragma once
// The puzzle scenes' fixture: a puzzle class loaded from a small scene held in memory (models and trigger
// triangles laid flat on the interface plane), a recording render system, a sound table whose plays can be
// checked, and mouse input fed through the input system, one frame at a time at a fixed frame time.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Game.h"
#include "KVRCore/RenderJournal.h"
#include "KVRCore/Text.h"
#include "KVRGame/GameSoundSystem.h"
#include "KVRGame/StaticObject3D.h"
#include "Levels/BaseLevel.h"
#include "Logic/LogicGlobals.h"
#include "Profiles/PlayerProfile.h"
#include "unit/GameLayer/GameLayerEnv.h"
#include "unit/Levels/BackClickUtil.h"
#include "unit/Logic/LogicTestUtil.h"
#include "unit/Sound/WavMaker.h"

namespace puzzletest {

using Vec3f = kvrmath::Vec3<float>;
using Mat4f = kvrmath::Mat4<float>;

constexpr float kDt = 0.02f;

// One scene object: its model, its trigger triangle (none when empty), its centre on the interface plane
// (x right, z up) and half size.
struct SPiece {
    std::wstring model;
    std::wstring trigger;
    float x = 0.0f, z = 0.0f, h = 10.0f;
};

// A puzzle that records every event reaching its OnActionEvent ("name phase").
template <class T> class TRecPuzzle : public T {
public:
    explicit TRecPuzzle(kvrgame::CGameCore* core) : T(core) {}
    int OnActionEvent(const wchar_t* name, int phase) override {
        events.push_back(std::wstring(name) + L" " + std::to_wstring(phase));
        return T::OnActionEvent(name, phase);
    }
    int Count(const std::wstring& event) const {
        int n = 0;
        for (const std::wstring& e : events) n += e == event;
        return n;
    }
    std::vector<std::wstring> events;
};

class CPuzzleTest : public ::testing::Test {
protected:
    CPuzzleTest() : ready(env.Init(1024, 768, false)) {}

    // The sounds the puzzles play.
    virtual std::vector<std::string> SoundNames() const = 0;

    void SetUp() override {
        ASSERT_TRUE(ready);
        g_profile = CPlayerProfile();
        g_logicSave = SLogicSaveInfo();
        kvrcore::SDevInitParams p;
        p.Width = 1024;
        p.Height = 768;
        ASSERT_EQ(env.core->GetRender()->InitRecording(p), 0);
        ASSERT_GE(env.core->GetRender()->GetRenderSetingsManager()->LoadSetingsFromXml(
                      (std::wstring(L"" KVR_TEST_DATA_DIR) + L"/Render/BaseSetings.xml").c_str(), 1),
                  0);
        g_camera = backtest::MakeDesignCamera(env.core.get());
        kvrfile::CFileSystem::Instance().AddMemoryFile(L"DataLoc\\Sounds\\puzzle.wav", soundtest::MakeWav(0.5));
        std::string table = "<Sounds>";
        for (const std::string& s : SoundNames())
            table += "<Sound Name=\"" + s + "\" File=\"DataLoc\\Sounds\\puzzle.wav\" Channel=\"2\"/>";
        files.Add(L"DataLoc\\Sounds\\Puzzle.xml", table + "</Sounds>");
        sound.SetClock([] { return 0.0; });
        sound.Init(4);
        ASSERT_EQ(sound.LoadSounds(L"DataLoc\\Sounds\\Puzzle.xml", nullptr), 1);
        env.core->SetSound(&sound);
    }
    void TearDown() override {
        env.core->SetSound(nullptr);
        g_camera.reset();
        g_profile = CPlayerProfile();
        g_logicSave = SLogicSaveInfo();
    }

    // Writes scene "<base>" with the pieces (models first, then the triggers by name) and loads it into the
    // puzzle, named as the logic names scenes; every entry enabled.
    void Build(CBaseBack& puzzle, const std::wstring& base, const std::vector<SPiece>& pieces) {
        std::vector<kvrcore::SModelData> models, triggers;
        std::string objects;
        for (const SPiece& p : pieces) {
            if (!p.model.empty()) models.push_back(backtest::Pad(p.model, p.x, p.z, 0.0f, p.h));
            if (!p.trigger.empty()) triggers.push_back(backtest::Pad(p.trigger, p.x, p.z, 0.0f, p.h));
            objects += "<Object NameModel=\"" + kvrcore::WideToUtf8(p.model) + "\" TriangleModel=\"" +
                       kvrcore::WideToUtf8(p.trigger) + "\"/>";
        }
        ASSERT_TRUE(gltest::AddModelFile(L"Data\\Models\\" + base + L".KVRM", models));
        ASSERT_TRUE(gltest::AddModelFile(L"Data\\Models\\" + base + L".KVRT", triggers));
        const std::string b = kvrcore::WideToUtf8(base);
        files.Add(L"Data\\Level\\" + base + L".xml",
                  "<Level FileRender=\"Data\\Models\\" + b + ".KVRM\" FileTriangle=\"Data\\Models\\" + b +
                      ".KVRT\"><RenderObject>" + objects + "</RenderObject><Info></Info></Level>");
        ASSERT_TRUE(puzzle.LoadBack((L"Data\\Level\\" + base + L".xml").c_str()));
        puzzle.SetName(base + L".xml");
        for (SBackRenderObject& e : puzzle.entries) e.enabled = 1;
    }

    // The cursor at an interface-plane point.
    void PointAt(float x, float z) { env.cursor->SetPosition3D(Vec3f(x, 0.0f, z), 1); }
    // One frame: the button changes go in, then the puzzle's step.
    void Step(CBaseLevel& level, const std::vector<std::pair<int, bool>>& buttons = {}, float dt = kDt) {
        for (const auto& [button, down] : buttons) env.core->GetInput()->InjectMouseButton(button, down, 0, 0);
        env.core->GetInput()->Update();
        level.UpdateLevel(dt, env.cursor.get());
    }
    // A left click at a point: the frame it goes down, then the frame it comes up.
    void Click(CBaseLevel& level, float x, float z) {
        PointAt(x, z);
        Step(level, {{kvrcore::MOUSE_LEFT, true}});
        Step(level, {{kvrcore::MOUSE_LEFT, false}});
    }
    bool Played(const char* name) {
        return sound.GetSoundState(kvrcore::Utf8ToWide(name).c_str()) == kvrgame::SOUND_PLAYING;
    }
    void Silence() {
        for (const std::string& s : SoundNames()) sound.Stop(kvrcore::Utf8ToWide(s).c_str(), 0.0f);
    }
    // The draws of the recording render system since the last call.
    std::vector<kvrcore::SJournalDraw> TakeDraws() {
        std::vector<kvrcore::SJournalDraw> draws = env.core->GetRender()->GetJournal()->Draws();
        env.core->GetRender()->ClearJournal();
        return draws;
    }

    gltest::CEnv env;
    bool ready;
    logictest::CMemoryFiles files;
    kvrgame::CGameSoundSystem sound;
};

} // namespace puzzletest

#pragma once
// The puzzle board tests' world: a scene built in code from flat pads (models and trigger triangles at
// scene points), the interface camera looking down, the puzzles' sounds on a silent clock, and scripted mouse
// input at a fixed frame time. The window point of scene point (x, z) is (x + 512, 384 - z).
#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "KVRGame/GameSoundSystem.h"
#include "Levels/BaseLevel.h"
#include "Logic/LogicGlobals.h"
#include "unit/Levels/BackClickUtil.h"
#include "unit/Sound/WavMaker.h"

namespace puzzletest {

using backtest::Vec3f;

// Every sound the boards play.
inline const std::vector<std::wstring>& SoundNames() {
    static const std::vector<std::wstring> names{
        L"Berem_monetku_sleva", L"Vstavlyaem_monetku",    L"Ctrelka_po",         L"Ctrelka_protiv",
        L"Vytyagivaem_monetu",  L"Monetka_padaet",        L"Vse_monety_pravilno", L"Klikaem_po_disku",
        L"Disk_zafiksirovalsya", L"Vse_sobranno_pravilno", L"Vstavlyaem_fishku",  L"Mercaet_svechenie",
        L"Vytyagivaem_fishku",  L"Fishka_padaet",         L"Otkryvaetsya_shkatulka"};
    return names;
}

// One entry of a board scene: a model at scene point (x, z), with a trigger triangle of the same square when
// trigger is given.
struct SPad {
    std::wstring model;
    std::wstring trigger;
    float x = 0.0f, z = 0.0f;
    float half = 8.0f;
};

// A puzzle class whose fired events are recorded ("<name>" once per call outside phase 1).
template <class T> class TRecorded : public T {
public:
    using T::T;
    int OnActionEvent(const wchar_t* event, int phase) override {
        if (phase != 1 && event) events.push_back(event);
        return T::OnActionEvent(event, phase);
    }
    int Count(const std::wstring& event) const {
        return static_cast<int>(std::count(events.begin(), events.end(), event));
    }
    std::vector<std::wstring> events;
};

template <class T> class TBoardTest : public backtest::CBackTest {
protected:
    void SetUp() override {
        CBackTest::SetUp();
        g_camera = backtest::MakeDesignCamera(env.core.get());
        g_logicSave = SLogicSaveInfo();
        kvrfile::CFileSystem::Instance().AddMemoryFile(L"DataLoc\\Sounds\\board.wav", soundtest::MakeWav(0.2));
        std::string table = "<Sounds>";
        for (const std::wstring& n : SoundNames())
            table += "<Sound Name=\"" + kvrcore::WideToUtf8(n) + "\" File=\"DataLoc\\Sounds\\board.wav\" Channel=\"1\"/>";
        files.Add(L"DataLoc\\Sounds\\BoardSounds.xml", table + "</Sounds>");
        sound.SetClock([] { return 0.0; });
        sound.Init(4);
        ASSERT_EQ(sound.LoadSounds(L"DataLoc\\Sounds\\BoardSounds.xml", nullptr), 1);
        env.core->SetSound(&sound);
    }
    void TearDown() override {
        env.core->SetSound(nullptr);
        sound.Release();
        g_camera.reset();
        g_logicSave = SLogicSaveInfo();
        CBackTest::TearDown();
    }
    // Writes scene "<base>" from the pads (and an "_anim" file when given) and loads it into the puzzle.
    void Build(const std::wstring& base, const std::vector<SPad>& pads, const std::string& anim = "") {
        std::vector<kvrcore::SModelData> models, triggers;
        std::string objects;
        for (const SPad& p : pads) {
            models.push_back(backtest::Pad(p.model, p.x, p.z, 0.0f, p.half));
            if (!p.trigger.empty()) triggers.push_back(backtest::Pad(p.trigger, p.x, p.z, 0.0f, p.half));
            objects += "<Object NameModel=\"" + kvrcore::WideToUtf8(p.model) + "\" TriangleModel=\"" +
                       kvrcore::WideToUtf8(p.trigger) + "\"/>";
        }
        ASSERT_TRUE(gltest::AddModelFile(L"Data\\Models\\" + base + L".KVRM", models));
        ASSERT_TRUE(gltest::AddModelFile(L"Data\\Models\\" + base + L".KVRT", triggers));
        if (!anim.empty()) files.Add(L"Data\\Level\\" + base + L"_anim.xml", anim);
        Logic(base, objects);
        ASSERT_TRUE(LoadScene(puzzle, base));
        puzzle.Init(nullptr, nullptr);
        ASSERT_EQ(puzzle.Load(1), 1);
        for (SBackRenderObject& e : puzzle.entries) e.enabled = 1;
    }
    void Fire(const wchar_t* event) { puzzle.FireEvent(event, 0, nullptr, -1); }
    // One frame: the cursor at scene point (x, z) with the given left (1 press, 4 release) and right button
    // changes, then the puzzle's step.
    void Frame(float x, float z, int left = 0, int right = 0, float dt = kDt) {
        const int wx = static_cast<int>(std::lround(x + 512.0f)), wy = static_cast<int>(std::lround(384.0f - z));
        std::vector<gltest::CEnv::Event> events{gltest::CEnv::Motion(wx, wy)};
        if (left) events.push_back(gltest::CEnv::Button(left == 1, wx, wy));
        if (right)
            events.push_back([=](kvrcore::CInputSystem& in) {
                in.InjectMouseButton(kvrcore::MOUSE_RIGHT, right == 1, wx, wy);
            });
        env.Frame(events);
        env.cursor->UpdatePosition();
        puzzle.UpdateLevel(dt, env.cursor.get());
    }
    // A left click: pressed in one frame, released in the next.
    void Click(float x, float z) {
        Frame(x, z, 1);
        Frame(x, z, 4);
    }
    void RightClick(float x, float z) {
        Frame(x, z, 0, 1);
        Frame(x, z, 0, 4);
    }
    // Frames with no input for the given time.
    void Wait(float seconds, float x = -500.0f, float z = -370.0f) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += kDt) Frame(x, z);
    }
    // The sounds started since the last call, then silence.
    std::set<std::wstring> Heard() {
        std::set<std::wstring> out;
        for (const std::wstring& n : SoundNames())
            if (sound.GetSoundState(n.c_str()) == kvrgame::SOUND_PLAYING) {
                out.insert(n);
                sound.Stop(n.c_str(), 0.0f);
            }
        return out;
    }
    SBackRenderObject& Entry(const wchar_t* name) { return puzzle.entries.at(static_cast<size_t>(puzzle.FindEntry(name))); }
    void Draw(const wchar_t* anchor) { puzzle.RenderObjectCustom(Entry(anchor)); }

    static constexpr float kDt = 0.01f;
    kvrgame::CGameSoundSystem sound;
    TRecorded<T> puzzle{env.core.get()};
};

} // namespace puzzletest

#pragma once
// The world of the puzzle-region tests: the region tests' core, frame form and parent level, a region class
// built over a small scene of squares (objects and triggers placed where the tests point), the region's
// fired events, sounds on a silent clock and scripted mouse frames in interface-plane coordinates.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "KVRCore/Random.h"
#include "KVRGame/GUIForm.h"
#include "KVRGame/GameSoundSystem.h"
#include "Levels/BaseLevel.h"
#include "Logic/LogicGlobals.h"
#include "Regions/BaseRegion.h"
#include "unit/Levels/BackClickUtil.h"
#include "unit/Regions/RegionEnv.h"
#include "unit/Sound/WavMaker.h"

namespace puzzletest {

using backtest::Vec3f;

// A square of half size h about (x, 0, z).
struct SShape {
    std::wstring name;
    float x = 0.0f;
    float z = 0.0f;
    float h = 10.0f;
};

inline kvrcore::SModelData ShapeModel(const SShape& s) {
    const float h = s.h;
    return gltest::Model(s.name, backtest::Mat4f::Translation(s.x, 0, s.z),
                         {gltest::Triangles({{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, -h}, {h, 0, h}, {-h, 0, h}})});
}

// The region class with its fired events recorded (phase 0 only, the phase the classes fire in).
template <class R> class CRecRegion : public R {
public:
    using R::R;
    int FireEvent(const wchar_t* name, int phase, const SActionInfo* probe, int mask) override {
        if (phase == 0 && name) events.push_back(name);
        return R::FireEvent(name, phase, probe, mask);
    }
    int Count(const std::wstring& name) const { return static_cast<int>(std::count(events.begin(), events.end(), name)); }
    std::vector<std::wstring> events;
};

// An object that records the alpha it is drawn with.
class CAlphaProbe : public kvrgame::CBaseGeometryObject {
public:
    CAlphaProbe(kvrgame::CGameCore* core, std::wstring tag, std::vector<std::pair<std::wstring, float>>& draws)
        : kvrgame::CBaseGeometryObject(core), tag(std::move(tag)), draws(draws) {}
    long Render() override {
        draws.emplace_back(tag, GetAlpha());
        return 0;
    }
    int Load(unsigned long) override { return 1; }
    using kvrgame::CBaseGeometryObject::Load;
    std::wstring tag;
    std::vector<std::pair<std::wstring, float>>& draws;
};

template <class R> class CPuzzleRegionTest : public backtest::CBackTest {
protected:
    void SetUp() override {
        CBackTest::SetUp();
        kvrcore::GameRandom().SeedRand(1);
        g_camera = backtest::MakeDesignCamera(env.core.get());
        g_logicSave = SLogicSaveInfo();
        files.Add(L"Data\\Regions\\FormRegion.xml", regiontest::kFrameXml);
        frame = std::make_unique<kvrgame::CGUIForm>(env.core.get());
        ASSERT_GE(frame->Load(L"Data\\Regions\\FormRegion.xml", 3), 0);
        frame->KorectOpornPoint2D({512.0f, 384.0f, 0.0f}, 1, 1);
        g_regionForm = frame.get();

        kvrfile::CFileSystem::Instance().AddMemoryFile(L"DataLoc\\Sounds\\puzzle.wav", soundtest::MakeWav(0.5));
        std::string sounds = "<Sounds>";
        for (const char* name : {"Otkrytie_okna", "Zakrytie_okna", "Berem_strelku", "Otpuskaem_strelku",
                                 "Pereklyuchaem_palec"})
            sounds += std::string("<Sound Name=\"") + name + "\" File=\"DataLoc\\Sounds\\puzzle.wav\" Channel=\"2\"/>";
        files.Add(L"DataLoc\\Sounds\\PuzzleSounds.xml", sounds + "</Sounds>");
        sound.SetClock([] { return 0.0; });
        sound.Init(8);
        ASSERT_EQ(sound.LoadSounds(L"DataLoc\\Sounds\\PuzzleSounds.xml", nullptr), 1);
        env.core->SetSound(&sound);
        level.SetName(L"L1.xml");
    }
    void TearDown() override {
        region.reset();
        env.core->SetSound(nullptr);
        sound.Release();
        g_regionForm = nullptr;
        frame.reset();
        g_camera.reset();
        g_logicSave = SLogicSaveInfo();
        CBackTest::TearDown();
    }
    // The region file "Data\Level\<base>.xml" over squares; every shape becomes an entry, a trigger shape
    // the trigger of the entry of the same index (when there is one).
    void WriteScene(const std::wstring& base, const std::vector<SShape>& models, const std::vector<SShape>& triggers) {
        std::vector<kvrcore::SModelData> m, t;
        for (const SShape& s : models) m.push_back(ShapeModel(s));
        for (const SShape& s : triggers) t.push_back(ShapeModel(s));
        ASSERT_TRUE(gltest::AddModelFile(L"Data\\Models\\" + base + L".KVRM", m));
        ASSERT_TRUE(gltest::AddModelFile(L"Data\\Models\\" + base + L".KVRT", t));
        std::string objects;
        const size_t n = std::max(models.size(), triggers.size());
        for (size_t i = 0; i < n; ++i) {
            objects += "<Object";
            if (i < models.size()) objects += " NameModel=\"" + kvrcore::WideToUtf8(models[i].name) + "\"";
            if (i < triggers.size()) objects += " TriangleModel=\"" + kvrcore::WideToUtf8(triggers[i].name) + "\"";
            objects += "/>";
        }
        Logic(base, objects);
    }
    // Loads the scene into a region of the parent level and runs its episode start.
    void LoadInto(CBaseRegion& into, const std::wstring& base) {
        ASSERT_TRUE(into.LoadBack((L"Data\\Level\\" + base + L".xml").c_str()));
        into.SetName(base + L".xml");
        g_logicSave.backCounters[L"L1.xml"].regionEnd[base + L".xml"] = 0;
        ASSERT_EQ(into.Init(&episode, &level), 1);
    }
    void Build(const std::wstring& base, const std::vector<SShape>& models, const std::vector<SShape>& triggers = {}) {
        WriteScene(base, models, triggers);
        region = std::make_unique<CRecRegion<R>>(env.core.get());
        LoadInto(*region, base);
    }
    void Event(const wchar_t* name) { region->FireEvent(name, 0, nullptr, -1); }
    // One frame of the region's own step with the cursor at an interface-plane point (x, z).
    void Step(float x, float z, bool press = false, float dt = 1.0f / 60.0f) {
        const int wx = static_cast<int>(std::lround(512.0f + x)), wy = static_cast<int>(std::lround(384.0f - z));
        std::vector<gltest::CEnv::Event> events = {gltest::CEnv::Motion(wx, wy)};
        if (press) events.push_back(gltest::CEnv::Button(true, wx, wy));
        env.Frame(events);
        env.cursor->UpdatePosition();
        region->UpdateRegion(dt, env.cursor.get());
        if (press) env.Frame({gltest::CEnv::Button(false, wx, wy)});
    }
    // Replaces the object of an entry with a probe that records how it is drawn.
    void Probe(const wchar_t* name) {
        const int i = region->GetObjectIndex(name);
        ASSERT_GE(i, 0);
        SBackRenderObject& e = region->entries[static_cast<size_t>(i)];
        delete e.object;
        e.object = new CAlphaProbe(env.core.get(), name, draws);
    }
    bool Sounding(const wchar_t* name) { return sound.GetSoundState(name) == kvrgame::SOUND_PLAYING; }

    std::unique_ptr<kvrgame::CGUIForm> frame;
    kvrgame::CGameSoundSystem sound;
    backtest::CallList episodeLog;
    backtest::CClickEpisod episode{episodeLog};
    CBaseLevel level{env.core.get()};
    std::unique_ptr<CRecRegion<R>> region;
    std::vector<std::pair<std::wstring, float>> draws;
};

} // namespace puzzletest

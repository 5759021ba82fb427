#pragma once
// The region tests' world: the scene tests' core and in-memory files, the interface camera, the shared region
// frame with its close button, the window sounds on a silent clock, and a parent level whose region is
// "R1.xml" with a few objects.
#include <memory>
#include <string>

#include "KVRGame/GUIForm.h"
#include "KVRGame/GameSoundSystem.h"
#include "Levels/BaseLevel.h"
#include "Logic/LogicGlobals.h"
#include "Regions/BaseRegion.h"
#include "unit/Levels/BackClickUtil.h"
#include "unit/Sound/WavMaker.h"

namespace regiontest {

using backtest::Vec3f;

// The frame: a close button 40 x 40 at the top right of the window.
inline const char* kFrameXml = R"(<Form Name="FormRegion"><GUI>
  <Button Name="B_Close" X="760" Y="140" W="40" H="40"/></GUI></Form>)";

class RegionTest : public backtest::CBackTest {
protected:
    void SetUp() override {
        CBackTest::SetUp();
        g_camera = backtest::MakeDesignCamera(env.core.get());
        g_logicSave = SLogicSaveInfo();
        files.Add(L"Data\\Regions\\FormRegion.xml", kFrameXml);
        frame = std::make_unique<kvrgame::CGUIForm>(env.core.get());
        ASSERT_GE(frame->Load(L"Data\\Regions\\FormRegion.xml", 3), 0);
        frame->KorectOpornPoint2D({512.0f, 384.0f, 0.0f}, 1, 1);
        g_regionForm = frame.get();

        kvrfile::CFileSystem::Instance().AddMemoryFile(L"DataLoc\\Sounds\\region.wav", soundtest::MakeWav(0.5));
        files.Add(L"DataLoc\\Sounds\\RegionSounds.xml",
                  "<Sounds><Sound Name=\"Otkrytie_okna\" File=\"DataLoc\\Sounds\\region.wav\" Channel=\"2\"/>"
                  "<Sound Name=\"Zakrytie_okna\" File=\"DataLoc\\Sounds\\region.wav\" Channel=\"2\"/></Sounds>");
        sound.SetClock([] { return 0.0; });
        sound.Init(4);
        ASSERT_EQ(sound.LoadSounds(L"DataLoc\\Sounds\\RegionSounds.xml", nullptr), 1);
        env.core->SetSound(&sound);

        level.SetName(L"L1.xml");
        Models(L"R1", {L"S_Key", L"S_Coin"}, {L"TK_Key", L"TK_Coin"});
        Logic(L"R1",
              "<Object NameModel=\"S_Key\" TriangleModel=\"TK_Key\"/>"
              "<Object NameModel=\"S_Coin\" TriangleModel=\"TK_Coin\"/>",
              R"(<find><Object Name="Key" ind="0"/><Object Name="Coin" ind="1"/></find>)");
        ASSERT_TRUE(region.LoadBack(L"Data\\Level\\R1.xml"));
        region.SetName(L"R1.xml");
        // The level's counter map names the region: its count is set when it opens.
        g_logicSave.backCounters[L"L1.xml"].regionEnd[L"R1.xml"] = 0;
        ASSERT_EQ(region.Init(&episode, &level), 1);
    }
    void TearDown() override {
        env.core->SetSound(nullptr);
        sound.Release();
        g_regionForm = nullptr;
        frame.reset();
        g_camera.reset();
        g_gamePanel.reset();
        g_logicSave = SLogicSaveInfo();
        CBackTest::TearDown();
    }
    bool Sounding(const wchar_t* name) { return sound.GetSoundState(name) == kvrgame::SOUND_PLAYING; }
    void Silence() {
        sound.Stop(L"Otkrytie_okna", 0.0f);
        sound.Stop(L"Zakrytie_okna", 0.0f);
    }
    // The cursor at a window point (the window is the 1024 x 768 design area).
    void PointAt(int x, int y) {
        env.Frame({gltest::CEnv::Motion(x, y)});
        env.cursor->UpdatePosition();
    }
    // Opens the window from a window point and runs it until it is open.
    void OpenFrom(int x, int y) {
        PointAt(x, y);
        ASSERT_EQ(region.Start(1), 1);
        for (int i = 0; i < 100 && region.windowState != CBaseRegion::kOpen; ++i)
            region.Update(1.0f / 60.0f, env.cursor.get());
        ASSERT_EQ(region.windowState, CBaseRegion::kOpen);
    }
    float Scale() const { return region.cameraTransform.m[0]; }
    float X() const { return region.cameraTransform.m[12]; }
    float Z() const { return region.cameraTransform.m[14]; }

    std::unique_ptr<kvrgame::CGUIForm> frame;
    kvrgame::CGameSoundSystem sound;
    backtest::CallList log;
    backtest::CallList episodeLog;
    backtest::CClickEpisod episode{episodeLog};
    CBaseLevel level{env.core.get()};
    CBaseRegion region{env.core.get()};
};

} // namespace regiontest

#pragma once
// Test environment of the cut-scenes: an offscreen window with real drawing, the video player, a sound system
// on a test clock, the "Video" subtitles, the overlay's form and models, and clips made in code, all held in
// memory. The overlay is installed as the controller's object, where the cut-scenes find it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Cutscenes/BaseRolik.h"
#include "Game.h"
#include "GameContext.h"
#include "Interface/RolikInterfaceMenu.h"
#include "KVRCore/KVRMath.h"
#include "KVRCore/RenderSystem.h"
#include "KVRFileSystem/FileSystem.h"
#include "KVRGame/GameSoundSystem.h"
#include "KVRGame/TextManager.h"
#include "KVRVideoPlayer/VideoPlayer.h"
#include "Logic/LogicGlobals.h"
#include "Profiles/PlayerProfile.h"
#include "unit/GameLayer/GameLayerEnv.h"
#include "unit/Sound/WavMaker.h"
#include "unit/Video/VideoMaker.h"

namespace cutscenetest {

using Mat4f = kvrmath::Mat4<float>;
using Vec3f = kvrmath::Vec3<float>;

// Layout quad (design pixels, y down) at height y as a model part.
inline kvrcore::SModelPart Screen(float x0, float y0, float x1, float y1, float y, uint32_t color) {
    const float l = x0 - 512.0f, r = x1 - 512.0f, t = 384.0f - y0, b = 384.0f - y1;
    return gltest::Triangles({{l, y, t}, {r, y, t}, {r, y, b}, {l, y, t}, {r, y, b}, {l, y, b}}, color);
}

// The overlay's panels frame a 1024 x 512 picture (rows 128 to 640) and are red, so that they show over black;
// the skip button sits in the lower panel; the darkening quad covers everything.
inline const char* kOverlayForm = R"(<Form FileModel="Data\Models\Rolik_interface.KVRM" DefaultKeyText="k_rolik">
  <GUI>
    <Model Name="Back1" Model="Rolik_back1"/>
    <Model Name="Back2" Model="Rolik_back2"/>
    <Label Name="LText" X="112" Y="676" W="800" H="40"/>
    <Button Name="BSkip" Model="Rolik_skip"/>
  </GUI>
</Form>)";

constexpr uint32_t kBarColour = 0xFFFF0000;
constexpr uint32_t kSkipColour = 0xFF00FF00;

inline const char* kSounds = R"(<Sounds>
  <Sound Name="Voice" File="DataLoc\Sounds\cut_voice.wav" Channel="0" Loop="1"/>
  <Sound Name="Music" File="DataLoc\Sounds\cut_music.wav" Channel="1"/>
  <Sound Name="track_final" File="DataLoc\Sounds\cut_music.wav" Channel="1"/>
</Sounds>)";

inline const char* kTexts = R"(<Texts><Group Name="Video">
  <Text Key="first" Value="First line"/>
  <Text Key="second" Value="Second line"/>
</Group></Texts>)";

class CCutsceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_gameContext.Reset();
        g_profile = CPlayerProfile();
        g_activeRolik = nullptr;
        ASSERT_TRUE(env.Init(1024, 768, true));
        render = env.core->GetRender();
        ASSERT_TRUE(gltest::SetupDesignDrawing(render));
        g_gameCore = env.core.get();
        g_renderSystem = render;
        ASSERT_EQ(0, player.Init(nullptr));
        env.core->SetVideoPlayer(&player);

        Add(L"DataLoc\\Sounds\\cut_voice.wav", soundtest::MakeWav(3.0));
        Add(L"DataLoc\\Sounds\\cut_music.wav", soundtest::MakeWav(30.0, 8000, 1));
        Add(L"DataLoc\\Sounds\\CutSounds.xml", kSounds);
        sound.SetClock([this] { return now; });
        sound.Init(4);
        ASSERT_EQ(1, sound.LoadSounds(L"DataLoc\\Sounds\\CutSounds.xml", nullptr));
        env.core->SetSound(&sound);

        Add(L"DataLoc\\Texts\\CutTexts.xml", kTexts);
        ASSERT_EQ(1, env.core->GetTextManager()->Load(L"DataLoc\\Texts\\CutTexts.xml"));

        ASSERT_TRUE(AddModels(
            L"Rolik_interface.KVRM",
            {gltest::Model(L"Rolik_back1", Mat4f::Identity(), {Screen(-256, -64, 1280, 128, 5, kBarColour)}),
             gltest::Model(L"Rolik_back2", Mat4f::Identity(), {Screen(-256, 640, 1280, 832, 5, kBarColour)}),
             gltest::Model(L"Rolik_skip", Mat4f::Identity(), {Screen(874, 722, 1004, 758, 6, kSkipColour)}),
             gltest::Model(L"Rolik_zatemnenie", Mat4f::Identity(),
                           {Screen(-256, -64, 1280, 832, 90, 0xFF000000)})}));
        Add(L"Data\\Interface\\RolikInterfaceMenu.xml", kOverlayForm);
    }
    void TearDown() override {
        g_activeRolik = nullptr;
        g_gameContext.Reset();
        g_profile = CPlayerProfile();
        env.core->SetSound(nullptr);
        sound.Release();
        env.core->SetVideoPlayer(nullptr);
        player.Release();
        for (const auto& name : memoryFiles) kvrfile::CFileSystem::Instance().RemoveMemoryFile(name);
    }

    void Add(const std::wstring& name, const std::string& text) {
        kvrfile::CFileSystem::Instance().AddMemoryFile(name, text);
        memoryFiles.push_back(name);
    }
    void Add(const std::wstring& name, std::vector<uint8_t> bytes) {
        kvrfile::CFileSystem::Instance().AddMemoryFile(name, std::move(bytes));
        memoryFiles.push_back(name);
    }
    // A model file under "Data\\Models\\" and under its bare name (as the game's search folder finds it).
    bool AddModels(const std::wstring& name, const std::vector<kvrcore::SModelData>& models) {
        for (const std::wstring& path : {L"Data\\Models\\" + name, name}) {
            if (!gltest::AddModelFile(path, models)) return false;
            memoryFiles.push_back(path);
        }
        return true;
    }
    // A clip of `seconds` at 10 pictures a second, width x height pixels.
    void AddClip(const std::wstring& name, int seconds, int width = 64, int height = 32) {
        videotest::SClipSpec spec;
        spec.options.width = width;
        spec.options.height = height;
        spec.options.fps = 10;
        spec.frames = seconds * 10;
        spec.colours = {{0, 0, 255}};
        std::vector<uint8_t> bytes = videotest::MakeClip(spec);
        ASSERT_FALSE(bytes.empty());
        Add(name, std::move(bytes));
    }
    // The overlay as the controller's object; null when its form did not load.
    CRolikInterfaceMenu* InstallOverlay() {
        auto* overlay = new CRolikInterfaceMenu(env.core.get());
        g_rolikInterfaceMenu.reset(overlay);
        if (!overlay->LoadFromFile(L"Data\\Interface\\RolikInterfaceMenu.xml")) return nullptr;
        return overlay;
    }

    // One frame of the application: the sound clock and the video player advance, then the cut-scene.
    void Step(CBaseRolik& rolik, float dt) {
        now += dt;
        player.Update(dt);
        rolik.Update(dt, env.cursor.get());
    }
    // Frames of dt until `seconds` have passed on the cut-scene's clock.
    void RunTo(CBaseRolik& rolik, float seconds, float dt = 0.05f) {
        while (rolik.GetTime() + dt * 0.5f < seconds) Step(rolik, dt);
    }
    // A left click at a window point, taken by the next update.
    void Click(int x, int y) {
        env.Frame({gltest::CEnv::Motion(x, y), gltest::CEnv::Button(true, x, y),
                   gltest::CEnv::Button(false, x, y)});
        env.cursor->UpdatePosition();
    }
    void NoInput() { env.Frame({}); }

    // Draws `draw` over a light grey background (0x80) and reads the frame back (empty on failure).
    template <class F> std::vector<uint32_t> Draw(F draw, const char* screenshot = nullptr) {
        std::vector<uint32_t> px;
        if (render->Begin() < 0) return px;
        render->Clear(0xFF808080);
        draw();
        int w = 0, h = 0;
        render->ReadPixels(px, w, h);
        if (screenshot) render->SaveScreenshot(std::string(KVR_BINARY_DIR) + "/" + screenshot);
        render->End();
        if (w != 1024 || h != 768) px.clear();
        return px;
    }
    static uint32_t At(const std::vector<uint32_t>& px, int x, int y) {
        return px.empty() ? 0 : px[static_cast<size_t>(y) * 1024 + x] | 0xFF000000u;
    }
    // The first row from the top, in column x, whose colour is not the bar colour.
    static int BarBottom(const std::vector<uint32_t>& px, int x = 512) {
        int y = 0;
        while (y < 768 && At(px, x, y) == kBarColour) ++y;
        return y;
    }
    // The last row from the bottom, in column x, whose colour is not the bar colour, plus one.
    static int BarTop(const std::vector<uint32_t>& px, int x = 512) {
        int y = 767;
        while (y >= 0 && At(px, x, y) == kBarColour) --y;
        return y + 1;
    }

    gltest::CEnv env;
    kvrcore::CRenderSystem* render = nullptr;
    kvrvideo::CVideoPlayer player;
    kvrgame::CGameSoundSystem sound;
    double now = 100.0;
    std::vector<std::wstring> memoryFiles;
};

} // namespace cutscenetest

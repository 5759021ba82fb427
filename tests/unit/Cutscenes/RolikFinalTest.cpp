// The closing cut-scene: loaded at creation, its timeline of titles and music, the click after 18 s, and what
// its start does to the profile (a replay does nothing to it).
#include <gtest/gtest.h>

#include <filesystem>

#include "Cutscenes/RolikFinal.h"
#include "Platform/Platform.h"
#include "Profiles/ProfileManager.h"
#include "CutsceneEnv.h"
#include "KVRGame/StaticObject3D.h"
#include "KVRGame/VideoObject3D.h"

namespace {

using cutscenetest::CCutsceneTest;
using cutscenetest::Mat4f;
using cutscenetest::Screen;

constexpr int kDikSpace = 0x39;

class RolikFinal : public CCutsceneTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(CCutsceneTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(AddClip(L"Data\\Roliki\\Video\\final.mkv", 3));
        Add(L"Data\\Roliki\\final.xml",
            R"(<Rolik><Video Name="final" File="Data\Roliki\Video\final.mkv" Width="1280" Height="720"/>
               <Music Name="Music"/><TimeEnd Value="30"/></Rolik>)");
        ASSERT_TRUE(AddModels(
            L"Final_credits.KVRM",
            {gltest::Model(L"S_logo", Mat4f::Translation(0, 0, 120), {Screen(384, 256, 640, 512, 20, 0xFFFFFF00)}),
             gltest::Model(L"The_end_text", Mat4f::Identity(), {Screen(312, 440, 712, 520, 20, 0xFFFFFFFF)}),
             gltest::Model(L"Click_text", Mat4f::Identity(), {Screen(352, 560, 672, 592, 20, 0xFFFFFFFF)})}));
        overlay = InstallOverlay();
        ASSERT_NE(overlay, nullptr);
    }
    std::unique_ptr<CRolikFinal> Make() {
        return std::make_unique<CRolikFinal>(env.core.get(), L"rolik_03_03", L"final.xml");
    }
    // Frames of 0.25 s with the given input each frame until `elapsed` seconds.
    void RunTo(CRolikFinal& rolik, float elapsed, bool click = false) {
        while (rolik.GetElapsed() + 0.125f < elapsed) {
            if (click)
                Click(512, 384);
            else
                NoInput();
            Step(rolik, 0.25f);
        }
    }
    CRolikInterfaceMenu* overlay = nullptr;
};

TEST_F(RolikFinal, LoadedAtCreationWithItsTitles) {
    auto rolik = Make();
    EXPECT_TRUE(rolik->IsLoaded());
    ASSERT_NE(rolik->GetVideo(), nullptr);
    EXPECT_NE(rolik->GetLogo(), nullptr);
    EXPECT_NE(rolik->GetEndText(), nullptr);
    EXPECT_NE(rolik->GetClickText(), nullptr);

    // A title model that is not in the file is left out; a description that cannot be read is no success.
    kvrfile::CFileSystem::Instance().RemoveMemoryFile(L"Final_credits.KVRM");
    EXPECT_EQ(rolik->Prepare(3), 1);
    EXPECT_EQ(rolik->GetLogo(), nullptr);
    kvrfile::CFileSystem::Instance().RemoveMemoryFile(L"Data\\Roliki\\final.xml");
    EXPECT_EQ(rolik->Prepare(3), 0);
    EXPECT_FALSE(rolik->IsLoaded());
}

TEST_F(RolikFinal, StartMarksTheStoryFinishedReplayDoesNot) {
    for (bool replay : {false, true}) {
        g_profile = CPlayerProfile();
        g_profile.name = L"Anna";
        g_profile.resumeStep = L"Step_005";
        g_profile.playMode = 1;
        g_profile.storyCompletions = 2;
        g_profile.inventory = {{L"Key", 1}};
        auto rolik = Make();
        replay ? rolik->Replay() : rolik->Start();
        // The clip runs from the start at full volume before the first update.
        EXPECT_TRUE(rolik->GetVideo()->IsPlaying());
        EXPECT_EQ(rolik->GetVideo()->GetVolume(), 1.0f);
        EXPECT_EQ(g_profile.seenCutScenes, std::vector<std::wstring>{L"final.xml"});
        EXPECT_EQ(g_profile.name, L"Anna");
        EXPECT_EQ(g_profile.resumeStep, replay ? L"Step_005" : L"") << replay;
        EXPECT_EQ(g_profile.playMode, replay ? 1 : 0) << replay;
        EXPECT_EQ(g_profile.inventory.empty(), !replay) << replay;
        EXPECT_EQ(g_profile.storyCompletions, replay ? 2 : 3) << replay;
        EXPECT_EQ(g_profile.bonusUnlocked, replay ? 0 : 1) << replay;
    }
}

// Unskippable; the final music starts between 7 and 7.5 s; a click or a key ends it only after 18 s.
TEST_F(RolikFinal, TimelineAndTheEndingClick) {
    for (bool key : {false, true}) {
        sound.Stop(L"track_final", 0.0f);
        auto rolik = Make();
        rolik->Start();
        Step(*rolik, 0.25f);
        EXPECT_EQ(rolik->GetElapsed(), 0.0f) << "the first update counts 0 s";
        EXPECT_EQ(sound.GetSoundState(L"Music"), kvrgame::SOUND_PLAYING);
        RunTo(*rolik, 0.5f);
        EXPECT_FLOAT_EQ(overlay->GetSkipButton()->GetAlpha(), 0.5f);
        EXPECT_EQ(overlay->IsSkipEnabled(), 0);
        Click(939, 740);
        Step(*rolik, 0.25f);
        EXPECT_FALSE(overlay->IsFading()) << "the skip button does nothing";

        RunTo(*rolik, 7.0f);
        EXPECT_EQ(sound.GetSoundState(L"track_final"), kvrgame::SOUND_STOPPED);
        RunTo(*rolik, 7.25f);
        EXPECT_NE(sound.GetSoundState(L"track_final"), kvrgame::SOUND_STOPPED);
        RunTo(*rolik, 18.0f, true);
        EXPECT_FALSE(rolik->IsEnded()) << "clicks before 18 s";
        EXPECT_FALSE(overlay->IsFading());
        g_activeRolik = rolik.get();
        if (key)
            env.Frame({gltest::CEnv::Key(true, kDikSpace)});
        else
            Click(512, 384);
        Step(*rolik, 0.25f);
        EXPECT_TRUE(rolik->IsEnded()) << key;
        EXPECT_TRUE(overlay->IsFading());
        EXPECT_EQ(g_activeRolik, nullptr);
        EXPECT_EQ(rolik->GetVideo()->GetState(), kvrgame::CVideoObject3D::STATE_STOPPING);
        EXPECT_EQ(sound.GetSoundState(L"track_final"), kvrgame::SOUND_FADING_OR_PAUSED);
        EXPECT_EQ(sound.GetSoundState(L"Music"), kvrgame::SOUND_FADING_OR_PAUSED);
        if (key) env.Frame({gltest::CEnv::Key(false, kDikSpace)});
        for (int i = 0; i < 5 && !rolik->IsFinished(); ++i) Step(*rolik, 0.25f);
        EXPECT_TRUE(rolik->IsFinished());
    }
}

TEST_F(RolikFinal, EndTimeEndsItWithoutAClick) {
    auto rolik = Make();
    rolik->Start();
    RunTo(*rolik, 28.75f);
    EXPECT_FALSE(overlay->IsFading());
    RunTo(*rolik, 29.0f);
    EXPECT_TRUE(overlay->IsFading());
    EXPECT_FALSE(rolik->IsEnded());
}

// The titles: the logo grows from 7 s to 10 s, flashes until 11 s; the end title fades in from 12 s, the
// click line from 16 s.
TEST_F(RolikFinal, TitlesFollowTheTimeline) {
    auto rolik = Make();
    rolik->Start();
    struct SCase {
        float elapsed;
        float logoAlpha, logoScale, endAlpha, clickAlpha;
    };
    const SCase cases[] = {{8.5f, 0.5f, 0.5f, 1, 1},   {10.5f, 1, 1, 1, 1},     {13.5f, 1, 1, 0.5f, 1},
                           {15.5f, 1, 1, 1, 1},        {17.5f, 1, 1, 1, 0.5f},  {20.0f, 1, 1, 1, 1}};
    for (const SCase& c : cases) {
        RunTo(*rolik, c.elapsed);
        ASSERT_FALSE(Draw([&] { rolik->Render(); }).empty());
        EXPECT_FLOAT_EQ(rolik->GetLogo()->GetAlpha(), c.logoAlpha) << c.elapsed;
        EXPECT_FLOAT_EQ(rolik->GetLogo()->GetScale().x, c.logoScale) << c.elapsed;
        EXPECT_FLOAT_EQ(rolik->GetEndText()->GetAlpha(), c.endAlpha) << c.elapsed;
        EXPECT_FLOAT_EQ(rolik->GetClickText()->GetAlpha(), c.clickAlpha) << c.elapsed;
    }
    // At 20 s all three stand: the logo about its own centre (its placement 120 up), the two texts below.
    RunTo(*rolik, 20.0f);
    std::vector<uint32_t> px = Draw([&] { rolik->Render(); });
    EXPECT_EQ(At(px, 512, 264) & 0xFFFFFF, 0xFFFF00u) << "the logo";
    EXPECT_EQ(At(px, 512, 480) & 0xFFFFFF, 0xFFFFFFu) << "the end title";
    EXPECT_EQ(At(px, 512, 576) & 0xFFFFFF, 0xFFFFFFu) << "the click line";
}

// One player reaches the end twice (the main story, then the bonus chapter) while another has a game under
// way: the saved files after a restart hold the other player's game as it was, and the finisher's unlocks.
TEST_F(RolikFinal, FinishingTwiceLeavesTheOtherPlayersGameAlone) {
    namespace fs = std::filesystem;
    std::string tmpl = (fs::temp_directory_path() / "finaltwice_XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    const std::wstring base = kvrplatform::WidePath(tmpl);
    CPlayerProfile other;
    other.name = L"Bo";
    other.resumeStep = L"Step_003";
    other.playMode = 1;
    other.inventory = {{L"Key", 1}, {L"Coin", 3}};
    other.diaryPages = {L"p001", L"p002"};
    {
        CProfileManager manager;
        manager.SetBaseFolder(base);
        manager.Load();
        manager.SaveUser(other);
        g_profile = CPlayerProfile();
        g_profile.name = L"Anna";
        g_profile.resumeStep = L"Step_005";
        g_profile.playMode = 1;
        for (const wchar_t* end : {L"Step_005", L"Step_008"}) {
            g_profile.resumeStep = end;
            g_profile.inventory = {{L"Lamp", 1}};
            auto rolik = Make();
            rolik->Start();
            manager.SaveUser(g_profile);
            EXPECT_TRUE(g_profile.resumeStep.empty()) << "the finisher's game is over";
        }
    }
    CProfileManager restarted;
    restarted.SetBaseFolder(base);
    restarted.Load();
    ASSERT_EQ(restarted.GetCount(), 2);
    CPlayerProfile read;
    ASSERT_GE(restarted.FindUser(L"Bo", read), 0);
    EXPECT_EQ(read.resumeStep, other.resumeStep);
    EXPECT_EQ(read.playMode, other.playMode);
    EXPECT_EQ(read.inventory, other.inventory);
    EXPECT_EQ(read.diaryPages, other.diaryPages);
    EXPECT_EQ(read.storyCompletions, 0);
    EXPECT_EQ(read.bonusUnlocked, 0);
    ASSERT_GE(restarted.FindUser(L"Anna", read), 0);
    EXPECT_EQ(read.storyCompletions, 2);
    EXPECT_EQ(read.bonusUnlocked, 1);
    EXPECT_TRUE(read.inventory.empty());
    fs::remove_all(tmpl);
}

} // namespace

// The episode's random music and its sound channels on the silent sound driver with a test clock.
#include "Game.h"
#include "KVRFileSystem/FileSystem.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/GameSoundSystem.h"
#include "unit/Episode/EpisodeEnv.h"
#include "unit/Sound/WavMaker.h"

using namespace episodetest;
using namespace episodetest::code;

namespace {

// Tracks "T1", "T2" and "T3" of 3 s, the ambient loop "Rain" and the effect "Bell" on a clock the test moves.
class EpisodeSound : public CEpisodeTest {
protected:
    // The base fixture is set up first, then the sound files, then the sound system, and
    // g_gameCore is switched last, so an episode made by a test finds a loaded sound system. All
    // five sounds share one 3 s file held in memory and differ in name, channel and looping. T1,
    // T2 and T3 sit together on channel 1.
    void SetUp() override {
        CEpisodeTest::SetUp();
        auto& fs = kvrfile::CFileSystem::Instance();
        fs.AddMemoryFile(L"DataLoc\\Sounds\\ep_track.wav", soundtest::MakeWav(3.0, 22050, 1));
        fs.AddMemoryFile(L"DataLoc\\Sounds\\EpSounds.xml",
                         "<Sounds><Sound Name='T1' File='DataLoc\\Sounds\\ep_track.wav' Channel='1'/>"
                         "<Sound Name='T2' File='DataLoc\\Sounds\\ep_track.wav' Channel='1'/>"
                         "<Sound Name='T3' File='DataLoc\\Sounds\\ep_track.wav' Channel='1'/>"
                         "<Sound Name='Rain' File='DataLoc\\Sounds\\ep_track.wav' Channel='0' Loop='1'/>"
                         "<Sound Name='Bell' File='DataLoc\\Sounds\\ep_track.wav' Channel='2'/></Sounds>");
        // The lambda reads now at each call, so adding to now moves the sound system's time even
        // when no frame is run.
        sound.SetClock([this] { return now; });
        sound.Init(4);
        ASSERT_EQ(sound.LoadSounds(L"DataLoc\\Sounds\\EpSounds.xml", nullptr), 1);
        core.SetSound(&sound);
        oldCore = g_gameCore;
        g_gameCore = &core;
    }
    void TearDown() override {
        // The episode goes while the core and the sound system are still in place, because an
        // episode stops its track when it is destroyed.
        episode.reset();
        g_gameCore = oldCore;
        core.SetSound(nullptr);
        sound.Release();
        auto& fs = kvrfile::CFileSystem::Instance();
        fs.RemoveMemoryFile(L"DataLoc\\Sounds\\ep_track.wav");
        fs.RemoveMemoryFile(L"DataLoc\\Sounds\\EpSounds.xml");
        CEpisodeTest::TearDown();
    }
    // The episode plays in Back_A with its real managers and the given tracks listed.
    void PlayWithTracks(std::vector<const wchar_t*> tracks) {
        std::vector<SActionInfo> start = {Act(kOpen, kLevel, L"Back_A.xml")};
        for (const wchar_t* t : tracks) start.push_back(Act(kAdd, kRandomMusic, t));
        List(L"a_episod_start", start);
        episode = std::make_unique<CBaseEpisod>();
        ASSERT_TRUE(episode->Init());
        ASSERT_TRUE(episode->Start());
        // Two frames make 0.6 s, just past the half second that the fade lasts.
        Step(2, 0.3f); // the entry fade
        ASSERT_EQ(episode->state, 1);
    }
    // The clock moves before the update, so the episode and the sound system see the same time
    // within a frame.
    void Step(int frames, float dt) {
        for (int i = 0; i < frames; ++i) {
            now += dt;
            episode->Update(dt, nullptr);
            episode->Render();
        }
    }
    bool Sounding(const wchar_t* name) { return sound.GetSoundState(name) == kvrgame::SOUND_PLAYING; }
    // The sounding track, or "".
    std::wstring Current() {
        for (const wchar_t* t : {L"T1", L"T2", L"T3"})
            if (Sounding(t)) return t;
        return L"";
    }
    double now = 10.0;
    kvrgame::CGameSoundSystem sound;
    kvrgame::CGameCore core;
    kvrgame::CGameCore* oldCore = nullptr;
};

} // namespace

TEST_F(EpisodeSound, TheFirstTrackStartsFourSecondsIntoTheScene) {
    PlayWithTracks({L"T1", L"T2"});
    // 39 frames are 3.9 s and two more make 4.1 s, so the start falls between them. The 0.6 s of
    // the entry fade do not count, or the track would already sound here at 4.5 s.
    Step(39, 0.1f);
    EXPECT_EQ(Current(), L"");
    Step(2, 0.1f);
    EXPECT_NE(Current(), L"");
    // Once the first track has started, the next wait is the long one of 60 s.
    EXPECT_EQ(episode->musicPause, 60.0f);
}

TEST_F(EpisodeSound, TwoTracksAlternateAndOneRepeats) {
    episode = std::make_unique<CBaseEpisod>();
    episode->AddMusic(L"T1");
    episode->AddMusic(L"T2");
    std::wstring last;
    // The clock stands still, so each NextMusic replaces a track that is still sounding. With two
    // tracks, not repeating the last one means strict alternation; the first round compares with
    // an empty name and passes.
    for (int i = 0; i < 6; ++i) {
        episode->NextMusic();
        const std::wstring playing = Current();
        ASSERT_NE(playing, L"");
        EXPECT_NE(playing, last) << i;
        last = playing;
    }
    // The episode that goes stops its track.
    episode = std::make_unique<CBaseEpisod>();
    EXPECT_EQ(Current(), L"");
    episode->AddMusic(L"T3");
    episode->NextMusic();
    EXPECT_EQ(Current(), L"T3");
    // A list of one has no other track to offer, so the index stays at 0 and the same track sounds
    // again.
    episode->NextMusic();
    EXPECT_EQ(episode->musicIndex, 0);
    EXPECT_EQ(Current(), L"T3");
}

TEST_F(EpisodeSound, AfterATrackEndsTheNextWaitsTheMusicPause) {
    PlayWithTracks({L"T1", L"T2"});
    // 4.2 s: the track has been sounding for about 0.2 s.
    Step(42, 0.1f);
    const std::wstring first = Current();
    ASSERT_NE(first, L"");
    // 3 s of track, then 60 s of pause.
    Step(30, 0.1f);
    EXPECT_EQ(Current(), L"");
    // The track ended about 0.2 s before this point, so 58 s more stay short of the 60 s pause,
    // and the next 4 s pass it.
    Step(58, 1.0f);
    EXPECT_EQ(Current(), L"");
    Step(4, 1.0f);
    EXPECT_NE(Current(), L"");
    EXPECT_NE(Current(), first);
}

TEST_F(EpisodeSound, AStoppedMusicStaysStoppedUntilAPlayThatIgnoresIt) {
    PlayWithTracks({L"T1", L"T2"});
    episode->RunAction(Act(kStop, kRandomMusic), 0);
    // 100 s exceed both the first wait of 4 s and the pause of 60 s, so the silence comes from the
    // stop and not from a wait.
    Step(100, 1.0f);
    EXPECT_EQ(Current(), L"");
    // A run action respects the stop, while the direct PlayMusic call with 0 below overrides it.
    episode->RunAction(Act(kRun, kRandomMusic, L"T2"), 0);
    EXPECT_EQ(Current(), L"");
    episode->PlayMusic(L"T2", 0);
    EXPECT_EQ(Current(), L"T2");
    // A name not in the list stops the track and plays nothing.
    episode->PlayMusic(L"T9", 0);
    EXPECT_EQ(Current(), L"");
    EXPECT_EQ(episode->musicPause, 60.0f);
}

TEST_F(EpisodeSound, AnEmptyListNeverPlays) {
    episode = std::make_unique<CBaseEpisod>();
    // 500 s in all would use up either wait, so the answer stays true because the list is empty.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(episode->WaitMusic(100.0f));
    episode->NextMusic();
    episode->PlayMusic(nullptr, 0);
    EXPECT_EQ(episode->musicIndex, -1);
    EXPECT_EQ(Current(), L"");
}

TEST_F(EpisodeSound, ACutSceneSilencesTheChannelsAndTheTrack) {
    AddRolik(L"r1", 1);
    PlayWithTracks({L"T1"});
    Step(42, 0.1f);
    ASSERT_EQ(Current(), L"T1");
    // The track, the loop and the effect now sound on channels 1, 0 and 2, one for each way of
    // silencing.
    episode->RunAction(Act(kRun, kAmbientSound, L"Rain"), 0);
    episode->RunAction(Act(kRun, kSound, L"Bell"), 0);
    ASSERT_TRUE(Sounding(L"Rain") && Sounding(L"Bell"));
    episode->PlayRolik(L"r1", 0);
    // The track fades over 0.5 s, the ambient channel over 1 s.
    now += 0.6;
    EXPECT_EQ(sound.GetSoundState(L"T1"), kvrgame::SOUND_STOPPED);
    EXPECT_EQ(sound.GetSoundState(L"Bell"), kvrgame::SOUND_STOPPED);
    EXPECT_NE(sound.GetSoundState(L"Rain"), kvrgame::SOUND_STOPPED);
    // 1.1 s in all. No frame is run, so the fades finish on the sound clock alone, and Rain loops,
    // so it could not have ended by itself.
    now += 0.5;
    EXPECT_EQ(sound.GetSoundState(L"Rain"), kvrgame::SOUND_STOPPED);
}

TEST_F(EpisodeSound, FadingOutTheSoundsEndsEveryChannelWithinASecond) {
    PlayWithTracks({L"T1"});
    Step(42, 0.1f);
    episode->RunAction(Act(kRun, kAmbientSound, L"Rain"), 0);
    // T1 comes from the random list and T2 from a music action; both have to end.
    episode->RunAction(Act(kRun, kMusik, L"T2"), 0);
    episode->FadeOutSounds();
    EXPECT_TRUE(Journal().Has("Back_A.xml.FadeAmbient") && Journal().Has("Back_A.xml.StopAllSoundEffects"));
    // T1 is then about 1.3 s into its 3 s, so its silence is due to the fade and not to its end.
    now += 1.1;
    for (const wchar_t* n : {L"T1", L"T2", L"Rain"})
        EXPECT_EQ(sound.GetSoundState(n), kvrgame::SOUND_STOPPED) << U8(n);
}

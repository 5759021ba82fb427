/*
 * Checks the sound layer at two levels. The GameSoundTest cases load the fixture's table into
 * CGameSoundSystem, start and stop sounds by name, move the fake clock and read back state, volume
 * and log. The SoundSystem cases drive CSoundSystem directly by sound, voice and stream ids; there
 * the output runs in real time, so those tests poll with short sleeps and a limit on the tries.
 * Only one system can hold the mixer at a time, so a test that leaves it held makes a later Init
 * fail.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KVRCore/DebugLog.h"
#include "KVRCore/FramePacer.h"
#include "KVRFileSystem/FileSystem.h"
#include "KVRGame/GameSoundSystem.h"
#include "KVRSound/SoundSystem.h"
#include "SoundFixture.h"

using kvrgame::CGameSoundSystem;

using namespace soundtest;

namespace {

TEST_F(GameSoundTest, LoadsTableAndLogsBrokenEntries) {
    // Click, Amb, Track, Broken, Missing, Door, door, Wide; the nameless and the duplicate are left out.
    EXPECT_EQ(8u, sys.GetSoundCount());
    // The callback runs once for each kept entry, including Broken and Missing, which have no
    // usable data. The nameless row and the second Click do not count.
    EXPECT_EQ(8, g_loaded);
    EXPECT_NEAR(0.5, sys.GetSoundLength(L"Click"), 1e-3);
    EXPECT_NEAR(1.0, sys.GetSoundLength(L"Amb"), 1e-3);
    EXPECT_EQ(2, sys.GetSoundChannel(L"Click")); // the first definition is kept
    EXPECT_TRUE(log.Has(L"Sound Click is defined twice; the first is kept.", kvrcore::EDebugMark::Warning));
    EXPECT_TRUE(
        log.Has(L"No find sound file DataLoc\\Sounds\\missing.wav (Missing).", kvrcore::EDebugMark::Error));
    EXPECT_TRUE(log.Has(L"Sound Wide: channel 9 is out of range, 0 is used."));
    EXPECT_EQ(0, sys.GetSoundChannel(L"Wide"));
    bool brokenLogged = false, namelessLogged = false;
    for (const auto& r : log.Records()) {
        brokenLogged |= r.text.starts_with(L"Load sound DataLoc\\Sounds\\broken.wav: ");
        namelessLogged |= r.text.starts_with(L"Sound without Name or File (line 8");
    }
    EXPECT_TRUE(brokenLogged);
    EXPECT_TRUE(namelessLogged);
}

// An exact match wins wherever it stands: "door" gives channel 0 although Door comes earlier.
// "DOOR" matches neither exactly, so the first match without case is taken, which is Door on
// channel 2. An unknown name gives -1.
TEST_F(GameSoundTest, NamesMatchExactlyFirstThenIgnoringCase) {
    EXPECT_EQ(2, sys.GetSoundChannel(L"Door"));
    EXPECT_EQ(0, sys.GetSoundChannel(L"door"));
    EXPECT_EQ(2, sys.GetSoundChannel(L"DOOR")); // first in table order
    EXPECT_EQ(-1, sys.GetSoundChannel(L"Nope"));
}

TEST_F(GameSoundTest, UnknownAndBrokenSoundsFailQuietly) {
    EXPECT_EQ(-1, State(L"Nope"));
    EXPECT_LT(sys.Play(L"Nope", 0.0f, 1), 0);
    EXPECT_LT(sys.Play(L"Nope", 0.0f, 1), 0);
    EXPECT_LT(sys.Stop(L"Nope", 1.0f), 0);
    int reports = 0;
    // Adds one for each record with exactly this text. A state query, two plays and a stop have
    // all used the name by now, and together they may log it once.
    for (const auto& r : log.Records()) reports += r.text == L"No find sound Nope.";
    EXPECT_EQ(1, reports); // once per name
    // Play answers 0 for a sound that is in the table but could not be loaded, so the return value
    // does not tell whether anything sounds; the state stays 2.
    EXPECT_EQ(0, sys.Play(L"Broken", 0.0f, 1));
    EXPECT_EQ(2, State(L"Broken"));
    EXPECT_EQ(0, sys.Play(L"Missing", 0.0f, 1));
    EXPECT_EQ(2, State(L"Missing"));
}

// One step of a play sequence: an action, then the clock moves, then the expected state of the sound.
struct SStep {
    enum EOp { Play, PlayTrack, PlayKeep, Stop, Pause, Resume, PauseAll, ResumeAll, Wait } op;
    float seconds;  // fade for plays and stops
    double advance; // clock step after the action
    // State codes as the sequences use them: 0 is playing at full level, 1 is fading or paused, 2
    // is stopped or run out. GetSoundState gives -1 for a name that is not in the table.
    int state;      // expected afterwards
};

// One parameter set: the steps run in order against a single sound, and the title is only printed
// when a check fails.
struct SSequence {
    const char* title;
    const wchar_t* sound;
    std::vector<SStep> steps;
};

class SequenceTest : public GameSoundTest, public ::testing::WithParamInterface<SSequence> {};

// Each step acts at the current time, then moves the clock, then reads the state, so the expected
// value belongs to the moment after the advance. The system reads the clock through the fixture's
// lambda; changing now is enough and no update call is needed.
TEST_P(SequenceTest, GivesStates) {
    const SSequence& seq = GetParam();
    int i = 0;
    for (const SStep& s : seq.steps) {
        switch (s.op) {
        case SStep::Play:
            sys.Play(seq.sound, s.seconds, 1);
            break;
        case SStep::PlayTrack:
            sys.PlayTrack(seq.sound, s.seconds, 1);
            break;
        case SStep::PlayKeep:
            // The last argument decides what happens to a sound that is already sounding: 1 starts
            // it again from the beginning, 0 lets it go on.
            sys.Play(seq.sound, s.seconds, 0);
            break;
        case SStep::Stop:
            sys.Stop(seq.sound, s.seconds);
            break;
        case SStep::Pause:
            sys.PauseSound(seq.sound);
            break;
        case SStep::Resume:
            sys.ResumeSound(seq.sound);
            break;
        case SStep::PauseAll:
            sys.PauseAll();
            break;
        case SStep::ResumeAll:
            sys.ResumeAll();
            break;
        case SStep::Wait:
            break;
        }
        now += s.advance;
        EXPECT_EQ(s.state, State(seq.sound)) << seq.title << ", step " << i;
        ++i;
    }
}

// Click lasts 0.5 s, Amb 1.0 s and Track 2.0 s, and the advances stay clear of the exact ends. In
// the pause case 0.3 s are played, the 10 s of pause do not count, 0.15 s more make 0.45 (still
// playing) and another 0.1 make 0.55 (over). With flag 0 a second play at 0.3 s leaves the sound
// running, so it is over at 0.6; with flag 1 it restarts and has played only 0.3. ResumeAll does
// not lift a pause set on the single sound, which needs its own Resume.
INSTANTIATE_TEST_SUITE_P(
    Sounds, SequenceTest,
    ::testing::Values(
        SSequence{"once-played sound ends by itself",
                  L"Click",
                  {{SStep::Play, 0, 0.4, 0}, {SStep::Wait, 0, 0.2, 2}}},
        SSequence{
            "looping sound keeps playing", L"Amb", {{SStep::Play, 0, 5.0, 0}, {SStep::Wait, 0, 50.0, 0}}},
        SSequence{"a track plays a looping sound once",
                  L"Amb",
                  {{SStep::PlayTrack, 0, 0.9, 0}, {SStep::Wait, 0, 0.2, 2}}},
        SSequence{"streamed track ends", L"Track", {{SStep::PlayTrack, 0, 1.9, 0}, {SStep::Wait, 0, 0.2, 2}}},
        SSequence{"fade-in reports fading until done",
                  L"Amb",
                  {{SStep::Play, 1.0f, 0.5, 1}, {SStep::Wait, 0, 0.6, 0}}},
        SSequence{"fade-out then stopped",
                  L"Amb",
                  {{SStep::Play, 0, 1.0, 0}, {SStep::Stop, 1.0f, 0.5, 1}, {SStep::Wait, 0, 0.6, 2}}},
        SSequence{"stop at once", L"Amb", {{SStep::Play, 0, 0.1, 0}, {SStep::Stop, 0.0f, 0.0, 2}}},
        SSequence{"paused sound keeps its place",
                  L"Click",
                  {{SStep::Play, 0, 0.3, 0},
                   {SStep::Pause, 0, 10.0, 1},
                   {SStep::Resume, 0, 0.15, 0},
                   {SStep::Wait, 0, 0.1, 2}}},
        SSequence{"pause all holds every sound",
                  L"Click",
                  {{SStep::Play, 0, 0.3, 0},
                   {SStep::PauseAll, 0, 10.0, 1},
                   {SStep::ResumeAll, 0, 0.15, 0},
                   {SStep::Wait, 0, 0.1, 2}}},
        SSequence{"resume all keeps a single pause",
                  L"Click",
                  {{SStep::Play, 0, 0.1, 0},
                   {SStep::Pause, 0, 0.0, 1},
                   {SStep::PauseAll, 0, 1.0, 1},
                   {SStep::ResumeAll, 0, 1.0, 1},
                   {SStep::Resume, 0, 0.3, 0},
                   {SStep::Wait, 0, 0.2, 2}}},
        SSequence{"flag 0 leaves a sounding sound",
                  L"Click",
                  {{SStep::Play, 0, 0.3, 0}, {SStep::PlayKeep, 0, 0.3, 2}}},
        SSequence{"flag 1 restarts it", L"Click", {{SStep::Play, 0, 0.3, 0}, {SStep::Play, 0, 0.3, 0}}},
        SSequence{"flag 0 brings back a fading sound",
                  L"Amb",
                  {{SStep::Play, 0, 0.1, 0}, {SStep::Stop, 2.0f, 1.0, 1}, {SStep::PlayKeep, 0, 3.0, 0}}},
        SSequence{"stop of a stopped sound changes nothing", L"Click", {{SStep::Stop, 1.0f, 0.0, 2}}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(GameSoundTest, VolumesMultiplyAndReachTheMixer) {
    kvrsound::CSoundSystem* low = sys.GetSoundSystem();
    sys.SetChannelVolume(0, 0.5f);
    sys.Play(L"Amb", 0.0f, 1); // table volume 0.5
    // Table volume 0.5 times channel volume 0.5. The voice in the mixer must carry the same
    // product.
    EXPECT_FLOAT_EQ(0.25f, sys.GetOutputVolume(L"Amb"));
    const int voice = sys.GetVoice(L"Amb");
    ASSERT_GE(voice, 0);
    EXPECT_TRUE(low->IsVoicePlaying(voice));
    EXPECT_FLOAT_EQ(0.25f, low->GetVoiceVolume(voice));

    sys.SetSoundVolume(L"Amb", 0.5f);
    // SetSoundVolume multiplies the table volume instead of replacing it: 0.5 x 0.5 x 0.5 = 0.125.
    // Raising the channel to 1.0 afterwards gives 0.25 again.
    EXPECT_FLOAT_EQ(0.125f, low->GetVoiceVolume(voice));
    sys.SetChannelVolume(0, 1.0f); // applied at once to a playing sound
    EXPECT_FLOAT_EQ(0.25f, low->GetVoiceVolume(voice));
    sys.SetChannelVolume(2, 0.0f); // another channel leaves it alone
    EXPECT_FLOAT_EQ(0.25f, low->GetVoiceVolume(voice));

    sys.Stop(L"Amb", 1.0f);
    now += 0.25;
    // A quarter of the one-second fade has passed, so three quarters of the level are left: 0.25 x
    // 0.75 = 0.1875.
    EXPECT_NEAR(0.1875f, sys.GetOutputVolume(L"Amb"), 1e-5);
    now += 1.0;
    EXPECT_EQ(2, State(L"Amb"));
    EXPECT_FALSE(low->IsVoicePlaying(voice));
    EXPECT_FLOAT_EQ(0.0f, sys.GetOutputVolume(L"Amb"));
}

TEST_F(GameSoundTest, FadeInRisesLinearly) {
    sys.Play(L"Click", 0.2f, 1); // channel 2, volume 1
    EXPECT_FLOAT_EQ(0.0f, sys.GetOutputVolume(L"Click"));
    const int voice = sys.GetVoice(L"Click");
    ASSERT_GE(voice, 0);
    // The reported volume follows the fake clock, which stands still here, but the voice's gain is
    // ramped by the mixer in real time. It may have risen a little already, so the check is for
    // below 0.5 and not for exactly 0. The voice's volume stays at its full value during the ramp,
    // since fade and volume are kept apart.
    EXPECT_LT(sys.GetSoundSystem()->GetVoiceGain(voice), 0.5f); // the heard fade starts silent
    EXPECT_FLOAT_EQ(1.0f, sys.GetSoundSystem()->GetVoiceVolume(voice));
    now += 0.05;
    // 0.05 s of a 0.2 s fade gives 0.25. The next step reaches 0.25 s, past the end, where the
    // level stays at 1.
    EXPECT_NEAR(0.25f, sys.GetOutputVolume(L"Click"), 1e-5);
    now += 0.2;
    EXPECT_FLOAT_EQ(1.0f, sys.GetOutputVolume(L"Click"));
}

TEST_F(GameSoundTest, ReloadReplacesTheTable) {
    kvrfile::CFileSystem::Instance().AddMemoryFile(
        L"Other.xml",
        std::string(R"(<Sounds><Sound Name="Only" File="DataLoc\Sounds\click.wav"/></Sounds>)"));
    sys.Play(L"Amb", 0.0f, 1);
    // A successful load drops the old table even while one of its sounds is playing: Amb becomes
    // unknown (-1), and only the new entry is left, not playing. A null callback is accepted.
    EXPECT_EQ(1, sys.LoadSounds(L"Other.xml", nullptr));
    EXPECT_EQ(1u, sys.GetSoundCount());
    EXPECT_EQ(-1, State(L"Amb"));
    EXPECT_EQ(2, State(L"Only"));
    kvrfile::CFileSystem::Instance().RemoveMemoryFile(L"Other.xml");
}

TEST(GameSoundLoad, BadTablesFail) {
    auto& fs = kvrfile::CFileSystem::Instance();
    fs.AddMemoryFile(L"NotXml.xml", std::string("<Sounds><Sound Name="));
    fs.AddMemoryFile(L"WrongRoot.xml", std::string("<Music><Sound Name=\"A\" File=\"a.wav\"/></Music>"));
    kvrcore::CDebugCapture log(kvrsound::SoundLog());
    CGameSoundSystem sys;
    ASSERT_EQ(1, sys.Init(4));
    // The counter is shared with the other tests, so it is cleared before the loads. All four
    // loads fail before any entry is handled, so the callback never runs: an absent file, XML cut
    // off inside an attribute, a wrong root element and a null name.
    g_loaded = 0;
    EXPECT_EQ(0, sys.LoadSounds(L"DataLoc\\Sounds\\Absent.xml", &OnLoaded));
    EXPECT_EQ(0, sys.LoadSounds(L"NotXml.xml", &OnLoaded));
    EXPECT_EQ(0, sys.LoadSounds(L"WrongRoot.xml", &OnLoaded));
    EXPECT_EQ(0, sys.LoadSounds(nullptr, &OnLoaded));
    EXPECT_EQ(0, g_loaded);
    EXPECT_TRUE(log.Has(L"Load sounds file DataLoc\\Sounds\\Absent.xml.", kvrcore::EDebugMark::Error));
    EXPECT_TRUE(log.Has(L"Sounds file WrongRoot.xml has no Sounds root.", kvrcore::EDebugMark::Error));
    fs.RemoveMemoryFile(L"NotXml.xml");
    fs.RemoveMemoryFile(L"WrongRoot.xml");
}

TEST(GameSoundNoOutput, RunsByTimeWithoutAMixer) {
    AddSoundFiles();
    // Declared before sys because the clock lambda refers to it, so it outlives the system that
    // reads it.
    double now = 0.0;
    CGameSoundSystem sys(nullptr);
    sys.SetClock([&] { return now; });
    // With no sound system behind it Init answers 0 where the fixture gets 1. The table still
    // loads, lengths are known, and states are worked out from the clock alone.
    EXPECT_EQ(0, sys.Init(4));
    ASSERT_EQ(1, sys.LoadSounds(kTable, nullptr));
    EXPECT_NEAR(0.5, sys.GetSoundLength(L"Click"), 1e-3);
    sys.PlayTrack(L"Track", 0.0f, 1);
    sys.Play(L"Click", 0.0f, 1);
    now += 0.4;
    EXPECT_EQ(0, sys.GetSoundState(L"Click"));
    now += 0.2;
    EXPECT_EQ(2, sys.GetSoundState(L"Click"));
    EXPECT_EQ(0, sys.GetSoundState(L"Track"));
    // The clock is now 2.1 s past the start, just beyond the 2.0 s of Track; at 0.6 s only Click
    // had ended.
    now += 1.5;
    EXPECT_EQ(2, sys.GetSoundState(L"Track"));
    RemoveSoundFiles();
}

// The second Init fails while the first system holds the mixer. The same object can try again
// after the holder's Release.
TEST(SoundSystem, MixerIsHeldByOneSystem) {
    kvrsound::CSoundSystem a, b;
    EXPECT_GE(a.Init(), 0);
    EXPECT_LT(b.Init(), 0);
    a.Release();
    EXPECT_GE(b.Init(), 0);
    EXPECT_EQ(44100, b.GetFrequency());
    EXPECT_EQ(2, b.GetOutputChannels());
}

TEST(SoundSystem, VoiceGainRampsInTheOutput) {
    kvrsound::CSoundSystem s;
    ASSERT_GE(s.Init(), 0);
    const int sound = s.LoadSound(soundtest::MakeWav(2.0), L"ramp.wav");
    ASSERT_GE(sound, 0);
    EXPECT_NEAR(2.0, s.GetSoundLength(sound), 1e-3);
    // Two voices of one sound, both starting with gain 0. They get the same ramp, but this one is
    // paused first, so the difference at the end can only come from the pause.
    const int held = s.PlaySound(sound, false, 1.0f, 0.0f);
    const int voice = s.PlaySound(sound, false, 1.0f, 0.0f);
    ASSERT_GE(voice, 0);
    EXPECT_FLOAT_EQ(0.0f, s.GetVoiceGain(voice));
    s.PauseVoice(held);
    s.FadeVoice(held, 1.0f, 0.05);
    s.FadeVoice(voice, 1.0f, 0.05);
    // Waits up to 200 x 5 ms, about one second, for a 0.05 s ramp. The limit keeps the test from
    // hanging if the output does not run, and the two-second sound outlasts the wait.
    for (int i = 0; i < 200 && s.GetVoiceGain(voice) < 1.0f; ++i) kvrcore::SleepMilliseconds(5);
    EXPECT_FLOAT_EQ(1.0f, s.GetVoiceGain(voice)); // the output ran the ramp
    EXPECT_FLOAT_EQ(0.0f, s.GetVoiceGain(held));  // a paused voice's ramp waits
    s.StopVoice(voice);
    EXPECT_FALSE(s.IsVoicePlaying(voice));
    // -1 marks a voice that no longer exists, as opposed to a silent one with gain 0.
    EXPECT_FLOAT_EQ(-1.0f, s.GetVoiceGain(voice));
    // Freeing the sound also ends the voices that still use it, here the paused one.
    s.FreeSound(sound);
    EXPECT_FALSE(s.IsVoicePlaying(held));
    EXPECT_LT(s.LoadSound(std::vector<uint8_t>{1, 2, 3}, L"junk.wav"), 0);
}

TEST(SoundSystem, WavClaimingMoreThanItHoldsPlaysWhatItHas) {
    kvrcore::CDebugCapture log(kvrsound::SoundLog());
    kvrsound::CSoundSystem s;
    ASSERT_GE(s.Init(), 0);
    std::vector<uint8_t> wav = soundtest::MakeWav(0.5);
    for (size_t at : {size_t{4}, size_t{40}}) { // RIFF size and data size: about 4 GB
        // Little-endian bytes of 0xF6000FA0, which is 4127199136 and would be negative as a signed
        // 32-bit number. Offsets 4 and 40 are the two size fields in the 44-byte header that
        // MakeWav writes. The length must still come out as 0.5 s, from the bytes that are really
        // there.
        wav[at] = 0xA0, wav[at + 1] = 0x0F, wav[at + 2] = 0x00, wav[at + 3] = 0xF6;
    }
    const int sound = s.LoadSound(wav, L"liar.wav");
    ASSERT_GE(sound, 0);
    EXPECT_NEAR(0.5, s.GetSoundLength(sound), 1e-3);
    EXPECT_TRUE(
        log.Has(L"Load sound liar.wav: chunk sizes beyond the end of the file, read as far as it goes.",
                kvrcore::EDebugMark::Warning));
}

TEST(SoundSystem, StreamsQueueDropAndPlay) {
    kvrsound::CSoundSystem s;
    ASSERT_GE(s.Init(), 0);
    const int id = s.CreateStream();
    ASSERT_GE(id, 0);
    std::vector<int16_t> pcm(44100 * 2, 1000); // one second, stereo
    // The length is counted in stereo frames, so 44100 frames take 88200 samples from the buffer.
    EXPECT_TRUE(s.QueueStream(id, pcm.data(), 44100));
    // The stream runs from its creation and the output may have taken some frames already, so only
    // the sum of queued and played is fixed.
    EXPECT_EQ(44100u, s.GetStreamQueued(id) + s.GetStreamPlayed(id));
    // While paused, the played counter moves only through DropStream, which counts dropped frames
    // as played. That makes the exact check of before + 1000 possible. The bound check below needs
    // the pause too, as consumption would free room in the queue.
    s.PauseStream(id, true);
    const uint64_t before = s.GetStreamPlayed(id);
    s.DropStream(id, 1000);
    EXPECT_EQ(before + 1000, s.GetStreamPlayed(id));
    // The queue is bounded.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(s.QueueStream(id, pcm.data(), 44100));
    // At most 43100 frames were left after the drop, and three more seconds bring that to at most
    // 175400. The next 44100 are refused.
    EXPECT_FALSE(s.QueueStream(id, pcm.data(), 44100));
    // The output consumes it once running.
    s.PauseStream(id, false);
    const uint64_t start = s.GetStreamPlayed(id);
    // Polls for up to two seconds of real time and leaves as soon as the counter moves.
    for (int i = 0; i < 200 && s.GetStreamPlayed(id) == start; ++i) kvrcore::SleepMilliseconds(10);
    EXPECT_GT(s.GetStreamPlayed(id), start);
    s.ClearStream(id);
    EXPECT_EQ(0u, s.GetStreamQueued(id));
    s.DestroyStream(id);
    EXPECT_FALSE(s.QueueStream(id, pcm.data(), 1));
}

} // namespace

/*
 * Plays generated clips through the video player and checks pictures, timing, sound and failures.
 * The clips are registered as memory files, or packed into a zip for one test, and opened by name
 * through the file system. The tests drive the clock themselves through Update, so a picture
 * number follows from the time steps and not from the speed of the machine. Only the sound tests
 * also depend on real time, because the audio output runs on by itself. Frame numbers count from
 * 1, while picture indices in the spec count from 0.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "KVRCore/DebugLog.h"
#include "KVRCore/FramePacer.h"
#include "KVRCore/Text.h"
#include "KVRFileSystem/FileSystem.h"
#include "KVRSound/SoundSystem.h"
#include "KVRVideoPlayer/VideoClip.h"
#include "KVRVideoPlayer/VideoPlayer.h"
#include "VideoMaker.h"
#include "unit/FileSystem/ZipWriter.h"

using kvrvideo::CVideoClip;
using kvrvideo::CVideoPlayer;
using videotest::SClipSpec;
using videotest::SRgb;

namespace {

// A codec and container pair with the error it may cause. ffv1 is lossless and must match exactly;
// mpeg4 is lossy and may be off by 12.
struct SCodecCase {
    const char* codec;
    const char* container;
    int tolerance; // per colour component
};

SClipSpec Spec(const SCodecCase& c) {
    SClipSpec s;
    s.options.codec = c.codec;
    s.options.container = c.container;
    // A higher bit rate for the lossy codec, so that its colours stay within the tolerance.
    if (std::string(c.codec) == "mpeg4") s.options.bitRate = 4000000;
    return s;
}

// Reads one RGBA pixel from tightly packed rows of width x 4 bytes. The tolerance covers the
// colours alone; alpha must be exactly 255.
void ExpectPixel(const CVideoClip& clip, int x, int y, SRgb want, int tol, const std::string& where) {
    const uint8_t* p = clip.GetFrame() + (static_cast<size_t>(y) * clip.GetWidth() + x) * 4;
    EXPECT_NEAR(want.r, p[0], tol) << where;
    EXPECT_NEAR(want.g, p[1], tol) << where;
    EXPECT_NEAR(want.b, p[2], tol) << where;
    EXPECT_EQ(255, p[3]) << where;
}

// The expected picture: colour of the top half (centre of it), grey below.
void ExpectPicture(const CVideoClip& clip, const SClipSpec& spec, int index, int tol) {
    const SRgb top = spec.colours[index % spec.colours.size()];
    const std::string where = "picture " + std::to_string(index);
    // Both points lie in the middle of their half, far from the edge where a lossy codec mixes the
    // colours. For 64 x 48 they are (32, 12) and (32, 36), with the edge at row 24.
    ExpectPixel(clip, clip.GetWidth() / 2, clip.GetHeight() / 4, top, tol, where + " top");
    ExpectPixel(clip, clip.GetWidth() / 2, clip.GetHeight() * 3 / 4, SRgb{64, 64, 64}, tol,
                where + " bottom");
}

// The file system is one instance for the whole process, so every name added here is remembered
// and removed again after the test. Otherwise a later test could open a clip left by an earlier
// one.
class ClipFiles : public ::testing::Test {
protected:
    void Add(const std::wstring& name, std::vector<uint8_t> bytes) {
        kvrfile::CFileSystem::Instance().AddMemoryFile(name, std::move(bytes));
        m_names.push_back(name);
    }
    void TearDown() override {
        for (const auto& n : m_names) kvrfile::CFileSystem::Instance().RemoveMemoryFile(n);
    }
    // Set up before the test body runs, so messages from opening a clip are caught too.
    kvrcore::CDebugCapture log{kvrvideo::VideoLog()};
    std::vector<std::wstring> m_names;
};

class CodecTest : public ClipFiles, public ::testing::WithParamInterface<SCodecCase> {};

TEST_P(CodecTest, DecodesEveryPictureAtItsTimeAndEnds) {
    const SClipSpec spec = Spec(GetParam());
    std::vector<uint8_t> bytes = videotest::MakeClip(spec);
    ASSERT_FALSE(bytes.empty());
    Add(L"Data\\Roliki\\clip.mkv", std::move(bytes));

    CVideoPlayer player;
    ASSERT_EQ(0, player.Init(nullptr));
    CVideoClip* clip = player.CreateClip(L"data\\roliki\\CLIP.MKV"); // names resolve ignoring case
    ASSERT_NE(nullptr, clip);
    EXPECT_EQ(64, clip->GetWidth());
    EXPECT_EQ(48, clip->GetHeight());
    EXPECT_NEAR(0.04, clip->GetFramePeriod(), 1e-9);
    // Creating a clip reads its size and period but shows no picture; the first one appears with
    // Play, before any Update.
    EXPECT_EQ(nullptr, clip->GetFrame());

    clip->Play(false);
    ASSERT_NE(nullptr, clip->GetFrame());
    EXPECT_EQ(1, clip->GetFrameNumber());
    ExpectPicture(*clip, spec, 0, GetParam().tolerance);

    // Steps shorter than a picture add up: 0.02 + 0.02 s reaches the period of 0.04 s, and the
    // second call moves on.
    player.Update(0.02f); // half a frame: the same picture
    EXPECT_EQ(1, clip->GetFrameNumber());
    player.Update(0.02f);
    EXPECT_EQ(2, clip->GetFrameNumber());
    ExpectPicture(*clip, spec, 1, GetParam().tolerance);
    // Picture index i is shown as frame number i + 1. One step of a whole period must advance by
    // exactly one picture, and the clip still plays while the last one is on screen.
    for (int i = 2; i < spec.frames; ++i) {
        player.Update(0.04f);
        ASSERT_EQ(i + 1, clip->GetFrameNumber());
        ExpectPicture(*clip, spec, i, GetParam().tolerance);
        EXPECT_TRUE(clip->IsPlaying());
    }
    player.Update(0.04f); // the last picture has had its time
    EXPECT_TRUE(clip->IsEnd());
    EXPECT_FALSE(clip->IsPlaying());
    EXPECT_EQ(spec.frames, clip->GetFrameNumber());
    ExpectPicture(*clip, spec, spec.frames - 1, GetParam().tolerance); // the last picture stays

    clip->Play(false); // again from the start
    EXPECT_EQ(1, clip->GetFrameNumber());
    ExpectPicture(*clip, spec, 0, GetParam().tolerance);
}

INSTANTIATE_TEST_SUITE_P(Codecs, CodecTest,
                         ::testing::Values(SCodecCase{"ffv1", "matroska", 0}, SCodecCase{"mpeg4", "avi", 12},
                                           SCodecCase{"mpeg4", "matroska", 12}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // parts are joined as in ffv1_matroska.
                             return std::string(info.param.codec) + "_" + info.param.container;
                         });

TEST_F(ClipFiles, PicturesComeInTheTexturesByteOrderWhenAsked) {
    const SClipSpec spec = Spec(SCodecCase{"ffv1", "matroska", 0});
    Add(L"Data\\Roliki\\order.mkv", videotest::MakeClip(spec));
    CVideoPlayer player;
    ASSERT_EQ(0, player.Init(nullptr));
    CVideoClip* clip = player.CreateClip(L"Data\\Roliki\\order.mkv");
    ASSERT_NE(nullptr, clip);
    clip->Play(false);
    ASSERT_NE(nullptr, clip->GetFrame());
    const size_t bytes = static_cast<size_t>(clip->GetWidth()) * clip->GetHeight() * 4;
    // A copy, because the clip's own picture changes its byte order below and the RGBA bytes are
    // needed for the comparison.
    const std::vector<uint8_t> rgba(clip->GetFrame(), clip->GetFrame() + bytes);
    const uint64_t serial = clip->GetFrameSerial();
    // The shown picture is converted again, and so is every later one.
    clip->SetFrameBGRA(true);
    EXPECT_GT(clip->GetFrameSerial(), serial) << "the picture's bytes changed";
    // The pointer is fetched again after the switch and not kept from before it.
    const uint8_t* bgra = clip->GetFrame();
    for (size_t i = 0; i < bytes; i += 4)
        ASSERT_TRUE(bgra[i] == rgba[i + 2] && bgra[i + 1] == rgba[i + 1] && bgra[i + 2] == rgba[i] &&
                    bgra[i + 3] == rgba[i + 3])
            << "byte " << i;
    // The step to the second picture shows that the order holds for newly decoded pictures as well
    // as for the converted one.
    player.Update(0.04f);
    ASSERT_EQ(2, clip->GetFrameNumber());
    const uint8_t* p = clip->GetFrame() + (static_cast<size_t>(clip->GetHeight() / 4) * clip->GetWidth() +
                                           static_cast<size_t>(clip->GetWidth() / 2)) *
                                              4;
    EXPECT_EQ(p[0], spec.colours[1].b);
    EXPECT_EQ(p[1], spec.colours[1].g);
    EXPECT_EQ(p[2], spec.colours[1].r);
}

// Opens one silent clip of the default spec, with ten pictures and no sound system. The tests
// compare with tolerance 0, so they rely on the default codec being lossless.
class VideoTest : public ClipFiles {
protected:
    void SetUp() override {
        bytes = videotest::MakeClip(spec);
        ASSERT_FALSE(bytes.empty());
        // Passes a copy, so the fixture's own bytes stay filled.
        Add(L"clip.mkv", bytes);
        ASSERT_EQ(0, player.Init(nullptr));
        clip = player.CreateClip(L"clip.mkv");
        ASSERT_NE(nullptr, clip);
    }
    SClipSpec spec;
    std::vector<uint8_t> bytes;
    CVideoPlayer player;
    CVideoClip* clip = nullptr;
};

// The frame number keeps counting over the loops while the picture wraps round: at n = 11 picture
// 0 is back, and n = 25 shows picture 24 % 10 = 4.
TEST_F(VideoTest, LoopsWithoutEnd) {
    clip->Play(true);
    for (int n = 2; n <= 25; ++n) {
        player.Update(0.04f);
        ASSERT_EQ(n, clip->GetFrameNumber());
        ExpectPicture(*clip, spec, (n - 1) % spec.frames, 0);
    }
    EXPECT_TRUE(clip->IsPlaying());
    EXPECT_FALSE(clip->IsEnd());
    // Stopping is not the same as reaching the end, so IsEnd stays false.
    clip->Stop();
    EXPECT_FALSE(clip->IsPlaying());
    EXPECT_FALSE(clip->IsEnd());
}

TEST_F(VideoTest, FrozenAndPausedClipsHold) {
    clip->Play(false);
    player.Update(0.04f);
    ASSERT_EQ(2, clip->GetFrameNumber());
    player.Frozen();
    EXPECT_TRUE(player.IsFrozen());
    // Time that passes while frozen is dropped, not saved up. After this full second, one step of
    // 0.04 s leads to picture 3 and not to the end of the clip.
    player.Update(1.0f);
    EXPECT_EQ(2, clip->GetFrameNumber());
    player.UnFrozen();
    player.Update(0.04f);
    EXPECT_EQ(3, clip->GetFrameNumber());
    ExpectPicture(*clip, spec, 2, 0);

    // Pausing a single clip follows the same rule as freezing the player: the second spent paused
    // is not caught up.
    clip->Pause();
    player.Update(1.0f);
    EXPECT_EQ(3, clip->GetFrameNumber());
    clip->Resume();
    player.Update(0.04f);
    EXPECT_EQ(4, clip->GetFrameNumber());

    // A clip created while frozen is frozen too.
    player.Frozen();
    CVideoClip* second = player.CreateClip(L"clip.mkv");
    ASSERT_NE(nullptr, second);
    // Play still shows the first picture of a frozen clip; it is the later Update that must not
    // move it.
    second->Play(false);
    player.Update(0.2f);
    EXPECT_EQ(1, second->GetFrameNumber());
    EXPECT_EQ(2u, player.GetClipCount());
    // Deletes only the second clip; the fixture's clip stays with the player.
    player.DeleteClip(second);
    EXPECT_EQ(1u, player.GetClipCount());
}

TEST_F(VideoTest, LongStepDecodesBoundedWorkAndCatchesUp) {
    clip->Play(false);
    player.Update(0.36f); // nine pictures due at once; one was decoded already
    // One update decodes a limited number of pictures, so a long step cannot stall the program.
    // The 2 stands for the picture shown by Play and the one decoded ahead; the rest is the limit
    // itself.
    EXPECT_EQ(2 + CVideoClip::kMaxDecodesPerUpdate, clip->GetFrameNumber());
    // Updates of 0 s add no time but let the clip work off its backlog. The guard ends the loop
    // after 20 rounds if it makes no progress, and the check below then fails instead of hanging.
    int guard = 0;
    while (clip->GetFrameNumber() < spec.frames && guard++ < 20) player.Update(0.0f);
    EXPECT_EQ(spec.frames, clip->GetFrameNumber());
    ExpectPicture(*clip, spec, spec.frames - 1, 0);
}

TEST_F(ClipFiles, BrokenClipsFailWithAMessage) {
    SClipSpec spec;
    std::vector<uint8_t> good = videotest::MakeClip(spec);
    ASSERT_FALSE(good.empty());
    Add(L"empty.mkv", {});
    // Bytes of one repeated value, which no container format should recognise.
    Add(L"garbage.mkv", std::vector<uint8_t>(5000, 0x5A));
    // The start of a real clip, so the container may be recognised although the pictures are
    // missing. The min keeps the range valid if the clip is shorter than 200 bytes.
    std::vector<uint8_t> headerOnly(good.begin(), good.begin() + std::min<size_t>(good.size(), 200));
    Add(L"header.mkv", headerOnly);

    CVideoPlayer player;
    player.Init(nullptr);
    struct SCase {
        const wchar_t* file;
        const wchar_t* message;
    };
    // The messages are compared as prefixes: for the three files that exist, the text after the
    // colon is left open.
    for (SCase c :
         {SCase{L"absent.mkv", L"Open video absent.mkv: file not found."},
          SCase{L"empty.mkv", L"Open video empty.mkv: "}, SCase{L"garbage.mkv", L"Open video garbage.mkv: "},
          SCase{L"header.mkv", L"Open video header.mkv: "}}) {
        // Each case is judged by its own messages alone.
        log.Clear();
        EXPECT_EQ(nullptr, player.CreateClip(c.file)) << kvrcore::WideToUtf8(c.file);
        bool found = false;
        for (const auto& r : log.Records())
            found |= r.mark == kvrcore::EDebugMark::Error && r.text.starts_with(c.message);
        EXPECT_TRUE(found) << kvrcore::WideToUtf8(c.file);
    }
    // A failed CreateClip must not leave a half-opened clip in the player's list.
    EXPECT_EQ(0u, player.GetClipCount());
}

TEST_F(ClipFiles, CutClipPlaysWhatItHasAndEnds) {
    SClipSpec spec;
    spec.frames = 20;
    std::vector<uint8_t> good = videotest::MakeClip(spec);
    ASSERT_FALSE(good.empty());
    // Cuts the file inside its picture data, so it opens normally and runs out early.
    good.resize(good.size() * 2 / 3);
    Add(L"cut.mkv", good);
    CVideoPlayer player;
    player.Init(nullptr);
    CVideoClip* clip = player.CreateClip(L"cut.mkv");
    ASSERT_NE(nullptr, clip);
    clip->Play(false);
    // Forty steps cover 1.6 s, twice the 0.8 s of the full clip, so the loop ends even if the clip
    // never does.
    for (int i = 0; i < 40 && clip->IsPlaying(); ++i) player.Update(0.04f);
    EXPECT_TRUE(clip->IsEnd());
    // How many pictures survive depends on the encoded sizes, so only the bounds are checked: more
    // than the first and fewer than all 20.
    EXPECT_GT(clip->GetFrameNumber(), 1);
    EXPECT_LT(clip->GetFrameNumber(), spec.frames);
}

TEST(VideoPack, ClipPlaysAndLoopsFromAPack) {
    SClipSpec spec;
    const std::vector<uint8_t> clipBytes = videotest::MakeClip(spec);
    ASSERT_FALSE(clipBytes.empty());
    const std::string zip =
        kvrtest::MakeStoredZip({{"Data/Roliki/Packed.mkv", std::string(clipBytes.begin(), clipBytes.end())}});
    const std::string path = std::string(KVR_BINARY_DIR) + "/video_test_pack.zip";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before InsertPack opens it.
    std::ofstream(path, std::ios::binary).write(zip.data(), static_cast<std::streamsize>(zip.size()));
    auto& fs = kvrfile::CFileSystem::Instance();
    ASSERT_EQ(0, fs.InsertPack(kvrcore::Utf8ToWide(path).c_str()));
    {
        // The inner block destroys the player and its clip before the file system lets go of the
        // pack they read from.
        CVideoPlayer player;
        player.Init(nullptr);
        CVideoClip* clip = player.CreateClip(L"data\\roliki\\packed.MKV");
        ASSERT_NE(nullptr, clip);
        clip->Play(true);
        // Twenty updates after the first picture give frame 21, which is picture 20 % 10 = 0 at
        // the start of the third round.
        for (int n = 2; n <= 2 * spec.frames + 1; ++n) player.Update(0.04f); // past the end: seeks back
        EXPECT_EQ(2 * spec.frames + 1, clip->GetFrameNumber());
        ExpectPicture(*clip, spec, 0, 0);
        EXPECT_TRUE(clip->IsPlaying());
    }
    fs.Release();
    std::remove(path.c_str());
}

class SoundClipTest : public ClipFiles {
protected:
    void SetUp() override {
        // Fifty pictures of 0.04 s give 2 s of sound, longer than the 1.2 s and 0.4 s that the
        // tests below play.
        spec.frames = 50;
        spec.options.audioRate = 44100;
        std::vector<uint8_t> bytes = videotest::MakeClip(spec);
        ASSERT_FALSE(bytes.empty());
        Add(L"talk.mkv", bytes);
        ASSERT_GE(sound.Init(), 0);
        ASSERT_EQ(0, player.Init(&sound));
        clip = player.CreateClip(L"talk.mkv");
        ASSERT_NE(nullptr, clip);
    }
    SClipSpec spec;
    // Declared before the player, which is given its address, so it is destroyed after the player.
    kvrsound::CSoundSystem sound;
    CVideoPlayer player;
    CVideoClip* clip = nullptr;
};

TEST_F(SoundClipTest, SoundFollowsThePictureWithinAFrame) {
    ASSERT_TRUE(clip->HasAudio());
    clip->Play(false);
    const double period = clip->GetFramePeriod();
    // The clip advances 1.2 s while the sleeps add up to only 150 ms. Sound that merely played on
    // in real time would soon leave the allowed 0.07 s, so it has to follow the picture.
    for (int i = 0; i < 30; ++i) {
        player.Update(static_cast<float>(period));
        const double audio = clip->GetAudioTime();
        ASSERT_GE(audio, 0.0);
        // One frame, plus the output's own block that may be under way.
        EXPECT_NEAR(clip->GetTime(), audio, period + 0.03) << "update " << i;
        kvrcore::SleepMilliseconds(5); // the output runs on in real time between updates
    }
}

TEST_F(SoundClipTest, FrozenClipSoundStops) {
    clip->Play(false);
    for (int i = 0; i < 5; ++i) player.Update(0.04f);
    player.Frozen();
    kvrcore::SleepMilliseconds(60); // let a block that was under way finish
    // Taken after the short wait, because a block already handed to the output may still move the
    // audio time just after freezing.
    const double before = clip->GetAudioTime();
    kvrcore::SleepMilliseconds(150);
    EXPECT_DOUBLE_EQ(before, clip->GetAudioTime());
    player.UnFrozen();
    // Read after unfreezing, so the result shows that the clock takes up exactly the new 0.2 s and
    // nothing of the time spent frozen.
    const double t = clip->GetTime();
    player.Update(0.2f);
    EXPECT_NEAR(t + 0.2, clip->GetTime(), 1e-6);
}

TEST(VideoWriter, RefusesWhatItCannotWrite) {
    kvrcore::CDebugCapture log(kvrvideo::VideoLog());
    kvrvideo::CVideoWriter w;
    kvrvideo::CVideoWriter::SOptions o;
    o.codec = "no-such-codec";
    EXPECT_LT(w.Begin(o), 0);
    EXPECT_TRUE(log.Has(L"Video writer: no encoder no-such-codec."));
    // A codec that exists, so the next failure can come only from the width of 0.
    o.codec = "ffv1";
    o.width = 0;
    EXPECT_LT(w.Begin(o), 0);
    std::vector<uint8_t> out;
    // No Begin has succeeded, so both calls must report an error. AddFrame can be given null here
    // because there is no open clip to take a picture.
    EXPECT_LT(w.End(out), 0);
    EXPECT_LT(w.AddFrame(nullptr), 0);
}

} // namespace

// The sample-data tool: its sounds and its clip are what the engine plays.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "KVRFileSystem/FileSystem.h"
#include "KVRSound/SoundSystem.h"
#include "KVRVideoPlayer/VideoClip.h"
#include "KVRVideoPlayer/VideoPlayer.h"

namespace {

// Runs the kvrmedia program as a child process and checks what it leaves on disk. Clips are opened
// and stepped by the engine's own player, while sound files are read byte by byte at fixed WAV
// header offsets. The fixture gives a case an emptied folder, a sound system and a player. Its
// Open puts the clip's bytes into the shared file system instance under dataName, and TearDown
// takes them out again.
const std::string kTool = std::string(KVR_BINARY_DIR) + "/kvrmedia";

// Arguments reach the shell unquoted, so paths passed here must hold no spaces or shell
// characters.
int RunTool(const std::string& args) {
    const int status = std::system((kTool + " " + args + " 2>/dev/null >/dev/null").c_str());
    // -1 stands for a shell that did not exit normally, so it matches none of the codes 0, 1 and 2
    // expected below.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Little-endian read: 22050 is stored as 22 56 00 00 and comes back as 0x5622. There is no bounds
// check, so at + bytes must lie within b, and bytes is at most 4.
uint32_t LE(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(b[at + i]) << (8 * i);
    return v;
}

class MediaTool : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder per case: the cases run side by side as separate processes.
        dir = std::filesystem::path(KVR_BINARY_DIR) /
              ("kvrmedia_test_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // The file system instance outlives the fixture; dataName stays empty in cases that never
        // call Open.
        if (!dataName.empty()) kvrfile::CFileSystem::Instance().RemoveMemoryFile(dataName);
        std::filesystem::remove_all(dir);
    }
    // The clip file made by the tool, opened by the engine's player as a data file.
    kvrvideo::CVideoClip* Open(const std::filesystem::path& clipPath) {
        dataName = L"Data\\Roliki\\" + clipPath.filename().wstring();
        kvrfile::CFileSystem::Instance().AddMemoryFile(dataName, ReadAll(clipPath));
        if (sound.Init() < 0) return nullptr;
        player.Init(&sound);
        return player.CreateClip(dataName.c_str());
    }
    std::filesystem::path dir;
    std::wstring dataName;
    kvrsound::CSoundSystem sound;
    // Declared after sound, so it is destroyed before the sound system it was given.
    kvrvideo::CVideoPlayer player;
};

TEST_F(MediaTool, ClipPlaysForItsLengthWithSound) {
    const std::filesystem::path clipPath = dir / "intro.mkv";
    ASSERT_EQ(0, RunTool("video " + clipPath.string() + " 1 128 72 25"));
    kvrvideo::CVideoClip* clip = Open(clipPath);
    ASSERT_NE(nullptr, clip);
    EXPECT_EQ(128, clip->GetWidth());
    EXPECT_EQ(72, clip->GetHeight());
    EXPECT_TRUE(clip->HasAudio());
    clip->Play(false);
    // 40 steps of 0.04 s make 1.6 s, enough for the one-second clip, and the limit stops the loop
    // if the clip never ends.
    for (int i = 0; i < 40 && clip->IsPlaying(); ++i) player.Update(0.04f);
    EXPECT_TRUE(clip->IsEnd());
    EXPECT_EQ(25, clip->GetFrameNumber());
}

// A clip made from a picture shows that picture: a half red, half blue picture stays so in the first frame.
TEST_F(MediaTool, ClipFromAPictureShowsThePicture) {
    const std::filesystem::path picture = dir / "halves.ppm", clipPath = dir / "halves.mkv";
    {
        // The inner scope closes the stream, so the whole picture is on disk before the tool reads
        // it.
        std::ofstream out(picture, std::ios::binary);
        out << "P6\n64 36\n255\n";
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < 64; ++x) out << (x < 32 ? "\xC8\x20\x20" : "\x20\x20\xC8");
    }
    ASSERT_EQ(0, RunTool("video " + clipPath.string() + " 1 64 36 25 " + picture.string()));
    kvrvideo::CVideoClip* clip = Open(clipPath);
    ASSERT_NE(nullptr, clip);
    // With BGRA off, byte 0 of a pixel is red and byte 2 is blue, as the checks below index them.
    clip->SetFrameBGRA(false);
    clip->Play(false);
    for (int i = 0; i < 4 && !clip->GetFrame(); ++i) player.Update(0.04f);
    const uint8_t* frame = clip->GetFrame();
    ASSERT_NE(nullptr, frame);
    // Row 18, column 8, four bytes a pixel: (18 * 64 + 8) * 4 = 4640. Both samples lie well away
    // from the colour border at column 32, and the loose limits allow for coding loss from 200 and
    // 32.
    const uint8_t* left = frame + (18 * 64 + 8) * 4;
    const uint8_t* right = frame + (18 * 64 + 56) * 4;
    EXPECT_GT(left[0], 150);
    EXPECT_LT(left[2], 80);
    EXPECT_LT(right[0], 80);
    EXPECT_GT(right[2], 150);

    // A picture that cannot be read makes no clip.
    EXPECT_EQ(2, RunTool("video " + (dir / "none.mkv").string() + " 1 64 36 25 " + (dir / "none.png").string()));
    EXPECT_FALSE(std::filesystem::exists(dir / "none.mkv"));
}

TEST_F(MediaTool, SoundTableGivesOneWavPerFile) {
    const std::filesystem::path table = dir / "Sounds.xml";
    // The temporary stream closes at the end of the statement, so the table is complete before the
    // tool starts.
    std::ofstream(table) << R"(<Sounds>
  <Sound Name="Music_Menu" File="DataLoc\Sounds\music_menu.wav" Channel="1" Loop="1"/>
  <Sound Name="AS_Groza_L" File="DataLoc\Sounds\groza_l.wav" Loop="1"/>
  <Sound Name="I_Info" File="DataLoc\Sounds\info.wav" Channel="2"/>
</Sounds>)";
    ASSERT_EQ(0, RunTool("sounds " + table.string() + " " + (dir / "data").string()));
    struct SCase {
        const char* file;
        double seconds;
    };
    for (SCase c : {SCase{"music_menu.wav", 4.0}, SCase{"groza_l.wav", 2.0}, SCase{"info.wav", 0.4}}) {
        const std::vector<uint8_t> wav = ReadAll(dir / "data" / "DataLoc" / "Sounds" / c.file);
        // Stops before LE could read past the end of a missing or short file.
        ASSERT_GT(wav.size(), 44u) << c.file;
        EXPECT_EQ(0, std::memcmp(wav.data(), "RIFF", 4)) << c.file;
        EXPECT_EQ(1u, LE(wav, 20, 2)) << c.file;     // PCM
        EXPECT_EQ(22050u, LE(wav, 24, 4)) << c.file; // rate
        EXPECT_EQ(16u, LE(wav, 34, 2)) << c.file;    // bits
        // Two bytes a sample on one channel: 4 s is 176400 data bytes, and 176400 / 2 / 22050 = 4.
        EXPECT_NEAR(c.seconds, LE(wav, 40, 4) / 2.0 / 22050.0, 1e-3) << c.file;
        // The samples follow the 44-byte header directly and nothing comes after them.
        EXPECT_EQ(wav.size(), 44u + LE(wav, 40, 4)) << c.file;
    }

    // A name that leaves the data folder is skipped and reported; a bad table and command line fail.
    std::ofstream(table) << R"(<Sounds><Sound Name="x" File="..\..\x.wav"/></Sounds>)";
    EXPECT_EQ(2, RunTool("sounds " + table.string() + " " + (dir / "data").string()));
    EXPECT_FALSE(std::filesystem::exists(dir / "x.wav"));
    std::ofstream(table) << "<Other/>";
    EXPECT_EQ(2, RunTool("sounds " + table.string() + " " + (dir / "data").string()));
    // Command line errors exit with 1, unlike the 2 for input that cannot be used.
    EXPECT_EQ(1, RunTool("video"));
    EXPECT_EQ(1, RunTool("tone " + (dir / "t.wav").string() + " -1"));
}

} // namespace

// The program's own start-up and frame loop in a child process, played with input events up to the story's
// save when the intro gives way to the first episode, and killed with SIGKILL while that save is written and
// just after it. Each next child is the restart: it finds no temporary file, the player loads whole, and the
// story resumes at the step of the last save that finished, never before it.
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ChildProcess.h"
#include "SaveFolder.h"
#include "playthrough/PlaythroughRun.h"
#include "unit/Profiles/LargeProfile.h"

namespace fs = std::filesystem;

namespace {

constexpr wchar_t kPlayer[] = L"Kira";
constexpr long kWaitPolls = 240000;  // of 1 ms: a start, the menus and the intro on a slow, sanitized build
constexpr long kSavePolls = 4000000; // folder listings without pause: a profile write in progress
constexpr SPoint kCorner{1016, 8};   // a spot with nothing to click on any start-up screen or the main menu

class StorySaveKill : public Playthrough, protected SChildProcess {
protected:

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Playthrough::SetUp());
        dir.Write(User("game.ini"),
                  "[Video]\nFullScreen=0\nWidth=1024\nHeight=768\n[Game]\nPlayerName=Kira\n");
        dir.MakeDir("marks");
    }
    void TearDown() override {
        if (child > 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
        Playthrough::TearDown();
    }

    // Kira at the intro of the main story, with a few MB of scene saves so that a write takes a while.
    CPlayerProfile Prepared() const {
        CPlayerProfile p = Anna();
        p.name = kPlayer;
        p.resumeStep = L"Step_001";
        p.playMode = 1;
        p.ghostCount = 7;
        p.backSaves = LargeProfile(40).backSaves;
        return p;
    }

    std::string Mark(const std::string& name) const { return dir.Path("marks/" + name); }
    std::string ReadMark(const std::string& name) const {
        std::ifstream in(Mark(name));
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Written whole or not at all: the parent polls for it.
    void WriteMark(const std::string& name, const std::string& text) const {
        { std::ofstream(Mark(name) + ".part") << text; }
        fs::rename(Mark(name) + ".part", Mark(name));
    }

    // The child: the program from its start to the first scene of the story. It marks the main menu (the
    // restart is done), the step the story resumed at, and, in the last round, closes the window there.
    void RunChild(const std::wstring& resumeAt, bool last) {
        // Clicks skip the start-up logos.
        script.Until(
            "the main menu",
            [n = 0]() mutable {
                const bool down = n % 2 == 1;
                if (g_screen == SCREEN_MAIN_MENU) {
                    if (down) Button(false, kCorner.x, kCorner.y); // no button left held for the menu
                    return true;
                }
                Button(++n % 2 == 1, kCorner.x, kCorner.y);
                return false;
            },
            40000);
        script.Do("mark the menu", [this] { WriteMark("menu", ""); });
        EnterFromMainMenu(kMainStory);
        script.Until(
            "the story resumed",
            [] {
                CLogic* l = Logic();
                return g_screen == SCREEN_GAME && l && l->stepIndex >= 0 &&
                       l->stepIndex < static_cast<int32_t>(l->steps.size());
            },
            600);
        script.Do("mark the step", [this] {
            WriteMark("resumed",
                      kvrcore::WideToUtf8(Logic()->steps[static_cast<size_t>(Logic()->stepIndex)].NameStep));
        });
        if (resumeAt == L"Step_001") {
            script.Until(
                "the intro", [] { return InMode(LOGIC_MODE_ROLIK); }, 600);
            script.Wait(30);
            ClickAt("the intro's screen (skip)", kNeutral);
        }
        WaitScene(L"Back_S1.xml");
        if (!last)
            script.Until(
                "the kill", [] { return false; }, kFrameGuard);
        Play();
        ::_exit(script.Finished() && script.stuck.empty() ? 0 : 3);
    }
    void Fork(const std::wstring& resumeAt, bool last) {
        for (const char* m : {"menu", "resumed"}) fs::remove(Mark(m));
        std::fflush(nullptr);
        child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) RunChild(resumeAt, last);
    }

    std::string Users() const { return dir.Path(User("Users")); }
    std::string PlayerFile() const { return Users() + "/Kira.dat"; }
    long long TempSize() const { return SaveTempSize(Users()); }
    ino_t PlayerFileId() const { return FileId(PlayerFile()); }
    // The player as the next start reads it; false when the file does not load.
    bool ReadPlayer(CPlayerProfile& p) const {
        std::FILE* f = std::fopen(PlayerFile().c_str(), "rb");
        if (!f) return false;
        const bool ok = p.Read(f);
        std::fclose(f);
        return ok;
    }
    // Every scene save of the prepared player is there as it was (the story may add its own).
    static bool KeepsScenes(const CPlayerProfile& p, const CPlayerProfile& prepared) {
        for (const auto& [name, save] : prepared.backSaves) {
            auto it = p.backSaves.find(name);
            if (it == p.backSaves.end() || !(it->second == save)) return false;
        }
        return true;
    }
    std::string Log() const {
        std::ifstream in(dir.Path(User("log.html")));
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

struct SMoment {
    const char* name;
    double written; // the share of the save's scene data written at the kill; below 0, the rename is done
};

} // namespace

TEST_F(StorySaveKill, KillsAroundTheFirstEpisodesSaveLeaveAPlayerThatResumesAtOrAfterIt) {
    const CPlayerProfile prepared = Prepared();
    WritePlayer(prepared);
    // The save of the episode's start holds at least the scene saves; the half of those is surely mid-write.
    long long sceneBytes = 0;
    {
        CPlayerProfile scenes;
        scenes.backSaves = prepared.backSaves;
        std::FILE* f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(scenes.Write(f));
        sceneBytes = std::ftell(f);
        std::fclose(f);
    }
    const SMoment moments[] = {
        {"save begun", 0.0},
        {"save half written", 0.5},
        {"save renamed", -1.0},
    };
    std::wstring lastSave = prepared.resumeStep;
    int writesHit = 0;
    for (const SMoment& m : moments) {
        SCOPED_TRACE(m.name);
        ASSERT_NO_FATAL_FAILURE(Fork(lastSave, false));
        ASSERT_TRUE(WaitFor([&] { return fs::exists(Mark("menu")); }, kWaitPolls, 1000))
            << "the program starts";
        EXPECT_LT(TempSize(), 0) << "the start removed a killed save's temporary file";
        ASSERT_TRUE(WaitFor([&] { return fs::exists(Mark("resumed")); }, kWaitPolls, 1000));
        EXPECT_EQ(ReadMark("resumed"), kvrcore::WideToUtf8(lastSave)) << "the story resumes at the last save";
        const ino_t before = PlayerFileId();
        if (m.written >= 0.0) {
            const long long wanted = static_cast<long long>(m.written * static_cast<double>(sceneBytes));
            // A save that finishes before the poll sees it ends the wait too.
            WaitFor([&] { return TempSize() >= wanted || PlayerFileId() != before; }, kSavePolls, 0);
        } else {
            WaitFor([&] { return PlayerFileId() != before; }, kWaitPolls, 100);
        }
        EXPECT_TRUE(child > 0) << "the child was still running at the kill";
        Kill();

        // A write cut short leaves its temporary file and the last finished save; a finished one is the
        // episode's start.
        const bool cut = TempSize() >= 0;
        writesHit += cut;
        if (m.written < 0.0) {
            EXPECT_FALSE(cut);
        }
        CPlayerProfile p;
        ASSERT_TRUE(ReadPlayer(p)) << "the player loads";
        EXPECT_EQ(p.name, prepared.name);
        EXPECT_EQ(p.ghostCount, prepared.ghostCount);
        EXPECT_TRUE(KeepsScenes(p, prepared)) << "a whole save";
        EXPECT_EQ(p.resumeStep, cut ? lastSave : std::wstring(L"Step_002"));
        lastSave = p.resumeStep;
    }
    EXPECT_GT(writesHit, 0) << "some kill hit the save in progress";

    // The last restart: the story goes on from the episode's start into the first scene, and the window's
    // close saves it there.
    ASSERT_NO_FATAL_FAILURE(Fork(lastSave, true));
    ASSERT_TRUE(WaitFor([&] { return fs::exists(Mark("resumed")); }, kWaitPolls, 1000));
    EXPECT_EQ(ReadMark("resumed"), "Step_002");
    EXPECT_FALSE(WaitFor([] { return false; }, kWaitPolls, 1000)) << "the child ends by itself";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's script ran to its end";
    EXPECT_LT(TempSize(), 0);
    EXPECT_EQ(Log().find("damaged"), std::string::npos);
    CPlayerProfile p;
    ASSERT_TRUE(ReadPlayer(p));
    EXPECT_EQ(p.resumeStep, L"Step_003");
    EXPECT_TRUE(KeepsScenes(p, prepared));
}

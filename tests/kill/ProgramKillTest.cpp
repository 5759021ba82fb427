// The program itself on the sample data, killed with SIGKILL while loading and around the save of the window's
// close, and started again each time: the player always loads, resumes from the last save that finished, and
// the next start leaves no temporary file behind.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ChildProcess.h"
#include "SaveFolder.h"
#include "Platform/Platform.h"
#include "Profiles/ProfileManager.h"
#include "unit/Profiles/LargeProfile.h"

namespace fs = std::filesystem;

namespace {

constexpr const char kPlayer[] = "Kira";

// Upper bounds of the waits on the program (a slow, sanitized build on a loaded machine included); the waits
// end as soon as what they wait for is there.
constexpr long kStartPolls = 240000; // of 1 ms: the loading screen up to the main menu
constexpr long kSavePolls = 2000000; // folder listings without pause: a profile write in progress

class ProgramKill : public testing::Test, protected SChildProcess {
protected:
    fs::path root, user, users;

    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "programkill_XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        // The per-user folder the program makes under XDG_DATA_HOME: the maker's folder and the sample's
        // save folder.
        user = root / "Orsolin Entertainment" / "Brindlecourt";
        users = user / "Users";
        fs::create_directories(users);
        std::ofstream(user / "game.ini") << "[Game]\nPlayerName=" << kPlayer << "\n";
    }
    void TearDown() override {
        if (child > 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
        fs::remove_all(root);
    }

    std::unique_ptr<CProfileManager> Manager() const {
        auto m = std::make_unique<CProfileManager>();
        m->SetBaseFolder(kvrplatform::WidePath(user.string()));
        m->Load();
        return m;
    }

    // The player's last finished save: a large game (a few MB, so that its write takes a while) whose ghost
    // counter tells one save from the next.
    CPlayerProfile SavePlayer(int ghosts) const {
        CPlayerProfile p = LargeProfile(40);
        p.name = kvrcore::Utf8ToWide(kPlayer);
        p.resumeStep = L"Step_004";
        p.playMode = 1;
        p.ghostCount = ghosts;
        auto m = Manager();
        m->SaveUser(p);
        m.reset(); // its final write is the same save
        return p;
    }

    void Start(const std::string& dataDir = KVR_GAMEDATA_DIR) {
        fs::remove(user / "progressInfo");
        child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (::chdir(dataDir.c_str()) != 0) ::_exit(126);
            ::setenv("XDG_DATA_HOME", root.c_str(), 1);
            ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            ::execl(KVR_PROGRAM, KVR_PROGRAM, static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    bool AtMainMenu() const { return fs::exists(user / "progressInfo"); }
    // The loading screen is over once it has written its step times.
    bool WaitForMainMenu() {
        return WaitFor([&] { return AtMainMenu(); }, kStartPolls, 1000);
    }
    // Ends the program as its window's close would; its exit code (-1 when it did not exit by itself).
    int Close() {
        if (child > 0) {
            ::kill(child, SIGTERM);
            if (::waitpid(child, &status, 0) != child) status = -1;
            child = -1;
        }
        return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    long long TempSize() const { return SaveTempSize(users); }
    ino_t PlayerFileId() const { return FileId(users / (std::string(kPlayer) + ".dat")); }
    std::string Log() const {
        std::ifstream in(user / "log.html");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

// The moments of a kill: while loading, and around the save of the window's close: its temporary file begun,
// half written, and just after the rename.
struct SMoment {
    const char* name;
    bool close;
    double written; // close: the share of the file written at the kill; below 0, the rename is done
};

} // namespace

// Each start is also the restart after the kill before it: once it is at the main menu, the killed write has
// left no temporary file and the player's file holds the last finished save whole.
TEST_F(ProgramKill, EveryKillAroundASavePointLeavesAPlayerThatLoadsAndResumes) {
    const SMoment moments[] = {
        {"loading", false, 0.0},
        {"close save begun", true, 0.0},
        {"close save half written", true, 0.5},
        {"close save renamed", true, -1.0},
        {"none: the last restart", false, -1.0},
    };
    const CPlayerProfile saved = SavePlayer(7);
    const std::string file = (users / (std::string(kPlayer) + ".dat")).string();
    const long long full = static_cast<long long>(fs::file_size(file));
    int writesHit = 0;
    for (const SMoment& m : moments) {
        SCOPED_TRACE(m.name);
        Start();
        if (m.written >= 0.0 || m.close) {
            ASSERT_TRUE(WaitFor([&] { return Log().find("Start game [OK].") != std::string::npos; }, kStartPolls,
                                1000));
        }
        if (!m.close && m.written >= 0.0) {
            EXPECT_TRUE(Running()) << "the program is still running at the kill";
            Kill();
            continue;
        }
        ASSERT_TRUE(WaitForMainMenu()) << "the program starts again";
        EXPECT_LT(TempSize(), 0) << "the start removed the killed save's temporary file";
        EXPECT_EQ(Log().find("damaged"), std::string::npos) << Log();
        {
            std::FILE* f = std::fopen(file.c_str(), "rb");
            ASSERT_NE(f, nullptr);
            CPlayerProfile p;
            EXPECT_TRUE(p.Read(f)) << "the player loads";
            std::fclose(f);
            EXPECT_EQ(p.name, saved.name);
            EXPECT_EQ(p.ghostCount, saved.ghostCount);
            EXPECT_EQ(p.resumeStep, saved.resumeStep) << "it resumes at the step of the last save";
            EXPECT_EQ(p.backSaves, saved.backSaves) << "a whole save";
            EXPECT_EQ(p.inventory, saved.inventory);
        }
        if (!m.close) {
            EXPECT_EQ(Close(), 0) << "a normal close ends with 0";
            break;
        }
        const ino_t shown = PlayerFileId();
        ::kill(child, SIGTERM);
        bool reached;
        if (m.written >= 0.0) {
            const long long wanted = static_cast<long long>(m.written * static_cast<double>(full));
            reached = WaitFor([&] { return TempSize() >= wanted; }, kSavePolls, 0);
            writesHit += reached;
        } else {
            reached = WaitFor([&] { return PlayerFileId() != shown; }, kStartPolls * 10, 100);
        }
        EXPECT_TRUE(reached || child < 0) << "the close ended the program before the moment";
        Kill();
    }
    auto manager = Manager();
    ASSERT_EQ(manager->GetCount(), 1);
    EXPECT_EQ(manager->GetProfile(0).backSaves, saved.backSaves);
    EXPECT_GT(writesHit, 0) << "some kill hit a profile write in progress";
}

// A start that fails (here: the sample's configuration without any of its data) ends with a failure code,
// and a normal close of a good start with 0 (above).
TEST_F(ProgramKill, FailedStartEndsWithAFailureCode) {
    const fs::path data = root / "broken";
    fs::create_directories(data / "DataLoc");
    fs::copy_file(fs::path(KVR_GAMEDATA_DIR) / "DataLoc" / "config.xml", data / "DataLoc" / "config.xml");
    Start(data.string());
    ASSERT_FALSE(WaitFor([] { return false; }, kStartPolls, 1000)) << "the failed start ends by itself";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(Log().find("class=\"error\""), std::string::npos) << "the failure is logged";
}

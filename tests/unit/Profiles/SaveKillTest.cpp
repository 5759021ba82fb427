// A save killed at any moment of its write: the player still loads, and the next start removes the
// unfinished temporary file.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

#include "Platform/Platform.h"
#include "Profiles/ProfileManager.h"
#include "unit/Profiles/LargeProfile.h"

namespace fs = std::filesystem;

namespace {
struct STempTree {
    fs::path root;
    STempTree() {
        std::string tmpl = (fs::temp_directory_path() / "savekill_XXXXXX").string();
        if (::mkdtemp(tmpl.data())) root = tmpl;
    }
    ~STempTree() {
        if (!root.empty()) fs::remove_all(root);
    }
};

std::unique_ptr<CProfileManager> Manager(const fs::path& base) {
    auto m = std::make_unique<CProfileManager>();
    m->SetBaseFolder(kvrplatform::WidePath(base.string()));
    m->Load();
    return m;
}

std::set<std::string> Files(const fs::path& folder) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
    return out;
}

// Size of the temporary file of a save in progress; -1 when there is none.
long long TempSize(const fs::path& users) {
    for (const auto& e : fs::directory_iterator(users)) {
        const std::string name = e.path().filename().string();
        std::error_code ec;
        if (name.find(".dat.tmp") != std::string::npos) {
            const auto size = fs::file_size(e.path(), ec);
            return ec ? 0 : static_cast<long long>(size);
        }
    }
    return -1;
}
} // namespace

TEST(SaveKill, KilledSaveLosesNothingAndLeavesNoLitter) {
    STempTree tree;
    ASSERT_FALSE(tree.root.empty());
    const fs::path base = tree.root / "user", users = base / "Users";
    fs::create_directories(base);
    CPlayerProfile big = LargeProfile(30);
    big.name = L"Big";
    Manager(base)->SaveUser(big);
    const uintmax_t full = fs::file_size(users / "Big.dat");

    // Moments: before the temporary file exists, as soon as it does, part-written, completely written.
    const double moments[] = {-1.0, 0.0, 0.25, 0.5, 0.75, 1.0};
    int littered = 0;
    for (double moment : moments) {
        SCOPED_TRACE(moment);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves for ever with a counter that changes each time; the manager's own final write never runs.
            CProfileManager m;
            m.SetBaseFolder(kvrplatform::WidePath(base.string()));
            m.Load();
            for (int i = 1;; ++i) {
                big.ghostCount = i;
                m.SaveUser(big);
            }
        }
        if (moment >= 0.0) {
            // Polls the folder (no clock): the child is killed once its write has reached the moment.
            const long long wanted = static_cast<long long>(moment * static_cast<double>(full));
            for (long spins = 0; spins < 300000; ++spins) {
                const long long size = TempSize(users);
                if (size >= 0 && size >= wanted) break;
            }
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status));
        if (TempSize(users) >= 0) ++littered;

        auto m = Manager(base);
        ASSERT_EQ(m->GetCount(), 1);
        EXPECT_EQ(m->GetProfile(0).name, L"Big");
        EXPECT_EQ(m->GetProfile(0).backSaves, big.backSaves) << "the file is a whole save";
        EXPECT_EQ(Files(users), (std::set<std::string>{"Big.dat"})) << "the start removed the temporary file";
        m.reset(); // its final write is a whole save too
    }
    EXPECT_GT(littered, 0) << "some kill hit a save in progress";
}

// Only the save's own temporary names are removed.
TEST(SaveKill, StartRemovesOnlyTheSavesOwnTemporaryFiles) {
    STempTree tree;
    const fs::path users = tree.root / "user" / "Users";
    fs::create_directories(users);
    const std::set<std::string> kept = {"notes.tmp", "Ann.dat.tmp", "Ann.dat.tmp12345", "Ann.dat.tmpABCDEFG",
                                        "Ann.sav.tmpABC123", "Ann.dat.tmp-ABC12"};
    auto touch = [&](const std::string& n) { std::fclose(std::fopen((users / n).c_str(), "wb")); };
    for (const auto& n : kept) touch(n);
    for (const char* n : {"Ann.dat.tmpAbC123", "x.dat.tmp000000"}) touch(n);
    fs::create_directories(users / "Dir.dat.tmpABCDEF");
    Manager(tree.root / "user");
    std::set<std::string> expected = kept;
    expected.insert("Dir.dat.tmpABCDEF");
    EXPECT_EQ(Files(users), expected);
}

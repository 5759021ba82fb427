// The profile manager on a real folder: loading, saving, deleting, and the file names of players.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/resource.h>

#include "KVRCore/DebugLog.h"
#include "Platform/Platform.h"
#include "Profiles/ProfileFileName.h"
#include "Profiles/ProfileManager.h"
#include "WinMain.h"
#include "ProfileTestUtil.h"

namespace fs = std::filesystem;

namespace {
// ghostCount serves as a version mark in these tests: it shows which of several saves of one
// player was loaded.
CPlayerProfile Named(const std::wstring& name, int32_t ghosts = 0) {
    CPlayerProfile p;
    p.name = name;
    p.ghostCount = ghosts;
    return p;
}

// Each test gets its own folder tree. The managed folder lies one level below root, so a path that
// climbs out of it still lands where Tree can see it and TearDown removes it.
class ProfileManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "profiles_XXXXXX").string();
        // mkdtemp replaces the X characters inside the string itself and creates the folder, so
        // the path may be taken from tmpl only after the call.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        base = root / "user";
        fs::create_directories(base);
        users = base / "Users";
        save = base / "Save";
    }
    void TearDown() override { fs::remove_all(root); }

    // Creating another manager stands for restarting the game: it knows just what is on disk. The
    // base folder must be set before Load. Destroying a manager writes its list once more, so the
    // tests control when that happens through scopes and reset.
    std::unique_ptr<CProfileManager> Manager() {
        auto m = std::make_unique<CProfileManager>();
        m->SetBaseFolder(kvrplatform::WidePath(base.string()));
        m->Load();
        return m;
    }

    fs::path UserFile(const std::wstring& fileName) const {
        return users / kvrplatform::NativePath(fileName);
    }

    // Writes the file without the manager, so the file name and the player name inside can
    // disagree, as after a rename or a copy by hand.
    void PutFile(const std::wstring& fileName, const CPlayerProfile& p) {
        fs::create_directories(users);
        Bytes b = WriteToBytes([&](std::FILE* f) { return p.Write(f); });
        PutBytes(UserFile(fileName), b);
    }
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // when the next line runs. The folder has to exist already; it is not created here.
    static void PutBytes(const fs::path& path, const Bytes& b) {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
    }
    // A file that cannot be opened gives an empty result, the same as an empty file.
    static Bytes GetBytes(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Every entry below the test's root folder, relative to it.
    std::set<std::string> Tree() const {
        std::set<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(root))
            out.insert(fs::relative(e.path(), root).string());
        return out;
    }
    // The iterator throws when the folder is missing, so this is called only after a manager or
    // PutFile has created Users.
    std::set<std::string> UserFiles() const {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(users)) out.insert(e.path().filename().string());
        return out;
    }

    fs::path root, base, users, save;
};
} // namespace

TEST_F(ProfileManagerTest, LoadCreatesUsersFolder) {
    auto m = Manager();
    EXPECT_EQ(m->GetCount(), 0);
    EXPECT_TRUE(fs::is_directory(users));
}

TEST_F(ProfileManagerTest, DamagedFilesAreLeftOutAndKept) {
    PutFile(L"Good.dat", Named(L"Good"));
    CPlayerProfile other = Named(L"Other");
    Bytes v3 = WriteToBytes([&](std::FILE* f) { return other.Write(f); });
    // The version is stored low byte first, so changing byte 0 turns version 2 into 3 and leaves
    // the rest of the file valid.
    v3[0] = 3;
    PutBytes(users / "Version3.dat", v3);
    // 900 bytes end inside the logic block (820 to 1056). The version goes back to 2, so that the
    // missing data is the one reason to refuse this file.
    Bytes cut(v3.begin(), v3.begin() + 900);
    cut[0] = 2;
    PutBytes(users / "Cut.dat", cut);
    PutBytes(users / "Empty.dat", {});
    fs::create_directories(users / "Folder.dat");
    PutFile(L"NotAProfile.txt", Named(L"Txt"));

    // The capture must exist before the manager loads, or the warnings are gone. Three are
    // expected, for the wrong version, the cut file and the empty one. The folder named like a
    // profile and the .txt file are passed over without a warning.
    kvrcore::CDebugCapture capture;
    auto m = Manager();
    ASSERT_EQ(m->GetCount(), 1);
    EXPECT_EQ(m->GetProfile(0).name, L"Good");
    int warnings = 0;
    for (const auto& r : capture.Records())
        if (r.mark == kvrcore::EDebugMark::Warning && r.text.find(L"left out") != std::wstring::npos)
            ++warnings;
    EXPECT_EQ(warnings, 3);

    m->WriteAll();
    m.reset();
    EXPECT_EQ(GetBytes(users / "Version3.dat"), v3) << "rejected files stay untouched";
    EXPECT_EQ(GetBytes(users / "Cut.dat"), cut);
    EXPECT_TRUE(fs::exists(users / "Empty.dat"));
}

TEST_F(ProfileManagerTest, NameLookups) {
    auto m = Manager();
    m->SaveUser(Named(L"Bob"));
    m->SaveUser(Named(L"\u00c4rger"));
    m->SaveUser(Named(L"Zoe"));
    struct Case {
        const wchar_t* name;
        int found;
        int used;
    };
    const Case cases[] = {
        {L"Bob", 0, 1},         {L"bOB", 0, 1},        {L"  bob  ", -1, 1}, {L"Bo", -1, 0},
        {L"\u00e4rger", -1, 0}, {L"\u00c4RGER", 1, 1}, {L"zoe ", -1, 1},    {L"", -1, 0},
    };
    for (const auto& c : cases) {
        CPlayerProfile out = Named(L"untouched");
        EXPECT_EQ(m->FindUser(c.name, out), c.found) << kvrcore::WideToUtf8(c.name);
        EXPECT_EQ(out.name, c.found >= 0 ? m->GetProfile(c.found).name : L"untouched");
        EXPECT_EQ(m->IsNameUsed(c.name), c.used) << kvrcore::WideToUtf8(c.name);
    }
    // The old content checks that GetNames replaces the list and does not append to it.
    std::vector<std::wstring> names = {L"stale"};
    m->GetNames(names);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Bob", L"\u00c4rger", L"Zoe"}));

    CPlayerProfile out = Named(L"untouched");
    // With three players the valid indexes are 0 to 2. Outside that range the result is 0 and the
    // output profile is not touched.
    EXPECT_EQ(m->SelectUser(-1, out), 0);
    EXPECT_EQ(m->SelectUser(3, out), 0);
    EXPECT_EQ(out.name, L"untouched");
    EXPECT_EQ(m->SelectUser(2, out), 1);
    EXPECT_EQ(out.name, L"Zoe");
}

TEST_F(ProfileManagerTest, SaveWritesOneWholeFileAndReloads) {
    const std::wstring cwd = kvrplatform::GetCurrentDir();
    auto m = Manager();
    m->SaveUser(Named(L""));
    EXPECT_EQ(m->GetCount(), 0) << "a nameless profile is never saved";
    EXPECT_TRUE(UserFiles().empty());

    CPlayerProfile ann = Named(L"Ann", 3);
    ann.SetBackInt(L"hall", L"door", nullptr, 2);
    m->SaveUser(ann);
    EXPECT_EQ(UserFiles(), (std::set<std::string>{"Ann.dat"})) << "no temporary file is left";
    // Saving a known player updates the entry and its file, so the count stays at 1.
    ann.ghostCount = 4;
    m->SaveUser(ann);
    EXPECT_EQ(m->GetCount(), 1);
    EXPECT_EQ(kvrplatform::GetCurrentDir(), cwd);

    auto again = Manager();
    ASSERT_EQ(again->GetCount(), 1);
    EXPECT_EQ(again->GetProfile(0), ann);

    // The manager's final write keeps the list's state.
    again->GetProfile(0).ghostCount = 9;
    again.reset();
    auto third = Manager();
    EXPECT_EQ(third->GetProfile(0).ghostCount, 9);
}

TEST_F(ProfileManagerTest, NewLetterCaseReplacesTheOldFile) {
    {
        auto m = Manager();
        m->SaveUser(Named(L"Bob", 1));
        // The letter case changes both the entry and the file name. If Bob.dat stayed behind, the
        // folder would hold two files of one player and the next load would have to choose between
        // them.
        m->SaveUser(Named(L"BOB", 2));
        ASSERT_EQ(m->GetCount(), 1);
        EXPECT_EQ(m->GetProfile(0).name, L"BOB");
        EXPECT_EQ(UserFiles(), (std::set<std::string>{"BOB.dat"}));
    }
    auto m = Manager();
    ASSERT_EQ(m->GetCount(), 1);
    EXPECT_EQ(m->GetProfile(0).name, L"BOB");
    EXPECT_EQ(m->GetProfile(0).ghostCount, 2);
}

TEST_F(ProfileManagerTest, PlayerInSeveralFilesNewestWinsAndStaysWon) {
    PutFile(L"bob.dat", Named(L"Bob", 1));
    PutFile(L"Copy of bob.dat", Named(L"bob", 2));
    PutFile(L"Bob.dat", Named(L"BOB", 3));
    const auto now = fs::file_time_type::clock::now();
    // The newest file is neither the first nor the last one created, and it has the oddest name,
    // so neither creation order nor the file name can lead to the expected 2. The ages are 3, 1
    // and 2 hours for ghost counts 1, 2 and 3.
    fs::last_write_time(users / "bob.dat", now - std::chrono::hours(3));
    fs::last_write_time(users / "Copy of bob.dat", now - std::chrono::hours(1));
    fs::last_write_time(users / "Bob.dat", now - std::chrono::hours(2));

    kvrcore::CDebugCapture capture;
    {
        auto m = Manager();
        ASSERT_EQ(m->GetCount(), 1) << "one player, one entry";
        EXPECT_EQ(m->GetProfile(0).ghostCount, 2) << "the most recently written file";
        EXPECT_EQ(m->GetFiles(0).size(), 3u);
        EXPECT_FALSE(capture.Records().empty());

        CPlayerProfile current;
        // FindUser hands out the winning entry, whose stored name is bob. Saving it writes bob.dat
        // and removes the other two files, because the entry remembers all three as its own.
        m->FindUser(L"BOB", current);
        current.ghostCount = 7;
        m->SaveUser(current); // the fresh save
        EXPECT_EQ(UserFiles(), (std::set<std::string>{"bob.dat"}));
    } // the destructor's final write must not bring back a stale copy
    auto m = Manager();
    ASSERT_EQ(m->GetCount(), 1);
    EXPECT_EQ(m->GetProfile(0).ghostCount, 7);
}

TEST_F(ProfileManagerTest, LaterDuplicateEntryIsNeverWritten) {
    auto m = Manager();
    m->SaveUser(Named(L"Eve", 1));
    // Add does not merge with an existing entry. SaveUser updates the first one to 2, and if
    // WriteAll or the destructor also wrote the second, its 5 would replace the fresh save.
    m->Add(Named(L"eve", 5)); // a stale second entry of the same player
    m->SaveUser(Named(L"Eve", 2));
    m->WriteAll();
    m.reset();
    auto again = Manager();
    ASSERT_EQ(again->GetCount(), 1);
    EXPECT_EQ(again->GetProfile(0).ghostCount, 2);
}

TEST_F(ProfileManagerTest, RenamedFileLoadsUnderStoredName) {
    PutFile(L"Alice.dat", Named(L"Bob", 1));
    {
        auto m = Manager();
        ASSERT_EQ(m->GetCount(), 1);
        EXPECT_EQ(m->GetProfile(0).name, L"Bob");
        // A new player Alice needs Alice.dat: Bob moves to his own file first.
        m->SaveUser(Named(L"Alice", 2));
        EXPECT_EQ(UserFiles(), (std::set<std::string>{"Alice.dat", "Bob.dat"}));
    }
    auto m = Manager();
    ASSERT_EQ(m->GetCount(), 2);
    CPlayerProfile p;
    ASSERT_GE(m->FindUser(L"Bob", p), 0);
    EXPECT_EQ(p.ghostCount, 1);
    ASSERT_GE(m->FindUser(L"Alice", p), 0);
    EXPECT_EQ(p.ghostCount, 2);
}

TEST_F(ProfileManagerTest, SwappedFileNamesBothSurvive) {
    // Each player sits in the file that the other one needs. Writing them one after the other in
    // place would overwrite a file whose player is not saved elsewhere yet.
    PutFile(L"A.dat", Named(L"B", 2));
    PutFile(L"B.dat", Named(L"A", 1));
    {
        auto m = Manager();
        m->WriteAll();
        EXPECT_EQ(UserFiles(), (std::set<std::string>{"A.dat", "B.dat"}));
    }
    auto m = Manager();
    CPlayerProfile p;
    ASSERT_EQ(m->GetCount(), 2);
    ASSERT_GE(m->FindUser(L"A", p), 0);
    EXPECT_EQ(p.ghostCount, 1);
    ASSERT_GE(m->FindUser(L"B", p), 0);
    EXPECT_EQ(p.ghostCount, 2);
    EXPECT_EQ(m->GetFiles(0).size(), 1u);
}

TEST_F(ProfileManagerTest, UnsafeNamesStayInsideUsers) {
    fs::create_directories(base / "Save");
    // From Users, ../../evil.dat would reach this file, and from Save the same path reaches
    // evil.sav. If a name were used as a path, saving or deleting that player would change or
    // remove them.
    PutBytes(root / "evil.dat", {1, 2, 3});
    PutBytes(root / "evil.sav", {1, 2, 3});
    const std::wstring names[] = {
        L"../evil", L"..\\evil",  L"../../evil",     L"..",  L".",   L"a/b",
        L"c:\\x",   L"a*?\"<>|b", L"tab\tnew\nline", L"50%", L"%41", L"\u00c5se \u00d8 \u540d\u5b57",
        L"a.b c",   L"-x",        L"\U0001F600",
    };
    const auto before = Tree();
    {
        auto m = Manager();
        for (const auto& n : names) m->SaveUser(Named(n));
        // DeleteFiles removes the files but keeps the entries in the list, so the count is
        // unchanged and the destructor writes all the files again. That is why one file per name
        // is expected below.
        for (const auto& n : names) m->DeleteFiles(Named(n));
        EXPECT_EQ(m->GetCount(), static_cast<int>(std::size(names)));
    }
    // Nothing appeared or vanished outside Users, and Users holds one plain file per player.
    std::set<std::string> outside;
    for (const auto& e : Tree())
        if (e.rfind("user/Users/", 0) != 0) outside.insert(e);
    // Users itself is the one new entry allowed, since the prefix test above leaves out what is
    // inside it but not the folder.
    std::set<std::string> want = before;
    want.insert("user/Users");
    EXPECT_EQ(outside, want);
    EXPECT_EQ(UserFiles().size(), std::size(names));
    for (const auto& e : fs::directory_iterator(users)) EXPECT_TRUE(e.is_regular_file());

    auto m = Manager();
    for (const auto& n : names) {
        CPlayerProfile p;
        EXPECT_GE(m->FindUser(n, p), 0) << kvrcore::WideToUtf8(n);
        EXPECT_EQ(p.name, n);
    }
    // Ordinary names keep their plain file names; unsafe characters are escaped.
    const std::set<std::string> files = UserFiles();
    // The extension is simply added to the name, so .. becomes ...dat, an ordinary file name. A
    // percent sign is escaped as well: %41 becomes %2541, which cannot be confused with another
    // name's escape.
    for (const char* plain :
         {"...dat", "..dat", "a.b c.dat", "-x.dat", "\xc3\x85se \xc3\x98 \xe5\x90\x8d\xe5\xad\x97.dat",
          "\xf0\x9f\x98\x80.dat", "..%2Fevil.dat", "50%25.dat", "%2541.dat", "a%2Fb.dat"})
        EXPECT_TRUE(files.count(plain)) << plain;
    for (const auto& n : names) m->DeleteUser(n);
    EXPECT_TRUE(UserFiles().empty());
    EXPECT_EQ(GetBytes(root / "evil.dat"), (Bytes{1, 2, 3}));
}

TEST_F(ProfileManagerTest, LongNamesGetShortCollisionFreeFileNames) {
    // The two names differ in their last unit only, the 260th, so cutting the name alone would
    // give both the same file.
    const std::wstring longA = Repeat(L'a', 259) + L"A";
    const std::wstring longB = Repeat(L'a', 259) + L"B";
    const std::wstring wide = Repeat(L'\u540d', 260); // 780 bytes of UTF-8
    const std::wstring tooLong = Repeat(L'c', 300);   // stored as its first 260 units
    {
        auto m = Manager();
        for (const auto& n : {longA, longB, wide, tooLong}) m->SaveUser(Named(n, 1));
    }
    const auto files = UserFiles();
    EXPECT_EQ(files.size(), 4u);
    for (const auto& f : files) {
        EXPECT_LE(f.size(), profilefile::kMaxFileNameBytes) << f;
        // The mark %~ cannot come from an escaped name, because there a percent sign is followed
        // by two hex digits.
        EXPECT_NE(f.find("%~"), std::string::npos) << f;
    }
    auto m = Manager();
    ASSERT_EQ(m->GetCount(), 4);
    CPlayerProfile p;
    EXPECT_GE(m->FindUser(longA, p), 0);
    EXPECT_GE(m->FindUser(longB, p), 0);
    EXPECT_GE(m->FindUser(wide, p), 0);
    EXPECT_GE(m->FindUser(Repeat(L'c', 260), p), 0);

    // Saving again reuses the same file.
    m->SaveUser(Named(longA, 5));
    EXPECT_EQ(UserFiles(), files);
}

TEST_F(ProfileManagerTest, ShortenedNameSkipsFilesThatHoldSomethingElse) {
    const std::wstring name = Repeat(L'x', 260);
    // The last argument is the variant number. Variant 0 is tried first, and here it is taken by a
    // file that cannot be read as this player's, so the save moves on to variant 1.
    const std::wstring first = profilefile::FileNameFor(name, L".dat", 0);
    // A file at the shortened name that is not this player's (here a damaged one) is left alone.
    fs::create_directories(users);
    PutBytes(UserFile(first), {9, 9, 9});
    {
        auto m = Manager();
        m->SaveUser(Named(name, 1));
    }
    EXPECT_EQ(GetBytes(UserFile(first)), (Bytes{9, 9, 9}));
    EXPECT_TRUE(fs::exists(UserFile(profilefile::FileNameFor(name, L".dat", 1))));

    // Reloaded, the player keeps writing its own variant and leaves the other file alone.
    auto m = Manager();
    ASSERT_EQ(m->GetCount(), 1);
    // The entry remembers the file it was loaded from. Without that, each save would search from
    // variant 0 again and could leave further copies behind.
    m->SaveUser(Named(name, 2));
    EXPECT_EQ(UserFiles().size(), 2u);
    m->DeleteUser(name);
    EXPECT_EQ(UserFiles().size(), 1u);
    EXPECT_EQ(GetBytes(UserFile(first)), (Bytes{9, 9, 9}));
}

TEST_F(ProfileManagerTest, AddingAnEntryOfTheListItself) {
    auto m = Manager();
    for (int i = 0; i < 20; ++i) m->Add(Named(L"p" + kvrcore::IToW(i)));
    // The Save folder exists by now because Add creates it. Adding a player removes a leftover
    // save file of that name, which is checked at the end.
    PutBytes(save / "p19.sav", {1});
    // The list grows while the entry passed in is being appended.
    EXPECT_EQ(m->Add(m->GetProfile(19)), 1);
    EXPECT_EQ(m->GetCount(), 21);
    EXPECT_EQ(m->GetProfile(20).name, L"p19");
    EXPECT_FALSE(fs::exists(save / "p19.sav"));
}

TEST_F(ProfileManagerTest, FailedWriteKeepsThePreviousFile) {
    auto m = Manager();
    m->SaveUser(Named(L"Kim", 1));
    const Bytes before = GetBytes(users / "Kim.dat");
    ASSERT_EQ(before.size(), 1332u);

    // A full disk: writes beyond 100 bytes fail.
    auto old = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved;
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit is lowered. A process may raise it again up to the hard limit, so the
    // old value can be restored without special rights.
    small.rlim_cur = 100;
    ::setrlimit(RLIMIT_FSIZE, &small);
    kvrcore::CDebugCapture capture;
    m->SaveUser(Named(L"Kim", 2));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old);

    // The old file is still complete, so the new data cannot have been written over it directly,
    // and the unfinished file has been removed.
    EXPECT_EQ(GetBytes(users / "Kim.dat"), before);
    EXPECT_EQ(UserFiles(), (std::set<std::string>{"Kim.dat"}));
    bool logged = false;
    for (const auto& r : capture.Records()) logged = logged || r.mark == kvrcore::EDebugMark::Error;
    EXPECT_TRUE(logged);
    EXPECT_EQ(m->GetProfile(0).ghostCount, 2) << "the list keeps the new state";
}

TEST_F(ProfileManagerTest, AddAndDeleteHandleSaveFolder) {
    auto m = Manager();
    m->Add(Named(L"Lee"));
    EXPECT_TRUE(fs::is_directory(save)) << "created when missing";
    PutBytes(save / "Lee.sav", {1});
    PutBytes(save / "Other.sav", {1});
    // The second Add of the same player removes Lee.sav, so a new game does not start with an old
    // scene save. Files of other players stay.
    EXPECT_EQ(m->Add(Named(L"Lee")), 1);
    EXPECT_FALSE(fs::exists(save / "Lee.sav"));
    EXPECT_TRUE(fs::exists(save / "Other.sav"));

    m->SaveUser(Named(L"Max", 1));
    PutBytes(save / "Max.sav", {1});
    g_profile = Named(L"Max", 1);
    // The letter case does not matter for deleting. The entry, the profile file and the save file
    // all go, but g_profile is left as it is and is cleared here for the tests that follow.
    m->DeleteUser(L"mAX");
    EXPECT_FALSE(fs::exists(users / "Max.dat"));
    EXPECT_FALSE(fs::exists(save / "Max.sav"));
    CPlayerProfile p;
    EXPECT_EQ(m->FindUser(L"Max", p), -1);
    EXPECT_EQ(g_profile.name, L"Max") << "the caller clears the current player";
    g_profile = CPlayerProfile();

    const int count = m->GetCount();
    m->DeleteUser(L"Nobody");
    EXPECT_EQ(m->GetCount(), count);

    // DeleteUser also works when the Save folder has disappeared, and creates it again.
    fs::remove_all(save);
    m->DeleteUser(L"Lee");
    EXPECT_TRUE(fs::is_directory(save));
}

TEST_F(ProfileManagerTest, BaseFolderIsTheUserDataFolder) {
    // The constructor takes its base folder from this global, so it has to be set first. It is
    // cleared once the manager is gone, because other tests expect it to be empty.
    g_userDataDir = kvrplatform::WidePath(base.string());
    {
        CProfileManager m;
        EXPECT_EQ(m.GetBaseFolder(), g_userDataDir);
        m.Load();
        m.SaveUser(Named(L"Una"));
    }
    g_userDataDir.clear();
    EXPECT_TRUE(fs::exists(users / "Una.dat"));
}

TEST_F(ProfileManagerTest, NoBaseFolderIsReported) {
    kvrcore::CDebugCapture capture;
    // No base folder is set and the global one is empty. The player is kept in memory and the
    // problem is logged, but nothing may be written relative to the working directory.
    CProfileManager m;
    m.Load();
    m.SaveUser(Named(L"Solo"));
    EXPECT_EQ(m.GetCount(), 1);
    EXPECT_FALSE(capture.Records().empty());
    EXPECT_FALSE(fs::exists("Users/Solo.dat"));
}

TEST_F(ProfileManagerTest, UsersFolderOfAnotherLetterCase) {
    // The fixture is pointed at the lower-case folder, so PutFile creates it there. The manager
    // has to find it regardless of letter case and must not create a second folder beside it.
    users = base / "users";
    PutFile(L"Ida.dat", Named(L"Ida", 1));
    auto m = Manager();
    ASSERT_EQ(m->GetCount(), 1);
    m->SaveUser(Named(L"Ida", 2));
    EXPECT_EQ(UserFiles(), (std::set<std::string>{"Ida.dat"}));
    EXPECT_FALSE(fs::exists(base / "Users"));
}

TEST(ProfileFileName, EncodingTable) {
    struct Case {
        std::wstring name;
        std::wstring file;
    };
    // The percent sign is escaped too, which keeps names and files one to one: "/" gives %2F while
    // the typed text "%2F" gives %252F. Dots and spaces inside a name stay as they are.
    const Case cases[] = {
        {L"Bob", L"Bob.dat"},
        {L"Ann Lee.2", L"Ann Lee.2.dat"},
        {L"\u00c5se", L"\u00c5se.dat"},
        {L"a/b\\c", L"a%2Fb%5Cc.dat"},
        {L"..", L"...dat"},
        {L"%", L"%25.dat"},
        {L"%2F", L"%252F.dat"},
        {L"x:y|z", L"x%3Ay%7Cz.dat"},
        {L"\t\x7F", L"%09%7F.dat"},
        {std::wstring(1, static_cast<wchar_t>(0xD800)), L"\uFFFD.dat"}, // stored as U+FFFD
        {L"a\0b", L"a.dat"},                                            // the stored name ends at a zero
    };
    for (const auto& c : cases)
        EXPECT_EQ(profilefile::FileNameFor(c.name, L".dat"), c.file) << kvrcore::WideToUtf8(c.file);
    EXPECT_EQ(profilefile::FileNameFor(L"Bob", L".sav"), L"Bob.sav");
    EXPECT_EQ(profilefile::FileNameFor(L"Bob", L".dat", 3), L"Bob.dat")
        << "variants only for shortened names";

    // Shortened names: bounded, marked, distinct per name and per variant, never cut inside an escape.
    const std::wstring slashes = Repeat(L'/', 200);
    const std::wstring a = profilefile::FileNameFor(Repeat(L'n', 259) + L"a", L".dat");
    const std::wstring b = profilefile::FileNameFor(Repeat(L'n', 259) + L"b", L".dat");
    const std::wstring s = profilefile::FileNameFor(slashes, L".dat");
    EXPECT_NE(a, b);
    EXPECT_NE(a, profilefile::FileNameFor(Repeat(L'n', 259) + L"a", L".dat", 1));
    for (const auto& f : {a, b, s}) {
        EXPECT_LE(kvrcore::WideToUtf8(f).size(), profilefile::kMaxFileNameBytes);
        EXPECT_NE(f.find(L"%~"), std::wstring::npos);
    }
    EXPECT_EQ(s.substr(0, s.find(L"%~")).size() % 3, 0u) << "whole %2F escapes only";
    EXPECT_TRUE(profilefile::IsShortened(slashes, L".dat"));
    // The extension counts as well: 236 + 4 = 240 bytes still fit, and one more letter makes 241
    // and the name is shortened.
    EXPECT_FALSE(profilefile::IsShortened(Repeat(L'n', 236), L".dat"));
    EXPECT_TRUE(profilefile::IsShortened(Repeat(L'n', 237), L".dat"));
}

// Two typed names that one profile file cannot tell apart are one player: the second is already used and
// saving it updates the first. After a restart every player and every file is still there.
TEST_F(ProfileManagerTest, NamesTheFileCannotTellApartAreOnePlayer) {
    const std::wstring a260 = Repeat(L'a', 260);
    struct Case {
        std::wstring first, second;
        bool same;
    };
    // The names with a zero inside are built with an explicit length, because a plain literal
    // would end at the zero and the case would test nothing.
    const Case cases[] = {
        {a260, a260 + L"b", true},                                  // cut to the stored width
        {a260 + L"x", a260 + L"y", true},                           // both past the width
        {Repeat(L'a', 259) + L"x", Repeat(L'a', 259) + L"y", false}, // differ inside the width
        {std::wstring(L"ab\0cd", 5), L"ab", true},                  // cut at a zero
        {std::wstring(L"ab\0cd", 5), std::wstring(L"ab\0xy", 5), true},
        {std::wstring(L"x") + wchar_t(0xD800), L"x\uFFFD", true}, // lone surrogate replaced
        {std::wstring(L"x") + wchar_t(0xDFFF) + L"y", L"x\uFFFDy", true},
        {L"Anna", L"ANNA", true},
        {L"\u00c5sa", L"\u00e5sa", false}, // only A to Z fold
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kvrcore::WideToUtf8(c.second));
        // The cases share one fixture, so the folder is emptied for each of them. The manager of
        // the previous case is already destroyed by then and cannot write its files back.
        fs::remove_all(base);
        fs::create_directories(base);
        {
            auto m = Manager();
            m->SaveUser(Named(c.first, 1));
            // The name is checked before the second save, so the answer can come only from the
            // first player's entry.
            EXPECT_EQ(m->IsNameUsed(c.second), c.same ? 1 : 0);
            CPlayerProfile found;
            EXPECT_EQ(m->FindUser(c.second, found) >= 0, c.same);
            m->SaveUser(Named(c.second, 2));
            EXPECT_EQ(m->GetCount(), c.same ? 1 : 2);
            for (int i = 0; i < m->GetCount(); ++i)
                EXPECT_EQ(m->GetProfile(i).name, profilefile::StoredName(m->GetProfile(i).name))
                    << "a listed name is the name its file stores";
        }
        const size_t players = c.same ? 1 : 2;
        EXPECT_EQ(UserFiles().size(), players);
        auto m = Manager();
        ASSERT_EQ(m->GetCount(), static_cast<int>(players));
        CPlayerProfile p;
        ASSERT_GE(m->FindUser(c.second, p), 0);
        // The second save carries 2, and it must be what is loaded, whether it updated the first
        // player or made a new one. For different players the first must still have its 1.
        EXPECT_EQ(p.ghostCount, 2);
        if (!c.same) {
            ASSERT_GE(m->FindUser(c.first, p), 0);
            EXPECT_EQ(p.ghostCount, 1);
        }
        // Loading may also remove or join files, so they are counted again after the restart.
        EXPECT_EQ(UserFiles().size(), players) << "nothing was merged away at the restart";
    }
}

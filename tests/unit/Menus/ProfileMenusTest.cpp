// The profile list, the name entry and the delete question on a temporary per-user folder.
#include <fstream>
#include <sstream>

#include "GameFactory.h"
#include "Interface/UserDeleteMenu.h"
#include "Interface/UserMenu.h"
#include "Interface/UserNameMenu.h"
#include "KVRGame/GUIEditBox.h"
#include "KVRGame/GUIList.h"
#include "MenusEnv.h"

namespace menutest {
namespace {

// Fixture for the three profile menus. The helpers run whole dialogs, so a test can check the
// globals, the screens and the files right after them.
class ProfileMenus : public CMenusTest {
protected:
    void SetUp() override {
        CMenusTest::SetUp();
        AddMenuForms();
        CGameFactory factory;
        g_userMenu.reset(factory.CreateMenu(MENU_USER, core.get()));
        g_userNameMenu.reset(factory.CreateMenu(MENU_USER_NAME, core.get()));
        g_userDeleteMenu.reset(factory.CreateMenu(MENU_USER_DELETE, core.get()));
        ASSERT_EQ(g_userMenu->LoadFromFile(L"Data\\Interface\\UserMenu.xml"), 1);
        ASSERT_EQ(g_userNameMenu->LoadFromFile(L"Data\\Interface\\UserNameMenu.xml"), 1);
        ASSERT_EQ(g_userDeleteMenu->LoadFromFile(L"Data\\Interface\\UserDeleteMenu.xml"), 1);
    }

    // The name entry on a screen with a typed text, then OK.
    void EnterName(EScreen screen, const std::wstring& name) {
        // The name menu decides by the current screen what Cancel may do and where OK leads, so
        // the screen is set before it is shown.
        g_screen = screen;
        CUserNameMenu& menu = *GetUserNameMenu();
        menu.Show();
        RunUntilIdle(menu);
        menu.GetEdit()->SetText(name);
        // Runs the OK command directly, even if the button would be disabled for this text. The
        // last part of the button test relies on that.
        UserNBCOk();
        // The next screen is written when the closing ends, so it can be checked as soon as this
        // helper returns.
        RunUntilIdle(menu);
    }
    // Sets the name the question is about by hand instead of selecting it in the list first.
    void DeletePlayer(const std::wstring& name) {
        GetUserDeleteMenu()->SetPlayerName(name);
        UserDBCOk();
        RunUntilIdle(*GetUserDeleteMenu());
    }
    std::string ReadIni() const {
        std::ifstream in(root / "game.ini");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Paths are relative to the root, as in "Users/Mira.dat", whichever folder is searched.
    std::vector<std::string> FilesUnder(const fs::path& dir) const {
        std::vector<std::string> files;
        // The iterator throws on a folder that doesn't exist, so such a folder counts as empty
        // here.
        if (!fs::exists(dir)) return files;
        for (const auto& e : fs::recursive_directory_iterator(dir))
            if (e.is_regular_file()) files.push_back(fs::relative(e.path(), root).string());
        return files;
    }
};

TEST_F(ProfileMenus, FirstPlayerIsCreatedSavedAndRemembered) {
    EnterName(SCREEN_NAME_FIRST, L"Mira");
    EXPECT_EQ(g_profile.name, L"Mira");
    EXPECT_EQ(g_pendingScreen, SCREEN_MAIN_MENU);
    EXPECT_EQ(g_nextScreen, SCREEN_MAIN_MENU);
    EXPECT_TRUE(fs::exists(UsersFolder() / "Mira.dat"));
    EXPECT_NE(ReadIni().find("PlayerName=Mira"), std::string::npos);

    // The same OK leads on by screen: the first name goes to the main menu, a new one back to the
    // list, and one entered on the way to playing into the game.
    EnterName(SCREEN_NAME_NEW, L"Olek");
    EXPECT_EQ(g_nextScreen, SCREEN_USER_LIST);
    EnterName(SCREEN_NAME_PLAY, L"Pia");
    EXPECT_EQ(g_nextScreen, SCREEN_GAME);
    EXPECT_EQ(g_profileManager->GetCount(), 3);
}

// Names are compared without regard to the case of A to Z, so GUEST is taken once Guest exists. No
// entry screen may overwrite the saved game.
TEST_F(ProfileMenus, UsedNameLeadsToTheNoticeOnEveryEntryScreenAndKeepsTheSavedGame) {
    CPlayerProfile saved;
    saved.name = L"Guest";
    saved.ghostCount = 7;
    g_profileManager->SaveUser(saved);
    const auto before = fs::last_write_time(UsersFolder() / "Guest.dat");
    for (EScreen screen : {SCREEN_NAME_NEW, SCREEN_NAME_PLAY, SCREEN_NAME_FIRST}) {
        SCOPED_TRACE(screen);
        // Starts without a player, so the empty name afterwards shows that the refused entry
        // didn't become the current player.
        g_profile = CPlayerProfile();
        EnterName(screen, L"GUEST");
        EXPECT_EQ(g_nextScreen, SCREEN_NAME_EXISTS);
        EXPECT_TRUE(g_profile.name.empty());
    }
    EXPECT_EQ(g_profileManager->GetCount(), 1);
    // The unchanged write time shows that the file wasn't written at all, and the ghost count of 7
    // that its content is still the saved one.
    EXPECT_EQ(fs::last_write_time(UsersFolder() / "Guest.dat"), before);
    CPlayerProfile read;
    ASSERT_GE(g_profileManager->FindUser(L"Guest", read), 0);
    EXPECT_EQ(read.ghostCount, 7);
}

// A typed name the profile file cannot hold whole: the new player is named as the file stores it, stays
// the selected entry of the list, and a second name that only differs past what the file keeps is used.
TEST_F(ProfileMenus, NewPlayerIsNamedAsItsFileStoresIt) {
    const std::wstring smile(1, wchar_t(0x1F600));
    std::wstring wide; // 259 characters of two UTF-16 units each
    // 259 characters of two units make 518. The file keeps 260 units, which is 130 whole
    // characters, so no pair is cut in half.
    for (int i = 0; i < 259; ++i) wide += smile;
    struct Case {
        std::wstring typed, stored, clash;
    };
    // Each case has a typed name, the form that is stored, and a second name that ends up the
    // same. In the first, the added x lies behind the cut; in the second, half a surrogate pair
    // turns into the replacement character U+FFFD.
    const Case cases[] = {
        {wide, wide.substr(0, 130), wide.substr(0, 130) + L"x"},
        {std::wstring(L"Mo") + wchar_t(0xDC00), L"Mo\uFFFD", L"Mo\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.size());
        EnterName(SCREEN_NAME_NEW, c.typed);
        EXPECT_EQ(g_profile.name, c.stored);
        std::vector<std::wstring> names;
        g_profileManager->GetNames(names);
        // Had the profile kept the typed name, the list would hold only the shorter one and find
        // no current player.
        EXPECT_GE(FindCurrentPlayer(names), 0) << "the list finds the player just made";
        EXPECT_NE(ReadIni().find("PlayerName=" + kvrcore::WideToUtf8(c.stored)), std::string::npos);

        EnterName(SCREEN_NAME_NEW, c.clash);
        EXPECT_EQ(g_nextScreen, SCREEN_NAME_EXISTS);
    }
    EXPECT_EQ(g_profileManager->GetCount(), 2);
    // Two cases with two entries each, but only one file per case: the refused second names leave
    // nothing behind.
    EXPECT_EQ(FilesUnder(UsersFolder()).size(), 2u);
}

TEST_F(ProfileMenus, OkAndCancelFollowTheTypedTextAndTheScreen) {
    CUserNameMenu& menu = *GetUserNameMenu();
    kvrgame::CGUIBaseObject* ok = menu.GetChild(L"BOk");
    kvrgame::CGUIBaseObject* cancel = menu.GetChild(L"BCancel");
    struct SCase {
        EScreen screen;
        const wchar_t* text;
        int okEnabled, cancelEnabled;
    } cases[] = {
        {SCREEN_NAME_NEW, L"", 0, 1},      {SCREEN_NAME_NEW, L"   ", 0, 1}, {SCREEN_NAME_NEW, L" a", 1, 1},
        {SCREEN_NAME_PLAY, L"Ida", 1, 0},  {SCREEN_NAME_FIRST, L"Ida", 1, 0},
    };
    // A text of spaces counts as empty for OK, while a leading space does no harm. Cancel is open
    // only on the new-name screen, which has a list to return to.
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen << " '" << kvrcore::WideToUtf8(c.text) << "'");
        g_screen = c.screen;
        menu.Show();
        RunUntilIdle(menu);
        menu.GetEdit()->SetText(c.text);
        // The buttons follow the text in the update, so one has to run after SetText.
        menu.Update(0.05f, cursor.get());
        EXPECT_EQ(ok->GetEnable(), c.okEnabled);
        EXPECT_EQ(cancel->GetEnable(), c.cancelEnabled);
    }
    // Esc cancels on screen 6 only.
    g_screen = SCREEN_NAME_FIRST;
    PressEsc();
    menu.Update(0.05f, cursor.get());
    EXPECT_EQ(menu.GetState(), MENU_STATE_IDLE);
    // The screen changes while the menu stays open, so the same key now cancels: the menu reads
    // the screen when the key arrives.
    g_screen = SCREEN_NAME_NEW;
    PressEsc();
    menu.Update(0.05f, cursor.get());
    EXPECT_EQ(menu.GetState(), MENU_STATE_CLOSING);
    EXPECT_EQ(g_pendingScreen, SCREEN_USER_LIST);
    // A name of spaces only creates nobody even when OK is run.
    NoInput();
    RunUntilIdle(menu);
    g_pendingScreen = SCREEN_MAIN_MENU;
    // OK is run although its button would be disabled, so the command has to check the text
    // itself.
    EnterName(SCREEN_NAME_NEW, L"    ");
    EXPECT_EQ(g_profileManager->GetCount(), 0);
}

TEST_F(ProfileMenus, ListSelectsTheLastEntryOfTheCurrentPlayer) {
    AddPlayer(L"guest");
    AddPlayer(L"Other");
    g_profileManager->FindUser(L"guest", g_profile);
    g_profile.name = L"GUEST"; // A-Z fold
    CUserMenu& menu = *GetUserMenu();
    menu.Show();
    EXPECT_EQ(menu.GetList()->GetCountItem(), 2);
    EXPECT_EQ(menu.GetList()->GetSelectIndex(), 0);
    // With no matching entry the list has no selection, shown as -1, and doesn't fall back to the
    // first player.
    g_profile.name = L"Nobody";
    menu.FillNameList();
    EXPECT_EQ(menu.GetList()->GetSelectIndex(), -1);
    // Letters outside A-Z are not folded.
    EXPECT_EQ(FindCurrentPlayer({L"\u00c9lan"}), -1);
    g_profile.name = L"\u00e9lan";
    EXPECT_EQ(FindCurrentPlayer({L"\u00c9lan", L"\u00e9lan"}), 1);
}

TEST_F(ProfileMenus, FifteenPlayersLeadToTheTooManyNotice) {
    // One player fewer than the limit, so creating is still allowed.
    for (int i = 0; i < CUserMenu::kMaxPlayers - 1; ++i) AddPlayer(L"P" + std::to_wstring(i));
    GetUserMenu()->Show();
    UserBCCreate();
    EXPECT_EQ(g_pendingScreen, SCREEN_NAME_NEW);
    RunUntilIdle(*GetUserMenu());
    // This player reaches the limit, and the same button now leads to the notice instead of the
    // name entry.
    AddPlayer(L"P14");
    GetUserMenu()->Show();
    UserBCCreate();
    EXPECT_EQ(g_pendingScreen, SCREEN_TOO_MANY_USERS);
}

// Deleting by a name in other case still hits the current player. The profile in memory must be
// reset too, or the deleted player's progress would live on.
TEST_F(ProfileMenus, DeletingTheCurrentPlayerLeavesNoPlayerAndAResetGame) {
    AddPlayer(L"Ann");
    AddPlayer(L"Bob");
    g_profileManager->FindUser(L"Ann", g_profile);
    g_profile.ghostCount = 3;
    g_profile.resumeStep = L"Step_004";
    DeletePlayer(L"ANN");
    EXPECT_TRUE(g_profile.name.empty());
    EXPECT_EQ(g_profile.ghostCount, 0);
    EXPECT_TRUE(g_profile.resumeStep.empty());
    EXPECT_FALSE(fs::exists(UsersFolder() / "Ann.dat"));
    EXPECT_TRUE(fs::exists(UsersFolder() / "Bob.dat"));
    EXPECT_EQ(g_nextScreen, SCREEN_USER_LIST);

    // Cancel on the list with the current player gone takes the first one.
    GetUserMenu()->Show();
    // Leaving the list without a current player would give the game nobody to play as, so Cancel
    // takes Bob, the first one left, and remembers him in the ini file.
    UserBCCancel();
    EXPECT_EQ(g_profile.name, L"Bob");
    EXPECT_NE(ReadIni().find("PlayerName=Bob"), std::string::npos);
}

// The two names are different players with a file each. Deleting one must neither remove the other
// nor reset the game in memory.
TEST_F(ProfileMenus, DeletingANameThatOnlyDiffersOutsideAToZLeavesTheCurrentPlayer) {
    AddPlayer(L"\u00e9lan");
    AddPlayer(L"\u00c9lan");
    g_profileManager->FindUser(L"\u00e9lan", g_profile);
    g_profile.ghostCount = 5;
    DeletePlayer(L"\u00c9lan");
    EXPECT_EQ(g_profile.name, L"\u00e9lan");
    EXPECT_EQ(g_profile.ghostCount, 5);
    EXPECT_EQ(g_profileManager->GetCount(), 1);
}

// Names with separators, dots or a colon keep their spelling in the profile, while their files
// must still land in the Users folder.
TEST_F(ProfileMenus, UnsafeNamesStayInsideTheUsersFolder) {
    const std::wstring names[] = {L"../evil", L"a/b", L"c\\d", L"..", L"x:y", std::wstring(259, L'n')};
    for (const std::wstring& name : names) {
        SCOPED_TRACE(kvrcore::WideToUtf8(name.substr(0, 20)));
        EnterName(SCREEN_NAME_NEW, name);
        EXPECT_EQ(g_profile.name, name.substr(0, 259));
    }
    EXPECT_EQ(g_profileManager->GetCount(), 6);
    // Searches the whole root and not just the Users folder, so a file that escaped one level up,
    // such as evil.dat beside game.ini, is found too.
    for (const std::string& f : FilesUnder(root))
        EXPECT_TRUE(f == "game.ini" || f.rfind("Users/", 0) == 0 || f.rfind("Save/", 0) == 0) << f;
    EXPECT_FALSE(fs::exists(root.parent_path() / "evil.dat"));
    // Deleting has to turn a name into the same file as creating did, or some of the six files
    // would remain.
    for (const std::wstring& name : names) DeletePlayer(name);
    EXPECT_EQ(g_profileManager->GetCount(), 0);
    EXPECT_TRUE(FilesUnder(UsersFolder()).empty());
}

// The current name has no entry in the empty list. OK then clears it and, once the menu has
// closed, asks for a first player.
TEST_F(ProfileMenus, OkOnAnEmptyListLeadsToTheFirstNameScreen) {
    g_profile.name = L"Ghost";
    CUserMenu& menu = *GetUserMenu();
    menu.Show();
    RunUntilIdle(menu);
    UserBCOk();
    EXPECT_TRUE(g_profile.name.empty());
    RunUntilIdle(menu);
    EXPECT_EQ(g_nextScreen, SCREEN_NAME_FIRST);
}

} // namespace
} // namespace menutest

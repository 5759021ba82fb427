// Every command of these menus, run by name with the menus in place and with none: the screen globals.
#include <vector>

#include "GameFactory.h"
#include "Interface/UserMenu.h"
#include "MenusEnv.h"

namespace menutest {
namespace {

// One command with the situation it runs in and the globals it must leave behind. The same rows
// serve with and without menus, because the globals must come out alike.
struct SCommandCase {
    const wchar_t* command;
    EScreen screen;   // current screen
    int players;      // profiles that exist (the first is the current player)
    EScreen pending;  // g_pendingScreen afterwards
    EScreen returnTo; // g_returnScreen afterwards
    int difficulty;   // g_difficulty afterwards
    // Points at the global smart pointer rather than at the menu, since the table outlives the
    // menus that each test creates.
    std::unique_ptr<CShellMenu>* menu; // the menu that closes (real pointers)
};

// The table is built on the first call and then kept. Some commands appear twice because their
// result depends on the situation: UserBCOk leads to SCREEN_NAME_FIRST with no profiles but to the
// main menu with two, and UserNBCCancel goes back to the list from SCREEN_NAME_NEW but to the main
// menu from SCREEN_NAME_FIRST.
const std::vector<SCommandCase>& Cases() {
    static const std::vector<SCommandCase> cases = {
    {L"EscBCContinue", SCREEN_ESC_MENU, 0, SCREEN_GAME_RESUME, SCREEN_MAIN_MENU, 0, &g_escMenu},
    {L"EscBCOptions", SCREEN_ESC_MENU, 0, SCREEN_OPTIONS, SCREEN_ESC_MENU, 0, &g_escMenu},
    {L"EscBCExit", SCREEN_ESC_MENU, 0, SCREEN_GAME_EXIT_TO_MENU, SCREEN_MAIN_MENU, 0, &g_escMenu},
    {L"EscBCGuide", SCREEN_ESC_MENU, 0, SCREEN_GAME_GUIDE, SCREEN_MAIN_MENU, 0, &g_escMenu},
    {L"ExitBCYes", SCREEN_USER_LIST, 0, SCREEN_QUIT, SCREEN_MAIN_MENU, 0, &g_exitMenu},
    {L"ExitBCNo", SCREEN_USER_LIST, 0, SCREEN_USER_LIST, SCREEN_MAIN_MENU, 0, &g_exitMenu},
    {L"UserBCOk", SCREEN_USER_LIST, 0, SCREEN_NAME_FIRST, SCREEN_MAIN_MENU, 0, &g_userMenu},
    {L"UserBCOk", SCREEN_USER_LIST, 2, SCREEN_MAIN_MENU, SCREEN_MAIN_MENU, 0, &g_userMenu},
    {L"UserBCCancel", SCREEN_USER_LIST, 0, SCREEN_NAME_FIRST, SCREEN_MAIN_MENU, 0, &g_userMenu},
    {L"UserBCCancel", SCREEN_USER_LIST, 1, SCREEN_MAIN_MENU, SCREEN_MAIN_MENU, 0, &g_userMenu},
    {L"UserBCCreate", SCREEN_USER_LIST, 1, SCREEN_NAME_NEW, SCREEN_MAIN_MENU, 0, &g_userMenu},
    {L"UserBCDelete", SCREEN_USER_LIST, 1, SCREEN_DELETE_USER, SCREEN_MAIN_MENU, 0, &g_userMenu},
    {L"UserDBCOk", SCREEN_DELETE_USER, 0, SCREEN_USER_LIST, SCREEN_MAIN_MENU, 0, &g_userDeleteMenu},
    {L"UserDBCCancel", SCREEN_DELETE_USER, 0, SCREEN_USER_LIST, SCREEN_MAIN_MENU, 0, &g_userDeleteMenu},
    {L"UserEBCOk", SCREEN_NAME_EXISTS, 0, SCREEN_USER_LIST, SCREEN_MAIN_MENU, 0, &g_userExistMenu},
    {L"UserNameMenuMnogoBCOk", SCREEN_TOO_MANY_USERS, 0, SCREEN_USER_LIST, SCREEN_MAIN_MENU, 0,
     &g_userNameMenuMnogo},
    {L"UserNBCCancel", SCREEN_NAME_NEW, 0, SCREEN_USER_LIST, SCREEN_MAIN_MENU, 0, &g_userNameMenu},
    {L"UserNBCCancel", SCREEN_NAME_FIRST, 0, SCREEN_MAIN_MENU, SCREEN_MAIN_MENU, 0, &g_userNameMenu},
    {L"BCasualClick", SCREEN_GAME, 0, SCREEN_MAIN_MENU, SCREEN_MAIN_MENU, 1, &g_selectDifficultyMenu},
    {L"BExpertClick", SCREEN_GAME, 0, SCREEN_MAIN_MENU, SCREEN_MAIN_MENU, 2, &g_selectDifficultyMenu},
    };
    return cases;
}

// Ties a menu kind to the global that holds it and to its form file.
struct SMenuSlot {
    EShellMenu which;
    std::unique_ptr<CShellMenu>* slot;
    const wchar_t* file;
};

class MenuCommands : public CMenusTest {
protected:
    // Creates the menus (which registers their commands); with store they are the controller's and loaded.
    void CreateMenus(bool store) {
        // The forms must be in the in-memory files before LoadFromFile below looks for them.
        AddMenuForms();
        const SMenuSlot slots[] = {
            {MENU_USER, &g_userMenu, L"UserMenu.xml"},
            {MENU_USER_NAME, &g_userNameMenu, L"UserNameMenu.xml"},
            {MENU_USER_DELETE, &g_userDeleteMenu, L"UserDeleteMenu.xml"},
            {MENU_USER_EXIST, &g_userExistMenu, L"UserExistMenu.xml"},
            {MENU_USER_NAME_MNOGO, &g_userNameMenuMnogo, L"UserNameMenuMnogo.xml"},
            {MENU_SELECT_DIFFICULTY, &g_selectDifficultyMenu, L"SelectDifficultyMenu.xml"},
            {MENU_ESC, &g_escMenu, L"EscMenu_KE.xml"},
            {MENU_EXIT, &g_exitMenu, L"ExitMenu.xml"},
        };
        CGameFactory factory;
        for (const SMenuSlot& s : slots) {
            // The factory hands over a raw pointer, which is owned here at once.
            std::unique_ptr<CShellMenu> menu(factory.CreateMenu(s.which, core.get()));
            ASSERT_NE(menu, nullptr);
            if (!store) {
                // Kept alive but out of the globals: constructing it has registered its commands,
                // and they must then cope with finding no menu. It is not loaded either.
                unstored.push_back(std::move(menu));
                continue;
            }
            // Loaded before it is moved into its global, so a menu that fails to load is not
            // stored.
            ASSERT_EQ(menu->LoadFromFile((std::wstring(L"Data\\Interface\\") + s.file).c_str()), 1) << s.file;
            *s.slot = std::move(menu);
        }
    }
    void RunCases(bool real);
    std::vector<std::unique_ptr<CShellMenu>> unstored;
};

// Sets up profiles, current player, name list and globals anew for each row, then runs the
// command. The order matters: the current player is looked up among saved profiles, and the list
// is filled once they exist.
void MenuCommands::RunCases(bool real) {
    for (const SCommandCase& c : Cases()) {
        SCOPED_TRACE(testing::Message() << kvrcore::WideToUtf8(c.command) << " screen " << c.screen << " players "
                                        << c.players << (real ? " real" : " null"));
        // Deletes both names whether or not the previous row made them, so exactly c.players
        // profiles exist afterwards.
        for (const std::wstring& n : std::vector<std::wstring>{L"Ann", L"Bob"}) g_profileManager->DeleteUser(n);
        g_profile = CPlayerProfile();
        for (int i = 0; i < c.players; ++i) AddPlayer(i == 0 ? L"Ann" : L"Bob");
        // Makes Ann the current player; with no players g_profile stays as the blank one set
        // above.
        if (c.players > 0) g_profileManager->FindUser(L"Ann", g_profile);
        // Skipped when the menus are not stored, as there is no list to fill then.
        if (CUserMenu* list = GetUserMenu()) list->FillNameList();
        g_screen = c.screen;
        // Known starting values. Rows that expect SCREEN_MAIN_MENU or difficulty 0 therefore say
        // that the command left the value there, not that it wrote it.
        g_pendingScreen = SCREEN_MAIN_MENU;
        g_returnScreen = SCREEN_MAIN_MENU;
        g_difficulty = 0;
        EXPECT_TRUE(core->GetScript()->RunCommand(c.command, nullptr, -1));
        EXPECT_EQ(g_pendingScreen, c.pending);
        EXPECT_EQ(g_returnScreen, c.returnTo);
        EXPECT_EQ(g_difficulty, c.difficulty);
        if (real) {
            // The slots hold the base type, while the state is read through CDialogMenu; a menu of
            // another kind would give null and stop the test.
            auto* dialog = dynamic_cast<CDialogMenu*>(c.menu->get());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->GetState(), MENU_STATE_CLOSING);
            // Several rows share one menu, such as the four on g_escMenu. Finishing the closing
            // here means that the next row sees a closing it started itself.
            dialog->Update(10.0f, nullptr); // ends the closing at once
        }
    }
}

TEST_F(MenuCommands, WithTheMenusInPlace) {
    CreateMenus(true);
    RunCases(true);
}

// The commands write the globals themselves and do not rely on a stored menu.
TEST_F(MenuCommands, WithoutMenusTheScreensAreStillWritten) {
    CreateMenus(false);
    RunCases(false);
}

} // namespace
} // namespace menutest

/*
 * Lets a test steer the game controller from outside and read back what it did. Public fields on
 * the doubles decide what a call returns, and callbacks let a test act in the middle of one. The
 * doubles append to one shared journal, so calls to different objects can be compared as a single
 * sequence. Deletions are noted too, so the journal has to be cleared before the part a test wants
 * to check. CFakeFactory makes the same doubles for code that creates its own objects, and can
 * hold some back or let them fail.
 */
#pragma once
// Test doubles of the story logic and the menus that the game controller drives: each records its calls in
// one journal, in order, as "<name>.<operation>".
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Game.h"
#include "ShellInterfaces.h"

namespace shelltest {

// Entries are compared whole, including the flag of a Show call, so "options.Show(0)" does not
// match "options.Show(1)".
struct CJournal {
    std::vector<std::string> calls;
    void Add(const std::string& s) { calls.push_back(s); }
    bool Has(const std::string& s) const {
        for (const auto& c : calls)
            if (c == s) return true;
        return false;
    }
    int Count(const std::string& s) const {
        int n = 0;
        for (const auto& c : calls) n += c == s;
        return n;
    }
    // Position of the first call, -1 when absent.
    int IndexOf(const std::string& s) const {
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i] == s) return static_cast<int>(i);
        return -1;
    }
    void Clear() { calls.clear(); }
};

// A static local in an inline function is one object for the whole program, however many source
// files include this header.
inline CJournal& Journal() {
    static CJournal j;
    return j;
}

class CFakeLogic : public CShellLogic {
public:
    ~CFakeLogic() override { Journal().Add("logic.deleted"); }
    // The loader that fails (by its operation name), none when empty.
    std::string failing;
    int startGameResult = 1;
    int reInitResult = 1;

    // The call is noted even when it fails, so a test can see where loading stopped. With failing
    // set to "LoadLevels", that loader returns 0 and the others 1.
    int Load(const char* op) {
        Journal().Add(std::string("logic.") + op);
        return failing == op ? 0 : 1;
    }
    int LoadSteps(const wchar_t*) override { return Load("LoadSteps"); }
    int LoadLevels() override { return Load("LoadLevels"); }
    int LoadRegions() override { return Load("LoadRegions"); }
    int LoadMiniGames() override { return Load("LoadMiniGames"); }
    int LoadRoliki() override { return Load("LoadRoliki"); }
    int LoadPredmets(const wchar_t*) override { return Load("LoadPredmets"); }
    int LoadHogPredmets(const wchar_t*) override { return Load("LoadHogPredmets"); }
    int LoadDialogs() override { return Load("LoadDialogs"); }
    int LoadLogic(const wchar_t*) override { return Load("LoadLogic"); }
    int ReInit() override {
        Journal().Add("logic.ReInit");
        return reInitResult;
    }
    // The argument is not noted: the journal shows that progress was saved, not with which value.
    void SaveProgress(int) override { Journal().Add("logic.SaveProgress"); }
    int Update(float, kvrgame::CMouseCursor*) override {
        Journal().Add("logic.Update");
        return 0;
    }
    int Render() override {
        Journal().Add("logic.Render");
        return 1;
    }
    int StartGame() override {
        Journal().Add("logic.StartGame");
        return startGameResult;
    }
    void ResumeFromMenu() override { Journal().Add("logic.ResumeFromMenu"); }
    void ExitToMenu() override { Journal().Add("logic.ExitToMenu"); }
    void UpdatePausedEpisode(float) override { Journal().Add("logic.UpdatePausedEpisode"); }
};

// Base is the interface to implement. The main, options and video menus have operations beyond the
// common ones, so the shared part is written once here and their doubles add the rest.
template <class Base> class CFakeMenuT : public Base {
public:
    explicit CFakeMenuT(std::string name) : name(std::move(name)) {}
    ~CFakeMenuT() override { Journal().Add(name + ".deleted"); }
    std::string name;
    // Changed by the test alone. Show notes its flag but leaves this as it is, so GetVisible still
    // returns 0 after Show(1).
    int visible = 0;
    int loadResult = 1;
    long reInitResult = 1;
    // Run inside Update (a menu's close animation ending, a dialog answering).
    std::function<void()> onUpdate;

    int LoadFromFile(const wchar_t*) override {
        Journal().Add(name + ".Load");
        return loadResult;
    }
    long Update(float, kvrgame::CMouseCursor*) override {
        Journal().Add(name + ".Update");
        // Runs after the call is noted, so whatever the callback causes stands later in the
        // journal.
        if (onUpdate) onUpdate();
        return 0;
    }
    long Render() override {
        Journal().Add(name + ".Render");
        return 0;
    }
    int GetVisible() override { return visible; }
    void Show(int flag) override { Journal().Add(name + ".Show(" + std::to_string(flag) + ")"); }
    long ReInit() override {
        Journal().Add(name + ".ReInit");
        return reInitResult;
    }
};

using CFakeMenu = CFakeMenuT<CShellMenu>;

class CFakeMainMenu : public CFakeMenuT<CShellMainMenu> {
public:
    CFakeMainMenu() : CFakeMenuT("main") {}
    // With 1 the background keeps going; 0 tells the controller that a passage such as the one on
    // screen 16 has ended.
    int backgroundResult = 1;
    int UpdateBackground(float, kvrgame::CMouseCursor*) override {
        Journal().Add("main.UpdateBackground");
        return backgroundResult;
    }
    void Refresh() override { Journal().Add("main.Refresh"); }
    void StartIntro() override { Journal().Add("main.StartIntro"); }
    void ShowGreeting() override { Journal().Add("main.ShowGreeting"); }
};

class CFakeOptionsMenu : public CFakeMenuT<CShellOptionsMenu> {
public:
    CFakeOptionsMenu() : CFakeMenuT("options") {}
    // Asking for the label count or selecting a mode leaves no journal entry, so tests that
    // compare the whole list are not disturbed. Read the selected field instead; it is -1 until a
    // mode is chosen.
    int labels = 0;
    int selected = -1;
    void RefreshModeChecks() override { Journal().Add("options.RefreshModeChecks"); }
    int GetModeLabelCount() override { return labels; }
    void SetSelectedMode(int index) override { selected = index; }
};

class CFakeVideoMenu : public CFakeMenuT<CShellVideoMenu> {
public:
    CFakeVideoMenu() : CFakeMenuT("video") {}
    void ResumeVideo() override { Journal().Add("video.ResumeVideo"); }
};

// Names used in the journal for each interface object.
inline const char* MenuName(EShellMenu which) {
    // Indexed by the enum value, so the names must stand in the order of EShellMenu. With too few
    // names the last entries would be null, and CreateMenu builds a std::string from the result.
    static const char* const names[MENU_COUNT] = {
        "main",        "user",       "userName",  "userDelete", "userExist", "userNameMnogo", "options",
        "saveOptions", "difficulty", "esc",       "credits",    "exit",      "panel",         "hint1",
        "hint2",       "hint3",      "dnevnik",   "map",        "rolik",     "extras",        "play",
        "warning",     "win",        "wallpaper", "video",      "allMorph"};
    return names[which];
}

// Creates the doubles; a kind named in `missing` is not there, one in `failing` does not load.
class CFakeFactory : public CShellFactory {
public:
    bool withLogic = true;
    std::string logicFailing;
    // Compared with the menu kind as a number. The kinds index the name table from 0, so -1
    // matches none.
    int missing = -1;
    int failing = -1;
    // Called with every interface object made.
    std::function<void(CShellMenu*)> onMenu;

    CShellLogic* CreateLogic(kvrgame::CGameCore*) override {
        if (!withLogic) return nullptr;
        auto* l = new CFakeLogic();
        l->failing = logicFailing;
        return l;
    }
    CShellMenu* CreateMenu(EShellMenu which, kvrgame::CGameCore*) override {
        if (which == missing) return nullptr;
        int load = which == failing ? 0 : 1;
        // These three kinds have interfaces of their own, so a plain CFakeMenu would lack their
        // extra operations.
        if (which == MENU_MAIN) return Loading(new CFakeMainMenu(), load);
        if (which == MENU_OPTIONS) return Loading(new CFakeOptionsMenu(), load);
        if (which == MENU_VIDEO) return Loading(new CFakeVideoMenu(), load);
        return Loading(new CFakeMenu(MenuName(which)), load);
    }
    template <class T> T* Loading(T* menu, int load) {
        // T is still the concrete double here, because loadResult is not part of CShellMenu. It is
        // set before the callback, so a callback that changes it has the last word.
        menu->loadResult = load;
        if (onMenu) onMenu(menu);
        return menu;
    }
};

} // namespace shelltest

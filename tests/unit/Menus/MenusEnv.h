/*
 * Gives each menu test a fresh program state and helpers that drive it frame by frame. SetUp
 * builds the core, points the program's globals at its parts and only then prepares the profiles;
 * TearDown undoes this before the core goes. Forms and models have to be added before a menu loads
 * them. Input passes through two stages: injected events are queued, and EndInputFrame turns them
 * into the state that a menu's Update reads. That state stays in force until the next
 * EndInputFrame, however many updates run in between.
 */
#pragma once
// Test environment of the menus: a game core with an offscreen window (for input) and a render system that
// records its draws, the program's context reset around each test, forms written into the in-memory files,
// and a temporary per-user folder for profiles and "game.ini".
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Game.h"
#include "GameContext.h"
#include "KVRCore/InputSystem.h"
#include "KVRCore/ModelWriter.h"
#include "KVRCore/Random.h"
#include "KVRCore/RenderSystem.h"
#include "KVRCore/WindowSystem.h"
#include "KVRFileSystem/FileSystem.h"
#include "KVRGame/GUIForm.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/MouseCursor.h"
#include "KVRGame/ScriptFunctions.h"
#include "Platform/Platform.h"
#include "Profiles/PlayerProfile.h"
#include "Profiles/ProfileManager.h"
#include "WinMain.h"
#include "KVRCore/DebugLog.h"

namespace menutest {

namespace fs = std::filesystem;

// DirectInput scan code of Esc.
inline constexpr int kDikEscape = 0x01;

// Leaves all messages to the default handling; it exists because the window's Init wants a
// procedure.
inline long TestWndProc(kvrcore::KVRHWND hwnd, unsigned msg, uintptr_t w, intptr_t l) {
    return kvrcore::CWindowSystem::DefWindowProcW(hwnd, msg, w, l);
}

// A model file written into the in-memory files.
inline void AddModelFile(const std::wstring& file, std::vector<kvrcore::SModelData> models) {
    kvrcore::SModelFileData data;
    data.fileName = file;
    data.models = std::move(models);
    std::vector<uint8_t> bytes;
    // When writing fails, the assertion returns from this helper, and no file is added.
    ASSERT_TRUE(kvrcore::WriteModelFile(data, bytes));
    // Without this, a file written again under the same name could still be answered from the
    // models parsed earlier.
    kvrcore::ClearModelFileCache();
    kvrfile::CFileSystem::Instance().AddMemoryFile(file, std::move(bytes));
}

// The XML is stored unparsed, so a mistake in it shows only when a menu loads the form.
inline void AddForm(const std::wstring& name, const std::string& xml) {
    kvrfile::CFileSystem::Instance().AddMemoryFile(name, xml);
}

// Small forms with the children each menu looks for.
inline void AddMenuForms() {
    AddForm(L"Data\\Interface\\UserMenu.xml", R"(<Form><GUI>
        <List Name="ListName" X="300" Y="200" W="400" H="300" Command="UserLBDelete"/>
        <Button Name="BOk" X="300" Y="520" W="100" H="40" Command="UserBCOk"/>
        <Button Name="BCancel" X="420" Y="520" W="100" H="40" Command="UserBCCancel"/>
        <Button Name="BCreate" X="540" Y="520" W="100" H="40" Command="UserBCCreate"/>
        <Button Name="BDelete" X="660" Y="520" W="100" H="40" Command="UserBCDelete"/></GUI></Form>)");
    AddForm(L"Data\\Interface\\UserNameMenu.xml", R"(<Form><GUI>
        <EditBox Name="EditName" X="300" Y="300" W="400" H="40" MaxChar="259"/>
        <Button Name="BOk" X="300" Y="400" W="100" H="40" Command="UserNBCOk"/>
        <Button Name="BCancel" X="420" Y="400" W="100" H="40" Command="UserNBCCancel"/></GUI></Form>)");
    AddForm(L"Data\\Interface\\UserDeleteMenu.xml", R"(<Form><GUI>
        <Label Name="Name" X="300" Y="300" W="400" H="40"/>
        <Button Name="BOk" X="300" Y="400" W="100" H="40" Command="UserDBCOk"/>
        <Button Name="BCancel" X="420" Y="400" W="100" H="40" Command="UserDBCCancel"/></GUI></Form>)");
    // One form shared by the menus that need no child but BOk. The button has no Command, so tests
    // of these menus run commands by name.
    const char* ok = R"(<Form><GUI><Button Name="BOk" X="450" Y="400" W="100" H="40"/></GUI></Form>)";
    for (const wchar_t* name : {L"UserExistMenu.xml", L"UserNameMenuMnogo.xml", L"EscMenu_KE.xml", L"ExitMenu.xml",
                                L"SelectDifficultyMenu.xml", L"WinMenu.xml", L"WallpaperOkMenu.xml",
                                L"AllMorphMenu.xml"})
        AddForm(std::wstring(L"Data\\Interface\\") + name, ok);
    AddForm(L"Data\\Interface\\PlayMenu.xml", R"(<Form><GUI>
        <Button Name="B1" X="300" Y="300" W="100" H="40"/>
        <Button Name="B2" X="420" Y="300" W="100" H="40"/>
        <Button Name="B3" X="540" Y="300" W="100" H="40"/>
        <Label Name="Bonus_image_def" X="300" Y="200" W="100" H="40"/>
        <Label Name="L_igratBonus" X="420" Y="200" W="100" H="40"/>
        <Label Name="L_igratBonus_dis" X="540" Y="200" W="100" H="40"/></GUI></Form>)");
    AddForm(L"Data\\Interface\\WarningMenu.xml", R"(<Form><GUI>
        <Button Name="BYes" X="300" Y="400" W="100" H="40"/>
        <Button Name="BNo" X="420" Y="400" W="100" H="40"/>
        <Label Name="Text1" X="300" Y="300" W="100" H="40"/>
        <Label Name="Text2" X="300" Y="300" W="100" H="40"/></GUI></Form>)");
}

// Base of the menu tests. Derived fixtures call this SetUp first, because their own steps use
// core.
class CMenusTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_gameContext.Reset();
        core = std::make_unique<kvrgame::CGameCore>();
        // Window, renderer and input return codes here, with negative values meaning failure for
        // the first and last. The window comes first because the input is initialised with its
        // handle.
        ASSERT_GE(core->GetWindow()->Init(L"menus test", L"KVR Class name", 101, 1024, 768, 0, &TestWndProc), 0);
        kvrcore::SDevInitParams p;
        p.Width = 1024;
        p.Height = 768;
        ASSERT_EQ(core->GetRender()->InitRecording(p), 0);
        ASSERT_GE(core->GetInput()->Init(core->GetWindow()->GetHWND()), 0);
        ASSERT_GE(core->GetInput()->Acquire(), 0);
        cursor = std::make_unique<kvrgame::CMouseCursor>(core.get());
        g_gameCore = core.get();
        g_renderSystem = core->GetRender();
        g_inputSystem = core->GetInput();
        // A fixed seed makes random effects repeat from run to run; a test that wants another
        // sequence seeds again.
        kvrcore::GameRandom().SeedRand(1);

        std::string tmpl = (fs::temp_directory_path() / "menus_XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, which is why it gets the string's own writable
        // buffer and why tmpl holds the real path afterwards. A folder of its own keeps one test's
        // profiles away from another's.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        g_userDataDir = kvrplatform::WidePath(root.string());
        g_iniName = L"game.ini";
        g_profileManager = std::make_unique<CProfileManager>();
        // The folder is set before Load() so that the profiles come from the temporary directory.
        g_profileManager->SetBaseFolder(g_userDataDir);
        g_profileManager->Load();
        g_profile = CPlayerProfile();
    }
    void TearDown() override {
        // The context is reset while the core still exists. The cursor, made from the core, goes
        // next, then the core, and the folder last.
        g_gameContext.Reset();
        g_profile = CPlayerProfile();
        cursor.reset();
        core.reset();
        fs::remove_all(root);
    }

    // One frame of input: the injected events so far become this frame's states.
    void EndInputFrame() { core->GetInput()->Update(); }
    // A click (press and release in one frame) at a design point.
    void ClickAt(int x, int y) {
        // The pointer is moved first so that the button events happen at the target. The cursor is
        // updated last, because it can only follow the input state once the frame has been ended.
        core->GetInput()->InjectMouseMove(x, y);
        core->GetInput()->InjectMouseButton(0, true, x, y);
        core->GetInput()->InjectMouseButton(0, false, x, y);
        EndInputFrame();
        cursor->UpdatePosition();
    }
    // With nothing injected, ending the frame clears the presses and clicks of the previous one.
    void NoInput() { EndInputFrame(); }
    void PressEsc() {
        // Press and release fall in the same frame, which still registers as a press and leaves no
        // key held for later frames.
        core->GetInput()->InjectKey(kDikEscape, true);
        core->GetInput()->InjectKey(kDikEscape, false);
        EndInputFrame();
    }
    // Steps until the menu is idle; the number of steps.
    template <class M> int RunUntilIdle(M& menu, float dt = 0.05f, int limit = 100) {
        // State 0 is idle, so an idle menu gives 0 steps. The limit stops a menu that never comes
        // to rest; it then returns 100, which fails the tests that expect 13 or 9. The input frame
        // is not ended here, so call NoInput() first if a press must not be seen again.
        int n = 0;
        while (menu.GetState() != 0 && n < limit) {
            menu.Update(dt, nullptr);
            ++n;
        }
        return n;
    }
    void AddPlayer(const std::wstring& name) {
        // Saves a profile that is blank apart from its name. g_profile is not touched, so the new
        // player does not become the current one.
        CPlayerProfile p;
        p.name = name;
        g_profileManager->SaveUser(p);
    }
    fs::path UsersFolder() const { return root / "Users"; }
    std::unique_ptr<kvrgame::CGameCore> core;
    std::unique_ptr<kvrgame::CMouseCursor> cursor;
    fs::path root;
};

} // namespace menutest

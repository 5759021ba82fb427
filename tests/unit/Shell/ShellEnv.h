#pragma once
// Test environment of the shell: a temporary per-user folder and game folder, and on request a game core
// with an offscreen window, render system and acquired input (fed through the input system's injection calls).
#include <memory>
#include <string>

#include "KVRCore/InputSystem.h"
#include "KVRCore/RenderSystem.h"
#include "KVRCore/WindowSystem.h"
#include "KVRGame/GameCore.h"
#include "WinMain.h"
#include "unit/Platform/TestDir.h"

namespace shelltest {

inline long TestWndProc(kvrcore::KVRHWND hwnd, unsigned msg, uintptr_t w, intptr_t l) {
    return kvrcore::CWindowSystem::DefWindowProcW(hwnd, msg, w, l);
}

// Points g_userDataDir / g_startDir at folders of a fresh test folder ("user", "game").
class CFolders {
public:
    CFolders() {
        dir.MakeDir("user");
        dir.MakeDir("game");
        oldUser = g_userDataDir;
        oldStart = g_startDir;
        oldIni = g_iniName;
        g_userDataDir = dir.WPath("user");
        g_startDir = dir.WPath("game");
        g_iniName = L"game.ini";
    }
    ~CFolders() {
        g_userDataDir = oldUser;
        g_startDir = oldStart;
        g_iniName = oldIni;
    }
    kvrtest::CTestDir dir;

private:
    std::wstring oldUser, oldStart, oldIni;
};

class CCoreEnv {
public:
    bool Init(int width = 1024, int height = 768) {
        core = std::make_unique<kvrgame::CGameCore>();
        if (core->GetWindow()->Init(L"shell test", L"shell test", 101, width, height, 0, &TestWndProc) < 0)
            return false;
        kvrcore::SDevInitParams p;
        p.FullScreen = 0;
        p.Width = width;
        p.Height = height;
        kvrcore::KVRHWND hwnd = core->GetWindow()->GetHWND();
        if (core->GetRender()->Init(hwnd, p) < 0) return false;
        return core->GetInput()->Init(hwnd) >= 0 && core->GetInput()->Acquire() >= 0;
    }
    kvrcore::CRenderSystem* Render() const { return core->GetRender(); }
    kvrcore::CInputSystem* Input() const { return core->GetInput(); }

    // A key by DirectInput scan code.
    void Key(int dik, bool down) { Input()->InjectKey(dik, down); }
    void Click(int x = 0, int y = 0) {
        Input()->InjectMouseButton(kvrcore::MOUSE_LEFT, true, x, y);
        Input()->InjectMouseButton(kvrcore::MOUSE_LEFT, false, x, y);
    }

    std::unique_ptr<kvrgame::CGameCore> core;
};

} // namespace shelltest

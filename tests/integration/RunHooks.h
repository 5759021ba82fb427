#pragma once
// What the whole-program menu runs hook into: the program's main menu with a hook on every background frame,
// the logic double with hooks on its frames (the game and the Esc menu over it), and scripted mouse and key
// input.
#include <functional>

#include "Interface/MainMenu.h"
#include "KVRCore/InputSystem.h"
#include "unit/Shell/ShellDoubles.h"

namespace runtest {

class CHookedMainMenu : public CMainMenu {
public:
    using CMainMenu::CMainMenu;
    std::function<void()> onFrame;
    int UpdateBackground(float dt, kvrgame::CMouseCursor* cursor) override {
        if (onFrame) onFrame();
        return CMainMenu::UpdateBackground(dt, cursor);
    }
};

class CHookedLogic : public shelltest::CFakeLogic {
public:
    std::function<void()> onUpdate, onExitToMenu;
    int Update(float dt, kvrgame::CMouseCursor* cursor) override {
        if (onUpdate) onUpdate();
        return CFakeLogic::Update(dt, cursor);
    }
    void ExitToMenu() override {
        CFakeLogic::ExitToMenu();
        if (onExitToMenu) onExitToMenu();
    }
};

// A click (press and release) at a design point, seen in the next frame.
inline void Click(kvrcore::CInputSystem* input, int x, int y) {
    input->InjectMouseMove(x, y);
    input->InjectMouseButton(0, true, x, y);
    input->InjectMouseButton(0, false, x, y);
}

inline void Key(kvrcore::CInputSystem* input, int dik) {
    input->InjectKey(dik, true);
    input->InjectKey(dik, false);
}

} // namespace runtest

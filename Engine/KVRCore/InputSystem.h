#pragma once
// Per-frame keyboard and mouse input from the window's events. Keys are asked by Windows virtual-key code
// (IsVKey) or DirectInput scan code (IsKey); one physical key maps to both, so clearing one hides the other.
// Update() closes a frame: the events since the previous Update decide this frame's states.
#include <cstdint>
#include <string>

#include "KVRCore/RenderTypes.h"

namespace kvrcore {

// States asked for (bits; several may hold in one frame).
enum EInputState : int {
    INPUT_PRESSED = 1,  // went down in this frame
    INPUT_HELD = 2,     // down at the end of this frame
    INPUT_RELEASED = 4, // went up in this frame
};

enum EMouseButton : int { MOUSE_LEFT = 0, MOUSE_RIGHT = 1, MOUSE_MIDDLE = 2 };

class CInputSystem {
public:
    CInputSystem();
    ~CInputSystem();
    CInputSystem(const CInputSystem&) = delete;
    CInputSystem& operator=(const CInputSystem&) = delete;

    // Registers with the window's event pump; negative without a window handle.
    [[nodiscard]] int Init(KVRHWND hwnd);
    // Starts taking events; negative when not initialised.
    [[nodiscard]] int Acquire();
    void UnAcquire();
    void Release();

    // Input handed in directly (the tests): a key by DirectInput scan code, a mouse button (0 left,
    // 1 right, 2 middle) at a window position, a pointer move, wheel steps, typed text. Ignored until acquired.
    void InjectKey(int dikCode, bool down);
    void InjectMouseButton(int button, bool down, int x, int y);
    void InjectMouseMove(int x, int y);
    void InjectWheel(int steps);
    void InjectText(const std::wstring& text);
    // Ends the frame: this frame's pressed / released / held states come from the events since the last
    // Update.
    void Update();
    // Forgets every state (activation changes).
    void ClearAllState();

    bool IsButton(int button, int state) const;
    bool IsVKey(int virtualKey, int state) const;
    bool IsKey(int scanCode, int state) const;
    // Any key went down in this frame.
    bool IsAnyVKeys() const;
    // Forget a state for the rest of this frame.
    void ClearStateKey(int scanCode, int state);
    void ClearStateVKey(int virtualKey, int state);
    void ClearStateButton(int button, int state);

    // Mouse position in window pixels and this frame's wheel steps (positive away from the user).
    // Counts the pointer's moves (motion and button events with a position); unchanged while it stays still.
    unsigned GetMouseMoveCount() const { return m_mouseMoves; }
    int GetMouseX() const { return m_mouseX; }
    int GetMouseY() const { return m_mouseY; }
    int GetWheel() const { return m_wheel; }
    // Text typed in this frame (UTF-8 input as wide text).
    const std::wstring& GetText() const { return m_text; }

private:
    friend struct SInputEdge; // the window's events come in through it
    void KeyEdge(int sdlScancode, bool down);
    void ButtonEdge(int button, bool down, int x, int y);
    void MoveTo(int x, int y);

    static constexpr int KEYS = 512; // physical key codes
    static constexpr int BUTTONS = 3;
    struct SKeyState {
        uint8_t now = 0;     // states of the closed frame
        uint8_t pending = 0; // edges seen since the last Update (1 down, 4 up)
        bool down = false;   // physical state
    };
    SKeyState m_keys[KEYS];
    SKeyState m_buttons[BUTTONS];
    KVRHWND m_window = nullptr;
    bool m_acquired = false;
    int m_mouseX = 0, m_mouseY = 0;
    unsigned m_mouseMoves = 0;
    int m_wheel = 0, m_wheelPending = 0;
    std::wstring m_text, m_textPending;
};

} // namespace kvrcore

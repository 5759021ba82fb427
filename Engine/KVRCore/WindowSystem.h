#pragma once
// The program window: an SDL2 window made for an OpenGL context. Window events reach the program's callback
// as the Windows messages it handles; input events go to the input systems created on this window.
#include <cstdint>
#include <string>

#include "KVRCore/RenderTypes.h"

namespace kvrcore {

// Messages delivered to the window callback (Windows values).
enum EWindowMessage : unsigned {
    WM_DESTROY = 0x0002,
    WM_SIZE = 0x0005,
    WM_CLOSE = 0x0010,
    WM_QUIT = 0x0012,
    WM_WININICHANGE = 0x001A,
    WM_ACTIVATEAPP = 0x001C,
    WM_NCPAINT = 0x0085,
    WM_ENTERMENULOOP = 0x0211,
    WM_EXITMENULOOP = 0x0212,
    WM_ENTERSIZEMOVE = 0x0231,
    WM_EXITSIZEMOVE = 0x0232,
};
// WM_SIZE size types (wParam).
constexpr uintptr_t SIZE_RESTORED = 0;
constexpr uintptr_t SIZE_MINIMIZED = 1;

// The program's window procedure. WM_ACTIVATEAPP: wParam 1 active, 0 inactive. WM_SIZE: wParam size type,
// lParam width | height << 16.
using KVRWNDPROC = long (*)(KVRHWND hwnd, unsigned msg, uintptr_t wParam, intptr_t lParam);

class CWindowSystem {
public:
    CWindowSystem();
    ~CWindowSystem();
    CWindowSystem(const CWindowSystem&) = delete;
    CWindowSystem& operator=(const CWindowSystem&) = delete;

    void UpdateSizeDesktop();
    int GetDesktopWidth() const { return m_desktopW; }
    int GetDesktopHeight() const { return m_desktopH; }

    // Creates the window (title, class name, icon id passed through). Full screen takes the desktop when
    // width x height covers it, else a window of that size. Negative on failure.
    [[nodiscard]] int Init(const wchar_t* title, const wchar_t* className, int icon, int width, int height,
                           int fullScreen, KVRWNDPROC proc, KVRHWND parent = nullptr);
    // Changes size and full screen; negative on failure.
    [[nodiscard]] int ReInit(int width, int height, int fullScreen, KVRHWND parent = nullptr);
    // Pumps every pending event into the callback (and the input systems); 3 once a quit was received
    // (every later call too), else 0.
    int PeekMessageWindow();
    // Calls the callback at once with a message (close to self: SendMessageW(WM_CLOSE)).
    long SendMessageW(unsigned msg, uintptr_t wParam = 0, intptr_t lParam = 0);
    // Queues a close request for the next pump.
    void PostClose();

    // True when the size covers the desktop (such a mode can only run full screen).
    bool IsModeFullScreen(int width, int height) const;
    bool IsFullScreen() const { return m_fullScreen; }
    // True while the window is being destroyed (WM_DESTROY handling).
    bool IsDelete() const { return m_deleting; }
    bool IsActive() const { return m_active; }
    bool IsMinimized() const { return m_minimized; }
    void DestroyWnd();

    // The window as the window manager has it now (false without a window).
    bool IsShownNow() const;
    bool IsMinimizedNow() const;
    bool HasInputFocus() const;
    // Un-minimises the window / brings it to the front and asks for the input focus.
    void Restore();
    void Raise();
    // Shows or hides the system's mouse pointer over the program's windows.
    static void ShowSystemCursor(bool show);
    // Asks the driver to wait for vertical sync on every swap (call with the GL context made); true when
    // the driver does.
    bool RequestVSync();
    // Refresh rate of the display the window is on, in Hz; 0 when unknown.
    int GetRefreshRate() const;

    KVRHWND GetHWND() const { return m_window; }
    int GetWidth() const;
    int GetHeight() const;
    void SetTitle(const wchar_t* title);

    // The default handling of a message: WM_CLOSE destroys the window (WM_DESTROY goes to the callback first,
    // then a quit is posted).
    static long DefWindowProcW(KVRHWND hwnd, unsigned msg, uintptr_t wParam, intptr_t lParam);
    // The window system owning a handle (null when none).
    static CWindowSystem* FromHandle(KVRHWND hwnd);

private:
    void Dispatch(unsigned msg, uintptr_t wParam, intptr_t lParam);

    KVRHWND m_window = nullptr;
    KVRWNDPROC m_proc = nullptr;
    int m_desktopW = 0, m_desktopH = 0;
    bool m_fullScreen = false;
    bool m_deleting = false;
    bool m_quit = false;
    bool m_active = true;
    bool m_minimized = false;
    bool m_ownsVideo = false;
};

} // namespace kvrcore

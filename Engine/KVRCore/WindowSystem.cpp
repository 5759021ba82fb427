/*
 * Wraps one SDL window and turns SDL events into Windows-style messages for a window procedure.
 * Init creates the window and enters it in a process-wide table, through which the static default
 * handler finds the object again from a bare handle. PeekMessageWindow drains the SDL queue and
 * passes each translated event to the procedure, or to the default handler when none was given. A
 * close request reaches DestroyWnd through that default handling, and DestroyWnd sets the quit
 * flag that PeekMessageWindow reports as 3.
 */
#include "KVRCore/WindowSystem.h"

#include <map>

#include <SDL2/SDL.h>

#include "KVRCore/DebugLog.h"
#include "KVRCore/SdlEdge.h"
#include "KVRCore/Text.h"

namespace kvrcore {

namespace {
// The table is built on first use, so it does not depend on the initialisation order of other
// static objects.
std::map<KVRHWND, CWindowSystem*>& Windows() {
    static std::map<KVRHWND, CWindowSystem*> w;
    return w;
}
} // namespace

CWindowSystem::CWindowSystem() {}

CWindowSystem::~CWindowSystem() {
    // Unlike DestroyWnd, this path sends no WM_DESTROY. The table entry goes first, so FromHandle
    // cannot return a dying object.
    if (m_window) {
        Windows().erase(m_window);
        SDL_DestroyWindow(SdlWindow(m_window));
        m_window = nullptr;
    }
    // SDL video stays up until the process ends: quitting it unloads the GL driver, whose allocations would
    // then be lost, and a later window would load it again.
}

void CWindowSystem::UpdateSizeDesktop() {
    if (!m_ownsVideo) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            KVR_LOG_ERROR(L"SDL video: %s", Utf8ToWide(SDL_GetError()).c_str());
            return;
        }
        // Set only on success, so a failed start is tried again at the next call, and Init can use
        // it to tell whether video is up.
        m_ownsVideo = true;
        // Keep the GL driver loaded for the life of the process (windows come and go with device changes).
        static bool glLoaded = false;
        if (!glLoaded) glLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
    }
    SDL_DisplayMode mode;
    // Measures the display the window is on, or display 0 when there is no window or SDL reports
    // an error. If the mode query fails, the previous desktop size stays.
    int display = m_window ? SDL_GetWindowDisplayIndex(SdlWindow(m_window)) : 0;
    if (display < 0) display = 0;
    if (SDL_GetDesktopDisplayMode(display, &mode) == 0 && mode.w > 0 && mode.h > 0) {
        m_desktopW = mode.w;
        m_desktopH = mode.h;
    }
}

int CWindowSystem::Init(const wchar_t* title, const wchar_t*, int, int width, int height, int fullScreen,
                        KVRWNDPROC proc, KVRHWND) {
    if (m_window) return -1;
    UpdateSizeDesktop();
    if (!m_ownsVideo || width <= 0 || height <= 0) return -1;
    // SDL reads these attributes while creating an OpenGL window, so they have to be set before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL; // no high-DPI scaling: mouse and drawable pixels stay the same
    if (fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    m_window = WindowHandle(SDL_CreateWindow(WideToUtf8(title ? title : L"").c_str(), SDL_WINDOWPOS_CENTERED,
                                             SDL_WINDOWPOS_CENTERED, width, height, flags));
    if (!m_window) {
        KVR_LOG_ERROR(L"Create window: %s", Utf8ToWide(SDL_GetError()).c_str());
        return -1;
    }
    Windows()[m_window] = this;
    m_proc = proc;
    m_fullScreen = fullScreen != 0;
    // Clears the flag left by an earlier DestroyWnd; otherwise the loop would report the end of
    // the new window at once.
    m_quit = false;
    m_active = true;
    m_minimized = false;
    return 0;
}

int CWindowSystem::ReInit(int width, int height, int fullScreen, KVRHWND) {
    if (!m_window || width <= 0 || height <= 0) return -1;
    if (SDL_SetWindowFullscreen(SdlWindow(m_window), fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        KVR_LOG_ERROR(L"Window full screen: %s", Utf8ToWide(SDL_GetError()).c_str());
        return -1;
    }
    // Size and position apply to windowed mode only. In full screen the window takes the desktop
    // size, and the given width and height are merely checked for being positive.
    if (!fullScreen) {
        SDL_SetWindowSize(SdlWindow(m_window), width, height);
        SDL_SetWindowPosition(SdlWindow(m_window), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    m_fullScreen = fullScreen != 0;
    return 0;
}

void CWindowSystem::Dispatch(unsigned msg, uintptr_t wParam, intptr_t lParam) {
    if (m_proc)
        m_proc(m_window, msg, wParam, lParam);
    else
        DefWindowProcW(m_window, msg, wParam, lParam);
}

long CWindowSystem::SendMessageW(unsigned msg, uintptr_t wParam, intptr_t lParam) {
    if (!m_window) return 0;
    if (m_proc) return m_proc(m_window, msg, wParam, lParam);
    return DefWindowProcW(m_window, msg, wParam, lParam);
}

// Only queues the request: WM_CLOSE goes out when PeekMessageWindow next reads the queue. Without
// a window the ID is 0 and the event is dropped there.
void CWindowSystem::PostClose() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    e.window.windowID = m_window ? SDL_GetWindowID(SdlWindow(m_window)) : 0;
    SDL_PushEvent(&e);
}

int CWindowSystem::PeekMessageWindow() {
    if (!m_ownsVideo) return m_quit ? 3 : 0;
    SDL_Event e;
    // SDL can follow the close event of the last window with SDL_QUIT. This flag lets the pair
    // produce a single WM_CLOSE per call, so the procedure is not asked twice.
    bool closeSeen = false;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            if (!closeSeen && m_window) {
                closeSeen = true;
                Dispatch(WM_CLOSE, 0, 0);
            }
            // With no window there is nobody to ask, so the quit request ends the loop directly.
            // This check comes after Dispatch because the handler may just have destroyed the
            // window.
            if (!m_window) m_quit = true;
            break;
        case SDL_WINDOWEVENT:
            // The window is tested again for each event, since an earlier message in the same loop
            // may have destroyed it.
            if (!m_window || e.window.windowID != SDL_GetWindowID(SdlWindow(m_window))) break;
            switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                if (!closeSeen) {
                    closeSeen = true;
                    Dispatch(WM_CLOSE, 0, 0);
                }
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                m_active = true;
                Dispatch(WM_ACTIVATEAPP, 1, 0);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                m_active = false;
                Dispatch(WM_ACTIVATEAPP, 0, 0);
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                m_minimized = true;
                Dispatch(WM_SIZE, SIZE_MINIMIZED, 0);
                break;
            case SDL_WINDOWEVENT_RESTORED:
                m_minimized = false;
                // Width goes in the low 16 bits and height in the high ones: 1024 x 768 gives
                // 0x03000400.
                Dispatch(WM_SIZE, SIZE_RESTORED, GetWidth() | (GetHeight() << 16));
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                Dispatch(WM_SIZE, SIZE_RESTORED, e.window.data1 | (e.window.data2 << 16));
                break;
            case SDL_WINDOWEVENT_EXPOSED:
                if (!m_active) Dispatch(WM_NCPAINT, 0, 0);
                break;
            default:
                break;
            }
            break;
        case SDL_DISPLAYEVENT:
            Dispatch(WM_WININICHANGE, 0, 0);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
        case SDL_TEXTINPUT:
            DispatchInputEvent(e);
            break;
        default:
            break;
        }
        // Stops as soon as a handler ends the window; the remaining events stay in the SDL queue.
        if (m_quit) break;
    }
    return m_quit ? 3 : 0;
}

// True when the mode covers the desktop in both directions. On a 1920 x 1080 desktop, 1920 x 1080
// passes and 1920 x 1000 does not. An unknown desktop size gives false.
bool CWindowSystem::IsModeFullScreen(int width, int height) const {
    return m_desktopW > 0 && width >= m_desktopW && height >= m_desktopH;
}

void CWindowSystem::DestroyWnd() {
    // m_deleting stops a second entry when the procedure calls DestroyWnd again while handling
    // WM_DESTROY. That message is sent before the window goes, so the handle still works inside
    // the handler.
    if (!m_window || m_deleting) return;
    m_deleting = true;
    if (m_proc) m_proc(m_window, WM_DESTROY, 0, 0);
    Windows().erase(m_window);
    SDL_DestroyWindow(SdlWindow(m_window));
    m_window = nullptr;
    m_deleting = false;
    m_quit = true; // the window's end ends the message loop
}

int CWindowSystem::GetWidth() const {
    int w = 0, h = 0;
    if (m_window) SDL_GetWindowSize(SdlWindow(m_window), &w, &h);
    return w;
}

int CWindowSystem::GetHeight() const {
    int w = 0, h = 0;
    if (m_window) SDL_GetWindowSize(SdlWindow(m_window), &w, &h);
    return h;
}

void CWindowSystem::SetTitle(const wchar_t* title) {
    if (m_window) SDL_SetWindowTitle(SdlWindow(m_window), WideToUtf8(title ? title : L"").c_str());
}

long CWindowSystem::DefWindowProcW(KVRHWND hwnd, unsigned msg, uintptr_t, intptr_t) {
    // Only WM_CLOSE has a default action. A procedure that handles it without calling this or
    // DestroyWnd keeps the window open.
    if (msg == WM_CLOSE)
        if (CWindowSystem* w = FromHandle(hwnd)) w->DestroyWnd();
    return 0;
}

CWindowSystem* CWindowSystem::FromHandle(KVRHWND hwnd) {
    auto it = Windows().find(hwnd);
    return it == Windows().end() ? nullptr : it->second;
}

bool CWindowSystem::IsShownNow() const {
    return m_window && (SDL_GetWindowFlags(SdlWindow(m_window)) & SDL_WINDOW_SHOWN);
}

bool CWindowSystem::IsMinimizedNow() const {
    return m_window && (SDL_GetWindowFlags(SdlWindow(m_window)) & SDL_WINDOW_MINIMIZED);
}

bool CWindowSystem::HasInputFocus() const {
    return m_window && (SDL_GetWindowFlags(SdlWindow(m_window)) & SDL_WINDOW_INPUT_FOCUS);
}

void CWindowSystem::Restore() {
    if (m_window) SDL_RestoreWindow(SdlWindow(m_window));
}

void CWindowSystem::Raise() {
    if (m_window) SDL_RaiseWindow(SdlWindow(m_window));
}

void CWindowSystem::ShowSystemCursor(bool show) {
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

bool CWindowSystem::RequestVSync() {
    // The swap interval belongs to the current GL context, so one must exist first. The value is
    // read back to report what is in effect, not just that the request was accepted.
    if (!m_window || !SDL_GL_GetCurrentContext()) return false;
    if (SDL_GL_SetSwapInterval(1) != 0) return false;
    return SDL_GL_GetSwapInterval() == 1;
}

int CWindowSystem::GetRefreshRate() const {
    if (!m_window) return 0;
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(SdlWindow(m_window), &mode) != 0) return 0;
    // SDL uses 0 for an unspecified rate, so callers must treat 0 as unknown and not divide by it.
    return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

} // namespace kvrcore

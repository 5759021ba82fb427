/*
 * Collects keyboard, mouse and text events and turns them into states that hold for one frame.
 * Window events go from DispatchInputEvent through SInputEdge to each registered system, and the
 * Inject methods reach the same edge functions. Edges gather in pending fields until Update moves
 * them into the fields the queries read, so a query doesn't see an event before the next Update.
 * Init must come before Acquire, and input that arrives while a system is not acquired is dropped.
 */
#include "KVRCore/InputSystem.h"

#include <algorithm>
#include <vector>

#include <SDL2/SDL.h>

#include "KVRCore/SdlEdge.h"
#include "KVRCore/Text.h"

namespace kvrcore {

namespace {

// One row per physical key. Scan codes are unique in the table, but a virtual key may stand in
// several rows: both Shift keys are 0x10, and Return and keypad Enter are both 0x0D.
struct SKeyMap {
    SDL_Scancode sdl;
    int vk;
    int dik;
};

// SDL scan code -> Windows virtual key, DirectInput scan code.
const SKeyMap kKeys[] = {
    {SDL_SCANCODE_ESCAPE, 0x1B, 0x01},
    {SDL_SCANCODE_1, 0x31, 0x02},
    {SDL_SCANCODE_2, 0x32, 0x03},
    {SDL_SCANCODE_3, 0x33, 0x04},
    {SDL_SCANCODE_4, 0x34, 0x05},
    {SDL_SCANCODE_5, 0x35, 0x06},
    {SDL_SCANCODE_6, 0x36, 0x07},
    {SDL_SCANCODE_7, 0x37, 0x08},
    {SDL_SCANCODE_8, 0x38, 0x09},
    {SDL_SCANCODE_9, 0x39, 0x0A},
    {SDL_SCANCODE_0, 0x30, 0x0B},
    {SDL_SCANCODE_MINUS, 0xBD, 0x0C},
    {SDL_SCANCODE_EQUALS, 0xBB, 0x0D},
    {SDL_SCANCODE_BACKSPACE, 0x08, 0x0E},
    {SDL_SCANCODE_TAB, 0x09, 0x0F},
    {SDL_SCANCODE_Q, 0x51, 0x10},
    {SDL_SCANCODE_W, 0x57, 0x11},
    {SDL_SCANCODE_E, 0x45, 0x12},
    {SDL_SCANCODE_R, 0x52, 0x13},
    {SDL_SCANCODE_T, 0x54, 0x14},
    {SDL_SCANCODE_Y, 0x59, 0x15},
    {SDL_SCANCODE_U, 0x55, 0x16},
    {SDL_SCANCODE_I, 0x49, 0x17},
    {SDL_SCANCODE_O, 0x4F, 0x18},
    {SDL_SCANCODE_P, 0x50, 0x19},
    {SDL_SCANCODE_LEFTBRACKET, 0xDB, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0xDD, 0x1B},
    {SDL_SCANCODE_RETURN, 0x0D, 0x1C},
    {SDL_SCANCODE_LCTRL, 0x11, 0x1D},
    {SDL_SCANCODE_A, 0x41, 0x1E},
    {SDL_SCANCODE_S, 0x53, 0x1F},
    {SDL_SCANCODE_D, 0x44, 0x20},
    {SDL_SCANCODE_F, 0x46, 0x21},
    {SDL_SCANCODE_G, 0x47, 0x22},
    {SDL_SCANCODE_H, 0x48, 0x23},
    {SDL_SCANCODE_J, 0x4A, 0x24},
    {SDL_SCANCODE_K, 0x4B, 0x25},
    {SDL_SCANCODE_L, 0x4C, 0x26},
    {SDL_SCANCODE_SEMICOLON, 0xBA, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0xDE, 0x28},
    {SDL_SCANCODE_GRAVE, 0xC0, 0x29},
    {SDL_SCANCODE_LSHIFT, 0x10, 0x2A},
    {SDL_SCANCODE_BACKSLASH, 0xDC, 0x2B},
    {SDL_SCANCODE_Z, 0x5A, 0x2C},
    {SDL_SCANCODE_X, 0x58, 0x2D},
    {SDL_SCANCODE_C, 0x43, 0x2E},
    {SDL_SCANCODE_V, 0x56, 0x2F},
    {SDL_SCANCODE_B, 0x42, 0x30},
    {SDL_SCANCODE_N, 0x4E, 0x31},
    {SDL_SCANCODE_M, 0x4D, 0x32},
    {SDL_SCANCODE_COMMA, 0xBC, 0x33},
    {SDL_SCANCODE_PERIOD, 0xBE, 0x34},
    {SDL_SCANCODE_SLASH, 0xBF, 0x35},
    {SDL_SCANCODE_RSHIFT, 0x10, 0x36},
    {SDL_SCANCODE_KP_MULTIPLY, 0x6A, 0x37},
    {SDL_SCANCODE_LALT, 0x12, 0x38},
    {SDL_SCANCODE_SPACE, 0x20, 0x39},
    {SDL_SCANCODE_CAPSLOCK, 0x14, 0x3A},
    {SDL_SCANCODE_F1, 0x70, 0x3B},
    {SDL_SCANCODE_F2, 0x71, 0x3C},
    {SDL_SCANCODE_F3, 0x72, 0x3D},
    {SDL_SCANCODE_F4, 0x73, 0x3E},
    {SDL_SCANCODE_F5, 0x74, 0x3F},
    {SDL_SCANCODE_F6, 0x75, 0x40},
    {SDL_SCANCODE_F7, 0x76, 0x41},
    {SDL_SCANCODE_F8, 0x77, 0x42},
    {SDL_SCANCODE_F9, 0x78, 0x43},
    {SDL_SCANCODE_F10, 0x79, 0x44},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x90, 0x45},
    {SDL_SCANCODE_SCROLLLOCK, 0x91, 0x46},
    {SDL_SCANCODE_KP_7, 0x67, 0x47},
    {SDL_SCANCODE_KP_8, 0x68, 0x48},
    {SDL_SCANCODE_KP_9, 0x69, 0x49},
    {SDL_SCANCODE_KP_MINUS, 0x6D, 0x4A},
    {SDL_SCANCODE_KP_4, 0x64, 0x4B},
    {SDL_SCANCODE_KP_5, 0x65, 0x4C},
    {SDL_SCANCODE_KP_6, 0x66, 0x4D},
    {SDL_SCANCODE_KP_PLUS, 0x6B, 0x4E},
    {SDL_SCANCODE_KP_1, 0x61, 0x4F},
    {SDL_SCANCODE_KP_2, 0x62, 0x50},
    {SDL_SCANCODE_KP_3, 0x63, 0x51},
    {SDL_SCANCODE_KP_0, 0x60, 0x52},
    {SDL_SCANCODE_KP_PERIOD, 0x6E, 0x53},
    {SDL_SCANCODE_F11, 0x7A, 0x57},
    {SDL_SCANCODE_F12, 0x7B, 0x58},
    {SDL_SCANCODE_KP_ENTER, 0x0D, 0x9C},
    {SDL_SCANCODE_RCTRL, 0x11, 0x9D},
    {SDL_SCANCODE_KP_DIVIDE, 0x6F, 0xB5},
    {SDL_SCANCODE_PRINTSCREEN, 0x2C, 0xB7},
    {SDL_SCANCODE_RALT, 0x12, 0xB8},
    {SDL_SCANCODE_PAUSE, 0x13, 0xC5},
    {SDL_SCANCODE_HOME, 0x24, 0xC7},
    {SDL_SCANCODE_UP, 0x26, 0xC8},
    {SDL_SCANCODE_PAGEUP, 0x21, 0xC9},
    {SDL_SCANCODE_LEFT, 0x25, 0xCB},
    {SDL_SCANCODE_RIGHT, 0x27, 0xCD},
    {SDL_SCANCODE_END, 0x23, 0xCF},
    {SDL_SCANCODE_DOWN, 0x28, 0xD0},
    {SDL_SCANCODE_PAGEDOWN, 0x22, 0xD1},
    {SDL_SCANCODE_INSERT, 0x2D, 0xD2},
    {SDL_SCANCODE_DELETE, 0x2E, 0xD3},
};

// Linear search by SDL scan code; nullptr for a key without a row, which the two public lookups
// turn into 0.
const SKeyMap* FindSdl(int sc) {
    for (const SKeyMap& k : kKeys)
        if (k.sdl == sc) return &k;
    return nullptr;
}

// A function-local static exists from its first use, whatever order other statics are built in.
// The pointers are not owned; Release takes them out, and the destructor calls it, so no destroyed
// system stays listed.
std::vector<CInputSystem*>& Systems() {
    static std::vector<CInputSystem*> s;
    return s;
}

int ButtonIndex(uint8_t sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return MOUSE_LEFT;
    case SDL_BUTTON_RIGHT:
        return MOUSE_RIGHT;
    case SDL_BUTTON_MIDDLE:
        return MOUSE_MIDDLE;
    default:
        // Other buttons get -1, which ButtonEdge ignores as a button while still taking the
        // pointer position.
        return -1;
    }
}

} // namespace

// No row holds the value 0, so 0 clearly means an unmapped key here and in DIKFromSDL.
int VirtualKeyFromSDL(int sdlScancode) {
    const SKeyMap* k = FindSdl(sdlScancode);
    return k ? k->vk : 0;
}

int DIKFromSDL(int sdlScancode) {
    const SKeyMap* k = FindSdl(sdlScancode);
    return k ? k->dik : 0;
}

// The window's events, as they reach the input systems.
struct SInputEdge {
    static void Feed(CInputSystem& s, const SDL_Event& e) {
        // Events are dropped here, not queued for a later Acquire.
        if (!s.m_acquired) return;
        switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeat sends further key-down events for a key that is already down; they are
            // no new press.
            if (!e.key.repeat) s.KeyEdge(e.key.keysym.scancode, e.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            s.ButtonEdge(ButtonIndex(e.button.button), e.type == SDL_MOUSEBUTTONDOWN, e.button.x, e.button.y);
            break;
        case SDL_MOUSEMOTION:
            s.MoveTo(e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEWHEEL:
            // Wheel events within a frame add up: 3 and -1 give 2.
            s.m_wheelPending += e.wheel.y;
            break;
        case SDL_TEXTINPUT:
            s.m_textPending += Utf8ToWide(e.text.text);
            break;
        default:
            break;
        }
    }
};

void DispatchInputEvent(const SDL_Event& e) {
    for (CInputSystem* s : Systems()) SInputEdge::Feed(*s, e);
}

CInputSystem::CInputSystem() {}

CInputSystem::~CInputSystem() {
    Release();
}

int CInputSystem::Init(KVRHWND hwnd) {
    if (!hwnd) return -1;
    m_window = hwnd;
    // A repeated Init must not list the system twice, or each window event would reach it twice
    // and wheel steps and text would double.
    if (std::find(Systems().begin(), Systems().end(), this) == Systems().end()) Systems().push_back(this);
    SDL_StartTextInput();
    ClearAllState();
    return 0;
}

int CInputSystem::Acquire() {
    if (!m_window) return -1;
    m_acquired = true;
    return 0;
}

void CInputSystem::UnAcquire() {
    m_acquired = false;
}

// Leaves the event list and forgets the window, so Acquire fails until Init runs again. A second
// call finds nothing to remove.
void CInputSystem::Release() {
    auto& s = Systems();
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    m_window = nullptr;
    m_acquired = false;
}

// Records an edge only when the physical state changes. A press and release within one frame leave
// both bits, pending = 1 | 4 = 5, with down false, so a short tap is still reported although the
// key is up when the frame closes.
static void Edge(uint8_t& pending, bool& down, bool press) {
    if (press) {
        if (!down) pending |= INPUT_PRESSED;
        down = true;
    } else {
        if (down) pending |= INPUT_RELEASED;
        down = false;
    }
}

void CInputSystem::KeyEdge(int sc, bool down) {
    // The code indexes m_keys directly, so values outside 0 to 511 are ignored.
    if (sc < 0 || sc >= KEYS) return;
    Edge(m_keys[sc].pending, m_keys[sc].down, down);
}

void CInputSystem::ButtonEdge(int b, bool down, int x, int y) {
    // The pointer moves first, so the position is current even when the button itself is not
    // tracked.
    MoveTo(x, y);
    if (b >= 0 && b < BUTTONS) Edge(m_buttons[b].pending, m_buttons[b].down, down);
}

void CInputSystem::MoveTo(int x, int y) {
    if (x != m_mouseX || y != m_mouseY) ++m_mouseMoves;
    m_mouseX = x;
    m_mouseY = y;
}

void CInputSystem::InjectKey(int dikCode, bool down) {
    // Code 0 has to be refused: DIKFromSDL answers 0 for every unmapped key, and the search below
    // would take the first of those as a match.
    if (!m_acquired || dikCode <= 0) return;
    // Reverse lookup by trying each SDL code. Since the table's scan codes are unique, the first
    // match is the only one.
    for (int sc = 0; sc < KEYS; ++sc)
        if (DIKFromSDL(sc) == dikCode) {
            KeyEdge(sc, down);
            return;
        }
}

void CInputSystem::InjectMouseButton(int button, bool down, int x, int y) {
    if (m_acquired) ButtonEdge(button, down, x, y);
}

void CInputSystem::InjectMouseMove(int x, int y) {
    if (m_acquired) MoveTo(x, y);
}

void CInputSystem::InjectWheel(int steps) {
    if (m_acquired) m_wheelPending += steps;
}

void CInputSystem::InjectText(const std::wstring& text) {
    if (m_acquired) m_textPending += text;
}

// A key pressed in one frame, kept down in the next and let go in the third reads 3 (pressed and
// held), then 2, then 4. Two calls in a row close two frames, and the second loses the pressed and
// released bits.
void CInputSystem::Update() {
    auto close = [](SKeyState& k) {
        k.now = static_cast<uint8_t>(k.pending | (k.down ? INPUT_HELD : 0));
        k.pending = 0;
    };
    for (SKeyState& k : m_keys) close(k);
    for (SKeyState& b : m_buttons) close(b);
    m_wheel = m_wheelPending;
    m_wheelPending = 0;
    // The gathered text becomes this frame's text by exchanging buffers; the clear then discards
    // the previous frame's text, which the swap put into m_textPending.
    m_text.swap(m_textPending);
    m_textPending.clear();
}

// Also resets the physical state, so a key still held down reads as up until it is pressed anew,
// because its repeats are filtered out in Feed. Letting it go afterwards gives no released edge.
// Pointer position and move count stay as they are.
void CInputSystem::ClearAllState() {
    for (SKeyState& k : m_keys) k = SKeyState{};
    for (SKeyState& b : m_buttons) b = SKeyState{};
    m_wheel = m_wheelPending = 0;
    m_text.clear();
    m_textPending.clear();
}

bool CInputSystem::IsButton(int button, int state) const {
    if (button < 0 || button >= BUTTONS) return false;
    // state may combine several bits; one match is enough.
    return (m_buttons[button].now & state) != 0;
}

bool CInputSystem::IsVKey(int virtualKey, int state) const {
    // The loop goes on past a matching row whose key is idle, since several keys may share the
    // code: 0x10 is true for either Shift key.
    for (const SKeyMap& k : kKeys)
        if (k.vk == virtualKey && (m_keys[k.sdl].now & state)) return true;
    return false;
}

bool CInputSystem::IsKey(int scanCode, int state) const {
    for (const SKeyMap& k : kKeys)
        if (k.dik == scanCode && (m_keys[k.sdl].now & state)) return true;
    return false;
}

bool CInputSystem::IsAnyVKeys() const {
    // Looks at every physical key, including those without a table row; mouse buttons don't count.
    for (const SKeyState& k : m_keys)
        if (k.now & INPUT_PRESSED) return true;
    return false;
}

// Changes only the closed frame. The physical state stays, so a key that is still down reads as
// held again after the next Update, while a cleared press doesn't come back.
void CInputSystem::ClearStateKey(int scanCode, int state) {
    for (const SKeyMap& k : kKeys)
        if (k.dik == scanCode) m_keys[k.sdl].now &= static_cast<uint8_t>(~state);
}

void CInputSystem::ClearStateVKey(int virtualKey, int state) {
    // Clears each key that shares the code, matching what IsVKey reads; clearing 0x11 covers both
    // Ctrl keys.
    for (const SKeyMap& k : kKeys)
        if (k.vk == virtualKey) m_keys[k.sdl].now &= static_cast<uint8_t>(~state);
}

void CInputSystem::ClearStateButton(int button, int state) {
    if (button >= 0 && button < BUTTONS) m_buttons[button].now &= static_cast<uint8_t>(~state);
}

} // namespace kvrcore

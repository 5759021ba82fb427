// Key tables, per-frame button and key states, and the window's SDL events reaching the input and the
// program's callback.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <functional>
#include <vector>

#include "KVRCore/InputSystem.h"
#include "KVRCore/SdlEdge.h"
#include "KVRCore/WindowSystem.h"

using namespace kvrcore;

namespace {

// Exercises the key tables, the input system and the window system against real SDL events. The
// helpers build single events; input tests either inject state straight into CInputSystem or push
// events to SDL's queue for the window's pump to deliver. Both routes need the same order: inject
// or pump, then Update, then query, because Update is what turns the gathered events into the
// state of one frame. The fixture gives each input test its own window and acquired input. The
// window tests build their own windows and record the messages their callback gets in globals,
// cleared before use.
SDL_Event Key(SDL_Scancode sc, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// The position has defaults because a button event also moves the mouse; tests that check only the
// button state can leave it out.
SDL_Event Button(uint8_t b, bool down, int x = 10, int y = 20) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = b;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event Motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event Wheel(int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    return e;
}

SDL_Event Text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The event holds a fixed array, so the copy is bounded and terminated. The size counts bytes,
    // not characters: "h\xC3\xA9" takes three bytes plus the terminator.
    std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
    return e;
}

// DirectInput scan codes used below.
constexpr int kDikEscape = 0x01, kDikEnter = 0x1C, kDikF1 = 0x3B, kDikKeypadEnter = 0x9C, kDikPageUp = 0xC9;

// Both tables are asked with the same SDL scancode. Virtual keys are not unique: both Shift keys
// give 0x10 but scan codes 0x2A and 0x36, and both Enter keys give 0x0D but 0x1C and 0x9C. A
// virtual key therefore cannot be turned back into one scan code.
TEST(KeyTable, VirtualKeysAndScanCodes) {
    struct SCase {
        SDL_Scancode sdl;
        int vk, dik;
    } cases[] = {
        {SDL_SCANCODE_ESCAPE, 0x1B, 1},      {SDL_SCANCODE_F1, 0x70, 0x3B},
        {SDL_SCANCODE_PAGEUP, 0x21, 0xC9},   {SDL_SCANCODE_PAGEDOWN, 0x22, 0xD1},
        {SDL_SCANCODE_HOME, 0x24, 0xC7},     {SDL_SCANCODE_LEFT, 0x25, 0xCB},
        {SDL_SCANCODE_END, 0x23, 0xCF},      {SDL_SCANCODE_H, 0x48, 0x23},
        {SDL_SCANCODE_V, 0x56, 0x2F},        {SDL_SCANCODE_L, 0x4C, 0x26},
        {SDL_SCANCODE_E, 0x45, 0x12},        {SDL_SCANCODE_R, 0x52, 0x13},
        {SDL_SCANCODE_KP_0, 0x60, 0x52},     {SDL_SCANCODE_KP_PLUS, 0x6B, 0x4E},
        {SDL_SCANCODE_KP_MINUS, 0x6D, 0x4A}, {SDL_SCANCODE_RETURN, 0x0D, 0x1C},
        {SDL_SCANCODE_KP_ENTER, 0x0D, 0x9C}, {SDL_SCANCODE_SPACE, 0x20, 0x39},
        {SDL_SCANCODE_1, 0x31, 0x02},        {SDL_SCANCODE_0, 0x30, 0x0B},
        {SDL_SCANCODE_F12, 0x7B, 0x58},      {SDL_SCANCODE_LSHIFT, 0x10, 0x2A},
        {SDL_SCANCODE_RSHIFT, 0x10, 0x36},   {SDL_SCANCODE_BACKSPACE, 0x08, 0x0E},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VirtualKeyFromSDL(c.sdl), c.vk) << SDL_GetScancodeName(c.sdl);
        EXPECT_EQ(DIKFromSDL(c.sdl), c.dik) << SDL_GetScancodeName(c.sdl);
    }
    // A key without a mapping answers 0, which no row above uses for a real key.
    EXPECT_EQ(VirtualKeyFromSDL(SDL_SCANCODE_UNKNOWN), 0);
}

class Input : public ::testing::Test {
protected:
    // A failed ASSERT here skips the test body, but gtest still calls TearDown, so Release and
    // DestroyWnd also run after a partly failed setup.
    void SetUp() override {
        ASSERT_GE(window.Init(L"input", L"KVR Class name", 101, 64, 48, 0, nullptr), 0);
        ASSERT_GE(input.Init(window.GetHWND()), 0);
        // Without this every injection would be dropped, as the tests that call UnAcquire show.
        ASSERT_GE(input.Acquire(), 0);
    }
    // Takes things down in reverse order: the input was set up with the window's handle, so it
    // lets go before the window is destroyed.
    void TearDown() override {
        input.Release();
        window.DestroyWnd();
    }
    // Declared before the input, so it is also destructed after it.
    CWindowSystem window;
    CInputSystem input;
};

// Pressed and released are edges gathered between two updates, while held is the level after the
// last event. Down then up in one frame thus gives pressed and released but not held; down, up,
// down gives all three.
TEST_F(Input, FrameStatesOfButtons) {
    // Each row: events of one frame, then the states expected after Update (pressed, held, released).
    struct SFrame {
        std::vector<bool> events; // true down, false up
        bool pressed, held, released;
    } frames[] = {
        {{true}, true, true, false},             // press
        {{}, false, true, false},                // hold
        {{false}, false, false, true},           // release
        {{}, false, false, false},               // idle
        {{true, false}, true, false, true},      // click inside one frame: both edges
        {{true, false, true}, true, true, true}, // double edge, still down
        {{false}, false, false, true},
    };
    int n = 0;
    for (const auto& f : frames) {
        // All events of a row go in before the single Update, so a click shorter than a frame
        // keeps both of its edges.
        for (bool down : f.events) input.InjectMouseButton(MOUSE_LEFT, down, 10, 20);
        // Rows without events need this call too: it is what drops the edges of the frame before,
        // turning a press into a plain hold.
        input.Update();
        EXPECT_EQ(input.IsButton(0, INPUT_PRESSED), f.pressed) << "frame " << n;
        EXPECT_EQ(input.IsButton(0, INPUT_HELD), f.held) << "frame " << n;
        EXPECT_EQ(input.IsButton(0, INPUT_RELEASED), f.released) << "frame " << n;
        // The right button must stay idle through all seven frames, so the left button's events
        // may not spill into its state.
        EXPECT_FALSE(input.IsButton(1, INPUT_PRESSED | INPUT_HELD | INPUT_RELEASED)) << "frame " << n;
        ++n;
    }
    input.InjectMouseButton(MOUSE_RIGHT, true, 33, 44);
    input.Update();
    EXPECT_TRUE(input.IsButton(1, INPUT_PRESSED));
    // No move was injected: the position comes from the button event itself.
    EXPECT_EQ(input.GetMouseX(), 33);
    EXPECT_EQ(input.GetMouseY(), 44);
    // The opening click is not seen again once cleared.
    input.ClearStateButton(1, INPUT_PRESSED);
    EXPECT_FALSE(input.IsButton(1, INPUT_PRESSED));
    // Clearing removes just the state named. The button is still physically down, so held must
    // survive.
    EXPECT_TRUE(input.IsButton(1, INPUT_HELD));
    EXPECT_FALSE(input.IsButton(5, INPUT_HELD));
}

// Keys are injected by scan code and can be asked for by scan code or virtual key. Both questions
// look at the same state, so an edge cleared one way is gone the other way too.
TEST_F(Input, KeysByVirtualKeyAndScanCode) {
    input.InjectKey(kDikEscape, true);
    input.InjectKey(kDikEscape, false);
    input.InjectKey(kDikPageUp, true);
    input.Update();
    // 27 is 0x1B, the virtual key the table gives for Escape.
    EXPECT_TRUE(input.IsVKey(27, INPUT_PRESSED));
    EXPECT_TRUE(input.IsKey(kDikEscape, INPUT_RELEASED));
    EXPECT_TRUE(input.IsKey(kDikPageUp, INPUT_HELD));
    EXPECT_TRUE(input.IsAnyVKeys());
    // Clearing Escape by scan code hides it as a virtual key for the rest of the frame.
    input.ClearStateKey(kDikEscape, INPUT_PRESSED);
    EXPECT_FALSE(input.IsVKey(27, INPUT_PRESSED));
    EXPECT_TRUE(input.IsVKey(27, INPUT_RELEASED));
    input.Update();
    // Page Up is still held here, yet the answer is false: a key that is merely held does not
    // count, only a fresh edge such as those of the first frame.
    EXPECT_FALSE(input.IsAnyVKeys());
    EXPECT_TRUE(input.IsKey(kDikPageUp, INPUT_HELD));
    EXPECT_FALSE(input.IsKey(kDikPageUp, INPUT_PRESSED));
    // A key already down is not pressed again; either Enter key answers VK_RETURN.
    input.InjectKey(kDikPageUp, true);
    input.InjectKey(kDikKeypadEnter, true);
    input.Update();
    EXPECT_FALSE(input.IsKey(kDikPageUp, INPUT_PRESSED));
    // The virtual key gathers both scan codes, so keypad Enter alone is enough to answer it.
    EXPECT_TRUE(input.IsVKey(0x0D, INPUT_PRESSED));
    EXPECT_FALSE(input.IsKey(kDikEnter, INPUT_PRESSED)) << "the main Enter key was not touched";
    // Activation changes forget everything, held keys included.
    input.ClearAllState();
    // The update after clearing checks that the held key does not come back from some remembered
    // level.
    input.Update();
    EXPECT_FALSE(input.IsKey(kDikPageUp, INPUT_HELD));
    // Input while not acquired is ignored.
    input.UnAcquire();
    input.InjectKey(kDikF1, true);
    input.InjectMouseMove(300, 200);
    input.InjectWheel(2);
    input.InjectText(L"x");
    input.Update();
    EXPECT_FALSE(input.IsVKey(0x70, INPUT_PRESSED));
    // The earlier position is not known to this test, so it checks only that the injected one was
    // not taken.
    EXPECT_NE(input.GetMouseX(), 300);
    EXPECT_EQ(input.GetWheel(), 0);
    EXPECT_TRUE(input.GetText().empty());
}

TEST_F(Input, MovesWheelAndTextLastOneFrame) {
    // The move count runs on across frames, so the test compares against a starting value instead
    // of assuming zero.
    const unsigned moves = input.GetMouseMoveCount();
    input.InjectMouseMove(5, 6);
    input.InjectMouseMove(5, 6); // no move
    input.InjectWheel(2);
    input.InjectWheel(-3);
    input.InjectText(L"h\u00e9");
    input.Update();
    // Two moves were injected, but the second repeats the position 5, 6 and adds nothing, so the
    // count rises by one.
    EXPECT_EQ(input.GetMouseMoveCount(), moves + 1);
    EXPECT_EQ(input.GetMouseX(), 5);
    EXPECT_EQ(input.GetMouseY(), 6);
    // Wheel steps within a frame are summed: 2 + (-3) = -1.
    EXPECT_EQ(input.GetWheel(), -1);
    EXPECT_EQ(input.GetText(), L"h\u00e9");
    input.Update();
    EXPECT_EQ(input.GetWheel(), 0);
    EXPECT_TRUE(input.GetText().empty());
}

// The SDL events of the window, pumped by the window system, as the input system sees them. Each row is one
// frame.
TEST_F(Input, SdlEventsReachTheInputThroughTheWindowPump) {
    // The rows share one input, so their order matters: the repeat and key-up rows need the H
    // pressed in the first row. Keypad Enter and the right button stay down afterwards, which is
    // why later rows ask for pressed and not held.
    struct SCase {
        const char* what;
        std::vector<SDL_Event> events;
        std::function<bool(const CInputSystem&)> expect;
    } cases[] = {
        {"key down",
         {Key(SDL_SCANCODE_H, true)},
         [](const CInputSystem& in) { return in.IsVKey(0x48, INPUT_PRESSED) && in.IsKey(0x23, INPUT_HELD); }},
        {"a repeat is no new press",
         {Key(SDL_SCANCODE_H, true, true)},
         [](const CInputSystem& in) {
             // The repeat flag is set on a key that is already down, so the level stays and no new
             // edge appears.
             return !in.IsVKey(0x48, INPUT_PRESSED) && in.IsVKey(0x48, INPUT_HELD);
         }},
        {"key up",
         {Key(SDL_SCANCODE_H, false)},
         [](const CInputSystem& in) {
             return in.IsKey(0x23, INPUT_RELEASED) && !in.IsKey(0x23, INPUT_HELD);
         }},
        {"keypad Enter",
         {Key(SDL_SCANCODE_KP_ENTER, true)},
         [](const CInputSystem& in) {
             return in.IsVKey(0x0D, INPUT_PRESSED) && in.IsKey(kDikKeypadEnter, INPUT_PRESSED) &&
                    !in.IsKey(kDikEnter, INPUT_PRESSED);
         }},
        {"right button at its position",
         {Button(SDL_BUTTON_RIGHT, true, 33, 44)},
         [](const CInputSystem& in) {
             return in.IsButton(MOUSE_RIGHT, INPUT_PRESSED) && in.GetMouseX() == 33 && in.GetMouseY() == 44;
         }},
        {"middle button up, left untouched",
         {Button(SDL_BUTTON_MIDDLE, true), Button(SDL_BUTTON_MIDDLE, false)},
         [](const CInputSystem& in) {
             // Down and up arrive in the same frame; the release edge must still be seen after
             // Update.
             return in.IsButton(MOUSE_MIDDLE, INPUT_RELEASED) && !in.IsButton(MOUSE_LEFT, INPUT_PRESSED);
         }},
        {"an extra button is no button",
         {Button(SDL_BUTTON_X1, true, 7, 8)},
         [](const CInputSystem& in) {
             // The extra button sets no button state, but its event still carries the mouse
             // position, hence x is 7.
             return !in.IsButton(MOUSE_LEFT, INPUT_PRESSED) && !in.IsButton(MOUSE_RIGHT, INPUT_PRESSED) &&
                    !in.IsButton(MOUSE_MIDDLE, INPUT_PRESSED) && in.GetMouseX() == 7;
         }},
        {"motion",
         {Motion(5, 6)},
         [](const CInputSystem& in) { return in.GetMouseX() == 5 && in.GetMouseY() == 6; }},
        {"wheel steps add up",
         {Wheel(2), Wheel(-3)},
         [](const CInputSystem& in) { return in.GetWheel() == -1; }},
        {"UTF-8 text",
         {Text("h\xC3\xA9"), Text("!")},
         [](const CInputSystem& in) { return in.GetText() == L"h\u00e9!"; }},
    };
    for (auto& c : cases) {
        // SDL copies the event into its queue, so the row's own event need not outlive the call.
        for (SDL_Event& e : c.events) SDL_PushEvent(&e);
        // The pump must run before Update, since it is what hands the queued events to the input.
        // It returns 0 while the program should go on.
        EXPECT_EQ(window.PeekMessageWindow(), 0) << c.what;
        input.Update();
        EXPECT_TRUE(c.expect(input)) << c.what;
    }
    // Not acquired: the pump's events are dropped.
    input.UnAcquire();
    SDL_Event e = Key(SDL_SCANCODE_F1, true);
    SDL_PushEvent(&e);
    window.PeekMessageWindow();
    input.Update();
    EXPECT_FALSE(input.IsKey(kDikF1, INPUT_PRESSED));
}

// These are globals because the window takes a plain function as its callback, which has nowhere
// to carry a test's own data.
std::vector<unsigned> g_messages;
bool g_deleteSeen = false;
// Lets the callback question the window under test. It points at a local of the test, so the test
// sets it back to null before that window goes out of scope.
CWindowSystem* g_window = nullptr;

long Proc(KVRHWND hwnd, unsigned msg, uintptr_t w, intptr_t l) {
    g_messages.push_back(msg);
    // The deletion flag has to be sampled inside the callback: it is set while WM_DESTROY is
    // delivered and is down again once the pump returns.
    if (msg == WM_DESTROY) g_deleteSeen = g_window && g_window->IsDelete();
    // Handing WM_CLOSE to the default handling is what accepts the close; returning 0 instead
    // would keep the window, as the last window test shows.
    if (msg == WM_CLOSE) return CWindowSystem::DefWindowProcW(hwnd, msg, w, l);
    return 0;
}

TEST(Window, CloseRequestDestroysAndQuits) {
    CWindowSystem window;
    g_window = &window;
    g_messages.clear();
    ASSERT_GE(window.Init(L"close", L"KVR Class name", 101, 64, 48, 0, Proc), 0);
    EXPECT_FALSE(window.IsFullScreen());
    window.UpdateSizeDesktop();
    EXPECT_TRUE(window.IsModeFullScreen(window.GetDesktopWidth(), window.GetDesktopHeight()));
    EXPECT_FALSE(window.IsModeFullScreen(800, 600));
    // Empties the queue of events left from creating the window, so that the next pump's result
    // belongs to the close request.
    EXPECT_EQ(window.PeekMessageWindow(), 0);
    window.PostClose();
    // 3 is the pump's answer for quit. The request is only posted before; WM_CLOSE and WM_DESTROY
    // are both delivered within this call.
    EXPECT_EQ(window.PeekMessageWindow(), 3);
    // Must stop the test if it fails, because the next line indexes size() - 2, which would wrap
    // around for a shorter list.
    ASSERT_GE(g_messages.size(), 2u);
    EXPECT_EQ(g_messages[g_messages.size() - 2], WM_CLOSE);
    EXPECT_EQ(g_messages.back(), WM_DESTROY);
    EXPECT_TRUE(g_deleteSeen);
    EXPECT_FALSE(window.IsDelete());
    EXPECT_EQ(window.GetHWND(), nullptr);
    EXPECT_EQ(window.PeekMessageWindow(), 3) << "quit stays";
    g_window = nullptr;
}

TEST(Window, ReInitChangesSize) {
    CWindowSystem window;
    ASSERT_GE(window.Init(L"size", L"KVR Class name", 101, 64, 48, 0, nullptr), 0);
    ASSERT_GE(window.ReInit(100, 80, 0), 0);
    EXPECT_EQ(window.GetWidth(), 100);
    EXPECT_EQ(window.GetHeight(), 80);
    // A zero width is refused with a negative result.
    EXPECT_LT(window.ReInit(0, 80, 0), 0);
    // Full screen takes the desktop; windowed again restores the size asked for.
    ASSERT_GE(window.ReInit(1024, 768, 1), 0);
    EXPECT_TRUE(window.IsFullScreen());
    ASSERT_GE(window.ReInit(100, 80, 0), 0);
    EXPECT_FALSE(window.IsFullScreen());
    EXPECT_EQ(window.GetWidth(), 100);
    // A window that was never initialised has nothing to resize, so ReInit fails.
    CWindowSystem none;
    EXPECT_LT(none.ReInit(100, 80, 0), 0);
}

} // namespace

namespace {

std::vector<std::pair<unsigned, uintptr_t>> g_events;
// Records the message and returns 0 without default handling, so the close request at the end of
// the test is turned down.
long Record(KVRHWND, unsigned msg, uintptr_t w, intptr_t) {
    g_events.emplace_back(msg, w);
    return 0;
}

TEST(Window, WindowEventsBecomeMessages) {
    CWindowSystem window;
    ASSERT_GE(window.Init(L"events", L"KVR Class name", 101, 64, 48, 0, Record), 0);
    // Delivers the events of the window's creation now, so they do not mix with the rows.
    window.PeekMessageWindow();
    // The order of rows matters: losing focus first makes the window inactive, the state in which
    // exposure gives WM_NCPAINT, and gaining it last leaves the window active for the checks
    // below.
    struct SCase {
        uint8_t sdl;
        unsigned msg;
        uintptr_t w;
    } cases[] = {
        {SDL_WINDOWEVENT_FOCUS_LOST, WM_ACTIVATEAPP, 0},
        {SDL_WINDOWEVENT_EXPOSED, WM_NCPAINT, 0},
        {SDL_WINDOWEVENT_MINIMIZED, WM_SIZE, SIZE_MINIMIZED},
        {SDL_WINDOWEVENT_RESTORED, WM_SIZE, SIZE_RESTORED},
        {SDL_WINDOWEVENT_FOCUS_GAINED, WM_ACTIVATEAPP, 1},
    };
    for (const auto& c : cases) {
        g_events.clear();
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = c.sdl;
        // SDL events name their window by id, so the id is taken from the SDL window behind the
        // handle.
        e.window.windowID = SDL_GetWindowID(SdlWindow(window.GetHWND()));
        SDL_PushEvent(&e);
        EXPECT_EQ(window.PeekMessageWindow(), 0);
        // One event must give exactly one message. The cast to int makes the failure text show a
        // number, since a uint8_t would print as a character.
        ASSERT_EQ(g_events.size(), 1u) << int(c.sdl);
        EXPECT_EQ(g_events[0].first, c.msg) << int(c.sdl);
        EXPECT_EQ(g_events[0].second, c.w) << int(c.sdl);
    }
    EXPECT_TRUE(window.IsActive());
    // Exposure while active needs no repaint message.
    g_events.clear();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_EXPOSED;
    e.window.windowID = SDL_GetWindowID(SdlWindow(window.GetHWND()));
    SDL_PushEvent(&e);
    window.PeekMessageWindow();
    EXPECT_TRUE(g_events.empty());
    // A close request the program turns down (it returns without default handling) keeps the window.
    window.PostClose();
    EXPECT_EQ(window.PeekMessageWindow(), 0);
    EXPECT_NE(window.GetHWND(), nullptr);
    // The refused close left the window alive, so the test destroys it itself.
    window.DestroyWnd();
}

} // namespace

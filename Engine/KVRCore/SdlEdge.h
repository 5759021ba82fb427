#pragma once
// Internal to the engine: the SDL objects behind the engine's handles and events. Only the engine's
// implementation files (and the tests of this edge) include it; no public header does.
#include "KVRCore/RenderTypes.h"

struct SDL_Window;
union SDL_Event;

namespace kvrcore {

inline SDL_Window* SdlWindow(KVRHWND hwnd) {
    return reinterpret_cast<SDL_Window*>(hwnd);
}
inline KVRHWND WindowHandle(SDL_Window* window) {
    return reinterpret_cast<KVRHWND>(window);
}

// SDL scan code -> Windows virtual key / DirectInput scan code. 0 when the key has none.
int VirtualKeyFromSDL(int sdlScancode);
int DIKFromSDL(int sdlScancode);

// Hands a keyboard, mouse or text event to every acquired input system.
void DispatchInputEvent(const SDL_Event& e);

} // namespace kvrcore

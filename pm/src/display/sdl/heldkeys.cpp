// heldkeys.cpp - the server's keymap, read once at start.
#include "display/sdl/heldkeys.h"

#include <SDL_syswm.h>

#ifdef SDL_VIDEO_DRIVER_X11
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#endif

namespace pm {

namespace {

bool isModifier(SDL_Keycode key) {
    switch (key) {
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_MODE:
    case SDLK_CAPSLOCK:
    case SDLK_NUMLOCKCLEAR: return true;
    default: return false;
    }
}

}  // namespace

std::set<SDL_Keycode> keysHeldOnServer(SDL_Window* window) {
    std::set<SDL_Keycode> held;
#ifdef SDL_VIDEO_DRIVER_X11
    SDL_SysWMinfo info;
    // SDL checks this version before it fills info, so it must be set ahead of the call below.
    SDL_VERSION(&info.version);
    // info.info is a union: its x11 member may be read only once the subsystem is known to be X11.
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return held;
    ::Display* d = info.info.x11.display;
    char keys[32] = {};
    XQueryKeymap(d, keys);
    // X keycodes start at 8, and the map holds one bit for each: code 38 is bit 6 of byte 4.
    for (int code = 8; code < 256; ++code) {
        if (!(keys[code / 8] & (1 << (code % 8)))) continue;
        // Group 0, level 0 gives the unshifted symbol, whatever Shift or layout group is active.
        const KeySym sym = XkbKeycodeToKeysym(d, KeyCode(code), 0, 0);
        const char* name = sym == NoSymbol ? nullptr : XKeysymToString(sym);
        // Names bridge the two libraries: "F4" matches, while X's "minus" is "-" to SDL and is
        // dropped.
        const SDL_Keycode key = name ? SDL_GetKeyFromName(name) : SDLK_UNKNOWN;
        if (key != SDLK_UNKNOWN && !isModifier(key)) held.insert(key);
    }
#else
    (void)window;
#endif
    return held;
}

}  // namespace pm

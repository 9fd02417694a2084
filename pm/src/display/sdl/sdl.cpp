// sdl.cpp - the desktop display's opening through SDL2, the life of its class, and the module's entry point.
#include "display/sdl/sdl.h"

#include "display/sdl/sdldisplay.h"
#include "display/sdl/sdlstartup.h"
#include "display/sdl/x11.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace pm {

bool onWayland() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "wayland") == 0;
}

SdlDisplay::SdlDisplay(SDL_Window* window, bool integrated, int originX, int originY, int w, int h, int scale)
    : integrated_(integrated), originX_(originX), originY_(originY), scale_(scale), fb_(w, h) {
    if (window) {
        ShownWindow one;
        one.window = window;
        one.surface.rect = PixelRect{0, 0, w, h};
        shown_.push_back(one);
    }
}

SdlDisplay::~SdlDisplay() {
    for (ShownWindow& s : shown_) destroy(s);
    for (ShownWindow& s : spare_) destroy(s);
    SDL_Quit();
}

std::unique_ptr<Display> openSdlDisplay(const SdlOptions& options, std::string* error) {
    auto fail = [error](const std::string& why) {
        *error = "cannot open a desktop window: " + why +
                 "; run it on a desktop, or with PM_DISPLAY=vnc for a VNC viewer from elsewhere";
        return nullptr;
    };
    const bool x11 = isSet("DISPLAY");
    bool wayland = isSet("WAYLAND_DISPLAY");
    if (!x11 && !wayland) return fail("neither DISPLAY nor WAYLAND_DISPLAY is set");
    // A relative Wayland socket lives in XDG_RUNTIME_DIR; without it libwayland would only print
    // a complaint of its own.
    if (wayland && std::getenv("WAYLAND_DISPLAY")[0] != '/' && !isSet("XDG_RUNTIME_DIR")) {
        if (!x11) return fail("WAYLAND_DISPLAY is set but XDG_RUNTIME_DIR is not");
        wayland = false;
    }

    // Only drivers that talk to a desktop: the console ones could wait for a terminal. An
    // SDL_VIDEODRIVER in the environment still wins, for whoever knows better.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 && wayland ? "x11,wayland" : x11 ? "x11" : "wayland");
    // Ctrl+C in the terminal should end the program as usual, not ask it to close.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window's close box is reported once, as a window event, not again as SDL_QUIT.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The framebuffer goes to the desktop as it is: starting OpenGL only to show it would cost more
    // time and memory than all the rest.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");

    const std::string where = x11 ? std::string("DISPLAY=") + std::getenv("DISPLAY")
                                  : std::string("WAYLAND_DISPLAY=") + std::getenv("WAYLAND_DISPLAY");
    OpenWatchdog watchdog(where);
    if (x11) {
        tolerateVanishedWindows();
        useComposeCache();
        keepToOwnSessionBus();
    }
    {
        UnicodeInputMethod unicode;
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return fail("no desktop answers at " + where + " (" + SDL_GetError() + ")");
    }
    if (!onWayland()) endWhenServerLost();  // SDL sets none, and Xlib's own exits into the destructors
    if (onWayland()) {
        // SDL has no framebuffer of its own for a Wayland window: without a renderer (OpenGL ES
        // it is) a window would stay blank, never shown.
        SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    }
    SDL_Rect usable{0, 0, 1024, 768};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) SDL_GetDisplayBounds(0, &usable);
    const int scale = options.scale ? options.scale : desktopScale();
    if (!options.desktopWidth)
        return std::make_unique<SdlDisplay>(nullptr, true, usable.x, usable.y, usable.w, usable.h, scale);

    // The virtual desktop: one window, never larger than the screen's usable area; one that would
    // be is maximised, so that the window manager fits it with its title bar.
    const bool fits = options.desktopWidth < usable.w && options.desktopHeight < usable.h;
    SDL_Window* window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          std::min(options.desktopWidth, usable.w),
                                          std::min(options.desktopHeight, usable.h),
                                          SDL_WINDOW_RESIZABLE | (fits ? 0 : SDL_WINDOW_MAXIMIZED));
    if (!window) {
        std::string why = SDL_GetError();
        SDL_Quit();
        return fail(why);
    }
    SDL_StartTextInput();
    // The desktop may have given the window another size than asked for.
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    auto display = std::make_unique<SdlDisplay>(window, false, 0, 0, w, h, scale);
    return display;
}

}  // namespace pm

extern "C" __attribute__((visibility("default"))) pm::Display* pmOpenSdlDisplay(const pm::SdlOptions* options,
                                                                                std::string* error) {
    return pm::openSdlDisplay(*options, error).release();
}

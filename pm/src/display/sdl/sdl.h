// sdl.h - the display that is a real desktop window.
//
// It is built as a module of its own, which the window system loads only when a desktop window is
// wanted: a run without one then never maps SDL and the many libraries that SDL brings.
#ifndef PM_DISPLAY_SDL_SDL_H
#define PM_DISPLAY_SDL_SDL_H

#include "display/display.h"

#include <memory>
#include <string>

namespace pm {

struct SdlOptions {
    // The virtual desktop's size; 0 for an integrated display, the usable area of the screen.
    int desktopWidth = 0, desktopHeight = 0;
    int scale = 0;  // 0: the desktop's own
};

// The X11 or Wayland desktop: integrated, or one resizable window of the virtual desktop's size
// (never larger than the screen). Returns null with one line in *error when no desktop can be
// reached; it never waits for one. Inside the module.
std::unique_ptr<Display> openSdlDisplay(const SdlOptions& options, std::string* error);

// Loads the module and opens its display; null with one line in *error when the module or SDL
// cannot be loaded, or when openSdlDisplay fails. In the window system.
std::unique_ptr<Display> loadSdlDisplay(const SdlOptions& options, std::string* error);

}  // namespace pm

// The module's one entry point: openSdlDisplay by a name that dlsym can find. The caller owns the
// display it returns.
extern "C" pm::Display* pmOpenSdlDisplay(const pm::SdlOptions* options, std::string* error);

#endif

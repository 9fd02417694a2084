// sdl.h - the display that is a real desktop window.
#ifndef PM_DISPLAY_SDL_H
#define PM_DISPLAY_SDL_H

#include "display/display.h"

#include <memory>
#include <string>

namespace pm {

// A resizable 1024 x 768 window on the X11 or Wayland desktop. Returns null with one line in *error
// when no desktop can be reached; it never waits for one.
std::unique_ptr<Display> openSdlDisplay(std::string* error);

}  // namespace pm

#endif

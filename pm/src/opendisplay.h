// opendisplay.h - the display that a session opens, as the environment asks for it.
#ifndef PM_OPENDISPLAY_H
#define PM_OPENDISPLAY_H

#include <memory>
#include <string>

#include "display/display.h"

namespace pm {

// Opens the display that the environment asks for (PM_DISPLAY, PM_SCREEN, PM_SCRIPT, PM_VNC_...). On a bad
// setting or when no display can be reached, returns null and puts one line saying why in *error.
std::unique_ptr<Display> openDisplay(std::string* error);

}  // namespace pm

#endif

// surfaces.h - on an integrated display, every top-level window is a desktop window of its own:
// the window system says which exist and where, and follows what the desktop does with them.
#ifndef PM_SURFACES_H
#define PM_SURFACES_H

#include <string>

#include "display/display.h"
#include "window.h"

namespace pm {

bool integratedDesktop();

// Brings the display's surfaces up to date with the top-level windows; before each present.
void syncSurfaces();
// The program's name on the desktop: the title of its task-list frame. A window without a title
// of its own goes by it.
std::string programTitle();
void forgetSurfaces();  // the display went away

// The top-level window that a surface shows; null for none (or 0, the virtual desktop).
Window* surfaceWindow(uint32_t id);

// What the desktop did: moved or sized a surface, maximised, minimised or restored it, gave it
// the keyboard, asked to close it.
void surfaceMoved(const InputEvent& ev);
void surfaceStateChanged(const InputEvent& ev);
void surfaceActivated(uint32_t id);
void surfaceCloseRequested(uint32_t id);

}  // namespace pm

#endif

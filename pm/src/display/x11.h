// x11.h - what an X desktop is told of a window that SDL has no call for. Inside the module.
#ifndef PM_DISPLAY_X11_H
#define PM_DISPLAY_X11_H

struct SDL_Window;

namespace pm {

// Marks a window that is not yet shown as modal over the window it is transient for, so that the
// window manager keeps it above that one and treats the pair as one. Nothing on other desktops.
void markModal(SDL_Window* window);

}  // namespace pm

#endif

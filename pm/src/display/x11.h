// x11.h - what an X desktop is told of a window that SDL has no call for. Inside the module.
#ifndef PM_DISPLAY_X11_H
#define PM_DISPLAY_X11_H

struct SDL_Window;

namespace pm {

// Marks a window that is not yet shown as modal over the window it is transient for, so that the
// window manager keeps it above that one and treats the pair as one. Nothing on other desktops.
void markModal(SDL_Window* window);

// How the window manager shows the window: maximised both ways, minimised (an icon). False on
// other desktops, where SDL's own account has to do. SDL's account forgets that a window is
// maximised when it comes back from its icon.
bool x11WindowState(SDL_Window* window, bool* maximized, bool* minimized);
// Asks the window manager to maximise the window both ways, or to stop; false on other desktops.
// SDL asks only when its own account says the window is not in that state already.
bool x11SetMaximized(SDL_Window* window, bool maximized);

// A request about a window that has gone by the time the server reads it is no reason to end the
// program, which Xlib's default handling of errors does: SDL wakes its event loop with a message
// to a window on a second connection, which the server may read after a destroy of that window on
// the first, and reports the error when it closes that connection. Other errors are handled as
// before. Before SDL_Init, so that SDL's own handler passes these on to it and puts it back.
void tolerateVanishedWindows();

// The dots per inch that the X desktop asks for: its Xft.dpi setting, else the screen's own (which
// "Xvfb -dpi" sets, and which SDL does not see); 0 on other desktops, or when it cannot be told.
double x11Dpi();

}  // namespace pm

#endif

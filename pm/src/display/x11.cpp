// x11.cpp - the window state of X desktops that SDL leaves out. Apart from sdl.cpp because the
// X headers define names (None, Display, Window) that the display's own code uses.
#include "display/x11.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdlib>
#include <cstring>

#ifdef SDL_VIDEO_DRIVER_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace pm {

// Appends one atom to the window's state list, and does nothing when SDL is not running the window
// on X11.
void markModal(SDL_Window* window) {
#ifdef SDL_VIDEO_DRIVER_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    ::Display* d = info.info.x11.display;
    // Before the window is mapped its state is the client's to write.
    Atom state = XInternAtom(d, "_NET_WM_STATE", False);
    Atom modal = XInternAtom(d, "_NET_WM_STATE_MODAL", False);
    // Append keeps any states already in the list. Format 32 data is passed to Xlib as an array of
    // longs, which is what an Atom is, so its address can go in as it stands.
    XChangeProperty(d, info.info.x11.window, state, XA_ATOM, 32, PropModeAppend,
                    reinterpret_cast<unsigned char*>(&modal), 1);
#else
    (void)window;
#endif
}

// Reads the state list from the server. The two results are written only when it returns true; a
// window without the property counts as neither maximised nor minimised.
bool x11WindowState(SDL_Window* window, bool* maximized, bool* minimized) {
#ifdef SDL_VIDEO_DRIVER_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    ::Display* d = info.info.x11.display;
    const Atom vert = XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    const Atom horz = XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    const Atom hidden = XInternAtom(d, "_NET_WM_STATE_HIDDEN", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length is in 32-bit units, so up to 64 atoms are read. A property of another type
    // succeeds too, but with no items.
    if (XGetWindowProperty(d, info.info.x11.window, XInternAtom(d, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM,
                           &type, &format, &count, &after, &data) != Success)
        return false;
    // Both directions must be found: a window maximised only vertically ends with v true and h
    // false, and is not reported as maximised.
    bool v = false, h = false, icon = false;
    if (type == XA_ATOM && format == 32)
        for (unsigned long i = 0; i < count; ++i) {
            // Xlib hands back format 32 items as longs, 8 bytes each on 64-bit systems, so they
            // are not read as 32-bit integers.
            const Atom a = reinterpret_cast<const Atom*>(data)[i];
            v = v || a == vert;
            h = h || a == horz;
            icon = icon || a == hidden;
        }
    if (data) XFree(data);
    *maximized = v && h;
    *minimized = icon;
    return true;
#else
    (void)window;
    (void)maximized;
    (void)minimized;
    return false;
#endif
}

// Once a window is mapped, its state is changed by a message to the root window. True means that
// the request was sent, not that the window manager granted it.
bool x11SetMaximized(SDL_Window* window, bool maximized) {
#ifdef SDL_VIDEO_DRIVER_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    ::Display* d = info.info.x11.display;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = info.info.x11.window;
    e.xclient.message_type = XInternAtom(d, "_NET_WM_STATE", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = maximized ? 1 : 0;  // add, remove
    e.xclient.data.l[1] = long(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    e.xclient.data.l[2] = long(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    e.xclient.data.l[3] = 1;  // from an application
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureNotifyMask | SubstructureRedirectMask, &e);
    // No reply is awaited, so without the flush the request could stay in Xlib's buffer.
    XFlush(d);
    return true;
#else
    (void)window;
    (void)maximized;
    return false;
#endif
}

#ifdef SDL_VIDEO_DRIVER_X11
namespace {

XErrorHandler previousHandler = nullptr;

int forgiveVanishedWindows(::Display* d, XErrorEvent* e) {
    if (e->error_code == BadWindow) return 0;
    return previousHandler ? previousHandler(d, e) : 0;
}

}  // namespace
#endif

void tolerateVanishedWindows() {
#ifdef SDL_VIDEO_DRIVER_X11
    // Call this once: a second call would save the handler as its own predecessor, and other
    // errors would recurse without end.
    previousHandler = XSetErrorHandler(forgiveVanishedWindows);
#endif
}

double x11Dpi() {
#ifdef SDL_VIDEO_DRIVER_X11
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return 0;
    ::Display* d = XOpenDisplay(nullptr);
    if (!d) return 0;
    double dpi = 0;
    // Text that is not a number gives 0, which falls through to the screen's size.
    if (const char* xft = XGetDefault(d, "Xft", "dpi")) dpi = std::atof(xft);
    const int screen = DefaultScreen(d);
    // A screen 1920 pixels and 508 mm wide gives 1920 * 25.4 / 508 = 96. A width of 0 mm leaves
    // the result at 0.
    if (dpi <= 0 && DisplayWidthMM(d, screen) > 0)
        dpi = DisplayWidth(d, screen) * 25.4 / DisplayWidthMM(d, screen);
    XCloseDisplay(d);
    return dpi;
#else
    return 0;
#endif
}

}  // namespace pm

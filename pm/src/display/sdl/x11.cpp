// x11.cpp - the window state of X desktops that SDL leaves out, and calls of its that would wait
// for the server. Apart from sdl.cpp because the X headers define names (None, Display, Window)
// that the display's own code uses.
#include "display/sdl/x11.h"

#include "base/cachefile.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#ifdef SDL_VIDEO_DRIVER_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#endif

namespace pm {

#ifdef SDL_VIDEO_DRIVER_X11
namespace {

XErrorHandler previousHandler = nullptr;

int forgiveVanishedWindows(::Display* d, XErrorEvent* e) {
    if (e->error_code == BadWindow) return 0;
    if (e->error_code == BadMatch && e->request_code == X_SetInputFocus) return 0;
    // A client that the server does not trust (as "ssh -X" lets one in) may not write to the
    // root window, where SDL keeps a copy of the selection.
    if (e->error_code == BadAccess && e->request_code == X_ChangeProperty) return 0;
    return previousHandler ? previousHandler(d, e) : 0;
}

struct XWindow {
    ::Display* display = nullptr;
    ::Window window = 0;
};

XWindow xWindowOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
    return {info.info.x11.display, info.info.x11.window};
}

// Whether a window manager takes the windows that are mapped, asked once as SDL does: without
// one a window shows as soon as it is mapped, and nothing gives it the keyboard.
bool managed(::Display* d) {
    static const bool answer = [d] {
        XWindowAttributes root;
        return XGetWindowAttributes(d, DefaultRootWindow(d), &root) &&
               (root.all_event_masks & SubstructureRedirectMask);
    }();
    return answer;
}

}  // namespace

void markModal(SDL_Window* window) {
    const XWindow x = xWindowOf(window);
    if (!x.display) return;
    // Before the window is mapped its state is the client's to write.
    Atom state = XInternAtom(x.display, "_NET_WM_STATE", False);
    Atom modal = XInternAtom(x.display, "_NET_WM_STATE_MODAL", False);
    XChangeProperty(x.display, x.window, state, XA_ATOM, 32, PropModeAppend, reinterpret_cast<unsigned char*>(&modal),
                    1);
}

void markDialog(SDL_Window* window, bool dialog) {
    const XWindow x = xWindowOf(window);
    if (!x.display) return;
    // SDL calls every window it makes normal; a reused window may have been either.
    Atom type = XInternAtom(x.display, "_NET_WM_WINDOW_TYPE", False);
    Atom kind = XInternAtom(x.display, dialog ? "_NET_WM_WINDOW_TYPE_DIALOG" : "_NET_WM_WINDOW_TYPE_NORMAL", False);
    XChangeProperty(x.display, x.window, type, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&kind),
                    1);
    // A modal dialog with the desktop's title bar asks for a close button and moving only: no
    // minimise, no maximise, where the window manager heeds the Motif hints (openbox does not, for
    // minimise). An undecorated one keeps the hints that SDL gave it.
    if (!dialog || (SDL_GetWindowFlags(window) & SDL_WINDOW_BORDERLESS)) return;
    constexpr long kHintsFunctions = 1, kFunctionMove = 4, kFunctionClose = 32;
    long hints[5] = {kHintsFunctions, kFunctionMove | kFunctionClose, 0, 0, 0};
    Atom motif = XInternAtom(x.display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(x.display, x.window, motif, motif, 32, PropModeReplace, reinterpret_cast<unsigned char*>(hints), 5);
}

void x11SetTitle(SDL_Window* window, const std::string& utf8) {
    const XWindow x = xWindowOf(window);
    if (!x.display) return;
    // SDL converts a new title to the locale's code page first and gives up where that lacks a
    // character (an en dash in the "C" locale): the desktop's names take UTF-8 as it stands.
    const Atom utf8String = XInternAtom(x.display, "UTF8_STRING", False);
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    for (const char* name : {"_NET_WM_NAME", "_NET_WM_ICON_NAME"})
        XChangeProperty(x.display, x.window, XInternAtom(x.display, name, False), utf8String, 8, PropModeReplace, bytes,
                        int(utf8.size()));
    // The old name is Latin-1: a character beyond it as near as it comes, a dash as "-".
    std::string latin1;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = bytes[i];
        const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        uint32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (int k = 1; k < n && i + k < utf8.size(); ++k) cp = cp << 6 | (bytes[i + k] & 0x3F);
        latin1 += cp < 0x100 ? char(cp) : (cp == 0x2013 || cp == 0x2014) ? '-' : '?';
        i += size_t(n);
    }
    XChangeProperty(x.display, x.window, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(latin1.data()), int(latin1.size()));
    XFlush(x.display);
}

bool mapWindow(SDL_Window* window, bool takesKeyboard) {
    const XWindow x = xWindowOf(window);
    if (!x.display) return false;
    XMapRaised(x.display, x.window);
    if (takesKeyboard && !managed(x.display)) XSetInputFocus(x.display, x.window, RevertToNone, CurrentTime);
    XFlush(x.display);
    return true;
}

bool placeHiddenWindow(SDL_Window* window, int x, int y) {
    const XWindow w = xWindowOf(window);
    if (!w.display) return false;
    // The manager puts its frame where the window was: as far up and left as its edges.
    int top = 0, left = 0;
    SDL_GetWindowBordersSize(window, &top, &left, nullptr, nullptr);
    XMoveWindow(w.display, w.window, x - left, y - top);
    return true;
}

bool withdrawWindow(SDL_Window* window) {
    const XWindow x = xWindowOf(window);
    if (!x.display) return false;
    XWithdrawWindow(x.display, x.window, DefaultScreen(x.display));
    XFlush(x.display);
    return true;
}

bool activateWindow(SDL_Window* window) {
    const XWindow x = xWindowOf(window);
    if (!x.display) return false;
    XRaiseWindow(x.display, x.window);
    // Without a window manager no one else gives it the keyboard, and the window that had it may
    // have just gone (a dialog closed), leaving it nowhere.
    if (!managed(x.display)) XSetInputFocus(x.display, x.window, RevertToNone, CurrentTime);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = x.window;
    e.xclient.message_type = XInternAtom(x.display, "_NET_ACTIVE_WINDOW", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = 1;  // asked by the application
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(x.display, DefaultRootWindow(x.display), False, SubstructureNotifyMask | SubstructureRedirectMask, &e);
    XFlush(x.display);
    return true;
}

bool keepAbove(SDL_Window* window) {
    const XWindow x = xWindowOf(window);
    if (!x.display) return false;
    if (!managed(x.display)) XRaiseWindow(x.display, x.window);
    return true;
}

bool x11WindowState(SDL_Window* window, bool* maximized, bool* minimized) {
    const XWindow x = xWindowOf(window);
    if (!x.display) return false;
    ::Display* d = x.display;
    const Atom vert = XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    const Atom horz = XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    const Atom hidden = XInternAtom(d, "_NET_WM_STATE_HIDDEN", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, x.window, XInternAtom(d, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM, &type, &format,
                           &count, &after, &data) != Success)
        return false;
    bool v = false, h = false, icon = false;
    if (type == XA_ATOM && format == 32)
        for (unsigned long i = 0; i < count; ++i) {
            const Atom a = reinterpret_cast<const Atom*>(data)[i];
            v = v || a == vert;
            h = h || a == horz;
            icon = icon || a == hidden;
        }
    if (data) XFree(data);
    *maximized = v && h;
    *minimized = icon;
    return true;
}

bool x11SetMaximized(SDL_Window* window, bool maximized) {
    const XWindow x = xWindowOf(window);
    if (!x.display) return false;
    ::Display* d = x.display;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = x.window;
    e.xclient.message_type = XInternAtom(d, "_NET_WM_STATE", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = maximized ? 1 : 0;  // add, remove
    e.xclient.data.l[1] = long(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    e.xclient.data.l[2] = long(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    e.xclient.data.l[3] = 1;  // from an application
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureNotifyMask | SubstructureRedirectMask, &e);
    XFlush(d);
    return true;
}

bool x11MayHaveAccessibilityBus(SDL_Window* window) {
    const XWindow x = xWindowOf(window);
    if (!x.display) return true;
    const Atom bus = XInternAtom(x.display, "AT_SPI_BUS", True);
    if (bus == 0) return false;  // never named on this server
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool has = XGetWindowProperty(x.display, DefaultRootWindow(x.display), bus, 0, 0, False, AnyPropertyType,
                                        &type, &format, &count, &after, &data) == Success &&
                     type != 0;
    if (data) XFree(data);
    return has;
}

void tolerateVanishedWindows() { previousHandler = XSetErrorHandler(forgiveVanishedWindows); }

namespace {

// Xlib ends the process after this handler returns, and whatever runs at exit then (the display's
// windows destroyed, SDL's connection closed) would wait for the dead server, or spin.
int endOnLostServer(::Display*) {
    static const char line[] = ": the X server has gone away; settings not yet saved are lost\n";
    const char* name = program_invocation_short_name;
    if (write(STDERR_FILENO, name, std::strlen(name)) < 0 || write(STDERR_FILENO, line, sizeof line - 1) < 0) {}
    _exit(3);
}

}  // namespace

void endWhenServerLost() { XSetIOErrorHandler(endOnLostServer); }

struct XPicture {
    ::Display* display = nullptr;
    ::Window window = 0;
    GC gc = nullptr;
    XImage* image = nullptr;
    XShmSegmentInfo segment{};
    bool shared = false;  // else sent in the requests themselves
    bool sent = false;    // the server may still be reading it
};

namespace {

bool shmRefused = false;

int refuseShm(::Display*, XErrorEvent*) {
    shmRefused = true;
    return 0;
}

// The segment is removed at once: it goes when both sides have let go of it.
bool attach(XPicture* p) {
    const size_t bytes = size_t(p->image->bytes_per_line) * size_t(p->image->height);
    p->segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (p->segment.shmid < 0) return false;
    p->segment.shmaddr = static_cast<char*>(shmat(p->segment.shmid, nullptr, 0));
    p->segment.readOnly = False;
    bool ok = p->segment.shmaddr != reinterpret_cast<char*>(-1);
    if (ok) {
        // A server on another machine refuses, and says so only in an error.
        shmRefused = false;
        XErrorHandler was = XSetErrorHandler(refuseShm);
        ok = XShmAttach(p->display, &p->segment);
        XSync(p->display, False);
        XSetErrorHandler(was);
        ok = ok && !shmRefused;
        if (!ok) shmdt(p->segment.shmaddr);
    }
    shmctl(p->segment.shmid, IPC_RMID, nullptr);
    if (ok) p->image->data = p->segment.shmaddr;
    return ok;
}

}  // namespace

// The layout of the framebuffer's pixels, which are copied into the picture as they are.
bool sameLayout(const XImage* image) {
    return image && image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
           image->blue_mask == 0xFF && image->byte_order == LSBFirst;
}

// Shared memory where the server offers it and takes ours; else (a server on another machine, an
// SSH connection's, which may refuse it with any error) pixels sent with the plain request, which
// every server takes. SDL's own window surface would try shared memory again and end the
// program on a refusal that it does not expect.
XPicture* createPicture(SDL_Window* window, int width, int height) {
    const XWindow x = xWindowOf(window);
    if (!x.display || width <= 0 || height <= 0) return nullptr;
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(x.display, x.window, &attrs) || attrs.depth != 24) return nullptr;
    auto* p = new XPicture;
    p->display = x.display;
    p->window = x.window;
    if (XShmQueryExtension(x.display)) {
        p->image = XShmCreateImage(x.display, attrs.visual, 24, ZPixmap, nullptr, &p->segment, unsigned(width),
                                   unsigned(height));
        p->shared = sameLayout(p->image) && attach(p);
        if (!p->shared && p->image) {
            XDestroyImage(p->image);
            p->image = nullptr;
        }
    }
    if (!p->shared) {
        p->image = XCreateImage(x.display, attrs.visual, 24, ZPixmap, 0, nullptr, unsigned(width), unsigned(height), 32,
                                0);
        if (p->image) p->image->byte_order = LSBFirst;  // Xlib puts the bytes in the server's order
        if (sameLayout(p->image))
            p->image->data = static_cast<char*>(std::calloc(size_t(p->image->bytes_per_line), size_t(height)));
        if (!p->image || !p->image->data) {
            if (p->image) XDestroyImage(p->image);
            delete p;
            return nullptr;
        }
    }
    p->gc = XCreateGC(x.display, x.window, 0, nullptr);
    return p;
}

void destroyPicture(XPicture* p) {
    if (!p) return;
    if (p->shared) XShmDetach(p->display, &p->segment);
    XFreeGC(p->display, p->gc);
    XFlush(p->display);
    if (p->shared) {
        shmdt(p->segment.shmaddr);
        p->image->data = nullptr;
    }
    XDestroyImage(p->image);  // frees plain pixels
    delete p;
}

int pictureWidth(const XPicture* p) { return p->image->width; }
int pictureHeight(const XPicture* p) { return p->image->height; }
int picturePitch(const XPicture* p) { return p->image->bytes_per_line; }
uint8_t* picturePixels(XPicture* p) { return reinterpret_cast<uint8_t*>(p->image->data); }

void pictureWillChange(XPicture* p) {
    if (p->shared && p->sent) XSync(p->display, False);
    p->sent = false;
}

void sendPicture(XPicture* p, const XPictureRect* rects, int count) {
    for (int i = 0; i < count; ++i) {
        const XPictureRect& r = rects[i];
        if (p->shared)
            XShmPutImage(p->display, p->window, p->gc, p->image, r.x, r.y, r.x, r.y, unsigned(r.width),
                         unsigned(r.height), False);
        else
            XPutImage(p->display, p->window, p->gc, p->image, r.x, r.y, r.x, r.y, unsigned(r.width),
                      unsigned(r.height));
    }
    XFlush(p->display);
    p->sent = p->sent || count > 0;
}

void movePicture(XPicture* p, const XPictureMove* moves, int count, std::vector<XPictureRect>* exposed) {
    if (count <= 0) return;
    // The window's own GC asks for graphics exposures: the server names what it could not copy.
    for (int i = 0; i < count; ++i) {
        const XPictureRect& to = moves[i].to;
        XCopyArea(p->display, p->window, p->window, p->gc, to.x - moves[i].dx, to.y - moves[i].dy, unsigned(to.width),
                  unsigned(to.height), to.x, to.y);
    }
    XSync(p->display, False);
    p->sent = false;  // the server has read everything sent before, the picture's pixels too
    XEvent ev;
    while (XCheckTypedWindowEvent(p->display, p->window, GraphicsExpose, &ev))
        exposed->push_back(XPictureRect{ev.xgraphicsexpose.x, ev.xgraphicsexpose.y, ev.xgraphicsexpose.width,
                                        ev.xgraphicsexpose.height});
    while (XCheckTypedWindowEvent(p->display, p->window, NoExpose, &ev)) continue;  // all was moved
}

#else

void markModal(SDL_Window*) {}
void markDialog(SDL_Window*, bool) {}
void x11SetTitle(SDL_Window*, const std::string&) {}
bool mapWindow(SDL_Window*, bool) { return false; }
bool keepAbove(SDL_Window*) { return false; }
bool placeHiddenWindow(SDL_Window*, int, int) { return false; }
bool withdrawWindow(SDL_Window*) { return false; }
bool activateWindow(SDL_Window*) { return false; }
bool x11WindowState(SDL_Window*, bool*, bool*) { return false; }
bool x11SetMaximized(SDL_Window*, bool) { return false; }
bool x11MayHaveAccessibilityBus(SDL_Window*) { return true; }
void tolerateVanishedWindows() {}
void endWhenServerLost() {}
XPicture* createPicture(SDL_Window*, int, int) { return nullptr; }
void destroyPicture(XPicture*) {}
int pictureWidth(const XPicture*) { return 0; }
int pictureHeight(const XPicture*) { return 0; }
int picturePitch(const XPicture*) { return 0; }
uint8_t* picturePixels(XPicture*) { return nullptr; }
void pictureWillChange(XPicture*) {}
void sendPicture(XPicture*, const XPictureRect*, int) {}
void movePicture(XPicture*, const XPictureMove*, int, std::vector<XPictureRect>*) {}

#endif

void useComposeCache() {
    if (geteuid() == 0 || std::getenv("XCOMPOSECACHE")) return;
    const std::string dir = userCacheFile("pm-compose");
    if (dir.empty()) return;
    mkdir(dir.substr(0, dir.rfind('/')).c_str(), 0700);
    // Xlib takes a folder only if it is the user's own and no one else may write to it.
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return;
    setenv("XCOMPOSECACHE", dir.c_str(), 0);
}

double x11Dpi() {
#ifdef SDL_VIDEO_DRIVER_X11
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return 0;
    ::Display* d = XOpenDisplay(nullptr);
    if (!d) return 0;
    double dpi = 0;
    if (const char* xft = XGetDefault(d, "Xft", "dpi")) dpi = std::atof(xft);
    const int screen = DefaultScreen(d);
    if (dpi <= 0 && DisplayWidthMM(d, screen) > 0) dpi = DisplayWidth(d, screen) * 25.4 / DisplayWidthMM(d, screen);
    XCloseDisplay(d);
    return dpi;
#else
    return 0;
#endif
}

}  // namespace pm

// x11.h - what an X desktop is told of a window that SDL has no call for. Inside the module.
#ifndef PM_DISPLAY_SDL_X11_H
#define PM_DISPLAY_SDL_X11_H

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

namespace pm {

// Marks a window that is not yet shown as modal over the window it is transient for, so that the
// window manager keeps it above that one and treats the pair as one. Nothing on other desktops.
void markModal(SDL_Window* window);

// Tells the window manager, before a window is shown, that it is a dialog (a window that belongs
// to another and is not one to minimise or maximise on its own), or a normal window. A manager
// may still offer to minimise a dialog (openbox does, with its owner). Nothing on other desktops.
void markDialog(SDL_Window* window, bool dialog);

// Names the window on an X desktop in UTF-8, after SDL_SetWindowTitle, which leaves the name as
// it was when the locale's code page lacks one of its characters. Nothing on other desktops.
void x11SetTitle(SDL_Window* window, const std::string& utf8);

// How the window manager shows the window: maximised both ways, minimised (an icon). False on
// other desktops, where SDL's own account has to do. SDL's account forgets that a window is
// maximised when it comes back from its icon.
bool x11WindowState(SDL_Window* window, bool* maximized, bool* minimized);
// Asks the window manager to maximise the window both ways, or to stop; false on other desktops.
// SDL asks only when its own account says the window is not in that state already.
bool x11SetMaximized(SDL_Window* window, bool maximized);

// Shows a hidden window, raised, without waiting for the server or the window manager to show
// it: SDL learns that it shows from the server's events, as of any change the desktop makes.
// On a desktop without a window manager a window that takesKeyboard takes it as well (a menu
// never does). False when the window is not an X window (then SDL_ShowWindow is the way).
bool mapWindow(SDL_Window* window, bool takesKeyboard);

// Puts a hidden window where the window manager is to show its inside, at (x, y) of the desktop,
// without waiting to see it there as SDL does. False when it is not an X window.
bool placeHiddenWindow(SDL_Window* window, int x, int y);

// Hides a window as the desktop's rules for a window going away ask, without waiting either.
bool withdrawWindow(SDL_Window* window);

// Raises a shown window and asks the window manager to give it the keyboard; without a window
// manager gives it the keyboard itself.
bool activateWindow(SDL_Window* window);

// Raises a shown window that belongs to one just raised (its menu, its dialog) back above it,
// where no window manager keeps it there; nothing under a window manager. False when it is not
// an X window.
bool keepAbove(SDL_Window* window);

// Whether the X desktop of the window has an accessibility bus: its launcher names it on the root
// window, even before anyone uses it. False when it has none; true on other desktops, which have
// no such sign.
bool x11MayHaveAccessibilityBus(SDL_Window* window);

// A request about a window that has gone by the time the server reads it is no reason to end the
// program, which Xlib's default handling of errors does: SDL wakes its event loop with a message
// to a window on a second connection, which the server may read after a destroy of that window on
// the first, and reports the error when it closes that connection. Nor is a request for the
// keyboard that finds its window not shown yet (a window manager that started after the program
// holds the window back). Nor a refused write to the root window, which a client that the server
// does not trust gets (one let in by "ssh -X"). Other errors are handled as before. Before
// SDL_Init, so that SDL's own handler passes these on to it and puts it back.
void tolerateVanishedWindows();

// A connection to the X server that breaks (the server ended or crashed) ends the program at once
// with one line on stderr and status 3, with no further call to the server. After SDL_Init.
void endWhenServerLost();

// A window's picture (of 0x00RRGGBB pixels, as the framebuffer's) in memory that the X server
// shares, which SDL would also keep but then wait after each sending until the server has read
// it. Here the sender goes on at once, and only the next change to the picture waits, if the
// server is not done with it by then. Where the server shares no memory with the program, the
// picture is sent in plain requests.
struct XPicture;
struct XPictureRect {
    int x, y, width, height;
};
// Null where the window is not an X window, or the server keeps its pixels in another form.
XPicture* createPicture(SDL_Window* window, int width, int height);
void destroyPicture(XPicture* picture);
int pictureWidth(const XPicture* picture);
int pictureHeight(const XPicture* picture);
int picturePitch(const XPicture* picture);  // bytes from one row to the next
uint8_t* picturePixels(XPicture* picture);
void pictureWillChange(XPicture* picture);  // before anything is written into its pixels
void sendPicture(XPicture* picture, const XPictureRect* rects, int count);
// Moves what the window shows at each rectangle's place there from (x - dx, y - dy), in order,
// on the server, which copies the pixels itself: the picture is left as it was. Waits until the
// server has done so, and adds to exposed the parts whose pixels it did not have to move (they
// lay outside the window, or under another one).
struct XPictureMove {
    XPictureRect to;
    int dx, dy;
};
void movePicture(XPicture* picture, const XPictureMove* moves, int count, std::vector<XPictureRect>* exposed);

// Xlib reads the whole table of compose sequences of a UTF-8 locale when SDL opens the input
// method, some 9 ms at every start, unless it may keep what it read in a folder of the user's:
// $XDG_CACHE_HOME/pm-compose (or ~/.cache/pm-compose), made here. Not for root, whose caches
// Xlib never reads, nor when XCOMPOSECACHE names a folder already. Before SDL_Init.
void useComposeCache();

// The dots per inch that the X desktop asks for: its Xft.dpi setting, else the screen's own (which
// "Xvfb -dpi" sets, and which SDL does not see); 0 on other desktops, or when it cannot be told.
double x11Dpi();

}  // namespace pm

#endif

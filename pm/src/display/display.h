// display.h - the one interface between the window system and whatever shows its framebuffer.
//
// A display owns a framebuffer of 0x00RRGGBB pixels, row 0 at the top, and delivers raw input:
// key presses with their modifiers, typed characters, mouse buttons and motion in framebuffer
// pixels, a new size, a request to close. It knows nothing of windows: an integrated display shows
// the rectangles of the framebuffer that it is told of (surfaces), each in a desktop window of its
// own, and says which surface input came from.
#ifndef PM_DISPLAY_H
#define PM_DISPLAY_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pm {

// Keys that are not characters; a printable key is KeyChar with the character in InputEvent::ch.
enum Key {
    KeyNone = 0,
    KeyChar,
    KeyReturn,
    KeyKpEnter,
    KeyEscape,
    KeyTab,
    KeyBackSpace,
    KeyDelete,
    KeyInsert,
    KeyHome,
    KeyEnd,
    KeyPageUp,
    KeyPageDown,
    KeyLeft,
    KeyRight,
    KeyUp,
    KeyDown,
    KeySpace,
    KeyShift,
    KeyCtrl,
    KeyAlt,
    KeyF1,
    KeyF2,
    KeyF3,
    KeyF4,
    KeyF5,
    KeyF6,
    KeyF7,
    KeyF8,
    KeyF9,
    KeyF10,
    KeyF11,
    KeyF12,
};

enum : unsigned { ModShift = 1, ModCtrl = 2, ModAlt = 4 };


struct InputEvent {
    enum Type {
        None,
        KeyPress,      // key (and ch for KeyChar), mods
        KeyRelease,    // key (and ch for KeyChar), mods
        ButtonDown,    // button, x, y
        ButtonUp,      // button, x, y
        MouseMove,     // x, y
        Wheel,         // x, y, wheelX, wheelY, mods
        Resize,        // width, height: the framebuffer has already been resized
        CloseRequest,  // the desktop window's close box (of surface, when integrated)
        SurfaceMoved,  // surface, x, y, width, height: the desktop moved or sized it
        SurfaceState,  // surface, maximized, minimized: the desktop maximised, minimised or restored it
        Activate,      // surface: the desktop gave it the keyboard (0: the one desktop window)
        Deactivate     // another program took the keyboard
    };
    Type type = None;
    Key key = KeyNone;
    uint32_t ch = 0;    // Unicode code point of a KeyChar key, as it would be typed (shift applied)
    unsigned mods = 0;  // ModShift | ModCtrl | ModAlt
    int button = 0;     // 1 left, 2 right, 3 middle
    int x = 0, y = 0;   // framebuffer pixels, origin top-left
    int width = 0, height = 0;
    int wheelX = 0, wheelY = 0;  // notches: wheelY > 0 rolled away from the user, wheelX > 0 right
    uint32_t surface = 0;        // the surface that input came from; 0 when the display is not integrated
    bool maximized = false, minimized = false;  // as in Surface
};

// A rectangle of the framebuffer, origin top-left.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// A part of the framebuffer that an integrated display shows as a desktop window of its own.
struct Surface {
    uint32_t id = 0;  // the caller's name for it, never 0
    PixelRect rect;
    // What the window draws of itself in the framebuffer: rect and any edges around it that the
    // desktop's own title bar and border stand in for. Empty: rect.
    PixelRect drawn;
    std::string title;
    const uint32_t* icon = nullptr;  // 0xAARRGGBB, top row first; the caller keeps it alive
    int iconWidth = 0, iconHeight = 0;
    uint32_t owner = 0;     // the surface it stays above, 0 for none
    bool dialog = false;    // it has an owner, shown yet or not: a dialog or message box
    bool decorated = true;  // the desktop's title bar and border
    bool resizable = false;
    bool modal = false;      // its owner takes no input while it shows
    bool popup = false;      // a menu: undecorated, never focused, out of the task list
    bool maximized = false;  // not while minimized
    bool minimized = false;  // only the desktop's icon of it shows
};

class Display {
public:
    virtual ~Display() = default;

    virtual int width() const = 0;
    virtual int height() const = 0;
    // width() * height() pixels, 0x00RRGGBB, row-major from the top row; valid until the next
    // Resize event.
    virtual uint32_t* pixels() = 0;

    // Makes what was drawn since the last call visible: damaged holds the parts of the framebuffer
    // that changed, which may overlap.
    virtual void present(const std::vector<PixelRect>& damaged) = 0;
    // The framebuffer's pixels at `to` were just moved there from `to` offset by (-dx, -dy), as a
    // scroll moves them. True: the display moves what it shows of them in the same way at the
    // next present, in the order that it was told of moves, before it shows the damaged parts,
    // which then hold only what changed otherwise. False: `to` is damaged as any change is.
    virtual bool moved(const PixelRect& to, int dx, int dy) {
        (void)to, (void)dx, (void)dy;
        return false;
    }

    // The whole factor that everything is to be drawn larger by on this screen.
    virtual int scale() const { return 1; }

    // Integrated: every top-level window is a desktop window of its own, the framebuffer is the
    // desktop's usable area, and the caller says which surfaces show which parts of it.
    virtual bool integrated() const { return false; }
    // Creates the surface, or brings it up to date with s; it shows until removeSurface.
    virtual void showSurface(const Surface&) {}
    virtual void removeSurface(uint32_t) {}
    virtual void activateSurface(uint32_t) {}  // raised, with the keyboard

    // Waits for the next input event. Returns false when no more input will ever come (a
    // headless script that is used up); the caller decides what that means.
    virtual bool waitEvent(InputEvent& ev) = 0;
    // As waitEvent, for at most timeoutMs milliseconds: true with an event of type None when the
    // time ran out first.
    virtual bool waitEventFor(InputEvent& ev, int timeoutMs) = 0;
    // Returns an event that is already waiting, without blocking.
    virtual bool pollEvent(InputEvent& ev) = 0;
    // Ends a waitEvent of now or of later with an event of type None; from any thread.
    virtual void wake() {}

    // Shown on the desktop of the machine the program runs on, whose screen reader may read it.
    virtual bool localDesktop() const { return false; }
    // False when the desktop shows that it runs no accessibility bus for screen readers, which
    // it can tell without a question over D-Bus. Asked once, after the first screen showed.
    virtual bool mayHaveAccessibilityBus() { return localDesktop(); }

    // The title and icon that the desktop shows for the program (icon: 0xAARRGGBB, top row first).
    virtual void setTitle(const std::string& utf8) = 0;
    virtual void setIcon(const uint32_t* argb, int w, int h) = 0;

    virtual std::string clipboardText() = 0;
    virtual void setClipboardText(const std::string& utf8) = 0;

    // The primary selection of X desktops: the text last selected, which the middle button pastes.
    virtual std::string primarySelectionText() = 0;
    virtual void setPrimarySelectionText(const std::string& utf8) = 0;
};

}  // namespace pm

#endif

// window.h - the window tree as the window system's own modules see it.
#ifndef PM_WINDOW_H
#define PM_WINDOW_H

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "display/display.h"
#include "gpi/font.h"
#include "gpi/region.h"
#include "pm.h"
#include "gpi/screen.h"
#include "look.h"  // the desktop's colours, which the frame controls share

namespace pm {

struct WindowClass {
    std::string name;
    PFNWP proc = nullptr;
    ULONG style = 0;
    ULONG cbWindowData = 0;
};

struct PresParam {
    ULONG id;
    std::vector<BYTE> value;
};

struct Window {
    HWND hwnd = 0;
    Window* parent = nullptr;
    HWND owner = 0;
    std::vector<Window*> children;  // z-order: front() is the bottom, back() the top
    const WindowClass* cls = nullptr;
    PFNWP proc = nullptr;
    ULONG style = 0;
    USHORT id = 0;
    std::string text;
    LONG x = 0, y = 0, cx = 0, cy = 0;  // relative to the parent
    Region invalid;                     // window coordinates
    std::vector<BYTE> windowWords;
    std::vector<PresParam> presParams;
    void* controlState = nullptr;  // a control's own record, owned by the control
    HWND accessibleLabel = 0;      // the static text that names it, when not the one by position
    bool destroying = false;
};

// Everything the window system keeps for the one thread of the program.
struct System {
    HAB hab = 0;
    std::unique_ptr<Display> display;
    Window* desktop = nullptr;
    std::unordered_map<HWND, Window*> windows;  // looked up at nearly every call
    std::map<std::string, WindowClass> classes;
    std::deque<QMSG> queue;
    HWND focus = 0;
    HWND active = 0;
    HWND capture = 0;
    HMQ hmq = 0;
    ULONG nextHandle = 0x80000001;
};

System& sys();

// --- window tree (window.cpp) ---
Window* windowFromHandle(HWND hwnd);  // null when there is no such window
Window* frameOf(Window* w);           // the top-level window (child of the desktop) holding w
bool isVisible(const Window* w);      // WS_VISIBLE on it and on every ancestor
bool isEnabled(const Window* w);      // not WS_DISABLED, nor any ancestor up to its top level
inline bool isOfClass(const Window* w, PCSZ cls) { return w->cls && w->cls->name == cls; }
POINTL screenOrigin(const Window* w);  // the window's lower-left corner on the screen
RECTL screenRect(const Window* w);
bool isAncestor(const Window* ancestor, const Window* w);  // also true when equal
void registerBuiltinClasses();
void freeDestroyedWindows();  // when no window procedure can still be running
// Puts w among parent's children: behind the sibling given, or at the top or bottom of them.
void insertChild(Window* parent, Window* w, HWND behind);
// The topmost, deepest visible window there; within a top-level window, when given, which is
// what a desktop window of its own shows whatever lies above it here.
Window* windowAtScreenPoint(LONG x, LONG y, Window* within = nullptr);

// --- positions and z-order (winpos.cpp) ---
void raiseWindow(Window* w, HWND behind);  // moves w among its siblings, as insertChild puts it

// --- focus and activation (focus.cpp) ---
void activateNextFrame(HWND leaving);  // after the active window went away or was hidden

// --- painting (paint.cpp) ---
Region visibleRegion(const Window* w);         // screen coordinates
void invalidateScreen(const RECTL& screenRc);  // every visible window that shows part of it
Window* findInvalidWindow();                   // a window that has something to paint
void markAllInvalid();

// --- session (session.cpp) ---
void syncScreenToDisplay();  // after the display changed its framebuffer

// --- messages (message.cpp) ---
MRESULT sendMsg(Window* w, ULONG msg, MPARAM mp1, MPARAM mp2);
void postQuit();
// Called when the display will never deliver input again while the program waits for some;
// by default it says so on stderr and ends the process with status 1. Tests replace it.
extern void (*inputExhaustedHandler)();

// The class of the desktop window.
constexpr const char* kDesktopClass = "#desktop";

// --- keyboard and mouse (input.cpp) ---
void deliverInput(const InputEvent& ev);

// --- presentation parameters (presparams.cpp) ---
void readPresParams(Window* w, const PRESPARAMS* pp);  // those a window is created with
const PresParam* findPresParam(const Window* w, ULONG id, bool inherit);
const Font* windowFont(const Window* w);  // PP_FONTNAMESIZE, inherited, else the system font
// The colour a window is to be drawn with: its (or, when inherit, an ancestor's) presentation
// parameter given as RGB (idRgb) or as a colour index (idIndex); false when none is set.
bool presParamColor(const Window* w, ULONG idRgb, ULONG idIndex, uint32_t* rgb, bool inherit = true);
uint32_t presParamColorOr(const Window* w, ULONG idRgb, ULONG idIndex, uint32_t fallback, bool inherit = true);

// --- frames (frame.cpp) ---
void frameScreenResized();  // maximised frames follow the screen

// Measures of the frame controls, in pixels of the screen.
namespace metrics {
inline LONG scrollBar() { return scaled(17); }
inline LONG dlgFrame() { return scaled(3); }
inline LONG sizeBorder() { return scaled(4); }
inline LONG titleBar() { return scaled(22); }
inline LONG menuBar() { return scaled(22); }
}  // namespace metrics

}  // namespace pm

#endif

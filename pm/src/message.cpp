// message.cpp - the message queue: posting, sending, getting and dispatching messages.
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "accessibility.h"
#include "gpi/font.h"
#include "gpi/screen.h"
#include "surfaces.h"
#include "timer.h"
#include "window.h"

using namespace pm;

namespace {

// Starts and ends the session and runs the loop that feeds the window procedures. WinInitialize
// opens the display and makes the desktop, and has to come before WinCreateMsgQueue, which gives 0
// without a session. Posted messages wait in one queue in sys(), while sent ones call the window
// procedure at once. WinGetMsg and WinPeekMsg both draw on nextMessage, and WinDispatchMsg hands
// the result to its window. Messages that a window leaves to WinDefWindowProc may travel on to its
// owner or parent.
void defaultInputExhausted() {
    std::fprintf(stderr, "%s: the input script is used up while the program still waits for input\n",
                 program_invocation_short_name);
    std::exit(1);
}

// A window filter also lets through messages for windows below it, but not those without a window,
// such as WM_QUIT from postQuit. A range of 0 to 0 means any message; otherwise both ends are
// included.
bool matchesFilter(const QMSG& m, HWND hwndFilter, ULONG first, ULONG last) {
    if (hwndFilter) {
        Window* w = windowFromHandle(m.hwnd);
        Window* f = windowFromHandle(hwndFilter);
        if (!w || !f || !isAncestor(f, w)) return false;
    }
    if (first == 0 && last == 0) return true;
    return m.msg >= first && m.msg <= last;
}

}  // namespace

// Can be replaced. If the replacement returns, nextMessage gives up and WinGetMsg reports WM_QUIT.
void (*pm::inputExhaustedHandler)() = defaultInputExhausted;

MRESULT pm::sendMsg(Window* w, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (!w || !w->proc) return 0;
    return w->proc(w->hwnd, msg, mp1, mp2);
}

// Goes to the end of the queue, so messages posted earlier are still handled.
void pm::postQuit() { WinPostMsg(0, WM_QUIT, 0, 0); }

// ---------------------------------------------------------------------------------------------
// The queue
// ---------------------------------------------------------------------------------------------
HMQ WinCreateMsgQueue(HAB, LONG) {
    if (!sys().hab) return 0;
    sys().hmq = 1;
    return sys().hmq;
}

// Messages still waiting are dropped.
BOOL WinDestroyMsgQueue(HMQ hmq) {
    if (hmq != sys().hmq || !hmq) return FALSE;
    sys().queue.clear();
    sys().hmq = 0;
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// The queue
// ---------------------------------------------------------------------------------------------
BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // Handle 0 is accepted for messages without a window; a handle that no longer names one is
    // refused.
    if (hwnd && !windowFromHandle(hwnd)) return FALSE;
    QMSG m{};
    m.hwnd = hwnd;
    m.msg = msg;
    m.mp1 = mp1;
    m.mp2 = mp2;
    sys().queue.push_back(m);
    return TRUE;
}

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return sendMsg(windowFromHandle(hwnd), msg, mp1, mp2);
}

// Takes the next message: posted ones first, then WM_PAINT for a window with something to
// paint; only when neither is left does it show the screen and wait for input.
static bool nextMessage(PQMSG pqmsg, HWND hwndFilter, ULONG first, ULONG last, bool remove, bool wait) {
    System& s = sys();
    for (;;) {
        freeDestroyedWindows();
        for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
            if (!matchesFilter(*it, hwndFilter, first, last)) continue;
            *pqmsg = *it;
            if (remove) s.queue.erase(it);
            return true;
        }
        if (Window* w = findInvalidWindow()) {
            QMSG m{};
            m.hwnd = w->hwnd;
            m.msg = WM_PAINT;
            if (matchesFilter(m, hwndFilter, first, last)) {
                *pqmsg = m;
                return true;
            }
        }
        syncSurfaces();
        const std::vector<PixelRect> damage = takeScreenDamage();
        s.display->present(damage);
        // The first screen's glyphs are kept as soon as it shows, for a program that is ended
        // without ever quitting; what later screens add is kept when the window system ends.
        static bool firstShown = false;
        if (!firstShown) {
            fontSaveGlyphCache();
            accessibilityStart(*s.display);
        }
        firstShown = true;
        if (accessibilityServed.load(std::memory_order_relaxed) && accessibilityIdle(!damage.empty())) continue;
        // Input that is there goes before the timers; a timer that is due before the next input.
        InputEvent ev;
        if (s.display->pollEvent(ev)) {
            deliverInput(ev);
            continue;
        }
        if (takeDueTimer(pqmsg, [&](const QMSG& m) { return matchesFilter(m, hwndFilter, first, last); })) return true;
        if (!wait) return false;
        const int msTimer = msUntilNextTimer();
        if (!(msTimer < 0 ? s.display->waitEvent(ev) : s.display->waitEventFor(ev, msTimer))) {
            inputExhaustedHandler();
            return false;
        }
        deliverInput(ev);
    }
}

BOOL WinGetMsg(HAB, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast) {
    if (!pqmsg) return FALSE;
    // Filled in as WM_QUIT, so that a caller looking at the message instead of the result stops as
    // well.
    if (!nextMessage(pqmsg, hwndFilter, msgFilterFirst, msgFilterLast, true, true)) {
        *pqmsg = QMSG{};
        pqmsg->msg = WM_QUIT;
        return FALSE;
    }
    return pqmsg->msg != WM_QUIT;
}

BOOL WinPeekMsg(HAB, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast, ULONG fl) {
    if (!pqmsg) return FALSE;
    // Never waits. Unlike WinGetMsg it returns TRUE for WM_QUIT too, so the caller has to look for
    // it.
    return nextMessage(pqmsg, hwndFilter, msgFilterFirst, msgFilterLast, (fl & PM_REMOVE) != 0, false);
}

MRESULT WinDispatchMsg(HAB, PQMSG pqmsg) {
    if (!pqmsg) return 0;
    // A message whose window was destroyed after it was posted is dropped here.
    Window* w = windowFromHandle(pqmsg->hwnd);
    if (!w) return 0;
    return sendMsg(w, pqmsg->msg, pqmsg->mp1, pqmsg->mp2);
}

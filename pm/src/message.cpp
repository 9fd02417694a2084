// message.cpp - the session, the message queue, sending and posting, the default window procedure.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fitscale.h"
#include "opendisplay.h"
#include "gpi/font.h"
#include "gpi/screen.h"
#include "base/startup.h"
#include "surfaces.h"
#include "window.h"

using namespace pm;

namespace {

// The scale of this session: the display's, or less where a dialog would not fit the screen.
int sessionScale = 1;

void defaultInputExhausted() {
    std::fprintf(stderr, "%s: the input script is used up while the program still waits for input\n",
                 program_invocation_short_name);
    std::exit(1);
}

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

void (*pm::inputExhaustedHandler)() = defaultInputExhausted;

MRESULT pm::sendMsg(Window* w, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (!w || !w->proc) return 0;
    return w->proc(w->hwnd, msg, mp1, mp2);
}

void pm::postQuit() { WinPostMsg(0, WM_QUIT, 0, 0); }

void pm::syncScreenToDisplay() {
    Display* d = sys().display.get();
    screen().pixels = d->pixels();
    screen().width = d->width();
    screen().height = d->height();
    screen().scale = sessionScale;
    if (sys().desktop) {
        sys().desktop->cx = d->width();
        sys().desktop->cy = d->height();
    }
}

// ---------------------------------------------------------------------------------------------
// Session
// ---------------------------------------------------------------------------------------------
HAB WinInitialize(ULONG) {
    System& s = sys();
    if (s.hab || !startupLinked) return s.hab;
    if (!s.display) {
        std::string error;
        s.display = openDisplay(&error);
        if (!s.display) {
            std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, error.c_str());
            std::exit(2);
        }
    }
    s.hab = 1;
    registerBuiltinClasses();
    Window* desk = new Window;
    desk->hwnd = HWND_DESKTOP;
    desk->cls = &s.classes.at(kDesktopClass);
    desk->proc = desk->cls->proc;
    desk->style = WS_VISIBLE;
    s.desktop = desk;
    // Chosen once: a screen resized later keeps the measures that its windows were made with.
    sessionScale = fittingScale(std::max(1, s.display->scale()), s.display->width(), s.display->height());
    syncScreenToDisplay();
    markAllInvalid();
    return s.hab;
}

BOOL WinTerminate(HAB) {
    System& s = sys();
    if (!s.hab) return FALSE;
    for (Window* c : std::vector<Window*>(s.desktop->children)) WinDestroyWindow(c->hwnd);
    freeDestroyedWindows();
    fontSaveGlyphCache();
    s.queue.clear();
    s.hab = 0;
    delete s.desktop;
    s.desktop = nullptr;
    s.display.reset();
    forgetSurfaces();
    screen() = Screen{};
    return TRUE;
}

HMQ WinCreateMsgQueue(HAB, LONG) {
    if (!sys().hab) return 0;
    sys().hmq = 1;
    return sys().hmq;
}

BOOL WinDestroyMsgQueue(HMQ hmq) {
    if (hmq != sys().hmq || !hmq) return FALSE;
    sys().queue.clear();
    sys().hmq = 0;
    return TRUE;
}

ULONG WinGetLastError(HAB) { return 0; }

// ---------------------------------------------------------------------------------------------
// The queue
// ---------------------------------------------------------------------------------------------
BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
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
        s.display->present(takeScreenDamage());
        // The first screen's glyphs are kept as soon as it shows, for a program that is ended
        // without ever quitting; what later screens add is kept when the window system ends.
        static bool firstShown = false;
        if (!firstShown) fontSaveGlyphCache();
        firstShown = true;
        InputEvent ev;
        if (wait) {
            if (!s.display->waitEvent(ev)) {
                inputExhaustedHandler();
                return false;
            }
        } else if (!s.display->pollEvent(ev)) {
            return false;
        }
        deliverInput(ev);
    }
}

BOOL WinGetMsg(HAB, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast) {
    if (!pqmsg) return FALSE;
    if (!nextMessage(pqmsg, hwndFilter, msgFilterFirst, msgFilterLast, true, true)) {
        *pqmsg = QMSG{};
        pqmsg->msg = WM_QUIT;
        return FALSE;
    }
    return pqmsg->msg != WM_QUIT;
}

BOOL WinPeekMsg(HAB, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast, ULONG fl) {
    if (!pqmsg) return FALSE;
    return nextMessage(pqmsg, hwndFilter, msgFilterFirst, msgFilterLast, (fl & PM_REMOVE) != 0, false);
}

MRESULT WinDispatchMsg(HAB, PQMSG pqmsg) {
    if (!pqmsg) return 0;
    Window* w = windowFromHandle(pqmsg->hwnd);
    if (!w) return 0;
    return sendMsg(w, pqmsg->msg, pqmsg->mp1, pqmsg->mp2);
}

// ---------------------------------------------------------------------------------------------
// Default processing
// ---------------------------------------------------------------------------------------------
MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return 0;
    switch (msg) {
    case WM_CLOSE:
        postQuit();
        return 0;
    case WM_MOUSEWHEEL: {
        // To the nearest window under the pointer that scrolls.
        Window* parent = w->parent;
        if (!parent || parent == sys().desktop) return 0;
        const SHORT x = (SHORT)(SHORT1FROMMP(mp1) + w->x), y = (SHORT)(SHORT2FROMMP(mp1) + w->y);
        return WinSendMsg(parent->hwnd, msg, MPFROM2SHORT(x, y), mp2);
    }
    case WM_PAINT: {
        // Nothing to draw, but the window must not be asked again.
        HPS hps = WinBeginPaint(hwnd, 0, nullptr);
        WinEndPaint(hps);
        return 0;
    }
    case WM_CHAR:
    case WM_SYSCOMMAND:
    case WM_HELP:
        // Keys and commands that a window leaves alone go up to its owner.
        if (Window* o = windowFromHandle(w->owner); o && o != w) return sendMsg(o, msg, mp1, mp2);
        return 0;
    case WM_SETWINDOWPARAMS: {
        auto* wp = static_cast<PWNDPARAMS>(mp1);
        if (!wp || !(wp->fsStatus & WPM_TEXT)) return 0;
        w->text.assign(wp->pszText ? wp->pszText : "", wp->pszText ? wp->cchText : 0);
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return MRFROMSHORT(TRUE);
    }
    case WM_QUERYWINDOWPARAMS:
        return 0;
    default:
        return 0;
    }
}

// ---------------------------------------------------------------------------------------------
// System values
// ---------------------------------------------------------------------------------------------
LONG WinQuerySysValue(HWND, LONG iSysValue) {
    switch (iSysValue) {
    case SV_CXSCREEN: return screen().width;
    case SV_CYSCREEN: return screen().height;
    case SV_CXVSCROLL: return metrics::scrollBar();
    case SV_CYHSCROLL: return metrics::scrollBar();
    case SV_CYVSCROLLARROW: return metrics::scrollBar();
    case SV_CXHSCROLLARROW: return metrics::scrollBar();
    case SV_CXBORDER: return 1;
    case SV_CYBORDER: return 1;
    case SV_CXDLGFRAME: return metrics::dlgFrame();
    case SV_CYDLGFRAME: return metrics::dlgFrame();
    case SV_CYTITLEBAR: return metrics::titleBar();
    case SV_CYMENU: return metrics::menuBar();
    case SV_CXSIZEBORDER: return metrics::sizeBorder();
    case SV_CYSIZEBORDER: return metrics::sizeBorder();
    case SV_CXICON: return 32;
    case SV_CYICON: return 32;
    case SV_CXMINMAXBUTTON: return metrics::titleBar();
    case SV_CYMINMAXBUTTON: return metrics::titleBar();
    default: return 0;
    }
}
